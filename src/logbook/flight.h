#pragma once
// One entry of the pilot's logbook: what the pilot or an instrument says about a flight, and
// the objects that analyse it (raw flight, barogram, contest optimisation result).
//
// Every property is public by name (upper-case symbol names), which is how editors, list
// columns, statistics, exports and synchronisation reach it:
//
//   auto flight = Flight::create();
//   flight->setProperty("PILOT", "Anna");          // feeds the main logbook's pilot list
//   flight->property("TIMESTART");                  // "00:00": every time read is cut
//   flight->setProperty("DAUER", "01:45");          // sets the landing time
//
// The typed methods below answer the same values. Files of other topics add their
// properties to the by-name table with Flight::registerProperty (in registerLogbookClasses).
//
// The analysis objects are held as persistent objects of their own classes (RAWFLIGHT,
// BAROGRAM, OPTIMIZEDIGC and subclasses); rawFlightAs<RawFlight>() and the like answer them
// typed.
//
// The stored form is the object format's: the field table below, in declaration order,
// which is also the order of the CSV and export columns. User-interface thread only.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "persistence/persistent.h"

namespace vs {

class FileList;

// A name taken from logbook data (ID, IGC, KML, a country code) reduced to a bare file name:
// the part after the last "/" or "\"; empty when that part is "." or "..", or holds a NUL.
QString bareFileName(const QString& name);

// TRUE when the object's class, or one of its bases, has that name (case-insensitive).
bool isKindOfClass(const SerializableBusinessObject* object, const QString& className);
// A property of a persistent object by name: a field or property of that exact name, else the
// field "_" + name, else the instance variable whose name from its third character on is that
// name ("_CTIMESTART" for TIMESTART). A flight answers through its own property table. nullopt when
// the object has no readable one.
std::optional<QVariant> persistentProperty(const SerializableBusinessObject& object,
                                           const QString& name);
// FALSE when the object has no such writable field (or the value does not fit it).
bool setPersistentProperty(SerializableBusinessObject& object, const QString& name,
                           const QVariant& value);

// Conversions of written values to the field types, shared by the flight's files.
namespace flightvalues {
QString toText(const QVariant& v);  // texts as they are, nothing as "", others as text
qint64 toWhole(const QVariant& v);  // numbers rounded, numeric texts read, logicals 1/0
int toInt32(const QVariant& v);     // toWhole clamped to 32 bits
qint64 toUint32(qint64 v);          // clamped to 0..4294967295
double toNumber(const QVariant& v);
bool toLogic(const QVariant& v);
QDate toDate(const QVariant& v);  // dates; texts as dd.mm.yyyy, yyyymmdd or yyyy-mm-dd
QStringList symbolNames(const QVariant& list);  // an array of symbols or texts
// One text form for comparing and showing values: numbers without needless decimals, dates
// dd.mm.yyyy, logicals .T./.F., symbols by name, nothing as "".
QString valueText(const QVariant& v);
// Equal by value: texts exactly, numbers, dates and logicals by value.
bool sameValue(const QVariant& a, const QVariant& b);
}  // namespace flightvalues

// A control whose validity look a flight sets (GETVALIDSTATE): the editor's fields and the
// list's cells implement it.
class ValidStateControl {
public:
    virtual ~ValidStateControl();
    virtual void setToolTipText(const QString& text) = 0;
    // The name of a named-global brush: "BRUSHWHITE", "BRUSHERROR", "BRUSHLIGHTYELLOW".
    virtual void setBackground(const QString& brushName) = 0;
    // A file-name edit: its text names a file in the logbook's flight-file folder.
    virtual bool isFileEdit() const { return false; }
    virtual QString textValue() const { return {}; }
    // The control refreshes its value by itself (it has an AUTOUPDATE access).
    virtual bool hasAutoUpdate() const { return false; }
};

// Flag bits of FLUGINFO.
namespace flugInfo {
constexpr quint32 kGleitflug = 1;
constexpr quint32 kThermikflug = 2;
constexpr quint32 kDynamikflug = 4;
constexpr quint32 kAcroflug = 8;
constexpr quint32 kSicherheitsflug = 16;
constexpr quint32 kMotorflug = 32;
constexpr quint32 kToplandung = 64;
constexpr quint32 kWalkAndFly = 128;
constexpr quint32 kTandem = 256;
constexpr quint32 kAussen = 512;
constexpr quint32 kKurs = 1024;
constexpr quint32 kCheckflug = 2048;
}  // namespace flugInfo

class Flight : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Flight)

    // A bare flight (all fields at their start values); create() also runs init().
    Flight() = default;
    ~Flight() override;
    static std::shared_ptr<Flight> create();
    // INIT: start values, then the set-up hook.
    void init();
    // DESTROY: releases the analysis objects and lists; plain fields stay.
    Flight& destroy();

    // SERIALIZE, CHUNKS, TOSTRING.
    std::optional<QVariantList> serialize() const override;
    int chunks() const override { return 5; }
    QString toString() const { return cId_; }
    std::optional<QString> toStringDump(bool) const override { return cId_; }
    std::optional<QString> asString() const override;  // ASSTRING (flight_text.cpp)

    // ---- Properties by name ---------------------------------------------------------------
    using Getter = std::function<QVariant(Flight&)>;
    using Setter = std::function<QVariant(Flight&, const QVariant&)>;
    // Adds (or replaces) a property of the flight family; either accessor may be null.
    static void registerProperty(const QString& name, Getter get, Setter set);
    bool hasReadAccess(const QString& name) const;
    bool hasWriteAccess(const QString& name) const;
    // The value; nothing (and a trace line) for a name without read access.
    QVariant property(const QString& name);
    // Writes through the property's rules and answers what the accessor answers; nothing
    // (and a trace line) for a name without write access.
    QVariant setProperty(const QString& name, const QVariant& value);
    // Names of the read accessors in declaration order (the accessor part of the reflection
    // list); the instance variables are classInfo().allFields().
    static QStringList readAccessorNames();

    // ---- Plain properties (5.101) ---------------------------------------------------------
    QString id() const { return cId_; }
    QString setId(const QString& id);  // traces a change of a set identity
    int serial() const { return nSerial_; }
    int setSerial(int v) { return nSerial_ = v; }
    QString device() const { return cDevice_; }
    QString setDevice(const QString& v) { return cDevice_ = v; }
    // Written names also feed the main logbook's value lists (value_lists.h).
    QString pilot() const { return cPilot_; }
    QString setPilot(const QString& v);
    QString pilot2() const { return cPilot2_; }
    QString setPilot2(const QString& v);
    QString pilotJob() const { return cPilotJob_; }
    QString setPilotJob(const QString& v);
    QString pilot2Job() const { return cPilot2Job_; }
    QString setPilot2Job(const QString& v);
    QString registration() const { return cRegistration_; }
    QString setRegistration(const QString& v);
    int maxA1() const { return nMaxA1_; }
    int setMaxA1(int v) { return nMaxA1_ = v; }
    int maxA2() const { return nMaxA2_; }
    int setMaxA2(int v) { return nMaxA2_ = v; }
    int maxAgl() const { return nMaxAgl_; }
    int setMaxAgl(int v) { return nMaxAgl_ = v; }
    double maxAscent() const { return fMaxAscent_; }
    double setMaxAscent(double v);
    QString wing() const { return cWing_; }
    QString setWing(const QString& v);
    QString remarks() const { return cRemarks_; }
    QString setRemarks(const QString& v) { return cRemarks_ = v; }
    QString task() const { return cTask_; }
    QString setTask(const QString& v) { return cTask_ = v; }
    // The unknown area is stored empty and shown in the pilot's language (text 10025); files of
    // older versions hold it as their language's word, which setArea() and loading take as empty.
    QString area() const { return cArea_; }
    QString setArea(const QString& v);
    static bool isUnknownAreaWord(const QString& area);
    QString climate() const { return cClimate_; }
    QString setClimate(const QString& v) { return cClimate_ = v; }
    QString start() const { return cStart_; }
    QString setStart(const QString& v);
    QString land() const { return cLand_; }
    QString setLand(const QString& v);
    int altStart() const { return nAltStart_; }
    int setAltStart(int v) { return nAltStart_ = v; }
    int altLand() const { return nAltLand_; }
    int setAltLand(int v) { return nAltLand_ = v; }
    // Strongest sink, read as a negative number whatever the stored sign.
    double maxDescent() const;
    double setMaxDescent(double v);
    // Unchanged while a contest optimisation result is present; answers the stored distance.
    double distance() const { return nDistance_; }
    double setDistance(double v);
    int windBearing() const { return nWindBearing_; }
    int setWindBearing(int v) { return nWindBearing_ = v; }
    int windSpeed() const { return nWindSpeed_; }
    int setWindSpeed(int v) { return nWindSpeed_ = v; }
    // SPEED and VMAX are one field.
    int speed() const { return nSpeed_; }
    int setSpeed(int v) { return nSpeed_ = v; }
    int vMax() const { return nSpeed_; }
    int setVMax(int v) { return nSpeed_ = v; }
    // The kind code: the first character of the stored text.
    QString startArt() const { return cStartArt_.left(1); }
    QString setStartArt(const QString& v);
    double xcPunkte() const { return nXcPunkte_; }
    double setXcPunkte(double v);
    double xcKm() const { return nXcKm_; }
    double setXcKm(double v);
    int landungen() const { return nLandings_; }
    int setLandungen(int v) { return nLandings_ = v; }
    QString engine() const { return cEngine_; }
    QString setEngine(const QString& v) { return cEngine_ = v; }
    QString rules() const { return cRules_; }
    QString setRules(const QString& v) { return cRules_ = v; }
    QString countryCode() const { return cCountryCode_; }
    QString setCountryCode(const QString& v) { return cCountryCode_ = v; }
    QString passenger() const { return cPassenger_; }
    QString setPassenger(const QString& v);
    QString harness() const { return cHarness_; }
    QString setHarness(const QString& v);
    int gewinn() const { return nGewinn_; }
    int setGewinn(int v) { return nGewinn_ = v; }
    int ueberhoehung() const { return nUeberhoehung_; }
    int setUeberhoehung(int v) { return nUeberhoehung_ = v; }
    QString igc() const { return cIgc_; }
    void setIgc(const QString& v) { cIgc_ = v; }
    QString kml() const { return cKml_; }
    void setKml(const QString& v) { cKml_ = v; }
    double maxG() const { return nMaxG_; }
    double setMaxG(double v);
    bool favorite() const { return lFavorite_; }
    bool setFavorite(bool v) { return lFavorite_ = v; }
    bool marked() const { return lMark_; }
    bool setMarked(bool v) { return lMark_ = v; }
    int number() const { return nNumber_; }
    int setNumber(int v) { return nNumber_ = v; }
    qint64 index() const { return nIndex_; }
    qint64 setIndex(qint64 v);  // unsigned 32-bit
    qint64 idDhv() const { return nIdDhv_; }
    qint64 setIdDhv(qint64 v);  // unsigned 32-bit
    double fileSize() const { return nFileSize_; }
    void setFileSize(double v) { nFileSize_ = v; }
    qint64 fileCount() const { return nFileCount_; }
    void setFileCount(qint64 v) { nFileCount_ = v; }
    QString doaramaId() const { return cDoaramaId_; }
    void setDoaramaId(const QString& v) { cDoaramaId_ = v; }
    QVariantList airspaces() const { return aAirspaces_; }
    void setAirspaces(const QVariantList& v) { aAirspaces_ = v; }
    bool airspaceTest() const { return lAirspaceTest_; }
    void setAirspaceTest(bool v) { lAirspaceTest_ = v; }
    QVariantList violationPoints() const { return aViolationPoints_; }
    void setViolationPoints(const QVariantList& v) { aViolationPoints_ = v; }
    // Where the track first entered each airspace of AIRSPACES, in the same order: not
    // stored with the logbook; flight_airspaces.h works it out again when it is missing.
    QVariantList airspaceEntryCache() const { return aAirspaceEntries_; }
    void setAirspaceEntryCache(const QVariantList& v) { aAirspaceEntries_ = v; }

    // Contest mode: BMPFST, BMPFLD or BMPFAI of the optimisation result while XCKM is not 0,
    // else empty; XCMODE is its interface text. RESETXC drops the result.
    QString xcModeAsSymbol() const;
    QString xcMode() const;
    Flight& resetXc();

    // ---- Analysis objects -----------------------------------------------------------------
    using PersistentPtr = std::shared_ptr<SerializableBusinessObject>;
    PersistentPtr rawFlight() const { return oRaw_; }
    void setRawFlight(PersistentPtr raw) { oRaw_ = std::move(raw); }
    PersistentPtr barogram() const { return oBarogram_; }
    void setBarogram(PersistentPtr baro) { oBarogram_ = std::move(baro); }
    PersistentPtr optimizedIgc() const { return oOptimizedIgc_; }
    void setOptimizedIgc(PersistentPtr result) { oOptimizedIgc_ = std::move(result); }
    std::shared_ptr<FileList> imageRefsField() const { return oReferences_; }
    void setImageRefsField(std::shared_ptr<FileList> list) { oReferences_ = std::move(list); }
    template <class T>
    std::shared_ptr<T> rawFlightAs() const {
        return std::dynamic_pointer_cast<T>(oRaw_);
    }
    template <class T>
    std::shared_ptr<T> barogramAs() const {
        return std::dynamic_pointer_cast<T>(oBarogram_);
    }
    template <class T>
    std::shared_ptr<T> optimizedIgcAs() const {
        return std::dynamic_pointer_cast<T>(oOptimizedIgc_);
    }
    bool hasBaro() const { return oBarogram_ != nullptr; }  // HASBARO
    // IGCBASED: the raw flight came from an IGC file (class RAWFLIGHTFROMIGC).
    bool igcBased() const;

    // ---- Times (5.102, flight_times.cpp) --------------------------------------------------
    QDate flightDate() const { return dDate_; }
    QDate setFlightDate(const QDate& d) { return dDate_ = d; }
    QDate dateRead() const { return dDateRead_; }
    QDate setDateRead(const QDate& d) { return dDateRead_ = d; }
    // Reads cut the stored text to HH:MM and store it back; writes cut, and TIMESTART and
    // TIMELAND go to the raw flight too when the flight is IGC-based.
    QString timeStart() const;
    QString setTimeStart(const QString& t);
    QString timeLand() const;
    QString setTimeLand(const QString& t);
    QString timeOffBlock() const;
    QString setTimeOffBlock(const QString& t);
    QString timeOnBlock() const;
    QString setTimeOnBlock(const QString& t);
    QString timeSpecial() const;
    QString setTimeSpecial(const QString& t);
    QString utcOffset() const;
    QString setUtcOffset(const QString& t);
    int utcOffsetMode() const { return iUtcOffsetMode_; }
    int setUtcOffsetMode(int mode);  // signed 16-bit
    // Markers set in the flight display: stored unchanged.
    QString startUtc() const { return cStartUtc_; }
    QString setStartUtc(const QString& t) { return cStartUtc_ = t; }
    QString landUtc() const { return cLandUtc_; }
    QString setLandUtc(const QString& t) { return cLandUtc_ = t; }
    QString timeStartEff() const { return timeStart(); }
    QString timeLandEff() const { return timeLand(); }
    QString timeStartUtc() const;
    QString timeLandUtc() const;
    // HH:MM:SS; writing sets the landing (on-block) time from the take-off (off-block) time.
    QString dauer() const;
    QString setDauer(const QString& duration);
    QString dauerBlock() const;
    QString setDauerBlock(const QString& duration);
    // Whole minutes of the times, or the stored minutes when the times give no duration.
    int minutes() const;
    int setMinutes(int v) { return nMinutes_ = v; }
    double hours() const;
    QString monat() const;
    QString wochentag() const;
    QString startZeit() const;
    QString flightWeekend() const;
    QString americanDate() const;
    // Take-off longitude in 1/100000 degree for the automatic UTC offset (LAENGESTART): the
    // raw flight's, 0 without one.
    virtual int laengeStart() const;

    // ---- Kinds (5.103, flight_kinds.cpp) --------------------------------------------------
    qint64 flugInfo() const { return dwFlug_; }
    qint64 setFlugInfo(qint64 flags);
    bool getFlugInfo(quint32 mask) const;            // _GETFLUGINFO
    bool setFlugInfoBits(quint32 mask, bool value);  // _SETFLUGINFO
    bool gleitflug() const { return getFlugInfo(flugInfo::kGleitflug); }
    bool setGleitflug(bool v) { return setFlugInfoBits(flugInfo::kGleitflug, v); }
    bool thermikflug() const { return getFlugInfo(flugInfo::kThermikflug); }
    bool setThermikflug(bool v) { return setFlugInfoBits(flugInfo::kThermikflug, v); }
    bool dynamikflug() const { return getFlugInfo(flugInfo::kDynamikflug); }
    bool setDynamikflug(bool v) { return setFlugInfoBits(flugInfo::kDynamikflug, v); }
    bool acroflug() const { return getFlugInfo(flugInfo::kAcroflug); }
    bool setAcroflug(bool v) { return setFlugInfoBits(flugInfo::kAcroflug, v); }
    bool sicherheitsflug() const { return getFlugInfo(flugInfo::kSicherheitsflug); }
    bool setSicherheitsflug(bool v) { return setFlugInfoBits(flugInfo::kSicherheitsflug, v); }
    bool toplandung() const { return getFlugInfo(flugInfo::kToplandung); }
    bool setToplandung(bool v) { return setFlugInfoBits(flugInfo::kToplandung, v); }
    bool walkAndFly() const { return getFlugInfo(flugInfo::kWalkAndFly); }
    bool setWalkAndFly(bool v) { return setFlugInfoBits(flugInfo::kWalkAndFly, v); }
    bool motorflug() const { return getFlugInfo(flugInfo::kMotorflug); }
    bool setMotorflug(bool v) { return setFlugInfoBits(flugInfo::kMotorflug, v); }
    bool tandem() const { return getFlugInfo(flugInfo::kTandem); }
    bool setTandem(bool v) { return setFlugInfoBits(flugInfo::kTandem, v); }
    bool aussen() const { return getFlugInfo(flugInfo::kAussen); }
    bool setAussen(bool v) { return setFlugInfoBits(flugInfo::kAussen, v); }
    bool kurs() const { return getFlugInfo(flugInfo::kKurs); }
    bool setKurs(bool v) { return setFlugInfoBits(flugInfo::kKurs, v); }
    bool checkflug() const { return getFlugInfo(flugInfo::kCheckflug); }
    bool setCheckflug(bool v) { return setFlugInfoBits(flugInfo::kCheckflug, v); }
    bool isValidTandem(const QDate& reference = QDate::currentDate()) const;
    bool isValidCheckflug(const QDate& reference = QDate::currentDate()) const;
    bool ausbildung() const { return kurs() || sicherheitsflug(); }
    bool flight30Min() const { return minutes() > 29; }
    bool flight60Min() const { return minutes() > 59; }
    bool flatLand() const;
    int altWalkAndFly() const;

    // ---- Validity (5.104, flight.cpp) -----------------------------------------------------
    QStringList validProps() const;
    QStringList editAllowedProps() const;
    static QStringList importProps();
    static QStringList recalcProperties();
    // VALID: fills INVALIDPROPS as it goes.
    bool valid();
    QVariantList invalidProps() const { return aInvalid_; }
    QString state();
    // 1 changed but allowed, -1 changed though recorded, 0 otherwise; sets the control's look.
    int getValidState(const QString& property, ValidStateControl* control = nullptr,
                      const QString& valueText = QString());
    int getValidStateUntyped(const QVariant& property);
    // What the flight's recorded data holds for the property: its raw flight's value when
    // that offers the property, else its barogram's; nothing without either. second: the
    // raw flight answered.
    std::optional<std::pair<QVariant, bool>> recordedValue(const QString& property) const;
    // _CHECKRAWDATA: the flight's value agrees with the raw flight's (or cannot be compared).
    bool checkRawData(const QString& property);
    // The flight-file folder of the main logbook (EXTDATADIR), for file-name controls; the
    // logbook installs it.
    static void setFlightFileFolderProvider(std::function<QString()> provider);
    // That folder now; empty without a logbook.
    static QString flightFileFolder();

    // ---- Copying and comparing (5.105, flight_compare.cpp) --------------------------------
    void replaceAttributesFromFlight(Flight* source, const QStringList& properties);
    QString copyInfo() const;
    // MD5 of the identity and the exported values, 16 bytes as characters (hashes.h).
    QString getHash();
    // The export rows: {ID, identity} first, then {property, value} of the export properties
    // except INDEX and ID (SQLITEGETROWS; the SQLite export may install a fuller form).
    QList<std::pair<QString, QVariant>> exportRows();

