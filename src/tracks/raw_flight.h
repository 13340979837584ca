#pragma once
// A flight as an instrument or an IGC file delivers it, before it becomes (or refreshes) a
// logbook flight: the instrument's numbering, instrument and pilot data, date and times,
// the measured extremes, take-off and landing positions, the recorded track (track points
// or IGC text), the analysed barogram, and the IGC file written for it in the open
// logbook's flight-file folder.
//
// Every value is also reachable by its upper-case property name through the class table
// (classInfo().field("TIMESTART")->get / set), which is how a flight copies values it
// shares with a raw flight, and how getBaroValues() takes a barogram's values.
//
// Local take-off and landing times and the UTC offset are cut to "hh:mm" on every read and
// write; the UTC times and the raw take-off time keep the text they are given.
//
// User-interface thread only.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

#include "foundation/value.h"
#include "persistence/persistent.h"
#include "tracks/igc_records.h"

namespace vs {

class Barogram;

// The open logbook as raw flights need it. The logbook installs itself while it is open.
class RawFlightLogbook {
public:
    virtual ~RawFlightLogbook();
    // The folder of the logbook's flight files, ending in "/" (created when missing).
    virtual QString extDataDir() = 0;
    // 1-based position of the first flight whose IGC file has that name; 0 when none.
    virtual int getFlightIndexByIgc(const QString& igcName) = 0;
};
// Not owned; nullptr while no logbook is open.
void setRawFlightLogbook(RawFlightLogbook* logbook);
RawFlightLogbook* rawFlightLogbook();

// TRUE for a file name without any folder part: not empty, no "/" or "\", not "." or "..".
bool isBareFileName(const QString& name);

class RawFlight : public SerializableBusinessObject {
public:
    VS_PERSISTENT(RawFlight)

    // A bare object with the declared initial values (the object reader creates it so).
    RawFlight() = default;
    ~RawFlight() override;
    // A new raw flight: init() done.
    static std::shared_ptr<RawFlight> create();
    // INIT: three empty extra values, empty lists, then setup().
    void init();

    // ---- stored form -------------------------------------------------------------------
    // ZUSATZ is never stored.
    std::optional<QVariantList> serialize() const override;

