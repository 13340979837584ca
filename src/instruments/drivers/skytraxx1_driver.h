#pragma once
// SKYTRAXX: the Skytraxx 1, over its Bluetooth serial port (/dev/rfcommN, "BTHMODEM"). Unlike
// its MLR siblings it lists its flights and sends them one at a time:
//
//   connect     -> stop at 9600 baud, "$PMLR" device request at the configured speed;
//                  the "$PMLR" answer asks at once for the waypoints ("$PSTWPS" lines)
//   read        -> "$PSTTL,*63", one "$PSTTL" line per flight from the highest index down
//                  to 0; flights outside the dialog's dates hold a place until the list is
//                  complete, then drop out
//   per flight  -> "$PSTTR,NN" (NN = number - 1) at the configured speed; MLR track packets
//                  up to the one with "FIN", answered by a stop; the points become track
//                  points of the flight
//
// The flight index has two digits: a flight numbered beyond 100 is listed but not read,
// and the log says so. Answer checksums are checked where a sentence carries one.
//
// Upload (skytraxx1_upload.cpp): places as "$GPWPL", airspaces as "$PBRCTRW" outlines;
// waypoints and airspaces stored in the instrument are deleted from firmware 3.43 on.
//
// User-interface thread only.

#include "instruments/drivers/mlr_family.h"

namespace vs {

class Skytraxx1 : public Mlr24Family {
public:
    using Mlr24Family::Mlr24Family;
    QString className() const override { return QStringLiteral("SKYTRAXX"); }
    QString modelCaption() const override { return QStringLiteral("Skytraxx 1"); }

    QString taste() const override { return QStringLiteral("Page/Menu"); }
    QString comNameMask() const override { return QStringLiteral("BTHMODEM"); }
    bool wptEnabled() const override;
    bool airspaceSupport() const override { return true; }
    // It does not tell how many airspaces it holds: the number only opens their deletion.
    quint32 airspaceCount() const override { return 999; }
    bool airspaceCountKnown() const override { return false; }
    int sentenceDelay() const override { return 200; }
    bool canFilterDate() const override { return true; }
    bool canDeleteWaypoints() const override { return firmwareAsNum() >= 3.43; }
    bool canDeleteAirspaces() const override { return firmwareAsNum() >= 3.43; }
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    QString defaultWptText() const override;
    bool hasEditTrackPoints() const override { return true; }
    void editTrackPoints(const RawFlightPtr& flight) override { editTrackPointsDialog(flight); }
    bool keepsTrackPoints() const override { return true; }
    void setupSerialParameters() override;

    // ---- requests --------------------------------------------------------------------------
    // Always at 9600 baud, whatever the configured speed.
    void requestStopTransmission() override;
    void requestFlightMemory() override;
    void requestSingleFlight(const RawFlightPtr& flight) override;
    void requestWptInfo() override;
    bool clearWaypoints() override;
    bool clearAirspaces() override;
    // The flight's index in a track request ("00" for number 1); empty when the number does
    // not fit the two digits.
    static QString flightIndex(const RawFlightPtr& flight);

    // ---- answers (skytraxx1_parser.cpp) ------------------------------------------------------
    void readDataSet(quint16 code) override;

    // ---- upload (skytraxx1_upload.cpp) -------------------------------------------------------
    QByteArray location2WaypointSequence(const UploadPlace& place) override;
    QList<QByteArray> airspace2WaypointSequence(const UploadPlace& place) override;
    qint32 getAirspaceSentences(const UploadPlace& place) override;

    static constexpr quint32 kStopBaud = 9600;
    static constexpr int kMaxSentence = 1024;
    // Track points one flight may hold; a track beyond it is stopped.
    static constexpr int kMaxTrackPoints = 500000;
    // Points an airspace outline may have: its sentences are numbered with three digits.
    static constexpr int kMaxOutlinePoints = 997;

private:
    // One "$PSTTL" entry; TRUE when it completes the list.
    bool listEntry(const QStringList& fields);
    void listComplete();
    void waypoint(const QStringList& fields);
    void deviceInfo(const QStringList& fields);
    void downloadStart(const QByteArray& firstByte);
    void trackPacket();
    // The next job from the cursor on that needs its track and can be asked for; requests it.
    bool requestNextJob(bool stepFirst);
    void endOfPass();
    bool requestable(const RawFlightPtr& job);

    QList<RawFlightPtr> listing_;  // the list being received; null for a flight left out
    QString suffix_;               // " von " + the list's length, for the status text
    bool readClosed_ = false;      // the read of this list is reported and committed
    QStringList refused_;          // flights reported as not readable
};

}  // namespace vs
