/*
 * Moves values between a flight, the raw flight attached to it and the barogram of its track, and
 * answers questions about them for the by-name property table. When a raw flight is attached its
 * barogram is the leading one, and flightBaro copies that pointer into the flight on each call, so
 * code here asks flightBaro rather than the flight itself. Track data goes from the IGC file into
 * the raw flight, is analysed by the barogram, and reaches the flight through restoreRawData.
 * Without a raw flight, getBaroValues writes the barogram's values straight into the flight. The
 * raw flight must therefore be attached before restoreRawData is called.
 */
#include "logbook/flight_from_raw.h"

#include <QFileInfo>
#include <QTime>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "tracks/raw_flight.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {

namespace {

// False for an empty path and for a folder. The second matters because igcFullPath yields the
// folder alone when the flight has no IGC name.
bool isTrackFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Numbers of any width are one kind for the type test of MAKERAWDATA.
Kind typeClass(const QVariant& v) {
    // A Float counts as Integer, so makeRawData accepts 3.5 for a field that now holds 0, while a
    // text for that field is still refused.
    const Kind k = kindOf(v);
    return k == Kind::Float ? Kind::Integer : k;
}

// A missing barogram becomes an invalid QVariant, not an object value around a null pointer.
QVariant baroValue(const std::shared_ptr<Barogram>& baro) {
    return baro ? makeObject(std::static_pointer_cast<Object>(baro)) : QVariant();
}

// "beta" gives "Beta", "PRO mode" gives "Pro Mode".
QString capitalizeWords(const QString& text) {
    // Splitting at single spaces keeps empty parts, so double spaces survive the join; the loop
    // skips these parts.
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& w : words)
        if (!w.isEmpty()) w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

}  // namespace

// ---- Raw flight -------------------------------------------------------------------------------

const QStringList& protectedRawProperties() {
    // Values a user may have corrected by hand are listed here: restoreRawData fills them only
    // while the flight has them unset, even when told to overwrite.
    static const QStringList names{QStringLiteral("PILOT"),  QStringLiteral("WING"),
                                   QStringLiteral("DEVICE"), QStringLiteral("FIRMWARE"),
                                   QStringLiteral("SERIAL"), QStringLiteral("ID")};
    return names;
}

// Decides whether restoreRawData may fill a property without being told to overwrite. The "00:00"
// rule is bound to the property's name, so the same text in another property counts as a value.
bool isUnsetFlightValue(const QString& property, const QVariant& value) {
    if (isEmptyValue(value)) return true;
    // Empty time texts read as "00:00"; the UTC offset is such a text too.
    const bool timeText =
        property.startsWith(QLatin1String("TIME")) || property == QLatin1String("UTCOFFSET");
    return timeText && kindOf(value) == Kind::Text && value.toString() == QLatin1String("00:00");
}

// The raw flight is attached first because restoreRawData takes it from the flight. The transfer
// rereads the IGC file if there is one and overwrites nothing beyond unset, editable and
// recalculated properties. The text argument is not used.
void readFromRawFlight(Flight& flight, const std::shared_ptr<RawFlight>& raw, const QString&) {
    flight.setRawFlight(raw);
    restoreRawData(flight, false, true, 0, false, false, false);
}

