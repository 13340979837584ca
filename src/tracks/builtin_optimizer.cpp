/*
 * Searches a flight's recorded fixes for the longest route over three turn points and for the best
 * flat and FAI triangles, and returns them as an OptimizedIgc. setup() samples and filters the B
 * records into point arrays; doOptimize() builds distance tables over those points, seeds the
 * bests with rough guesses and then tries turn points i < j < k; printBest() turns the winners
 * into kilometres, points and texts. The steps share the member tables, so setup() comes first,
 * and initDmVal() runs before the steps that read its distances. Distances are whole metres held
 * in int.
 */
#include "tracks/builtin_optimizer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/call_stack.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "geo/distance.h"
#include "optimizer/route_texts.h"
#include "tracks/igc_records.h"
#include "tracks/optimized_igc.h"

namespace vs {

namespace {

constexpr double kEarthRadiusMetres = 6371000.0;  // m
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr double kMaxSpeed = 130.0;     // km/h between two sampled fixes
constexpr double kLeastMove = 2.0;      // m between two sampled fixes
constexpr qsizetype kLineLength = 256;  // characters of a line read from the file
// The best route so far while the search runs: "Free distance with %1 XC points" and so on.
constexpr int kTextFreeDistanceWith = 99790;
constexpr int kTextFlatTriangleWith = 99791;
constexpr int kTextFaiTriangleWith = 99792;

// The whole number nearest to x (halves away from zero).
int whole(double x) {
    return static_cast<int>(std::llround(x));
}

// Characters from..to (1-based) as a whole number: blanks skipped, the digits that follow.
int fieldValue(const QString& line, int from, int to) {
    // mid() clamps to the line, so a field beyond the end of a short line is empty and yields 0.
    // For "B093015" columns 2 to 3 give "09", thus 9; a character that is no digit ends the
    // number.
    const QStringView s = QStringView(line).mid(from - 1, to - from + 1);
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    int v = 0;
    for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i)
        v = v * 10 + (s[i].unicode() - '0');
    return v;
}

// The B record lines of the file, or of cFile itself when it is no file that opens.
QStringList bRecordLines(const QString& cFile) {
    QStringList lines;
    QFile file(cFile);
    if (QFileInfo(cFile).isFile() && file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            // Latin-1 maps each byte to one character, so the fixed columns of a record keep their
            // positions whatever bytes the file holds.
            QString line = QString::fromLatin1(file.readLine());
            while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            line.truncate(kLineLength);
            // A blank line ends the reading: B records after it in the file are not used.
            if (line.trimmed().isEmpty()) break;
            if (line.startsWith(QLatin1Char('B'))) lines.append(line);
        }
        return lines;
    }
    for (const QString& line : getToken(cFile, QStringLiteral("\r\n"), false))
        if (line.startsWith(QLatin1Char('B'))) lines.append(line);
    return lines;
}

}  // namespace

Optimizer::Optimizer() = default;

// Zeroing pnts_ discards the old points too, since addPoint() appends at that index. setup() calls
// this before it can fail, so a rejected file leaves no distances of an earlier flight.
void Optimizer::resetResults() {
    max_ = {};
    maxFai_ = {};
    maxFlach_ = {};
    maxRoute_ = bestFai_ = bestFlach_ = maxDist_ = max2Dist_ = 0;
    pnts_ = 0;
}

// ---- reading the fixes ---------------------------------------------------------------------

bool Optimizer::setup(const QString& cFile, bool keepAll) {
    VS_SCOPE("OPTIMIZER:SETUP");
    resetResults();
    const QStringList records = bRecordLines(cFile);
    // A route has five points. The filter in takeFixes() may still keep fewer than five, which is
    // why doOptimize() tests the count again.
    if (records.size() < 5) return false;
    takeFixes(records, keepAll);
    return true;
}

