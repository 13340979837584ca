// Every driver family through the instrument dialog: a scripted instrument on a
// pseudo-terminal (a card folder for the file-based ones) is connected, "Flüge" lists and
// downloads its flights, ">>" hands them over, and the flights reach a logbook of their own
// where reading them once more updates them instead of adding them again.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "../../instruments/drivers/garmin_unit.h"
#include "../../instruments/drivers/mlr_dump_source.h"
#include "airspace/airspace_classes.h"
#include "app/config.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/read_device.h"
#include "foundation/texts.h"
#include "grab.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/flymaster_driver.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/drivers/globalsat_driver.h"
#include "instruments/drivers/globalsat_packet.h"
#include "instruments/drivers/iq_basic_driver.h"
#include "instruments/drivers/mlr24_driver.h"
#include "instruments/drivers/mlr_family.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/filebased/filebased_drivers.h"
#include "instruments/transport/flymaster_binary_packet.h"
#include "instruments/filebased/filebased_family.h"
#include "instruments/filebased/gpsdump_driver.h"
#include "logbook/flight.h"
#include "logbook/logbuch.h"
#include "places/places_classes.h"
#include "test_support.h"

namespace vs {
namespace {

QByteArray nmea(const QByteArray& body) {
    quint8 x = 0;
    for (qsizetype i = 1; i < body.size(); ++i) x ^= static_cast<quint8>(body[i]);
    return body + "*" + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FamilyTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage("ENG");
        config = Config::create();
        setCurrentConfig(config);
        driverSettings().igcCode = QStringLiteral("XY");
        registerLogbookClasses();
        registerPlacesClasses();
        logbook->setActualPath(logbookDir.path() + "/Flugbuch.XML");
    }
    void TearDown() override {
        dialog.reset();
        setCurrentConfig(nullptr);
        driverSettings().igcCode.clear();
    }

    void openDialog(const VarioPtr& driver, const QString& port) {
        driver->setPort(port);
        config->vario = driver->className();
        CommDialogHooks h;
        h.instruments = [driver] { return QList<VarioListEntry>{{driver->modelCaption(), driver->className(), driver}}; };
        h.importIgcs = [this](const QList<RawFlightPtr>& flights, bool) { delivered += flights; return true; };
        h.places = [] { return QList<UploadPlacePtr>{}; };
        dialog = std::make_unique<CommDialogWindow>(nullptr, h);
        dialog->setAutoConnect(false);
        dialog->setDateRange(von, bis);
    }

    // Connect, "Flüge" and, once everything is read, ">>".
    ::testing::AssertionResult session(const VarioPtr& driver, kit::PtyInstrument& pty, bool listsWaypoints = false,
                                       int maxMs = 8000) {
        if (!pty.isOpen()) return ::testing::AssertionFailure() << "no pseudo-terminal";
        openDialog(driver, pty.slaveName());
        dialog->begin();
        if (!pty.waitFor([&] { return dialog->connectedState(); }, maxMs))
            return ::testing::AssertionFailure() << "not connected: " << dialog->logText().toStdString();
        // Connected shows while the instrument still sends its waypoints; a pilot sees that
        // list fill before asking for flights, and so does the test.
        if (listsWaypoints && !pty.waitFor([&] { return dialog->vario() && dialog->vario()->symRequest() != QLatin1String("WPTINFO"); },
                         maxMs))
            return ::testing::AssertionFailure() << "waypoints not read: " << dialog->logText().toStdString();
        dialog->beginIgcButton();
        if (!pty.waitFor([&] { return dialog->exitEnabled(); }, maxMs))
            return ::testing::AssertionFailure() << "nothing read: " << dialog->logText().toStdString() << "\n"
                                                 << pty.received().toHex(' ').left(600).toStdString();
        rows = dialog->flightListTexts();
        dialog->exitButton();
        if (dialog->result() != QDialog::Accepted) return ::testing::AssertionFailure() << "not committed";
        delivered += dialog->rawFlights();
        return ::testing::AssertionSuccess();
    }

    // What the dialog handed over, taken into the logbook twice: the second reading updates.
    void expectInLogbook(int count) {
        ASSERT_EQ(delivered.size(), count);
        for (const RawFlightPtr& f : delivered) {
            EXPECT_TRUE(f->igcBuffer().contains(QStringLiteral("\r\nB"))) << f->igcBuffer().left(300).toStdString();
            EXPECT_FALSE(f->extFileName().isEmpty());
        }
        const QList<FlightPtr> first = applyRawFlights(*logbook, delivered);
        EXPECT_EQ(logbook->count(), count);
        const QList<FlightPtr> again = applyRawFlights(*logbook, delivered);
        EXPECT_EQ(logbook->count(), count);
        EXPECT_EQ(again, first);
    }
    bool portClosed() const {
        return !dialog->vario() || !dialog->vario()->serialDevice() || !dialog->vario()->serialDevice()->isOpen();
    }

