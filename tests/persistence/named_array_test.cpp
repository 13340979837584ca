/*
 * Checks how a named array keeps values under names that ignore letter case, and how those values
 * turn into text. The storage tests fill an array through set and look values up by name, by an
 * index that starts at 1, or by a colon-separated path through nested arrays. The token tests call
 * the static usualAsToken on bare values and compare the result with JSON-like text. Three small
 * object classes feed the object branch of that conversion: one lists its fields, one has only a
 * class name, and one supplies its own text.
 */
#include "persistence/named_array.h"

#include <gtest/gtest.h>

#include <QDate>

#include "persistence/json.h"

namespace vs {
namespace {

// Wraps one name and value in a shared array, so that makeNamedArray can put it as a value inside
// another array.
std::shared_ptr<NamedArray> nestedArray(const QString& name, const QVariant& value) {
    auto n = std::make_shared<NamedArray>();
    n->set(name, value);
    return n;
}

TEST(NamedArrayTest, NamesIgnoreLetterCase) {
    NamedArray a;
    a.set(QStringLiteral("Name"), 1);
    EXPECT_EQ(a.get(QStringLiteral("NAME")).toInt(), 1);
    // The second set differs only in case, so it must overwrite: the count stays 1, and the
    // listing shows the name in upper case.
    a.set(QStringLiteral("name"), 2);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.get(QStringLiteral("nAmE")).toInt(), 2);
    EXPECT_TRUE(a.has(QStringLiteral("NAME")));
    EXPECT_EQ(a.asRawString(), "NAME:2");
}

TEST(NamedArrayTest, SetKeepsPositionAndDelClosesGap) {
    NamedArray a;
    a.set(QStringLiteral("a"), 1);
    a.set(QStringLiteral("b"), 2);
    a.set(QStringLiteral("c"), 3);
    // Overwriting must not move the entry to the end: a keeps index 1 and now holds 10.
    a.set(QStringLiteral("a"), 10);
    EXPECT_EQ(a.getByIndex(1).toInt(), 10);
    // Removing the first entry moves b to index 1 and c to index 2. Lookup by name has to follow
    // that shift, which the later set of c to 30 at index 2 confirms.
    a.del(QStringLiteral("a"));
    ASSERT_EQ(a.count(), 2);
    EXPECT_EQ(a.getByIndex(1).toInt(), 2);
    EXPECT_EQ(a.getByIndex(2).toInt(), 3);
    EXPECT_EQ(a.get(QStringLiteral("c")).toInt(), 3);
    a.set(QStringLiteral("c"), 30);
    a.set(QStringLiteral("d"), 4);
    EXPECT_EQ(a.getByIndex(2).toInt(), 30);
    EXPECT_EQ(a.getByIndex(3).toInt(), 4);
    a.del(QStringLiteral("d"));
    // Deleting a name that is not there changes nothing: only d goes, and two entries remain.
    a.del(QStringLiteral("zz"));
    EXPECT_EQ(a.count(), 2);
    // Indexes run from 1 to count, so with two entries both 0 and 3 give an invalid value.
    EXPECT_FALSE(a.getByIndex(0).isValid());
    EXPECT_FALSE(a.getByIndex(3).isValid());
    EXPECT_FALSE(a.get(QStringLiteral("zz")).isValid());
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.asRawString(), "");
}

TEST(NamedArrayTest, GetDeepWalksNestedArrays) {
    NamedArray a;
    a.set(QStringLiteral("p"),
          makeNamedArray(nestedArray(QStringLiteral("q"), makeNamedArray(nestedArray("r", 42)))));
    a.set(QStringLiteral("n"), 5);
    EXPECT_EQ(a.getDeep(QStringLiteral("p:q:r")).toInt(), 42);
    EXPECT_EQ(a.getDeep(QStringLiteral("P:Q:R")).toInt(), 42);
    // A path that runs through a plain number, an empty path and a path ending in an unknown name
    // all give an invalid value.
    EXPECT_FALSE(a.getDeep(QStringLiteral("n:q")).isValid());
    EXPECT_FALSE(a.getDeep(QString()).isValid());
    EXPECT_FALSE(a.getDeep(QStringLiteral("p:x")).isValid());
}

TEST(NamedArrayTest, ValType) {
    NamedArray a;
    a.set(QStringLiteral("sub"), makeNamedArray(std::make_shared<Json>()));
    a.set(QStringLiteral("n"), 1.5);
    a.set(QStringLiteral("t"), QStringLiteral("x"));
    a.set(QStringLiteral("d"), QDate(2024, 1, 2));
    a.set(QStringLiteral("l"), true);
    a.set(QStringLiteral("a"), QVariantList{});
    EXPECT_EQ(a.valType(QStringLiteral("sub")), "NA");
    EXPECT_EQ(a.valType(QStringLiteral("n")), "N");
    EXPECT_EQ(a.valType(QStringLiteral("t")), "C");
    EXPECT_EQ(a.valType(QStringLiteral("d")), "D");
    EXPECT_EQ(a.valType(QStringLiteral("l")), "L");
    EXPECT_EQ(a.valType(QStringLiteral("a")), "A");
    // An absent name has an empty type text, distinct from the letters of stored values.
    EXPECT_EQ(a.valType(QStringLiteral("absent")), "");
}

