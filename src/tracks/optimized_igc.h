#pragma once
// The contest score of one flight: distance, points and route points of the best free
// distance, flat triangle and FAI triangle, and the best of them. The optimisers fill the
// distances and route points; points and the best kind are worked out again on every load
// (deserialize), with the points per km that the settings hold then (xc_settings.h). The
// kind a file names stays while it still has the most points.

#include <QStringList>

#include "foundation/value.h"
#include "persistence/persistent.h"

namespace vs {

// The kinds of route, as the symbols (and bitmap names) that show them.
inline constexpr char kXcModeFreeDistance[] = "BMPFST";
inline constexpr char kXcModeFlatTriangle[] = "BMPFLD";
inline constexpr char kXcModeFaiTriangle[] = "BMPFAI";

// The kind in the pilot's words ("Free distance", …); any other symbol, the empty one too, is
// "no score".
QString xcModeText(const QString& mode);
// The points of a distance with a factor. A file keeps both distance and points cut to its
// decimals, the points worked out from the whole distance: points that differ from
// distance × factor by no more than that cutting explains stay as they are, so a value read
// and written again is the same value; a changed factor gives new points.
double scoredPoints(double km, double factor, double kept);

class OptimizedIgc : public SerializableBusinessObject {
public:
    VS_PERSISTENT(OptimizedIgc)

    double fstKm = 0.0;  // free distance, km
    double fstXc = 0.0;  // its points
    QStringList fstWp;   // its route points, one text each
    double fldKm = 0.0;  // flat triangle
    double fldXc = 0.0;
    QStringList fldWp;
    double faiKm = 0.0;  // FAI triangle
    double faiXc = 0.0;
    QStringList faiWp;

    // Points of each kind from its distance and the settings' points per km (a factor of 0
    // keeps the points the kind has; see scoredPoints), then the best kind. Producers that
    // fill the fields in memory call it themselves.
    void deserialize() override;

    double bestKm() const { return bestKm_; }  // the longest of the three distances
    // BMPFST, BMPFLD or BMPFAI: the kind with the most points, preferred in that order on
    // equal points (the kind read from a file first); empty when no kind has points and the
    // file named none.
    Symbol xcMode() const { return xcMode_; }
    double xcPt() const { return xcPt_; }  // the most points
    double xcKm() const { return xcKm_; }  // the distance of the kind with the most points

protected:
    double bestKm_ = 0.0;
    Symbol xcMode_;
    double xcPt_ = 0.0;
    double xcKm_ = 0.0;
};

}  // namespace vs
