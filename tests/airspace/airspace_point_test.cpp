#include "places/airspace_point.h"

#include <gtest/gtest.h>

#include "qstring_printer.h"
#include "foundation/trace.h"
#include "geo/distance.h"

namespace vs {
namespace {

TEST(AirspacePointTest, CoordinateTextsAreDegreesMinutesSecondsWithHemisphere) {
    struct Case {
        const char* lat;
        const char* lon;
        double breite;
        double laenge;
    } cases[] = {
        {"47:30:00 N", "008:15:36 E", 47.5, 8.26},
        {"47:30:00 S", "008:15:36 W", -47.5, -8.26},
        {"47 30 00 N", "8:15:36.0 E", 47.5, 8.26},
        {"47:30 N", "008:15:36 E", 0.0, 0.0},  // three parts: nothing read
        {"47:30:00 N", "008:15 E", 47.5, 0.0},  // the longitude alone stays
    };
    for (const Case& c : cases) {
        const AirspacePointPtr p = AirspacePoint::fromTexts(c.lat, c.lon);
        EXPECT_NEAR(p->breite, c.breite, 1e-9) << c.lat;
        EXPECT_NEAR(p->laenge, c.laenge, 1e-9) << c.lon;
    }
    const AirspacePointPtr unread = AirspacePoint::fromTexts("47:30 N", "008:15:36 E");
    unread->pointList();
    EXPECT_TRUE(unread->error);
}

TEST(AirspacePointTest, ElementTextsRoundTrip) {
    AirspacePoint p(47.5, 8.25);
    EXPECT_EQ(p.csvArray(), (QStringList{"47.50000", "8.25000"}));
    AirspacePoint back;
    back.setCsvArray(p.csvArray());
    EXPECT_EQ(back.pair(), p.pair());
    EXPECT_EQ(p.toString(), "  47.50000,   8.25000");

    auto circle = std::make_shared<AirspaceArc>(47.05, 11.0);
    circle->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
    circle->endpunkt = std::make_shared<AirspacePoint>(47.05, 11.0);
    circle->radius = 5556;
    const QStringList texts = circle->csvArray();
    ASSERT_EQ(texts.size(), 8);
    EXPECT_EQ(texts[2], "1");
    EXPECT_EQ(texts[7], "5556");
    AirspaceArc again;
    again.setCsvArray(texts);
    EXPECT_EQ(again.csvArray(), texts);
}

TEST(AirspacePointTest, OpenAirPointsTruncateMinutesAndSeconds) {
    EXPECT_EQ(AirspacePoint(47.5, 11.25).asOpenAirString(), "DP 47:30:00 N 011:15:00 E");
    EXPECT_EQ(AirspacePoint(-33.5, -0.5).asOpenAirString(), "DP 33:30:00 S 000:30:00 W");
    // Just below a whole second gives the second below.
    EXPECT_EQ(AirspacePoint(47.0 + 59.9999 / 3600, 8.0).asOpenAirString(),
              "DP 47:00:59 N 008:00:00 E");
}

// An arc around (47, 11) from due north to due east at the centre's latitude.
std::shared_ptr<AirspaceArc> quarterArc(int direction) {
    auto arc = std::make_shared<AirspaceArc>(47.1, 11.0);
    arc->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
    arc->endpunkt = std::make_shared<AirspacePoint>(47.0, 11.147);
    arc->drehrichtung = direction;
    return arc;
}

TEST(AirspacePointTest, ArcsAndCirclesGetTheirSupportPoints) {
    EXPECT_EQ(quarterArc(1)->getStuetzpunkte(2).size(), 45);
    const AirspacePointList backwards = quarterArc(-1)->getStuetzpunkte(2);
    EXPECT_EQ(backwards.size(), 135);
    EXPECT_LT(backwards.first()->laenge, 11.0);  // goes west first

    for (int direction : {1, -1}) {
        auto circle = std::make_shared<AirspaceArc>(47.05, 11.0);
        circle->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
        circle->endpunkt = std::make_shared<AirspacePoint>(47.05, 11.0);
        circle->radius = 5556;
        circle->drehrichtung = direction;
        const AirspacePointList points = circle->pointList();
        ASSERT_EQ(points.size(), 74);
        EXPECT_FALSE(circle->error);
        EXPECT_EQ(points.first().get(), circle.get());
        EXPECT_EQ(points.last(), circle->endpunkt);
        // Clockwise from north the next point lies east.
        EXPECT_EQ(points[1]->laenge > 11.0, direction > 0);
        for (const AirspacePointPtr& p : points)
            EXPECT_NEAR(distBtwn(p->laenge, p->breite, 11.0, 47.0, kDistGreatCircle) /
                            distBtwn(11.0, 47.05, 11.0, 47.0, kDistGreatCircle),
                        1.0, 0.01);
    }
}

TEST(AirspacePointTest, ArcsWithoutSpanOrCentre) {
    auto still = quarterArc(1);
    still->endpunkt = std::make_shared<AirspacePoint>(47.05, 11.0);  // same direction
    EXPECT_TRUE(still->getStuetzpunkte(2).isEmpty());
    EXPECT_EQ(still->pointList().size(), 2);

    auto narrow = quarterArc(1);
    narrow->endpunkt = std::make_shared<AirspacePoint>(47.1, 11.002);  // under one step
    EXPECT_TRUE(narrow->getStuetzpunkte(2).isEmpty());

    QStringList lines;
    setTraceSwitch(true);
    setTraceSink([&lines](const QString& line) { lines.append(line); });
    auto broken = quarterArc(1);
    broken->zentrum.reset();
    EXPECT_TRUE(broken->getStuetzpunkte(2).isEmpty());
    setTraceSink({});
    setTraceSwitch(false);
    EXPECT_TRUE(broken->error);
    EXPECT_EQ(lines.filter("error calculating support coordinates ").size(), 1);
}

TEST(AirspacePointTest, HeadingsFromTheCentre) {
    auto arc = quarterArc(1);
    EXPECT_NEAR(arc->startHeading(), 0.0, 1e-6);
    EXPECT_NEAR(arc->endHeading(), 90.0, 0.1);
}

}  // namespace
}  // namespace vs