    test::TempProgramFolder program;
    kit::TestClock clock;
    std::shared_ptr<Config> config;
    std::unique_ptr<CommDialogWindow> dialog;
    QDate von{2000, 1, 1}, bis{2030, 12, 31};
    QStringList rows;
    QList<RawFlightPtr> delivered;
    QTemporaryDir logbookDir;
    LogbuchPtr logbook = Logbuch::create();
};

// ---- Flymaster: NMEA requests, binary track packets ------------------------------------------

QByteArray flymasterPacket(quint8 kind, const QByteArray& cargo) {
    QByteArray p(2, static_cast<char>(kind));
    p += static_cast<char>(cargo.size());
    p += cargo;
    quint8 sum = static_cast<quint8>(cargo.size());
    for (char c : cargo) sum ^= static_cast<quint8>(c);
    return p + static_cast<char>(sum);
}

TEST_F(FamilyTest, FlymasterListsAndDownloadsTwoFlights) {
    registerFlymasterDrivers();
    resetFlymasterTrackState();
    const QByteArray b1("\xB1", 1);
    const QByteArray info = flymasterPacket(0xA0, QByteArray("B1NAV\x00\x01\x02", 8));
    const QByteArray position = QByteArray::fromHex("A1A11180D07C2B0048B3F5FFD2041E236E910000F3");
    const QByteArray deltas = QByteArray::fromHex("A2A20C803CFF05FF0100FF01FB01FF4F");
    const QByteArray end = QByteArray::fromHex("A3A3010001");
    kit::InstrumentScript script;
    script.on("$PFMSNP,*3A\r\n", "$PFMSNP,B1NAV,Hans Muster,4711,1.23f,x*2F\r\n");
    script.on("$PFMWPL,*3C\r\n", "$PFMWPL,4730.500,N,01115.000,E,0950,KOESSEN,1*71\r\n");
    script.on("$PFMDNL,LST,*56\r\n", nmea("$PFMLST,002,000,15.06.2012,10:20:30,00:05:00") +
                                           nmea("$PFMLST,002,001,16.06.2012,09:00:00,00:03:00"));
    script.on(nmea("$PFMDNL,120615102030,"), info, 0, 1);
    script.on(nmea("$PFMDNL,120616090000,"), info, 0, 1);
    for (int flight = 0; flight < 2; ++flight) {
        script.on(b1, position, 0, 1);
        script.on(b1, deltas, 0, 1);
        script.on(b1, end, 0, 1);
    }
    kit::PtyInstrument pty(script, &clock);
    auto driver = std::make_shared<FlymasterB1Nav>(true);
    ASSERT_TRUE(session(driver, pty));
    EXPECT_EQ(driver->model(), "B1NAV");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains("15.06.2012")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains("16.06.2012")) << rows[1].toStdString();
    EXPECT_TRUE(portClosed());
    expectInLogbook(2);
}

// ---- Garmin: binary packets, every one acknowledged --------------------------------------------

TEST_F(FamilyTest, GarminTrackLogBecomesThreeFlights) {
    using namespace garmintest;
    registerGarminDrivers();
    QList<Packet> track = {records(1 + 11 + 18 + 21), {99, bytes({1, 255}) + QByteArray("ACTIVE LOG\0", 11)}};
    const auto minutes = [&](const QString& startUtc, int count) {
        const QDateTime start = QDateTime::fromString(startUtc, Qt::ISODate);
        for (int i = 0; i < count; ++i)
            track << Packet{34, d301(47.1 + i * 0.001, 11.2, garminTime(start.addSecs(60 * i)), 1000 + 10 * i)};
    };
    minutes("2021-05-01T10:00:00Z", 11);
    minutes("2021-05-01T10:13:00Z", 18);
    minutes("2021-05-02T09:00:00Z", 21);
    track << complete(6);
    const QList<Exchange> unit = {
        {request(254),
         {{255, productData(97, 370, QByteArray("GPSMAP 60CSx\0Software Version 3.70", 34))},
          {253, protocolArray(gpsmapProtocols())}}},
        {command(7), {records(1), {35, d108("BRAUN", "Brauneck", 4768000, 1155000, 1500)}, complete(7)}},
        {command(3), {records(0), complete(3)}},
        {command(6), track},
    };
    kit::PtyInstrument pty({}, &clock);
    answerSerially(pty.instrument(), unit);
    auto driver = std::make_shared<Garmin>(true);
    ASSERT_TRUE(session(driver, pty));
    EXPECT_EQ(driver->model(), "GPSMAP 60CSx");
    EXPECT_EQ(rows.size(), 3);
    expectInLogbook(3);
}

