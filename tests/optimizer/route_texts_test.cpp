#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "optimizer/route_texts.h"

namespace vs {
namespace {

TEST(RouteTexts, DegreesAndMinutes) {
    const struct {
        double degrees;
        const char* text;
    } cases[] = {
        {8.5025, "8:30.150"}, {47.20575, "47:12.345"}, {5.1, "5:06.000"},       {33.5, "33:30.000"},
        {70.25, "70:15.000"}, {0.0, "0:00.000"},       {179.999, "179:59.940"},
    };
    for (const auto& c : cases) EXPECT_EQ(printDegrees(c.degrees), QLatin1String(c.text));
}

TEST(RouteTexts, PointShowsTimeAndHemispheres) {
    EXPECT_EQ(printPoint({12 * 3600 + 3 * 60 + 45, 47.20575, 8.5025}),
              QStringLiteral("12:03:45 N 47:12.345 E 8:30.150"));
    EXPECT_EQ(printPoint({5, -33.5, -70.25}), QStringLiteral("00:00:05 S 33:30.000 W 70:15.000"));
    // A flight past midnight keeps counting seconds; the text shows the time of day.
    EXPECT_EQ(printPoint({86400 + 61, 1.0, 2.0}), QStringLiteral("00:01:01 N 1:00.000 E 2:00.000"));
}

TEST(RouteTexts, LegsFollowThePoints) {
    const std::vector<TrackFix> fixes = {
        {36000, 46.0, 13.0}, {36100, 46.1, 13.0},  {36200, 46.1, 13.2},
        {36300, 46.0, 13.2}, {36400, 46.0, 13.01},
    };
    const GreatCircleDistance d;
    auto km = [&](int a, int b) {
        return QStringLiteral("%1").arg(d(fixes[a], fixes[b]) / 1000.0, 8, 'f', 3);
    };
    OptimizedRoute route;
    route.points = {0, 1, 2, 3, 4};
    const QStringList free = waypointTexts(fixes, route, false);
    ASSERT_EQ(free.size(), 5);
    EXPECT_EQ(free[0], printPoint(fixes[0]) + QLatin1Char('0'));
    for (int k = 1; k < 5; ++k) EXPECT_EQ(free[k], printPoint(fixes[k]) + km(k - 1, k)) << k;
    EXPECT_EQ(km(0, 1), QStringLiteral("  11.119"));

    // Triangle: turn point 1 carries the closing distance, the finish the leg 1-3.
    const QStringList triangle = waypointTexts(fixes, route, true);
    const QStringList expected = {
        printPoint(fixes[0]) + QLatin1Char('0'), printPoint(fixes[1]) + km(0, 4),
        printPoint(fixes[2]) + km(1, 2),         printPoint(fixes[3]) + km(2, 3),
        printPoint(fixes[4]) + km(1, 3),
    };
    EXPECT_EQ(triangle, expected);

    EXPECT_TRUE(waypointTexts({}, route, false).isEmpty());
}

}  // namespace
}  // namespace vs
