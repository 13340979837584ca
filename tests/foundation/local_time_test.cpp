#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "foundation/local_time.h"
#include "foundation/trace.h"

namespace vs {
namespace {

constexpr int kLon8E = 800000;
constexpr int kLon74W = -7400000;
const QDate kJuly(2020, 7, 15);
const QDate kJanuary(2020, 1, 15);

TEST(LocalTimeTest, SummerTimeByWholeDays) {
    EXPECT_TRUE(isDaylightSavingTime(QDate(2020, 3, 29)));
    EXPECT_FALSE(isDaylightSavingTime(QDate(2020, 3, 28)));
    EXPECT_TRUE(isDaylightSavingTime(QDate(2020, 10, 24)));
    EXPECT_FALSE(isDaylightSavingTime(QDate(2020, 10, 25)));
    EXPECT_TRUE(isDaylightSavingTime(QDate(2021, 3, 28)));  // 31 March itself can be the day
    EXPECT_FALSE(isDaylightSavingTime(QDate()));
}

// The rule is the European one, applied everywhere on purpose; at noon it agrees with
// the time-zone database's Berlin on every day since the rule took its present form.
TEST(LocalTimeTest, SummerTimeMatchesBerlinAtNoon) {
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid()) GTEST_SKIP() << "no time-zone data for Europe/Berlin";
    for (QDate d(1996, 1, 1); d.year() <= 2037; d = d.addDays(1)) {
        const QDateTime noon(d, QTime(12, 0), berlin);
        ASSERT_EQ(isDaylightSavingTime(d), berlin.isDaylightTime(noon))
            << d.toString(Qt::ISODate).toStdString();
    }
}

TEST(LocalTimeTest, ZonesFromLongitude) {
    struct Case {
        int longitude;
        bool summer;
        int hours;
    };
    const Case cases[] = {{kLon8E, false, 1},      {kLon8E, true, 2},    {740000, false, 0},
                          {750000, false, 1},      {kLon74W, false, -5}, {kLon74W, true, -4},
                          {0, false, 0},           {-750000, false, -1}, {18000000, false, 12},
                          {-18000000, false, -12}, {2250000, false, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(utcDifferenz(c.longitude, c.summer), c.hours) << c.longitude << " " << c.summer;
}

TEST(LocalTimeTest, UtcToLocal) {
    struct Case {
        const char* utc;
        const char* offset;
        int mode;
        QDate date;
        int longitude;
        const char* local;
    };
    const Case cases[] = {
        {"10:00:00", "", 0, kJuly, kLon8E, "12:00:00"},
        {"10:00:00", "", 0, kJanuary, kLon8E, "11:00:00"},
        {"10:00:00", "", 0, kJuly, kLon74W, "06:00:00"},
        {"23:30:00", "", 0, kJuly, kLon8E, "01:30:00"},
        {"02:00:00", "", 0, kJanuary, kLon74W, "21:00:00"},
        {"10:00:00", "02:00", 1, kJuly, kLon8E, "12:00:00"},
        {"10:00:00", "02:00", 1, kJanuary, 0, "12:00:00"},
        {"10:00:00", "02:00", -1, kJuly, kLon8E, "08:00:00"},
        {"23:00:00", "02:30", 1, kJuly, 0, "01:30:00"},
        {"01:00:00", "02:30", -1, kJuly, 0, "22:30:00"},
        {"10:00:00", "05:30:00", 1, kJuly, 0, "15:30:00"},
        {"10:00", "", 0, kJuly, 0, "10:00"},  // no longitude: unchanged, not normalised
        {"abc", "", 0, kJuly, 0, "abc"},
        {"100000", "", 0, kJuly, kLon8E, "12:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utcToLocalTime(QString::fromLatin1(c.utc), QString::fromLatin1(c.offset), c.mode,
                                 c.date, c.longitude),
                  QString::fromLatin1(c.local))
            << c.utc << " mode " << c.mode << " " << c.date.toString().toStdString();
}

TEST(LocalTimeTest, NewDateGetsItsOwnSummerFlag) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(utcToLocalTime("10:00:00", "", 0, kJuly, kLon8E), QStringLiteral("12:00:00"));
    EXPECT_EQ(utcToLocalTime("10:00:00", "", 0, kJanuary, kLon8E), QStringLiteral("11:00:00"));
    EXPECT_EQ(utcToLocalTime("10:00:00", "", 0, kJuly, kLon8E), QStringLiteral("12:00:00"));
}

TEST(LocalTimeTest, TraceLine) {
    QStringList lines;
    const bool wasOn = traceSwitch();
    setTraceSwitch(true);
    setTraceSink([&](const QString& line) { lines << line; });
    utcToLocalTime("10:00:00", "", 0, kJuly, kLon8E, true);
    utcToLocalTime("10:00:00", "02:00", 1, kJanuary, kLon8E, false);
    setTraceSink({});
    setTraceSwitch(wasOn);
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains(
        QStringLiteral("10:00:00 => 12:00:00 (Offset , OffsetMode 0, DST, UTCDiff 2, Lon 800000)")))
        << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("OffsetMode 1")));
}

TEST(LocalTimeTest, LocalToUtc) {
    struct Case {
        const char* local;
        const char* offset;
        int mode;
        QDate date;
        int longitude;
        const char* utc;
    };
    const Case cases[] = {
        {"01:00:00", "", 0, kJuly, kLon8E, "23:00:00"},
        {"06:00:00", "", 0, kJuly, kLon74W, "10:00:00"},
        {"11:00:00", "", 0, kJanuary, kLon8E, "10:00:00"},
        {"22:00:00", "", 0, kJanuary, kLon74W, "03:00:00"},
        {"12:00:00", "02:00", 1, kJuly, kLon8E, "10:00:00"},
        {"01:00:00", "02:30", 1, kJuly, 0, "22:30:00"},
        {"08:00:00", "02:00", -1, kJuly, kLon8E, "10:00:00"},
        {"23:00:00", "02:00", -1, kJuly, kLon8E, "01:00:00"},
        {"12:00", "", 0, kJuly, 0, "12:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(localTimeToUtc(QString::fromLatin1(c.local), QString::fromLatin1(c.offset),
                                 c.mode, c.date, c.longitude),
                  QString::fromLatin1(c.utc))
            << c.local << " mode " << c.mode;
}

// Every UTC time of a day comes back from its local time, in summer and in winter.
TEST(LocalTimeTest, RoundTripOverADay) {
    for (const QDate& date : {kJuly, kJanuary}) {
        for (int longitude : {kLon8E, kLon74W, 13900000}) {
            for (int minute = 0; minute < 24 * 60; minute += 7) {
                const QString utc = QTime(0, 0).addSecs(minute * 60 + 13).toString("hh:mm:ss");
                const QString local = utcToLocalTime(utc, QString(), 0, date, longitude);
                ASSERT_EQ(localTimeToUtc(local, QString(), 0, date, longitude), utc)
                    << utc.toStdString() << " " << longitude;
            }
        }
    }
}

}  // namespace
}  // namespace vs
