#pragma once
// Synthetic flights that are hard for the contest optimiser, for its tests and its bench:
// nearly straight lines with GPS noise, flights with a long gap in their fixes, short hops,
// small cross-country flights of thermals and glides, and the shapes of local flights: ridge
// runs to and fro along one line, out-and-returns along a narrow valley, soaring in a small
// box, triangles flown slowly. The same seed gives the same track.

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "optimizer/track_metric.h"

namespace vs::synthetic {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kMetresPerDegree = 111195.0;

// Places fixes by metres east and north of a starting point.
class Pilot {
public:
    Pilot(unsigned seed, double lat, double lon, int time, double gpsNoise)
        : rng_(seed),
          lat0_(lat),
          lon0_(lon),
          time_(time),
          noise_(0.0, gpsNoise * std::sqrt(1.0 - kNoiseHold * kNoiseHold)) {}

    // One fix `seconds` after the last one at the present position, with GPS noise that
    // wanders slowly as a receiver's does (a jump of metres each second would be taken
    // for a bad fix).
    void fix(int seconds = 1) {
        time_ += seconds;
        if (noise_.stddev() > 0.0) {
            noiseEast_ = kNoiseHold * noiseEast_ + noise_(rng_);
            noiseNorth_ = kNoiseHold * noiseNorth_ + noise_(rng_);
        }
        const double e = east_ + noiseEast_;
        const double n = north_ + noiseNorth_;
        const double lat = lat0_ + n / kMetresPerDegree;
        fixes_.push_back(
            {time_, lat, lon0_ + e / (kMetresPerDegree * std::cos(lat0_ * kPi / 180.0))});
    }
    void move(double east, double north) {
        east_ += east;
        north_ += north;
    }
    // A glide of `seconds` fixes along `course` (radians from north) at `speed` m/s, the
    // course wandering a little.
    void glide(int seconds, double course, double speed, double wander) {
        std::normal_distribution<double> turn(0.0, wander);
        double c = course;
        for (int s = 0; s < seconds; ++s) {
            c += turn(rng_);
            c += (course - c) * 0.02;
            move(speed * std::sin(c), speed * std::cos(c));
            fix();
        }
    }
    // Circles of `radius` metres, one in about `period` seconds, drifting with the wind.
    void thermal(int seconds, double radius, double period, double windCourse, double wind) {
        const double w = 2.0 * kPi / period * (uniform(0.0, 1.0) < 0.5 ? 1.0 : -1.0);
        double a = uniform(0.0, 2.0 * kPi);
        for (int s = 0; s < seconds; ++s) {
            const double b = a + w;
            move(radius * (std::sin(b) - std::sin(a)) + wind * std::sin(windCourse),
                 radius * (std::cos(b) - std::cos(a)) + wind * std::cos(windCourse));
            a = b;
            fix();
        }
    }
    // No fixes for `seconds` while the glider flies on by (east, north) metres.
    void gap(int seconds, double east, double north) {
        move(east, north);
        fix(seconds);
    }
    // Glides towards (east, north) at `speed` m/s, the course wandering a little, until
    // there; every `climbEvery` seconds of gliding (0: never) a thermal first.
    void flyTo(double east, double north, double speed, double wander, int climbEvery = 0) {
        std::normal_distribution<double> turn(0.0, wander);
        double off = 0.0;
        int gliding = 0;
        for (;;) {
            const double de = east - east_, dn = north - north_;
            const double left = std::sqrt(de * de + dn * dn);
            if (left <= speed) break;
            if (climbEvery > 0 && ++gliding >= climbEvery) {
                gliding = 0;
                thermal(whole(60, 240), uniform(40.0, 90.0), uniform(20.0, 32.0),
                        uniform(0.0, 2.0 * kPi), uniform(0.3, 1.5));
                continue;
            }
            off = 0.97 * off + turn(rng_);
            const double c = std::atan2(de, dn) + off;
            move(speed * std::sin(c), speed * std::cos(c));
            fix();
        }
    }
    double east() const { return east_; }
    double north() const { return north_; }
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    int whole(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    std::vector<TrackFix> take() { return std::move(fixes_); }
    std::size_t size() const { return fixes_.size(); }

private:
    static constexpr double kNoiseHold = 0.95;
    std::mt19937 rng_;
    double lat0_, lon0_;
    int time_;
    double east_ = 0.0, north_ = 0.0;
    double noiseEast_ = 0.0, noiseNorth_ = 0.0;
    std::normal_distribution<double> noise_;
    std::vector<TrackFix> fixes_;
};

// A straight line of `km` flown at an even speed in `n` fixes a second apart, with GPS
// noise of a few metres: every box pair of a search lies along the best route. With
// `meander` the line bends slowly to either side by up to that share of its length, as a
// long flight along a front or a ridge does.
inline std::vector<TrackFix> straightLine(unsigned seed, int n, double km, double noise = 3.0,
                                          double meander = 0.0) {
    Pilot p(seed, 45.2, 6.1, 36000, noise);
    const double course = 0.3 + 0.2 * (seed % 7);
    const double length = km * 1000.0;
    const double step = length / std::max(n - 1, 1);
    const double phase1 = p.uniform(0.0, 2.0 * kPi), phase2 = p.uniform(0.0, 2.0 * kPi);
    auto side = [&](double along) {
        const double t = along / length;
        return meander * length *
               (std::sin(2.0 * kPi * 3.3 * t + phase1) + 0.3 * std::sin(2.0 * kPi * 17.0 * t + phase2));
    };
    p.fix(0);
    for (int i = 1; i < n; ++i) {
        const double a0 = (i - 1) * step, a1 = i * step;
        const double across = side(a1) - side(a0);
        p.move(step * std::sin(course) + across * std::cos(course),
               step * std::cos(course) - across * std::sin(course));
        p.fix();
    }
    return p.take();
}

// A cross-country flight of thermals and glides drifting along one course: a nearly straight
// free distance with the circles of the climbs beside it.
inline std::vector<TrackFix> crossCountry(unsigned seed, int n, double glideSpeed = 12.0) {
    Pilot p(seed, -6.1, -37.6, 45000, 3.0);
    const double course = p.uniform(0.0, 2.0 * kPi);
    p.fix(0);
    while (static_cast<int>(p.size()) < n) {
        const int left = n - static_cast<int>(p.size());
        p.thermal(std::min(left, p.whole(60, 300)), p.uniform(40.0, 90.0), p.uniform(20.0, 32.0),
                  course + p.uniform(-0.3, 0.3), p.uniform(1.0, 4.0));
        const int rest = n - static_cast<int>(p.size());
        if (rest > 0) {
            p.glide(std::min(rest, p.whole(120, 600)), course + p.uniform(-0.4, 0.4),
                    glideSpeed * p.uniform(0.8, 1.2), 0.03);
        }
    }
    return p.take();
}

// A local flight with a long gap in its fixes (a logger that lost the satellites): soaring
// about a few kilometres, the gap, then on across country.
inline std::vector<TrackFix> withGap(unsigned seed, int n, int gapSeconds) {
    Pilot p(seed, 46.77, 13.15, 33000, 3.0);
    p.fix(0);
    const int before = n * 2 / 5;
    while (static_cast<int>(p.size()) < before) {
        p.thermal(p.whole(60, 200), p.uniform(40.0, 80.0), p.uniform(20.0, 30.0),
                  p.uniform(0.0, 2.0 * kPi), p.uniform(0.5, 2.0));
        p.glide(p.whole(60, 240), p.uniform(0.0, 2.0 * kPi), 10.0, 0.05);
    }
    const double course = p.uniform(0.0, 2.0 * kPi);
    const double metres = gapSeconds * 9.0;
    p.gap(gapSeconds, metres * std::sin(course), metres * std::cos(course));
    while (static_cast<int>(p.size()) < n) {
        const int left = n - static_cast<int>(p.size());
        p.thermal(std::min(left, p.whole(60, 200)), p.uniform(40.0, 80.0), p.uniform(20.0, 30.0),
                  course, p.uniform(0.5, 2.0));
        const int rest = n - static_cast<int>(p.size());
        if (rest > 0) p.glide(std::min(rest, p.whole(60, 300)), course + p.uniform(-0.5, 0.5), 11.0, 0.04);
    }
    return p.take();
}

// A short hop from a hill to the landing field: a few turns, then down the valley.
inline std::vector<TrackFix> shortHop(unsigned seed, int n) {
    Pilot p(seed, 47.3, 11.4, 40000, 2.5);
    p.fix(0);
    const double course = p.uniform(0.0, 2.0 * kPi);
    p.thermal(n / 4, 50.0, 25.0, course, 1.0);
    p.glide(n - 1 - n / 4 - n / 8, course, 9.0, 0.08);
    p.thermal(n / 8, 60.0, 30.0, course + 2.0, 0.5);
    return p.take();
}

// Ridge soaring: legs to and fro along one line, a few kilometres to over twenty long, in
// a strip `along` by `across` km, now and then a thermal over the ridge. Many far-apart pairs
// of fixes are almost equally long.
inline std::vector<TrackFix> ridgeRun(unsigned seed, int n, double along = 31.0,
                                      double across = 5.0) {
    Pilot p(seed, 47.1, 9.2, 39000, 3.0);
    const double course = 0.5 + 0.3 * (seed % 5);
    const double ux = std::sin(course), uy = std::cos(course);
    auto place = [&](double a, double b) {
        return std::pair{a * ux + b * uy, a * uy - b * ux};
    };
    double a = 0.0;
    p.fix(0);
    while (static_cast<int>(p.size()) < n) {
        double next;
        do {
            next = p.uniform(0.0, along * 1000.0);
        } while (std::abs(next - a) < 3000.0);
        a = next;
        const double b = std::clamp(p.uniform(-0.15, 0.15) * across * 1000.0 +
                                        (p.uniform(0.0, 1.0) < 0.1 ? p.uniform(-0.5, 0.5) : 0.0) *
                                            across * 1000.0,
                                    -across * 500.0, across * 500.0);
        const auto [e, nn] = place(a, b);
        p.flyTo(e, nn, p.uniform(8.0, 11.0), 0.02, p.uniform(0.0, 1.0) < 0.3 ? 900 : 0);
    }
    auto fixes = p.take();
    fixes.resize(n);
    return fixes;
}

// Out and back along a narrow, winding valley of `km` each way, climbing now and then: the
// way back runs within a few hundred metres of the way out.
inline std::vector<TrackFix> outAndReturn(unsigned seed, double km, double valley = 0.8) {
    Pilot p(seed, 46.4, 8.0, 36000, 3.0);
    const double course = 1.2 + 0.1 * (seed % 7);
    const double ux = std::sin(course), uy = std::cos(course);
    const double phase = p.uniform(0.0, 2.0 * kPi);
    auto centre = [&](double a) { return 4000.0 * std::sin(a / 23000.0 + phase); };
    auto legTo = [&](double a) {
        const double b = centre(a) + p.uniform(-0.5, 0.5) * valley * 1000.0;
        p.flyTo(a * ux + b * uy, a * uy - b * ux, p.uniform(7.5, 9.5), 0.02, 1000);
    };
    p.fix(0);
    const double length = km * 1000.0;
    for (double a = 2000.0; a < length; a += 2000.0) legTo(a);
    legTo(length);
    for (double a = length - 2000.0; a > 0.0; a -= 2000.0) legTo(a);
    legTo(0.0);
    return p.take();
}

// An hour and more of soaring in a box of `w` by `h` km: circles, figure-eights and short
// glides across it.
inline std::vector<TrackFix> localSoaring(unsigned seed, int n, double w = 3.0, double h = 4.0) {
    Pilot p(seed, 46.9, 7.4, 41000, 3.0);
    p.fix(0);
    while (static_cast<int>(p.size()) < n) {
        const double r = p.uniform(0.0, 1.0);
        if (r < 0.35) {
            p.thermal(p.whole(60, 300), p.uniform(40.0, 70.0), p.uniform(26.0, 36.0),
                      p.uniform(0.0, 2.0 * kPi), p.uniform(0.0, 1.0));
        } else if (r < 0.6) {
            // A figure-eight: a circle one way, then one the other way beside it.
            for (int loop = 0; loop < p.whole(2, 6); ++loop) {
                const double radius = p.uniform(80.0, 200.0);
                const double period = 2.0 * kPi * radius / p.uniform(6.0, 8.0);
                const double side = loop % 2 == 0 ? 1.0 : -1.0;
                for (int s = 0; s < static_cast<int>(period); ++s) {
                    const double t0 = 2.0 * kPi * s / period, t1 = 2.0 * kPi * (s + 1) / period;
                    p.move(side * radius * (std::cos(t0) - std::cos(t1)),
                           radius * (std::sin(t1) - std::sin(t0)));
                    p.fix();
                }
            }
        } else {
            p.flyTo(p.uniform(0.2, 0.8) * w * 1000.0, p.uniform(0.2, 0.8) * h * 1000.0,
                    p.uniform(5.0, 7.0), 0.05);
        }
    }
    auto fixes = p.take();
    fixes.resize(n);
    return fixes;
}

// A flat triangle through the corners given in km east and north of the start, flown with
// a thermal every `climbEvery` seconds of gliding, back to the start.
inline std::vector<TrackFix> triangleFlight(unsigned seed, std::array<double, 4> corners,
                                            double speed, int climbEvery) {
    Pilot p(seed, 45.9, 6.6, 38000, 3.0);
    p.fix(0);
    p.thermal(300, 60.0, 25.0, 0.0, 0.5);
    const double pts[3][2] = {
        {corners[0], corners[1]}, {corners[2], corners[3]}, {0.0, 0.0}};
    for (const auto& c : pts) p.flyTo(c[0] * 1000.0, c[1] * 1000.0, speed, 0.03, climbEvery);
    return p.take();
}

// The fixes as an IGC file that common readers take (header, date, B records).
inline QByteArray igcText(std::span<const TrackFix> fixes) {
    QByteArray out = "AXXX001\r\nHFDTE150619\r\nHFPLTPILOTINCHARGE: Synthetic\r\n";
    char line[64];
    for (const TrackFix& f : fixes) {
        auto dm = [](double degrees, int& whole, int& thousandths) {
            const double a = std::abs(degrees);
            whole = static_cast<int>(a);
            thousandths = static_cast<int>(std::lround((a - whole) * 60000.0));
            if (thousandths >= 60000) {
                ++whole;
                thousandths -= 60000;
            }
        };
        int latD, latM, lonD, lonM;
        dm(f.lat, latD, latM);
        dm(f.lon, lonD, lonM);
        const int t = f.time % 86400;
        std::snprintf(line, sizeof line, "B%02d%02d%02d%02d%05d%c%03d%05d%cA%05d%05d\r\n",
                      t / 3600, t / 60 % 60, t % 60, latD, latM, f.lat < 0 ? 'S' : 'N', lonD,
                      lonM, f.lon < 0 ? 'W' : 'E', 1000, 1000);
        out += line;
    }
    return out;
}

}  // namespace vs::synthetic