// Brings the raw flight's properties into the flight in three steps: refresh the raw flight (from
// the IGC file, or from its barogram for an instrument's flight), copy property by property under
// the rules below, then hand the flight to the places service. With reread and recalculate both
// false the raw flight is copied as it stands, which applyBaroLimits relies on.
void restoreRawData(Flight& flight, bool beep, bool reread, int count, bool overwrite,
                    bool recalculate, bool a1Answer) {
    VS_SCOPE("FLIGHT:RESTORERAWDATA");
    const auto raw = flight.rawFlightAs<RawFlight>();
    if (!raw) {
        // With no raw flight there is nothing to copy, but a barogram of the flight's own can
        // still supply values. This way out skips the places service and the beep.
        if (flightBaro(flight)) getBaroValues(flight);
        return;
    }
    const auto igcRaw = std::dynamic_pointer_cast<RawFlightFromIgc>(raw);
    if (reread && igcRaw) {
        // An empty IGC name would make igcFullPath return the folder, so the file is read only
        // when a name is set. The raw flight's present values are then copied without a refresh.
        if (!flight.igc().isEmpty())
            igcRaw->rereadFromIgcFile(igcFullPath(flight), count,
                                      flight.startArt() == QLatin1String("W"), false,
                                      flight.startUtc(), flight.landUtc(), false);
    } else if (!igcRaw && recalculate) {
        // The question is asked only when a1Answer is false, since a true one ends the test early.
        // The override is set just for the getBaroValues call and taken back after it, so later
        // recalculations don't inherit the answer.
        raw->setOverrideA1FromBaro(a1Answer || zulJaNeinBox(pdbTxt(11000), pdbTxt(11001)));
        getBaroValues(flight);
        raw->setOverrideA1FromBaro(false);
    }

    const QStringList editAllowed = flight.editAllowedProps();
    const QStringList recalculated = Flight::recalcProperties();
    for (const FieldInfo* field : raw->classInfo().allFields()) {
        // The raw flight's properties; its instance variables are no flight names.
        if (field->visibility != visibility::kProperty) continue;
        const QString& name = field->name;
        // Properties the flight can't write are passed over before the raw value is read, so their
        // getters don't run.
        if (!flight.hasWriteAccess(name)) continue;
        QVariant rawValue;
        try {
            rawValue = field->get(*raw);
        } catch (const std::exception&) {
            // A getter that throws costs only its own property; the others are still copied.
            continue;
        }
        // Only empty texts are held back, so they can't wipe a text of the flight. A number goes
        // on to the rules below even when it is 0.
        if (kindOf(rawValue) == Kind::Text && isEmptyValue(rawValue)) continue;
        const QVariant own = flight.hasReadAccess(name) ? flight.property(name) : QVariant();
        const bool unset = isUnsetFlightValue(name, own);
        // Any one of four reasons is enough: overwriting asked for, nothing there yet, a property
        // open to editing, or one that is recalculated anyway.
        const bool copy =
            overwrite || unset || editAllowed.contains(name) || recalculated.contains(name);
        if (!copy) continue;
        // This outranks the reasons above: with overwrite set, a flight whose WING is filled keeps
        // it, while one with an empty WING takes the raw flight's.
        if (protectedRawProperties().contains(name) && !unset) continue;
        flight.setProperty(name, rawValue);
    }

    const QString igc = flight.igc();
    // Only a bare name whose file exists is passed on. It comes after the copy loop so that the
    // service sees the flight with its new values.
    if (!igc.isEmpty() && bareFileName(igc) == igc && isTrackFile(igcFullPath(flight)) &&
        logbuchServices().places)
        logbuchServices().places->addFlight(flight, true);
    if (beep) beepOk();
}

// Builds a raw flight from what the flight already knows, the reverse of restoreRawData. A flight
// that has one is left untouched, so measured data is never replaced by typed data.
void makeRawData(Flight& flight, bool beep) {
    VS_SCOPE("FLIGHT:MAKERAWDATA");
    if (flight.rawFlight()) return;
    const auto raw = RawFlight::create();
    const ClassInfo& info = raw->classInfo();
    for (const QString& name : Flight::readAccessorNames()) {
        const FieldInfo* field = info.field(name);
        // Only names that both sides have as properties are carried over; instance variables of
        // the raw flight are passed over.
        if (!field || field->visibility != visibility::kProperty) continue;
        // The raw flight derives its identity from date and times.
        if (name == QLatin1String("ID")) continue;
        const QVariant value = flight.property(name);
        if (isEmptyValue(value)) continue;
        QVariant current;
        try {
            current = field->get(*raw);
        } catch (const std::exception&) {
            continue;
        }
        // A field that is still Nil takes a value of any kind; one with a value takes only the
        // same kind, with all numbers counting as one. This keeps a text out of a numeric field.
        if (kindOf(current) != Kind::Nil && typeClass(current) != typeClass(value)) continue;
        try {
            field->set(*raw, value);
        } catch (const std::exception&) {
            // not writable in the raw flight
        }
    }
    // Attached only when filled: until then the flight's accessors read above work without a raw
    // flight.
    flight.setRawFlight(raw);
    if (beep) beepOk();
}

// From here on flightBaro and the device texts use the flight's own values again.
void removeRawData(Flight& flight) {
    flight.setRawFlight(nullptr);
}

bool gpsBased(const Flight& flight) {
    const auto raw = flight.rawFlightAs<RawFlight>();
    // One non-zero coordinate of the start is enough, so a start lying exactly on a zero line in
    // one direction still counts.
    return raw && (raw->breiteStart() != 0 || raw->laengeStart() != 0);
}

