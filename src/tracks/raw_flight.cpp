#include "tracks/raw_flight.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/formats.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"

namespace vs {

namespace {

RawFlightLogbook*& logbookSlot() {
    static RawFlightLogbook* logbook = nullptr;
    return logbook;
}

// Values written by name are taken leniently, as the run time assigns them; a decimal
// value stored into a whole number is rounded.
qint32 toInt32(const QVariant& v) {
    double d = 0;
    switch (kindOf(v)) {
        case Kind::Float:
            d = std::round(v.toDouble());
            break;
        case Kind::Integer:
        case Kind::Logic:
            d = static_cast<double>(v.toLongLong());
            break;
        case Kind::Text:
            d = v.toString().trimmed().toDouble();
            break;
        default:
            return 0;
    }
    if (!std::isfinite(d)) return 0;
    return static_cast<qint32>(std::clamp(d, -2147483648.0, 2147483647.0));
}

double toDouble(const QVariant& v) {
    const Kind k = kindOf(v);
    if (k == Kind::Float || k == Kind::Integer) return v.toDouble();
    if (k == Kind::Text) return v.toString().trimmed().toDouble();
    return 0.0;
}

QString toText(const QVariant& v) {
    const Kind k = kindOf(v);
    if (k == Kind::Nil) return {};
    if (k == Kind::Text) return v.toString();
    return usualAsString(v);
}

QDate toDate(const QVariant& v) {
    return kindOf(v) == Kind::Date ? v.toDate() : QDate();
}

Symbol toSymbol(const QVariant& v) {
    if (kindOf(v) == Kind::Symbol) return v.value<Symbol>();
    if (kindOf(v) == Kind::Text) return Symbol(v.toString());
    return Symbol();
}

QVariantList toArray(const QVariant& v) {
    return kindOf(v) == Kind::Array ? v.toList() : QVariantList();
}

// The elapsed time from one time of day to a later one, "hh:mm:ss", across midnight.
QString elapsed(const QString& from, const QString& to) {
    TimeBuilder t(to);
    t.sub(from);
    return t.dayTime();
}

// The names of the barogram values a raw flight can take; those of an IGC barogram
// follow. The order has no visible effect except that a name listed later wins over
// ALTMAX for MAXA1.
const QStringList& commonBaroNames() {
    static const QStringList names{QStringLiteral("ALTLAND"),      QStringLiteral("ALTMAX"),
                                   QStringLiteral("ALTSTART"),     QStringLiteral("BREITELAND"),
                                   QStringLiteral("BREITESTART"),  QStringLiteral("DISTANCE"),
                                   QStringLiteral("GEWINN"),       QStringLiteral("INTERVAL"),
                                   QStringLiteral("LAENGELAND"),   QStringLiteral("LAENGESTART"),
                                   QStringLiteral("MAXA2"),        QStringLiteral("MAXASCENT"),
                                   QStringLiteral("MAXDESCENT"),   QStringLiteral("TIMELAND"),
                                   QStringLiteral("TIMELANDUTC"),  QStringLiteral("TIMESTART"),
                                   QStringLiteral("TIMESTARTUTC"), QStringLiteral("VMAX")};
    return names;
}

const QStringList& igcBaroNames() {
    static const QStringList names{
        QStringLiteral("DATEREAD"),   QStringLiteral("DEVICE"),  QStringLiteral("FIRMWARE"),
        QStringLiteral("FLIGHTDATE"), QStringLiteral("MAXA1"),   QStringLiteral("MAXAGL"),
        QStringLiteral("MAXG"),       QStringLiteral("MINUTES"), QStringLiteral("PILOT"),
        QStringLiteral("SERIAL"),     QStringLiteral("WING")};
    return names;
}

// The name an entry of the ignore list holds: a symbol's name or a text, upper case.
QString entryName(const QVariant& v) {
    if (kindOf(v) == Kind::Symbol) return v.value<Symbol>().name;
    if (kindOf(v) == Kind::Text) return v.toString().toUpper();
    return {};
}

}  // namespace

RawFlightLogbook::~RawFlightLogbook() = default;

void setRawFlightLogbook(RawFlightLogbook* logbook) {
    logbookSlot() = logbook;
}

RawFlightLogbook* rawFlightLogbook() {
    return logbookSlot();
}

bool isBareFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String(".") &&
           name != QLatin1String("..") && !name.contains(QChar(0));
}