    // ---- plain values ------------------------------------------------------------------
    qint32 number() const { return nNumber_; }  // in the instrument's flight list
    void setNumber(qint32 v) { nNumber_ = v; }
    // Length of the flight's record in the instrument; 1 or less: a flight without data.
    qint32 recLen() const { return nRecLen_; }
    void setRecLen(qint32 v) { nRecLen_ = v; }
    qint32 serial() const { return nSerial_; }
    void setSerial(qint32 v) { nSerial_ = v; }
    QString device() const { return cDevice_; }
    void setDevice(const QString& v) { cDevice_ = v; }
    QString firmware() const { return cFirmware_; }
    void setFirmware(const QString& v) { cFirmware_ = v; }
    virtual QString pilot() const { return cPilot_; }
    // Answers the value stored.
    virtual QString setPilot(const QString& v);
    qint32 maxA1() const { return nMaxA1_; }  // highest altitude, m
    void setMaxA1(qint32 v) { nMaxA1_ = v; }
    qint32 maxA2() const { return nMaxA2_; }  // highest height above take-off, m
    // A value above 10000 is an instrument's 16-bit negative number: 65536 is subtracted.
    void setMaxA2(qint32 v);
    qint32 maxAgl() const { return nMaxAgl_; }
    void setMaxAgl(qint32 v) { nMaxAgl_ = v; }
    virtual QDate flightDate() const { return dDate_; }
    void setFlightDate(const QDate& v) { dDate_ = v; }
    qint32 minutes() const { return nMinutes_; }
    void setMinutes(qint32 v) { nMinutes_ = v; }
    // Best climb, m/s: a barogram's value when one is attached and it is not 0 (and it is
    // then kept here).
    double maxAscent() const;
    void setMaxAscent(double v) { fMaxAscent_ = v; }
    double maxDescent() const { return fMaxDescent_; }
    void setMaxDescent(double v) { fMaxDescent_ = v; }
    QDate dateRead() const { return dDateRead_; }  // for an IGC file: the file's date
    void setDateRead(const QDate& v) { dDateRead_ = v; }
    QString timeStart() const;  // local, "hh:mm"
    void setTimeStart(const QString& v);
    QString timeStartRaw() const { return cTimeStartRaw_; }  // as the instrument gave it
    void setTimeStartRaw(const QString& v) { cTimeStartRaw_ = v; }
    QString timeLand() const;  // local, "hh:mm"
    void setTimeLand(const QString& v);
    qint32 altStart() const { return nAltStart_; }
    void setAltStart(qint32 v) { nAltStart_ = v; }
    qint32 altLand() const { return nAltLand_; }
    void setAltLand(qint32 v) { nAltLand_ = v; }
    qint32 gewinn() const { return nGewinn_; }  // height gain, m
    void setGewinn(qint32 v) { nGewinn_ = v; }
    qint32 vMax() const { return nVMax_; }  // km/h
    void setVMax(qint32 v) { nVMax_ = v; }
    double distance() const { return nDistance_; }  // km
    void setDistance(double v) { nDistance_ = v; }
    double maxG() const { return fMaxG_; }
    void setMaxG(double v) { fMaxG_ = v; }
    // Three values of the driver's own; a third one that is not empty marks the flight.
    QVariantList zusatz() const { return aZusatz_; }
    void setZusatz(const QVariantList& v) { aZusatz_ = v; }
    // {names, values}: barogram values that getBaroValues() replaces by the value at the
    // same position (names are symbols or texts); empty: none.
    QVariantList ignoreBaroValues() const { return aIgnoreBaroValues_; }
    void setIgnoreBaroValues(const QVariantList& v) { aIgnoreBaroValues_ = v; }
    const QList<GarminTrackPointPtr>& trackPoints() const { return aTrackPoints_; }
    qint32 breiteStart() const { return nBreiteStart_; }  // 1/100000 degree
    void setBreiteStart(qint32 v) { nBreiteStart_ = v; }
    qint32 laengeStart() const { return nLaengeStart_; }
    void setLaengeStart(qint32 v) { nLaengeStart_ = v; }
    qint32 breiteLand() const { return nBreiteLand_; }
    void setBreiteLand(qint32 v) { nBreiteLand_ = v; }
    qint32 laengeLand() const { return nLaengeLand_; }
    void setLaengeLand(qint32 v) { nLaengeLand_ = v; }
    std::shared_ptr<Barogram> baro() const { return oBarogram_; }
    void setBaro(const std::shared_ptr<Barogram>& v) { oBarogram_ = v; }
    qint32 interval() const { return nInterval_; }  // recording interval, s
    void setInterval(qint32 v) { nInterval_ = v; }
    bool speedMeasure() const { return lSpeedMeasure_; }
    void setSpeedMeasure(bool v) { lSpeedMeasure_ = v; }
    bool tempMeasure() const { return lTempMeasure_; }
    void setTempMeasure(bool v) { lTempMeasure_ = v; }
    Symbol varioType() const { return symVario_; }  // the driver class that delivered it
    void setVarioType(const Symbol& v) { symVario_ = v; }
    // The IGC file's name, without folder, in the logbook's flight-file folder.
    QString extFileName() const { return cExtFile_; }
    void setExtFileName(const QString& v) { cExtFile_ = v; }
    // The file's date after it was written; empty while none was written.
    QDate extFileDate() const { return dExtFile_; }
    void setExtFileDate(const QDate& v) { dExtFile_ = v; }
    // IGC text received and not yet written; "ERROR" marks a failed download.
    QString igcBuffer() const { return cIgcBuffer_; }
    void setIgcBuffer(const QString& v) { cIgcBuffer_ = v; }
    bool overrideA1FromBaro() const { return lOverrideA1FromBaro_; }
    void setOverrideA1FromBaro(bool v) { lOverrideA1FromBaro_ = v; }
    QString utcOffset() const;  // "hh:mm"
    void setUtcOffset(const QString& v);
    qint32 utcOffsetMode() const { return iUtcOffsetMode_; }  // how the offset was found
    void setUtcOffsetMode(qint32 v) { iUtcOffsetMode_ = static_cast<qint16>(v); }
    QString timeStartUtc() const { return cTimeStartUtc_; }
    void setTimeStartUtc(const QString& v) { cTimeStartUtc_ = v; }
    QString timeLandUtc() const { return cTimeLandUtc_; }
    void setTimeLandUtc(const QString& v) { cTimeLandUtc_ = v; }
    QString countryCode() const { return cCountryCode_; }
    void setCountryCode(const QString& v) { cCountryCode_ = v; }

    // ---- derived values ----------------------------------------------------------------
    // Reads 0; a write reaches MAXA1 only under overrideA1FromBaro().
    qint32 altMax() const { return 0; }
    void setAltMax(qint32 v);
    // yyyyMMdd + take-off + landing time without ":", from the stored values.
    QString id() const;
    // yyMMdd + the raw take-off time without ":".
    QString timestamp12() const;
    // "dd.mm.yyyy hh:mm-hh:mm; 1200 > 800".
    QString infoString() const;
    // Height above take-off: the barogram's when one is attached, else maxA2().
    qint32 ueberhoehung() const;
    bool hasValidFile() const;    // the IGC file was written
    bool wantsValidFile() const;  // there is a track to write one from
    // extFileName() when the file was written and is in the flight-file folder; else empty.
    QString validFileName() const;
    // The file name without extension in exactly 8 characters when the file was written.
    QString validFileDescr() const;

