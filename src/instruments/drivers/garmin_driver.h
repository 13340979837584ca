#pragma once
// The driver of Garmin GPS units: GARMIN on a serial port, GARMINUSB through the Garmin USB
// port. Both speak the Garmin device protocol (packets of garmin_packet.h); only the way
// packets arrive differs.
//
// A connection, as the unit sees it:
//   product request (254)          -> product data: MODEL, FIRMWARE
//                                  -> protocol array (253): the protocols the unit knows,
//                                     listed in the log box; READMODE on
//   transfer waypoints (10: 7,0)   -> records (27), waypoints (35) ..., complete (12)
//   transfer proximity (10: 3,0)   -> records, proximity waypoints (19) ..., complete;
//                                     the unit's waypoints are listed in the log box
//   transfer track log (10: 6,0)   -> records, track headers (99), track points (34) ...,
//                                     complete: the track log is cut into flights at date
//                                     changes and gaps of more than two minutes, named and
//                                     handed to the dialog in local time
// Over the serial port every valid packet of the unit is acknowledged at once (packet 6
// with its id); over USB nothing is. The upload writes records (27), waypoints (35) and
// complete (12, 7,0), then the places with a proximity distance as records, proximity
// waypoints (19) and complete (12, 3,0), in the unit's own waypoint record type.
//
// Points the read rejects are written to "Garmin_Read_Protocol.ERR" in the data folder;
// the pilot is told with the file's path when the read ends.
//
// User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "instruments/drivers/garmin_protocol_set.h"
#include "instruments/drivers/vario_mit_gps.h"
#include "instruments/transport/garmin_packet.h"
#include "instruments/transport/garmin_records.h"
#include "tracks/igc_records.h"

namespace vs {

class Protokoll;

class Garmin : public VarioMitGps {
public:
    explicit Garmin(bool useDefaultSettings = false);
    ~Garmin() override;
    QString className() const override { return QStringLiteral("GARMIN"); }

    // ---- capabilities and texts ------------------------------------------------------------
    bool canFilterDate() const override { return true; }
    bool needsValidFile() const override { return true; }
    // The IGC text is built by the program from the flight's track points.
    bool softwareIgc() const override { return true; }
    // TRUE when the program's place list holds a place and the unit has a waypoint type.
    bool wptEnabled() const override;
    QString interfaceVersion() const override { return QStringLiteral("1.1.4 2009-11-16"); }
    // "Garmin GPS - serial" (in the pilot's language) from program version 1.4 on, else empty.
    QString modelCaption() const override;
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    // The identity text of every driver, followed by the unit's protocol listing.
    QString infoString() const override;
    bool keepsTrackPoints() const override { return true; }
    bool hasEditTrackPoints() const override { return true; }
    void editTrackPoints(const RawFlightPtr& flight) override { editTrackPointsDialog(flight); }
    void setupSerialParameters() override;

    // ---- requests ----------------------------------------------------------------------------
    void requestDeviceInfo() override;
    void requestWptInfo() override;
    void requestWptInfoPrx();
    void requestFlightMemory() override;
    void requestStopTransmission();
    // The acknowledgement of a received packet: id 6 with the data id, 0.
    static GarminPacket getAcknowledgePacket(quint8 packetId);

    // ---- protocol capability ------------------------------------------------------------------
    // The unit's protocol array; empty until it arrives, replaced by every later one.
    const GarminProtocolSet& protocolSet() const { return aProtocols_; }
    // "A010", "D304", ... as the unit listed them.
    QStringList protocols() const { return aProtocols_.names(); }
    bool knowsProtocol(const QString& name) const { return aProtocols_.knows(name); }
    // The record type of uploads: the highest D100..D159 the unit knows, when the program
    // has that record; 0 (none) otherwise, also when the highest one known has no record.
    int waypointProtocol() const;
    // _ADDPROTOCOLINFO: appends the listing of the protocols (lines of at most about 62
    // characters, a new line per application protocol group).
    void addProtocolInfo(QString& text) const;

