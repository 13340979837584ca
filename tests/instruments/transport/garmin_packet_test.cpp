#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "instruments/transport/garmin_packet.h"

namespace vs {
namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(static_cast<char>(v));
    return b;
}

GarminPacket built(quint8 id, const QByteArray& payload) {
    GarminPacket p;
    p.setData(id, payload);
    return p;
}

TEST(GarminPacket, FramesAsTheProtocolWantsThem) {
    const struct {
        const char* what;
        quint8 id;
        QByteArray payload;
        QByteArray frame;
    } cases[] = {
        {"product request", 254, {}, bytes({16, 254, 0, 2, 16, 3})},
        {"payload byte 16 stuffed", 35, bytes({16}), bytes({16, 35, 1, 16, 16, 204, 16, 3})},
        {"checksum 16 stuffed", 35, bytes({204}), bytes({16, 35, 1, 204, 16, 16, 16, 3})},
        {"acknowledgement", 6, bytes({35, 0}), bytes({16, 6, 2, 35, 0, 213, 16, 3})},
    };
    for (const auto& c : cases) {
        GarminPacket p = built(c.id, c.payload);
        EXPECT_EQ(p.inhalt(), c.frame) << c.what;
        GarminPacket in(c.frame);
        EXPECT_TRUE(in.validate()) << c.what;
        EXPECT_EQ(in.nutzdaten(), c.payload) << c.what;
    }
}

TEST(GarminPacket, SizeOfSixteenIsStuffedAndThePayloadStartsAfterIt) {
    QByteArray payload;
    for (int i = 0; i < 16; ++i) payload.append(static_cast<char>(i + 100));
    GarminPacket p = built(34, payload);
    EXPECT_EQ(p.inhalt().mid(2, 2), bytes({16, 16}));
    EXPECT_EQ(static_cast<quint8>(p.inhalt().at(4)), 100);
    GarminPacket in(p.inhalt());
    EXPECT_TRUE(in.validate());
    EXPECT_EQ(in.nutzdaten(), payload);
}

TEST(GarminPacket, EveryPayloadSurvivesFramingAndTheAssembler) {
    // Payloads full of DLE and ETX, DLE DLE ETX among them, fed in random pieces.
    QRandomGenerator random(22);
    GarminFrameAssembler assembler;
    QList<QByteArray> sent;
    QByteArray stream;
    for (int n = 0; n < 300; ++n) {
        QByteArray payload;
        const int size = n == 0 ? 3 : static_cast<int>(random.bounded(256));
        for (int i = 0; i < size; ++i) {
            const quint32 r = random.bounded(4);
            payload.append(static_cast<char>(r == 0 ? 16 : r == 1 ? 3 : random.bounded(256)));
        }
        if (n == 0) payload = bytes({16, 16, 3});
        sent.append(payload);
        // Ids are never stuffed, and the protocol has none that is DLE or ETX.
        quint8 id = 0;
        while (id == 0 || id == 16 || id == 3) id = static_cast<quint8>(random.bounded(256));
        stream += built(id, payload).inhalt();
    }
    QList<QByteArray> frames;
    for (qsizetype at = 0; at < stream.size();) {
        const qsizetype piece = 1 + random.bounded(40);
        frames += assembler.feed(stream.mid(at, piece));
        at += piece;
    }
    ASSERT_EQ(frames.size(), sent.size());
    for (int i = 0; i < frames.size(); ++i) {
        GarminPacket p(frames[i]);
        ASSERT_TRUE(p.validate()) << i;
        EXPECT_EQ(p.nutzdaten(), sent[i]) << i;
    }
    EXPECT_EQ(assembler.dropped(), 0);
    EXPECT_TRUE(assembler.pending().isEmpty());
}

TEST(GarminFrameAssembler, DropsNoiseAndRecoversFromBrokenFrames) {
    const QByteArray good = built(35, bytes({1, 16, 3, 2})).inhalt();
    GarminFrameAssembler assembler;
    // Noise, a stray end, a frame broken by a lone DLE, then a good frame.
    const QByteArray stream = bytes({0x55, 3, 16, 3}) + bytes({16, 34, 5, 1, 2}) + good;
    const QList<QByteArray> frames = assembler.feed(stream);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first(), good);
    EXPECT_GT(assembler.dropped(), 0);
    // Garbage that never ends is given up before it grows without bound.
    assembler.feed(bytes({16, 34}) + QByteArray(GarminFrameAssembler::kMaxFrame, 'x'));
    EXPECT_LE(assembler.pending().size(), GarminFrameAssembler::kMaxFrame);
    EXPECT_EQ(assembler.feed(good).size(), 1);
}

TEST(GarminPacket, AcknowledgementsNameWhatTheyAcknowledge) {
    // 6 acknowledges; 21 (Garmin's document) and 33 are both negative acknowledgements.
    const struct {
        int raw;
        const char* name;
    } cases[] = {{6, "PID_ACK (Pid_Wpt_Data)"}, {21, "PID_NAK (Pid_Wpt_Data)"}, {33, "PID_NAK (Pid_Wpt_Data)"}};
    for (const auto& c : cases) {
        GarminPacket p(built(static_cast<quint8>(c.raw), bytes({35, 0})).inhalt());
        const QString text = p.asString();
        EXPECT_EQ(p.rawType(), c.raw);
        EXPECT_EQ(p.type(), 35);
        EXPECT_TRUE(text.startsWith(QLatin1String(c.name))) << text.toStdString();
        EXPECT_EQ(text.mid(24, 6), QStringLiteral("   2: "));
    }
    GarminPacket other(built(22, bytes({35, 0})).inhalt());
    EXPECT_TRUE(other.asString().startsWith(QStringLiteral("22 ")));
    EXPECT_EQ(other.type(), 22);
}

TEST(GarminPacket, TraceTextsOfEmptyInvalidAndLongFrames) {
    GarminPacket empty;
    EXPECT_EQ(empty.asString(), QStringLiteral("- leer -"));
    GarminPacket bad(bytes({16, 35, 1, 7, 99, 16, 3}));
    EXPECT_FALSE(bad.validate());
    EXPECT_EQ(bad.asString(), QStringLiteral("- INVALID : 10 23 01 07 63 10 03 "));
    // 12 bytes: shown whole, and still followed by "...".
    GarminPacket twelve = built(27, bytes({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(twelve.getNutzdatenAsString(24), QStringLiteral("10 1B 06 01 02 03 04 05 06 CA 10 03 ..."));
    // A one-byte frame leaves the ids as they were.
    GarminPacket one = built(99, {});
    one = GarminPacket(QByteArray(1, 16));
    EXPECT_FALSE(one.validate());
    EXPECT_EQ(one.type(), 0);
    EXPECT_EQ(garmin::pid2Msg(1061), QStringLiteral("Pid_Course"));
}

}  // namespace
}  // namespace vs
