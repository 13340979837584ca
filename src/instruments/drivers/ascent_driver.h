#pragma once
// ASCENT: the Ascent Minivario. It answers "V?" with its model and firmware and otherwise
// serves its memory (two pages of 64 KB, "ee.up:00" / "ee.up:01") twelve bytes per request
// ("ee." + four hexadecimal digits of the address), as hexadecimal digits ended by CR.
//
// From 0x2000 on the memory holds a directory of 40-byte flight records (little-endian:
// sample count, sample interval, sample address, date, take-off time, duration, take-off,
// landing and highest altitude in mm, best climb and worst sink in mm/s); 24 zero digits end
// it. Each flight's samples (altitude in metres, 16 bits) become its barogram; a barogram
// that is too short, too long or climbs or sinks implausibly is dropped, and the flight
// keeps its directory values. The flights reach the dialog without IGC text.
//
// It belongs to the Bräuniger/Flytec family, whose serial defaults and capabilities it keeps
// but for its own speed (115200) and RTS on without XON/XOFF; it takes no places.
//
// User-interface thread only.

#include <QString>

#include "instruments/drivers/competino_driver.h"

namespace vs {

class Ascent : public CompetinoFamily {
public:
    using CompetinoFamily::CompetinoFamily;
    QString className() const override { return QStringLiteral("ASCENT"); }
    QString modelCaption() const override { return QStringLiteral("Ascent Minivario"); }

    bool wptEnabled() const override { return false; }
    bool needsValidFile() const override { return false; }
    QVariantList validProps() const override;
    QVariantList editAllowedProps() const override;
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    void setupSerialParameters() override;
    void initVario() override { lReadHigh_ = false; }

    // ---- the memory conversation -------------------------------------------------------------
    void requestDeviceInfo() override;
    // Selects the page the address lies in and asks for the 12 bytes at it (address 0 only
    // selects the lower page).
    void readAtOffset(quint32 address);
    void enableMessages(qint32 status) { nStatus_ = status; }
    void disableMessages() { nStatus_ = -1; }
    qint32 messageStatus() const { return nStatus_; }
    QString eepromBuffer() const { return cEepromBuffer_; }
    void setEepromBuffer(const QString& digits) { cEepromBuffer_ = digits; }
    void addToEepromBuffer(const QString& digits) { cEepromBuffer_ += digits; }
    void clearEepromBuffer() { cEepromBuffer_.clear(); }
    void readDataSet(quint16 code) override;

    // A flight of a directory record's 80 hexadecimal digits.
    RawFlightPtr flightOfRecord(const QString& digits, qint32 number) const;

    static constexpr int kStandardAnswerLength = 12;
    static constexpr quint32 kDirectory = 0x2000;
    static constexpr quint32 kMemoryEnd = 0x20000;
    static constexpr int kRecordDigits = 80;

private:
    bool answerComplete() const;
    void identity();
    void directory();
    void directoryEnd();
    void samples();
    bool barogramOf(const RawFlightPtr& flight, const QByteArray& samples);
    // Position (from 1) of the first flight whose samples are still to be read; 0 when none.
    int nextFlightToRead() const;
    void readFlight(int position);

    qint32 nStatus_ = 0;
    bool lReadHigh_ = false;
    QString cEepromBuffer_;
    // The download (per driver object).
    QList<RawFlightPtr> flights_;
    quint32 address_ = 0;
    int records_ = 0;
    int position_ = 0;
};

// Registers ASCENT and ASCENTH1 with the driver registry.
void registerAscentDrivers();

}  // namespace vs
