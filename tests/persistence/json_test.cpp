#include "persistence/json.h"

#include <gtest/gtest.h>

#include <QDate>

namespace vs {
namespace {

std::shared_ptr<Json> jsonAt(const Json& j, const QString& name) {
    return std::dynamic_pointer_cast<Json>(toNamedArray(j.get(name)));
}

TEST(JsonTest, ReadsLogbookMetadata) {
    Json j;
    EXPECT_TRUE(j.read(QStringLiteral(R"({"VERSION":"v","COUNT":120,"SORTED":true})")));
    EXPECT_TRUE(j.isRead());
    EXPECT_EQ(j.count(), 3);
    EXPECT_EQ(j.get(QStringLiteral("VERSION")).toString(), "v");
    EXPECT_EQ(j.get(QStringLiteral("COUNT")).toLongLong(), 120);
    EXPECT_EQ(j.get(QStringLiteral("SORTED")), QVariant(true));
    // names are exact texts
    EXPECT_FALSE(j.has(QStringLiteral("count")));
}

TEST(JsonTest, ReadsArraysAndNestedObjects) {
    Json j(QStringLiteral(R"({"a":[1,"x",true,null,{"b":2}], "e":[], "n":[[1,2],[3]]})"));
    const QVariantList a = j.get(QStringLiteral("a")).toList();
    ASSERT_EQ(a.size(), 5);
    EXPECT_EQ(a[0].toLongLong(), 1);
    EXPECT_EQ(a[1].toString(), "x");
    EXPECT_EQ(a[2], QVariant(true));
    EXPECT_FALSE(a[3].isValid());
    auto b = std::dynamic_pointer_cast<Json>(toNamedArray(a[4]));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get(QStringLiteral("b")).toLongLong(), 2);
    EXPECT_TRUE(j.get(QStringLiteral("e")).toList().isEmpty());
    const QVariantList n = j.get(QStringLiteral("n")).toList();
    ASSERT_EQ(n.size(), 2);
    EXPECT_EQ(n[0].toList().size(), 2);
    EXPECT_EQ(n[1].toList().value(0).toLongLong(), 3);
}

TEST(JsonTest, ContestServerAnswer) {
    Json j(
        QStringLiteral("{\n  \"success\": true,\n  \"ticket\": \"T-1\",\n  \"form\": {\n"
                       "    \"controls\": [\"a\", \"b\"]\n  }\n}\n"));
    EXPECT_EQ(j.get(QStringLiteral("success")), QVariant(true));
    EXPECT_EQ(j.get(QStringLiteral("ticket")).toString(), "T-1");
    EXPECT_EQ(j.getDeep(QStringLiteral("form:controls")).toList().size(), 2);
    EXPECT_EQ(j.valType(QStringLiteral("form")), "NA");
}

TEST(JsonTest, DateStrings) {
    Json j(QStringLiteral(
        R"({"d":"24.12.2023","bad":"31.02.2023","short":"24.12.23","other":"2023-12-24"})"));
    EXPECT_EQ(j.get(QStringLiteral("d")), QVariant(QDate(2023, 12, 24)));
    EXPECT_EQ(j.get(QStringLiteral("bad")), QVariant(QStringLiteral("31.02.2023")));
    EXPECT_EQ(j.get(QStringLiteral("short")), QVariant(QStringLiteral("24.12.23")));
    EXPECT_EQ(j.get(QStringLiteral("other")), QVariant(QStringLiteral("2023-12-24")));
    // no date recognition inside arrays
    Json k(QStringLiteral(R"({"a":["24.12.2023"]})"));
    EXPECT_EQ(k.get(QStringLiteral("a")).toList().value(0), QVariant(QStringLiteral("24.12.2023")));
}

TEST(JsonTest, TolerantReading) {
    // text before the first brace is ignored; CR LF pairs and tabs vanish, also in strings
    Json j(QString(QChar(0xFEFF)) + QStringLiteral("log: {\"a\":\"x\r\ny\tz\",\r\n\t\"b\":1}"));
    EXPECT_EQ(j.get(QStringLiteral("a")).toString(), "xyz");
    EXPECT_EQ(j.get(QStringLiteral("b")).toLongLong(), 1);

    Json k(QStringLiteral(R"({"a":"x:y", b : 2, "c":TRUE, "d":Null, "e":, "f":12abc, "g":"x"})"));
    EXPECT_EQ(k.get(QStringLiteral("a")).toString(), "x:y");
    EXPECT_EQ(k.get(QStringLiteral("b")).toLongLong(), 2);
    EXPECT_EQ(k.get(QStringLiteral("c")), QVariant(true));
    EXPECT_TRUE(k.has(QStringLiteral("d")));
    EXPECT_FALSE(k.get(QStringLiteral("d")).isValid());
    EXPECT_FALSE(k.has(QStringLiteral("e")));  // an empty value sets nothing
    EXPECT_EQ(k.get(QStringLiteral("f")).toLongLong(), 12);
    EXPECT_EQ(k.get(QStringLiteral("g")).toString(), "x");

    // a member named twice keeps its first place and its last value
    Json d(QStringLiteral(R"({"a":1,"b":2,"a":3})"));
    EXPECT_EQ(d.count(), 2);
    EXPECT_EQ(d.getByIndex(1).toLongLong(), 3);

    // a trailing member without a colon is ignored
    Json t(QStringLiteral(R"({"a":1,"b"})"));
    EXPECT_EQ(t.count(), 1);
}

TEST(JsonTest, ReadingTwiceReplaces) {
    Json j(QStringLiteral(R"({"a":1})"));
    j.read(QStringLiteral(R"({"b":2})"));
    EXPECT_FALSE(j.has(QStringLiteral("a")));
    EXPECT_EQ(j.count(), 1);
    j.clear();
    EXPECT_FALSE(j.isRead());
}

TEST(JsonTest, DecodesEscapes) {
    Json j(QStringLiteral(
        R"({"q":"say \"hi\", ok","b":"c:\\dir\\","s":"a\/b","c":"\b\f\n\r\t","u":"\u00e9\u20AC",)"
        R"("p":"\ud83d\ude00","k\"ey:1":2,"z":[ "x\"]" , "y" ]})"));
    EXPECT_EQ(j.get(QStringLiteral("q")).toString(), "say \"hi\", ok");
    EXPECT_EQ(j.get(QStringLiteral("b")).toString(), "c:\\dir\\");
    EXPECT_EQ(j.get(QStringLiteral("s")).toString(), "a/b");
    EXPECT_EQ(j.get(QStringLiteral("c")).toString(), "\b\f\n\r\t");
    EXPECT_EQ(j.get(QStringLiteral("u")).toString(), QString::fromUtf8("é€"));
    EXPECT_EQ(j.get(QStringLiteral("p")).toString(), QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(j.get(QStringLiteral("k\"ey:1")).toLongLong(), 2);
    EXPECT_EQ(j.get(QStringLiteral("z")).toList(),
              (QVariantList{QStringLiteral("x\"]"), QStringLiteral("y")}));
}

TEST(JsonTest, NumbersOfAnyWidth) {
    Json j(QStringLiteral(
        R"({"big":12345678901234,"neg":-9876543210,"f":-0.25,"e":1.5e3,"huge":123456789012345678901234,"max":9223372036854775807})"));
    EXPECT_EQ(j.get(QStringLiteral("big")).toLongLong(), 12345678901234LL);
    EXPECT_EQ(j.get(QStringLiteral("neg")).toLongLong(), -9876543210LL);
    EXPECT_DOUBLE_EQ(j.get(QStringLiteral("f")).toDouble(), -0.25);
    EXPECT_DOUBLE_EQ(j.get(QStringLiteral("e")).toDouble(), 1500.0);
    EXPECT_DOUBLE_EQ(j.get(QStringLiteral("huge")).toDouble(), 1.23456789012345678901234e23);
    EXPECT_EQ(j.get(QStringLiteral("max")).toLongLong(), 9223372036854775807LL);
}

TEST(JsonTest, GetString) {
    Json j;
    EXPECT_EQ(j.getString(QString()), "");
    j.set(QStringLiteral("a"), 1);
    EXPECT_EQ(j.getString(QString()), "{\"a\":1}");
    j.set(QStringLiteral("b"), QStringLiteral("x"));
    EXPECT_EQ(j.getString(QString()), "{\"a\":1,\"b\":\"x\"}");
    EXPECT_EQ(j.asString(), "{\r\n\"a\":1,\r\n\"b\":\"x\"\r\n}");
    // nested objects always come out in the multi-line form
    auto inner = std::make_shared<Json>();
    inner->set(QStringLiteral("c"), true);
    j.set(QStringLiteral("n"), makeNamedArray(inner));
    EXPECT_EQ(j.getString(QString()), "{\"a\":1,\"b\":\"x\",\"n\":{\r\n\"c\":true\r\n}}");
    // a symbol given as name is stored as its (upper-case) text
    j.set(Symbol(QStringLiteral("sym")).name, 1);
    EXPECT_TRUE(j.has(QStringLiteral("SYM")));
}

TEST(JsonTest, RoundTrip) {
    Json j;
    j.set(QStringLiteral("version"), QStringLiteral("1.8.067"));
    j.set(QStringLiteral("count"), 120);
    j.set(QStringLiteral("wide"), qlonglong(98765432109876));
    j.set(QStringLiteral("ratio"), 0.1234567891);
    j.set(QStringLiteral("sorted"), false);
    j.set(QStringLiteral("none"), QVariant());
    j.set(QStringLiteral("first"), QDate(2021, 5, 30));
    j.set(QStringLiteral("odd \"name\": {x}"), QStringLiteral("tab\there\r\n\"q\" \\ [1,2] {3}"));
    j.set(QStringLiteral("list"), QVariantList{1, QStringLiteral("a,b"), QVariantList{true}});
    auto inner = std::make_shared<Json>();
    inner->set(QStringLiteral("x"), -2.5);
    j.set(QStringLiteral("inner"), makeNamedArray(inner));
    j.set(QStringLiteral("empty"), makeNamedArray(std::make_shared<Json>()));

    for (const QString& sep : {QString(), QStringLiteral("\r\n")}) {
        Json back;
        ASSERT_TRUE(back.read(j.getString(sep)));
        ASSERT_EQ(back.count(), j.count());
        for (int i = 1; i <= j.count(); ++i) {
            const QVariant a = j.getByIndex(i);
            const QVariant b = back.getByIndex(i);
            if (toNamedArray(a)) {
                ASSERT_TRUE(toNamedArray(b));
                EXPECT_EQ(toNamedArray(a)->asString(), toNamedArray(b)->asString());
            } else if (kindOf(a) == Kind::Float) {
                EXPECT_DOUBLE_EQ(a.toDouble(), b.toDouble());
            } else if (kindOf(a) == Kind::Array) {
                EXPECT_EQ(NamedArray::usualAsToken(a), NamedArray::usualAsToken(b));
            } else {
                EXPECT_EQ(a.toString(), b.toString()) << i;
                EXPECT_EQ(a.isValid(), b.isValid()) << i;
            }
        }
        EXPECT_EQ(back.getString(sep), j.getString(sep));
    }
    EXPECT_TRUE(jsonAt(j, QStringLiteral("inner")));
}

TEST(JsonTest, GarbageGivesAFailureResult) {
    const char* bad[] = {
        "",
        "garbage",
        "{",
        "}",
        "{\"a\":1",
        "{\"a\":[1,2}",
        "{\"a\":{\"b\":1}",
        "{\"a\":\"unclosed}",
        "{\"a\":[\"unclosed]}",
        "{\"a\":\"bad \\x escape\"}",
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\ud800 alone\"}",
        "{\"a\":[[[[}",
        "[1,2,3]",
        "{\"a\":1} trailing",
    };
    for (const char* text : bad) {
        Json j;
        EXPECT_FALSE(j.read(QString::fromLatin1(text))) << text;
    }
    // an unbalanced nested object still gives an empty nested object, and ends the object:
    // what follows it is not read as members of their own
    Json j;
    j.read(QStringLiteral(R"({"a":{"b":1})"));
    ASSERT_TRUE(jsonAt(j, QStringLiteral("a")));
    for (const char* text : {R"({"z":0,"a":{"b":1,"c":{"d":2})", R"({"z":0,"a":["b":1,"c":2})"}) {
        Json k;
        EXPECT_FALSE(k.read(QString::fromLatin1(text))) << text;
        EXPECT_EQ(k.count(), 2) << text;
        EXPECT_TRUE(k.has(QStringLiteral("a"))) << text;
    }
}

TEST(JsonTest, DeepOrHugeInputDoesNotCrashOrHang) {
    const QString deep = QStringLiteral("{\"a\":") + QString(50000, QLatin1Char('[')) +
                         QString(50000, QLatin1Char(']')) + QLatin1Char('}');
    Json j;
    EXPECT_FALSE(j.read(deep));
    const QString objects =
        QString(50000, QLatin1Char('{')).replace(QLatin1String("{"), QLatin1String("{\"a\":")) +
        QStringLiteral("1") + QString(50000, QLatin1Char('}'));
    EXPECT_FALSE(j.read(objects));
    QString wide = QStringLiteral("{");
    for (int i = 0; i < 5000; ++i) wide += QStringLiteral("\"k%1\":[%1,\"v\"],").arg(i);
    wide += QStringLiteral("\"end\":1}");
    EXPECT_TRUE(j.read(wide));
    EXPECT_EQ(j.count(), 5001);
    // A megabyte of unclosed nested values, objects and arrays: read in one pass.
    for (const char* level : {"{\"a\":", "[\"a\":"}) {
        const QString unclosed = QStringLiteral("{\"x\":") +
                                 QString::fromLatin1(level).repeated(1'000'000 / 5) +
                                 QLatin1Char('}');
        Json u;
        EXPECT_FALSE(u.read(unclosed));
        EXPECT_EQ(u.count(), 1);
    }
}

TEST(JsonTest, WhatATooDeepTextLeavesWritesBackReadably) {
    // objects nested beyond the reader's depth: as members, as array items, and an unclosed
    // object as an array item near the limit
    auto nest = [](const char* head, const char* open, const char* middle, const char* close,
                   const char* tail, int n) {
        return QString::fromLatin1(head) + QString::fromLatin1(open).repeated(n) +
               QString::fromLatin1(middle) + QString::fromLatin1(close).repeated(n) +
               QString::fromLatin1(tail);
    };
    QStringList texts = {nest("{\"a\":", "{\"a\":", "1", "}", "}", 70),
                         nest("{\"a\":[", "[{\"a\":", "1", "}]", "]}", 70)};
    for (int n = 25; n <= 40; ++n)
        texts << nest("{\"a\":[", "[{\"a\":", "[1,{\"b\":2]}", "}]", "]}", n);
    for (const QString& text : texts) {
        Json j;
        EXPECT_FALSE(j.read(text));
        const QString written = j.getString(QString());
        ASSERT_FALSE(written.isEmpty());
        Json again;
        EXPECT_TRUE(again.read(written)) << qPrintable(text);
        EXPECT_EQ(again.getString(QString()), written);
    }
}

}  // namespace
}  // namespace vs
