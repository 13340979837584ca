#pragma once
// The drivers of the Bräuniger and Flytec varios of the Competino family (Competino[+],
// Compeo[+], Flytec 5020, 5030, 6020, 6030) on a serial port.
//
// COMPETINO_FAMILY speaks the makers' "$PBR" sentences with an NMEA checksum both ways
// (answers whose checksum does not match are dropped and asked for again; the developer
// switch LENIENT_CHECKSUMS takes them all the same); it has no caption of its own and is not
// offered. COMPETINO_BRAEUNIGER and COMPETINO_FLYTEC are the instruments the list offers.
// The IQ Basic and IQ one drivers derive from the family.
//
//   connect   -> $PBRSNP,   identity; $PBRCTRI, airspace memory; $PBRWPS, waypoints
//   read      -> $PBRTLE,   (Competino+ from 3.07, Compeo+ from 3.28; no answer within 2 s:
//                $PBRTL,    from then on) one line per flight, listed sorted in local time
//   per track -> $PBRTR,nn  the instrument's IGC file, kept as it came; its 4th G line ends it
//   upload    -> $PBRWPR waypoints, $PBRCTRW airspaces, $PBRRTR route (+ $PBRRTSS, $PBRRTRR,
//                $PBRRTMS for the competition route); $PBRWPX, $PBRRTX, $PBRCTRD delete
//
// XON/XOFF flow control runs in the port (57600 baud, DCB 0x300): the parser never sees the
// control characters. User-interface thread only.

#include <QByteArray>
#include <QSet>
#include <QString>

#include "instruments/drivers/vario_mit_gps.h"

namespace vs {

class CompetinoFamily : public VarioMitGps {
public:
    using VarioMitGps::VarioMitGps;
    QString className() const override { return QStringLiteral("COMPETINO_FAMILY"); }

    // ---- settings and capabilities --------------------------------------------------------
    quint32 eventMask() const override { return 133; }  // characters, transmit empty, errors
    void setupSerialParameters() override;
    bool generateIgc() const override { return true; }
    // TRUE when the program's place list holds a place.
    bool wptEnabled() const override;
    QString defaultInfoText() const override;
    QString defaultWptText() const override;
    bool needsValidFile() const override { return true; }
    int sentenceDelay() const override { return 250; }
    bool airspaceSupport() const override { return true; }
    bool canFilterDate() const override { return true; }
    bool blockTransfer() const override { return false; }
    bool canDeleteWaypoints() const override { return true; }
    bool canDeleteAirspaces() const override { return true; }
    // By model and firmware: Competino+ (6020) from 3.09, Compeo+ (6030) from 3.34 or the
    // instrument with serial number 6125.
    bool canDeleteRoutes() const override;
    // The list with the flight's values (TLE): Competino+ (6020) from 3.07, Compeo+ (6030)
    // from 3.28, and never again once it went unanswered.
    virtual bool extendedFlightRecord() const;
    bool noExtendedFlightRecord() const { return lNoExtendedFlightRecord_; }
    bool keepsInstrumentIgc() const override { return true; }
    int trackEndGLines() const override { return 4; }

    // ---- requests --------------------------------------------------------------------------
    void requestDeviceInfo() override;
    void requestCtrInfo() override;
    void requestWptInfo() override;
    void requestFlightMemory() override;
    void requestSingleFlight(const RawFlightPtr& flight) override;
    void requestTimeoutAction() override;
    bool clearWaypoints() override;
    bool clearRoutes() override;
    bool clearAirspaces() override;

    // ---- answers (competino_parser.cpp) ------------------------------------------------------
    void readDataSet(quint16 code) override;

    // ---- upload (competino_upload.cpp) -------------------------------------------------------
    QByteArray location2WaypointSequence(const UploadPlace& place) override;
    QList<QByteArray> airspace2WaypointSequence(const UploadPlace& place) override;
    qint32 getAirspaceSentences(const UploadPlace& place) override;
    // Asks the pilot for the route's name; "C" makes it the competition route.
    QList<RouteStep> getRouteSequence(const QList<SelectionEntry>& route, const QString& name) override;
    // _GRAD2AIRSPACEGRAD: degrees × 100 + minutes, with the sign of the degrees.
    static double grad2AirspaceGrad(double degrees);
    // _BREITE2AIRSPACESTRING, _LAENGE2AIRSPACESTRING: "4730.123,N," and "01130.456,E,".
    static QString breite2AirspaceString(double degrees);
    static QString laenge2AirspaceString(double degrees);

