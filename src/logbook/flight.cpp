/*
 * Holds the values of a logbook flight, offers them by name, and checks them against what the
 * instrument recorded. A by-name read or write looks up the upper-cased name in one table shared
 * by all flights; the entry converts the QVariant with the flightvalues functions and calls the
 * typed getter or setter. Other persistent objects, such as the raw flight and the barogram, are
 * reached by name through the field list of their class. valid() and getValidState() combine both
 * routes: they compare the flight's own value with the recorded one, and the property lists decide
 * how much a difference matters. The flight-file folder comes from a provider that has to be set
 * before file names can be checked against that folder.
 */
#include "logbook/flight.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "foundation/call_stack.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "logbook/flight_text.h"
#include "logbook/value_lists.h"
#include "persistence/file_list.h"
#include "tracks/optimized_igc.h"

namespace vs {

// ---- Value conversions --------------------------------------------------------------------

namespace flightvalues {

QString toText(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Nil:
            return {};
        case Kind::Text:
            return v.toString();
        case Kind::Symbol:
            return v.value<Symbol>().name;
        default:
            return valueText(v);
    }
}

// Floats are rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3. Text goes through
// toNumber first, so "12,7" gives 13. Nil, dates, symbols and unreadable text give 0.
qint64 toWhole(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Integer:
            return v.toLongLong();
        case Kind::Float: {
            const double d = v.toDouble();
            // NaN and infinity have no whole-number form, and llround on them would give an
            // unspecified result.
            if (!std::isfinite(d)) return 0;
            // The bounds lie just inside the 64-bit range of about 9.223e18, because llround
            // beyond that range has no defined value. Anything from 9.2e18 upwards becomes the
            // largest qint64, and the lower bound mirrors this.
            if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
            if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
            return static_cast<qint64>(std::llround(d));
        }
        case Kind::Logic:
            return v.toBool() ? 1 : 0;
        case Kind::Text:
            return toWhole(QVariant(toNumber(v)));
        default:
            return 0;
    }
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
int toInt32(const QVariant& v) {
    const qint64 x = toWhole(v);
    return static_cast<int>(
        std::clamp<qint64>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Keeps a value inside the unsigned 32-bit range while still carrying it as qint64: -5 becomes 0
// and 5000000000 becomes 4294967295.
qint64 toUint32(qint64 v) {
    return std::clamp<qint64>(v, 0, 4294967295LL);
}

// The result is finite in every case; whatever cannot be read as a number counts as 0, so a caller
// cannot tell bad text from a real zero.
double toNumber(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Integer:
        case Kind::Float: {
            const double d = v.toDouble();
            return std::isfinite(d) ? d : 0.0;
        }
        case Kind::Logic:
            return v.toBool() ? 1.0 : 0.0;
        case Kind::Text: {
            QString t = v.toString().trimmed();
            // Accepts a decimal comma, so "1,5" reads as 1.5. Text with a thousands point as well,
            // such as "1.234,5", turns into "1.234.5", fails to parse and gives 0.
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const double d = t.toDouble(&ok);
            return ok && std::isfinite(d) ? d : 0.0;
        }
        default:
            return 0.0;
    }
}

// Text is true just for the listed words, compared without case or outer blanks. Other text is
// false, including numbers such as "2", although the number 2 itself is true.
bool toLogic(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Logic:
            return v.toBool();
        case Kind::Integer:
        case Kind::Float:
            return v.toDouble() != 0.0;
        case Kind::Text: {
            const QString t = v.toString().trimmed().toUpper();
            return t == QLatin1String(".T.") || t == QLatin1String("TRUE") ||
                   t == QLatin1String("JA") || t == QLatin1String("1") || t == QLatin1String("Y");
        }
        default:
            return false;
    }
}

QDate toDate(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Date:
            // The Date kind covers both QDate and QDateTime; for the latter the time of day is
            // dropped.
            return v.metaType().id() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        case Kind::Text: {
            const QString t = v.toString().trimmed();
            // The formats are tried in turn and the first valid date wins. "05.03.2024" matches
            // the first one, "20240305" the second, and "5.3.2024" falls through to the last. If
            // none fits, the result is an invalid QDate.
            for (const char* format : {"dd.MM.yyyy", "yyyyMMdd", "yyyy-MM-dd", "d.M.yyyy"}) {
                const QDate d = QDate::fromString(t, QString::fromLatin1(format));
                if (d.isValid()) return d;
            }
            return {};
        }
        default:
            return {};
    }
}

// Turns a list of symbols or texts into trimmed upper-case names, the form the property lists are
// compared in. Blank entries are dropped, and a value that is not a list gives an empty result.
QStringList symbolNames(const QVariant& list) {
    QStringList out;
    for (const QVariant& e : list.toList()) {
        const QString n = toText(e).trimmed().toUpper();
        if (!n.isEmpty()) out.append(n);
    }
    return out;
}

// This text is used both for display and for comparing values of different kinds in sameValue, so
// a change of format here also changes which values count as equal.
QString valueText(const QVariant& v) {
    switch (kindOf(v)) {
        case Kind::Nil:
            return {};
        case Kind::Float: {
            const double d = v.toDouble();
            // Whole floats are shown without decimals, 1200.0 as "1200". The limit of 1e15 keeps
            // the cast to qint64 well within range.
            if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
            // Six decimals are written and the trailing zeros cut off: 2.5 becomes "2.500000" and
            // then "2.5", while 0.1234567 is rounded to "0.123457".
            return QString::number(d, 'f', 6).remove(QRegularExpression(QStringLiteral("0+$")));
        }
        case Kind::Date: {
            const QDate d = toDate(v);
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        }
        case Kind::Text:
            return v.toString();
        case Kind::Symbol:
            return v.value<Symbol>().name;
        default:
            return standardText(v);
    }
}

// Integer and float are compared as numbers, so 12 equals 12.0. Two values of the same kind are
// compared natively, without a detour through text, which means that two texts must match exactly,
// including case and blanks.
bool sameValue(const QVariant& a, const QVariant& b) {
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    const bool na = ka == Kind::Integer || ka == Kind::Float;
    const bool nb = kb == Kind::Integer || kb == Kind::Float;
    if (na && nb) return a.toDouble() == b.toDouble();
    if (ka == Kind::Date && kb == Kind::Date) return toDate(a) == toDate(b);
    if (ka == Kind::Logic && kb == Kind::Logic) return a.toBool() == b.toBool();
    if (ka == Kind::Text && kb == Kind::Text) return a.toString() == b.toString();
    if (ka == Kind::Symbol && kb == Kind::Symbol) return a.value<Symbol>() == b.value<Symbol>();
    // Values of different kinds (a number held as text, say) compare by their text.
    return valueText(a) == valueText(b);
}

}  // namespace flightvalues