void Optimizer::takeFixes(const QStringList& records, bool keepAll) {
    const qsizetype fixes = records.size();
    // Division rounded up, so that the sampled fixes fit into the arrays: one fix more than twice
    // kMaxPoints gives step 3, while up to kMaxPoints fixes give step 1.
    const qsizetype step = (fixes + kMaxPoints - 1) / kMaxPoints;
    double prevLat = 0;
    double prevLon = 0;
    int prevTime = 0;
    for (qsizetype r = 0; r < fixes; r += step) {
        const QString& line = records.at(r);
        const double lat = bRecordBreiteDezimal(line);
        const double lon = bRecordLaengeDezimal(line);
        const int time =
            (fieldValue(line, 2, 3) * 60 + fieldValue(line, 4, 5)) * 60 + fieldValue(line, 6, 7);
        // A prevTime of 0 means that there is no reference yet. The fix then becomes its own
        // reference, so distance and time difference are 0 and it is taken through time ==
        // prevTime below.
        if (prevTime == 0) {
            prevLat = lat;
            prevLon = lon;
            prevTime = time;
        }
        const double dist = calcDistance(prevLat, prevLon, lat, lon);
        const int dt = time - prevTime;
        // Metres per second to km/h: 120 m in 4 s is 108 and passes, 200 m in 4 s is 180 and does
        // not. A time that repeats or runs backwards, as past midnight, counts as speed 0.
        const double speed = dt > 0 ? dist * 3.6 / dt : 0.0;
        bool take = false;
        if (speed < kMaxSpeed || keepAll) take = time == prevTime || keepAll || dist >= kLeastMove;
        if (take) addPoint(lat, lon, time);
        // A dropped fix is still the reference for the next one.
        prevLat = lat;
        prevLon = lon;
        prevTime = time;
    }
    VS_TRACE(QStringLiteral("OPTIMIZER:SETUP fixes"), int(fixes), int(fixes / step), pnts_);
}

// Sine, cosine and radians are stored per point because initDmVal() needs them for each pair.
// Points beyond kMaxPoints are ignored.
void Optimizer::addPoint(double lat, double lon, int time) {
    if (pnts_ >= kMaxPoints) return;
    const int k = pnts_++;
    latPnts_[k] = lat;
    lonPnts_[k] = lon;
    lonRad_[k] = lon * kRadiansPerDegree;
    sinLat_[k] = std::sin(lat * kRadiansPerDegree);
    cosLat_[k] = std::cos(lat * kRadiansPerDegree);
    timePnts_[k] = time;
}

// Haversine form, in metres. It stays accurate for the few metres between neighbouring fixes,
// where the cosine formula of initDmVal() loses digits.
double Optimizer::calcDistance(double lat1, double lon1, double lat2, double lon2) {
    const double phi1 = lat1 * kRadiansPerDegree;
    const double phi2 = lat2 * kRadiansPerDegree;
    const double a = std::sin((phi1 - phi2) / 2.0);
    const double b = std::sin((lon1 * kRadiansPerDegree - lon2 * kRadiansPerDegree) / 2.0);
    return 2.0 * kEarthRadiusMetres *
           arcSin(std::sqrt(a * a + std::cos(phi1) * std::cos(phi2) * b * b));
}

// ---- tables --------------------------------------------------------------------------------

int Optimizer::distance(int a, int b) const {
    // Reads the half above the diagonal, whatever the order of a and b; the other half holds the
    // closing distances of initDMin(), not pair distances. Equal points need no table.
    if (a == b) return 0;
    return a < b ? distance_[a][b] : distance_[b][a];
}

// Fills the upper half of distance_ with the spherical law of cosines, which costs one cosine and
// one arc cosine per pair thanks to the values stored by addPoint().
void Optimizer::initDmVal() {
    const int n = pnts_;
    maxDist_ = 0;
    max2Dist_ = 0;
    for (int a = 0; a < n; ++a) {
        distance_[a][a] = 0;
        for (int b = a + 1; b < n; ++b) {
            const double c = sinLat_[a] * sinLat_[b] +
                             cosLat_[a] * cosLat_[b] * std::cos(lonRad_[a] - lonRad_[b]);
            const int d = static_cast<int>(std::trunc(kEarthRadiusMetres * arcCos(c) + 0.5));
            distance_[a][b] = d;
            if (b == a + 1)
                max2Dist_ = std::max(max2Dist_, d);
            else
                maxDist_ = std::max(maxDist_, d);
        }
    }
    // From here on max2Dist_ is the largest distance between any two points; doOptimize() scales
    // its skips with it.
    max2Dist_ = std::max(max2Dist_, maxDist_);
}

