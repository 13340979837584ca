#include "windows/placeviews/cities_file.h"

#include <cmath>

namespace vs {

QString readCityLine(QIODevice& file) {
    QByteArray line;
    char c = 0;
    while (file.getChar(&c)) {
        if (c == '\n') break;
        if (c == '\r') {
            // CR LF ends one line, not two.
            char next = 0;
            if (file.peek(&next, 1) == 1 && next == '\n') file.getChar(&next);
            break;
        }
        if (line.size() < kMaxCityLine) line.append(c);
    }
    return QString::fromUtf8(line);
}

bool checkQuality(const QString& number, int decimals) {
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    return dot >= 0 && number.size() - dot - 1 >= decimals;
}

std::optional<CityRecord> parseCityLine(const QString& line) {
    // Empty fields keep their places: split() keeps them.
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < kCityFields) return std::nullopt;
    CityRecord city;
    city.name = fields.at(2).trimmed();
    city.latitudeText = fields.at(4).trimmed();
    city.longitudeText = fields.at(5).trimmed();
    city.countryCode = fields.at(8).trimmed();
    bool ok = false;
    const double elevation = fields.at(16).trimmed().toDouble(&ok);
    // Whole metres: a height below one metre is no height.
    if (!ok || !std::isfinite(elevation) || elevation < 1 || elevation > 100000) return std::nullopt;
    city.elevation = static_cast<qint64>(elevation);
    bool latOk = false;
    bool lonOk = false;
    const double lat = city.latitudeText.toDouble(&latOk);
    const double lon = city.longitudeText.toDouble(&lonOk);
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180)
        return std::nullopt;
    city.breite = static_cast<qint32>(std::lround(lat * 100000));
    city.laenge = static_cast<qint32>(std::lround(lon * 100000));
    return city;
}

QList<CityRecord> readCities(QIODevice& file, const GeoRectangle& area, int limit,
                             const std::function<void(const CityRecord&)>& step,
                             const std::function<void(const CityRecord&)>& skipped) {
    QList<CityRecord> cities;
    while (cities.size() < limit) {
        const QString line = readCityLine(file);
        if (line.isEmpty()) break;
        const std::optional<CityRecord> city = parseCityLine(line);
        if (!city) continue;
        if (step) step(*city);
        if (!checkQuality(city->latitudeText, 2) || !checkQuality(city->longitudeText, 2)) {
            if (skipped) skipped(*city);
            continue;
        }
        if (!area.matchLocation(*city, 0)) continue;
        cities.append(*city);
    }
    return cities;
}

}  // namespace vs
