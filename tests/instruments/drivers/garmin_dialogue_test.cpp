// Whole conversations with a Garmin unit: a dialogue by Garmin's device interface document,
// a unit on a pseudo-terminal, and the same unit through the fake USB device.

#include <gtest/gtest.h>

#include <QFile>

#include "foundation/texts.h"
#include "garmin_unit.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/transport/garmin_usb_port.h"
#include "instruments/transport/serial_port.h"
#include "test_support.h"

namespace vs {
namespace {

// A GPSMAP with two waypoints (one named with DLE ETX in it), a proximity waypoint and a
// track log of three flights: two on 1 May 2021, three minutes apart, one the next day.
QList<garmintest::Exchange> gpsmapDialogue() {
    QList<garmintest::Packet> track = {garmintest::records(1 + 11 + 18 + 21),
                                       {99, garmintest::bytes({1, 255}) + QByteArray("ACTIVE LOG\0", 11)}};
    const auto minutes = [&](const QString& startUtc, int count) {
        const QDateTime start = QDateTime::fromString(startUtc, Qt::ISODate);
        for (int i = 0; i < count; ++i)
            track << garmintest::Packet{34, garmintest::d301(47.1 + i * 0.001, 11.2,
                                                             garmintest::garminTime(start.addSecs(60 * i)),
                                                             1000 + 10 * i)};
    };
    minutes("2021-05-01T10:00:00Z", 11);
    minutes("2021-05-01T10:13:00Z", 18);
    minutes("2021-05-02T09:00:00Z", 21);
    track << garmintest::complete(6);
    return {
        {garmintest::request(254),
         {{255, garmintest::productData(97, 370, QByteArray("GPSMAP 60CSx\0Software Version 3.70", 34))},
          {253, garmintest::protocolArray(garmintest::gpsmapProtocols())}}},
        {garmintest::command(7),
         {garmintest::records(2),
          {35, garmintest::d108(QStringLiteral("DLE\x10\x03"), "Tirol-Koessen", 4765432, 1240123, 930)},
          {35, garmintest::d108("BRAUN", "Brauneck", 4768000, 1155000, 1500)},
          garmintest::complete(7)}},
        {garmintest::command(3),
         {garmintest::records(1),
          {19, garmintest::d108("ZONE", "Danger zone", 4700000, 1100000, 2000, 500)},
          garmintest::complete(3)}},
        {garmintest::command(6), track},
    };
}


// The frames in a byte stream, in order.
QList<QByteArray> framesOf(const QByteArray& stream) {
    GarminFrameAssembler assembler;
    return assembler.feed(stream);
}

struct Dialogue : ::testing::Test {
    test::TempProgramFolder folder;
    kit::ScriptedChooser ui;
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};

