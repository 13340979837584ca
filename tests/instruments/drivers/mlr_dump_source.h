#pragma once
// MLR track packets made from the fixes of an IGC file, for the tests of the MLR drivers: a
// fix becomes an 18-byte point record (GPS-epoch seconds, coordinates in 360/2^32 degree,
// altitude in decimetres), points go into data packets, a dump is framed by "DEBUT" and
// "FIN" marker packets. Also the comparison of a decoded B record with its source.

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>
#include <optional>

namespace vs::mlrtest {

struct Fix {
    QDateTime utc;
    double lat = 0;   // degrees
    double lon = 0;
    int gpsAlt = 0;   // metres
    QString record;   // the source B record
};

inline double igcDegrees(const QString& digits, int degreeDigits, QChar hemisphere, QChar negative) {
    const double degrees = digits.left(degreeDigits).toInt() + digits.mid(degreeDigits, 5).toInt() / 60000.0;
    return hemisphere == negative ? -degrees : degrees;
}

// The B records of an IGC text with their UTC dates: the HFDTE date, one day on when the time
// of day falls back.
inline QList<Fix> igcFixes(const QByteArray& text) {
    QList<Fix> fixes;
    QDate date;
    int previous = -1;
    for (QByteArray raw : text.split('\n')) {
        const QString line = QString::fromLatin1(raw.trimmed());
        if (line.startsWith(QStringLiteral("HFDTE"))) {
            const QString digits = line.mid(line.indexOf(QRegularExpression(QStringLiteral("\\d"))), 6);
            date = QDate(2000 + digits.mid(4, 2).toInt(), digits.mid(2, 2).toInt(), digits.left(2).toInt());
        }
        if (!line.startsWith(QLatin1Char('B')) || line.size() < 35 || !date.isValid()) continue;
        const QTime t = QTime::fromString(line.mid(1, 6), QStringLiteral("HHmmss"));
        const int seconds = t.msecsSinceStartOfDay() / 1000;
        if (previous >= 0 && seconds < previous) date = date.addDays(1);
        previous = seconds;
        Fix f;
        f.utc = QDateTime(date, t, QTimeZone::utc());
        f.lat = igcDegrees(line.mid(7, 7), 2, line.at(14), QLatin1Char('S'));
        f.lon = igcDegrees(line.mid(15, 8), 3, line.at(23), QLatin1Char('W'));
        f.gpsAlt = line.mid(30, 5).toInt();
        f.record = line.left(35);
        fixes.append(f);
    }
    return fixes;
}

inline std::optional<QList<Fix>> igcFileFixes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return igcFixes(file.readAll());
}

inline void putBig(QByteArray& b, quint32 v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline qint32 mlrAngle(double degrees) {
    return static_cast<qint32>(std::llround(degrees * 4294967296.0 / 360.0));
}

// spare: the record's first two bytes, which the instrument fills with a number of its own.
inline QByteArray point(const Fix& f, quint16 spare = 0) {
    static const QDateTime epoch(QDate(1980, 1, 6), QTime(0, 0), QTimeZone::utc());
    QByteArray b;
    putBig(b, spare, 2);
    putBig(b, static_cast<quint32>(epoch.secsTo(f.utc)), 4);
    putBig(b, static_cast<quint32>(mlrAngle(f.lat)), 4);
    putBig(b, static_cast<quint32>(mlrAngle(f.lon)), 4);
    putBig(b, static_cast<quint32>(std::max(0, f.gpsAlt) * 10), 3);
    b.append('\x00');
    return b;
}

inline QByteArray packet(const QList<QByteArray>& points, quint8 sequence = 0) {
    QByteArray p;
    p.append('\x8B');
    p.append(static_cast<char>(sequence));
    p.append("T\x01", 2);
    p.append('\x00');
    p.append(static_cast<char>(points.size()));
    for (const QByteArray& pt : points) p += pt;
    return p + "\x5A\x5A\r\n";  // two bytes the driver does not read
}

inline QByteArray marker(const char* text) { return QByteArray("\x8B\x00T\x01\x01", 5) + text + "\r\n"; }

// The dump of the fixes, perPacket points a packet; the fix at lineEndIndex carries CR LF in
// its first two bytes.
inline QByteArray dump(const QList<Fix>& fixes, int perPacket = 12, int lineEndIndex = -1) {
    QByteArray out = marker("DEBUT");
    QList<QByteArray> points;
    quint8 sequence = 0;
    for (int i = 0; i < fixes.size(); ++i) {
        points.append(point(fixes[i], i == lineEndIndex ? 0x0D0A : static_cast<quint16>(i)));
        if (points.size() == perPacket) {
            out += packet(points, sequence++);
            points.clear();
        }
    }
    if (!points.isEmpty()) out += packet(points, sequence);
    return out + marker("FIN");
}

// Thousandths of a minute of a B record's latitude (7 characters at 7) or longitude.
inline qint64 milliMinutes(const QString& record, int at, int degreeDigits) {
    const QString d = record.mid(at, degreeDigits + 5);
    return d.left(degreeDigits).toLongLong() * 60000 + d.mid(degreeDigits).toLongLong();
}

// TRUE when the decoded record has the source's time and hemispheres, its position within
// 0.001 minute and its GNSS altitude within 1 m.
inline bool sameFix(const QString& decoded, const QString& source) {
    if (decoded.size() < 35 || decoded.left(7) != source.left(7)) return false;
    if (decoded.at(14) != source.at(14) || decoded.at(23) != source.at(23)) return false;
    if (std::llabs(milliMinutes(decoded, 7, 2) - milliMinutes(source, 7, 2)) > 1) return false;
    if (std::llabs(milliMinutes(decoded, 15, 3) - milliMinutes(source, 15, 3)) > 1) return false;
    return std::abs(decoded.mid(30, 5).toInt() - source.mid(30, 5).toInt()) <= 1;
}

}  // namespace vs::mlrtest