protected:
    // _SETUP: does nothing here.
    virtual void setup() {}

private:
    // Declaration order is the stored, CSV and export order.
    QString cId_;
    int nSerial_ = 0;
    QString cDevice_;
    QString cPilot_;
    QString cPilot2_;
    QString cPilotJob_;
    QString cPilot2Job_;
    QString cRegistration_;
    int nMaxA1_ = 0;
    int nMaxA2_ = 0;
    int nMaxAgl_ = 0;
    QDate dDate_;
    mutable int nMinutes_ = 0;  // refreshed by minutes() from the times
    double fMaxAscent_ = 0.0;
    QDate dDateRead_;
    // Time fields are cut and stored back on every read.
    mutable QString cTimeStart_;
    mutable QString cTimeLand_;
    mutable QString cTimeOffBlock_;
    mutable QString cTimeOnBlock_;
    mutable QString cTimeSpecial_;
    QString cWing_;
    QString cRemarks_;
    QString cTask_;
    QString cArea_;
    QString cClimate_;
    QString cStart_;
    QString cLand_;
    int nAltStart_ = 0;
    int nAltLand_ = 0;
    double nMaxDescent_ = 0.0;
    double nDistance_ = 0.0;
    int nWindBearing_ = 0;
    int nWindSpeed_ = 0;
    int nSpeed_ = 0;
    QString cStartArt_;
    double nXcPunkte_ = 0.0;
    double nXcKm_ = 0.0;
    int nLandings_ = 0;
    QString cEngine_;
    QString cRules_;
    QString cCountryCode_;
    QString cPassenger_;
    QString cHarness_;
    qint64 dwFlug_ = 0;
    int nGewinn_ = 0;
    int nUeberhoehung_ = 0;
    QString cIgc_;
    QString cKml_;
    double nMaxG_ = 0.0;
    bool lFavorite_ = false;
    QString cLandUtc_;
    QString cStartUtc_;
    mutable QString cUtcOffset_;
    int iUtcOffsetMode_ = 0;
    bool lMark_ = false;
    int nNumber_ = 0;
    qint64 nIndex_ = 0;
    std::shared_ptr<FileList> oReferences_;
    PersistentPtr oRaw_;
    PersistentPtr oBarogram_;
    PersistentPtr oOptimizedIgc_;
    QVariantList aInvalid_;
    qint64 nIdDhv_ = 0;
    double nFileSize_ = 0.0;
    qint64 nFileCount_ = 0;
    QVariantList aAirspaces_;
    bool lAirspaceTest_ = false;
    QVariantList aViolationPoints_;
    QString cDoaramaId_;
    QVariantList aAirspaceEntries_;  // not in the field table
};

using FlightPtr = std::shared_ptr<Flight>;

// Adds the persistent classes of the logbook library to the class registry.
void registerLogbookClasses();

}  // namespace vs
