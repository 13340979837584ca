#pragma once
// Distance, course and the arc functions on positions in decimal degrees. Every argument
// list gives the longitude before the latitude.

#include <QtGlobal>

namespace vs {

// Distance modes of distBtwn.
inline constexpr int kDistFlat = 1;         // degrees as a plane, 111 km per degree
inline constexpr int kDistGreatCircle = 2;  // spherical law of cosines, radius 6371 km

// Distance in km. Mode 1: sqrt(dlat^2 + dlon^2) * 111, without a cosine correction of the
// longitude; mode 2: the great circle; any other mode traces both values and answers 0.
// Equal points answer 0 at once; a computation that fails (a non-finite value) is traced
// and answers 0. No longitude difference is wrapped at the 180 degree meridian.
double distBtwn(double laenge1, double breite1, double laenge2, double breite2, int mode);
// The same with the coordinates in 1/100000 degree.
double distBtwnInteger(qint32 laenge1, qint32 breite1, qint32 laenge2, qint32 breite2, int mode);

// Course from point 1 to point 2 in degrees, 0 = north, clockwise; 0 for equal points.
// With axis set the orientation of the line is answered (0..180): a course above 180 has
// 180 subtracted, so opposite courses give the same value.
double headingBtwn(double laenge1, double breite1, double laenge2, double breite2, bool axis);

// Arccosine in radians, 0..pi; arguments beyond -1..1 (rounding) are held to the range.
double arcCos(double x);
// Arcsine in radians, -pi/2..pi/2; arguments beyond -1..1 are held to the range.
double arcSin(double x);

}  // namespace vs
