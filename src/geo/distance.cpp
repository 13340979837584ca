/*
 * Computes distances and headings between two positions in degrees, with its own arc functions
 * built on the arctangent. distBtwnInteger scales its arguments and hands them to distBtwn.
 * distBtwn and headingBtwn answer 0 for equal points before any formula runs, then work inside
 * protect. There, checked turns a value that is not finite into an Error, and the handler traces
 * the coordinates and supplies the answer.
 */
#include "geo/distance.h"

#include <QString>
#include <cmath>

#include "foundation/error.h"
#include "foundation/trace.h"

namespace vs {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kKmPerDegree = 111.0;
constexpr double kEarthRadiusKm = 6371.0;

double toRadians(double degrees) {
    return degrees / (180.0 / kPi);
}

// A value that cannot be a result stands for the run-time error of the computation.
double checked(double value) {
    // arcCos lets a NaN through, because both of its range tests are false for NaN, so its result
    // has to be tested here as well.
    if (!std::isfinite(value)) throw Error(QStringLiteral("not a finite number"));
    return value;
}

QString coordinatesText(double laenge1, double breite1, double laenge2, double breite2) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(laenge1, 0, 'f', 6)
        .arg(breite1, 0, 'f', 6)
        .arg(laenge2, 0, 'f', 6)
        .arg(breite2, 0, 'f', 6);
}

double flatDistance(double laenge1, double breite1, double laenge2, double breite2) {
    const double dBreite = breite2 - breite1;
    const double dLaenge = laenge2 - laenge1;
    // Differences of 3 and 4 degrees give 5 degrees, so 555 km.
    return std::sqrt(dBreite * dBreite + dLaenge * dLaenge) * kKmPerDegree;
}

}  // namespace

double arcCos(double x) {
    // Rounding puts the cosine of equal or antipodal points just beyond 1 or -1.
    if (x >= 1.0) return 0.0;
    if (x <= -1.0) return kPi;
    // The arctangent of x / sqrt(1 - x * x) is the arcsine, and the arccosine is what remains to
    // pi / 2. The tests above keep the root from becoming 0. For x = 0.5 the arctangent gives 30
    // degrees and the result is 60 degrees, in radians.
    return kPi / 2.0 - std::atan(x / std::sqrt(1.0 - x * x));
}

double arcSin(double x) {
    if (x >= 1.0) return kPi / 2.0;
    if (x <= -1.0) return -kPi / 2.0;
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double distBtwn(double laenge1, double breite1, double laenge2, double breite2, int mode) {
    VS_SCOPE("DISTBTWN");
    if (laenge1 == laenge2 && breite1 == breite2) return 0.0;
    // Lives outside the computation so that the handler can trace how far it got: 1 means the
    // cosine failed, 2 the angle; the flat formula leaves it at 0.
    int step = 0;
    return protect(
        [&] {
            if (mode == kDistFlat) return checked(flatDistance(laenge1, breite1, laenge2, breite2));
            if (mode == kDistGreatCircle) {
                const double phi1 = toRadians(breite1);
                const double phi2 = toRadians(breite2);
                const double lambda1 = toRadians(laenge1);
                const double lambda2 = toRadians(laenge2);
                step = 1;
                const double cosine =
                    checked(std::sin(phi1) * std::sin(phi2) +
                            std::cos(phi1) * std::cos(phi2) * std::cos(lambda2 - lambda1));
                step = 2;
                const double angle = checked(arcCos(cosine));
                step = 3;
                // One degree along the equator is an angle of 0.017453, which gives about 111.19
                // km.
                const double result = std::abs(kEarthRadiusKm * angle);
                step = 4;
                return result;
            }
            // Each nested call has its own protect, so a failure in one value shows as 0 in the
            // trace and the other is still computed.
            const double flat = distBtwn(laenge1, breite1, laenge2, breite2, kDistFlat);
            const double ortho = distBtwn(laenge1, breite1, laenge2, breite2, kDistGreatCircle);
            VS_TRACE(QStringLiteral("flat : ") + QStringLiteral("%1").arg(flat, 14, 'f', 6));
            VS_TRACE(QStringLiteral("orth : ") + QStringLiteral("%1").arg(ortho, 14, 'f', 6));
            return 0.0;
        },
        [&](const Error&) {
            VS_TRACE(QStringLiteral("error caught after ") + QString::number(step));
            VS_TRACE(coordinatesText(laenge1, breite1, laenge2, breite2));
            return 0.0;
        });
}

double distBtwnInteger(qint32 laenge1, qint32 breite1, qint32 laenge2, qint32 breite2, int mode) {
    return distBtwn(laenge1 / 100000.0, breite1 / 100000.0, laenge2 / 100000.0, breite2 / 100000.0,
                    mode);
}

double headingBtwn(double laenge1, double breite1, double laenge2, double breite2, bool axis) {
    VS_SCOPE("HEADINGBTWN");
    if (laenge1 == laenge2 && breite1 == breite2) return 0.0;
    double heading = 0.0;
    return protect(
        [&] {
            const double dPhi = toRadians(breite2 - breite1);
            const double dLambda = toRadians(laenge2 - laenge1);
            const double phi1 = toRadians(breite1);
            // Meridians converge towards the poles, so the longitude difference shrinks with the
            // cosine of the starting latitude: at 60 degrees it counts half.
            const double x = dLambda * std::cos(std::abs(phi1));
            heading = checked(arcCos(checked(dPhi / std::sqrt(dPhi * dPhi + x * x))));
            // The arccosine covers only 0 to pi and cannot tell east from west. A point due west
            // first gives 90 degrees, becomes 270 here, and with axis set ends as 90.
            if (laenge2 < laenge1) heading = 2.0 * kPi - heading;
            if (axis && heading > kPi) heading -= kPi;
            heading = heading * 180.0 / kPi;
            return heading;
        },
        [&](const Error&) {
            VS_TRACE(QStringLiteral("error ") +
                     coordinatesText(laenge1, breite1, laenge2, breite2));
            return heading;
        });
}

}  // namespace vs
