/*
 * Pins down how variant values become text and how they count as logical or empty. usualAsString
 * is the general way in and covers lists too, while arrayAsString adds an indent and a choice
 * between a compact and a multi-line layout. The expected strings are exact, so a changed blank or
 * line break fails a test.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "foundation/value.h"
#include "foundation/value_text.h"

namespace vs {
namespace {

// Supplies its own text, which must be printed as it stands, without quotes or class name.
class Named : public Object {
public:
    QString className() const override { return QStringLiteral("NAMED"); }
    std::optional<QString> asString() const override { return QStringLiteral("named!"); }
};

TEST(ValueTextTest, UsualAsString) {
    EXPECT_EQ(usualAsString(QStringLiteral("abc")), QStringLiteral("'abc'"));
    EXPECT_EQ(usualAsString(QVariantList{}), QStringLiteral("{|0| }"));
    // The number between the bars is the element count. A nested list goes on a new line, indented
    // by three blanks.
    const QVariantList nested{QStringLiteral("x"), QVariantList{QStringLiteral("y")}};
    EXPECT_EQ(usualAsString(nested), QStringLiteral("{|2| 'x', \r\n   {|1| 'y'}}"));
    EXPECT_EQ(usualAsString(QVariant()), QStringLiteral("NIL"));
    EXPECT_EQ(usualAsString(true), QStringLiteral(".T."));
    EXPECT_EQ(usualAsString(makeObject(std::make_shared<Named>())), QStringLiteral("named!"));
    EXPECT_EQ(usualAsString(QDate(2024, 5, 3)), QStringLiteral("03.05.2024"));
}

// With the last argument true the list stays on one line and a symbol loses its '#'. The second
// argument is the indent, here two blanks before NULL_ARRAY.
TEST(ValueTextTest, ArrayLayouts) {
    const QVariantList withSymbol{makeSymbol(QStringLiteral("abc"))};
    EXPECT_EQ(arrayAsString(withSymbol, 0, true), QStringLiteral("{|1| ABC}"));
    EXPECT_EQ(arrayAsString(withSymbol, 0, false), QStringLiteral("{|1| #ABC\r\n}"));
    EXPECT_EQ(arrayAsString(QVariant(), 2, true), QStringLiteral("  NULL_ARRAY"));
    // The nested array after "{|2| 'a', " opens at column 10; its elements start at 11.
    const QVariantList aligned{QStringLiteral("a"), QVariantList{1, 2}};
    EXPECT_EQ(arrayAsString(aligned, 0, false), QStringLiteral("{|2| 'a', {|2|\r\n") +
                                                    QString(11, ' ') + "1, 2\r\n" +
                                                    QString(10, ' ') + " }\r\n}");
}

TEST(ValueTextTest, TypeNamesAndLogic) {
    EXPECT_EQ(usualType2String(QStringLiteral("x")), QStringLiteral("STRING,PSZ*"));
    // The flag puts an '@' before the type name.
    EXPECT_EQ(usualType2String(QStringLiteral("x"), true), QStringLiteral("@STRING,PSZ*"));
    EXPECT_EQ(usualType2String(1.5), QStringLiteral("FLOAT,REAL4/8*"));
    EXPECT_EQ(usualType2String(QVariant()), QStringLiteral("NIL"));
    struct Case {
        QVariant v;
        bool expected;
    };
    // The number 2 is not true although it is not zero, and "ja " is false while "On" and "y" are
    // true. A valid date counts as false.
    const Case cases[] = {{1, true},  {2, false}, {QStringLiteral("On"), true}, {QStringLiteral("ja "), false},
                          {QStringLiteral("0"), false}, {QStringLiteral(""), false}, {QStringLiteral("y"), true},
                          {QDate(2020, 1, 1), false}, {true, true}};
    for (const auto& c : cases) EXPECT_EQ(usual2Logic(c.v), c.expected) << usualAsString(c.v).toStdString();
}

// A string of blanks and an invalid date are empty, but a list holding one null value is not: its
// length decides, not its content.
TEST(ValueTest, Emptiness) {
    EXPECT_TRUE(isEmptyValue(QVariant()));
    EXPECT_TRUE(isEmptyValue(QStringLiteral("   ")));
    EXPECT_TRUE(isEmptyValue(0));
    EXPECT_TRUE(isEmptyValue(0.0));
    EXPECT_TRUE(isEmptyValue(false));
    EXPECT_TRUE(isEmptyValue(QVariantList{}));
    EXPECT_TRUE(isEmptyValue(QDate()));
    EXPECT_FALSE(isEmptyValue(QStringLiteral(" a")));
    EXPECT_FALSE(isEmptyValue(QVariantList{QVariant()}));
    EXPECT_EQ(kindOf(makeSymbol("x")), Kind::Symbol);
}

}  // namespace
}  // namespace vs
