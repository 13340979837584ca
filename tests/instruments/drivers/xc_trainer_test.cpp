// The AircoTec XC Trainer driver: point lines to B records, the flight header, flights sent
// one after the other, repeated, broken off; hemispheres on both sides of 90 degrees east
// and flights across midnight.

#include <gtest/gtest.h>

#include <random>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/xc_trainer_driver.h"
#include "instruments/transport/serial_port.h"

namespace vs {
namespace {

QString hex6(qint64 v) { return QString::number(v, 16).toUpper().rightJustified(6, '0'); }
// A count of 1/24000 degree as the instrument writes it: negative values as 0xFFFFFF - |v|.
QString coordinate(double degrees) {
    const qint64 units = qRound64(std::abs(degrees) * 24000);
    return hex6(degrees < 0 ? 0xFFFFFF - units : units);
}

// One point line: seconds after the start, position, altitude in metres.
QByteArray pointLine(int seconds, double lat, double lon, int alt) {
    const QString line = "0001" + QString::number(seconds, 16).toUpper().rightJustified(4, '0') + "00" + coordinate(lat) +
                         coordinate(lon) + QString::number(alt, 16).toUpper().rightJustified(4, '0') + "00\r\n";
    return line.toLatin1();
}

// "@", 2 unused, firmware 4, serial 4, number 2, yymmdd, hhmmss, 2 unused, count 4,
// interval 2, 7 unused: 40 characters.
QByteArray header(const QString& date, const QString& time, int count, int interval, int number = 5) {
    const QString h = "@XX1234" + QStringLiteral("01F4") + QString::number(number, 16).toUpper().rightJustified(2, '0') +
                      date + time + "YY" + QString::number(count, 16).toUpper().rightJustified(4, '0') +
                      QString::number(interval, 16).toUpper().rightJustified(2, '0') + "ZZZZZZZ";
    return h.toLatin1();
}

TEST(XcTrainerPoint, RecordsFromPointLines) {
    const QString start = "10:30:15";
    const auto record = [&](const QString& line) { return XcTrainer::point2IgcBRecord(line, start); };
    // 003C seconds after 10:30:15; 0A4CB8 is 28.125 N; FFFFFF - 12000 is 0.5 W; 05DC m.
    EXPECT_EQ(record("0000003C000A4CB8FFD11F05DC00"), "B1031152807500N00030000WA0150000000");
    EXPECT_EQ(record("00000000000A4CB80001902000"), "B1030152807500N00001000EA0000000000");  // 8192 m: no altitude
    EXPECT_EQ(record("00000000000000000000000100"), "");  // 0/0: no record
    // East of 90 degrees stays east: 150 E, 33.5 S.
    EXPECT_EQ(record(QString::fromLatin1(pointLine(0, -33.5, 150.0, 100))), "B1030153330000S15000000EA0010000000");
    EXPECT_EQ(record(QString::fromLatin1(pointLine(0, 40.0, -120.25, 0))), "B1030154000000N12015000WA0000000000");
    // Across midnight the clock goes on at 00:00.
    EXPECT_EQ(XcTrainer::point2IgcBRecord(QString::fromLatin1(pointLine(90, 1.0, 100.0, 0)), "23:59:30"),
              "B0001000100000N10000000EA0000000000");
    EXPECT_EQ(record("not hexadecimal at all"), "");  // nothing but zeros
}

struct XcTrainerTest : ::testing::Test {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    std::shared_ptr<XcTrainer> driver = std::make_shared<XcTrainer>(true);