// ---- class table ----------------------------------------------------------------------------

const ClassInfo& RawFlight::staticClassInfo() {
    using R = RawFlight;
    constexpr int hidden = visibility::kHidden;
    static const ClassInfo info =
        ClassBuilder<R>("RAWFLIGHT")
            .field("_NNUMBER", &R::nNumber_, hidden)
            .field("_NRECLEN", &R::nRecLen_, hidden)
            .field("_NSERIAL", &R::nSerial_, hidden)
            .field("_CDEVICE", &R::cDevice_, hidden)
            .field("_CFIRMWARE", &R::cFirmware_, hidden)
            .field("_CPILOT", &R::cPilot_, hidden)
            .field("_NMAXA1", &R::nMaxA1_, hidden)
            .field("_NMAXA2", &R::nMaxA2_, hidden)
            .field("_NMAXAGL", &R::nMaxAgl_, hidden)
            .field("_DDATE", &R::dDate_, hidden)
            .field("_NMINUTES", &R::nMinutes_, hidden)
            .field("_FMAXASCENT", &R::fMaxAscent_, hidden)
            .field("_FMAXDESCENT", &R::fMaxDescent_, hidden)
            .field("_DDATEREAD", &R::dDateRead_, hidden)
            .field("_CTIMESTART", &R::cTimeStart_, hidden)
            .field("_CTIMESTARTRAW", &R::cTimeStartRaw_, hidden)
            .field("_CTIMELAND", &R::cTimeLand_, hidden)
            .field("_NALTSTART", &R::nAltStart_, hidden)
            .field("_NALTLAND", &R::nAltLand_, hidden)
            .field("_NGEWINN", &R::nGewinn_, hidden)
            .field("_NVMAX", &R::nVMax_, hidden)
            .field("_NDISTANCE", &R::nDistance_, hidden)
            .field("_FMAXG", &R::fMaxG_, hidden)
            .field("_AZUSATZ", &R::aZusatz_, hidden)
            .field("_AIGNOREBAROVALUES", &R::aIgnoreBaroValues_, hidden)
            .field("_ATRACKPOINTS", &R::aTrackPoints_, hidden)
            .field("_NBREITESTART", &R::nBreiteStart_, hidden)
            .field("_NLAENGESTART", &R::nLaengeStart_, hidden)
            .field("_NBREITELAND", &R::nBreiteLand_, hidden)
            .field("_NLAENGELAND", &R::nLaengeLand_, hidden)
            .field("_OBAROGRAM", &R::oBarogram_, hidden)
            .field("_NINTERVAL", &R::nInterval_, hidden)
            .field("_LSPEEDMEASURE", &R::lSpeedMeasure_, hidden)
            .field("_LTEMPMEASURE", &R::lTempMeasure_, hidden)
            .field("_SYMVARIO", &R::symVario_, hidden)
            .field("_CEXTFILE", &R::cExtFile_, hidden)
            .field("_DEXTFILE", &R::dExtFile_, hidden)
            .field("_CIGCBUFFER", &R::cIgcBuffer_, hidden)
            .field("_LOVERRIDEA1FROMBARO", &R::lOverrideA1FromBaro_, hidden)
            .field("_CUTCOFFSET", &R::cUtcOffset_, hidden)
            .field("_IUTCOFFSETMODE", &R::iUtcOffsetMode_, hidden)
            .field("_CTIMESTARTUTC", &R::cTimeStartUtc_, hidden)
            .field("_CTIMELANDUTC", &R::cTimeLandUtc_, hidden)
            .field("_CCOUNTRYCODE", &R::cCountryCode_, hidden)
            // Properties: what other classes read and write by name.
            .property(
                "NUMBER", [](const R& r) { return QVariant(r.number()); },
                [](R& r, const QVariant& v) { r.setNumber(toInt32(v)); })
            .property(
                "RECLEN", [](const R& r) { return QVariant(r.recLen()); },
                [](R& r, const QVariant& v) { r.setRecLen(toInt32(v)); })
            .property(
                "SERIAL", [](const R& r) { return QVariant(r.serial()); },
                [](R& r, const QVariant& v) { r.setSerial(toInt32(v)); })
            .property(
                "DEVICE", [](const R& r) { return QVariant(r.device()); },
                [](R& r, const QVariant& v) { r.setDevice(toText(v)); })
            .property(
                "FIRMWARE", [](const R& r) { return QVariant(r.firmware()); },
                [](R& r, const QVariant& v) { r.setFirmware(toText(v)); })
            .property(
                "PILOT", [](const R& r) { return QVariant(r.pilot()); },
                [](R& r, const QVariant& v) { r.setPilot(toText(v)); })
            .property(
                "MAXA1", [](const R& r) { return QVariant(r.maxA1()); },
                [](R& r, const QVariant& v) { r.setMaxA1(toInt32(v)); })
            .property(
                "MAXA2", [](const R& r) { return QVariant(r.maxA2()); },
                [](R& r, const QVariant& v) { r.setMaxA2(toInt32(v)); })
            .property(
                "MAXAGL", [](const R& r) { return QVariant(r.maxAgl()); },
                [](R& r, const QVariant& v) { r.setMaxAgl(toInt32(v)); })
            .property(
                "FLIGHTDATE", [](const R& r) { return QVariant(r.flightDate()); },
                [](R& r, const QVariant& v) { r.setFlightDate(toDate(v)); })
            .property(
                "MINUTES", [](const R& r) { return QVariant(r.minutes()); },
                [](R& r, const QVariant& v) { r.setMinutes(toInt32(v)); })
            .property(
                "MAXASCENT", [](const R& r) { return QVariant(r.maxAscent()); },
                [](R& r, const QVariant& v) { r.setMaxAscent(toDouble(v)); })
            .property(
                "MAXDESCENT", [](const R& r) { return QVariant(r.maxDescent()); },
                [](R& r, const QVariant& v) { r.setMaxDescent(toDouble(v)); })
            .property(
                "DATEREAD", [](const R& r) { return QVariant(r.dateRead()); },
                [](R& r, const QVariant& v) { r.setDateRead(toDate(v)); })
            .property(
                "TIMESTART", [](const R& r) { return QVariant(r.timeStart()); },
                [](R& r, const QVariant& v) { r.setTimeStart(toText(v)); })
            .property(
                "TIMESTARTRAW", [](const R& r) { return QVariant(r.timeStartRaw()); },
                [](R& r, const QVariant& v) { r.setTimeStartRaw(toText(v)); })
            .property(
                "TIMELAND", [](const R& r) { return QVariant(r.timeLand()); },
                [](R& r, const QVariant& v) { r.setTimeLand(toText(v)); })
            .property(
                "ALTSTART", [](const R& r) { return QVariant(r.altStart()); },
                [](R& r, const QVariant& v) { r.setAltStart(toInt32(v)); })
            .property(
                "ALTLAND", [](const R& r) { return QVariant(r.altLand()); },
                [](R& r, const QVariant& v) { r.setAltLand(toInt32(v)); })
            .property(
                "GEWINN", [](const R& r) { return QVariant(r.gewinn()); },
                [](R& r, const QVariant& v) { r.setGewinn(toInt32(v)); })
            .property(
                "VMAX", [](const R& r) { return QVariant(r.vMax()); },
                [](R& r, const QVariant& v) { r.setVMax(toInt32(v)); })
            .property(
                "DISTANCE", [](const R& r) { return QVariant(r.distance()); },
                [](R& r, const QVariant& v) { r.setDistance(toDouble(v)); })
            .property(
                "MAXG", [](const R& r) { return QVariant(r.maxG()); },
                [](R& r, const QVariant& v) { r.setMaxG(toDouble(v)); })
            .property(
                "ZUSATZ", [](const R& r) { return QVariant(r.zusatz()); },
                [](R& r, const QVariant& v) { r.setZusatz(toArray(v)); })
            .property(
                "IGNOREBAROVALUES", [](const R& r) { return QVariant(r.ignoreBaroValues()); },
                [](R& r, const QVariant& v) { r.setIgnoreBaroValues(toArray(v)); })
            .property("TRACKPOINTS",
                      [](const R& r) { return ClassBuilder<R>::toVariant(r.trackPoints()); }, {})
            .property(
                "BREITESTART", [](const R& r) { return QVariant(r.breiteStart()); },
                [](R& r, const QVariant& v) { r.setBreiteStart(toInt32(v)); })
            .property(
                "LAENGESTART", [](const R& r) { return QVariant(r.laengeStart()); },
                [](R& r, const QVariant& v) { r.setLaengeStart(toInt32(v)); })
            .property(
                "BREITELAND", [](const R& r) { return QVariant(r.breiteLand()); },
                [](R& r, const QVariant& v) { r.setBreiteLand(toInt32(v)); })
            .property(
                "LAENGELAND", [](const R& r) { return QVariant(r.laengeLand()); },
                [](R& r, const QVariant& v) { r.setLaengeLand(toInt32(v)); })
            .property(
                "BARO", [](const R& r) { return ClassBuilder<R>::toVariant(r.baro()); },
                [](R& r, const QVariant& v) {
                    r.setBaro(std::dynamic_pointer_cast<Barogram>(toObject(v)));
                })
            .property(
                "INTERVAL", [](const R& r) { return QVariant(r.interval()); },
                [](R& r, const QVariant& v) { r.setInterval(toInt32(v)); })
            .property(
                "SPEEDMEASURE", [](const R& r) { return QVariant(r.speedMeasure()); },
                [](R& r, const QVariant& v) { r.setSpeedMeasure(usual2Logic(v)); })
            .property(
                "TEMPMEASURE", [](const R& r) { return QVariant(r.tempMeasure()); },
                [](R& r, const QVariant& v) { r.setTempMeasure(usual2Logic(v)); })
            .property(
                "VARIOTYPE", [](const R& r) { return QVariant::fromValue(r.varioType()); },
                [](R& r, const QVariant& v) { r.setVarioType(toSymbol(v)); })
            .property(
                "EXTFILENAME", [](const R& r) { return QVariant(r.extFileName()); },
                [](R& r, const QVariant& v) { r.setExtFileName(toText(v)); })
            .property(
                "EXTFILEDATE", [](const R& r) { return QVariant(r.extFileDate()); },
                [](R& r, const QVariant& v) { r.setExtFileDate(toDate(v)); })
            .property(
                "IGCBUFFER", [](const R& r) { return QVariant(r.igcBuffer()); },
                [](R& r, const QVariant& v) { r.setIgcBuffer(toText(v)); })
            .property(
                "OVERRIDEA1FROMBARO", [](const R& r) { return QVariant(r.overrideA1FromBaro()); },
                [](R& r, const QVariant& v) { r.setOverrideA1FromBaro(usual2Logic(v)); })
            .property(
                "UTCOFFSET", [](const R& r) { return QVariant(r.utcOffset()); },
                [](R& r, const QVariant& v) { r.setUtcOffset(toText(v)); })
            .property(
                "UTCOFFSETMODE", [](const R& r) { return QVariant(r.utcOffsetMode()); },
                [](R& r, const QVariant& v) { r.setUtcOffsetMode(toInt32(v)); })
            .property(
                "TIMESTARTUTC", [](const R& r) { return QVariant(r.timeStartUtc()); },
                [](R& r, const QVariant& v) { r.setTimeStartUtc(toText(v)); })
            .property(
                "TIMELANDUTC", [](const R& r) { return QVariant(r.timeLandUtc()); },
                [](R& r, const QVariant& v) { r.setTimeLandUtc(toText(v)); })
            .property(
                "COUNTRYCODE", [](const R& r) { return QVariant(r.countryCode()); },
                [](R& r, const QVariant& v) { r.setCountryCode(toText(v)); })
            .property(
                "ALTMAX", [](const R& r) { return QVariant(r.altMax()); },
                [](R& r, const QVariant& v) { r.setAltMax(toInt32(v)); })
            .property("ID", [](const R& r) { return QVariant(r.id()); }, {})
            .property("TIMESTAMP12", [](const R& r) { return QVariant(r.timestamp12()); }, {})
            .property("INFOSTRING", [](const R& r) { return QVariant(r.infoString()); }, {})
            .property("UEBERHOEHUNG", [](const R& r) { return QVariant(r.ueberhoehung()); }, {})
            .property("HASVALIDFILE", [](const R& r) { return QVariant(r.hasValidFile()); }, {})
            .property("WANTSVALIDFILE", [](const R& r) { return QVariant(r.wantsValidFile()); }, {})
            .property("VALIDFILENAME", [](const R& r) { return QVariant(r.validFileName()); }, {})
            .property("VALIDFILEDESCR", [](const R& r) { return QVariant(r.validFileDescr()); }, {})
            .property("DISPLAYGREEN", [](const R& r) { return QVariant(r.displayGreen()); }, {})
            .property("DISPLAYRED", [](const R& r) { return QVariant(r.displayRed()); }, {})
            .property("DISPLAYGREY", [](const R& r) { return QVariant(r.displayGrey()); }, {})
            .property("DISPLAYYELLOW", [](const R& r) { return QVariant(r.displayYellow()); }, {})
            .property("DISPLAYSPECIAL", [](const R& r) { return QVariant(r.displaySpecial()); }, {})
            .property("DISPLAYSPECIAL2COLOR",
                      [](const R& r) { return QVariant(r.displaySpecial2Color()); }, {});
    return info;
}

