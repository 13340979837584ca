#include "tracks/igc_reader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>
#include <QStringView>
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/whole_file.h"
#include "foundation/file_kinds.h"
#include "foundation/local_time.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/profiler.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "geo/time_zone.h"
#include "tracks/fix_screen.h"
#include "tracks/igc_records.h"
#include "tracks/vector_state.h"

namespace vs {

namespace {

// Minimal B record: "B", time, latitude, longitude, validity and both altitudes.
constexpr qsizetype kMinBRecordLength = 35;
// G loads outside this range are not accelerations (other data in the same field).
constexpr double kMaxPlausibleG = 20.0;

IgcDeviceInfoFunction& xctFunction() {
    static IgcDeviceInfoFunction f;
    return f;
}

IgcDeviceInfoFunction& skytraxxFunction() {
    static IgcDeviceInfoFunction f;
    return f;
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The leading decimal number of a text; nothing when it holds none.
std::optional<double> leadingDecimal(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) ++i;
    bool digits = false;
    while (i < s.size() && (isDigit(s[i]) || s[i] == QLatin1Char('.'))) {
        digits = digits || isDigit(s[i]);
        ++i;
    }
    if (!digits) return std::nullopt;
    bool ok = false;
    const double v = s.mid(start, i - start).toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A G load from a logger line, when the text there is one.
std::optional<double> plausibleG(QStringView s) {
    const std::optional<double> g = leadingDecimal(s);
    if (g && *g > 0 && *g <= kMaxPlausibleG) return g;
    return std::nullopt;
}

// The value of a time-zone record in seconds: hours with a fraction ("+5.50", "-3", "2h") or
// hours and minutes ("+05:30"); none for anything else or beyond 14 hours.
std::optional<int> igcZoneSeconds(const QString& value) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?)(\\d{1,2})(?:([.,]\\d+)|:(\\d{2}))?\\s*(?:h|H|hours?|UTC)?\\s*$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch()) return std::nullopt;
    double hours = m.captured(2).toInt();
    if (!m.captured(3).isEmpty()) hours += QString(m.captured(3)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    if (!m.captured(4).isEmpty()) hours += m.captured(4).toInt() / 60.0;
    if (hours > 14) return std::nullopt;
    // Zones lie on quarter hours.
    int seconds = static_cast<int>(std::lround(hours * 4)) * 900;
    return m.captured(1) == QLatin1String("-") ? -seconds : seconds;
}

// The time of day of a fix, as its record writes it, from its seconds on the fix clock's time
// line (which goes on past midnight).
QString fixTimeText(qint32 onLine) {
    const qint32 secondsOfDay = onLine % 86400;
    return TimeBuilder::textOf(secondsOfDay / 3600, secondsOfDay / 60 % 60, secondsOfDay % 60);
}

// An IGC digit-form longitude (DDDMMmmm) in 1/100000 degree.
int igcLongitudeUnits(qint64 igc) {
    const double units = 100000.0 * igc2DezimalGrad(double(igc) / 100000.0);
    // Half away from zero, as lround, without a call of the library: the screen takes every
    // fix's position. Both parts of the number are exact.
    const auto whole = static_cast<qint64>(units);
    const double rest = units - static_cast<double>(whole);
    return static_cast<int>(whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0));
}

// The firmware text of an XCSoar header line: from "ANDROID" or "KOBO" on, or the value.
QString xcsoarFirmware(const QString& line, const QString& value) {
    const QString upper = line.toUpper();
    qsizetype at = upper.indexOf(QLatin1String("ANDROID"));
    if (at < 0) at = upper.indexOf(QLatin1String("KOBO"));
    return at >= 0 ? line.mid(at) : value;
}