// Returns 1 when the raw flight has a position for the wanted end, 2 when only the place lookup by
// area and name finds one, and 0 otherwise. A raw flight without a position falls through to the
// lookup, which may itself be unset.
int hasGeoData(const Flight& flight, bool landing) {
    if (const auto raw = flight.rawFlightAs<RawFlight>())
        if ((landing ? raw->breiteLand() : raw->breiteStart()) != 0) return 1;
    const auto& byName = logbuchServices().placeByAreaAndName;
    if (byName && byName(flight.area(), landing ? flight.land() : flight.start())) return 2;
    return 0;
}

// Joins device, firmware and serial number, leaving out what is absent. Device "Logger", firmware
// "V2.1" and serial 123 give "Logger (v2.1) / 123"; without a device the separators go too, giving
// "(v2.1) / 123".
QString deviceInfo(const Flight& flight) {
    qint64 serial = flight.serial();
    QString text = flight.device();
    QString firmware;
    if (const auto raw = flight.rawFlightAs<RawFlight>()) {
        // The raw flight's serial number replaces the flight's only when it isn't 0, whereas its
        // device text is taken even when empty.
        if (raw->serial() != 0) serial = raw->serial();
        text = raw->device();
        firmware = raw->firmware();
    }
    if (!firmware.isEmpty()) {
        if (firmware.startsWith(QLatin1Char('V'), Qt::CaseInsensitive)) firmware.remove(0, 1);
        // A firmware starting with a digit gets a small "v" in front, so "V2.1" and "2.1" both
        // show as "v2.1"; other texts are shown as capitalized words.
        firmware = !firmware.isEmpty() && firmware.at(0).isDigit() ? QLatin1Char('v') + firmware
                                                                   : capitalizeWords(firmware);
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QLatin1Char('(') + firmware +
                QLatin1Char(')');
    }
    if (serial != 0)
        text += (text.isEmpty() ? QString() : QStringLiteral(" / ")) + QString::number(serial);
    if (text.isEmpty() && flight.igcBased()) return pdbTxt(10025);
    return text;
}

QString deviceInfoShort(const Flight& flight) {
    const auto raw = flight.rawFlightAs<RawFlight>();
    const QString device = raw ? raw->device() : flight.device();
    if (device.isEmpty() && flight.igcBased()) return pdbTxt(10025);
    return device;
}

// ---- Barogram ---------------------------------------------------------------------------------

std::shared_ptr<Barogram> flightBaro(Flight& flight) {
    // Reading also writes: the raw flight's barogram, even a null one, replaces the flight's. That
    // is why plain questions such as hasFlightBaro need a flight they can change, and why
    // getBaroValues may use barogramAs directly when there is no raw flight.
    if (const auto raw = flight.rawFlightAs<RawFlight>()) {
        const std::shared_ptr<Barogram> baro = raw->baro();
        flight.setBarogram(baro);
        return baro;
    }
    return flight.barogramAs<Barogram>();
}

void setFlightBaro(Flight& flight, const std::shared_ptr<Barogram>& baro) {
    // With a raw flight only that one is set; the flight's own pointer follows at the next
    // flightBaro call.
    if (const auto raw = flight.rawFlightAs<RawFlight>())
        raw->setBaro(baro);
    else
        flight.setBarogram(baro);
}

bool hasFlightBaro(Flight& flight) {
    return flightBaro(flight) != nullptr;
}

bool hasBaroFromIgc(Flight& flight) {
    // The cast of a null pointer is null, so a flight without a barogram also gives false.
    return std::dynamic_pointer_cast<BarogramFromIgc>(flightBaro(flight)) != nullptr;
}

bool canHaveBaro(Flight& flight) {
    // An IGC file in the folder is enough, since updateBarogram can read the track from it when a
    // raw flight is attached.
    return hasIgc(flight) || flightBaro(flight);
}

bool splitable(Flight& flight) {
    return flightBaro(flight) && !flight.landUtc().isEmpty();
}