// ---- life cycle -----------------------------------------------------------------------------

RawFlight::~RawFlight() = default;

std::shared_ptr<RawFlight> RawFlight::create() {
    auto flight = std::make_shared<RawFlight>();
    flight->init();
    return flight;
}

void RawFlight::init() {
    aZusatz_ = QVariantList{QVariant(), QVariant(), QVariant()};
    aIgnoreBaroValues_.clear();
    aTrackPoints_.clear();
    setup();
}

std::optional<QVariantList> RawFlight::serialize() const {
    return QVariantList{QVariant(QVariantList{makeSymbol(QStringLiteral("_AZUSATZ"))})};
}

void RawFlight::destroy() {
    if (oBarogram_) oBarogram_->destroy();
    oBarogram_.reset();
    aIgnoreBaroValues_.clear();
    aZusatz_.clear();
    aTrackPoints_.clear();
}

// ---- values with rules ----------------------------------------------------------------------

QString RawFlight::setPilot(const QString& v) {
    cPilot_ = v;
    return cPilot_;
}

void RawFlight::setMaxA2(qint32 v) {
    nMaxA2_ = v > 10000 ? v - 65536 : v;
}

double RawFlight::maxAscent() const {
    // A best climb the instrument measured itself (in the ignore list) stays its own.
    if (oBarogram_ && oBarogram_->maxAscent() != 0.0 && !keepsOwnValue(QStringLiteral("MAXASCENT")))
        fMaxAscent_ = oBarogram_->maxAscent();
    return fMaxAscent_;
}

