#pragma once
// The drivers of GlobalSat GPS units on a serial port (globalsat_packet.h for the packets).
//
// GLOBALSAT is the family: serial settings, capabilities (no automatic commit, track points
// that can be edited) and its trace switch. GH625 ("GlobalSAT GH-625/615") speaks the
// protocol: every request is a packet with a command byte and arms the two-second request
// timer; the answers carry the command as their id.
//
//   connect     -> 0x85 identification, 0x86 time zone, 0x77 waypoint list
//   read        -> 0x78 track list (31-byte entries); raw flights in local time
//   per flight  -> 0x80 (track number), then 0x81 after every data packet until 0x8A
//
// The first data packet of a track (the lap) gives nothing but the start; every later one
// holds 15-byte points that become track points of the raw flight. A damaged packet is
// dropped and reported; within a track it has the track read again from its start. A track
// whose packets stop arriving is asked again and then marked "ERROR", and the next one is
// read.
//
// User-interface thread only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "instruments/drivers/globalsat_packet.h"
#include "instruments/drivers/vario_mit_gps.h"

namespace vs {

class GlobalSat : public VarioMitGps {
public:
    using VarioMitGps::VarioMitGps;
    QString className() const override { return QStringLiteral("GLOBALSAT"); }

    void setupSerialParameters() override;
    bool hasNoDirect() const override { return true; }
    bool needsValidFile() const override { return true; }
    bool softwareIgc() const override { return true; }
    int sentenceDelay() const override { return 250; }
    bool hasEditTrackPoints() const override { return true; }
    void editTrackPoints(const RawFlightPtr& flight) override { editTrackPointsDialog(flight); }
    bool keepsTrackPoints() const override { return true; }

    // DEBOUT under the GlobalSat trace switch.
    void gsDebOut(const QVariantList& values) const;

    QString flightListString;  // emptied at each identification request
    quint32 flightListCount = 0;

protected:
    quint8 nWptCount_ = 0;
    quint8 nTrkCount_ = 0;
};

class Gh625 : public GlobalSat {
public:
    using GlobalSat::GlobalSat;
    QString className() const override { return QStringLiteral("GH625"); }
    QString modelCaption() const override { return QStringLiteral("GlobalSAT GH-625/615"); }
    bool wptEnabled() const override { return true; }
    bool canDeleteWaypoints() const override { return true; }
    QString defaultInfoText() const override;

    // ---- requests ------------------------------------------------------------------------
    void requestDeviceInfo() override;
    void requestDeviceInfoExtended();
    void requestFlightMemory() override;
    void requestSingleFlight(const RawFlightPtr& flight) override;
    void requestNext();
    void requestWptInfo() override;
    bool clearWaypoints() override;
    void requestTimeoutAction() override;
    QByteArray location2WaypointSequence(const UploadPlace& place) override;

    // The unit's UTC offsets in hours, by time-zone code 0..75.
    static const QList<double>& timeZoneOffsets();

    // ---- answers (globalsat_parser.cpp) -------------------------------------------------------
    void readDataSet(quint16 code) override;

    bool lStartFlightData = false;  // a track's lap packet is still to come
    quint8 waypointCount() const { return nWptCount_; }
    quint8 trackCount() const { return nTrkCount_; }
    QString currentFixTime() const { return cFixTime_; }

    // Requests of one track before it is given up.
    static constexpr int kTrackAttempts = 3;

private:
    // FALSE when the port took less than the whole packet.
    bool sendPacket(const QByteArray& commandAndParameters, const QString& symbol);
    bool inTrack();

    void identification(const QByteArray& payload);
    void timeZone(const QByteArray& payload);
    void waypointList(const QByteArray& payload);
    void trackList(const QByteArray& payload, const QString& message);
    void trackData(const QByteArray& payload);
    void endOfTrack(const QString& message);
    // The next job that needs its track, after the one at the cursor.
    void nextJob();
    // The track at the cursor is damaged or silent: read again, or given up. TRUE when given up.
    bool trackFailed(bool damaged);

    QString cFixTime_;  // hh:mm:ss of the last track point decoded
    // The same time in tenths of a second: the points' intervals add up here unrounded.
    qint64 fixTenths_ = 0;
    std::weak_ptr<RawFlight> failedJob_;
    int restartAttempts_ = 0;  // of the job, after damaged packets
    int silentAttempts_ = 0;   // in a row, after time-outs
    bool timedOut_ = false;    // a time-out waits for its retry
};

// Registers GLOBALSAT and GH625 with the driver registry.
void registerGlobalSatDrivers();

}  // namespace vs
