// The Flymaster binary track packet: assembly, checks, and B records from positions and
// differences.

#include <gtest/gtest.h>

#include "instruments/transport/flymaster_binary_packet.h"

namespace vs {
namespace {

QByteArray packet(quint8 kind, const QByteArray& cargo) {
    QByteArray p;
    p += static_cast<char>(kind);
    p += static_cast<char>(kind);
    p += static_cast<char>(cargo.size());
    p += cargo;
    quint8 sum = static_cast<quint8>(cargo.size());
    for (char c : cargo) sum ^= static_cast<quint8>(c);
    p += static_cast<char>(sum);
    return p;
}

QByteArray le32(qint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<quint32>(v) >> (8 * i)) & 0xFF);
    return b;
}
QByteArray le16(qint16 v) { return le32(v).left(2); }

QByteArray position(quint8 flags, qint32 lat, qint32 lonWest, qint16 alt, qint16 pressure, qint32 time) {
    return QByteArray(1, static_cast<char>(flags)) + le32(lat) + le32(lonWest) + le16(alt) + le16(pressure) + le32(time);
}

struct FlymasterPacket : ::testing::Test {
    void SetUp() override { resetFlymasterTrackState(); }
};

TEST_F(FlymasterPacket, KindLengthCompletenessAndChecksum) {
    FlymasterBinaryModePacket p(QByteArray("\xA2\xA2", 2));
    EXPECT_EQ(p.type(), 0xA2);
    EXPECT_EQ(p.expectedLength(), 0);
    EXPECT_FALSE(p.complete());
    EXPECT_FALSE(p.valid());
    EXPECT_TRUE(p.cargo().isEmpty());

    const QByteArray whole = packet(0xA2, QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    FlymasterBinaryModePacket q;
    for (int i = 0; i < whole.size(); ++i) {
        q.addData(whole.mid(i, 1));
        EXPECT_EQ(q.complete(), i + 1 >= 8) << i;  // two bytes before the last one
        EXPECT_EQ(q.valid(), i + 1 == 10) << i;
        EXPECT_FALSE(q.broken()) << i;
    }
    EXPECT_EQ(q.cargo(), QByteArray("\x01\x02\x03\x04\x05\x06", 6));
    q.addData("x");  // an eleventh byte spoils it for good
    EXPECT_FALSE(q.valid());
    EXPECT_TRUE(q.broken());

    const QByteArray two = packet(0xA0, QByteArray("\x10\x01", 2));
    EXPECT_EQ(static_cast<quint8>(two.back()), 0x13);
    QByteArray wrong = two;
    wrong.back() = 0x14;
    FlymasterBinaryModePacket bad(wrong);
    EXPECT_TRUE(bad.complete());
    EXPECT_FALSE(bad.valid());
    EXPECT_TRUE(bad.broken());
    EXPECT_TRUE(FlymasterBinaryModePacket(QByteArray("\xA1\xA2", 2)).broken());  // no such kind
    EXPECT_TRUE(FlymasterBinaryModePacket(QByteArray("\xA1\xA1\x00\x00", 4)).broken());
    EXPECT_FALSE(FlymasterBinaryModePacket(QByteArray("\xA1", 1)).broken());
}

TEST_F(FlymasterPacket, PositionThenDifferencesGiveHandComputedRecords) {
    // 47.5 N, 11.25 E (the device counts west positive), 1234 m, 899.0 hPa, 10:20:30.
    FlymasterBinaryModePacket p(packet(0xA1, position(0x80, 2850000, -675000, 1234, 8990, 37230)));
    ASSERT_TRUE(p.valid());
    QString records;
    p.updateIgcRecords(records);
    EXPECT_EQ(records, "B1020304730000N01115000EA0099701234\r\n");
    EXPECT_TRUE(p.content().isEmpty());  // consumed
    EXPECT_EQ(flymasterTrackState().longitude, 675000);

    // Two groups and a 13th byte that is ignored: +1/-1 in latitude, 0xFF is -1, the time
    // byte 0xFF is +255 s; the second group has no fix.
    const QByteArray deltas = QByteArray("\x80\x3C\xFF\x05\xFF\x01", 6) + QByteArray("\x00\xFF\x01\xFB\x01\xFF", 6) + "z";
    p.addData(packet(0xA2, deltas));
    ASSERT_TRUE(p.valid());
    records.clear();
    p.updateIgcRecords(records);
    // Latitude 30.060' then 30.059', longitude 15.001' then 15.000', 1239 m then 1234 m.
    EXPECT_EQ(records,
              "B1020314730060N01115001EA0099801239\r\n"
              "B1024464730059N01115000EV0099701234\r\n");
}

TEST_F(FlymasterPacket, WestLongitudesFlightInfoAndEndOfData) {
    FlymasterBinaryModePacket p(packet(0xA1, position(0x00, 60000, 1000, -5, 10132, 90061)));
    QString records;
    p.updateIgcRecords(records);
    // +1000 west-positive is one minute west; 90061 s is 01:01:01 of the next day.
    EXPECT_EQ(flymasterTrackState().longitude, -1000);
    EXPECT_EQ(records, "B0101010100000N00001000WV00000-0005\r\n");

    p.addData(packet(0xA0, QByteArray("info", 4)));
    records.clear();
    p.updateIgcRecords(records);
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(flymasterTrackState().latitude, 0);
    EXPECT_EQ(flymasterTrackState().longitude, 0);
    // A difference right after it builds on 0/0.
    p.addData(packet(0xA2, QByteArray("\x80\x00\x00\x00\x00\x01", 6)));
    p.updateIgcRecords(records);
    EXPECT_EQ(records, "\r\n");  // at 0/0 the record is empty, its line end stays

    const QByteArray end = packet(0xA3, QByteArray("\x00", 1));
    p.addData(end);
    ASSERT_TRUE(p.done());
    records.clear();
    p.updateIgcRecords(records);
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(p.content(), end);  // the end of data stays until the driver clears it
}

TEST_F(FlymasterPacket, TimesAndSignedBytes) {
    EXPECT_EQ(FlymasterBinaryModePacket::long2Time(90061), "010101");
    EXPECT_EQ(FlymasterBinaryModePacket::long2Time(0), "000000");
    EXPECT_EQ(FlymasterBinaryModePacket::long2Time(-1), "235959");
    EXPECT_EQ(bin2SignedByte(QByteArray("\xFF", 1)), -1);
    EXPECT_EQ(bin2SignedByte(QByteArray("\x7F", 1)), 127);
    EXPECT_EQ(bin2SignedByte(QByteArray("\x80", 1)), -128);
    EXPECT_EQ(bin2SignedByte({}), 0);
}

TEST_F(FlymasterPacket, ExtremeValuesWrapWithoutOverflow) {
    FlymasterBinaryModePacket p(packet(0xA1, position(0x80, INT32_MAX, INT32_MIN, 0, 0, INT32_MAX)));
    QString records;
    p.updateIgcRecords(records);
    EXPECT_EQ(records, "\r\n");  // beyond the globe: no record
    p.addData(packet(0xA2, QByteArray("\x80\x7F\x80\x7F\x7F\xFF", 6)));
    p.updateIgcRecords(records);
    EXPECT_EQ(records, "\r\n\r\n");
}

}  // namespace
}  // namespace vs
