#include <gtest/gtest.h>

#include "foundation/scrambler.h"

namespace vs {
namespace {

const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

TEST(ScramblerTest, RoundTrip) {
    const QString texts[] = {QString(),
                             QStringLiteral("A"),
                             QStringLiteral("123456"),
                             QStringLiteral("Hello World 42"),
                             QString::fromUtf8("ÄÖÜ äöü ß ZZ99 -_/"),
                             kAlphabet + kAlphabet.toLower()};
    const QString keys[] = {QString(), QStringLiteral("x"), QStringLiteral("KEY"),
                            QString::fromUtf8("Schlüssel°"), QString(40, QChar('z'))};
    for (const QString& key : keys)
        for (const QString& text : texts)
            EXPECT_EQ(entkrypt(verkrypt(text, key), key), text)
                << text.toStdString() << " / " << key.toStdString();
}

TEST(ScramblerTest, KnownValues) {
    // Values from a separate reading of the algorithm (rotating the alphabet).
    EXPECT_EQ(verkrypt(QStringLiteral("123456"), QStringLiteral("KqRmTzWbHnFdLs")),
              QStringLiteral("C21O5V"));
    EXPECT_EQ(verkrypt(QStringLiteral("AB-9z"), QStringLiteral("x")), QStringLiteral("z0-WS"));
    EXPECT_EQ(verkrypt(QStringLiteral("Hello World 42"), QStringLiteral("vhgtqmzrwk4719")),
              QStringLiteral("5G dlroT olleK"));
    // No key is the default key.
    EXPECT_EQ(verkrypt(QStringLiteral("Hello World 42")), QStringLiteral("5G dlroT olleK"));
    EXPECT_EQ(krypt(QStringLiteral("Hello World 42"), QString(), false),
              QStringLiteral("5G dlroT olleK"));
}

TEST(ScramblerTest, OnlyCapitalsAndDigitsChange) {
    EXPECT_EQ(verkrypt(QStringLiteral("abc"), QStringLiteral("k")), QStringLiteral("cba"));
    EXPECT_EQ(verkrypt(QString(), QStringLiteral("k")), QString());
    const QString scrambled = verkrypt(QStringLiteral("111111"), QStringLiteral("KEY"));
    ASSERT_EQ(scrambled.size(), 6);
    for (const QChar c : scrambled) EXPECT_TRUE(kAlphabet.contains(c));
    EXPECT_NE(scrambled[0], scrambled[1]);  // the same digit at two places differs
    EXPECT_EQ(verkrypt(QStringLiteral("111111"), QStringLiteral("KEY")), scrambled);
}

TEST(ScramblerTest, ReferenceIds) {
    const QString id = QStringLiteral("654321");
    const QString scrambled = scrambleReferenceId(id);
    EXPECT_EQ(scrambled, verkrypt(id, referenceKey()));
    EXPECT_NE(scrambled, id);
    EXPECT_EQ(unscrambleReferenceId(scrambled), id);
    EXPECT_EQ(referenceKey().size(), 14);
    // Names that are not six digits stay as they are.
    for (const char* name : {"65432", "6543210", "65432a", "my flight"})
        EXPECT_EQ(scrambleReferenceId(QString::fromLatin1(name)), QString::fromLatin1(name));
}

}  // namespace
}  // namespace vs
