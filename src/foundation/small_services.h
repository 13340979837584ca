#pragma once
// Small services that several windows need: the segment of a polyline that a point lies
// on, the contest optimiser run on a text and a prepared mail handed to the mail program.
// User-interface thread only.

#include <QString>
#include <QVariantList>
#include <functional>

#include "foundation/value.h"

namespace vs {

// Whether P lies on the straight segment from A to B (coordinates in degrees): the
// deviation of the slopes is at most 0.1 and P lies in the box of A and B.
bool onlineBtwn(double pBreite, double pLaenge, double aBreite, double aLaenge, double bBreite,
                double bLaenge);

// Points are anything with the fields breite (latitude) and laenge (longitude).
template <class Point>
bool onlineBtwn(const Point& p, const Point& a, const Point& b) {
    return onlineBtwn(p.breite, p.laenge, a.breite, a.laenge, b.breite, b.laenge);
}

// The 1-based number of the first point of the first segment the point lies on; 0 when it
// lies on none.
template <class Point, class Points>
int getSection(const Point& point, const Points& points) {
    const int count = static_cast<int>(points.size());
    for (int i = 1; i < count; ++i)
        if (onlineBtwn(point, points[i - 1], points[i])) return i;
    return 0;
}

// The contest optimiser: answers the result text (an object document) for an input text
// in a mode, or an empty text when it found nothing. It may throw.
using OptimizerLibrary = std::function<QString(const QString& input, int mode)>;
// Reads a result text as an object; null when it cannot. It may throw.
using OptimizedIgcReader = std::function<ObjectPtr(const QString& text)>;
void setOptimizerLibrary(OptimizerLibrary library);  // empty: no optimiser
void setOptimizedIgcReader(OptimizedIgcReader reader);

// Runs the optimiser in mode 1 on the text and reads its result; null (with a trace line)
// when there is no optimiser, no result, or a result that is no "OPTIMIZEDIGC".
ObjectPtr optimizeBuffer(const QString& input);

// Offers to open the prepared mail in the mail program (as a "mailto:" address with every
// value percent-encoded) or to copy the address, the subject or the body to the
// clipboard, until the user opens it or closes the choice.
void sendMail(const QString& caption, const QString& address, const QString& subject,
              const QString& body);

}  // namespace vs
