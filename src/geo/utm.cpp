#include "geo/utm.h"

#include <QRegularExpression>
#include <cmath>

namespace vs {

namespace {

constexpr double kA = 6378137.0;    // semi-major axis
constexpr double kB = 6356752.314;  // semi-minor axis
constexpr double kScale = 0.9996;   // k0 on the central meridian
constexpr double kFalseEasting = 500000.0;
constexpr double kFalseNorthingSouth = 10000000.0;
constexpr double kUtmPi = 3.14159265358979;  // the value the conversions have always used

}  // namespace

double degToRad(double degrees) {
    return degrees / 180.0 * kUtmPi;
}

double radToDeg(double radians) {
    return radians / kUtmPi * 180.0;
}

double utmCentralMeridian(int zone) {
    return degToRad(-183.0 + 6.0 * zone);
}

double footpointLatitude(double y) {
    const double n = (kA - kB) / (kA + kB);
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n;
    const double alpha = (kA + kB) / 2.0 * (1.0 + n2 / 4.0 + n4 / 64.0);
    const double yy = y / alpha;
    const double beta = 3.0 * n / 2.0 - 27.0 * n3 / 32.0 + 269.0 * n5 / 512.0;
    const double gamma = 21.0 * n2 / 16.0 - 55.0 * n4 / 32.0;
    const double delta = 151.0 * n3 / 96.0 - 417.0 * n5 / 128.0;
    const double epsilon = 1097.0 * n4 / 512.0;
    return yy + beta * std::sin(2.0 * yy) + gamma * std::sin(4.0 * yy) +
           delta * std::sin(6.0 * yy) + epsilon * std::sin(8.0 * yy);
}

LatLon mapXYToLatLon(double x, double y, double lambda0) {
    const double phif = footpointLatitude(y);
    const double ep2 = (kA * kA - kB * kB) / (kB * kB);
    const double cf = std::cos(phif);
    const double nuf2 = ep2 * cf * cf;
    const double nf = kA * kA / (kB * std::sqrt(1.0 + nuf2));
    const double tf = std::tan(phif);
    const double tf2 = tf * tf;
    const double tf4 = tf2 * tf2;

    double nfpow = nf;
    const double f1 = 1.0 / (nfpow * cf);
    nfpow *= nf;
    const double f2 = tf / (2.0 * nfpow);
    nfpow *= nf;
    const double f3 = 1.0 / (6.0 * nfpow * cf);
    nfpow *= nf;
    const double f4 = tf / (24.0 * nfpow);
    nfpow *= nf;
    const double f5 = 1.0 / (120.0 * nfpow * cf);
    nfpow *= nf;
    const double f6 = tf / (720.0 * nfpow);
    nfpow *= nf;
    const double f7 = 1.0 / (5040.0 * nfpow * cf);
    nfpow *= nf;
    const double f8 = tf / (40320.0 * nfpow);

    const double p2 = -1.0 - nuf2;
    const double p3 = -1.0 - 2.0 * tf2 - nuf2;
    const double p4 = 5.0 + 3.0 * tf2 + 6.0 * nuf2 - 6.0 * tf2 * nuf2 - 3.0 * nuf2 * nuf2 -
                      9.0 * tf2 * nuf2 * nuf2;
    const double p5 = 5.0 + 28.0 * tf2 + 24.0 * tf4 + 6.0 * nuf2 + 8.0 * tf2 * nuf2;
    const double p6 = -61.0 - 90.0 * tf2 - 45.0 * tf4 - 107.0 * nuf2 + 162.0 * tf2 * nuf2;
    const double p7 = -61.0 - 662.0 * tf2 - 1320.0 * tf4 - 720.0 * tf4 * tf2;
    const double p8 = 1385.0 + 3633.0 * tf2 + 4095.0 * tf4 + 1575.0 * tf4 * tf2;

    const double x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x, x6 = x5 * x, x7 = x6 * x,
                 x8 = x7 * x;
    LatLon result;
    result.latitude = phif + f2 * p2 * x2 + f4 * p4 * x4 + f6 * p6 * x6 + f8 * p8 * x8;
    result.longitude = lambda0 + f1 * x + f3 * p3 * x3 + f5 * p5 * x5 + f7 * p7 * x7;
    return result;
}

LatLon utmXYToLatLon(double easting, double northing, int zone, bool southhemi) {
    const double x = (easting - kFalseEasting) / kScale;
    double y = southhemi ? northing - kFalseNorthingSouth : northing;
    y /= kScale;
    return mapXYToLatLon(x, y, utmCentralMeridian(zone));
}

std::optional<LatLon> utm2LatLon(double easting, double northing, const QString& zone) {
    // A text without its band letter would otherwise lose its last digit to the letter
    // ("32" read as zone 3) and give a point far away.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2})\\s*([A-Za-z])\\s*$"));
    const QRegularExpressionMatch m = form.match(zone);
    if (!m.hasMatch()) return std::nullopt;
    const int number = m.captured(1).toInt();
    if (number < 1 || number > 60) return std::nullopt;
    const QChar band = m.captured(2).at(0).toUpper();
    const bool south = band.unicode() <= u'M';
    const LatLon r = utmXYToLatLon(easting, northing, number, south);
    return LatLon{radToDeg(r.latitude), radToDeg(r.longitude)};
}

}  // namespace vs
