#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <cmath>
#include <functional>
#include <memory>

#include "foundation/arrays.h"
#include "foundation/value.h"

namespace vs {
namespace {

QVariantList texts(std::initializer_list<const char*> items) {
    QVariantList out;
    for (const char* s : items) out.append(QString::fromUtf8(s));
    return out;
}

struct EditCase {
    const char* name;
    QVariantList before;
    std::function<void(QVariantList&)> edit;
    QVariantList after;
};

TEST(ArraysTest, EditsInPlace) {
    const QVariant x = QStringLiteral("x");
    const EditCase cases[] = {
        {"delResize middle", {1, 2, 3}, [](auto& a) { aDelResize(a, 2); }, {1, 3}},
        {"delResize last", {1, 2, 3}, [](auto& a) { aDelResize(a, 3); }, {1, 2}},
        {"delResize 0", {1, 2}, [](auto& a) { aDelResize(a, 0); }, {1, 2}},
        {"delResize beyond", {1, 2}, [](auto& a) { aDelResize(a, 3); }, {1, 2}},
        {"delResize empty", {}, [](auto& a) { aDelResize(a, 1); }, {}},

        {"addIfMissing equal", texts({"a"}), [](auto& a) { aAddIfMissing(a, "a"); }, texts({"a"})},
        {"addIfMissing empty text", texts({"a"}), [](auto& a) { aAddIfMissing(a, ""); },
         texts({"a"})},
        {"addIfMissing blank text", texts({"a"}), [](auto& a) { aAddIfMissing(a, "  "); },
         texts({"a"})},
        {"addIfMissing NIL", texts({"a"}), [](auto& a) { aAddIfMissing(a, QVariant()); },
         texts({"a"})},
        {"addIfMissing new", texts({"a"}), [](auto& a) { aAddIfMissing(a, "b"); },
         texts({"a", "b"})},
        {"addIfMissing longer text", texts({"a"}), [](auto& a) { aAddIfMissing(a, "a "); },
         texts({"a", "a "})},

        {"addOrReplace empty array", {}, [&](auto& a) { aAddOrReplace(a, x); }, {x}},
        {"addOrReplace equal", {1, 2}, [](auto& a) { aAddOrReplace(a, 2.0); }, {1, 2.0}},
        {"addOrReplace 0", {1}, [](auto& a) { aAddOrReplace(a, 0); }, {1}},

        {"delIfExists first only", texts({"a", "b", "a"}), [](auto& a) { aDelIfExists(a, "a"); },
         texts({"b", "a"})},
        {"delIfExists missing", texts({"a"}), [](auto& a) { aDelIfExists(a, "c"); }, texts({"a"})},
        {"delIfExists empty value", texts({"", "a"}), [](auto& a) { aDelIfExists(a, ""); },
         texts({"", "a"})},

        {"insertAt 1", texts({"a", "b"}), [](auto& a) { aInsertAt(a, 1, "x"); },
         texts({"x", "a", "b"})},
        {"insertAt 2", texts({"a", "b"}), [](auto& a) { aInsertAt(a, 2, "x"); },
         texts({"a", "x", "b"})},
        {"insertAt after last", texts({"a", "b"}), [](auto& a) { aInsertAt(a, 3, "x"); },
         texts({"a", "b", "x"})},
        {"insertAt beyond", texts({"a", "b"}), [](auto& a) { aInsertAt(a, 5, "x"); },
         texts({"a", "b", "x"})},
        {"insertAt 0", texts({"a", "b"}), [](auto& a) { aInsertAt(a, 0, "x"); },
         texts({"x", "a", "b"})},
        {"insertAt negative", texts({"a"}), [](auto& a) { aInsertAt(a, -3, "x"); },
         texts({"x", "a"})},
        {"insertAt empty array", {}, [](auto& a) { aInsertAt(a, 1, "x"); }, texts({"x"})},
        {"insertAt keeps empty values", texts({"a"}), [](auto& a) { aInsertAt(a, 1, ""); },
         texts({"", "a"})},
        {"insertFirst empty array", {}, [](auto& a) { aInsertFirst(a, "x"); }, texts({"x"})},
        {"insertFirst", texts({"a"}), [](auto& a) { aInsertFirst(a, "x"); }, texts({"x", "a"})},
        {"insertFirst empty value", texts({"a"}), [](auto& a) { aInsertFirst(a, ""); },
         texts({"a"})},

        {"moveUp 3", texts({"a", "b", "c"}), [](auto& a) { aMoveUp(a, 3); },
         texts({"a", "c", "b"})},
        {"moveUp 1", texts({"a", "b", "c"}), [](auto& a) { aMoveUp(a, 1); },
         texts({"a", "b", "c"})},
        {"moveUp beyond", texts({"a", "b"}), [](auto& a) { aMoveUp(a, 3); }, texts({"a", "b"})},
        {"moveTop 3", texts({"a", "b", "c"}), [](auto& a) { aMoveTop(a, 3); },
         texts({"c", "a", "b"})},
        {"moveTop 1", texts({"a", "b", "c"}), [](auto& a) { aMoveTop(a, 1); },
         texts({"a", "b", "c"})},
        {"moveDown 1", texts({"a", "b", "c"}), [](auto& a) { aMoveDown(a, 1); },
         texts({"b", "a", "c"})},
        {"moveDown last", texts({"a", "b", "c"}), [](auto& a) { aMoveDown(a, 3); },
         texts({"a", "b", "c"})},
        {"moveDown 0", texts({"a", "b"}), [](auto& a) { aMoveDown(a, 0); }, texts({"a", "b"})},
        {"moveBottom 1", texts({"a", "b", "c"}), [](auto& a) { aMoveBottom(a, 1); },
         texts({"b", "c", "a"})},
        {"moveBottom 3", texts({"a", "b", "c"}), [](auto& a) { aMoveBottom(a, 3); },
         texts({"a", "b", "c"})},
        {"moveBottom empty", {}, [](auto& a) { aMoveBottom(a, 1); }, {}},
    };
    for (const auto& c : cases) {
        QVariantList a = c.before;
        c.edit(a);
        EXPECT_EQ(a, c.after) << c.name;
    }
}

TEST(ArraysTest, ExactEquality) {
    const QVariant sym = makeSymbol(QStringLiteral("abc"));
    struct Case {
        QVariant a;
        QVariant b;
        bool equal;
    };
    const Case cases[] = {
        {1, 1.0, true},
        {QStringLiteral("a"), QStringLiteral("a"), true},
        {QStringLiteral("a"), QStringLiteral("a "), false},
        {QStringLiteral("a"), QStringLiteral("A"), false},
        {QStringLiteral("a"), QByteArray("a"), true},
        // Kinds never mix: a number is no text and no logic.
        {QStringLiteral("1"), 1, false},
        {true, 1, false},
        {sym, makeSymbol(QStringLiteral("ABC")), true},
        {sym, QStringLiteral("ABC"), false},
        {QDate(2024, 5, 3), QDate(2024, 5, 3), true},
        {QVariant(), QVariant(), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exactlyEqual(c.a, c.b), c.equal)
            << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();

    // Objects are equal only to themselves.
    struct Thing : Object {
        QString className() const override { return QStringLiteral("THING"); }
    };
    const QVariant one = makeObject(std::make_shared<Thing>());
    EXPECT_TRUE(exactlyEqual(one, one));
    EXPECT_FALSE(exactlyEqual(one, makeObject(std::make_shared<Thing>())));

    QVariantList replaced{1, 2};
    aAddOrReplace(replaced, 2.0);
    EXPECT_EQ(replaced[1].typeId(), QMetaType::Double);

    QVariantList list{QStringLiteral("1")};
    aAddIfMissing(list, 1);
    EXPECT_EQ(list.size(), 2);
}

TEST(ArraysTest, Flags) {
    EXPECT_TRUE(istGesetztFlag(6, 2));
    EXPECT_FALSE(istGesetztFlag(6, 3));
    EXPECT_TRUE(istGesetztFlag(6, 0));
    EXPECT_TRUE(istGesetztFlag(0x80000006LL, 0x80000000LL));
    EXPECT_EQ(setzeFlag(4, 1), 5);
    EXPECT_EQ(setzeFlag(5, 5), 5);
    EXPECT_EQ(entferneFlag(7, 2), 5);
    EXPECT_EQ(entferneFlag(5, 2), 5);
    EXPECT_EQ(entferneFlag(0xFFFF, 0x8001), 0x7FFE);
}

TEST(ArraysTest, InRange) {
    EXPECT_TRUE(inRange(5, 1, 5));
    EXPECT_TRUE(inRange(1, 1, 5));
    EXPECT_FALSE(inRange(5, 6, 1));
    EXPECT_FALSE(inRange(0, 1, 5));
    EXPECT_TRUE(inRange(2.5, 1, 5));
    EXPECT_FALSE(inRange(5.01, 1, 5));
    EXPECT_TRUE(inRange(QDate(2024, 5, 3), QDate(2024, 1, 1), QDate(2024, 12, 31)));
}

TEST(ArraysTest, GetRelativeValue) {
    struct Case {
        double x, lo, hi, tlo, thi, expected;
    };
    const Case cases[] = {
        {15, 0, 10, 0, 100, 100}, {-5, 0, 10, 0, 100, 0},    {5, 0, 10, 100, 0, 50},
        {2.5, 0, 10, 0, 1, 0.25}, {1, -1, 3, 10, 20, 15},    {0.5, 0, 2, -1, 1, -0.5},
        {7, 5, 5, 10, 20, 10},    {-9, -10, -8, 0, 100, 50},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(getRelativeValue(c.x, c.lo, c.hi, c.tlo, c.thi), c.expected)
            << c.x << " in [" << c.lo << ", " << c.hi << "]";
    EXPECT_FALSE(std::isnan(getRelativeValue(3, 2, 2, 0, 1)));
}

}  // namespace
}  // namespace vs
