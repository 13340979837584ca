#pragma once
// MLR24_FAMILY: the common base of the instruments that speak the MLR protocol (Renschler
// CoMo, MLR24, Skytraxx 1). It holds the serial defaults and capabilities they share, sends
// the three fixed requests (stop transmission, device information, flight memory, each
// "$PMLR,..." with its additive four-digit checksum) and turns the binary track packets of a
// download into IGC B records. It has no caption of its own and is not offered.
//
// Track packet: 8B, one byte, "T" 01, 00 (a data packet), n, then n point records of 18
// bytes, anything, CR LF. A point record (big-endian): 2 bytes unused, seconds since
// 1980-01-06 00:00 (no leap seconds), latitude and longitude in 360/2^32 degree, altitude in
// decimetres (24 bits), 1 byte unused. A packet that holds "DEBUT" or "FIN" carries no points;
// "FIN" ends a download.
//
// Point data may hold the bytes CR LF, so a data packet ends only at a CR LF that follows all
// its n records (packetComplete()); a record cut short is skipped, not decoded.
//
// The memory-dump models (CoMo, MLR24) share the receive loop and the cutting of the dumped
// B records into flights (mlr_dump.cpp): a flight ends where more than five minutes of
// absolute time (date and time) pass between two records, so a flight across 00:00 UTC
// stays one flight.
//
// User-interface thread only.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "instruments/drivers/vario_mit_gps.h"

namespace vs {

// Where the MLR conversion writes its log lines (the program log, PROTOKOLL): a line and its
// kind ("-" plain, "e" error). The program installs it at start; unset writes nothing.
using InstrumentLogSink = std::function<void(const QString& line, const QString& kind)>;
void setMlrProgramLog(InstrumentLogSink sink);

class Mlr24Family : public VarioMitGps {
public:
    using VarioMitGps::VarioMitGps;
    QString className() const override { return QStringLiteral("MLR24_FAMILY"); }

    quint32 eventMask() const override { return 0x85; }
    bool needsValidFile() const override { return true; }
    bool softwareIgc() const override { return true; }
    bool generateIgc() const override { return true; }
    QString comNameMask() const override { return QStringLiteral("VCP"); }
    // The instrument key that starts a transfer (only shown).
    virtual QString taste() const { return QStringLiteral("F2/Menu"); }
    QString defaultInfoText() const override;
    void setupSerialParameters() override;

    // ---- requests --------------------------------------------------------------------------
    void requestDeviceInfo() override;
    // Asks for the whole track memory, then the line goes to 38400 baud for the dump.
    void requestFlightMemory() override;
    // The family reads the whole memory at once.
    void requestSingleFlight(const RawFlightPtr&) override {}
    // Ends a running transmission at the configured speed.
    virtual void requestStopTransmission();

    // ---- track packets ---------------------------------------------------------------------
    // The B records of one packet (its CR LF included), each followed by CR LF; with
    // appendDate each carries "|" and its date YYYYMMDD. Empty for a marker or a foreign line.
    virtual QString mlr2Igc(const QByteArray& packet, bool appendDate);
    // One point record as a 35-character B record (with appendDate "|" + YYYYMMDD after it),
    // or with dateOnly its date YYYYMMDD; empty when it cannot be converted.
    virtual QString mlrPoint2IgcBRecord(const QByteArray& point, bool dateOnly, bool appendDate);

    // TRUE when the received bytes make one whole line: they end with CR LF and, for a data
    // packet, hold all the point records its header announces.
    static bool packetComplete(const QByteArray& bytes);
    // The checksum after the last "*" of a received sentence: two hexadecimal digits are the
    // NMEA exclusive-or, four the sum of the bytes from "$" up to the "*". TRUE when it
    // matches, when there is none, or when mismatches are let through (LENIENT_CHECKSUMS).
    static bool answerChecksumOk(const QByteArray& sentence);

    static constexpr char kStopTransmission[] = "$PMLR,06,00,02A9\r\n";
    static constexpr char kDeviceInfo[] = "$PMLR,26,01,01,0339\r\n";
    static constexpr char kFlightMemory[] = "$PMLR,24,02,0101,0399\r\n";
    static constexpr quint32 kDumpBaud = 38400;
    static constexpr int kPointLength = 18;
    // A line that holds no CR LF after this many bytes is noise (a full packet is 4,598 bytes).
    static constexpr int kMaxLine = 8192;
    // B records one dump may hold (an MLR memory holds far fewer points).
    static constexpr int kMaxDumpRecords = 1000000;

protected:
    // BAUD and SETPROTOCOL: the open port runs at the rate; with store, the stored settings'
    // BAUDRATE takes it too.
    void setLineSpeed(quint32 baud, bool store = false);
    // WRITE with the port's purge first; FALSE when the port took less than all bytes.
    bool writeRequest(const QByteArray& text);

    // ---- the memory dump (CoMo and MLR24; mlr_dump.cpp) --------------------------------------
    // The receive loop: text sentences outside a dump, track packets while it runs.
    void readDump(quint16 code, const QString& errorText);
    // The status text shown when the first byte of a dump arrives.
    virtual int dumpStartText() const { return 14547; }
    // A "$PMLR" identity sentence outside a dump (fields after the name, without checksum).
    virtual void identityAnswer(const QStringList& fields);
    // Stores model, owner, serial and firmware of an identity answer of at least 6 fields.
    void storeIdentity(const QStringList& fields);
    // An identity answer of at least 6 fields stored and shown, the dialog connected; a shorter
    // one stops a dump that was waiting for it. True when the instrument was identified.
    bool takeIdentity(const QStringList& fields);
    // Cuts the collected B records into flights and hands them to the dialog.
    void assembleFlights();

private:
    void appendDumpRecords(const QString& records);
    int dumpRecords_ = 0;
    int dumpProgress_ = 1;
    QString dumpProblem_;  // shown above the closing text of the dump
};

// "$GPWPL," latitude ",N," or ",S," longitude ",E," or ",W," name "," altitude, framed.
QByteArray mlrWaypointSentence(double latitude, double longitude, const QString& name, const QString& altitude);

// Registers MLR24_FAMILY, COMO, MLR24 and SKYTRAXX with the driver registry.
void registerMlrDrivers();

}  // namespace vs