// Makes sure a flight with a raw flight and an IGC file has a barogram with a graph. A graph
// already there is kept and analysed again only when outdated; otherwise the file is read, which
// costs more.
void updateBarogram(Flight& flight, bool skip) {
    VS_SCOPE("FLIGHT:UPDATEBAROGRAM");
    if (skip) return;
    const QString path = igcFullPath(flight);
    const auto raw = flight.rawFlightAs<RawFlight>();
    if (!raw || flight.igc().isEmpty() || !isTrackFile(path)) return;
    if (const std::shared_ptr<Barogram> baro = flightBaro(flight);
        baro && !baro->graphValues().isEmpty()) {
        if (baro->outdated()) baro->analyze(flight.startUtc(), flight.landUtc(), true, -1);
        return;
    }
    const bool winch = flight.startArt() == QLatin1String("W");
    if (const auto igcRaw = std::dynamic_pointer_cast<RawFlightFromIgc>(raw)) {
        igcRaw->rereadFromIgcFile(path, 1, winch, true, flight.startUtc(), flight.landUtc(), false);
    } else {
        // The instrument's raw values stay; only the track comes from the file. The
        // temporary raw flight is dropped, so its barogram is handed over as the copy.
        const auto temporary = RawFlightFromIgc::create();
        temporary->rereadFromIgcFile(path, 1, winch, true, flight.startUtc(), flight.landUtc(),
                                     false);
        if (temporary->baro()) raw->setBaro(temporary->baro());
    }
    // Called for its side effect: the flight takes over the barogram the raw flight has just
    // received.
    flightBaro(flight);
}

// Analyses the track again between the flight's startUtc and landUtc and carries the results over.
// A raw flight from an IGC file gets the full transfer, a flight without a raw flight takes the
// barogram's values, and an instrument's raw flight keeps its values apart from the times and
// minutes set at the end.
void applyBaroLimits(Flight& flight) {
    VS_SCOPE("FLIGHT:APPLYBAROLIMITS");
    const std::shared_ptr<Barogram> baro = flightBaro(flight);
    if (!baro || baro->pointList().isEmpty()) return;
    // The thermals found outside the new limits go with the old analysis.
    baro->setOutdated(true);
    baro->analyze(flight.startUtc(), flight.landUtc(), true, -1);
    const auto raw = flight.rawFlightAs<RawFlight>();
    if (std::dynamic_pointer_cast<RawFlightFromIgc>(raw)) {
        // The measured values the flight recalculates from its track.
        raw->getBaroValues(false);
        // No reread here: the new analysis is already in the barogram, and getBaroValues has just
        // brought it into the raw flight, so this only copies onward.
        restoreRawData(flight, false, false, 0, false, false, false);
        // The transfer leaves the flight's height above take-off to the import.
        flight.setUeberhoehung(raw->ueberhoehung());
        // ... and its straight line from take-off to landing, which the new limits move
        // (a contest result keeps its route).
        flight.setDistance(raw->distance());
    } else if (!raw) {
        getBaroValues(flight);
        // Set separately because getBaroValues has no entry for this value; the greatest A2 height
        // stands in for it.
        flight.setUeberhoehung(baro->maxA2());
    }
    // The times always, also those of an instrument's flight, whose other values stay: the
    // transfer above leaves a track's times to the import.
    if (!baro->rawTimeStart().isEmpty()) {
        // Must follow the transfers above, which would otherwise have the last word on the times.
        flight.setTimeStart(baro->timeStart());
        flight.setTimeLand(baro->timeLand());
    }
    // The stored minutes are a copy of the duration, made when it is read: the transfer above
    // read it between the old times.
    flight.setMinutes(flight.minutes());
}

const QStringList& baroLimitProperties() {
    static const QStringList names{
        QStringLiteral("TIMESTART"),  QStringLiteral("TIMELAND"),   QStringLiteral("TIMESTARTUTC"),
        QStringLiteral("TIMELANDUTC"), QStringLiteral("DAUER"),     QStringLiteral("ALTSTART"),
        QStringLiteral("ALTLAND"),    QStringLiteral("MAXA1"),      QStringLiteral("MAXA2"),
        QStringLiteral("GEWINN"),     QStringLiteral("MAXASCENT"),  QStringLiteral("MAXDESCENT"),
        QStringLiteral("VMAX"),       QStringLiteral("DISTANCE"),   QStringLiteral("UEBERHOEHUNG")};
    return names;
}