// Fills the lower half: distance_[k][i] with k > i becomes the shortest distance from a point at
// or before i to a point at or after k, the best way to close a triangle whose outer turn points
// are i and k. dMinIndex_[i][k] keeps the earlier point of that pair and dMinIndex_[k][i] the
// later one.
void Optimizer::initDMin() {
    const int n = pnts_;
    if (n < 2) return;
    // Row 0: the pairs (0, k) from the last point downwards.
    int best = distance_[0][n - 1];
    int bestA = 0;
    int bestB = n - 1;
    for (int k = n - 1; k >= 1; --k) {
        if (distance_[0][k] < best) {
            best = distance_[0][k];
            bestA = 0;
            bestB = k;
        }
        distance_[k][0] = best;
        dMinIndex_[0][k] = bestA;
        dMinIndex_[k][0] = bestB;
    }
    for (int i = 1; i <= n - 2; ++i) {
        // Row i starts from the finished row i - 1, so the rows must be built in ascending order.
        best = distance_[n - 1][i - 1];
        bestA = dMinIndex_[i - 1][n - 1];
        bestB = dMinIndex_[n - 1][i - 1];
        const auto offer = [&](int d, int a, int b) {
            if (d < best) {
                best = d;
                bestA = a;
                bestB = b;
            }
        };
        offer(distance_[i][n - 1], i, n - 1);
        distance_[n - 1][i] = best;
        dMinIndex_[i][n - 1] = bestA;
        dMinIndex_[n - 1][i] = bestB;
        for (int k = n - 2; k >= i + 1; --k) {
            offer(distance_[i][k], i, k);
            // best already covers the ends after k, so two candidates remain: the pair (i, k)
            // itself and the minimum for starts before i. For i = 2, k = 5 these are
            // distance_[2][5] and distance_[5][1].
            offer(distance_[k][i - 1], dMinIndex_[i - 1][k], dMinIndex_[k][i - 1]);
            distance_[k][i] = best;
            dMinIndex_[i][k] = bestA;
            dMinIndex_[k][i] = bestB;
        }
    }
}

// For each possible third turn point k, stores the farthest finish at or after it. The third turn
// point is at least i + 2, so entries below 2 are not needed. On a tie the earlier finish wins.
void Optimizer::initMaxEnd() {
    const int n = pnts_;
    for (int k = n - 1; k >= 2; --k) {
        int best = 0;
        int at = k;
        for (int b = n - 1; b >= k; --b) {
            const int d = distance(k, b);
            if (d >= best) {
                best = d;
                at = b;
            }
        }
        maxEndDist_[k] = best;
        maxEndPunkt_[k] = at;
    }
}

// Rates a triangle closed by the first and last point. It is dropped when that gap exceeds a fifth
// of the perimeter; otherwise its value is the perimeter less the gap.
void Optimizer::guessTriangle(int a, int b, int c, bool onlyBetter) {
    const int n = pnts_;
    const int legAB = distance(a, b);
    const int legBC = distance(b, c);
    const int legAC = distance(a, c);
    const int p = legAB + legBC + legAC;
    const int z = distance(0, n - 1);
    if (p < 5 * z) return;
    const int t = p - z;
    // FAI shape: each leg is at least 28 % of the perimeter, tested in integers. Legs of 30, 30
    // and 40 km pass, as 25 * 30000 = 750000 reaches 7 * 100000; a 27 km leg in 100 km fails.
    if (25 * legAB >= 7 * p && 25 * legBC >= 7 * p && 25 * legAC >= 7 * p) {
        if (onlyBetter && t <= bestFai_) return;
        bestFai_ = t;
        maxFai_ = {0, a, b, c, n - 1};
    } else {
        if (onlyBetter && t <= bestFlach_) return;
        bestFlach_ = t;
        maxFlach_ = {0, a, b, c, n - 1};
    }
}

