#pragma once
// The drivers of Flymaster instruments on a serial port.
//
// FLYMASTER is the family: serial settings (57600 baud, XON/XOFF on input), the port-name
// mask and the capabilities; it has no caption of its own and is not offered.
// FLYMASTERB1NAV ("FlyMaster B1 Nav") speaks the protocol: "$PFM..." sentences with an NMEA
// checksum both ways, and for the track of one flight a binary mode in which the driver asks
// for one packet after the other with single bytes (0xB1 next, 0xB2 same again, 0xB3 stop;
// flymaster_binary_packet.h). FLYMASTERLIVE ("FlyMaster GPS/NAV/LIVE") is the same driver.
//
//   connect     -> $PFMSNP,     device information, then the waypoint list ($PFMWPL,)
//   read        -> $PFMDNL,LST, one LST sentence per flight; listed, sorted, named
//   per flight  -> $PFMDNL,yymmddhhmmss,  binary packets, 0xB1 after each valid one
//
// A packet that arrives damaged, or stops arriving, is asked for again (0xB2, two seconds)
// a few times; then the transfer is stopped (0xB3), the flight is marked "ERROR" and the next
// one is read. Answer checksums are checked (instrumentTrace().lenientChecksums accepts
// sentences whose checksum does not match). Tracks become track points of the raw flights.
//
// The upload (flymaster_upload.cpp) writes places as $PFMWPR and airspaces as $PFMCTD,
// $PFMCTP and $PFMCTC sentences between $PFMCTR and $PFMCTT.
//
// User-interface thread only.

#include <QByteArray>
#include <QString>
#include <memory>

#include "instruments/drivers/vario_mit_gps.h"
#include "instruments/transport/flymaster_binary_packet.h"

namespace vs {

class Airspace;

class Flymaster : public VarioMitGps {
public:
    using VarioMitGps::VarioMitGps;
    QString className() const override { return QStringLiteral("FLYMASTER"); }

    void setupSerialParameters() override;
    bool softwareIgc() const override { return true; }
    bool needsValidFile() const override { return true; }
    bool canFilterDate() const override { return true; }
    int sentenceDelay() const override { return 2000; }
    QString comNameMask() const override;
    // Binary mode lasts while the driver waits for track packets.
    bool binaryMode() const { return symRequest() == QLatin1String("FLIGHTDATA"); }

    // DEBOUT under the Flymaster trace switch.
    void flyDebOut(const QVariantList& values) const;
};

class FlymasterB1Nav : public Flymaster {
public:
    using Flymaster::Flymaster;
    ~FlymasterB1Nav() override;
    QString className() const override { return QStringLiteral("FLYMASTERB1NAV"); }
    QString modelCaption() const override { return QStringLiteral("FlyMaster B1 Nav"); }

    int sentenceDelay() const override { return 500; }
    int airspaceSentenceDelay() const override { return 4 * sentenceDelay(); }
    bool wptEnabled() const override { return true; }
    bool airspaceSupport() const override { return true; }
    bool canDeleteWaypoints() const override { return true; }
    QString defaultInfoText() const override;
    bool hasEditTrackPoints() const override { return true; }
    void editTrackPoints(const RawFlightPtr& flight) override { editTrackPointsDialog(flight); }
    bool keepsTrackPoints() const override { return true; }
    // A listed flight of less than a minute is not downloaded.
    bool skipsRedJobs() const override { return true; }

    // ---- requests ------------------------------------------------------------------------
    void requestDeviceInfo() override;
    void requestFlightMemory() override;
    void requestSingleFlight(const RawFlightPtr& flight) override;
    void requestWptInfo() override;
    bool clearWaypoints() override;
    void requestNextBlock();
    void requestSameBlock();
    void requestStopTransmission();
    void requestTimeoutAction() override;

    // ---- answers (flymaster_parser.cpp) ----------------------------------------------------
    void readDataSet(quint16 code) override;
    FlymasterBinaryModePacket* runningBuffer() const { return runningBuffer_.get(); }

    // ---- upload (flymaster_upload.cpp) -----------------------------------------------------
    QByteArray location2WaypointSequence(const UploadPlace& place) override;
    QList<QByteArray> airspace2WaypointSequence(const UploadPlace& place) override;
    QByteArray openAirspaceSequence(quint32 count) override;
    QByteArray closeAirspaceSequence() override;
    static QString airspaceClass(const Airspace& airspace);

    // Attempts at one packet before the transfer of a flight is given up.
    static constexpr int kPacketAttempts = 4;
    static constexpr int kPacketWaitSeconds = 2;

private:
    bool sendSentence(const QString& text);
    bool sendByte(char byte);
    // A track is being received: read mode, no track finished yet, its first byte seen.
    bool trackInProgress();

    // TRUE when the flight was given up (the next one is asked for).
    bool trackPacketStep();
    bool packetFailed();
    void startTrackDownload(const QByteArray& firstByte);
    bool flightListStep(const QStringList& fields, QString& pass, QString& suffix, int& storedFlights);
    void waypointStep(const QStringList& fields);
    void deviceInfoStep(const QByteArray& body);
    bool checksumAccepted(const QByteArray& sentence) const;

    std::unique_ptr<FlymasterBinaryModePacket> runningBuffer_;
    QString firstBRecord_;
    int packetAttempts_ = 0;
    bool timedOut_ = false;  // a time-out waits for its retry
};

class FlymasterLive : public FlymasterB1Nav {
public:
    using FlymasterB1Nav::FlymasterB1Nav;
    QString className() const override { return QStringLiteral("FLYMASTERLIVE"); }
    QString modelCaption() const override { return QStringLiteral("FlyMaster GPS/NAV/LIVE"); }
};

// Registers FLYMASTER, FLYMASTERB1NAV and FLYMASTERLIVE with the driver registry.
void registerFlymasterDrivers();

}  // namespace vs
