// The UTC completion: local and UTC times by offset mode, the automatic offset from the
// take-off longitude with summer time, and the offset a country brings.

#include <gtest/gtest.h>

#include "app/startup_tables.h"
#include "windows/editors/utc_completion.h"

namespace vs {
namespace {

TEST(UtcCompletion, LocalAndUtcByMode) {
    struct Case {
        const char* local;
        const char* offset;
        int mode;
        QDate date;
        int longitude;
        const char* utc;
    };
    const Case cases[] = {
        {"23:30:00", "02:00:00", 1, {2023, 7, 1}, 0, "21:30:00"},
        {"01:15:00", "02:00:00", 1, {2023, 7, 1}, 0, "23:15:00"},
        {"10:00:00", "05:00:00", -1, {2023, 1, 10}, 0, "15:00:00"},
        {"12:00:00", "00:00:00", 0, {2023, 7, 15}, 1130000, "10:00:00"},
        {"12:00:00", "00:00:00", 0, {2023, 1, 15}, 1130000, "11:00:00"},
        {"22:00:00", "00:00:00", 0, {2023, 1, 15}, -7400000, "03:00:00"},
        {"12:00:00", "00:00:00", 0, {2023, 7, 15}, 0, "12:00:00"},
    };
    for (const Case& c : cases) {
        UtcFields f;
        f.timeStart = c.local;
        f.timeLand = c.local;
        f.offset = c.offset;
        f.mode = c.mode;
        f.date = c.date;
        f.longitude = c.longitude;
        const UtcFields done = completeUtc(f);
        EXPECT_EQ(done.timeStartUtc, c.utc) << c.local << " mode " << c.mode;
        EXPECT_EQ(done.timeLandUtc, c.utc);
        EXPECT_EQ(done.timeStart, c.local);
    }
}

TEST(UtcCompletion, ATrackKeepsItsUtcTimesAndGivesTheLocalOnes) {
    UtcFields f;
    f.trackBased = true;
    f.trackStartUtc = "09:30:00";
    f.trackLandUtc = "11:00:00";
    f.timeStart = "00:00:00";
    f.offset = "02:00:00";
    f.mode = 1;
    f.date = {2023, 7, 1};
    const UtcFields done = completeUtc(f);
    EXPECT_EQ(done.timeStart, "11:30:00");
    EXPECT_EQ(done.timeLand, "13:00:00");
    EXPECT_EQ(done.timeStartUtc, "09:30:00");
    // Without the track's times the flight counts as entered by hand.
    f.trackStartUtc.clear();
    f.timeStart = "12:00:00";
    EXPECT_EQ(completeUtc(f).timeStartUtc, "10:00:00");
}

TEST(UtcCompletion, ACountryBringsItsOffsetWithSummerTime) {
    setupCountryCodes();
    // Germany ("GER") keeps summer time: the last Sunday of March is in it, that of October not.
    EXPECT_EQ(countryUtcOffset("GER", {2023, 3, 26}), 2.0);
    EXPECT_EQ(countryUtcOffset("GER", {2023, 10, 29}), 1.0);
    EXPECT_EQ(countryUtcOffset("GER", {2023, 1, 10}), 1.0);
    EXPECT_FALSE(countryUtcOffset("", {2023, 1, 10}));
    EXPECT_FALSE(countryUtcOffset("ZZZ", {2023, 1, 10}));
    EXPECT_EQ(offsetText(2), "02:00");
    EXPECT_EQ(offsetText(-5.5), "05:30");
}

}  // namespace
}  // namespace vs