    // Lets the posted port notifications run until none is left.
    void settle() {
        for (int i = 0; i < 100; ++i) clock.processEvents();
    }
    void SetUp() override {
        loadLanguage("ENG");
        driverSettings().igcCode = QStringLiteral("XY");
        dialog.utcOffsetValue = QStringLiteral("02:00");
        dialog.utcOffsetModeValue = 1;
    }
    // What a pilot sees after connecting: model, firmware, protocols and the waypoints.
    void expectConnected(const Garmin& driver) {
        EXPECT_EQ(driver.model(), QStringLiteral("GPSMAP 60CSx"));
        EXPECT_EQ(driver.firmware(), QStringLiteral("3.70"));
        const QString log = dialog.log.textValue();
        EXPECT_TRUE(log.contains(QStringLiteral("Model      = GPSMAP 60CSx"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Firmware   = 3.70")));
        EXPECT_TRUE(log.contains(pdbTxt(14472) + QStringLiteral(" = P000  L001 \r\n             A010 ")));
        EXPECT_TRUE(log.contains(QStringLiteral("ZONE   Danger zone")));
        EXPECT_TRUE(log.contains(QStringLiteral("BRAUN  Brauneck")));
        EXPECT_TRUE(dialog.called("setConnected(1)"));
        EXPECT_EQ(const_cast<Garmin&>(driver).wptList().first()->shortName(), QStringLiteral("DLE\x10\x03"));
    }
    // Three flights in local time, named per day.
    QStringList flightsSeen() const {
        QStringList out;
        for (const RawFlightPtr& f : const_cast<kit::RecordingCommDialog&>(dialog).flights())
            out << f->flightDate().toString(Qt::ISODate) + " " + f->timeStart() + "-" + f->timeLand() + " " +
                       QString::number(f->trackPoints().size()) + " " + f->extFileName().mid(3);
        return out;
    }
    const QStringList threeFlights{"2021-05-01 12:00-12:10 11 XY1.IGC", "2021-05-01 12:13-12:30 18 XY2.IGC",
                                   "2021-05-02 11:00-11:20 21 XY1.IGC"};
};

TEST_F(Dialogue, TheDeviceInterfaceDocumentsDialogueDecodes) {
    QFile file(QStringLiteral(VS_TEST_DATA "/instruments/garmin_device_interface.transcript"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto lines = kit::parseTranscript(QString::fromLatin1(file.readAll()));
    ASSERT_TRUE(lines);
    dialog.utcOffsetModeValue = 0;  // the times stay UTC
    kit::InstrumentScript script = kit::fromTranscript(*lines);
    // Host writes that nothing answers only record the dialogue.
    script.rules().removeIf([](const kit::ScriptRule& r) { return r.answers.isEmpty(); });
    auto port = std::make_shared<kit::FakePort>(script, &clock);
    auto driver = std::make_shared<Garmin>(true);
    ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyS0"));
    settle();
    EXPECT_EQ(driver->model(), QStringLiteral("eTrex Legend Software Version 3.70"));
    EXPECT_EQ(driver->firmware(), QStringLiteral("3.70"));
    EXPECT_EQ(driver->protocols(), (QStringList{"P000", "L001", "A010", "A100", "D108", "A300", "D301"}));
    ASSERT_EQ(driver->locationCount(), 1u);
    const UploadPlace& w = *driver->wptList().first();
    EXPECT_EQ(w.shortName(), QStringLiteral("GARMIN"));
    EXPECT_EQ(w.name(), QStringLiteral("1200 E 151ST ST"));
    EXPECT_NEAR(w.breite(), 3885566, 1);
    EXPECT_NEAR(w.laenge(), -9479905, 1);
    EXPECT_EQ(w.hoehe(), 0);  // 1.0e25: the unit has no altitude

    driver->requestInfo();
    settle();
    ASSERT_EQ(dialog.flights().size(), 1) << kit::formatTranscript(port->instrument().dialogue()).toStdString();
    const RawFlight& f = *dialog.flights().first();
    EXPECT_EQ(f.flightDate(), QDate(2006, 5, 19));
    EXPECT_EQ(f.timeStart(), QStringLiteral("14:00"));
    EXPECT_EQ(f.timeLand(), QStringLiteral("14:03"));
    EXPECT_EQ(f.minutes(), 3);
    ASSERT_EQ(f.trackPoints().size(), 4);
    const GarminTrackPoint& p = *f.trackPoints().first();
    EXPECT_NEAR(p.breite, 38.85566, 1e-7);
    EXPECT_NEAR(p.laenge, -94.79905, 1e-7);
    EXPECT_EQ(p.trackTime, QStringLiteral("14:00:00"));
    EXPECT_EQ(p.hoehe, 319);
    EXPECT_EQ(f.trackPoints().last()->hoehe, 322);
    // The host wrote exactly the document's side of the dialogue, acknowledgements included.
    QByteArray host;
    for (const kit::TranscriptLine& l : *lines)
        if (l.fromHost) host += l.bytes;
    EXPECT_EQ(port->instrument().received(), host);
}

TEST_F(Dialogue, AUnitOnASerialLine) {
    kit::PtyInstrument unit({}, &clock);
    garmintest::answerSerially(unit.instrument(), gpsmapDialogue());
    ASSERT_TRUE(unit.isOpen());
    auto driver = std::make_shared<Garmin>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, unit.slaveName()));
    ASSERT_TRUE(unit.waitFor([&] { return dialog.log.textValue().contains(QStringLiteral("ZONE")); }));
    expectConnected(*driver);
    EXPECT_EQ(unit.writes().first().line.baud, 9600u);

    // The pilot asks for the flights a while later: the last acknowledgement is out by then
    // (the request purges the line).
    unit.poll();
    driver->requestInfo();
    ASSERT_TRUE(unit.waitFor([&] { return dialog.called("enableExit(1)"); }));
    EXPECT_EQ(flightsSeen(), threeFlights);
    // Every frame of the unit was acknowledged once, in order; nothing else was answered.
    unit.poll();
    QList<QByteArray> acks;
    for (const QByteArray& f : framesOf(unit.received()))
        if (f.at(1) == garmin::kPidAck) acks << f;
    QList<QByteArray> expected;
    for (const QByteArray& f : framesOf(unit.instrument().sent()))
        expected << garmintest::ack(static_cast<quint8>(f.at(1)));
    const auto ids = [](const QList<QByteArray>& frames) {
        QStringList out;
        for (const QByteArray& f : frames) out << QString::number(static_cast<quint8>(f.at(3)));
        return out.join(' ').toStdString();
    };
    EXPECT_EQ(ids(acks), ids(expected));
    EXPECT_EQ(expected.size(), 2 + 4 + 3 + 1 + 1 + 50 + 1);
    driver->closeDevice();
}

// "Connected" shows while the unit still sends its waypoints: flights asked for at that
// moment cut the waypoint download short, and the track log still arrives whole, however
// many packets of the waypoint transfer are still on their way.
TEST_F(Dialogue, FlightsAskedForWhileTheWaypointsStillCome) {
    auto port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    garmintest::answerSerially(port->instrument(), gpsmapDialogue());
    auto driver = std::make_shared<Garmin>(true);
    ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyS0"));
    for (int i = 0; i < 100 && !dialog.called("setConnected(1)"); ++i) clock.processEvents();
    ASSERT_TRUE(dialog.called("setConnected(1)"));
    ASSERT_EQ(driver->symRequest(), QStringLiteral("WPTINFO"));

    driver->requestInfo();
    settle();
    ASSERT_TRUE(dialog.called("enableExit(1)")) << kit::formatTranscript(port->instrument().dialogue()).toStdString();
    EXPECT_EQ(flightsSeen(), threeFlights);
}

TEST_F(Dialogue, TheSameUnitThroughUsb) {
    kit::FakeGarminUsb unit;
    garmintest::answerOverUsb(unit, gpsmapDialogue());
    auto driver = std::make_shared<GarminUsb>(true);
    auto port = GarminUsbSerial::create(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, QStringLiteral("USB")));
    ASSERT_TRUE(kit::waitUntil([&] { return dialog.log.textValue().contains(QStringLiteral("ZONE")); }));
    expectConnected(*driver);

    driver->requestInfo();
    ASSERT_TRUE(kit::waitUntil([&] { return dialog.called("enableExit(1)"); }));
    EXPECT_EQ(flightsSeen(), threeFlights);
    // Session start, then the requests as application packets; nothing is acknowledged.
    QList<quint16> sent;
    for (const QByteArray& w : unit.writes())
        if (!w.isEmpty()) sent << static_cast<quint16>(w.at(0) * 1000 + kit::FakeGarminUsb::appId(w));
    EXPECT_EQ(sent, (QList<quint16>{5, 20254, 20010, 20010, 20010}));
    EXPECT_TRUE(port->workerRunning());
    driver->closeDevice();
    EXPECT_FALSE(port->workerRunning());
    EXPECT_FALSE(port->eventsEnabled());
}

}  // namespace
}  // namespace vs