// The first line end (CR or LF) at or after from; size when there is none. Eight characters
// are compared at a time where the processor allows it: a long flight has millions.
qsizetype nextLineEnd(const char16_t* text, qsizetype from, qsizetype size) {
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    for (; i + 8 <= size; i += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const int ends =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(chunk, cr), _mm_cmpeq_epi16(chunk, lf)));
        if (ends != 0) return i + std::countr_zero(static_cast<unsigned>(ends)) / 2;
    }
#endif
    for (; i < size; ++i)
        if (text[i] == u'\r' || text[i] == u'\n') return i;
    return size;
}

constexpr int kTextRecordAmongFixes = 49210;
constexpr int kTextNoFix = 49211;
constexpr int kTextTooFewFixes = 49212;
constexpr int kTextNoFlightTrack = 99457;

// The 1-based line of the file a line view into the buffer stands on: blank lines count,
// as the pilot's editor counts them (CR LF is one line end).
qsizetype fileLineNumber(const QString& buffer, QStringView line) {
    const qsizetype offset = line.data() - buffer.constData();
    const QStringView before = QStringView(buffer).left(offset);
    // A file of CR line ends alone (old Mac style) counts those.
    const QLatin1Char end(buffer.contains(QLatin1Char('\n')) ? '\n' : '\r');
    return 1 + before.count(end);
}

// A file in the program's own temporary folders: a copy it downloaded itself.
bool isProgramsOwnCopy(const QString& fileName) {
    const QString folder = QFileInfo(fileName).canonicalPath();
    if (folder.isEmpty()) return false;
    const QString systemTemp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    for (const QString& own : {tempDirectory(), dataDir() + QStringLiteral("TMP~/")}) {
        const QString ownFolder = QFileInfo(own).canonicalFilePath();
        // Without a private folder of its own the program names the system's, which holds
        // anybody's files.
        if (ownFolder == systemTemp) continue;
        if (!ownFolder.isEmpty() && (folder == ownFolder || folder.startsWith(ownFolder + QLatin1Char('/'))))
            return true;
    }
    return false;
}

QList<QStringView> splitLines(const QString& buffer) {
    QList<QStringView> lines;
    // A fix record with its line end takes about 40 characters.
    lines.reserve(buffer.size() / 36 + 16);
    const char16_t* const text = reinterpret_cast<const char16_t*>(buffer.constData());
    const qsizetype size = buffer.size();
    qsizetype start = 0;
    while (start < size) {
        const qsizetype end = nextLineEnd(text, start, size);
        if (end > start) lines.append(QStringView(text + start, end - start));
        start = end + 1;
    }
    return lines;
}

bool startsWithLxsx(QStringView line) {
    return line.size() >= 4 && line[0] == QLatin1Char('L') && line[1] == QLatin1Char('X') &&
           line[2] == QLatin1Char('S') && line[3] == QLatin1Char('X');
}

