#include "foundation/time_builder.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/error.h"

namespace vs {
namespace {

TEST(TimeBuilderTest, DefaultIsMidnight) {
    TimeBuilder t;
    EXPECT_EQ(t.time(), "00:00:00");
    EXPECT_EQ(t.asString(), "TIMEBUILDER");
}

TEST(TimeBuilderTest, ParsesTextForms) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"7:5", "07:05:00"},   {"12:34:56", "12:34:56"}, {"123456", "12:34:56"},
        {"1234", "12:34:00"},  {"", "00:00:00"},         {"10:75:80", "11:16:20"},
        {"abc", "00:00:00"},   {"7", "07:00:00"},        {"1:2:3:4", "01:02:03"},
        {"-1:30", "-1:30:00"}, {"25:00", "25:00:00"},    {"100:00:00", "100:00:00"},
        {" 8:15", "08:15:00"},
    };
    for (const auto& c : cases) {
        TimeBuilder t(QString::fromLatin1(c.in));
        EXPECT_EQ(t.time(), QString::fromLatin1(c.out)) << c.in;
        // a reused object reads the same
        TimeBuilder reused(QStringLiteral("23:59:59"));
        EXPECT_EQ(reused.setTime(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    }
}

TEST(TimeBuilderTest, PartsKeepTheirOwnSign) {
    TimeBuilder t(QStringLiteral("-1:30"));
    EXPECT_EQ(t.hours(), -1);
    EXPECT_EQ(t.minutes(), 30);
}

TEST(TimeBuilderTest, SettersNormalise) {
    TimeBuilder t(QStringLiteral("10:00:00"));
    EXPECT_EQ(t.setSeconds(-1), 59);
    EXPECT_EQ(t.time(), "09:59:59");

    TimeBuilder u(QStringLiteral("10:00:00"));
    EXPECT_EQ(u.setSeconds(75), 15);
    EXPECT_EQ(u.time(), "10:01:15");
    EXPECT_EQ(u.setMinutes(-61), 59);
    EXPECT_EQ(u.time(), "08:59:15");
    EXPECT_EQ(u.setHours(-3), -3);
    EXPECT_EQ(u.time(), "-3:59:15");
}

TEST(TimeBuilderTest, AddDoesNotWrap) {
    TimeBuilder t(QStringLiteral("23:30:00"));
    t.add(QStringLiteral("01:00:00"));
    EXPECT_EQ(t.time(), "24:30:00");
    EXPECT_EQ(t.dayTime(), "00:30:00");
    EXPECT_EQ(t.hours(), 24);  // dayTime leaves the object as it is

    TimeBuilder u(QStringLiteral("12:00:00"));
    u.add(QStringLiteral("-1:30"));
    EXPECT_EQ(u.time(), "11:30:00");

    TimeBuilder v(QStringLiteral("00:30:00"));
    v.add(QStringLiteral("-1:00:00"));
    EXPECT_EQ(v.time(), "-1:30:00");
    EXPECT_EQ(v.dayTime(), "23:30:00");

    TimeBuilder w(QStringLiteral("00:59:59"));
    w.add(QStringLiteral("00:00:01"));
    EXPECT_EQ(w.time(), "01:00:00");
}

TEST(TimeBuilderTest, SubWrapsAtMidnight) {
    const struct {
        const char* start;
        const char* minus;
        const char* out;
    } cases[] = {
        {"01:00:00", "02:30:00", "22:30:00"},  {"25:10:00", "", "01:10:00"},
        {"12:00:00", "00:00:00", "12:00:00"},  {"00:00:00", "00:00:01", "23:59:59"},
        {"10:00:00", "50:00:00", "08:00:00"},   // more than a day back
        {"00:00:00", "-24:00:00", "24:00:00"},  // a full day stays a full day
        {"-1:00:00", "", "23:00:00"},
    };
    for (const auto& c : cases) {
        TimeBuilder t(QString::fromLatin1(c.start));
        t.sub(QString::fromLatin1(c.minus));
        EXPECT_EQ(t.time(), QString::fromLatin1(c.out)) << c.start << " - " << c.minus;
    }
}

TEST(TimeBuilderTest, FromSeconds) {
    const struct {
        qint32 n;
        const char* time;
        const char* day;
    } cases[] = {
        {3725, "01:02:05", "01:02:05"},
        {90000, "01:00:00", "01:00:00"},
        {-3700, "-2:58:20", "22:58:20"},
        {0, "00:00:00", "00:00:00"},
        {86399, "23:59:59", "23:59:59"},
        {86400, "00:00:00", "00:00:00"},
        {-86400, "00:00:00", "00:00:00"},
        {std::numeric_limits<qint32>::min(), "-4:45:52", "20:45:52"},
    };
    for (const auto& c : cases) {
        TimeBuilder t(QStringLiteral("11:11:11"));
        t.fromSeconds(c.n);
        EXPECT_EQ(t.time(), QString::fromLatin1(c.time)) << c.n;
        EXPECT_EQ(t.dayTime(), QString::fromLatin1(c.day)) << c.n;
    }
}

TEST(TimeBuilderTest, DayTimeReducesAnyHours) {
    TimeBuilder t;
    t.setHours(-49);
    EXPECT_EQ(t.dayTime(), "23:00:00");
    t.setHours(49);
    EXPECT_EQ(t.dayTime(), "01:00:00");
}

TEST(TimeBuilderTest, SixteenBitOverflowIsAnError) {
    EXPECT_THROW(TimeBuilder(QStringLiteral("40000:00")), Error);
    TimeBuilder t(QStringLiteral("32767:00:00"));
    EXPECT_THROW(t.add(QStringLiteral("01:00:00")), Error);
    EXPECT_THROW(t.setMinutes(60), Error);
}

}  // namespace
}  // namespace vs
