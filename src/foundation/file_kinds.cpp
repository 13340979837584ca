#include "foundation/file_kinds.h"

#include <QByteArray>
#include <QFile>
#include <QStringView>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/trace.h"

namespace vs {

namespace {

// The logbook's class attribute sits in the root element, near the start of the file.
constexpr qint64 kLogbuchProbeBytes = 400;
const QByteArray kLogbuchClass = QByteArrayLiteral("CLASSNAME=\"LOGBUCH\"");

// Enough for any export's column line; keeps a file without line ends from being read whole.
constexpr qint64 kFlyChartLineLimit = 65536;

// IGC lines are far shorter; the rest of a longer line is skipped, not read as a new line.
constexpr int kIgcLineLimit = 256;

bool endsWithExt(const QString& name, QLatin1String ext) {
    return name.endsWith(ext, Qt::CaseInsensitive);
}

bool isTwoDigits(QStringView s) {
    return s.size() == 2 && s[0].isDigit() && s[1].isDigit() && s[0].unicode() < 128 &&
           s[1].unicode() < 128;
}

// "dd", "mm", "yy" under the run's date settings: two-digit years counted from 1970.
QDate dateFromGroups(QStringView day, QStringView month, QStringView year) {
    if (!isTwoDigits(day) || !isTwoDigits(month) || !isTwoDigits(year)) return {};
    const int yy = year.toInt();
    const QDate date(yy < 70 ? 2000 + yy : 1900 + yy, month.toInt(), day.toInt());
    return date.isValid() ? date : QDate();
}

// One line without its line end, cut to the limit; FALSE at the end of the file.
bool readLimitedLine(QFile& file, QByteArray& line) {
    line.clear();
    char c = 0;
    bool any = false;
    while (file.getChar(&c)) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kIgcLineLimit) line.append(c);
    }
    if (line.endsWith('\r')) line.chop(1);
    return any;
}

}  // namespace

QString imageFileMask() {
    return QStringLiteral("*.JPG;*.BMP;*.PNG;*.GIF;*.WMF");
}

bool isImageFile(const QString& nameOrExtension) {
    const int dot = nameOrExtension.lastIndexOf(QLatin1Char('.'));
    const QString ext = (dot < 0 ? nameOrExtension : nameOrExtension.mid(dot + 1)).toUpper();
    if (ext.isEmpty()) return false;
    return (imageFileMask() + QLatin1Char(';'))
        .contains(QStringLiteral("*.") + ext + QLatin1Char(';'));
}

bool isLogbuchFile(const QString& file) {
    if (!endsWithExt(file, QLatin1String(".XML"))) return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(kLogbuchProbeBytes).contains(kLogbuchClass);
}

bool isFlyChartFile(const QString& file) {
    VS_SCOPE("ISFLYCHARTFILE");
    return protect(
        [&] {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) return false;
            const QByteArray first = f.readLine(kFlyChartLineLimit);
            return first.contains("FLNUM") && first.contains("FLDATA") && first.contains("FLSTIME");
        },
        [](const Error&) { return false; });
}

QDate extractDateFromHfdte(const QString& line) {
    const QLatin1String longForm("HFDTEDATE:");
    const int at = line.indexOf(longForm);
    QStringView digits;
    if (at >= 0) {
        // Some loggers put a blank after the colon ("HFDTEDATE: 030418").
        int from = at + longForm.size();
        while (from < line.size() && line[from] == QLatin1Char(' ')) ++from;
        digits = QStringView(line).mid(from);
    } else {
        digits = QStringView(line).mid(5);
    }
    return dateFromGroups(digits.mid(0, 2), digits.mid(2, 2), digits.mid(4, 2));
}

QString getIgcTimeStamp(const QString& file) {
    VS_SCOPE("GETIGCTIMESTAMP");
    if (!endsWithExt(file, QLatin1String(".IGC"))) return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        VS_TRACE(file, -1, static_cast<int>(f.error()), f.errorString());
        return {};
    }
    QDate date;
    QByteArray bytes;
    while (readLimitedLine(f, bytes) && !bytes.isEmpty()) {
        const QString line = QString::fromLatin1(bytes);
        if (!date.isValid()) {
            if (line.startsWith(QLatin1String("HFDTE"))) date = extractDateFromHfdte(line);
            continue;
        }
        if (!line.startsWith(QLatin1Char('B'))) continue;
        const QStringView time = QStringView(line).mid(1, 6);
        if (!isTwoDigits(time.mid(0, 2)) || !isTwoDigits(time.mid(2, 2)) ||
            !isTwoDigits(time.mid(4, 2))) {
            // A cut-off fix time would give a stamp that matches no flight.
            VS_TRACE(file, QStringLiteral("B record without a time"), line);
            return {};
        }
        QString stamp = date.toString(QStringLiteral("yyyyMMdd"));
        stamp.append(time.mid(0, 2)).append(QLatin1Char(':'));
        stamp.append(time.mid(2, 2)).append(QLatin1Char(':'));
        return stamp.append(time.mid(4, 2));
    }
    return {};
}

}  // namespace vs