// The record check: inside the fix block (from the first B record to a G record or an L
// record of another kind) only B records and the logger's own L records may stand; F, E,
// K and D (differential GPS) records there are dropped. Answers the 0-based index of the
// first faulty line, or -1; lines keeps the lines that stay.
qsizetype checkFixBlock(QList<QStringView>& lines, double& maxG) {
    // The lines that stay are gathered only once one has been dropped: most files have none.
    QList<QStringView> kept;
    bool dropped = false;
    bool inBlock = false;
    const qsizetype n = lines.size();
    const QStringView* const line = lines.constData();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype runStart = i;
        while (inBlock && i < n && !line[i].isEmpty() &&
               (line[i][0] == QLatin1Char('F') || line[i][0] == QLatin1Char('E') ||
                line[i][0] == QLatin1Char('K') || line[i][0] == QLatin1Char('D')))
            ++i;
        if (i > runStart) {
            if (!dropped) {
                dropped = true;
                kept.reserve(n);
                for (qsizetype k = 0; k < runStart; ++k) kept.append(line[k]);
            }
            // The line that moves up is not examined.
            if (i < n) kept.append(line[i]);
            ++i;
            continue;
        }
        const QStringView here = line[i];
        const QChar c = here.isEmpty() ? QChar() : here[0];
        if (!inBlock && c == QLatin1Char('B')) inBlock = true;
        bool loggerLine = false;
        if (inBlock && c != QLatin1Char('B')) {
            if (c == QLatin1Char('G')) {
                inBlock = false;
            } else if (c == QLatin1Char('L')) {
                const bool colon = here.contains(QLatin1Char(':'));
                if (here.startsWith(QLatin1String("LXSX")) && colon) {
                    const QStringList fields =
                        getToken(here.toString(), QStringLiteral(";"), false);
                    // Newer loggers keep other values (altitudes, times) in these fields:
                    // only a field labelled as the G load is one.
                    const QLatin1String label("GF:");
                    std::optional<double> g;
                    if (fields.size() >= 6) {
                        if (fields[5].startsWith(label))
                            g = plausibleG(QStringView(fields[5]).mid(3));
                    } else if (fields.size() >= 2 && fields[1].startsWith(label)) {
                        g = plausibleG(QStringView(fields[1]).mid(3));
                    }
                    if (g) maxG = *g;
                    inBlock = false;
                } else if (here.startsWith(QLatin1String("LXSX")) ||
                           (here.startsWith(QLatin1String("LXC")) && colon) ||
                           here.startsWith(QLatin1String("LFLY"))) {
                    loggerLine = true;  // the logger's own lines among the fixes
                } else {
                    inBlock = false;
                }
            }
        }
        if (inBlock && c != QLatin1Char('B') && !loggerLine) {
            if (dropped)
                lines = std::move(kept);
            else
                lines.resize(i);
            return i;
        }
        if (dropped) kept.append(here);
        ++i;
    }
    if (dropped) lines = std::move(kept);
    return -1;
}

}  // namespace

QString igcRecordFault(const QString& text) {
    QList<QStringView> lines = splitLines(text);
    if (lines.isEmpty()) return {};
    const QList<QStringView> original = lines;
    double maxG = 1.0;
    const qsizetype bad = checkFixBlock(lines, maxG);
    if (bad < 0) return {};
    return pdbTxt2(kTextRecordAmongFixes, QString::number(fileLineNumber(text, original[bad])),
                   original[bad].toString().left(80));
}

void setXctDeviceInfoFunction(IgcDeviceInfoFunction function) {
    xctFunction() = std::move(function);
}

void setSkytraxxDeviceInfoFunction(IgcDeviceInfoFunction function) {
    skytraxxFunction() = std::move(function);
}

const ClassInfo& BarogramFromIgc::staticClassInfo() {
    using visibility::kHidden;
    static const ClassInfo info =
        ClassBuilder<BarogramFromIgc>("BAROGRAMFROMIGC", Barogram::staticClassInfo())
            .field("_CPILOT", &BarogramFromIgc::cPilot_, kHidden)
            .field("_CWING", &BarogramFromIgc::cWing_, kHidden)
            .field("_NSERIAL", &BarogramFromIgc::nSerial_, kHidden)
            .field("_CDEVICE", &BarogramFromIgc::cDevice_, kHidden)
            .field("_DFLIGHTDATE", &BarogramFromIgc::dFlightDate_, kHidden)
            .field("_DDATEREAD", &BarogramFromIgc::dDateRead_, kHidden)
            .field("_CFIRMWARE", &BarogramFromIgc::cFirmware_, kHidden);
    return info;
}

std::shared_ptr<BarogramFromIgc> BarogramFromIgc::create() {
    auto baro = std::make_shared<BarogramFromIgc>();
    baro->init();
    return baro;
}

qint32 BarogramFromIgc::calcInterval() {
    if (nCalcInterval_ == 0) {
        const qint32 setting = barogramSettings().baroCalcInterval;
        nCalcInterval_ = setting != 0 ? setting : 2;
    }
    return nCalcInterval_;
}

