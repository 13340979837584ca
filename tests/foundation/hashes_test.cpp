#include <gtest/gtest.h>

#include "foundation/codec.h"
#include "foundation/hashes.h"

namespace vs {
namespace {

// RFC 1321 and FIPS 180 vectors, upper case; the last ones checked with md5sum/sha1sum
// over the Windows-1252 bytes of the text.
TEST(HashesTest, PublishedVectors) {
    struct Case {
        QString text;
        const char* md5;
    };
    const Case md5[] = {
        {QString(), "D41D8CD98F00B204E9800998ECF8427E"},
        {QStringLiteral("a"), "0CC175B9C0F1B6A831C399E269772661"},
        {QStringLiteral("abc"), "900150983CD24FB0D6963F7D28E17F72"},
        {QStringLiteral("message digest"), "F96B697D7CB7938D525A2F31AAF161D0"},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), "C3FCD3D76192E4007DFB496CCA67E13B"},
        {QString("1234567890").repeated(8), "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {QString::fromUtf8("Größe 47°"), "AF0BE41540929B8DA5084211FF597AA4"},
    };
    for (const auto& c : md5)
        EXPECT_EQ(mcHexMd5(c.text), QString::fromLatin1(c.md5)) << c.text.toStdString();

    const Case sha1[] = {
        {QString(), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {QStringLiteral("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {QStringLiteral("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {QString::fromUtf8("Größe 47°"), "F99E2584CE60AE21FAA794F18C796124E84FFEDA"},
    };
    for (const auto& c : sha1)
        EXPECT_EQ(mcHexSha1(c.text), QString::fromLatin1(c.md5)) << c.text.toStdString();
}

TEST(HashesTest, RawDigests) {
    const QString raw = mcRawMd5(QStringLiteral("abc"));
    ASSERT_EQ(raw.size(), 16);
    EXPECT_EQ(toWin1252(raw).toHex().toUpper(), QByteArray("900150983CD24FB0D6963F7D28E17F72"));

    QString digest = QStringLiteral("unchanged");
    ASSERT_TRUE(mcSha1(QStringLiteral("abc"), digest));
    ASSERT_EQ(digest.size(), 20);
    EXPECT_EQ(toWin1252(digest).toHex().toUpper(),
              QByteArray("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    ASSERT_TRUE(mcMd5(QString(), digest));
    EXPECT_EQ(digest.size(), 16);
}

TEST(HashesTest, CbHash) {
    EXPECT_EQ(cbHash(QString()), QString());
    for (int v = 0; v < 256; ++v) {
        const QString one = fromWin1252(QByteArray(1, static_cast<char>(v)));
        ASSERT_EQ(toWin1252(cbHash(one)), QByteArray(1, '\0')) << v;
    }
    // Values from a separate reading of the algorithm.
    EXPECT_EQ(toWin1252(cbHash(QStringLiteral("ab"))).toHex().toUpper(), QByteArray("009F"));
    EXPECT_EQ(toWin1252(cbHash(QStringLiteral("Overlay"))).toHex().toUpper(),
              QByteArray("0AB66EB4C4C0F0"));
    const QString tag = cbHash(QStringLiteral("Alps 2020"));
    EXPECT_EQ(toWin1252(tag).toHex().toUpper(), QByteArray("0C20EAB0CC924C3CCE"));
    EXPECT_EQ(cbHash(QStringLiteral("Alps 2020")), tag);
    EXPECT_EQ(tag.size(), 9);
}

}  // namespace
}  // namespace vs
