#include "dialogs/instrument/igc_from_b_records.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QDir>

#include "app/application.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "geo/elevation.h"
#include "tracks/g_record.h"

namespace vs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kNameChars = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

bool allowedHeaderChar(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) return true;
    static const QString signs = QStringLiteral("_-+:.,()[]*#/\\&%$! ") + QString::fromUtf8("äöüßÄÖÜ");
    return signs.contains(c);
}

// The 35 characters of a B record from its "B", or empty when the line is shorter.
QString bRecordCore(const QString& line) {
    return line.size() >= 35 && line.startsWith(QLatin1Char('B')) ? line.left(35) : QString();
}

bool nameTaken(const QString& name, const QStringList& taken, const QString& folder) {
    if (taken.contains(name, Qt::CaseInsensitive)) return true;
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(name + QStringLiteral(".IGC")));
}

}  // namespace

int defaultElevation(double laenge, double breite) {
    int error = 0;
    return getHoehe(laenge, breite, error, 1, false);
}

QString filterIgcHeaderLine(const QString& line) {
    QString out;
    out.reserve(line.size());
    for (QChar c : line)
        if (allowedHeaderChar(c)) out += c;
    return out;
}

QString verifyBRecords(const QString& text, bool& corrected, const ElevationLookup& elevation) {
    // The last B record, not the last "B": G records are hexadecimal and hold the letter.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    QString last;
    for (auto it = lines.crbegin(); it != lines.crend() && last.isEmpty(); ++it) last = bRecordCore(*it);
    if (last.isEmpty() || bRecordAltiGps(last) <= 20000) return text;

    const int lastAltitude = bRecordAltiGps(last) - 65536;
    const double breite = bRecordBreiteDezimal(last);
    const double laenge = bRecordLaengeDezimal(last);
    const int terrain = elevation ? elevation(laenge, breite) : 9999;
    const int correction = (terrain == 9999 || terrain == -9999) ? -lastAltitude : terrain - lastAltitude;

    QString out;
    out.reserve(lines.size() * 37);
    for (const QString& line : lines) {
        const QString record = bRecordCore(line);
        if (record.isEmpty()) continue;
        int altitude = bRecordAltiGps(record);
        if (altitude > 20000) altitude -= 65536;
        altitude = std::max(0, altitude + correction);
        out += record.left(30) + QStringLiteral("%1").arg(altitude, 5, 10, QLatin1Char('0')) + kCrLf;
    }
    corrected = true;
    return out;
}

IgcBuildResult buildIgcFromBRecords(QString& buffer, const RawFlight& flight, const QString& modelCaption,
                                    const IgcHeaderValues& header, const QDate& today,
                                    const ElevationLookup& elevation) {
    IgcBuildResult result;
    if (buffer.isEmpty()) buffer = QStringLiteral("ERROR");
    if (buffer == QStringLiteral("ERROR")) {
        result.text = buffer;
        return result;
    }
    QStringList lines;
    if (!buffer.startsWith(QLatin1Char('B'))) {
        const int split = buffer.indexOf(QStringLiteral("\r\nB"));
        // A header without any B record holds no track.
        if (split < 0) {
            buffer = QStringLiteral("ERROR");
            result.text = buffer;
            return result;
        }
        lines = buffer.left(split).split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
        buffer = buffer.mid(split + 2);
    }
    // A name in the instrument's own code (UTF-8, say) read byte by byte is no text this
    // program may judge: it is kept as the bytes came.
    for (QString& line : lines) line.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    const qsizetype fromInstrument = lines.size();
    lines.prepend(QStringLiteral("A") + QLatin1String(kIgcManufacturer) + QLatin1Char(' ') + versionText());

    const QDate date = flight.flightDate();
    const auto add = [&lines](const QString& line) { addLineToIgcHeader(lines, line); };
    add(QStringLiteral("HFDTE") + date.toString(QStringLiteral("ddMMyy")));
    add(QStringLiteral("HOFTYFRTYPE: ") + (flight.device().isEmpty() ? modelCaption : flight.device()));
    if (!flight.firmware().isEmpty()) add(QStringLiteral("HORFWFIRMWAREVERSION: ") + flight.firmware());
    add(QStringLiteral("HOPLTPILOT: ") + header.pilot);
    add(QStringLiteral("HOGTYGLIDERTYPE: ") + header.wing);
    add(QStringLiteral("HOGIDGLIDERID: ") + header.olcId);
    add(QStringLiteral("HOCIDCOMPETITIONID: ") + header.contest);
    add(QStringLiteral("HODTM100GPSDATUM: WGS-84"));
    add(QStringLiteral("HOCCLCOMPETITION CLASS: ") + header.olcClass);
    // A site nobody named is left out, as every empty value is: a word for "unknown" in the
    // pilot's language would be read as the site's name by whatever reads the file.
    add(QStringLiteral("HOSITSITE: ") + header.area);

    QString text;
    text.reserve(buffer.size() + 2048);
    QStringList iLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The instrument's lines stand from the second on; the program's are added after them.
        const bool sent = i >= 1 && i <= fromInstrument;
        const QString clean = sent ? line : filterIgcHeaderLine(line);
        if (clean.startsWith(QLatin1Char('I')))
            iLines += clean;
        else
            text += clean + kCrLf;
    }
    for (const QString& line : iLines) text += line + kCrLf;

    QString records = verifyBRecords(buffer, result.corrected, elevation);
    if (!records.isEmpty() && !records.endsWith(QLatin1Char('\n'))) records += kCrLf;
    text += records;
    text += QStringLiteral("L") + QLatin1String(kIgcManufacturer) + kCrLf;
    text += QStringLiteral("L Volatiscriptor ") + versionText() + kCrLf;
    text += QStringLiteral("L Created ") + today.toString(QStringLiteral("dd.MM.yyyy")) + kCrLf;
    if (result.corrected) {
        text += QStringLiteral("L Invalid altitudes (corrected)!") + kCrLf;
        zulErrorBox(pdbTxt1(98159, date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(',') + flight.timeStart()),
                    pdbTxt(98160));
    } else {
        for (const QString& g : makeGRecords(text)) text += g + kCrLf;
    }
    result.text = text;
    return result;
}

QString bRecordFromTrackPoint(const GarminTrackPoint& point) {
    if (!point.valid) return {};
    const QString record = makeBRecord(point.breite, point.laenge, point.hoehe, point.trackTime, QStringLiteral("A"), 0);
    return record.isEmpty() ? QString() : record + kCrLf;
}

QString freeIgcName(const QDate& date, const QString& pilotCode, const QStringList& taken, const QString& folder) {
    const QString stem = date2Igc(date);
    if (stem.isEmpty()) return {};
    const QString base = stem + pilotCode;
    for (QChar c : kNameChars)
        if (!nameTaken(base + c, taken, folder)) return base + c;
    // Every one-character ending is taken: never hand out a taken name, add a second one.
    for (QChar c : kNameChars)
        for (QChar d : kNameChars)
            if (!nameTaken(base + c + d, taken, folder)) return base + c + d;
    return {};
}

}  // namespace vs