bool RawFlight::keepsOwnValue(const QString& name) const {
    if (aIgnoreBaroValues_.isEmpty()) return false;
    const QVariantList names = toArray(aIgnoreBaroValues_.at(0));
    return std::any_of(names.begin(), names.end(), [&](const QVariant& n) { return entryName(n) == name; });
}

QString RawFlight::timeStart() const {
    cTimeStart_ = formatTime(cTimeStart_);
    return cTimeStart_;
}

void RawFlight::setTimeStart(const QString& v) {
    cTimeStart_ = formatTime(v);
}

QString RawFlight::timeLand() const {
    cTimeLand_ = formatTime(cTimeLand_);
    return cTimeLand_;
}

void RawFlight::setTimeLand(const QString& v) {
    cTimeLand_ = formatTime(v);
}

QString RawFlight::utcOffset() const {
    cUtcOffset_ = formatTime(cUtcOffset_);
    return cUtcOffset_;
}

void RawFlight::setUtcOffset(const QString& v) {
    cUtcOffset_ = formatTime(v);
}

void RawFlight::setAltMax(qint32 v) {
    if (lOverrideA1FromBaro_) setMaxA1(v);
}

QString RawFlight::id() const {
    return dDate_.toString(QStringLiteral("yyyyMMdd")) +
           QString(cTimeStart_).remove(QLatin1Char(':')) +
           QString(cTimeLand_).remove(QLatin1Char(':'));
}