    // ---- reception -----------------------------------------------------------------------------
    // Serial: reads what waits, cuts it into frames, acknowledges and evaluates each.
    void readDataSet(quint16 code) override;
    // _EVALGARMINPACKET: acts on one packet by its id and the request in progress.
    void evalGarminPacket(GarminPacket& packet);

    // _ADDTRACKPOINT301 for D301 to D304: converts and keeps one track point; answers
    // whether it starts a new segment.
    bool addTrackPoint(const QByteArray& bytes);
    const QList<GarminTrackPointPtr>& receivedTrackPoints() const { return aTrackPoints_; }
    // Garmin times count seconds from 1989-12-31 00:00 UTC; n is that count minus 43200.
    static QDate garminSeconds2Date(qint64 n);
    static QString garminSeconds2Time(qint64 n);

    // ---- waypoints -------------------------------------------------------------------------------
    // _ADDWAYPOINT: one received waypoint record as a place (or a trace line only).
    bool addWaypoint(const QByteArray& bytes, const GarminWaypointLayout& layout, bool traceOnly);
    // The record type chosen when the last waypoint download began; 0 none.
    int wptClass() const { return symWptClass_; }
    // _BUILDWAYPOINTSTRING: the framed waypoint packet (35), or with a distance the
    // proximity waypoint packet (19) with the distance after the record.
    QByteArray buildWaypointString(const UploadPlace& place, int record, float distance) const;
    QByteArray location2WaypointSequence(const UploadPlace& place) override;
    QByteArray location2PrxWaypointSequence(const UploadPlace& place) override;
    QByteArray openWaypointSequence(quint32 count) override;
    QByteArray closeWaypointSequence() override;
    QByteArray openPrxWaypointSequence(quint32 count) override;
    QByteArray closePrxWaypointSequence() override;
    // The unit's waypoints as the log box lists them at the end of a download.
    QString waypointListing();

    void destroy() override;

protected:
    // The text that names the connection in the information text.
    virtual int connectionTextNumber() const { return 14478; }
    // Garmin packets' own trace.
    void tracePacket(const QString& prefix, GarminPacket& packet) const;

private:
    void writeRequest(quint8 commandOrId, const QByteArray& data, const QString& symbol, bool flushFirst);
    void evalProductData(const QByteArray& data);
    void evalRecords(const QByteArray& data);
    void evalProtocolArray(const QByteArray& data);
    void evalTransferComplete();
    void progressStep();
    // Track log to flights, then to the dialog.
    void trackLogToFlights();
    void handOverFlights();
    // The read error log.
    void openReadLog();
    void closeReadLog();
    void reportReadErrors() const;
    void logReadError(const QString& text);

    GarminProtocolSet aProtocols_;
    QList<GarminTrackPointPtr> aTrackPoints_;
    GarminFrameAssembler assembler_;
    int symWptClass_ = 0;
    std::unique_ptr<Protokoll> oReadLog_;
    QString readLogPath_;
    bool lReadErrors_ = false;
    int progress_ = 0;
    int progressMax_ = 0;
};

class GarminUsb : public Garmin {
public:
    using Garmin::Garmin;
    QString className() const override { return QStringLiteral("GARMINUSB"); }
    // "Garmin GPS - USB" from program version 1.4 on, else empty.
    QString modelCaption() const override;
    bool hasReadPacket() const override { return true; }
    // READPACKET: evaluates the queued USB packets in arrival order, 10 ms apart; they are
    // neither checked nor acknowledged.
    void readPacket(SerialMle& control) override;

protected:
    int connectionTextNumber() const override { return 14479; }

private:
    bool inReadPacket_ = false;
};

// Registers GARMIN (base VARIOMITGPS) and GARMINUSB (base GARMIN) with the driver registry.
void registerGarminDrivers();

}  // namespace vs
