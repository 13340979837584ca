#include "tracks/instrument_barogram.h"

#include <gtest/gtest.h>

#include "tracks/barogram.h"
#include "tracks/flight_analysis.h"

namespace vs {
namespace {

// Records of 3 bytes: the altitude (low byte first) and the extra byte.
QByteArray records(const QList<std::pair<int, int>>& rows) {
    QByteArray data;
    for (const auto& [altitude, extra] : rows) {
        data += static_cast<char>(altitude & 0xFF);
        data += static_cast<char>(altitude >> 8);
        data += static_cast<char>(extra);
    }
    return data;
}

class InstrumentBarogramTest : public ::testing::Test {
protected:
    InstrumentBarogramTest() { setTerrainFunction([](double, double) { return 9999; }); }
    ~InstrumentBarogramTest() override { setTerrainFunction({}); }
};

TEST_F(InstrumentBarogramTest, IntervalGivenOrEstimated) {
    auto baro = Barogram::create();
    QList<std::pair<int, int>> climb;
    for (int i = 0; i < 100; ++i) climb.append({1000 + i * 2, 30});
    ASSERT_TRUE(readInstrumentBarogram(*baro, records(climb), -10, false, false, {}, {}));
    EXPECT_EQ(baro->interval(), 10);
    const QStringList points = baro->pointsAsString().split('|');
    ASSERT_EQ(points.size(), 100);  // every complete record
    EXPECT_EQ(points[0], "0:1000:0:0:1:0:0:0:1.0");
    EXPECT_TRUE(points[2].startsWith("20:1004:0:"));

    // 300 bytes over 1000 s: 100 records, estimate 1000 / 101, interval 10.
    auto estimated = Barogram::create();
    readInstrumentBarogram(*estimated, records(climb), 1000, false, true, {}, {});
    EXPECT_EQ(estimated->interval(), 10);
    EXPECT_TRUE(estimated->pointsAsString().startsWith("0:1000:30:"));
    auto zero = Barogram::create();
    readInstrumentBarogram(*zero, records(climb), 0, false, false, {}, {});
    EXPECT_EQ(zero->interval(), 1);
}

TEST_F(InstrumentBarogramTest, MarkersAndShortData) {
    auto baro = Barogram::create();
    readInstrumentBarogram(*baro, records({{30000, 0}, {20000, 0}}) + "\x01", -5, true, false, {}, {});
    EXPECT_EQ(baro->pointsAsString(), "0:10000:0:1:1:0:0:0:1.0|5:20000:0:0:1:0:0:0:1.0");
    EXPECT_TRUE(baro->winde());
    auto empty = Barogram::create();
    EXPECT_FALSE(readInstrumentBarogram(*empty, QByteArray("\x01\x02", 2), -5, false, false, {}, {}));
    EXPECT_FALSE(readInstrumentBarogram(*empty, QByteArray(), -5, false, false, {}, {}));
}

}  // namespace
}  // namespace vs