QString RawFlight::timestamp12() const {
    return dDate_.toString(QStringLiteral("yyyyMMdd")).mid(2, 6) +
           QString(cTimeStartRaw_).remove(QLatin1Char(':'));
}

QString RawFlight::infoString() const {
    return standardText(QVariant(flightDate())).trimmed() + QLatin1Char(' ') + timeStart() +
           QLatin1Char('-') + timeLand() + QStringLiteral("; ") + QString::number(altStart()) +
           QStringLiteral(" > ") + QString::number(altLand());
}

qint32 RawFlight::ueberhoehung() const {
    return oBarogram_ ? oBarogram_->maxA2() : nMaxA2_;
}

bool RawFlight::hasValidFile() const {
    return dExtFile_.isValid();
}

bool RawFlight::wantsValidFile() const {
    return !cIgcBuffer_.trimmed().isEmpty() || !aTrackPoints_.isEmpty();
}

QString RawFlight::extFilePath() const {
    RawFlightLogbook* logbook = rawFlightLogbook();
    if (!logbook || !isBareFileName(cExtFile_)) return {};
    const QString folder = logbook->extDataDir();
    if (folder.isEmpty()) return {};
    return folder.endsWith(QLatin1Char('/')) ? folder + cExtFile_
                                             : folder + QLatin1Char('/') + cExtFile_;
}

