#pragma once
// The built-in contest optimiser: scores a flight without the exact optimiser library
// (optimizer/contest_optimizer.h) by reducing its B records to at most 40 points and
// searching over those the longest free distance (start, three turn points, finish), the
// best flat triangle and the best FAI triangle.
//
//   Optimizer o;
//   if (o.setup(igcPath, false))
//       std::shared_ptr<OptimizedIgc> result = o.doOptimize(progress);  // progress may be null
//
// Distances are whole metres on a sphere of 6371 km; positions decimal degrees. A triangle
// counts its perimeter minus the closing distance (the nearest pair of a point at or before
// the first turn point and one at or after the third), which may be at most a fifth of the
// perimeter; it is FAI-shaped when every leg is at least 28 % of the perimeter, and then
// competes only as FAI. User-interface thread only.

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace vs {

class OptimizedIgc;
class Progress;

class Optimizer {
public:
    static constexpr int kMaxPoints = 40;

    Optimizer();

    // Reads the B records of the IGC file (or, when it cannot be opened, of cFile taken as
    // IGC text), samples at most 40 of them and keeps those that pass the plausibility
    // filter (all with keepAll). TRUE when at least 5 B records were read.
    bool setup(const QString& cFile, bool keepAll);
    // Runs the search and answers the result record (all zeros with fewer than 5 points).
    std::shared_ptr<OptimizedIgc> doOptimize(Progress* progress);

    // Appends a point: degrees, seconds since midnight UTC. At most kMaxPoints are held.
    void addPoint(double lat, double lon, int time);
    // Haversine distance in metres on the sphere of the search.
    static double calcDistance(double lat1, double lon1, double lat2, double lon2);

    // Preparation steps of the search, public for the tests.
    void initDmVal();
    void initDMin();
    void initMaxEnd();
    void firstGuess();
    std::shared_ptr<OptimizedIgc> printBest() const;
    // "12:03:45 N 47:12.345 E 8:30.150"
    QString printPoint(int point) const;
    static QString printDegrees(double degrees);

    // ---- state, read by the tests ----------------------------------------------------------
    int pnts() const { return pnts_; }
    double latitude(int k) const { return latPnts_[k]; }
    double longitude(int k) const { return lonPnts_[k]; }
    int time(int k) const { return timePnts_[k]; }
    // d(a, b), the distance of two points in metres (0 for a == b).
    int distance(int a, int b) const;
    // cd(a, b) for a < b: the smallest distance of a point at or before a to one at or
    // after b, and that pair.
    int closingDistance(int a, int b) const { return distance_[b][a]; }
    int closingStart(int a, int b) const { return dMinIndex_[a][b]; }
    int closingEnd(int a, int b) const { return dMinIndex_[b][a]; }
    int maxEndDist(int k) const { return maxEndDist_[k]; }
    int maxEndPunkt(int k) const { return maxEndPunkt_[k]; }
    int maxDist() const { return maxDist_; }
    int max2Dist() const { return max2Dist_; }
    int maxRoute() const { return maxRoute_; }
    int bestFai() const { return bestFai_; }
    int bestFlach() const { return bestFlach_; }
    // The best routes: start, turn points 1-3, finish (point numbers from 0).
    const std::array<int, 5>& freeRoute() const { return max_; }
    const std::array<int, 5>& faiRoute() const { return maxFai_; }
    const std::array<int, 5>& flachRoute() const { return maxFlach_; }

private:
    void resetResults();
    // Samples and filters the fixes of the kept B record lines.
    void takeFixes(const QStringList& records, bool keepAll);
    // The first guess of one triangle: turn points a, b, c; start 0 and finish n - 1.
    void guessTriangle(int a, int b, int c, bool onlyBetter);
    // The leg text of a result point: 8 wide, 3 decimals, km.
    static QString legText(int metres);

    std::array<std::array<int, kMaxPoints>, kMaxPoints> distance_{};
    std::array<std::array<int, kMaxPoints>, kMaxPoints> dMinIndex_{};
    std::array<int, kMaxPoints> maxEndDist_{};
    std::array<int, kMaxPoints> maxEndPunkt_{};
    std::array<double, kMaxPoints> latPnts_{};
    std::array<double, kMaxPoints> lonPnts_{};
    std::array<int, kMaxPoints> timePnts_{};
    std::array<double, kMaxPoints> sinLat_{};
    std::array<double, kMaxPoints> cosLat_{};
    std::array<double, kMaxPoints> lonRad_{};
    std::array<int, 5> max_{};       // MAX1 ... MAX5: free distance
    std::array<int, 5> maxFai_{};    // MAX1FAI ... MAX5FAI
    std::array<int, 5> maxFlach_{};  // MAX1FLACH ... MAX5FLACH
    int maxRoute_ = 0;
    int bestFai_ = 0;
    int bestFlach_ = 0;
    int maxDist_ = 0;
    int max2Dist_ = 0;
    int pnts_ = 0;
};

}  // namespace vs
