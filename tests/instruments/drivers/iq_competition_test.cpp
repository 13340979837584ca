// The IQ Competition driver: settings, the synchronisation marker, flight blocks with their
// values and barograms, the end block, and blocks too short for their head.

#include <gtest/gtest.h>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/iq_competition_driver.h"
#include "instruments/transport/serial_port.h"
#include "tracks/barogram.h"

namespace vs {
namespace {

QByteArray word(int value) {
    return QByteArray(1, static_cast<char>((value >> 8) & 0xFF)) + static_cast<char>(value & 0xFF);
}

struct Block {
    int number = 1, serial = 4030;
    QByteArray pilot = "Hans Muster";
    int dayMonth = 3007, year = 2009;
    int maxA1 = 0xFF38, maxA2 = 900, climb = 35;
    int duration = 314, extra = 7, start = 1305, land = 1420;
    int samples = 40;

    QByteArray bytes() const {
        QByteArray body = word(serial) + pilot.leftJustified(25, ' ') + word(dayMonth) + word(year) + word(maxA1) +
                          word(maxA2) + word(climb) + word(duration) + static_cast<char>(extra) + word(start) +
                          word(land);
        for (int i = 0; i < samples; ++i) body += word(1000 + i).right(1) + word(1000 + i).left(1) + char(25);
        // Byte 1 the number, bytes 2-3 the length L of what follows byte 1 (the block is L + 1).
        return static_cast<char>(number) + word(static_cast<int>(body.size()) + 2) + body;
    }
};

const QByteArray kEndOfBlocks("\x00\x00\x02", 3);

struct IqCompTest : ::testing::Test {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    std::shared_ptr<IqComp> driver = std::make_shared<IqComp>(true);

    void SetUp() override {
        loadLanguage("ENG");
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyS0"));
    }
};

// The line, delays and offers are in line_and_offers_test.cpp.
TEST_F(IqCompTest, EditableFieldsInfoAndRegistration) {
    EXPECT_EQ(driver->editAllowedProps().size(), 5);
    EXPECT_TRUE(driver->defaultInfoText().startsWith("Instrument: Bräuniger IQ/AV\r\n---"));
    EXPECT_TRUE(port->writes.isEmpty());  // it never sends anything
    IqComp4030 twin;
    EXPECT_EQ(twin.modelCaption(), "FlyTec 4030");
    registerIqCompetitionDrivers();
    EXPECT_TRUE(DriverRegistry::instance().derivesFrom("IQCOMP4030", "VARIO"));
    EXPECT_FALSE(DriverRegistry::instance().derivesFrom("IQCOMP4030", "VARIOMITGPS"));
    for (const char* c : {"IQCOMP4030", "IQCOMP"}) DriverRegistry::instance().remove(c);
}

TEST_F(IqCompTest, NoiseMarkerTwoBlocksAndTheEnd) {
    Block second;
    second.number = 2;
    second.dayMonth = 108;  // 1 August
    second.start = 2330;
    second.land = 30;  // over midnight
    port->deliver("xy012345" + Block().bytes() + second.bytes() + kEndOfBlocks);
    ASSERT_EQ(dialog.flights().size(), 2);
    const RawFlightPtr f = dialog.flights()[0];
    EXPECT_EQ(f->number(), 1);
    EXPECT_EQ(f->serial(), 4030);
    EXPECT_EQ(f->pilot(), "Hans Muster");
    EXPECT_EQ(f->device(), "IQ COMPETITION");
    EXPECT_EQ(f->varioType().name, "IQCOMP");
    EXPECT_EQ(f->flightDate(), QDate(2009, 7, 30));
    EXPECT_EQ(f->maxA1(), -200);
    EXPECT_EQ(f->maxA2(), 900);
    Block bare;
    bare.samples = 0;  // without a barogram the flight keeps the block's climb
    EXPECT_DOUBLE_EQ(driver->flightOfBlock(bare.bytes())->maxAscent(), 3.5);
    EXPECT_EQ(f->minutes(), 194);
    EXPECT_EQ(f->zusatz(), QVariantList{7});
    EXPECT_EQ(f->timeStart(), "13:05");
    EXPECT_EQ(f->timeLand(), "14:20");
    ASSERT_TRUE(f->baro());
    EXPECT_EQ(f->baro()->pointList().size(), 40);
    const RawFlightPtr g = dialog.flights()[1];
    EXPECT_EQ(g->flightDate(), QDate(2009, 8, 1));
    ASSERT_TRUE(g->baro());
    EXPECT_EQ(dialog.count("enableExit(1)"), 3);
    EXPECT_TRUE(dialog.log.textValue().endsWith("or take the flights read with >>."));
    EXPECT_TRUE(driver->buffer().isEmpty());
}

TEST_F(IqCompTest, AShortBlockIsRejectedAndTheStreamResyncs) {
    QByteArray shortBlock = Block().bytes().left(21);
    shortBlock[2] = 20;  // L + 1 = 21 bytes: shorter than its head
    port->deliver("012345" + shortBlock + Block().bytes().mid(5, 30));
    EXPECT_TRUE(dialog.flights().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().contains("damaged flight block")) << dialog.log.textValue().toStdString();
    EXPECT_LE(driver->buffer().size(), 64);
    port->deliver("012345" + Block().bytes() + kEndOfBlocks);
    EXPECT_EQ(dialog.flights().size(), 1);
}

TEST_F(IqCompTest, MarkerPiecesAndEventsOfAFailedWait) {
    port->deliver("01234A");
    EXPECT_EQ(driver->buffer(), "A");
    driver->readDataSet(0x80);
    EXPECT_EQ(driver->buffer(), "A");
    // A block arriving in pieces completes with its last byte.
    const QByteArray block = Block().bytes();
    port->deliver("012345" + block.left(60));
    EXPECT_TRUE(dialog.flights().isEmpty());
    port->deliver(block.mid(60));
    EXPECT_EQ(dialog.flights().size(), 1);
}

TEST(IqCompPty, FlightsSentAtTheInstrumentArriveOverARealPort) {
    loadLanguage("ENG");
    kit::TestClock clock;
    kit::InstrumentScript script;
    Block second;
    second.number = 2;
    script.stream(100, "noise012345" + Block().bytes() + second.bytes() + kEndOfBlocks);
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<IqComp4030>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, instrument.slaveName()));
    clock.advance(100);  // the pilot starts the transfer
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.count("enableExit(1)") == 3; }));
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_TRUE(dialog.flights()[0]->baro() && dialog.flights()[1]->baro());
    EXPECT_TRUE(instrument.received().isEmpty());
    driver->closeDevice();
}

}  // namespace
}  // namespace vs
