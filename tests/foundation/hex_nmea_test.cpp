#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include "foundation/codec.h"
#include "foundation/hex_nmea.h"
#include "foundation/trace.h"

namespace vs {
namespace {

TEST(HexNmeaTest, HexByteTexts) {
    EXPECT_EQ(makeShortFromHexString(QStringLiteral("FFFF")), -1);
    EXPECT_EQ(makeShortFromHexString(QStringLiteral("3412")), 0x1234);
    EXPECT_EQ(makeShortFromHexString(QStringLiteral("FF7F")), 32767);
    EXPECT_EQ(makeShortFromHexString(QStringLiteral("0080")), -32768);
    EXPECT_EQ(makeShortFromHexString(QStringLiteral("ff7f")), 32767);
    EXPECT_EQ(makeLongFromHexString(QStringLiteral("04030201")), 0x01020304);
    EXPECT_EQ(makeLongFromHexString(QStringLiteral("FFFFFFFF")), -1);
    EXPECT_EQ(makeLongFromHexString(QStringLiteral("00000080")), INT32_MIN);
    EXPECT_EQ(makeLongFromHexString(QStringLiteral("0403")), 0x0304);  // missing bytes count 0
    EXPECT_EQ(makeDwordFromHexString(QStringLiteral("FFFFFFFF")), 0xFFFFFFFFu);
    EXPECT_EQ(makeDwordFromHexString(QStringLiteral("04030201")), 0x01020304u);
}

TEST(HexNmeaTest, UnreadableDwordIsTracedAndZero) {
    QStringList lines;
    const bool wasOn = traceSwitch();
    setTraceSwitch(true);
    setTraceSink([&](const QString& line) { lines << line; });
    EXPECT_EQ(makeDwordFromHexString(QStringLiteral("0403XY01")), 0u);
    EXPECT_EQ(makeDwordFromHexString(QStringLiteral("040302")), 0u);
    setTraceSink({});
    setTraceSwitch(wasOn);
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("MakeDwordErr '0403XY01'")));
    EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("MakeDwordErr '040302'")));
}

TEST(HexNmeaTest, TwoByteTextsHighByteFirst) {
    const QString t = w2BinHsb1st(0x1234);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(toWin1252(t), QByteArray("\x12\x34", 2));
    EXPECT_EQ(toWin1252(w2BinHsb1st(0x80FF)), QByteArray("\x80\xFF", 2));
    for (int x = 0; x <= 65535; ++x) {
        const auto v = static_cast<uint16_t>(x);
        ASSERT_EQ(bin2WHsb1st(w2BinHsb1st(v)), v) << x;
    }
    EXPECT_EQ(bin2WHsb1st(QString()), 0);
    EXPECT_EQ(toSignedShortInt(65535), -1);
    EXPECT_EQ(toSignedShortInt(32768), -32768);
    EXPECT_EQ(toSignedShortInt(32767), 32767);
    EXPECT_EQ(toSignedShortInt(0), 0);
}

TEST(HexNmeaTest, BinaryAndHexDigits) {
    EXPECT_EQ(toBinStr(QStringLiteral("A5")), QStringLiteral("10100101"));
    EXPECT_EQ(toBinStr(QStringLiteral("A50F")), QStringLiteral("1010010100001111"));
    EXPECT_EQ(toBinStr(QStringLiteral("ABC")), QStringLiteral("10101011"));
    EXPECT_EQ(toBinStr(QString()), QString());
    EXPECT_EQ(asHex(0), QStringLiteral("00"));
    EXPECT_EQ(asHex(10), QStringLiteral("0A"));
    EXPECT_EQ(asHex(255), QStringLiteral("FF"));
    EXPECT_EQ(asHex(0x1AB), QStringLiteral("AB"));  // the low byte only
}

TEST(HexNmeaTest, Checksums) {
    EXPECT_EQ(nmeaChecksum(QStringLiteral("$PFLX0*")), QStringLiteral("32"));  // P^F^L^X^0
    EXPECT_EQ(nmeaChecksum(QStringLiteral("PFLX0")), QStringLiteral("00"));    // no "$"
    EXPECT_EQ(nmeaChecksum(QStringLiteral("*$A")), QStringLiteral("00"));
    EXPECT_EQ(nmeaChecksum(QStringLiteral("xx$PFLX0")),
              QStringLiteral("32"));  // before "$" ignored
    EXPECT_EQ(nmeaChecksum(QStringLiteral("$PF$LX0*99")),
              QStringLiteral("32"));  // every "$" skipped
    EXPECT_EQ(encodeNmeaString(QStringLiteral("GPWPL,1"), false), QStringLiteral("$GPWPL,1*41"));
    EXPECT_EQ(encodeNmeaString(QStringLiteral("GPWPL,1"), true), QStringLiteral("$GPWPL,1"));
    EXPECT_EQ(encodeNmeaString(QStringLiteral("$PFLX0"), true), QStringLiteral("$PFLX0"));
    EXPECT_EQ(encodeNmeaString(QStringLiteral("PBRSNP,"), false), QStringLiteral("$PBRSNP,*21"));
    EXPECT_EQ(encodeNmeaString(QStringLiteral("PBRTL,"), false), QStringLiteral("$PBRTL,*74"));
    // Instrument sentences whose checksums are known to be right.
    const char* good[] = {
        "$BRSF,063,-013,-0035,1,193,00351,535,485*33",
        "$VMVABD,1234.5,M,0547.0,M,-0.0,,,MS,63.0,KH,22.4,C*51",
        "$FLYSEN,,,,,,,,,V,,101450,02341,0334,02000,,,,,,,,,*72",
        "$c,+2025,-2,+18*5C",
    };
    for (const char* s : good) {
        const QString sentence = QString::fromLatin1(s);
        EXPECT_EQ(nmeaChecksum(sentence), sentence.right(2)) << s;
    }
}

// Real captures: which lines carry a wrong checksum is known for each file.
TEST(HexNmeaTest, RecordedInstrumentSentences) {
    const QString folder = QStringLiteral(VS_SHARED_DATA "/instruments/");
    if (!QDir(folder).exists())
        GTEST_SKIP() << "shared test data not found at " << folder.toStdString();
    const QMap<QString, QStringList> computed{
        {QStringLiteral("Flytec.nmea"), {"04", "33", "65"}},
        {QStringLiteral("Leonardo.nmea"), {"46", "10"}},
    };
    for (auto it = computed.begin(); it != computed.end(); ++it) {
        QFile f(folder + it.key());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString();
        QStringList lines = QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), it.value().size()) << it.key().toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            EXPECT_EQ(nmeaChecksum(line), it.value()[i]) << line.toStdString();
            const bool valid = nmeaChecksum(line) == line.mid(line.indexOf('*') + 1, 2);
            EXPECT_EQ(valid, line.startsWith(QStringLiteral("$VMVABD"))) << line.toStdString();
        }
    }
}

}  // namespace
}  // namespace vs