    // Colours of the instrument dialog's list.
    bool displayGreen() const;
    bool displayRed() const;
    bool displayGrey() const;
    bool displayYellow() const;
    bool displaySpecial() const { return false; }
    bool displaySpecial2Color() const { return false; }

    // ---- operations --------------------------------------------------------------------
    // Dates the point with the flight's date and appends it; a null point is ignored.
    void addGarminTrackPoint(const GarminTrackPointPtr& point);
    RawFlight& clearTrackPoints();
    RawFlight& resetTrackPoints();
    // The local time of a track point: take-off plus the time since the first point.
    // Empty when the list is empty.
    QString getTrackPointTime(const GarminTrackPoint& point) const;
    // MINUTES from take-off to landing; a zero duration leaves it.
    RawFlight& setMinutes();

    // Copies the barogram's values (those the raw flight has a property of the same name
    // for) when a barogram is attached and force or its overrideRawFlight() is set. Without
    // force, names listed in ignoreBaroValues() take their listed value instead.
    void getBaroValues(bool force);

    // Writes the IGC buffer to extFileName() in the logbook's flight-file folder, asking
    // before it replaces a file. The buffer is emptied only once the file is written whole.
    // FALSE when nothing was written (empty buffer, no logbook, a name with a folder part,
    // the pilot declined, the write failed).
    bool moveBufferToIgc();
    // Deletes the written IGC file unless a logbook flight still names it (force: in any
    // case). TRUE when the raw flight has no written file afterwards.
    bool removeValidFile(bool force = false);

    // Reads a flight again from its IGC file or IGC text: only raw flights of IGC files
    // do (raw_flight_from_igc.h); here nothing happens and the answer is FALSE.
    virtual bool rereadFromIgcFile(const QString& path, qint32 number, bool winch, bool keepValues,
                                   const QString& utcStart, const QString& utcLand, bool force);
    virtual bool rereadFromIgcText(const QString& igcText, qint32 number, bool winch,
                                   bool keepValues, const QString& utcStart, const QString& utcLand,
                                   bool force);

    // Releases the barogram (destroying it), the extra values and the track points.
    void destroy();
    // One trace line: the date and "noBaro", "noGraph" or "ok".
    void debOutBaroStatus() const;
    // Every readable property as "NAME = value", one per line, sorted by name.
    std::optional<QString> asString() const override;

protected:
    // _SETUP: hook for subclasses, called by init().
    virtual void setup() {}
    // The barogram value of a property name; nullopt when the barogram has none.
    virtual std::optional<QVariant> baroValue(const Barogram& baro, const QString& name) const;

    qint32 nNumber_ = 0;
    qint32 nRecLen_ = 0;
    qint32 nSerial_ = 0;
    QString cDevice_;
    QString cFirmware_;
    QString cPilot_;
    qint32 nMaxA1_ = 0;
    qint32 nMaxA2_ = 0;
    qint32 nMaxAgl_ = 0;
    QDate dDate_;
    qint32 nMinutes_ = 0;
    mutable double fMaxAscent_ = 0.0;
    double fMaxDescent_ = 0.0;
    QDate dDateRead_;
    mutable QString cTimeStart_;
    QString cTimeStartRaw_;
    mutable QString cTimeLand_;
    qint32 nAltStart_ = 0;
    qint32 nAltLand_ = 0;
    qint32 nGewinn_ = 0;
    qint32 nVMax_ = 0;
    double nDistance_ = 0.0;
    double fMaxG_ = 0.0;
    QVariantList aZusatz_;
    QVariantList aIgnoreBaroValues_;
    QList<GarminTrackPointPtr> aTrackPoints_;
    qint32 nBreiteStart_ = 0;
    qint32 nLaengeStart_ = 0;
    qint32 nBreiteLand_ = 0;
    qint32 nLaengeLand_ = 0;
    std::shared_ptr<Barogram> oBarogram_;
    qint32 nInterval_ = 0;
    bool lSpeedMeasure_ = false;
    bool lTempMeasure_ = false;
    Symbol symVario_;
    QString cExtFile_;
    QDate dExtFile_;
    QString cIgcBuffer_;
    bool lOverrideA1FromBaro_ = false;
    mutable QString cUtcOffset_;
    qint32 iUtcOffsetMode_ = 0;  // a 16-bit value
    QString cTimeStartUtc_;
    QString cTimeLandUtc_;
    QString cCountryCode_;

private:
    // The ignore list names the property: the flight keeps its own value of it.
    bool keepsOwnValue(const QString& name) const;
    // The flight-file path of extFileName(); empty without a logbook or for a name that is
    // not a bare file name.
    QString extFilePath() const;
};
using RawFlightPtr = std::shared_ptr<RawFlight>;

}  // namespace vs