// ---- Helpers for names and persistent objects ------------------------------------------------

QString bareFileName(const QString& name) {
    // Cuts at the last separator of either style, whichever comes later: "a/b\c.igc" gives
    // "c.igc". With no separator both searches return -1, so the cut starts at 0 and the whole
    // name stays.
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString base = name.mid(cut + 1);
    // These names would lead out of a folder or end early in a system call, so they give empty
    // text. A name that ends in a separator is empty at this point as well; callers treat empty as
    // no usable name.
    if (base == QLatin1String(".") || base == QLatin1String("..") || base.contains(QChar(u'\0')))
        return {};
    return base;
}

// Walks from the object's class up through its bases, so a derived class also counts. Only the
// wanted name is upper-cased, hence class names have to be registered in upper case to be found. A
// null object is of no class.
bool isKindOfClass(const SerializableBusinessObject* object, const QString& className) {
    if (!object) return false;
    const QString wanted = className.toUpper();
    const ClassInfo* info = &object->classInfo();
    // The depth limit ends the walk even if the base names should form a circle.
    for (int depth = 0; info && depth < 64; ++depth) {
        if (info->name == wanted) return true;
        const ClassInfo* base = info->base();
        // A class may know its base by name alone; then the registry is asked. If the base is not
        // registered there, the walk ends and the answer is false.
        if (!base && !info->baseName.isEmpty())
            base = ClassRegistry::instance().find(info->baseName);
        info = base;
    }
    return false;
}

namespace {

// The field of that name, else "_" + name, else the instance variable "_X" + name.
const FieldInfo* findPersistentField(const SerializableBusinessObject& object,
                                     const QString& name) {
    // The lookups go from exact to loose, so a field with the plain name wins over one with a
    // prefix.
    const ClassInfo& info = object.classInfo();
    const QString upper = name.toUpper();
    if (const FieldInfo* f = info.field(upper)) return f;
    if (const FieldInfo* f = info.field(QLatin1Char('_') + upper)) return f;
    // Skips the underscore and one type letter: "PILOT" finds "_CPILOT" and "MAXA1" finds
    // "_NMAXA1". If several fields differ only in that letter, the first one in allFields() is
    // taken.
    for (const FieldInfo* f : info.allFields())
        if (f->name.size() > 2 && f->name.startsWith(QLatin1Char('_')) && f->name.mid(2) == upper)
            return f;
    return nullptr;
}

}  // namespace

std::optional<QVariant> persistentProperty(const SerializableBusinessObject& object,
                                           const QString& name) {
    // A flight answers from its property table, so computed properties such as VALID can be read
    // too. nullopt means that there is no such readable property, which differs from a property
    // that holds an empty value.
    if (const auto* flight = dynamic_cast<const Flight*>(&object)) {
        if (!flight->hasReadAccess(name)) return std::nullopt;
        // property() is not const because getters receive a Flight& and some change the object;
        // VALID, for one, rebuilds the list of invalid properties.
        return const_cast<Flight*>(flight)->property(name);
    }
    const FieldInfo* f = findPersistentField(object, name);
    if (!f) return std::nullopt;
    try {
        return f->get(object);
    } catch (const std::exception&) {
        // A field that cannot be read is reported like a missing one, so callers such as
        // checkRawData simply find nothing to compare.
        return std::nullopt;
    }
}