// ---- GlobalSat: framed binary packets ------------------------------------------------------------

QByteArray globalSatAnswer(quint8 id, const QByteArray& payload) {
    return QByteArray(1, static_cast<char>(id)) + globalSatSendString(payload);
}
QByteArray globalSatRequest(const QByteArray& command) { return QByteArray(1, '\x02') + globalSatSendString(command); }

TEST_F(FamilyTest, GlobalSatListsAndDownloadsItsTrack) {
    registerGlobalSatDrivers();
    QByteArray identity(65, '\0');
    identity.replace(0, 8, "GH-625XT");
    identity.replace(25, 5, "V1.10");
    identity[64] = 1;
    QByteArray zone(29, '\0');
    zone[26] = 18;
    zone[28] = 1;
    QByteArray entry(31, '\0');
    const char head[] = {21, 7, 4, 9, 5, 0};
    entry.replace(0, 6, QByteArray(head, 6));
    entry.replace(7, 4, globalSatL2Bin(6000));
    entry.replace(27, 2, globalSatI2Bin(7));
    const auto point = [](double lat, double lon, qint16 alt) {
        return globalSatL2Bin(static_cast<qint32>(std::llround(lat * 1e6))) +
               globalSatL2Bin(static_cast<qint32>(std::llround(lon * 1e6))) + globalSatI2Bin(alt) + QByteArray(3, '\0') +
               globalSatI2Bin(10);
    };
    kit::InstrumentScript script;
    script.on(QByteArray::fromHex("0200018584"), globalSatAnswer(0x85, identity));
    script.on(globalSatRequest(QByteArray::fromHex("86")), globalSatAnswer(0x86, zone));
    script.on(globalSatRequest(QByteArray::fromHex("77")), globalSatAnswer(0x77, QByteArray()));
    script.on(QByteArray::fromHex("0200017879"), globalSatAnswer(0x78, entry));
    script.on(globalSatRequest(QByteArray::fromHex("800001") + globalSatI2Bin(7)),
              globalSatAnswer(0x80, QByteArray(20, '\x33')), 0, 1);
    const QByteArray next = globalSatRequest(QByteArray::fromHex("81"));
    script.on(next,
              globalSatAnswer(0x80, QByteArray(46, '\x11') + point(47.5, 11.25, 1200) + point(47.5001, 11.2501, 1201)),
              0, 1);
    script.on(next, globalSatAnswer(0x8A, QByteArray()), 0, 1);
    kit::PtyInstrument pty(script, &clock);
    auto driver = std::make_shared<Gh625>(true);
    ASSERT_TRUE(session(driver, pty));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains("04.07.2021")) << rows[0].toStdString();
    expectInLogbook(1);
}

// ---- IQ Basic: text commands, the flight as IGC lines ------------------------------------------

// An IQ Basic 6015 with firmware 1.1.07, serial number 12345 and pilot PILOT.
kit::InstrumentScript iqBasicIdentity() {
    registerIqBasicDrivers();
    kit::InstrumentScript script;
    script.on("ACT_BD_00\r\n", "IQ-BASIC GPS\r\n");
    script.on("RPA_02\r\n", "RPA_02_5304\r\n");
    script.on("RPA_00\r\n", "RPA_00_3930\r\n");
    script.on("RFA_00\r\n", "RFA_00 50494C4F54\r\n");
    return script;
}

TEST_F(FamilyTest, IqBasicListsAndDownloadsItsFlight) {
    kit::InstrumentScript script = iqBasicIdentity();
    script.on("ACT_31_00\r\n", "WP ALPHA        ;N  47'12.345;E  11'22.333;  1234;   100\r\n Done\r\n");
    script.on("ACT_20_00\r\n", "0;13.07.24;10:30:00;x;00:01:00;x;1500;x;1;-1;40\r\n Done\r\n");
    script.on("ACT_21_00\r\n", readFile(QStringLiteral(VS_TEST_DATA "/instruments/iq_basic_track.igc")));
    kit::PtyInstrument pty(script, &clock);
    auto driver = std::make_shared<IqBasic6015>(true);
    ASSERT_TRUE(session(driver, pty, true));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith("01: 24.07.2013 10:30")) << rows[0].toStdString();
    expectInLogbook(1);
}

