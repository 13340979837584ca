#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "foundation/codec.h"
#include "foundation/strings.h"

namespace vs {
namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items) out.append(QString::fromUtf8(s));
    return out;
}

struct TokenCase {
    const char* text;
    const char* delimiters;
    bool returnDelimiters;
    const char* quotes;
    bool keepEmpty;
    QStringList expected;
};

TEST(StringsTest, GetTokenCases) {
    const TokenCase cases[] = {
        {"", " ", true, "", false, list({""})},
        {"a b", " ", true, "", false, list({"a", " ", "b"})},
        // Adjacent single delimiters enclose a blank token, so fields keep their places.
        {"a,,b", ",", false, "", false, list({"a", " ", "b"})},
        {"a,,,b", ",", false, "", false, list({"a", " ", " ", "b"})},
        {"a,,b", ",", false, "", true, list({"a", " ", "b"})},
        {"a,,", ",", false, "", false, list({"a", " ", ""})},
        {",a", ",", false, "", false, list({"a"})},
        {",a", ",", false, "", true, list({"", "a"})},
        {"a,b,", ",", false, "", false, list({"a", "b", ""})},
        // No blank when delimiters are returned, the delimiter is a blank, or there are two.
        {"a,,b", ",", true, "", false, list({"a", ",", ",", "b"})},
        {"a  b", " ", false, "", false, list({"a", "b"})},
        {"a;,b", ";,", false, "", false, list({"a", "b"})},
        {"a;b,c", ";,", true, "", false, list({"a", ";", "b", ",", "c"})},
        // Quotes open only at the start of a token and close at the next equal character.
        {"'a;b';q", ";", false, "'", false, list({"a;b", "q"})},
        {"x'y;z", ";", false, "'", false, list({"x'y", "z"})},
        {"'a'b;c", ";", false, "'", false, list({"ab", "c"})},
        {"'a;b", ";", false, "'", false, list({"a;b"})},
        {"\"it's\";'x\"y'", ";", false, "\"'", false, list({"it's", "x\"y"})},
        {"'';x", ";", false, "'", true, list({"", "x"})},
        // A quoted value keeps adjacent delimiters as they are.
        {"\"a,,b\",,c", ",", false, "\"", false, list({"a,,b", " ", "c"})},
        {"x',,y'", ",", false, "'", false, list({"x'", " ", "y'"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            getToken(q(c.text), q(c.delimiters), c.returnDelimiters, q(c.quotes), c.keepEmpty),
            c.expected)
            << c.text << " / " << c.delimiters;
    }
    EXPECT_EQ(getToken(QStringLiteral("a b")), list({"a", " ", "b"}));
}

TEST(StringsTest, GetTokenFastCases) {
    const TokenCase cases[] = {
        {"a,,b", ",", false, "", false, list({"a", "b"})},
        {"a,,b", ",", false, "", true, list({"a", "", "b"})},
        {"l1\r\nl2\r\n", "\r\n", false, "", false, list({"l1", "l2", ""})},
        {"l1\r\n\r\nl3", "\r\n", false, "", false, list({"l1", "l3"})},
        {"l1\r\nl2", "\r\n", false, "", true, list({"l1", "", "l2"})},
        // More tokens than line feeds: lone CRs, returned delimiters.
        {"l1\rl2\rl3\r\n", "\r\n", false, "", false, list({"l1", "l2", "l3", ""})},
        {"a b c d", " ", true, "", false, list({"a", " ", "b", " ", "c", " ", "d"})},
        {"'a:b':c", ":", false, "'", false, list({"a:b", "c"})},
        {"", ":", false, "", false, list({""})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            getTokenFast(q(c.text), q(c.delimiters), c.returnDelimiters, q(c.quotes), c.keepEmpty),
            c.expected)
            << c.text << " / " << c.delimiters;
    }
}

// Where no blank goes between adjacent delimiters, both splitters agree.
TEST(StringsTest, GetTokenFastAgreesWithGetToken) {
    QRandomGenerator rng(42);
    const QString alphabet = QStringLiteral("ab,;' \r\n");
    for (int n = 0; n < 2000; ++n) {
        QString text;
        const int length = rng.bounded(12);
        for (int i = 0; i < length; ++i) text += alphabet[rng.bounded(alphabet.size())];
        const bool returnDelimiters = rng.bounded(2) == 1;
        const bool keepEmpty = rng.bounded(2) == 1;
        const QString delimiters =
            returnDelimiters || rng.bounded(2) ? QStringLiteral(",;") : QStringLiteral("\r\n");
        const QString quotes = rng.bounded(2) ? QStringLiteral("'") : QString();
        EXPECT_EQ(getTokenFast(text, delimiters, returnDelimiters, quotes, keepEmpty),
                  getToken(text, delimiters, returnDelimiters, quotes, keepEmpty))
            << text.toStdString();
    }
}

TEST(StringsTest, String2Array) {
    struct Case {
        const char* text;
        const char* delimiter;
        QStringList expected;
    };
    const Case cases[] = {
        {"a ; b ;", ";", list({"a", "b", ""})},
        {"", ";", QStringList()},
        {"x\t; y", ";", list({"x", "y"})},
        {" \tx\t ;\t", ";", list({"x", ""})},
        {";", ";", list({"", ""})},
        {"  abc ", ";", list({"abc"})},
        {"a || b||c", "||", list({"a", "b", "c"})},
        {"a|||b", "||", list({"a", "|b"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(string2Array(q(c.text), q(c.delimiter)), c.expected) << c.text;
}

TEST(StringsTest, TrimFamily) {
    struct Case {
        const char* text;
        const char* set;
        const char* left;
        const char* right;
        const char* both;
    };
    const Case cases[] = {
        {"xxaxx", "x", "axx", "xxa", "a"}, {"xyaxyb yx", "xy", "axyb yx", "xyaxyb ", "axyb "},
        {"xxx", "x", "", "", ""},          {"", "x", "", "", ""},
        {"xax", "", "xax", "xax", "xax"},  {"\t a \t", "\t ", "a \t", "\t a", "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lTrimT(q(c.text), q(c.set)), q(c.left)) << c.text;
        EXPECT_EQ(trimT(q(c.text), q(c.set)), q(c.right)) << c.text;
        EXPECT_EQ(allTrimT(q(c.text), q(c.set)), q(c.both)) << c.text;
    }
}

TEST(StringsTest, NormStrFoldsGermanLetters) {
    EXPECT_EQ(normStr(q("Größe")), q("Groesse"));
    EXPECT_EQ(normStr(q("Größe"), true), q("Grose"));
    EXPECT_EQ(normStr(q("ÄÖÜäöüß xé")), q("AEOEUEaeoeuess xé"));
    EXPECT_EQ(normStr(q("ÄÖÜäöüß xé"), true), q("AOUaous xé"));
}

TEST(StringsTest, StrTranExt) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        bool ignoreCase;
        const char* expected;
    };
    const Case cases[] = {
        {"aaa", "a", "b", false, "bbb"},
        {"aaa", "a", "aa", false, "aaaaaa"},
        {"abab", "aba", "X", false, "Xb"},
        {"xAbyabz", "ab", "-", false, "xAby-z"},
        {"xAbyaBz", "ab", "-", true, "x-y-z"},
        {"Ab", "ab", "cD", true, "cD"},
        // ANSI letters upper-case too; "ß" stays one character.
        {"ärger Ärger", "ÄR", "o", true, "oger oger"},
        {"Straße", "SS", "x", true, "Straße"},
        {"abc", "", "x", false, "abc"},
        {"", "a", "x", false, ""},
        {"abc", "abc", "", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strTranExt(q(c.text), q(c.search), q(c.replacement), c.ignoreCase), q(c.expected))
            << c.text << " / " << c.search;
    }
}

TEST(StringsTest, TeilString) {
    struct Case {
        const char* text;
        const char* start;
        const char* end;
        const char* expected;
    };
    const Case cases[] = {
        {"<a>x</a><a>y</a>", "<a>", "</a>", "x"},
        {"<a>x", "<a>", "</a>", ""},
        {"x</a>", "<a>", "</a>", ""},
        {"]x[y]", "[", "]", "y"},
        {"|x|y|", "|", "|", "x"},
        {"[]", "[", "]", ""},
        {"abc", "", "c", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(teilString(q(c.text), q(c.start), q(c.end)), q(c.expected)) << c.text;
}

TEST(StringsTest, SmallTextFunctions) {
    EXPECT_EQ(chrOnly(QStringLiteral("12:34,5 m"), QStringLiteral("0123456789")),
              QStringLiteral("12345"));
    EXPECT_EQ(chrOnly(q("aäb"), q("ä")), q("ä"));

    EXPECT_EQ(mirror(q("abcä")), q("äcba"));
    EXPECT_EQ(mirror(QString()), QString());

    EXPECT_EQ(zeroTrim(QString::fromLatin1("ab \0cd  ", 8)), QStringLiteral("ab"));
    EXPECT_EQ(zeroTrim(QStringLiteral(" ab  ")), QStringLiteral(" ab"));
    EXPECT_EQ(zeroTrim(QString::fromLatin1("\0ab", 3)), QString());

    EXPECT_EQ(properNegative(QStringLiteral("IGC")), QStringLiteral("igC"));
    EXPECT_EQ(properNegative(QStringLiteral("olc")), QStringLiteral("olC"));
    EXPECT_EQ(properNegative(QStringLiteral("x")), QStringLiteral("X"));
    EXPECT_EQ(properNegative(QString()), QString());

    EXPECT_EQ(asciiUnderlined(q("Höhe")), q("Höhe\r\n----"));
    EXPECT_EQ(asciiUnderlined(QString()), QStringLiteral("\r\n"));
}

TEST(StringsTest, ToUrlStringUrlMode) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {" ", "%20"},
        {"/", "%2F"},
        {"a.b-c~d", "a%2Eb%2Dc%7Ed"},
        {"&#+%=", "%26%23%2B%25="},
        {"0:?@[_z{", "0:?@[_z{"},
        {"|", "%7C"},
        {"ä°€", "%E4%B0%80"},
        // A character without a Windows-1252 byte must not turn into a bare "?".
        {"łx", "%3Fx"},
    };
    for (const auto& c : cases) EXPECT_EQ(toUrlString(q(c.text)), q(c.expected)) << c.text;
}

TEST(StringsTest, ToUrlStringHtmlMode) {
    EXPECT_EQ(toUrlString(q("Grüße\r\nÄÖÜ äö"), true),
              q("Gr&uuml;sse<br>&Auml;&Ouml;&Uuml; &auml;&ouml;"));
    EXPECT_EQ(toUrlString(q("a b/c\n<i>"), true), q("a b/c\n<i>"));
}

TEST(StringsTest, CodePages) {
    // UTF-8 bytes read as one character per byte.
    EXPECT_EQ(utf8ToAnsi(fromWin1252("Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC")), q("Grüß €"));
    EXPECT_EQ(utf8ToAnsi(fromWin1252("\xC5\x82x")), q("?x"));
    EXPECT_EQ(utf8ToAnsi(fromWin1252("a\xFF"
                                     "b")),
              q("a?b"));
    EXPECT_EQ(utf8ToAnsi(QStringLiteral("plain")), QStringLiteral("plain"));

    const QString ansi = q("Höhe ä");
    const QString oem = convertCodePage(ansi, cp1252, cp850);
    EXPECT_EQ(toWin1252(oem), QByteArray("H\x94he \x84"));
    EXPECT_EQ(convertCodePage(oem, cpOemCp, cpAcp), ansi);
    EXPECT_EQ(convertCodePage(q("ä"), cpAcp, cpUtf8), fromWin1252("\xC3\xA4"));
    EXPECT_EQ(convertCodePage(q("€"), cp1252, cp850), q("?"));
    // An unknown code page loses nothing.
    EXPECT_EQ(convertCodePage(ansi, 437, cp1252), ansi);
}

}  // namespace
}  // namespace vs