// Where the values land depends on the flight: with a raw flight they go into that one, and the
// flight sees them only after restoreRawData; without one they go straight into the flight.
Flight& getBaroValues(Flight& flight) {
    VS_SCOPE("FLIGHT:GETBAROVALUES");
    if (const auto raw = flight.rawFlightAs<RawFlight>()) {
        raw->getBaroValues(false);
        return flight;
    }
    const auto baro = flight.barogramAs<Barogram>();
    if (!baro) return flight;
    const auto take = [&](const char* name, const QVariant& value) {
        // An empty value leaves the flight's own entry alone, so a barogram lacking, say, a
        // distance doesn't erase one entered earlier.
        if (!isEmptyValue(value)) flight.setProperty(QString::fromLatin1(name), value);
    };
    take("MAXA2", baro->maxA2());
    take("DAUER", baro->dauer());
    take("DISTANCE", baro->distance());
    take("TIMELAND", baro->timeLand());
    take("TIMESTART", baro->timeStart());
    take("GEWINN", baro->gewinn());
    take("MAXDESCENT", baro->maxDescent());
    take("MAXASCENT", baro->maxAscent());
    take("VMAX", baro->vMax());
    take("ALTLAND", baro->altLand());
    take("ALTSTART", baro->altStart());
    // An IGC barogram also knows the file's header data and further heights, which a plain
    // barogram can't supply.
    if (const auto igc = std::dynamic_pointer_cast<BarogramFromIgc>(baro)) {
        take("MAXAGL", igc->maxAgl());
        take("MINUTES", igc->minutes());
        take("MAXA1", igc->maxA1());
        take("MAXG", igc->maxG());
        take("DEVICE", igc->device());
        take("DATEREAD", igc->dateRead());
        take("WING", igc->wing());
        take("FLIGHTDATE", igc->localDate());
        take("SERIAL", igc->serial());
        take("PILOT", igc->pilot());
    }
    return flight;
}

bool removeBarogramAllowed(Flight& flight, bool silent) {
    // No question is needed when the track can be read back: the raw flight is there, the barogram
    // came from an IGC file and that file still lies in the folder.
    if (flight.rawFlight() && hasBaroFromIgc(flight) && hasIgc(flight)) return true;
    if (silent) return false;
    // The answer is turned round: a yes in the box means the barogram stays.
    return !zulJaNeinBox(pdbTxt(99626), pdbTxt(99627));
}

void removeBarogram(Flight& flight, bool force) {
    const auto raw = flight.rawFlightAs<RawFlight>();
    if (!raw) return;
    // Unless forced, an instrument's barogram is kept, as only a raw flight from an IGC file
    // passes this test.
    if (!force && !std::dynamic_pointer_cast<RawFlightFromIgc>(raw)) return;
    // Both pointers are cleared, so that code reading the flight's own barogram doesn't find the
    // old one.
    raw->setBaro(nullptr);
    flight.setBarogram(nullptr);
}

QList<std::shared_ptr<SerializableBusinessObject>> flightThermals(Flight& flight) {
    const auto baro = flightBaro(flight);
    return baro ? baro->thermals() : QList<std::shared_ptr<SerializableBusinessObject>>();
}