// Evenly spread points give the search bests to beat from its first round, which makes the
// thresholds for skipping higher.
void Optimizer::firstGuess() {
    const int n = pnts_;
    max_ = {0, whole(n / 4.0), whole(n / 2.0), whole(3.0 * n / 4.0), n - 1};
    maxRoute_ = distance(max_[0], max_[1]) + distance(max_[1], max_[2]) +
                distance(max_[2], max_[3]) + distance(max_[3], max_[4]);
    guessTriangle(whole(n / 6.0), whole(n / 2.0), whole(5.0 * n / 6.0), false);
    guessTriangle(0, whole(n / 3.0), whole(2.0 * n / 3.0), true);
}

// ---- search --------------------------------------------------------------------------------

std::shared_ptr<OptimizedIgc> Optimizer::doOptimize(Progress* progress) {
    VS_SCOPE("OPTIMIZER:DOOPTIMIZE");
    const int n = pnts_;
    // With fewer points the search is left out and printBest() reports the zero distances left by
    // setup().
    if (n >= 5) {
        initDmVal();
        initDMin();
        initMaxEnd();
        max_ = {};
        maxRoute_ = bestFai_ = bestFlach_ = 0;
        const double m2 = 2.0 * max2Dist_;
        const double m3 = 3.0 * max2Dist_;
        const double m7 = 7.0 * max2Dist_;
        // Without any distance between points the skip quotients have no scale: step by one.
        const auto skip = [&](double gap, double scale, double extra) {
            return scale > 0 ? whole(gap / scale + extra) : 1;
        };
        firstGuess();
        for (int i = 0; i <= n - 3; ++i) {
            if (progress) {
                const double free = maxRoute_ * 1.5 / 1000.0;
                const double flat = bestFlach_ * 1.75 / 1000.0;
                const double fai = bestFai_ * 2.0 / 1000.0;
                const double score = std::max({free, flat, fai});
                const QString points = QString::number(score, 'f', 2);
                progress->update(pdbTxt1(score == free   ? kTextFreeDistanceWith
                                         : score == flat ? kTextFlatTriangleWith
                                                         : kTextFaiTriangleWith,
                                         points));
            }
            // The farthest start before the first turn point; later starts win ties.
            int sd = 0;
            int sa = 0;
            for (int a = 0; a < i; ++a) {
                const int x = distance(a, i);
                if (x >= sd) {
                    sd = x;
                    sa = a;
                }
            }
            int r = maxRoute_ - sd;
            for (int k = n - 1; k >= i + 2;) {
                const int dik = distance(i, k);
                const int cik = closingDistance(i, k);
                // A triangle counts if its perimeter is at least five times the closing distance,
                // so dij + djk must reach t5. With cik = 4000 and dik = 10000 that is 10000.
                const int t5 = 5 * cik - dik;
                const int g = cik - dik;
                // The perimeter less cik beats a best exactly when dij + djk exceeds that best
                // plus g, so fl and fa are the sums to beat and are raised with each new best.
                int fl = bestFlach_ + g;
                int fa = bestFai_ + g;
                // The same threshold for the free route: dij + djk must exceed what the start leg
                // and finish leg leave of maxRoute_.
                const int rf = r - maxEndDist_[k];
                const int se = sd + maxEndDist_[k];
                int best = 0;
                int bj = i + 1;
                for (int j = i + 1; j < k;) {
                    const int dij = distance(i, j);
                    const int djk = distance(j, k);
                    const int s = dij + djk;
                    if (s > best) {
                        best = s;
                        bj = j;
                    }
                    if (s >= t5) {
                        const int p = s + dik;
                        const int t = p - cik;
                        if (25 * dik >= 7 * p && 25 * dij >= 7 * p && 25 * djk >= 7 * p) {
                            if (t > bestFai_) {
                                maxFai_ = {closingStart(i, k), i, j, k, closingEnd(i, k)};
                                bestFai_ = t;
                                fa = t + g;
                            }
                        } else if (t > bestFlach_) {
                            maxFlach_ = {closingStart(i, k), i, j, k, closingEnd(i, k)};
                            bestFlach_ = t;
                            fl = t + g;
                        }
                    }
                    // Skips j by how far the sum s is short of being useful. A triangle needs both
                    // a better value and the closing rule, hence the larger of those skips; the
                    // free route could still improve on its own, hence the smaller of the two
                    // results. The scale m2 stands for the two legs that change with j.
                    const int step =
                        std::min(std::max(std::min(skip(fl - s, m2, 1), skip(fa - s, m2, 1)),
                                          skip(t5 - s, m2, 0)),
                                 skip(rf - s, m2, 1));
                    // A sum above its threshold gives a zero or negative skip; at least 1 keeps
                    // the loop moving.
                    j += std::max(step, 1);
                }
                const int free = best + se;
                if (free > maxRoute_) {
                    max_ = {sa, i, bj, k, maxEndPunkt_[k]};
                    maxRoute_ = free;
                    r = free - sd;
                }
                // The same choice for k, with the best sum found over j. More distances change
                // with k: dik, djk and cik in the triangle values (m3), and cik five times plus
                // dik and djk in the closing rule (m7).
                const int step =
                    std::min(std::max(std::min(skip(fl - best, m3, 1), skip(fa - best, m3, 1)),
                                      skip(t5 - best, m7, 0)),
                             skip(rf - best, m2, 1));
                k -= std::max(step, 1);
            }
        }
    }
    return printBest();
}

