#include "logbook/statistic_presets.h"

#include <gtest/gtest.h>

#include "foundation/texts.h"
#include "logbook/flight.h"

namespace vs {
namespace {

std::shared_ptr<Flight> flightOn(const QDate& d) {
    auto f = Flight::create();
    f->setFlightDate(d);
    return f;
}

TEST(StatisticPresets, YearsFromFirstFlightToTheYearAfterTheLast) {
    const QDate today(2025, 5, 1);
    int last = -1;
    QStringList p = statisticPresets(QList<std::shared_ptr<Flight>>{}, last, today);
    EXPECT_EQ(p.size(), 16);
    EXPECT_EQ(p.at(1), properPdbTxt(98066));
    EXPECT_EQ(p.at(12), properPdbTxt(13347));
    EXPECT_EQ(p.at(0), properPdbTxt(10047));
    EXPECT_EQ(p.last(), pdbTxt(10046) + " (2025)");
    EXPECT_EQ(last, 2025);

    p = statisticPresets({flightOn(QDate(2021, 6, 1))}, last, today);
    EXPECT_EQ(p.size(), 17);
    EXPECT_EQ(p.at(15), pdbTxt(10046) + " (2021)");
    EXPECT_EQ(last, 2022);

    p = statisticPresets(
        {flightOn(QDate(2022, 8, 1)), flightOn(QDate(2018, 4, 1)), flightOn(QDate()), nullptr},
        last, today);
    EXPECT_EQ(p.size(), 15 + 6);
    EXPECT_EQ(p.at(15), pdbTxt(10046) + " (2018)");
    EXPECT_EQ(p.last(), pdbTxt(10046) + " (2023)");
    EXPECT_EQ(last, 2023);
}

}  // namespace
}  // namespace vs