    // The two-digit flight index of "$PBRTR,": flights the instrument numbers beyond it are
    // not asked for (a cut index would fetch another flight's track).
    static constexpr int kMaxTrackIndex = 99;
    // A damaged answer is asked for again this often before the read goes on without it.
    static constexpr int kDamagedAttempts = 3;

    // The waypoint list that follows the connect ends at its end line or after this many
    // seconds without a line. A flight list asked for meanwhile goes out only then: its
    // answer would mix with the rest of the waypoints.
    static constexpr int kWaypointQuietSeconds = 2;
    // How long a waypoint or route deletion waits for the instrument's confirmation.
    static constexpr int kDeletionAnswerMs = 5000;
    // IGC lines while a request waits for its answer are the rest of an earlier transfer
    // (a read given up, a dialog closed while the instrument was sending): the instrument
    // answers nothing before it has ended. Once the line has been quiet this long, the
    // request goes out again.
    static constexpr int kEarlierTransferQuietSeconds = 2;
    // TRUE while a flight list request waits for the end of the waypoint list.
    bool flightListWaiting() const { return flightListWaiting_; }

protected:
    // Called first by requestFlightMemory(): TRUE when the request has to wait (it is sent
    // when the waypoint list ends).
    bool flightListWaits();
    // A waypoint line arrived: the list goes on, its quiet time starts again.
    void waypointListGoesOn();
    // The waypoint list is over (its end line, or quiet): a waiting flight list goes out.
    void waypointListEnded();
    // In requestTimeoutAction(): TRUE when the time-out was the waypoint list's quiet time
    // (the list is then ended).
    bool waypointQuietEnded();
    // Runs the step after the request timer's call has ended (at once for a driver that no
    // shared pointer holds).
    void afterTimeout(void (CompetinoFamily::*step)());
    bool sendSentence(const QString& body);
    // Lines of a track gather here and reach the dialog's IGC buffer once per read, not one
    // copy of the growing text per line.
    void collectIgc(const QString& text) { pendingIgc_ += text; }
    void flushIgc();
    void dropPendingIgc() { pendingIgc_.clear(); }
    void dropTrackInProgress() override;
    // A place of the instrument's waypoint list: kept and shown in the log.
    void addListedPlace(const QString& name, const QString& shortName, qint32 hoehe, qint32 breite, qint32 laenge);

private:
    // Parser steps; TRUE leaves the reading loop.
    bool igcLine(const QByteArray& line);
    void startFlightText();
    bool flightListLine(const QStringList& fields, QString& status);
    void finishFlightList(const QString& status);
    void waypointLine(const QStringList& fields);
    void airspaceMemory(const QStringList& fields);
    void identity(const QStringList& fields);
    void damagedAnswer(const QByteArray& line);
    void retryDamagedList();
    // A line that is no answer arrived while a request waits: TRUE when it is a line of an
    // earlier transfer (the request then waits for its end).
    bool earlierTransferLine(const QByteArray& line);
    void askAgainAfterEarlierTransfer();

    bool lNoExtendedFlightRecord_ = false;
    bool flightListWaiting_ = false;
    bool waypointQuiet_ = false;  // the request timer runs for the waypoint list's quiet time
    bool earlierTransfer_ = false;  // the request timer runs for an earlier transfer's quiet time
    bool sentence_ = false;     // the buffer holds a sentence after its "$PBR"
    int listCount_ = 0;         // flights the list announces
    QString listSuffix_;        // " of n" behind the flight numbers of the list
    int lastProgressMinute_ = 0;
    bool listDamaged_ = false;  // a list line arrived damaged: the list is asked for again
    int damagedAttempts_ = 0;
    QStringList lostAnswers_;   // damaged answers given up, told when the list ends
    QSet<int> listedIndexes_;   // the list lines that arrived whole, by the instrument's index
    QString pendingIgc_;
};

class CompetinoBraeuniger : public CompetinoFamily {
public:
    using CompetinoFamily::CompetinoFamily;
    QString className() const override { return QStringLiteral("COMPETINO_BRAEUNIGER"); }
    QString modelCaption() const override { return QStringLiteral("Bräuniger Competino[+]/Compeo[+]"); }
};

class CompetinoFlytec : public CompetinoFamily {
public:
    using CompetinoFamily::CompetinoFamily;
    QString className() const override { return QStringLiteral("COMPETINO_FLYTEC"); }
    QString modelCaption() const override { return QStringLiteral("FlyTec 5020/5030/6020/6030"); }
};

// Registers COMPETINO_FAMILY, COMPETINO_BRAEUNIGER and COMPETINO_FLYTEC.
void registerCompetinoDrivers();

}  // namespace vs