// ---- result --------------------------------------------------------------------------------

QString Optimizer::legText(int metres) {
    // Kilometres with three decimals, padded to eight characters: 12345 gives "12.345" after two
    // blanks.
    return QStringLiteral("%1").arg(metres / 1000.0, 8, 'f', 3);
}

QString Optimizer::printDegrees(double degrees) {
    return vs::printDegrees(degrees);
}

QString Optimizer::printPoint(int point) const {
    return vs::printPoint(TrackFix{timePnts_[point], latPnts_[point], lonPnts_[point]});
}

std::shared_ptr<OptimizedIgc> Optimizer::printBest() const {
    auto result = std::make_shared<OptimizedIgc>();
    result->fstKm = maxRoute_ / 1000.0;
    result->fstXc = 1.5 * maxRoute_ / 1000.0;
    // Triangle kilometres are net of the closing distance, as the search stored them: 50000 gives
    // 50 km and 87.5 points.
    result->fldKm = bestFlach_ / 1000.0;
    result->fldXc = 1.75 * bestFlach_ / 1000.0;
    result->faiKm = bestFai_ / 1000.0;
    result->faiXc = 2.0 * bestFai_ / 1000.0;

    const std::array<int, 5> free = freeRoute();
    for (int k = 0; k < 5; ++k)
        result->fstWp << printPoint(free[k]) + (k == 0 ? QStringLiteral("0")
                                                       : legText(distance(free[k - 1], free[k])));
    // Triangle: turn point 1 shows the closing distance, 2 and 3 the legs to them, the
    // finish the third leg.
    const auto triangle = [&](const std::array<int, 5>& pt) {
        return QStringList{printPoint(pt[0]) + QStringLiteral("0"),
                           printPoint(pt[1]) + legText(distance(pt[0], pt[4])),
                           printPoint(pt[2]) + legText(distance(pt[1], pt[2])),
                           printPoint(pt[3]) + legText(distance(pt[2], pt[3])),
                           printPoint(pt[4]) + legText(distance(pt[1], pt[3]))};
    };
    result->fldWp = triangle(flachRoute());
    result->faiWp = triangle(faiRoute());
    result->deserialize();
    return result;
}

}  // namespace vs