// "Flüge" pressed while the instrument still sends its waypoint list: the flight list is
// asked for once that list has ended, and its last lines are never read as the flight list.
TEST_F(FamilyTest, IqBasicFlightsAskedWhileItsWaypointsArriveAreReadAfterThem) {
    kit::InstrumentScript script = iqBasicIdentity();
    kit::ScriptRule& waypoints =
        script.on("ACT_31_00\r\n", "WP ALPHA        ;N  47'12.345;E  11'22.333;  1234;   100\r\n");
    waypoints.answers << "WP BETA         ;N  47'13.000;E  11'23.000;  1500;   100\r\n Done\r\n";
    waypoints.delaysMs << 300;
    // The instrument answers one request after the other.
    script.on("ACT_20_00\r\n", "0;13.07.24;10:30:00;x;00:01:00;x;1500;x;1;-1;40\r\n Done\r\n", 400);
    script.on("ACT_21_00\r\n", readFile(QStringLiteral(VS_TEST_DATA "/instruments/iq_basic_track.igc")));
    kit::PtyInstrument pty(script, &clock);
    ASSERT_TRUE(pty.isOpen());
    auto driver = std::make_shared<IqBasic6015>(true);
    openDialog(driver, pty.slaveName());
    dialog->begin();
    ASSERT_TRUE(pty.waitFor([&] { return dialog->connectedState() && driver->locationCount() == 1; }))
        << dialog->logText().toStdString();
    dialog->beginIgcButton();
    clock.advance(300);
    ASSERT_TRUE(pty.waitFor([&] { return pty.received().contains("ACT_20_00"); }));
    clock.advance(400);
    ASSERT_TRUE(pty.waitFor([&] { return dialog->exitEnabled(); }))
        << dialog->logText().toStdString() << "\n" << pty.received().toStdString();
    EXPECT_EQ(driver->locationCount(), 2u);
    ASSERT_EQ(dialog->flightListTexts().size(), 1);
    EXPECT_TRUE(dialog->flightListTexts()[0].startsWith("01: 24.07.2013 10:30"));
}

// ---- MLR and Skytraxx 1: a dump of point packets -----------------------------------------------

QList<mlrtest::Fix> twoFlightFixes() {
    const auto fixes = mlrtest::igcFileFixes(QStringLiteral(VS_TEST_DATA "/instruments/mlr_two_flights.igc"));
    return fixes ? *fixes : QList<mlrtest::Fix>{};
}

TEST_F(FamilyTest, Mlr24DumpGivesTwoFlights) {
    registerMlrDrivers();
    const QList<mlrtest::Fix> fixes = twoFlightFixes();
    ASSERT_EQ(fixes.size(), 80);
    kit::InstrumentScript script;
    script.on(Mlr24Family::kDeviceInfo, nmea("$PMLR,1,2,MLR24,Pilot,123,ABCDEFGHIJKL"));
    script.on(Mlr24Family::kFlightMemory, mlrtest::dump(fixes, 7, 30));
    kit::PtyInstrument pty(script, &clock);
    auto driver = std::make_shared<Mlr24>(true);
    ASSERT_TRUE(session(driver, pty));
    EXPECT_EQ(driver->serial(), 123);
    EXPECT_EQ(rows.size(), 2);
    expectInLogbook(2);
}

TEST_F(FamilyTest, Skytraxx1ListsAndDownloadsTwoFlights) {
    registerMlrDrivers();
    QList<mlrtest::Fix> first, second;
    for (int i = 0; i < 25; ++i) {
        mlrtest::Fix f;
        f.utc = QDateTime(QDate(2012, 6, 15), QTime(10, 15, 30).addSecs(i), QTimeZone::utc());
        f.lat = 47.1 + i * 0.001;
        f.lon = 11.2 - i * 0.001;
        f.gpsAlt = 1500;
        first << f;
        if (i < 7) {
            f.utc = QDateTime(QDate(2012, 6, 16), QTime(9, 0).addSecs(i), QTimeZone::utc());
            second << f;
        }
    }
    kit::InstrumentScript script;
    script.on(Mlr24Family::kDeviceInfo, nmea("$PMLR,01,02,SKY,TRAXX,4711,3.43"));
    script.on("$PSTWPS\r\n", nmea("$PSTWPS,4730.123,N,01130.456,E, ABC ,1234"));
    script.on("$PSTTL,*63\r\n", nmea("$PSTTL,1,1,15.06.12,10:15:30,01:20:00") + nmea("$PSTTL,1,0,16.06.12,09:00:00,00:10:00"));
    script.on("$PSTTR,01\r\n", mlrtest::dump(first, 10, 3));
    script.on("$PSTTR,00\r\n", mlrtest::dump(second, 10));
    kit::PtyInstrument pty(script, &clock);
    auto driver = std::make_shared<Skytraxx1>(true);
    ASSERT_TRUE(session(driver, pty));
    EXPECT_EQ(driver->model(), "SKYTRAXX");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains("15.06.2012")) << rows[0].toStdString();
    expectInLogbook(2);
}

