#pragma once
// The world-cities file of the geographic name service ("cities1000.txt"): one town per line,
// fields separated by TABs, UTF-8. The fields used, counted from 1: 3 the name in plain
// letters, 5 latitude and 6 longitude in decimal degrees, 9 the country code, 17 the
// elevation of the terrain model. Outside input throughout: a line that does not fit is
// skipped, never trusted.
//
//   QFile f(dataDir() + "cities1000.txt");
//   f.open(QIODevice::ReadOnly);
//   QList<CityRecord> towns = readCities(f, area, 1000, nullptr);

#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "geo/geo_point.h"

namespace vs {

// The fewest fields a line of the file has.
inline constexpr int kCityFields = 19;
// A line longer than this is cut (the real file's lines stay far below it).
inline constexpr qint64 kMaxCityLine = 64 * 1024;
// The most towns one run takes.
inline constexpr int kMaxCities = 1000;

struct CityRecord {
    QString name;
    QString latitudeText;
    QString longitudeText;
    QString countryCode;
    qint64 elevation = 0;  // metres
    qint32 breite = 0;     // 1/100000 degree
    qint32 laenge = 0;

    // "Innsbruck (AT)"
    QString displayName() const { return name + QStringLiteral(" (") + countryCode + QLatin1Char(')'); }
};

// FREADLINEUNIX: the next line without its end (LF, CR, or CR LF as one); an empty text at
// the end of the file. Lines are read as UTF-8.
QString readCityLine(QIODevice& file);

// CHECKQUALITY: the number holds a "." with at least that many characters after it.
bool checkQuality(const QString& number, int decimals);

// The fields of a line; nothing when it has fewer than kCityFields fields, no positive
// elevation, or a position that is no number on the earth.
std::optional<CityRecord> parseCityLine(const QString& line);

// The towns of the file inside the area, with a positive elevation and positions written
// with at least two decimals, at most limit of them. Reading stops at the first empty line.
// step, when given, is told each town with a positive elevation before its position is
// checked (the progress display), skipped tells the towns whose position is too coarse.
QList<CityRecord> readCities(QIODevice& file, const GeoRectangle& area, int limit,
                             const std::function<void(const CityRecord&)>& step,
                             const std::function<void(const CityRecord&)>& skipped = {});

}  // namespace vs