QVariant BarogramFromIgc::unserializableProperty() const {
    return trackObjectsDumpMode() ? QVariant() : QVariant(true);
}

bool BarogramFromIgc::unserializableOnRead(const KnownObjects&) const {
    return !trackObjectsDumpMode();
}

std::optional<QString> BarogramFromIgc::asString() const {
    return toStringDump(true);
}

bool BarogramFromIgc::readBuffer(const QString& buffer, qint32 interval, const QString& fileName,
                                 bool check, bool winch, bool thirdByte, const QString& manualStart,
                                 const QString& manualLand,
                                 const std::optional<UtcOffsetRule>& rule) {
    VS_SCOPE("BAROGRAMFROMIGC:READBUFFER");
    Q_UNUSED(interval);
    Q_UNUSED(thirdByte);
    QElapsedTimer clock;
    clock.start();
    clearUpperVectorState();
    lastError_.clear();
    acceptedFixes_ = 0;
    findings_ = {};
    dLocalDate_ = QDate();
    appliedUtcOffset_ = 0;
    fileUtcOffset_.reset();

    nMaxG_ = 1.0;
    // The lines without their ends, blank lines dropped; views into the buffer, as a long
    // file has tens of thousands of them.
    QList<QStringView> lines = splitLines(buffer);
    nInterval_ = 0;
    aPointList_.clear();
    lWinde_ = winch;
    VS_PROFILER(QString::number(lines.size()) + QStringLiteral(" lines"));

    if (check && !lines.isEmpty()) {
        const QList<QStringView> original = lines;
        const qsizetype bad = checkFixBlock(lines, nMaxG_);
        if (bad >= 0) {
            const QString faulty = original[bad].toString();
            if (bad > 0) VS_TRACE(original[bad - 1].toString());
            VS_TRACE(QStringLiteral("IGC-Fehler"), faulty, static_cast<qint64>(bad + 1));
            lastError_ = pdbTxt2(kTextRecordAmongFixes, QString::number(fileLineNumber(buffer, original[bad])),
                                 faulty.left(80));
            QString text = fileName.isEmpty() ? pdbTxt(14253) + QLatin1Char(' ')
                                              : pdbTxt(14254) + QStringLiteral("\n\n") + fileName +
                                                    QStringLiteral("\n\n");
            text += lastError_;
            // The pilot's own file is only reported; a copy the program fetched itself may
            // go to the trash, where it can still be got back.
            if (fileName.isEmpty() || !isProgramsOwnCopy(fileName)) {
                zulErrorBox(text, pdbTxt(14256));
            } else if (zulJaNeinBox(text + QStringLiteral("\n\n") + pdbTxt(14255), pdbTxt(14256))) {
                QFile file(fileName);
                if (!file.moveToTrash())
                    VS_TRACE(QStringLiteral("IGC file kept, no trash: ") + fileName);
            }
            lines.clear();
        }
    }

    const bool textMode = barogramSettings().barogramStringMode;
    // The fixes in time order, their seconds on the fix clock's time line, before the screen
    // decides which of them stay; they become the rows in place, without a copy of tens of
    // thousands of fixes in between.
    BaroPointList rows;
    rows.reserve(lines.size());
    QString text;
    if (textMode) text.reserve(lines.size() * 60);
    cPointsAsString_.clear();
    FixFindings findings;
    IgcFixClock fixClock;
    bool carriesGps = false;
    bool xmpCoded = false;
    QString deviceTrace;
    const QString offset = rule ? rule->offset : QString();
    const int mode = rule ? rule->mode : 0;

    const qsizetype lineCount = lines.size();
    const QStringView* const line = lines.constData();
    for (qsizetype i = 0; i < lineCount; ++i) {
        const QStringView view = line[i];
        if (view.isEmpty()) continue;
        const QChar kind = view[0];

        if (kind == QLatin1Char('B')) {
            ++findings.records;
            if (view.size() < kMinBRecordLength) {
                VS_TRACE(QStringLiteral("short B record skipped"), view.toString());
                ++findings.shortRecords;
                // The file ends inside it: a copy broken off, a logger switched off mid-write.
                if (i == lineCount - 1) {
                    findings.lastCutLine = static_cast<int>(fileLineNumber(buffer, view));
                    findings.lastCutText = view.toString();
                }
                continue;
            }
            // A record that cannot be a fix never sets the clock: a time of it would drop
            // the real fixes after it.
            BRecordNumbers fix;
            if (const FixFault fault = bRecordFault(view, fix); fault != FixFault::None) {
                VS_TRACE(QStringLiteral("impossible B record skipped"), view.toString());
                findings.count(fault);
                continue;
            }
            const std::optional<int> onLine = fixClock.step(fix.secondsOfDay);
            if (!onLine) continue;

            const qint64 breite = fix.south ? -fix.latitude : fix.latitude;  // IGC digit form
            const qint64 laenge = fix.west ? -fix.longitude : fix.longitude;

            // Altitudes keep their sign: below sea level a logger writes "-dddd".
            const qint32 pressure = fix.pressureAltitude;
            const qint32 gps = fix.gpsAltitude;
            if (gps > 0) carriesGps = true;
            bool valid = view[24] == QLatin1Char('A');
            if (carriesGps && gps == 0) valid = false;

            double g = 1.0;
            if (i + 1 < lineCount && startsWithLxsx(line[i + 1]))
                g = plausibleG(line[i + 1].mid(4)).value_or(1.0);

            BaroPoint p;
            p.seconds = *onLine;
            p.altitude = pressure;
            p.valid = valid;
            p.gpsDiff = gps - pressure;
            p.breite = static_cast<double>(breite);
            p.laenge = static_cast<double>(laenge);
            p.gLoad = g;
            rows.append(p);
        } else if (kind == QLatin1Char('A')) {
            const QString line = view.toString();
            const QString code = line.mid(1, 3);
            if (code == QLatin1String(kIgcManufacturerCode) || code == QLatin1String("VSR")) {
                // the program's own files carry nothing to take over
            } else if (code == QLatin1String("XMP")) {
                QString device = line.mid(5);
                const qsizetype comma = device.indexOf(QLatin1Char(','));
                if (comma >= 0) device.truncate(comma);
                cDevice_ = device;
                xmpCoded = true;
            } else if (code == QLatin1String("BRA") || code == QLatin1String("FLY")) {
                const QString digits = chrOnly(line, QStringLiteral("0123456789"));
                bool ok = false;
                const qint64 serial = digits.toLongLong(&ok);
                nSerial_ = ok && serial <= INT_MAX ? static_cast<qint32>(serial) : 0;
                cFirmware_ = line.mid(1);
            } else if (code == QLatin1String("XCS")) {
                cDevice_ = QStringLiteral("XCSoar");
            } else if (code == QLatin1String("XCT")) {
                const IgcDeviceInfo info = xctFunction()
                                               ? xctFunction()(line)
                                               : IgcDeviceInfo{QStringLiteral("XCTrack"), {}, 0};
                cDevice_ = info.device;
                cFirmware_ = info.firmware;
                nSerial_ = info.serial;
            } else if (code == QLatin1String("XSX") && line.contains(QLatin1String("SKYTRAXX"))) {
                const IgcDeviceInfo info = skytraxxFunction()
                                               ? skytraxxFunction()(line)
                                               : IgcDeviceInfo{QStringLiteral("Skytraxx"), {}, 0};
                cDevice_ = info.device;
                cFirmware_ = info.firmware;
                nSerial_ = info.serial;
            }
            deviceTrace = cDevice_ + QStringLiteral(", v") + cFirmware_ + QStringLiteral(", sn") +
                          QString::number(nSerial_) + QLatin1Char('(') + line + QLatin1Char(')');
        } else if (kind == QLatin1Char('H') &&
                   (view.startsWith(QLatin1String("HF")) || view.startsWith(QLatin1String("HO")))) {
            const QString line = view.toString();
            const QString subtype = line.mid(2, 3);
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            const QString value = colon >= 0 ? line.mid(colon + 1) : line;
            if (subtype == QLatin1String("PLT")) {
                cPilot_ = value.trimmed();
            } else if (subtype == QLatin1String("GTY")) {
                if (!xmpCoded) cWing_ = value.trimmed();
            } else if (subtype == QLatin1String("TZN")) {
                fileUtcOffset_ = igcZoneSeconds(value);
            } else if (subtype == QLatin1String("DTE")) {
                dFlightDate_ = extractDateFromHfdte(line);
            } else if (subtype == QLatin1String("FTY")) {
                if (cDevice_.isEmpty())
                    cDevice_ = value.trimmed();
                else if (cDevice_.contains(QLatin1String("XCSOAR"), Qt::CaseInsensitive))
                    cFirmware_ = xcsoarFirmware(line, value);
            } else if (subtype == QLatin1String("RFW")) {
                cFirmware_ = xcsoarFirmware(line, value);
                if (line.toUpper().contains(QLatin1String("TOP HAT")))
                    cDevice_ = QStringLiteral("XCSoar/Top Hat");
            }
        }
    }

    // The screen reads the rows themselves: their positions in degrees as the analysis takes
    // them.
    const BaroPoint* const read = rows.constData();
    const auto screenFix = [read](std::size_t k) {
        const BaroPoint& p = read[k];
        return ScreenFix{p.seconds, igcLongitudeUnits(static_cast<qint64>(p.breite)) / 100000.0,
                         igcLongitudeUnits(static_cast<qint64>(p.laenge)) / 100000.0, p.valid};
    };
    const std::vector<std::size_t> leftOut =
        screenFixes(static_cast<std::size_t>(rows.size()), screenFix, findings);
    for (const std::size_t k : leftOut)
        VS_TRACE(QStringLiteral("B record out of reach skipped"), fixTimeText(read[k].seconds),
                 read[k].breite, read[k].laenge);

    bool acceptedYet = false;
    qint64 firstTime = 0;
    int longitudeUnits = 0;
    qint32 lastFixSeconds = 0;
    qsizetype stay = 0;
    std::size_t nextLeftOut = 0;
    BaroPoint* const row = rows.data();
    for (qsizetype k = 0; k < rows.size() && !findings.refused; ++k) {
        if (nextLeftOut < leftOut.size() && leftOut[nextLeftOut] == static_cast<std::size_t>(k)) {
            ++nextLeftOut;
            continue;
        }
        BaroPoint p = row[k];
        const auto breite = static_cast<qint64>(p.breite);
        const auto laenge = static_cast<qint64>(p.laenge);
        if (!acceptedYet) {
            firstTime = p.seconds;
            if (cTimeStart_.isEmpty()) {
                longitudeUnits = igcLongitudeUnits(laenge);
                cTimeStartUtc_ = fixTimeText(p.seconds);
                cTimeStart_ = utcToLocalTime(cTimeStartUtc_, offset, mode, dFlightDate_, longitudeUnits);
                appliedUtcOffset_ = utcOffsetSeconds(offset, mode, dFlightDate_, longitudeUnits);
                dLocalDate_ = localDateOf(dFlightDate_, cTimeStartUtc_, offset, mode, longitudeUnits);
                startLongitude_ = longitudeUnits / 100000.0;
                startLatitude_ = igcLongitudeUnits(breite) / 100000.0;
            }
        }
        acceptedYet = true;
        ++acceptedFixes_;
        lastFixSeconds = p.seconds;
        p.seconds = static_cast<qint32>(p.seconds - firstTime);
        if (textMode) {
            if (!text.isEmpty()) text += QLatin1Char('|');
            text += QString::number(p.seconds) + QLatin1Char(':') + QString::number(p.altitude) +
                    QStringLiteral(":0:0:") + QLatin1Char(p.valid ? '1' : '0') + QLatin1Char(':') +
                    QString::number(p.gpsDiff) + QLatin1Char(':') + QString::number(breite) +
                    QLatin1Char(':') + QString::number(laenge) + QLatin1Char(':') +
                    QString::number(p.gLoad);
        } else {
            row[stay++] = p;
        }
    }
    rows.resize(stay);
    findings_ = findings;

    if (acceptedYet) {
        cTimeLandUtc_ = fixTimeText(lastFixSeconds);
        cTimeLand_ = utcToLocalTime(cTimeLandUtc_, offset, mode, dFlightDate_, longitudeUnits);
    }
    if (textMode) cPointsAsString_ = text;
    if (cDevice_.isEmpty()) {
        cFirmware_.clear();
        nSerial_ = 0;
    }

    VS_PROFILER(QString::number(lineCount) + QStringLiteral(" lines read"));
    if (traceSwitch()) {
        const qint64 ms = clock.elapsed();
        if (ms > 0)
            VS_TRACE(QString::number(lineCount * 1000 / ms) + QStringLiteral(" pkt/s") +
                     (textMode ? QString() : QStringLiteral(", pre-processing")));
        else
            VS_TRACE(QStringLiteral("Problem mit Flug ") + dFlightDate_.toString(Qt::ISODate) +
                     QLatin1Char(',') + cTimeStart_);
        if (!deviceTrace.isEmpty()) VS_TRACE(deviceTrace);
    }

    if (textMode)
        analyze(manualStart, manualLand, true, -1, std::nullopt, false);
    else
        analyze(manualStart, manualLand, true, -1, std::move(rows), false);

    const bool result = !aPointList_.isEmpty();
    if (!result && lastError_.isEmpty()) {
        if (findings.refused)
            lastError_ = pdbTxt2(kTextNoFlightTrack, QString::number(findings.leftOut()),
                                 QString::number(findings.records));
        else
            lastError_ = pdbTxt(acceptedFixes_ == 0 ? kTextNoFix : kTextTooFewFixes);
        // What was found on the way tells the pilot what is wrong with the file.
        const QStringList found = fixFindingTexts(findings);
        if (!found.isEmpty()) lastError_ += QStringLiteral("; ") + found.join(QStringLiteral("; "));
    }
    return result;
}

