#pragma once
// The driver of the Bräuniger IQ Basic GPS and its Flytec twin, the 6015, on a serial port.
//
// IQBASIC derives from the Competino family (airspaces go up in the family's "$PBR"
// sentences) but speaks its own plain commands, ended by CR LF, without checksum:
//
//   connect   -> ACT_BD_00 model, RPA_02 firmware, RPA_00 serial number, RFA_00 pilot;
//                from firmware 1.1.07 ACT_31_00 the waypoints ("... DONE")
//   read      -> ACT_20_00  the flight list, ";"-separated lines up to "DONE"; the list also
//                ends after 2 s without a line
//   per track -> ACT_21_xx  IGC text (xx: the flight's index in two hex digits) from the A
//                record at the start of a line to the first G line; the driver keeps the B
//                records with a valid time, the I line and the HF lines but pilot, glider
//                type and glider id, and the dialog builds the file from them. Every line
//                that comes, kept or not, is checked against its record's form
//                (igc_line_form.h): a flight with a damaged line is named and not kept
//   upload    -> ACT_32_00 + "WP " line per place; ACT_40_00, then ACT_42_00 + "RP " line
//                per route point (firmware 1.21 on); ACT_30_00 / ACT_40_00 delete
//
// 57600 baud with DTR asserted (DCB 0x20); the flow control is off, so the XON 11 and XOFF 13
// of its settings are never applied. User-interface thread only.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <optional>

#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/igc_line_form.h"

namespace vs {

class Location;

class IqBasic : public CompetinoFamily {
public:
    using CompetinoFamily::CompetinoFamily;
    QString className() const override { return QStringLiteral("IQBASIC"); }
    QString modelCaption() const override { return QStringLiteral("Bräuniger IQ Basic GPS"); }

    // ---- settings and capabilities --------------------------------------------------------
    quint32 eventMask() const override { return 197; }  // characters, transmit empty, break, errors
    void setupSerialParameters() override;
    bool softwareIgc() const override { return true; }
    // From firmware text "1.1.07" on (compared as text).
    bool wptEnabled() const override;
    QString defaultInfoText() const override;
    bool canDeleteWaypoints() const override { return true; }
    bool canFilterDate() const override { return true; }
    // From firmware number 1.21 on.
    bool canDeleteRoutes() const override;
    bool keepsInstrumentIgc() const override { return false; }
    std::optional<IgcLineFault> trackLineFault() const override { return lineCheck_.fault(); }
    QString sentTrackText() const override { return sentText_; }
    int trackEndGLines() const override { return 1; }

    // FLIGHTLISTSTRING, FLIGHTLISTCOUNT: the flight-list lines of the current list (their
    // text is kept up to kMaxListText characters), and how many arrived since the identity.
    QString flightListString() const { return flightListString_; }
    quint32 flightListCount() const { return flightListCount_; }

    // ---- requests --------------------------------------------------------------------------
    void requestDeviceInfo() override;
    virtual void requestModel();
    virtual void requestFirmware();
    virtual void requestSerial();
    virtual void requestOwner();
    void requestWptInfo() override;
    void requestFlightMemory() override;
    void requestSingleFlight(const RawFlightPtr& flight) override;
    void requestTimeoutAction() override;
    bool clearWaypoints() override;
    bool clearRoutes() override;

    // The index of "ACT_21_": NUMBER - 1 in two upper-case hex digits; empty when it does not
    // fit them (the flight is not asked for: a cut index would fetch another flight).
    static QString trackIndex(qint32 number);

    // ---- answers (iq_basic_parser.cpp) -------------------------------------------------------
    void readDataSet(quint16 code) override;

    // ---- upload (iq_basic_upload.cpp) --------------------------------------------------------
    QByteArray location2WaypointSequence(const UploadPlace& place) override;
    QList<RouteStep> getRouteSequence(const QList<SelectionEntry>& route, const QString& name) override;
    // "WP "/"RP " + name in 16 characters; latitude and longitude with hemisphere; altitude
    // and radius right-aligned in 6; CR LF.
    static QByteArray placeLine(const QString& mark, const Location& place, int radius);
    // A coordinate in 1/100000 degree as "DDD'MM.mmm" (degrees right-aligned in 3).
    static QString coordinateText(qint32 value);

    // DEBOUT under the IQ Basic trace switch.
    void iqDebOut(const QVariantList& values) const;

    static constexpr int kMaxListText = 1 << 18;

private:
    void identityAnswer(const QString& line, const QString& prefix);
    // TRUE when the list ended with this line.
    bool flightListLine(const QString& line, const QString& prefix);
    void finishList();
    void waypointAnswer(const QString& line, const QString& prefix);
    void igcLine(const QByteArray& line);
    // A flight whose list line came with a damaged time takes its times from its track's
    // fixes as they come: the first one its take-off, each one its landing so far.
    void timesFromTrack(RawFlight& flight, const QString& fix);

    QString flightListString_;
    quint32 flightListCount_ = 0;
    bool listStarted_ = false;
    bool listSeen_ = false;     // a heading or a flight line: the answer is a flight list
    int otherLines_ = 0;        // lines of the answer that belong to no flight list
    bool listRetried_ = false;  // the flight list was asked for again after a wrong answer
    // What the list said of flights that cannot be read whole (no download index, a damaged
    // time), told again with the read's closing text.
    QStringList listProblems_;
    QSet<qint32> timedByTrack_;  // the numbers of those whose list line had a damaged time
    // The form of each line of the track being read, and whether a record other than an A
    // record has come in it.
    IgcLineCheck lineCheck_;
    QString sentText_;  // the current track as it came, from its A record on
    bool flightRecords_ = false;
};

class IqBasic6015 : public IqBasic {
public:
    using IqBasic::IqBasic;
    QString className() const override { return QStringLiteral("IQBASIC6015"); }
    QString modelCaption() const override { return QStringLiteral("FlyTec 6015"); }
};

// A waypoint coordinate of the instrument's list: the hemisphere letter, then degrees, "'"
// or "°" (or a blank) and decimal minutes ("N  47'12.345"); a text without that separator
// is read as DDMM.mmm. In 1/100000 degree, negative unless the letter is the positive one;
// nothing when the text is no coordinate within the limit.
std::optional<qint32> iqBasicCoordinate(const QString& field, QChar positive, double limit);

// Registers IQBASIC and IQBASIC6015.
void registerIqBasicDrivers();

}  // namespace vs