bool setPersistentProperty(SerializableBusinessObject& object, const QString& name,
                           const QVariant& value) {
    // For a flight, true means that a setter was called, not that the value was stored as given.
    // setDistance, for example, keeps the old distance while a contest result is attached.
    if (auto* flight = dynamic_cast<Flight*>(&object)) {
        if (!flight->hasWriteAccess(name)) return false;
        flight->setProperty(name, value);
        return true;
    }
    const FieldInfo* f = findPersistentField(object, name);
    if (!f) return false;
    try {
        f->set(object, value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

ValidStateControl::~ValidStateControl() = default;

// ---- The by-name property table -----------------------------------------------------------

namespace {

// Either half may be empty: no get means the name is not readable, no set means it is read-only.
// hasReadAccess and hasWriteAccess test exactly this.
struct PropertyEntry {
    Flight::Getter get;
    Flight::Setter set;
};

// Names are kept in upper case, both in the list and as keys, and each name appears once in the
// list however often it is added.
struct PropertyTable {
    QStringList order;  // declaration order of the names
    // The list of a logbook reads every column of every flight by name.
    std::unordered_map<QString, PropertyEntry, PlainStringHash> entries;

    // Adding a known name again replaces just the accessors that are given and keeps its place in
    // the order. This lets a name be reserved first with two nulls and filled later, and lets a
    // caller replace a getter without losing the setter.
    void add(const QString& rawName, Flight::Getter get, Flight::Setter set) {
        const QString name = rawName.toUpper();
        if (!entries.count(name)) order.append(name);
        PropertyEntry& e = entries[name];
        if (get) e.get = std::move(get);
        if (set) e.set = std::move(set);
    }
    // The entry of the name in any case; null for none.
    const PropertyEntry* find(const QString& name) const {
        const auto it = entries.find(name.toUpper());
        return it == entries.end() ? nullptr : &it->second;
    }
};

QVariant sym(const QString& name) {
    return makeSymbol(name);
}

QVariant symbolList(const QStringList& names) {
    QVariantList list;
    list.reserve(names.size());
    for (const QString& n : names) list.append(makeSymbol(n));
    return list;
}

// A null pointer becomes an empty QVariant, so a reader by name sees no value instead of an object
// that wraps null.
QVariant objectValue(const std::shared_ptr<SerializableBusinessObject>& o) {
    return o ? makeObject(std::static_pointer_cast<Object>(o)) : QVariant();
}

// Gives null when the value holds an object of another class. The RAWFLIGHT and BARO setters pass
// that null on, so such a write hands over no object at all.
std::shared_ptr<SerializableBusinessObject> persistentOf(const QVariant& v) {
    return std::dynamic_pointer_cast<SerializableBusinessObject>(toObject(v));
}

// Reads a whole number that lives in the raw flight and not in the flight itself. It gives 0 when
// no raw flight is attached or it lacks the property, so 0 cannot be told from a recorded zero.
int rawInt(const Flight& f, const char* name) {
    const auto raw = f.rawFlight();
    if (!raw) return 0;
    const std::optional<QVariant> v = persistentProperty(*raw, QString::fromLatin1(name));
    return v ? static_cast<int>(flightvalues::toWhole(*v)) : 0;
}

// Text, whole-number, float, logical and date properties of plain fields.
#define VS_TEXT_PROP(NAME, GET, SET)                                         \
    t.add(                                                                   \
        QStringLiteral(NAME), [](Flight& f) -> QVariant { return f.GET(); }, \
        [](Flight& f, const QVariant& v) -> QVariant { return f.SET(flightvalues::toText(v)); })
// Values beyond the int range are clamped before the setter sees them. As with the other writable
// kinds, the write returns what the setter returns, which can differ from the value passed in.
#define VS_INT_PROP(NAME, GET, SET)                                          \
    t.add(                                                                   \
        QStringLiteral(NAME), [](Flight& f) -> QVariant { return f.GET(); }, \
        [](Flight& f, const QVariant& v) -> QVariant { return f.SET(flightvalues::toInt32(v)); })
// Passes the full 64-bit value on. setIndex and setIdDhv then limit it to the unsigned 32-bit
// range, which an int conversion would already have cut at 2147483647.
#define VS_UINT_PROP(NAME, GET, SET)                                         \
    t.add(                                                                   \
        QStringLiteral(NAME), [](Flight& f) -> QVariant { return f.GET(); }, \
        [](Flight& f, const QVariant& v) -> QVariant { return f.SET(flightvalues::toWhole(v)); })
// Text with a decimal comma is accepted here, and text that is no number is written as 0.
#define VS_FLOAT_PROP(NAME, GET, SET)                                        \
    t.add(                                                                   \
        QStringLiteral(NAME), [](Flight& f) -> QVariant { return f.GET(); }, \
        [](Flight& f, const QVariant& v) -> QVariant { return f.SET(flightvalues::toNumber(v)); })
#define VS_LOGIC_PROP(NAME, GET, SET)                                        \
    t.add(                                                                   \
        QStringLiteral(NAME), [](Flight& f) -> QVariant { return f.GET(); }, \
        [](Flight& f, const QVariant& v) -> QVariant { return f.SET(flightvalues::toLogic(v)); })
// Text in none of the known date formats reaches the setter as an invalid date, not as an error.
#define VS_DATE_PROP(NAME, GET, SET)                                         \
    t.add(                                                                   \
        QStringLiteral(NAME), [](Flight& f) -> QVariant { return f.GET(); }, \
        [](Flight& f, const QVariant& v) -> QVariant { return f.SET(flightvalues::toDate(v)); })
// EXPR may refer to the flight as f; static lists do not, hence the maybe_unused. The null setter
// keeps hasWriteAccess false, which also takes the property out of the comparison in checkRawData.
#define VS_READ_PROP(NAME, EXPR)                                                           \
    t.add(                                                                                 \
        QStringLiteral(NAME), []([[maybe_unused]] Flight& f) -> QVariant { return EXPR; }, \
        nullptr)

// Fills in FLUGINFO, whose place in the order is already reserved by buildTable, and appends the
// single flight kinds after the entries present at the time of the call.
void addKindProperties(PropertyTable& t) {
    VS_UINT_PROP("FLUGINFO", flugInfo, setFlugInfo);
    VS_LOGIC_PROP("GLEITFLUG", gleitflug, setGleitflug);
    VS_LOGIC_PROP("THERMIKFLUG", thermikflug, setThermikflug);
    VS_LOGIC_PROP("DYNAMIKFLUG", dynamikflug, setDynamikflug);
    VS_LOGIC_PROP("ACROFLUG", acroflug, setAcroflug);
    VS_LOGIC_PROP("SICHERHEITSFLUG", sicherheitsflug, setSicherheitsflug);
    VS_LOGIC_PROP("TOPLANDUNG", toplandung, setToplandung);
    VS_LOGIC_PROP("WALKANDFLY", walkAndFly, setWalkAndFly);
    VS_LOGIC_PROP("MOTORFLUG", motorflug, setMotorflug);
    VS_LOGIC_PROP("TANDEM", tandem, setTandem);
    VS_LOGIC_PROP("AUSSEN", aussen, setAussen);
    VS_LOGIC_PROP("KURS", kurs, setKurs);
    VS_LOGIC_PROP("CHECKFLUG", checkflug, setCheckflug);
}

PropertyTable buildTable() {
    PropertyTable t;
    // Read accessors first in the class's declaration order (the XML print follows it),
    // then the names reached by name only.
    VS_UINT_PROP("INDEX", index, setIndex);
    // Reserves the second place for FLUGINFO without accessors; addKindProperties supplies them
    // further down. Without this line FLUGINFO would come after XCKM in the order.
    t.add(QStringLiteral("FLUGINFO"), nullptr, nullptr);
    VS_FLOAT_PROP("XCPUNKTE", xcPunkte, setXcPunkte);
    VS_FLOAT_PROP("XCKM", xcKm, setXcKm);
    addKindProperties(t);
    VS_READ_PROP("HASBARO", f.hasBaro());
    // Written out by hand because the value is an object: the setter takes a pointer, and the
    // result is read back from the flight so that the caller gets what is now attached.
    t.add(
        QStringLiteral("BARO"), [](Flight& f) { return objectValue(f.barogram()); },
        [](Flight& f, const QVariant& v) -> QVariant {
            f.setBarogram(persistentOf(v));
            return objectValue(f.barogram());
        });
    VS_INT_PROP("NUMBER", number, setNumber);
    VS_INT_PROP("SERIAL", serial, setSerial);
    VS_TEXT_PROP("PILOT", pilot, setPilot);
    VS_TEXT_PROP("PILOT2", pilot2, setPilot2);
    VS_TEXT_PROP("PILOTJOB", pilotJob, setPilotJob);
    VS_TEXT_PROP("PILOT2JOB", pilot2Job, setPilot2Job);
    VS_INT_PROP("MAXA1", maxA1, setMaxA1);
    VS_INT_PROP("MAXA2", maxA2, setMaxA2);
    VS_INT_PROP("MAXAGL", maxAgl, setMaxAgl);
    VS_DATE_PROP("FLIGHTDATE", flightDate, setFlightDate);
    VS_INT_PROP("MINUTES", minutes, setMinutes);
    VS_FLOAT_PROP("MAXASCENT", maxAscent, setMaxAscent);
    VS_DATE_PROP("DATEREAD", dateRead, setDateRead);
    VS_TEXT_PROP("TIMESTART", timeStart, setTimeStart);
    VS_READ_PROP("TIMESTARTUTC", f.timeStartUtc());
    VS_READ_PROP("TIMELANDUTC", f.timeLandUtc());
    VS_TEXT_PROP("TIMELAND", timeLand, setTimeLand);
    VS_TEXT_PROP("TIMEOFFBLOCK", timeOffBlock, setTimeOffBlock);
    VS_TEXT_PROP("TIMEONBLOCK", timeOnBlock, setTimeOnBlock);
    VS_TEXT_PROP("TIMESPECIAL", timeSpecial, setTimeSpecial);
    VS_INT_PROP("LANDUNGEN", landungen, setLandungen);
    VS_TEXT_PROP("ENGINE", engine, setEngine);
    VS_TEXT_PROP("RULES", rules, setRules);
    VS_TEXT_PROP("WING", wing, setWing);
    VS_TEXT_PROP("REGISTRATION", registration, setRegistration);
    VS_TEXT_PROP("REMARKS", remarks, setRemarks);
    VS_TEXT_PROP("TASK", task, setTask);
    VS_TEXT_PROP("AREA", area, setArea);
    VS_TEXT_PROP("CLIMATE", climate, setClimate);
    VS_TEXT_PROP("START", start, setStart);
    VS_TEXT_PROP("LAND", land, setLand);
    VS_INT_PROP("ALTSTART", altStart, setAltStart);
    VS_INT_PROP("ALTLAND", altLand, setAltLand);
    VS_FLOAT_PROP("MAXDESCENT", maxDescent, setMaxDescent);
    VS_FLOAT_PROP("DISTANCE", distance, setDistance);
    VS_INT_PROP("WINDBEARING", windBearing, setWindBearing);
    VS_INT_PROP("WINDSPEED", windSpeed, setWindSpeed);
    VS_INT_PROP("SPEED", speed, setSpeed);
    VS_TEXT_PROP("STARTART", startArt, setStartArt);
    VS_TEXT_PROP("COUNTRYCODE", countryCode, setCountryCode);
    VS_INT_PROP("VMAX", vMax, setVMax);
    VS_TEXT_PROP("ID", id, setId);
    t.add(
        QStringLiteral("RAWFLIGHT"), [](Flight& f) { return objectValue(f.rawFlight()); },
        [](Flight& f, const QVariant& v) -> QVariant {
            f.setRawFlight(persistentOf(v));
            return objectValue(f.rawFlight());
        });
    VS_READ_PROP("VALID", f.valid());
    VS_READ_PROP("IMPORTPROPS", symbolList(Flight::importProps()));
    VS_READ_PROP("VALIDPROPS", symbolList(f.validProps()));
    VS_READ_PROP("EDITALLOWEDPROPS", symbolList(f.editAllowedProps()));
    VS_READ_PROP("ASSTRING", f.asString().value_or(QString()));
    // The coordinates are read from the raw flight at each access, so they read as 0 once it is
    // detached.
    VS_READ_PROP("BREITESTART", rawInt(f, "BREITESTART"));
    VS_READ_PROP("LAENGESTART", f.laengeStart());
    VS_READ_PROP("BREITELAND", rawInt(f, "BREITELAND"));
    VS_READ_PROP("LAENGELAND", rawInt(f, "LAENGELAND"));
    VS_READ_PROP("SHORTINFOTEXT", shortInfoText(f));
    VS_TEXT_PROP("UTCOFFSET", utcOffset, setUtcOffset);
    VS_INT_PROP("UTCOFFSETMODE", utcOffsetMode, setUtcOffsetMode);
    VS_READ_PROP("INFOZEILE", infoZeile(f));
    VS_READ_PROP("MONAT", f.monat());
    VS_READ_PROP("WOCHENTAG", f.wochentag());
    VS_READ_PROP("STARTZEIT", f.startZeit());
    VS_READ_PROP("FLIGHTWEEKEND", f.flightWeekend());
    VS_READ_PROP("AUSBILDUNG", f.ausbildung());
    VS_READ_PROP("FLIGHT30MIN", f.flight30Min());
    VS_READ_PROP("FLIGHT60MIN", f.flight60Min());
    VS_UINT_PROP("IDDHV", idDhv, setIdDhv);
    VS_READ_PROP("ALTWALKANDFLY", f.altWalkAndFly());
    VS_TEXT_PROP("PASSENGER", passenger, setPassenger);
    VS_TEXT_PROP("HARNESS", harness, setHarness);
    VS_FLOAT_PROP("MAXG", maxG, setMaxG);
    VS_LOGIC_PROP("FAVORITE", favorite, setFavorite);
    VS_TEXT_PROP("DEVICE", device, setDevice);
    VS_READ_PROP("COPYINFO", f.copyInfo());
    VS_READ_PROP("OPTIMIZEDIGC", objectValue(f.optimizedIgc()));
    VS_READ_PROP("AIRSPACES", f.airspaces());
    VS_READ_PROP("AIRSPACETEST", f.airspaceTest());
    VS_READ_PROP("RECALCPROPERTIES", symbolList(Flight::recalcProperties()));
    VS_READ_PROP("EXPORTFILENAME", exportFileName(f));
    VS_READ_PROP("VIOLATIONPOINTS", f.violationPoints());
    // Reached by name only.
    VS_READ_PROP("XCMODE", f.xcMode());
    VS_READ_PROP("XCMODEASSYMBOL", sym(f.xcModeAsSymbol()));
    VS_LOGIC_PROP("MARKED", marked, setMarked);
    VS_READ_PROP("INVALIDPROPS", f.invalidProps());
    VS_INT_PROP("GEWINN", gewinn, setGewinn);
    VS_INT_PROP("UEBERHOEHUNG", ueberhoehung, setUeberhoehung);
    VS_TEXT_PROP("STARTUTC", startUtc, setStartUtc);
    VS_TEXT_PROP("LANDUTC", landUtc, setLandUtc);
    VS_TEXT_PROP("DAUER", dauer, setDauer);
    VS_TEXT_PROP("DAUERBLOCK", dauerBlock, setDauerBlock);
    VS_READ_PROP("HOURS", f.hours());
    VS_READ_PROP("TIMESTARTEFF", f.timeStartEff());
    VS_READ_PROP("TIMELANDEFF", f.timeLandEff());
    VS_READ_PROP("AMERICANDATE", f.americanDate());
    VS_READ_PROP("STATE", f.state());
    VS_READ_PROP("FLATLAND", f.flatLand());
    VS_READ_PROP("IGCBASED", f.igcBased());
    t.add(
        QStringLiteral("IGC"), [](Flight& f) -> QVariant { return f.igc(); },
        [](Flight& f, const QVariant& v) -> QVariant {
            f.setIgc(flightvalues::toText(v));
            return f.igc();
        });
    t.add(
        QStringLiteral("KML"), [](Flight& f) -> QVariant { return f.kml(); },
        [](Flight& f, const QVariant& v) -> QVariant {
            f.setKml(flightvalues::toText(v));
            return f.kml();
        });
    VS_READ_PROP("FILESIZE", f.fileSize());
    return t;
}

#undef VS_TEXT_PROP
#undef VS_INT_PROP
#undef VS_UINT_PROP
#undef VS_FLOAT_PROP
#undef VS_LOGIC_PROP
#undef VS_DATE_PROP
#undef VS_READ_PROP

// Built on the first call and then shared by all flights. Being a local static, it is ready even
// if another global's constructor registers a property before main.
PropertyTable& propertyTable() {
    static PropertyTable table = buildTable();
    return table;
}

// Holds an empty function until setFlightFileFolderProvider is called. The local static avoids any
// dependence on the order in which globals are set up.
std::function<QString()>& flightFileFolderProvider() {
    static std::function<QString()> provider;
    return provider;
}

}  // namespace

// ---- Class ---------------------------------------------------------------------------------

const ClassInfo& Flight::staticClassInfo() {
    // These field names are separate from the names in the property table: what is _CPILOT here is
    // written as PILOT there. Reading or writing a field directly bypasses the setters, and with
    // them the feeding of the value lists and the rounding.
    static const ClassInfo info = ClassBuilder<Flight>("FLIGHT")
                                      .field("_CID", &Flight::cId_)
                                      .field("_NSERIAL", &Flight::nSerial_)
                                      .field("_CDEVICE", &Flight::cDevice_)
                                      .field("_CPILOT", &Flight::cPilot_)
                                      .field("_CPILOT2", &Flight::cPilot2_)
                                      .field("_CPILOTJOB", &Flight::cPilotJob_)
                                      .field("_CPILOT2JOB", &Flight::cPilot2Job_)
                                      .field("_CREGISTRATION", &Flight::cRegistration_)
                                      .field("_NMAXA1", &Flight::nMaxA1_)
                                      .field("_NMAXA2", &Flight::nMaxA2_)
                                      .field("_NMAXAGL", &Flight::nMaxAgl_)
                                      .field("_DDATE", &Flight::dDate_)
                                      .field("_NMINUTES", &Flight::nMinutes_)
                                      .field("_FMAXASCENT", &Flight::fMaxAscent_)
                                      .field("_DDATEREAD", &Flight::dDateRead_)
                                      .field("_CTIMESTART", &Flight::cTimeStart_)
                                      .field("_CTIMELAND", &Flight::cTimeLand_)
                                      .field("_CTIMEOFFBLOCK", &Flight::cTimeOffBlock_)
                                      .field("_CTIMEONBLOCK", &Flight::cTimeOnBlock_)
                                      .field("_CTIMESPECIAL", &Flight::cTimeSpecial_)
                                      .field("_CWING", &Flight::cWing_)
                                      .field("_CREMARKS", &Flight::cRemarks_)
                                      .field("_CTASK", &Flight::cTask_)
                                      .field("_CAREA", &Flight::cArea_)
                                      .field("_CCLIMATE", &Flight::cClimate_)
                                      .field("_CSTART", &Flight::cStart_)
                                      .field("_CLAND", &Flight::cLand_)
                                      .field("_NALTSTART", &Flight::nAltStart_)
                                      .field("_NALTLAND", &Flight::nAltLand_)
                                      .field("_NMAXDESCENT", &Flight::nMaxDescent_)
                                      .field("_NDISTANCE", &Flight::nDistance_)
                                      .field("_NWINDBEARING", &Flight::nWindBearing_)
                                      .field("_NWINDSPEED", &Flight::nWindSpeed_)
                                      .field("_NSPEED", &Flight::nSpeed_)
                                      .field("_CSTARTART", &Flight::cStartArt_)
                                      .field("_NXCPUNKTE", &Flight::nXcPunkte_)
                                      .field("_NXCKM", &Flight::nXcKm_)
                                      .field("_NLANDINGS", &Flight::nLandings_)
                                      .field("_CENGINE", &Flight::cEngine_)
                                      .field("_CRULES", &Flight::cRules_)
                                      .field("_CCOUNTRYCODE", &Flight::cCountryCode_)
                                      .field("_CPASSENGER", &Flight::cPassenger_)
                                      .field("_CHARNESS", &Flight::cHarness_)
                                      .field("_DWFLUG", &Flight::dwFlug_)
                                      .field("_NGEWINN", &Flight::nGewinn_)
                                      .field("_NUEBERHOEHUNG", &Flight::nUeberhoehung_)
                                      .field("_CIGC", &Flight::cIgc_)
                                      .field("_CKML", &Flight::cKml_)
                                      .field("_NMAXG", &Flight::nMaxG_)
                                      .field("_LFAVORITE", &Flight::lFavorite_)
                                      .field("_CLANDUTC", &Flight::cLandUtc_)
                                      .field("_CSTARTUTC", &Flight::cStartUtc_)
                                      .field("_CUTCOFFSET", &Flight::cUtcOffset_)
                                      .field("_IUTCOFFSETMODE", &Flight::iUtcOffsetMode_)
                                      .field("__LMARK", &Flight::lMark_)
                                      .field("_NNUMBER", &Flight::nNumber_)
                                      .field("_NINDEX", &Flight::nIndex_)
                                      .field("_OREFERENCES", &Flight::oReferences_)
                                      .field("_ORAW", &Flight::oRaw_)
                                      .field("_OBAROGRAM", &Flight::oBarogram_)
                                      .field("_OOPTIMIZEDIGC", &Flight::oOptimizedIgc_)
                                      .field("_AINVALID", &Flight::aInvalid_)
                                      .field("_NIDDHV", &Flight::nIdDhv_)
                                      .field("_NFILESIZE", &Flight::nFileSize_)
                                      .field("_NFILECOUNT", &Flight::nFileCount_)
                                      .field("_AAIRSPACES", &Flight::aAirspaces_)
                                      .field("_LAIRSPACETEST", &Flight::lAirspaceTest_)
                                      .field("_AVIOLATIONPOINTS", &Flight::aViolationPoints_)
                                      .field("_CDOARAMAID", &Flight::cDoaramaId_);
    return info;
}

Flight::~Flight() = default;

// init() runs once the object is complete and owned by a shared_ptr. Code that constructs a Flight
// directly has to call init() itself.
std::shared_ptr<Flight> Flight::create() {
    auto flight = std::make_shared<Flight>();
    flight->init();
    return flight;
}

void Flight::init() {
    setup();
}

// Lets go of the attached objects and clears the lists; the plain values such as pilot, date and
// times stay. Afterwards valid() is false and state() gives "R-B-V-". Objects that others still
// share live on.
Flight& Flight::destroy() {
    oBarogram_.reset();
    oRaw_.reset();
    oOptimizedIgc_.reset();
    aInvalid_.clear();
    oReferences_.reset();
    aAirspaces_.clear();
    aViolationPoints_.clear();
    aAirspaceEntries_.clear();
    return *this;
}

std::optional<QVariantList> Flight::serialize() const {
    return QVariantList{QVariant(QVariantList{sym(QStringLiteral("_OREFERENCES"))}),
                        QVariant(QVariantList{sym(QStringLiteral("GEOCODE"))})};
}

// ---- By-name access ------------------------------------------------------------------------

void Flight::registerProperty(const QString& name, Getter get, Setter set) {
    // The entry goes into the shared table and so applies to existing flights as well. A null
    // accessor leaves one registered earlier in place.
    propertyTable().add(name, std::move(get), std::move(set));
}

bool Flight::hasReadAccess(const QString& name) const {
    // An entry alone is not enough, since a name may be reserved or registered with a setter only.
    const PropertyEntry* e = propertyTable().find(name);
    return e && e->get;
}

bool Flight::hasWriteAccess(const QString& name) const {
    const PropertyEntry* e = propertyTable().find(name);
    return e && e->set;
}

QVariant Flight::property(const QString& name) {
    const PropertyEntry* e = propertyTable().find(name);
    if (!e || !e->get) {
        // A missing property is traced and gives an empty QVariant, the same as a property without
        // a value. Callers that need the difference ask hasReadAccess first, as persistentProperty
        // does.
        VS_TRACE(QStringLiteral("FLIGHT has no read access ") + name);
        return {};
    }
    return e->get(*this);
}

QVariant Flight::setProperty(const QString& name, const QVariant& value) {
    const PropertyEntry* e = propertyTable().find(name);
    if (!e || !e->set) {
        VS_TRACE(QStringLiteral("FLIGHT has no write access ") + name);
        return {};
    }
    // Returns the setter's own result, so the caller can see a value that was clamped, rounded or
    // refused.
    return e->set(*this, value);
}

QStringList Flight::readAccessorNames() {
    QStringList names;
    const PropertyTable& t = propertyTable();
    // Goes through the ordered list because the hash map has no stable order. Names without a
    // getter are left out.
    for (const QString& n : t.order)
        if (const PropertyEntry* e = t.find(n); e && e->get) names.append(n);
    return names;
}

// ---- Plain properties ---------------------------------------------------------------------

QString Flight::setId(const QString& id) {
    // Setting the first ID, or the same one again, is silent. Replacing an existing ID by another
    // is traced but still carried out.
    if (!cId_.isEmpty() && cId_ != id)
        VS_TRACE(QStringLiteral("FLIGHT:ID changed"), cId_, id, procNameInfo(0, -1));
    cId_ = id;
    return cId_;
}

namespace {
// Shared path of the setters whose values are also offered in a selection list: the value goes to
// the list that belongs to the property, then into the field. A setter that assigned the field
// directly would leave the list without the new value.
QString fed(QString& field, const QString& value, const char* property) {
    addValueToMainList(listSymbolForProperty(QString::fromLatin1(property)), value, true);
    field = value;
    return field;
}
}  // namespace

QString Flight::setPilot(const QString& v) {
    return fed(cPilot_, v, "PILOT");
}
QString Flight::setPilot2(const QString& v) {
    return fed(cPilot2_, v, "PILOT2");
}
QString Flight::setPilotJob(const QString& v) {
    return fed(cPilotJob_, v, "PILOTJOB");
}
QString Flight::setPilot2Job(const QString& v) {
    return fed(cPilot2Job_, v, "PILOT2JOB");
}
QString Flight::setRegistration(const QString& v) {
    return fed(cRegistration_, v, "REGISTRATION");
}
QString Flight::setPassenger(const QString& v) {
    return fed(cPassenger_, v, "PASSENGER");
}
QString Flight::setHarness(const QString& v) {
    return fed(cHarness_, v, "HARNESS");
}
QString Flight::setWing(const QString& v) {
    return fed(cWing_, v, "WING");
}
QString Flight::setArea(const QString& v) {
    // A word for "unknown" is stored as empty text, so the area counts as not filled in and the
    // word itself does not reach the list of areas.
    return fed(cArea_, isUnknownAreaWord(v) ? QString() : v, "AREA");
}

// The whole trimmed text must match, in any case: " Unknown " counts, "Unknown valley" does not.
bool Flight::isUnknownAreaWord(const QString& area) {
    const QString word = area.trimmed();
    for (const char* unknown : {"unbekannt", "unknown", "inconnu"})
        if (word.compare(QLatin1String(unknown), Qt::CaseInsensitive) == 0) return true;
    return false;
}
QString Flight::setStart(const QString& v) {
    return fed(cStart_, v, "START");
}
QString Flight::setLand(const QString& v) {
    return fed(cLand_, v, "LAND");
}

double Flight::maxDescent() const {
    // Descent is reported as negative whichever sign was stored: 3.2 and -3.2 both read as -3.2.
    // Zero is handled apart because negating it would give -0.0.
    return nMaxDescent_ == 0.0 ? 0.0 : -std::fabs(nMaxDescent_);
}

// The decimal values keep what the logbook file keeps of them, so the list shows the same
// figure before and after the logbook is read again.
double Flight::setMaxAscent(double v) {
    return fMaxAscent_ = asWrittenNumber(v);
}

double Flight::setMaxDescent(double v) {
    nMaxDescent_ = asWrittenNumber(v);
    // The field keeps the sign it was given; the return value goes through the getter, so it is
    // the negative form that readers see.
    return maxDescent();
}

double Flight::setDistance(double v) {
    // A contest result fixes the distance it was computed for.
    if (!oOptimizedIgc_) nDistance_ = asWrittenNumber(v);
    // Returns the distance in force, which is the old one if the write was ignored. After
    // resetXc() the distance can be written again.
    return nDistance_;
}

double Flight::setXcPunkte(double v) {
    return nXcPunkte_ = asWrittenNumber(v);
}

double Flight::setXcKm(double v) {
    return nXcKm_ = asWrittenNumber(v);
}

double Flight::setMaxG(double v) {
    return nMaxG_ = asWrittenNumber(v);
}

QString Flight::setStartArt(const QString& v) {
    cStartArt_ = v;
    return startArt();
}

qint64 Flight::setIndex(qint64 v) {
    nIndex_ = flightvalues::toUint32(v);
    return nIndex_;
}

qint64 Flight::setIdDhv(qint64 v) {
    nIdDhv_ = flightvalues::toUint32(v);
    return nIdDhv_;
}

QString Flight::xcModeAsSymbol() const {
    // A mode has meaning only together with a contest result and a distance. Without an optimized
    // IGC, or with 0 km, the name is empty.
    if (!oOptimizedIgc_ || nXcKm_ == 0.0) return {};
    const std::optional<QVariant> mode =
        persistentProperty(*oOptimizedIgc_, QStringLiteral("XCMODE"));
    if (!mode) return {};
    // The mode may be held as a symbol or as text; text is upper-cased so that both forms give the
    // same name.
    if (kindOf(*mode) == Kind::Symbol) return mode->value<Symbol>().name;
    return mode->toString().toUpper();
}

QString Flight::xcMode() const { return xcModeText(xcModeAsSymbol()); }

Flight& Flight::resetXc() {
    // Drops the result object but leaves points and kilometres as they are. The contest mode then
    // reads as empty and setDistance accepts values again.
    oOptimizedIgc_.reset();
    return *this;
}

bool Flight::igcBased() const {
    // Classes derived from RAWFLIGHTFROMIGC count as well. Without a raw flight the answer is
    // false.
    return oRaw_ && isKindOfClass(oRaw_.get(), QStringLiteral("RAWFLIGHTFROMIGC"));
}

int Flight::laengeStart() const {
    return rawInt(*this, "LAENGESTART");
}

// ---- Validity -----------------------------------------------------------------------------

namespace {

// {VALIDPROPS, EDITALLOWEDPROPS} that an instrument driver registered under its class symbol.
std::optional<std::pair<QStringList, QStringList>> driverLists(const Flight& f) {
    const auto raw = f.rawFlight();
    if (!raw) return std::nullopt;
    // The raw flight's VARIOTYPE names a global that holds the two lists. Each step that finds
    // nothing returns nullopt, and the callers then use their built-in lists.
    const std::optional<QVariant> type = persistentProperty(*raw, QStringLiteral("VARIOTYPE"));
    if (!type || isEmptyValue(*type)) return std::nullopt;
    const QString name =
        kindOf(*type) == Kind::Symbol ? type->value<Symbol>().name : type->toString();
    if (!isGlobal(name)) return std::nullopt;
    const QVariantList pair = getGlobal(name).toList();
    // Both lists are needed, so a shorter value is ignored as a whole. A pair with an empty first
    // list does count: validProps() is then empty and any attached raw flight passes valid().
    if (pair.size() < 2) return std::nullopt;
    return std::make_pair(flightvalues::symbolNames(pair.at(0)),
                          flightvalues::symbolNames(pair.at(1)));
}

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* n : list) out.append(QString::fromLatin1(n));
    return out;
}

}  // namespace

// Names the properties that must agree with the raw flight. The driver's list comes first, then
// the one for IGC flights, then the general one. The two built-in lists differ: IGC flights are
// held to the start and landing altitudes, other recordings to the maximum ascent.
QStringList Flight::validProps() const {
    if (const auto lists = driverLists(*this)) return lists->first;
    if (igcBased())
        return names(
            {"FLIGHTDATE", "MAXA1", "MAXA2", "TIMESTART", "TIMELAND", "ALTSTART", "ALTLAND"});
    if (!oRaw_) return {};
    return names({"FLIGHTDATE", "MAXA1", "MAXA2", "MAXASCENT", "TIMESTART", "TIMELAND"});
}

// A difference in one of these properties is reported as a permitted change and not as an error.
// Without a raw flight, a barogram alone still allows the values listed for it; with neither,
// there is nothing recorded to deviate from and the list is empty.
QStringList Flight::editAllowedProps() const {
    if (const auto lists = driverLists(*this)) return lists->second;
    if (igcBased()) return names({"MAXASCENT", "MAXDESCENT", "MAXG", "PILOT", "WING", "VMAX"});
    if (!oRaw_) {
        if (!oBarogram_) return {};
        return names(
            {"MAXASCENT", "MAXDESCENT", "MAXG", "ALTSTART", "ALTLAND", "GEWINN", "MAXA1", "MAXA2"});
    }
    return names({"MAXDESCENT", "ALTSTART", "ALTLAND", "GEWINN", "PILOT"});
}

QStringList Flight::importProps() {
    return names({"ID",          "FLIGHTDATE", "MAXA1",     "MAXA2",    "MAXASCENT",  "MAXDESCENT",
                  "ALTSTART",    "ALTLAND",    "TIMESTART", "TIMELAND", "PILOT",      "WING",
                  "PASSENGER",   "HARNESS",    "REMARKS",   "TASK",     "AREA",       "CLIMATE",
                  "START",       "LAND",       "ALTSTART",  "ALTLAND",  "MAXDESCENT", "DISTANCE",
                  "WINDBEARING", "WINDSPEED"});
}

QStringList Flight::recalcProperties() {
    return names({"MAXASCENT", "MAXDESCENT", "MAXG", "ALTSTART", "ALTLAND", "GEWINN", "MAXA1",
                  "MAXA2", "VMAX"});
}

// False means a real contradiction. Where there is nothing to compare, the answer is true: no raw
// flight, a property that cannot be written, one the raw flight lacks, or one it holds as empty. A
// recorded altitude of 0 therefore does not make a flight invalid.
bool Flight::checkRawData(const QString& property) {
    if (!oRaw_ || !hasWriteAccess(property)) return true;
    const std::optional<QVariant> rawValue = persistentProperty(*oRaw_, property);
    if (!rawValue) return true;
    if (isEmptyValue(*rawValue)) return true;
    return flightvalues::sameValue(this->property(property), *rawValue);
}

bool Flight::valid() {
    // The list is rebuilt on each call, so it reflects the values at the time of the last check
    // and not later edits.
    aInvalid_ = QVariantList();
    if (oRaw_)
        for (const QString& p : validProps())
            if (!checkRawData(p)) aInvalid_.append(makeSymbol(p));
    // Without a raw flight the list is empty too, yet the flight is not valid, since nothing
    // confirms its values.
    return oRaw_ && aInvalid_.isEmpty();
}

// Builds a code of three two-character parts for raw flight, barogram and validity. An IGC flight
// with an IGC barogram and matching values gives "RiBiV+"; other recordings show v in place of i,
// and missing ones a minus. The call to valid() also refreshes the list of invalid properties.
QString Flight::state() {
    QString s;
    if (!oRaw_)
        s += QStringLiteral("R-");
    else
        s += igcBased() ? QStringLiteral("Ri") : QStringLiteral("Rv");
    if (!oBarogram_)
        s += QStringLiteral("B-");
    else
        s += isKindOfClass(oBarogram_.get(), QStringLiteral("BAROGRAMFROMIGC"))
                 ? QStringLiteral("Bi")
                 : QStringLiteral("Bv");
    s += valid() ? QStringLiteral("V+") : QStringLiteral("V-");
    return s;
}

void Flight::setFlightFileFolderProvider(std::function<QString()> provider) {
    flightFileFolderProvider() = std::move(provider);
}

QString Flight::flightFileFolder() {
    // Asks the provider on each call, so a changed folder takes effect at once. Without a provider
    // the folder is empty text.
    return flightFileFolderProvider() ? flightFileFolderProvider()() : QString();
}

// Returns 0 for no objection, 1 for a difference that editing allows and -1 for one that
// contradicts the recording. The control is optional and just receives colour and tooltip. For a
// file control, the existence of the file replaces the result of the comparison.
int Flight::getValidState(const QString& rawProperty, ValidStateControl* control,
                          const QString& valueText) {
    VS_SCOPE("FLIGHT:GETVALIDSTATE");
    const QString property = rawProperty.toUpper();
    // Empty values (0, false, no date) read as empty text on both sides, as in VALID.
    auto textOf = [](const QVariant& v) {
        // The qualified name is needed because the parameter valueText hides the function of that
        // name.
        return isEmptyValue(v) ? QString() : flightvalues::valueText(v);
    };
    QString current = valueText;
    // Empty text means that the caller supplied none, so the flight's stored value is checked. A
    // field the user has just cleared is therefore judged by what is still stored.
    if (current.isEmpty())
        current = textOf(hasReadAccess(property) ? this->property(property) : QVariant());
    current = current.trimmed();

    const auto found = recordedValue(property);
    const std::optional<QVariant> recorded = found ? std::optional<QVariant>(found->first) : std::nullopt;
    // The flag tells where the value came from, and the tooltip names that source: one text for
    // the raw flight, another for the barogram.
    const QString source = found ? pdbTxt(found->second ? 11006 : 11007) : QString();
    const QString recordedText = recorded ? textOf(*recorded) : QString();

    int state = 0;
    // An empty recorded value raises no objection. With 1850 recorded for MAXA1, the text "1900"
    // on an IGC flight without driver lists gives -1; a recorded PILOT that differs gives 1.
    if (recorded && !recordedText.isEmpty() && recordedText.trimmed() != current) {
        // The editable list is asked first, so a property that a driver puts in both lists counts
        // as a permitted change.
        if (editAllowedProps().contains(property))
            state = 1;
        else if (validProps().contains(property))
            state = -1;
    }
    if (!control) return state;

    // Clears the tip of an earlier check, which would otherwise remain when there is no recorded
    // value now.
    control->setToolTipText(QString());
    if (control->isFileEdit()) {
        // The control's text is logbook data: only a bare name inside the flight-file folder.
        const QString text = control->textValue();
        const QString folder = flightFileFolder();
        const QString name = bareFileName(text);
        // Folder and name are joined without a separator, so the provider has to return the folder
        // with its closing slash.
        const QString path = folder + name;
        // An empty field is accepted, as a flight need not have a file. Text that leaves no bare
        // name, such as "sub/", is an error just like a file that does not exist.
        if (text.isEmpty() || (!name.isEmpty() && QFileInfo::exists(path))) {
            state = 0;
            control->setBackground(QStringLiteral("BRUSHWHITE"));
        } else {
            control->setToolTipText(path + QLatin1Char(' ') + pdbTxt(10023) + QLatin1Char('!'));
            state = -1;
            control->setBackground(QStringLiteral("BRUSHERROR"));
        }
    }
    if (recorded) {
        // The tip shows the recorded value, a fixed text and the source, so the user can see what
        // the entry is measured against.
        QString tip = recordedText + QLatin1Char(' ') + pdbTxt(10024) + QLatin1Char(' ') + source;
        if (control->hasAutoUpdate()) tip += QStringLiteral("\r\n\r\n") + pdbTxt(11008);
        if (state == -1) {
            control->setBackground(QStringLiteral("BRUSHERROR"));
        } else if (state == 1) {
            control->setBackground(QStringLiteral("BRUSHLIGHTYELLOW"));
        } else {
            control->setBackground(QStringLiteral("BRUSHWHITE"));
            // Brackets mark a tip that is for information only, when the entry agrees with the
            // recording or neither list covers the property.
            if (!recordedText.isEmpty()) tip = QLatin1Char('(') + tip + QLatin1Char(')');
        }
        control->setToolTipText(tip);
    }
    return state;
}

// The flag in the result is true for the raw flight and false for the barogram. nullopt means that
// neither has the property.
std::optional<std::pair<QVariant, bool>> Flight::recordedValue(const QString& property) const {
    const QString name = property.toUpper();
    // The raw flight comes first. If it has the property at all, its value is taken even when
    // empty, and the barogram is not asked.
    if (oRaw_)
        if (const auto v = persistentProperty(*oRaw_, name)) return std::make_pair(*v, true);
    if (oBarogram_)
        if (const auto v = persistentProperty(*oBarogram_, name)) return std::make_pair(*v, false);
    return std::nullopt;
}

int Flight::getValidStateUntyped(const QVariant& property) {
    const QString name = kindOf(property) == Kind::Symbol ? property.value<Symbol>().name
                                                          : flightvalues::toText(property);
    // With no control and empty text, the stored value is checked and only the state is returned.
    // The property may be given as a symbol or as text, with outer blanks and in any case.
    return getValidState(name.trimmed().toUpper(), nullptr, QString());
}

}  // namespace vs