std::optional<UtcOffsetRule> igcTimeZoneRule(const BarogramFromIgc& baro,
                                             const QString& countryCode) {
    std::optional<int> seconds = baro.fileUtcOffset();
    if (!seconds) {
        const QTime start = QTime::fromString(baro.timeStartUtc().left(8), QStringLiteral("hh:mm:ss"));
        const QDateTime utc(baro.flightDate(), start.isValid() ? start : QTime(12, 0),
                            QTimeZone::utc());
        if (!countryCode.isEmpty())
            seconds = countryUtcOffsetSeconds(countryCode, utc, baro.startLatitude(),
                                              baro.startLongitude());
        // An unknown country: the zone of the nearest main place, with its own summer time;
        // the longitude alone gives a northern summer to New Zealand.
        if (!seconds)
            seconds = nearestZoneUtcOffsetSeconds(utc, baro.startLatitude(), baro.startLongitude());
    }
    if (!seconds) return std::nullopt;
    const int amount = std::abs(*seconds) / 60;
    return UtcOffsetRule{TimeBuilder::textOf(amount / 60, amount % 60, 0).left(5),
                         *seconds < 0 ? -1 : 1};
}

QString igcText(const QByteArray& bytes) {
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (!utf8.hasError()) return text;
    return fromWin1252(bytes);
}

QString igcFileText(const QString& path) {
    return igcText(file2String(path));
}

}  // namespace vs
