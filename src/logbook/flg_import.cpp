/*
 * Decodes a binary logbook file into FlgFlight records and carries their values over to the
 * flights of a Logbuch. FlgFlightSet::read() loads the whole file and walks it with one shared
 * position, which each successful FlgFlight::readFromString() moves to the start of the next
 * record. The field decoders depend on that order: each takes its bytes at the position and leaves
 * it at the next field. Decoded records are sorted by possible() into the ones to import and the
 * ones left out. importFlgFlights() then finds or creates a flight for each record by its id(),
 * and readFromFlgFlight() copies the values by property name.
 */
#include "logbook/flg_import.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/trace.h"
#include "logbook/flight.h"
#include "logbook/logbuch.h"

namespace vs {

namespace {

// The file's header before the record count.
constexpr int kHeaderSize = 12;

quint8 byteAt(const QByteArray& content, qsizetype position) {
    // The cast to quint8 matters: a plain char of 0x80 or more may be negative, and its sign bits
    // would spoil the value readInt() puts together. A position outside the content reads as 0.
    return position >= 0 && position < content.size() ? quint8(content.at(position)) : 0;
}

// A count or length kept unsigned in the file: the 16 bits as they are.
qint64 unsignedOf(qint32 value) {
    // Undoes the sign that readInt() gave the value: 40000 arrives here as -25536 and leaves as
    // 40000.
    return value & 0xFFFF;
}

// The value of the number at the start of the text ("-3.5 m" gives -3.5); 0 without one.
double leadingNumber(const QString& text) {
    // The decimal mark must be a point, so callers replace a comma first. Text that does not begin
    // with a number, apart from blanks, gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d*\\.?\\d+"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// The worst sink written into the remarks ("Thermik, -2,8 m/s"), or 0.
double sinkFromRemarks(const QString& remarks) {
    // For "Thermik, -2,8 m/s" the text from the first dash is "-2,8 m/s", cut after the "m" to
    // "-2,8 m", and with a point it gives -2.8. Only the first dash counts: in "Nord-Ost, -2,8
    // m/s" the letters after it are no number, and the result is 0.
    const qsizetype dash = remarks.indexOf(QLatin1Char('-'));
    if (dash < 0) return 0;
    QString part = remarks.mid(dash);
    const qsizetype unit = part.indexOf(QStringLiteral("m/s"));
    if (unit < 0) return 0;
    part = part.left(unit + 1).trimmed();
    part.replace(QLatin1Char(','), QLatin1Char('.'));
    return leadingNumber(part);
}

}  // namespace

qint32 FlgFlight::readInt(const QByteArray& content, qsizetype& position, bool shortField) {
    // Low byte first, and signed: the bytes E4 FF give -28. A long field takes up four bytes, but
    // only its first two carry the value; the other two are skipped.
    const auto value = static_cast<qint16>(byteAt(content, position) |
                                           (byteAt(content, position + 1) << 8));
    position += shortField ? 2 : 4;
    return value;
}

QString FlgFlight::readString(const QByteArray& content, qsizetype& position, int length,
                              bool oem) {
    QByteArray bytes = content.mid(position, length);
    // The position moves by the full field width, however short the text is, so that the next
    // field is read from its own place.
    position += length;
    const qsizetype zero = bytes.indexOf('\0');
    // What follows the first zero byte is padding and must go before the decoding, or it would end
    // up in the text.
    if (zero >= 0) bytes.truncate(zero);
    // The same byte means different letters in the two code pages: "ü" is 0x81 in code page 850
    // and 0xFC in Windows-1252.
    return oem ? fromCp850(bytes) : fromWin1252(bytes);
}

QDate FlgFlight::readDate(const QByteArray& content, qsizetype& position) {
    const int day = byteAt(content, position);
    const int month = byteAt(content, position + 1);
    position += 2;
    const int year = readInt(content, position, true);
    return QDate(year, month, day);  // invalid for a day or month that is none
}

QString FlgFlight::readTime(const QByteArray& content, qsizetype& position) {
    // The time is stored as the number hours * 100 + minutes: 1435 gives "14:35:00" and 930 gives
    // "09:30:00". Nothing is checked here, so 1275 gives "12:75:00", which possible() turns down
    // later.
    const qint64 value = unsignedOf(readInt(content, position, false));
    const qint64 minutes = value % 100;
    const qint64 hours = (value - minutes) / 100;
    return QStringLiteral("%1:%2:00")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'));
}

bool FlgFlight::readFromString(const QByteArray& content, qsizetype& position) {
    if (position < 0 || content.size() - position < kRecordSize) return false;
    // Works on a copy of the position, so that a return of false further down leaves the caller's
    // position where it was.
    qsizetype p = position;
    nFlightNumber = unsignedOf(readInt(content, p, false));
    // The raw date bytes are only looked at, with p left in place, because readDate() reads the
    // same four bytes again. The order and widths of the reads from here to n4 are the file's
    // layout and add up to kRecordSize; a read left out or added shifts every later field.
    nDay = byteAt(content, p);
    nMonth = byteAt(content, p + 1);
    qsizetype yearAt = p + 2;
    nYear = readInt(content, yearAt, true);
    dDate = readDate(content, p);
    nBaroInterval = readInt(content, p, false);
    cPilot = readString(content, p, 128);
    cRemarks = readString(content, p, 256);
    cGeraet = readString(content, p, 128);
    cAufgabe = readString(content, p, 128);
    cGebiet = readString(content, p, 128);
    // The take-off and landing places are the two texts in code page 850; the other texts are in
    // Windows-1252.
    cStart = readString(content, p, 128, true);
    cStartZeit = readTime(content, p);
    nStartHoehe = readInt(content, p, false);
    cLandung = readString(content, p, 128, true);
    cLandeZeit = readTime(content, p);
    nLandeHoehe = readInt(content, p, false);
    nMaxA1 = readInt(content, p, false);
    nMaxA2 = readInt(content, p, false);
    // Climb and sink are stored in tenths: 35 becomes 3.5.
    nMaxSteigen = readInt(content, p, false) / 10.0;
    nMaxSinken = readInt(content, p, false) / 10.0;
    // The remarks are consulted only when the sink field holds 0; a stored value has priority.
    if (nMaxSinken == 0 && cRemarks.contains(QLatin1Char('-')))
        nMaxSinken = sinkFromRemarks(cRemarks);
    n1 = readInt(content, p, false);
    nStrecke = unsignedOf(readInt(content, p, false));
    cWetter = readString(content, p, 256);
    nSpeed = unsignedOf(readInt(content, p, false));
    nWind = unsignedOf(readInt(content, p, false));
    nBaroSteps = readInt(content, p, false);
    // This is not the key of the import: id() uses the landing time in place of the pilot and has
    // no colons.
    cId = dDate.toString(QStringLiteral("yyyyMMdd")) + cStartZeit +
          cPilot.toUpper().remove(QLatin1Char(' '));
    n2 = readInt(content, p, false);
    n3 = readInt(content, p, false);
    n4 = readInt(content, p, false);
    // The barogram steps belong to the record; a record cut inside them is not taken.
    const qsizetype steps = qMax(0, nBaroSteps);
    // A negative step count was taken as none above, so the position can never move backwards.
    if (content.size() - p < steps * kBytesPerStep) return false;
    position = p + steps * kBytesPerStep;
    return true;
}

QString FlgFlight::id() const {
    // Records with the same date, take-off and landing times share one id, whoever the pilot is.
    // An invalid date adds no digits, which leaves only the times.
    QString id = dDate.toString(QStringLiteral("yyyyMMdd")) + cStartZeit + cLandeZeit;
    return id.remove(QLatin1Char(':'));
}

bool FlgFlight::possible() const {
    const auto timeOfDay = [](const QString& text) {
        // The strict pattern rejects what readTime() lets through, such as "12:75:00" or hours
        // above 23.
        return QTime::fromString(text, QStringLiteral("hh:mm:ss")).isValid();
    };
    // No flight of such a logbook lies ahead or before flying began.
    return dDate.isValid() && dDate.year() >= 1900 && dDate <= QDate::currentDate().addDays(1) &&
           timeOfDay(cStartZeit) && timeOfDay(cLandeZeit);
}

// A name added here needs its branch in property() too; without one, hasProperty() says yes and
// readFromFlgFlight() hands the flight an empty QVariant.
const QStringList& FlgFlight::propertyNames() {
    static const QStringList names = {
        "BARO",  "ID",        "PILOT",      "MAXA1",    "MAXA2",       "FLIGHTDATE",
        "MAXASCENT", "TIMESTART", "TIMELAND", "WING",   "REMARKS",     "TASK",
        "AREA",  "CLIMATE",   "START",      "LAND",     "ALTSTART",    "ALTLAND",
        "MAXDESCENT", "DISTANCE", "WINDBEARING", "WINDSPEED", "SPEED"};
    return names;
}

bool FlgFlight::hasProperty(const QString& name) const {
    return propertyNames().contains(name.toUpper());
}

QVariant FlgFlight::property(const QString& name) const {
    const QString n = name.toUpper();
    if (n == QLatin1String("ID")) return id();
    if (n == QLatin1String("PILOT")) return cPilot;
    if (n == QLatin1String("MAXA1")) return nMaxA1;
    if (n == QLatin1String("MAXA2")) return nMaxA2;
    if (n == QLatin1String("FLIGHTDATE")) return dDate;
    if (n == QLatin1String("MAXASCENT")) return nMaxSteigen;
    if (n == QLatin1String("TIMESTART")) return cStartZeit;
    if (n == QLatin1String("TIMELAND")) return cLandeZeit;
    if (n == QLatin1String("WING")) return cGeraet;
    if (n == QLatin1String("REMARKS")) return cRemarks;
    if (n == QLatin1String("TASK")) return cAufgabe;
    if (n == QLatin1String("AREA")) return cGebiet;
    if (n == QLatin1String("CLIMATE")) return cWetter;
    if (n == QLatin1String("START")) return cStart;
    if (n == QLatin1String("LAND")) return cLandung;
    if (n == QLatin1String("ALTSTART")) return nStartHoehe;
    if (n == QLatin1String("ALTLAND")) return nLandeHoehe;
    if (n == QLatin1String("MAXDESCENT")) return nMaxSinken;
    if (n == QLatin1String("DISTANCE")) return nStrecke;
    // nWind answers the wind's bearing and nSpeed the wind's speed. SPEED comes from nVMax, which
    // readFromString() does not set.
    if (n == QLatin1String("WINDBEARING")) return nWind;
    if (n == QLatin1String("WINDSPEED")) return nSpeed;
    if (n == QLatin1String("SPEED")) return nVMax;
    return {};  // BARO: the records hold no barogram
}

FlgFlightSet::FlgFlightSet(const QString& path) {
    VS_TRACE(QFileInfo(path).isFile() ? QStringLiteral("exists") : QStringLiteral("missing"),
             path);
    if (!path.isEmpty() && QFileInfo(path).isFile()) read(path);
}

void FlgFlightSet::read(const QString& path) {
    VS_SCOPE("FLGFLIGHTSET:READ");
    cFile_ = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const qint64 size = file.size();
    const QByteArray content = file.readAll();
    // A short read, or content without room for header and count, ends here with logbook_ still
    // false. The test also guarantees the twelve header bytes that are scanned further down.
    if (content.size() < size || content.size() < kHeaderSize + 4) return;
    qsizetype position = kHeaderSize;
    declared_ = static_cast<int>(unsignedOf(FlgFlight::readInt(content, position, false)));
    for (int i = 0; i < declared_; ++i) {
        FlgFlight record;
        if (!record.readFromString(content, position)) {
            VS_TRACE(QStringLiteral("records read: ") + QString::number(i) + QStringLiteral(" of ") +
                     QString::number(declared_));
            // Reading cannot go on past a cut record, since the next one's start is known only
            // from this one's step count. The records before it stay, and complete() becomes
            // false.
            break;
        }
        // Numbered before the sorting, so that a record in either list keeps its place in the
        // file.
        record.nOrdinal = i + 1;
        (record.possible() ? aFlights_ : leftOut_).append(record);
    }
    // Another file's bytes give a count and records too, but no date and time that can be. A
    // logbook of no records has its header text; bytes of nothing (zeros) are none.
    const bool header = std::any_of(content.begin(), content.begin() + kHeaderSize, [](char c) { return c != 0; });
    // With a count of 0 the file must be exactly 16 bytes long, with a header that is not all
    // zeros. With any other count at least one record must have a possible date and times.
    logbook_ = declared_ == 0 ? content.size() == kHeaderSize + 4 && header : !aFlights_.isEmpty();
}

void readFromFlgFlight(Flight& flight, const FlgFlight& record, const QString& /*property*/,
                       bool /*flag*/) {
    for (const QString& name : Flight::readAccessorNames()) {
        // The record never holds a barogram; writing its empty one would drop the flight's.
        if (name == QLatin1String("BARO") || !record.hasProperty(name) ||
            !flight.hasWriteAccess(name))
            continue;
        flight.setProperty(name, record.property(name));
    }
}

int importFlgFlights(Logbuch& logbook, const FlgFlightSet& set) {
    VS_SCOPE("SDILOGBUCH:IMPORTFLG");
    int taken = 0;
    for (const FlgFlight& record : set.flights()) {
        // An identity the logbook does not hold gives no flight here, and the record then gets a
        // new one.
        FlightPtr flight = logbook.getFlight(logbook.getFlightIndexById(record.id()));
        if (!flight) flight = logbook.createFlight();
        for (const QString& property : Flight::importProps())
            readFromFlgFlight(*flight, record, property, false);
        logbook.addFlight(flight, true, 0, false, false);
        ++taken;
    }
    // The index is updated once, after the last record, and not at all when the set was empty.
    if (taken != 0) logbook.updateIndex();
    return taken;
}

}  // namespace vs