QString RawFlight::validFileName() const {
    if (!hasValidFile()) return {};
    const QString path = extFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile() ? cExtFile_ : QString();
}

QString RawFlight::validFileDescr() const {
    if (!hasValidFile()) return {};
    return ohneExt(cExtFile_).leftJustified(8, QLatin1Char(' '), true);
}

bool RawFlight::displayGreen() const {
    return wantsValidFile() || (aZusatz_.size() >= 3 && !isEmptyValue(aZusatz_.at(2)));
}

bool RawFlight::displayRed() const {
    return cIgcBuffer_ == QLatin1String("ERROR") || !flightDate().isValid() ||
           elapsed(timeStart(), timeLand()) == QLatin1String("00:00:00");
}

bool RawFlight::displayGrey() const {
    return hasValidFile() && wantsValidFile();
}

bool RawFlight::displayYellow() const {
    return !hasValidFile() && !wantsValidFile();
}

// ---- track points and times -----------------------------------------------------------------

void RawFlight::addGarminTrackPoint(const GarminTrackPointPtr& point) {
    if (!point) return;
    point->trackDate = flightDate();
    aTrackPoints_.append(point);
}

RawFlight& RawFlight::clearTrackPoints() {
    aTrackPoints_.clear();
    return *this;
}

RawFlight& RawFlight::resetTrackPoints() {
    aTrackPoints_.clear();
    return *this;
}

QString RawFlight::getTrackPointTime(const GarminTrackPoint& point) const {
    if (aTrackPoints_.isEmpty() || !aTrackPoints_.first()) return {};
    TimeBuilder t(timeStart());
    t.add(elapsed(aTrackPoints_.first()->trackTime, point.trackTime));
    return t.dayTime();
}

