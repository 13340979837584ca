#include <gtest/gtest.h>

#include <QSet>

#include "foundation/texts.h"
#include "online/contest_tables.h"

namespace vs {
namespace {

TEST(ContestTables, CertificationClassesAreSingleBitsUpTo1024) {
    const auto list = getOlcCertificationArray();
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list.first(), (std::pair<QString, int>{QStringLiteral("LTF 1"), 1}));
    EXPECT_EQ(list.last(), (std::pair<QString, int>{QStringLiteral("Proto"), 1024}));
    for (const auto& [name, code] : list) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(code & (code - 1), 0) << code;
    }
}

TEST(ContestTables, MakersEndWithTheUnlistedMaker) {
    loadLanguage(QStringLiteral("ENG"));
    const auto makers = getOlcManufacturers();
    ASSERT_FALSE(makers.isEmpty());
    EXPECT_EQ(makers.last(), (std::pair<QString, int>{QStringLiteral("Other"), 0}));
    EXPECT_EQ(makers.first(), (std::pair<QString, int>{QStringLiteral("Advance"), 1}));
    QSet<int> numbers;
    for (const auto& [name, number] : makers) {
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(numbers.contains(number)) << number;
        numbers.insert(number);
        EXPECT_TRUE((number >= 1 && number <= 65) || number == 80 || number == 0) << number;
    }
    EXPECT_TRUE(numbers.contains(80));
}

TEST(ContestTables, XContestCategoriesAndClasses) {
    struct Case {
        int certification;
        int classCode;
        const char* category;
    };
    const Case cases[] = {
        {32, 4, "A"},   {2, 3, "A"}, {64, 4, "B"}, {4, 6, "B"}, {128, 3, "C"}, {256, 3, "D"},
        {1024, 5, "Z"}, {0, 4, ""},  {512, 4, ""}, {64, 1, ""}, {64, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xcontestCertNum2Cert(c.certification, c.classCode),
                  QString::fromLatin1(c.category))
            << c.certification << "/" << c.classCode;
    EXPECT_EQ(xcontestClassNum2Class(1), QStringLiteral("FAI1"));
    EXPECT_EQ(xcontestClassNum2Class(2), QStringLiteral("FAI5"));
    for (int c = 3; c <= 6; ++c) EXPECT_EQ(xcontestClassNum2Class(c), QStringLiteral("FAI3"));
    EXPECT_TRUE(xcontestClassNum2Class(0).isEmpty());
    EXPECT_TRUE(xcontestClassNum2Class(7).isEmpty());
}

}  // namespace
}  // namespace vs