TEST(NamedArrayTest, NumberTokens) {
    // Fractions are rounded to ten decimals and lose their trailing zeros, so 1/3 ends after ten
    // threes and 2.50 becomes 2.5. A tiny negative number rounds to plain 0, without a minus sign.
    // The largest unsigned 64-bit value must not pass through a signed or floating type, or its
    // digits would change.
    const struct {
        QVariant v;
        const char* token;
    } cases[] = {
        {100, "100"},
        {1.5, "1.5"},
        {0, "0"},
        {2.50, "2.5"},
        {10.0, "10"},
        {-0.25, "-0.25"},
        {1.0 / 3.0, "0.3333333333"},
        {-0.00000000001, "0"},
        // no field width: wide numbers are written whole
        {qlonglong(12345678901234), "12345678901234"},
        {1234567890.5, "1234567890.5"},
        {qulonglong(18446744073709551615ull), "18446744073709551615"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamedArray::usualAsToken(c.v), QString::fromLatin1(c.token)) << c.token;
}

TEST(NamedArrayTest, OtherTokens) {
    EXPECT_EQ(NamedArray::usualAsToken(QVariant()), "null");
    EXPECT_EQ(NamedArray::usualAsToken(true), "true");
    EXPECT_EQ(NamedArray::usualAsToken(false), "false");
    EXPECT_EQ(NamedArray::usualAsToken(QVariantList{1, QStringLiteral("x"), QVariant()}),
              "[1,\"x\",null]");
    EXPECT_EQ(NamedArray::usualAsToken(QDate(2023, 7, 4)), "\"04.07.2023\"");
    EXPECT_EQ(NamedArray::usualAsToken(makeSymbol(QStringLiteral("abc"))), "null");
    // As a token a named array is an empty pair of braces, even when it holds an entry as here.
    EXPECT_EQ(NamedArray::usualAsToken(makeNamedArray(nestedArray("a", 1))), "{}");
    EXPECT_EQ(NamedArray::usualAsToken(makeNamedArray(std::make_shared<Json>())), "{}");
}

TEST(NamedArrayTest, TextTokensAreEscaped) {
    EXPECT_EQ(NamedArray::usualAsToken(QStringLiteral("a\"b\\c/d")), "\"a\\\"b\\\\c/d\"");
    EXPECT_EQ(NamedArray::usualAsToken(QStringLiteral("l1\r\nl2\tx\b\f")),
              "\"l1\\r\\nl2\\tx\\b\\f\"");
    // A control character without a short escape is written as a four-digit code, while letters
    // such as ö stay as they are.
    EXPECT_EQ(NamedArray::usualAsToken(QString(QChar(1))), "\"\\u0001\"");
    EXPECT_EQ(NamedArray::usualAsToken(QStringLiteral("Größe")), "\"Größe\"");
}

// The expected token has the names in lower case, in list order, and without the entry that begins
// with an underscore.
class Waypoint : public Object, public ReadableFields {
public:
    QString className() const override { return QStringLiteral("WAYPOINT"); }
    QList<std::pair<QString, QVariant>> readableFields() const override {
        return {{QStringLiteral("NAME"), QStringLiteral("Hohe Wand")},
                {QStringLiteral("_cache"), 1},
                {QStringLiteral("Alt"), 900}};
    }
};

class PlainObject : public Object {
public:
    QString className() const override { return QStringLiteral("PLAIN"); }
};

// Its own text replaces the class name in braces that PlainObject gets, and the quotes in it must
// be escaped like those of any string.
class Labelled : public Object {
public:
    QString className() const override { return QStringLiteral("LABELLED"); }
    std::optional<QString> asString() const override { return QStringLiteral("label \"x\""); }
};

TEST(NamedArrayTest, ObjectTokens) {
    EXPECT_EQ(NamedArray::usualAsToken(makeObject(std::make_shared<Waypoint>())),
              "{\"name\":\"Hohe Wand\",\"alt\":900}");
    // objects without a field list are written as their text
    EXPECT_EQ(NamedArray::usualAsToken(makeObject(std::make_shared<PlainObject>())), "\"{PLAIN}\"");
    EXPECT_EQ(NamedArray::usualAsToken(makeObject(std::make_shared<Labelled>())),
              "\"label \\\"x\\\"\"");
}

TEST(NamedArrayTest, RawListingIndentsNestedArrays) {
    NamedArray a;
    a.set(QStringLiteral("P"), 1);
    a.set(QStringLiteral("Q"),
          makeNamedArray(nestedArray(QStringLiteral("R"), QStringLiteral("x"))));
    a.set(QStringLiteral("S"), QVariantList{1, 2});
    // Lines are joined by CR LF with none at the end, a nested entry is indented by three blanks,
    // and a list shows its size between bars before its elements.
    EXPECT_EQ(a.asRawString(), "P:1\r\nQ:\r\n   R:x\r\nS:{|2| 1, 2}");
    EXPECT_EQ(a.asString(), a.asRawString());
}

}  // namespace
}  // namespace vs