// ---- a file-based instrument: the card's flight folder -------------------------------------------

QByteArray cardIgc(const QString& date, int hour) {
    QByteArray text = "AXSB001 Skytraxx\r\nHFDTE" + date.toLatin1() + "\r\nHFPLTPILOT:Hans Muster\r\n";
    for (int i = 0; i < 5; ++i)
        text += QString::asprintf("B%02d%02d004730%03dN01130456EA0150001550\r\n", hour, i, i).toLatin1();
    return text;
}

TEST_F(FamilyTest, FileBasedCardListsItsFlightsWithinTheDatesAndHandsThemOver) {
    registerFileBasedDrivers();
    QTemporaryDir card;
    for (const char* f : {"Flights", "waypoints", "Airspaces", "FIRMWARE", "flightscreens"}) QDir(card.path()).mkpath(f);
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(card.path() + "/Flights/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("2023-08-15-a.IGC", cardIgc("150823", 12));
    write("2023-08-14-b.IGC", cardIgc("140823", 9));
    write("2022-01-01-c.IGC", cardIgc("010122", 9));  // before the dates
    auto driver = std::dynamic_pointer_cast<FilebasedFamily>(DriverRegistry::instance().create("SKYTRAXX2"));
    ASSERT_TRUE(driver);
    driver->setRoot(driver->getRoot(card.path() + "/"));
    ASSERT_FALSE(driver->root().isEmpty());
    von = QDate(2023, 1, 1);
    openDialog(driver, QStringLiteral("FILE"));
    dialog->beginIgcButton();
    EXPECT_TRUE(dialog->connectedState());
    EXPECT_EQ(driver->serialDevice()->portClassName(), "SERIALDUMMY");
    EXPECT_TRUE(dialog->logText().startsWith("2 flights read.")) << dialog->logText().toStdString();
    test::grabIfAsked(*dialog, QStringLiteral("comm_dialog_card"));
    rows = dialog->flightListTexts();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains("14.08.2023")) << rows[0].toStdString();
    EXPECT_TRUE(rows[1].contains("15.08.2023")) << rows[1].toStdString();
    ASSERT_TRUE(dialog->exitEnabled());
    dialog->exitButton();
    delivered += dialog->rawFlights();
    expectInLogbook(2);
}

// The models of the external download program share one class: the caption chosen in the
// instrument box names the model, which finds its section of the model file.
TEST_F(FamilyTest, GpsDumpModelsAreNamedByTheirCaption) {
    registerFileBasedDrivers();
    QFile models(program.file("logbuch.gpsdump.ini"));
    ASSERT_TRUE(models.open(QIODevice::WriteOnly));
    models.write("[FLYTEC]\r\nname=Flytec\r\ngps=flytec\r\n[SYRIDE]\r\nname=Syride\r\n");
    models.close();
    auto flytec = std::make_shared<VarioGpsDump>(), syride = std::make_shared<VarioGpsDump>();
    for (const auto& d : {flytec, syride}) d->setPort(QStringLiteral("FILE"));
    config->vario = QStringLiteral("VARIOGPSDUMP_SYRIDENAV");
    CommDialogHooks h;
    h.instruments = [&] {
        return QList<VarioListEntry>{{QStringLiteral("Flytec 6030 (via GPSDump)"), QStringLiteral("VARIOGPSDUMP_FLYTEC"), flytec},
                                     {QStringLiteral("Syride Nav (via GPSDump)"), QStringLiteral("VARIOGPSDUMP_SYRIDENAV"), syride}};
    };
    CommDialogWindow window(nullptr, h);
    window.setAutoConnect(false);
    window.begin(false, true);  // prepared, not started
    ASSERT_EQ(window.vario(), syride.get());
    EXPECT_EQ(syride->modelCaption(), "Syride Nav (via GPSDump)");
    EXPECT_EQ(syride->varioSection(), "SYRIDE");
    window.selectInstrument(QStringLiteral("VARIOGPSDUMP_FLYTEC"));
    window.begin(false, true);
    ASSERT_EQ(window.vario(), flytec.get());
    EXPECT_EQ(flytec->varioSection(), "FLYTEC");
}

}  // namespace
}  // namespace vs