RawFlight& RawFlight::setMinutes() {
    const QString duration = elapsed(timeStart(), timeLand());
    if (!QString(duration).remove(QLatin1Char(':')).remove(QLatin1Char('0')).isEmpty()) {
        const TimeBuilder t(duration);
        nMinutes_ = t.hours() * 60 + t.minutes();
    }
    return *this;
}

// ---- barogram values ------------------------------------------------------------------------

std::optional<QVariant> RawFlight::baroValue(const Barogram& baro, const QString& name) const {
    // Values every barogram has.
    if (name == QLatin1String("ALTLAND")) return QVariant(baro.altLand());
    if (name == QLatin1String("ALTMAX")) return QVariant(baro.altMax());
    if (name == QLatin1String("ALTSTART")) return QVariant(baro.altStart());
    if (name == QLatin1String("BREITELAND")) return QVariant(baro.breiteLand());
    if (name == QLatin1String("BREITESTART")) return QVariant(baro.breiteStart());
    if (name == QLatin1String("DISTANCE")) return QVariant(baro.distance());
    if (name == QLatin1String("GEWINN")) return QVariant(baro.gewinn());
    if (name == QLatin1String("INTERVAL")) return QVariant(baro.interval());
    if (name == QLatin1String("LAENGELAND")) return QVariant(baro.laengeLand());
    if (name == QLatin1String("LAENGESTART")) return QVariant(baro.laengeStart());
    if (name == QLatin1String("MAXA2")) return QVariant(baro.maxA2());
    if (name == QLatin1String("MAXASCENT")) return QVariant(baro.maxAscent());
    if (name == QLatin1String("MAXDESCENT")) return QVariant(baro.maxDescent());
    if (name == QLatin1String("TIMELAND")) return QVariant(baro.timeLand());
    if (name == QLatin1String("TIMELANDUTC")) return QVariant(baro.timeLandUtc());
    if (name == QLatin1String("TIMESTART")) return QVariant(baro.timeStart());
    if (name == QLatin1String("TIMESTARTUTC")) return QVariant(baro.timeStartUtc());
    if (name == QLatin1String("VMAX")) return QVariant(baro.vMax());
    // Values of the headers of an IGC file.
    const auto* igc = dynamic_cast<const BarogramFromIgc*>(&baro);
    if (!igc) return std::nullopt;
    if (name == QLatin1String("DATEREAD")) return QVariant(igc->dateRead());
    if (name == QLatin1String("DEVICE")) return QVariant(igc->device());
    if (name == QLatin1String("FIRMWARE")) return QVariant(igc->firmware());
    if (name == QLatin1String("FLIGHTDATE")) return QVariant(igc->localDate());
    if (name == QLatin1String("MAXA1")) return QVariant(igc->maxA1());
    if (name == QLatin1String("MAXAGL")) return QVariant(igc->maxAgl());
    if (name == QLatin1String("MAXG")) return QVariant(igc->maxG());
    if (name == QLatin1String("MINUTES")) return QVariant(igc->minutes());
    if (name == QLatin1String("PILOT")) return QVariant(igc->pilot());
    if (name == QLatin1String("SERIAL")) return QVariant(igc->serial());
    if (name == QLatin1String("WING")) return QVariant(igc->wing());
    return std::nullopt;
}

void RawFlight::getBaroValues(bool force) {
    VS_SCOPE("RAWFLIGHT:GETBAROVALUES");
    // Held here: a write below may not drop the barogram while its values are copied.
    const std::shared_ptr<Barogram> baro = oBarogram_;
    if (!baro || !(force || baro->overrideRawFlight())) return;

    QStringList ignoredNames;
    QVariantList ignoredValues;
    if (!force && aIgnoreBaroValues_.size() >= 1) {
        for (const QVariant& n : toArray(aIgnoreBaroValues_.at(0)))
            ignoredNames.append(entryName(n));
        ignoredValues = toArray(aIgnoreBaroValues_.value(1));
    }

    const ClassInfo& info = classInfo();
    QStringList names = commonBaroNames();
    names += igcBaroNames();
    for (const QString& name : std::as_const(names)) {
        const FieldInfo* target = info.field(name);
        if (!target || target->visibility != visibility::kProperty) continue;
        std::optional<QVariant> value = baroValue(*baro, name);
        if (!value) continue;
        const qsizetype ignored = ignoredNames.indexOf(name);
        if (ignored >= 0) value = ignoredValues.value(ignored);
        protect([&] { target->set(*this, *value); });
    }
}

