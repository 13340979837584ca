// Uses a Qt function whose header (<QtMath>) it does not include: it compiles only behind
// first.cpp in a batch, or with a precompiled header that brings it in.
#include <QString>

double fixtureHeadingRadians(double degrees)
{
    return qDegreesToRadians(degrees);
}