    void SetUp() override {
        loadLanguage("ENG");
        driverSettings().igcCode = "XXX";
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
    }
    void TearDown() override { driverSettings().igcCode.clear(); }
    void send(const QByteArray& bytes) {
        // The instrument's bytes come in small pieces.
        for (int i = 0; i < bytes.size(); i += 7) {
            port->deliver(bytes.mid(i, 7));
            clock.processEvents();
        }
    }
    QByteArray flight() const {
        // Steps of 6 and 12 units of 1/24000 degree: 0.015 and 0.030 minutes.
        return header("240615", "103015", 3, 4) + pointLine(0, 47.5, 11.25, 1500) +
               pointLine(4, 47.50025, 11.2505, 1504) + pointLine(8, 47.5005, 11.251, 1508);
    }
};

// The line, delays and offers are in line_and_offers_test.cpp.
TEST_F(XcTrainerTest, EditableFieldsAndRegistration) {
    EXPECT_EQ(driver->editAllowedProps().size(), 2);
    EXPECT_TRUE(port->writes.isEmpty());  // it never sends anything
    registerXcTrainerDriver();
    EXPECT_EQ(DriverRegistry::instance().create("XCTRAINER")->modelCaption(), "AircoTec XC Trainer");
    DriverRegistry::instance().remove("XCTRAINER");
}

TEST_F(XcTrainerTest, FlightFromHeaderAndPointLines) {
    send(flight());
    ASSERT_EQ(dialog.flights().size(), 1);
    const RawFlightPtr f = dialog.flights().first();
    EXPECT_EQ(f->recLen(), 3);
    EXPECT_EQ(f->interval(), 4);
    EXPECT_EQ(f->timeStart(), "10:30");
    EXPECT_EQ(f->timeLand(), "10:30");  // 10:30:15 and 12 seconds
    EXPECT_EQ(f->minutes(), 0);
    EXPECT_EQ(f->firmware(), "v1.2-34");
    EXPECT_EQ(f->serial(), 500);
    EXPECT_EQ(f->number(), 5);
    EXPECT_EQ(f->flightDate(), QDate(2024, 6, 15));
    EXPECT_EQ(f->device(), "XCTrainer");
    EXPECT_EQ(f->varioType().name, "XCTRAINER");
    EXPECT_EQ(f->extFileName(), date2Igc(QDate(2024, 6, 15)) + "XXX1.IGC");
    EXPECT_EQ(f->igcBuffer(),
              "AXXX test\r\n"
              "B1030154730000N01115000EA0150000000\r\n"
              "B1030194730015N01115030EA0150400000\r\n"
              "B1030234730030N01115060EA0150800000\r\n");
    EXPECT_TRUE(dialog.called("addFlight(5,last)"));
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_EQ(dialog.rangeMax, 3);
    EXPECT_EQ(dialog.progressValue, 0);
    EXPECT_TRUE(dialog.log.textValue().endsWith("Send the next flight at the instrument, or take the flights read with >>."));
}

TEST_F(XcTrainerTest, RepeatedFlightIsListedOnceAndAnotherFollows) {
    send(flight());
    send(flight());
    EXPECT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.count("addFlight(5,last)"), 1);
    send(header("240615", "143000", 1, 2, 6) + pointLine(0, 47.0, 11.0, 900));
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_EQ(dialog.flights()[1]->extFileName(), date2Igc(QDate(2024, 6, 15)) + "XXX2.IGC");
}

TEST_F(XcTrainerTest, NewStartMarkerDiscardsTheLinesSoFar) {
    send(header("240615", "103015", 3, 4) + pointLine(0, 10.0, 10.0, 10) + pointLine(4, 10.0, 10.0, 10));
    EXPECT_EQ(driver->pointsReceived(), 2);
    send("@XX12");  // and a header that broke off
    send(flight());
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_FALSE(dialog.flights().first()->igcBuffer().contains("1000000N"));
    // A header that announces no points never completes; noise without a line end is dropped.
    send(header("240616", "080000", 0, 4) + pointLine(0, 10.0, 10.0, 10) + QByteArray(600, 'x'));
    EXPECT_EQ(dialog.flights().size(), 1);
    EXPECT_LT(driver->buffer().size(), 300);
}

TEST_F(XcTrainerTest, AStartMarkerInAnUnusedHeaderCharacterKeepsTheFlight) {
    int day = 0;
    for (const auto& [from, length] : {std::pair{1, 1}, std::pair{25, 2}, std::pair{33, 7}}) {
        QByteArray h = header(QStringLiteral("24060%1").arg(++day), QStringLiteral("1030%1").arg(from, 2, 10, QLatin1Char('0')),
                              2, 4, from);
        h.replace(from, length, QByteArray(length, '@'));
        send(h + pointLine(0, 47.5, 11.25, 1500) + pointLine(4, 47.50025, 11.2505, 1504));
    }
    ASSERT_EQ(dialog.flights().size(), 3);
    EXPECT_EQ(dialog.flights()[0]->number(), 1);
    EXPECT_EQ(dialog.flights()[2]->timeStart(), "10:30");
    EXPECT_EQ(dialog.flights()[2]->recLen(), 2);
    EXPECT_TRUE(dialog.flights()[1]->igcBuffer().contains("B1030294730015N01115030EA0150400000"));
}

TEST_F(XcTrainerTest, HemispheresAroundNinetyEastAndMidnight) {
    // A flight in Australia that passes midnight, and one in the Americas.
    send(header("240101", "235958", 3, 2, 1) + pointLine(0, -33.9, 151.2, 300) + pointLine(2, -33.9, 151.2, 310) +
         pointLine(4, -33.9, 89.99, 320));
    send(header("240102", "120000", 1, 2, 2) + pointLine(0, 19.43, -99.13, 2240));
    ASSERT_EQ(dialog.flights().size(), 2);
    EXPECT_EQ(dialog.flights()[0]->igcBuffer(),
              "AXXX test\r\n"
              "B2359583354000S15112000EA0030000000\r\n"
              "B0000003354000S15112000EA0031000000\r\n"
              "B0000023354000S08959400EA0032000000\r\n");
    EXPECT_EQ(dialog.flights()[0]->timeLand(), "00:00");
    EXPECT_TRUE(dialog.flights()[1]->igcBuffer().contains("B1200001925800N09907800WA0224000000"));
}

TEST_F(XcTrainerTest, GarbageNeitherCrashesNorPilesUp) {
    std::mt19937 random(1060);
    for (int round = 0; round < 200; ++round) {
        QByteArray noise;
        for (int i = 0; i < 300; ++i) noise += "0123456789ABCDEF@\r\n\x00\xFF"[random() % 21];
        port->deliver(noise);
        clock.processEvents();
        ASSERT_LE(driver->buffer().size(), 300);
    }
    send(flight());  // a real flight still comes through afterwards
    EXPECT_FALSE(dialog.flights().isEmpty());
    EXPECT_TRUE(dialog.flights().last()->igcBuffer().contains("B1030154730000N01115000EA0150000000"));
}

TEST(XcTrainerPty, FlightSentAtTheInstrumentArrivesOverARealPort) {
    loadLanguage("ENG");
    kit::TestClock clock;
    kit::InstrumentScript script;
    script.stream(100, header("240615", "103015", 2, 4) + pointLine(0, 47.5, 11.25, 1500) +
                           pointLine(4, 47.50025, 11.2505, 1504));
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<XcTrainer>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, instrument.slaveName()));
    clock.advance(100);  // the pilot starts the transmission
    ASSERT_TRUE(instrument.waitFor([&] { return dialog.flights().size() == 1; }));
    EXPECT_TRUE(dialog.flights().first()->igcBuffer().contains("B1030194730015N01115030EA0150400000"));
    EXPECT_TRUE(instrument.received().isEmpty());
    driver->closeDevice();
}

}  // namespace
}  // namespace vs