// ---- the IGC file ---------------------------------------------------------------------------

bool RawFlight::moveBufferToIgc() {
    VS_SCOPE("RAWFLIGHT:MOVEBUFFERTOIGC");
    if (cIgcBuffer_.isEmpty()) return false;
    const QString path = extFilePath();
    if (path.isEmpty()) {
        VS_TRACE(QStringLiteral("no flight-file folder or no plain file name: ") + cExtFile_);
        return false;
    }
    if (QFileInfo::exists(path) && !zulJaNeinBox(pdbTxt1(14340, path), pdbTxt(14341))) return false;
    // The buffer holds the only copy of the download until the file is in place.
    if (!string2File(cIgcBuffer_, path)) return false;
    const QFileInfo written(path);
    if (!written.isFile()) return false;
    dExtFile_ = written.lastModified().date();
    cIgcBuffer_.clear();
    return true;
}

bool RawFlight::removeValidFile(bool force) {
    VS_SCOPE("RAWFLIGHT:REMOVEVALIDFILE");
    if (!hasValidFile()) return true;
    RawFlightLogbook* logbook = rawFlightLogbook();
    if (!logbook) return false;
    if (!force && logbook->getFlightIndexByIgc(cExtFile_) != 0) return false;
    const QString path = extFilePath();
    if (path.isEmpty()) return false;
    VS_TRACE(QStringLiteral("lösche ") + path, procNameInfo(1, -1));
    if (QFileInfo::exists(path) && !QFile::remove(path)) return false;
    dExtFile_ = QDate();
    return true;
}

bool RawFlight::rereadFromIgcFile(const QString&, qint32, bool, bool, const QString&,
                                  const QString&, bool) {
    return false;
}

bool RawFlight::rereadFromIgcText(const QString&, qint32, bool, bool, const QString&,
                                  const QString&, bool) {
    return false;
}

// ---- diagnostics ----------------------------------------------------------------------------

void RawFlight::debOutBaroStatus() const {
    QString status = QStringLiteral("ok");
    if (!oBarogram_)
        status = QStringLiteral("noBaro");
    else if (oBarogram_->graphValues().isEmpty())
        status = QStringLiteral("noGraph");
    VS_TRACE(standardText(QVariant(flightDate())).trimmed() + QStringLiteral(" - ") + status);
}

std::optional<QString> RawFlight::asString() const {
    VS_SCOPE("RAWFLIGHT:ASSTRING");
    struct Entry {
        QString name;
        QVariant value;
        bool failed = false;
    };
    QList<Entry> entries;
    QStringList seen;
    for (const FieldInfo* f : classInfo().allFields()) {
        if (f->visibility != visibility::kProperty || f->name.startsWith(QLatin1Char('_')) ||
            f->name == QLatin1String("ASSTRING") || seen.contains(f->name))
            continue;
        seen.append(f->name);
        // The subclass's entry of a name replaces its base's.
        const FieldInfo* field = classInfo().field(f->name);
        Entry e{f->name, {}, false};
        e.failed = !protect([&] { e.value = field->get(*this); });
        entries.append(e);
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    qsizetype longest = 0;
    for (const Entry& e : std::as_const(entries)) longest = std::max(longest, e.name.size());
    QStringList lines;
    for (const Entry& e : std::as_const(entries)) {
        if (!e.failed && kindOf(e.value) == Kind::Array && e.name.contains(QLatin1String("ZUSATZ")))
            continue;
        lines.append(e.name.leftJustified(longest + 1) + QStringLiteral("= ") +
                     (e.failed ? QStringLiteral("? (ERROR)") : usualAsString(e.value)));
    }
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace vs
