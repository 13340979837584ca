// The test kit itself: transcripts, replay, the fake port's write log.

#include <gtest/gtest.h>

#include "instrument_kit.h"
#include "instruments/transport/serial_parameters.h"

namespace vs {
namespace {

TEST(Transcript, ParsesWritesAndRefusesMalformedLines) {
    const QString text =
        "# Flymaster identity\n"
        "> 0.000 24 50 46 4D\n"
        "< 0.120 24 4F 4B 0D 0A\n"
        "< 0.250 AA\n";
    const auto lines = kit::parseTranscript(text);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3);
    EXPECT_TRUE((*lines)[0].fromHost);
    EXPECT_EQ((*lines)[1].bytes, QByteArray("$OK\r\n"));
    EXPECT_EQ(kit::formatTranscript(*lines), text.section('\n', 1));
    int bad = 0;
    EXPECT_FALSE(kit::parseTranscript("> 0.0 24\n= 1.0 25\n", &bad));
    EXPECT_EQ(bad, 2);
    EXPECT_FALSE(kit::parseTranscript("> 0.0 2G\n"));
    EXPECT_FALSE(kit::parseTranscript("< -1 24\n"));
}

TEST(Transcript, ReplaysAsAScriptWithItsDelays) {
    const auto lines = kit::parseTranscript(
        "< 0.000 40 48\n> 1.000 24 50\n> 1.010 0D 0A\n< 1.300 4F 4B\n< 1.500 21\n> 2.000 51\n");
    ASSERT_TRUE(lines);
    kit::TestClock clock;
    auto port = std::make_shared<kit::FakePort>(kit::fromTranscript(*lines), &clock);
    ASSERT_TRUE(port->open("/dev/ttyUSB0", nullptr, nullptr, std::nullopt, true));
    EXPECT_EQ(port->input(), "@H");  // a free stream at once
    port->read(2);
    port->write("$P\r\n", false);
    EXPECT_TRUE(port->input().isEmpty());
    clock.advance(289);  // from the end of the request
    EXPECT_TRUE(port->input().isEmpty());
    clock.advance(1);
    EXPECT_EQ(port->input(), "OK");
    clock.advance(200);
    EXPECT_EQ(port->input(), "OK!");
    port->write("$P\r\n", false);  // each recorded exchange answers once
    clock.advance(1000);
    EXPECT_EQ(port->input(), "OK!");
    EXPECT_EQ(port->instrument().dialogue().size(), 5);
}

TEST(FakePort, RecordsEveryWriteWithItsPurgeFlagAndSpeed) {
    kit::TestClock clock;
    kit::FakePort port(kit::InstrumentScript{}, &clock);
    auto p = SerialParameters::create();
    p->baudRate = 57600;
    ASSERT_TRUE(port.open("/dev/ttyUSB0", p.get(), nullptr, 0x300u, false));
    EXPECT_EQ(port.line().baud, 0u);  // not applied until setProtocol
    ASSERT_TRUE(port.setProtocol());
    port.write("A");
    port.setBaud(38400);
    port.write("B", false);
    port.setProtocol();
    port.write("C", false);
    ASSERT_EQ(port.writes.size(), 3);
    EXPECT_TRUE(port.writes[0].purgeFirst);
    EXPECT_EQ(port.writes[0].line.baud, 57600u);
    EXPECT_TRUE(port.writes[0].line.flow.ixon);
    EXPECT_EQ(port.writes[1].line.baud, 57600u);
    EXPECT_EQ(port.writes[2].line.baud, 38400u);
    EXPECT_EQ(clock.sleeps(), QList<int>{100});
    port.failWriteAt = 3;
    EXPECT_EQ(port.write("D"), 0);
    EXPECT_EQ(port.errorDesc(), "WriteFile failed in Serial:Write.");
}

}  // namespace
}  // namespace vs