QString barogramClockTime(Flight& flight, qint64 seconds) {
    // The axis counts from the barogram's first point, whose time of day it keeps to the
    // second; the flight's take-off time is cut to the minute and moves with a take-off marker.
    if (const std::shared_ptr<Barogram> baro = flightBaro(flight);
        baro && !baro->rawTimeStart().isEmpty())
        return baro->localAtAxis(static_cast<qint32>(seconds));
    // An instrument's barogram without a start time of its own counts from the flight's.
    QString start;
    if (const auto raw = flight.rawFlightAs<RawFlight>())
        start = raw->timeStart();
    else
        start = flight.timeStart();
    // The three parts are added separately and carried upward. Start "23:59:30" plus 45 seconds
    // gives 23, 59 and 75, then 24:00:15, shown as "00:00:15". A start without seconds, such as
    // "10:15", reads them as 0.
    qint64 h = seconds / 3600 + start.mid(0, 2).toInt();
    qint64 m = (seconds % 3600) / 60 + start.mid(3, 2).toInt();
    qint64 s = seconds % 60 + start.mid(6, 2).toInt();
    m += s / 60;
    s %= 60;
    h += m / 60;
    m %= 60;
    return QStringLiteral("%1:%2:%3")
        .arg(h % 24, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

// Returns the thermals the matcher accepts, or all of them without a matcher, each stamped with
// the flight's date and its clock time. The stamps go into the barogram's own thermal objects, not
// into copies, and are written after the matcher has run, so it can't rely on them.
QList<std::shared_ptr<SerializableBusinessObject>> getThermals(Flight& flight,
                                                               const ThermalMatcher& matches) {
    QList<std::shared_ptr<SerializableBusinessObject>> result;
    const QString start = flight.timeStart();
    // A start that isn't in "hh:mm" form gives an invalid time, which counts as 0 seconds; the
    // clock times then start from midnight.
    const int startSeconds =
        QTime::fromString(start, QStringLiteral("hh:mm")).msecsSinceStartOfDay() / 1000;
    for (const auto& thermal : flightThermals(flight)) {
        if (!thermal || (matches && !matches(*thermal))) continue;
        const std::optional<QVariant> offset =
            persistentProperty(*thermal, QStringLiteral("START"));
        // START is an offset in seconds from take-off. Start "23:50" is 85800; with an offset of
        // 900 the sum 86700 shows as "00:05:00", while FLIGHTDATE stays the flight's date.
        const qint64 seconds = startSeconds + (offset ? offset->toLongLong() : 0);
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg((seconds / 3600) % 24, 2, 10, QLatin1Char('0'))
                                 .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
        setPersistentProperty(*thermal, QStringLiteral("FLIGHTDATE"), flight.flightDate());
        setPersistentProperty(*thermal, QStringLiteral("TIME"), time);
        result.append(thermal);
    }
    return result;
}

QString sizeDependablePlotImage(Flight& flight) {
    const auto baro = flightBaro(flight);
    QString symbol = QStringLiteral("BMPNONE");
    if (baro) {
        const int size = baro->size();
        // The limits belong to the smaller class: size 700 gives BMPPLOT, 701 to 1500 BMPPLOT1,
        // 1501 to 3000 BMPPLOT2.
        symbol = size > 3000   ? QStringLiteral("BMPPLOT3")
                 : size > 1500 ? QStringLiteral("BMPPLOT2")
                 : size > 700  ? QStringLiteral("BMPPLOT1")
                               : QStringLiteral("BMPPLOT");
    }
    // One limit set by hand is enough for the MAN form: size 2000 gives BMPPLOT2MAN, and a flight
    // without a barogram BMPPLOTMAN.
    if (!flight.startUtc().isEmpty() || !flight.landUtc().isEmpty())
        symbol = symbol == QLatin1String("BMPNONE") ? QStringLiteral("BMPPLOTMAN")
                                                    : symbol + QStringLiteral("MAN");
    return symbol;
}

void debOutBaroStatus(Flight& flight) {
    VS_SCOPE("FLIGHT:_DEBOUTBAROSTATUS");
    QString status;
    const auto raw = flight.rawFlightAs<RawFlight>();
    // The order of the tests matters: each later one uses a pointer the earlier ones have found to
    // be set.
    if (!flightBaro(flight))
        status = QStringLiteral("noBaro");
    else if (!raw)
        status = QStringLiteral("noRaw");
    else if (!raw->baro())
        status = QStringLiteral("noRawBaro");
    else if (raw->baro()->graphValues().isEmpty())
        status = QStringLiteral("noGraph");
    else
        status = QStringLiteral("ok");
    VS_TRACE(flight.flightDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
             status);
}

// Makes the functions above reachable by property name. Only BARO can be written; the others have
// no setter.
void registerRawFlightProperties() {
    Flight::registerProperty(
        QStringLiteral("BARO"), [](Flight& f) { return baroValue(flightBaro(f)); },
        [](Flight& f, const QVariant& v) -> QVariant {
            // An object of another type casts to null, so assigning it removes the barogram.
            setFlightBaro(f, std::dynamic_pointer_cast<Barogram>(toObject(v)));
            return v;
        });
    Flight::registerProperty(
        QStringLiteral("HASBARO"), [](Flight& f) -> QVariant { return hasFlightBaro(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("HASBAROFROMIGC"), [](Flight& f) -> QVariant { return hasBaroFromIgc(f); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("CANHAVEBARO"), [](Flight& f) -> QVariant { return canHaveBaro(f); },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("SPLITABLE"), [](Flight& f) -> QVariant { return splitable(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("THERMALS"),
        [](Flight& f) -> QVariant {
            QVariantList list;
            for (const auto& t : flightThermals(f))
                list.append(makeObject(std::static_pointer_cast<Object>(t)));
            return list;
        },
        nullptr);
    Flight::registerProperty(
        QStringLiteral("SIZEDEPENDABLEPLOTIMAGE"),
        [](Flight& f) { return makeSymbol(sizeDependablePlotImage(f)); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("GPSBASED"), [](Flight& f) -> QVariant { return gpsBased(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("DEVICEINFO"), [](Flight& f) -> QVariant { return deviceInfo(f); }, nullptr);
    Flight::registerProperty(
        QStringLiteral("DEVICEINFOSHORT"), [](Flight& f) -> QVariant { return deviceInfoShort(f); },
        nullptr);
}

}  // namespace vs
