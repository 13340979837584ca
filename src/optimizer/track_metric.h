#pragma once
// The distance the contest optimiser maximises, and what its search needs to bound it over
// groups of fixes.

#include <array>
#include <span>

namespace vs {

// One fix of a track: time of day in seconds (UTC), position in decimal degrees, north and
// east positive.
struct TrackFix {
    int time = 0;
    double lat = 0.0;
    double lon = 0.0;
};

using Vec3 = std::array<double, 3>;

// A distance as the search sees it. distance() is the exact distance of two fixes in
// metres, the only value a result is made of. For the bounds every fix is also a point in
// space (embed), and two fixes whose points lie a chord c apart are at most
// upperFromChord(c) and at least lowerFromChord(c) metres apart. The search bounds a route
// through boxes of points by the corners of the boxes, which is sound only when
// upperFromChord is convex and non-decreasing; the third coordinate is bounded per pair of
// boxes rather than per corner, so it should vary little over a track. leastChord and
// mostChord invert the two bounds: fixes at least (at most) `metres` apart lie at least
// (at most) that chord apart; by default they are found by bisection.
class TrackMetric {
public:
    virtual ~TrackMetric() = default;
    virtual double distance(const TrackFix& a, const TrackFix& b) const = 0;
    virtual Vec3 embed(const TrackFix& fix) const = 0;
    virtual double upperFromChord(double chord) const = 0;
    virtual double lowerFromChord(double chord) const = 0;
    virtual double leastChord(double metres) const;
    virtual double mostChord(double metres) const;
};

// The program's great-circle distance (a sphere of 6371 km). Fixes are placed on the unit
// sphere, turned so that the middle of the track lies on the third axis.
class GreatCircleDistance {
public:
    double operator()(const TrackFix& a, const TrackFix& b) const;
    void prepare(std::span<const TrackFix> fixes);
    Vec3 embed(const TrackFix& fix) const;
    double upperFromChord(double chord) const;
    double lowerFromChord(double chord) const;
    double leastChord(double metres) const;
    double mostChord(double metres) const;

private:
    Vec3 east_{0.0, 1.0, 0.0};
    Vec3 north_{0.0, 0.0, 1.0};
    Vec3 up_{1.0, 0.0, 0.0};
};

// The program's flat distance: degrees as a plane, 111 km per degree on both axes.
class FlatDistance {
public:
    double operator()(const TrackFix& a, const TrackFix& b) const;
    Vec3 embed(const TrackFix& fix) const { return {fix.lon, fix.lat, 0.0}; }
    double upperFromChord(double chord) const;
    double lowerFromChord(double chord) const;
    double leastChord(double metres) const;
    double mostChord(double metres) const;
};

// A distance functor D (as the two above) seen through TrackMetric.
template <class D>
class MetricOf final : public TrackMetric {
public:
    MetricOf(const D& d, std::span<const TrackFix> fixes) : d_(d) {
        if constexpr (requires { d_.prepare(fixes); }) d_.prepare(fixes);
    }
    double distance(const TrackFix& a, const TrackFix& b) const override { return d_(a, b); }
    Vec3 embed(const TrackFix& fix) const override { return d_.embed(fix); }
    double upperFromChord(double chord) const override { return d_.upperFromChord(chord); }
    double lowerFromChord(double chord) const override { return d_.lowerFromChord(chord); }
    double leastChord(double metres) const override {
        if constexpr (requires { d_.leastChord(metres); }) return d_.leastChord(metres);
        return TrackMetric::leastChord(metres);
    }
    double mostChord(double metres) const override {
        if constexpr (requires { d_.mostChord(metres); }) return d_.mostChord(metres);
        return TrackMetric::mostChord(metres);
    }

private:
    D d_;
};

}  // namespace vs
