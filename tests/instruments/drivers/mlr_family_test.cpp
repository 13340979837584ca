// The MLR family: its fixed requests with their checksums and line speeds, the conversion of
// track packets and point records, the framing of packets whose points hold CR LF, answer
// checksums, and the waypoint sentence of the CoMo.

#include <gtest/gtest.h>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/como_driver.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/mlr24_driver.h"
#include "instruments/drivers/mlr_family.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/serial_parameters.h"
#include "mlr_dump_source.h"
#include "mlr_line_speeds.h"

namespace vs {
namespace {

using mlrtest::putBig;

// A point record of raw values.
QByteArray rawPoint(qint32 seconds, qint32 lat, qint32 lon, quint32 decimetres) {
    QByteArray b("\x00\x07", 2);
    putBig(b, static_cast<quint32>(seconds), 4);
    putBig(b, static_cast<quint32>(lat), 4);
    putBig(b, static_cast<quint32>(lon), 4);
    putBig(b, decimetres, 3);
    b.append('\x00');
    return b;
}

QList<mlrtest::Speeds> writtenSpeeds(const kit::FakePort& port) {
    QList<mlrtest::Speeds> out;
    for (const auto& w : port.writes) out.append({w.bytes, w.line.baud});
    return out;
}

struct MlrFamily : ::testing::Test {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);

    void SetUp() override { loadLanguage("ENG"); }
    void TearDown() override { instrumentTrace().lenientChecksums = false; }
};

TEST_F(MlrFamily, FixedRequestsCarryTheirAdditiveChecksums) {
    for (const QByteArray& s : {QByteArray(Mlr24Family::kStopTransmission), QByteArray(Mlr24Family::kDeviceInfo), QByteArray(Mlr24Family::kFlightMemory)}) {
        const QByteArray body = s.chopped(2);
        const qsizetype last = body.lastIndexOf(',');
        quint32 sum = 0;
        for (qsizetype i = 0; i <= last; ++i) sum += static_cast<quint8>(body[i]);
        EXPECT_EQ(body.mid(last + 1), QByteArray::number(sum, 16).toUpper().rightJustified(4, '0')) << body.constData();
    }
}

TEST_F(MlrFamily, FamilyRequestsAtTheConfiguredSpeedAndTheDumpAt38400) {
    auto driver = std::make_shared<Mlr24Family>(true);
    ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
    driver->requestFlightMemory();
    EXPECT_EQ(port->line().baud, 38400u);
    driver->requestStopTransmission();
    EXPECT_EQ(writtenSpeeds(*port), (QList<mlrtest::Speeds>{{QByteArray(Mlr24Family::kStopTransmission), 4800},
                                                            {QByteArray(Mlr24Family::kDeviceInfo), 4800},
                                                            {QByteArray(Mlr24Family::kFlightMemory), 4800},
                                                            {QByteArray(Mlr24Family::kStopTransmission), 4800}}));
    for (const auto& w : port->writes) EXPECT_TRUE(w.purgeFirst);
    const SerialParameters& p = *driver->serialParameters();
    EXPECT_EQ(p.dcbFlags, 0x20);
    EXPECT_EQ(p.receiveBufferSize, 4096);
    EXPECT_EQ(p.transmitBufferSize, 2048);
    EXPECT_EQ(p.readTimeoutMultiplier, 500);
    EXPECT_EQ(p.writeTimeoutMultiplier, 500);
    EXPECT_EQ(p.xonLim, 8192);
    EXPECT_EQ(driver->modelCaption(), driver->className());  // never offered
    EXPECT_EQ(driver->comNameMask(), "VCP");
    EXPECT_EQ(driver->taste(), "F2/Menu");
    EXPECT_EQ(driver->eventMask(), 0x85u);
}

TEST_F(MlrFamily, Mlr24SendsEveryCommandAt4800AndDumpsAt38400) {
    auto driver = std::make_shared<Mlr24>(true);
    ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
    const SerialParameters& p = *driver->serialParameters();
    EXPECT_EQ(port->writes.first().line.baud, 4800u);  // opened at 4800
    EXPECT_EQ(p.dcbFlags, 0x10);
    EXPECT_EQ(p.readIntervalTimeout, 0xFFFFFFFFLL);
    EXPECT_EQ(p.readTimeoutMultiplier, 0);
    // After the device request the stored speed is the dump's, the port still at 4800.
    EXPECT_EQ(p.baudRate, 38400);
    EXPECT_EQ(port->line().baud, 4800u);
    driver->requestFlightMemory();
    EXPECT_EQ(port->line().baud, 38400u);
    EXPECT_TRUE(driver->readIgcMode());
    EXPECT_EQ(dialog.igcBuffer(), "INITIGC");
    EXPECT_EQ(writtenSpeeds(*port), (QList<mlrtest::Speeds>{{QByteArray(Mlr24Family::kStopTransmission), 4800},
                                                            {QByteArray(Mlr24Family::kDeviceInfo), 4800},
                                                            {QByteArray(Mlr24Family::kStopTransmission), 4800},
                                                            {QByteArray(Mlr24Family::kFlightMemory), 4800}}));
    EXPECT_EQ(driver->modelCaption(), pdbTxt(98843));
    EXPECT_EQ(driver->eventMask(), 0x81u);
}

TEST_F(MlrFamily, PacketsWithoutPointsGiveNothing) {
    Mlr24Family family;
    const QByteArray good = rawPoint(1000, 0x20000000, 0x08000000, 12000);
    const auto make = [&](quint8 byte5, const QByteArray& points, int n) {
        return QByteArray("\x8B\x01T\x01", 4) + static_cast<char>(byte5) + static_cast<char>(n) + points + "\r\n";
    };
    EXPECT_FALSE(family.mlr2Igc(make(0, good, 1), false).isEmpty());
    EXPECT_EQ(family.mlr2Igc(make(0, {}, 0), false), "");
    EXPECT_EQ(family.mlr2Igc(make(1, good, 1), false), "");
    EXPECT_EQ(family.mlr2Igc(make(0, good + "FIN", 1), false), "");
    EXPECT_EQ(family.mlr2Igc(make(0, good + "DEBUT", 1), false), "");
    EXPECT_EQ(family.mlr2Igc(QByteArray("\x8B\x01X\x01") + make(0, good, 1).mid(4), false), "");
    EXPECT_EQ(family.mlr2Igc("$PMLR,1,2*00\r\n", false), "");
    // Two points announced, one and a half present: the cut record is skipped, not decoded.
    const QString one = family.mlr2Igc(make(0, good + good.left(9), 2), false);
    EXPECT_EQ(one.count(QLatin1Char('B')), 1);
}

TEST_F(MlrFamily, PointRecordsBecomeBRecords) {
    Mlr24Family family;
    const qint32 lat = mlrtest::mlrAngle(47.5), lon = mlrtest::mlrAngle(-11.25);
    struct Case {
        qint32 seconds;
        qint32 lat, lon;
        quint32 dm;
        bool appendDate;
        QString expected;
    };
    const QList<Case> cases = {
        {0, lat, lon, 12345, false, "B0000004730000N01115000WA0000001234"},
        {86399, lat, lon, 10, true, "B2359594730000N01115000WA0000000001|19800106"},
        {86400, lat, lon, 10, true, "B0000004730000N01115000WA0000000001|19800107"},
        {100, 0, lon, 10, false, "B0001400000000S01115000WA0000000001"},  // latitude 0 is not north
        {100, lat, lon, 327680, false, "B0001404730000N01115000WA0000032768"},
        {100, lat, lon, 327690, false, "B0001404730000N01115000WA0000000000"},
        {100, 0, 0, 10, false, ""},
        {-5, lat, lon, 10, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(family.mlrPoint2IgcBRecord(rawPoint(c.seconds, c.lat, c.lon, c.dm), false, c.appendDate), c.expected)
            << c.seconds;
    EXPECT_EQ(family.mlrPoint2IgcBRecord(rawPoint(86400 * 366, lat, lon, 0), true, false), "19810106");

    QStringList log;
    setMlrProgramLog([&](const QString& line, const QString& kind) { log << kind + line; });
    EXPECT_EQ(family.mlrPoint2IgcBRecord({}, false, false), "");
    EXPECT_FALSE(family.mlrPoint2IgcBRecord(rawPoint(0, lat, lon, 0) + "xx", false, false).isEmpty());
    setMlrProgramLog({});
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], "-Warnung: leerer MLR-Punkt übergeben");
    EXPECT_EQ(log[1], "-Warnung: zu langer MLR-Punkt übergeben (20)");
    EXPECT_TRUE(log[2].startsWith("-0007000000"));
}

TEST_F(MlrFamily, ADataPacketEndsOnlyAfterItsRecords) {
    QByteArray point = rawPoint(1000, 0x20000000, 0x08000000, 12000);
    point[0] = '\r';
    point[1] = '\n';
    const QByteArray packet = mlrtest::packet({point, point});
    QByteArray held;
    int ends = 0;
    for (const char c : packet) {
        held += c;
        if (Mlr24Family::packetComplete(held)) ++ends;
    }
    EXPECT_EQ(ends, 1);  // only at the very end
    EXPECT_TRUE(Mlr24Family::packetComplete(mlrtest::marker("FIN")));
    EXPECT_TRUE(Mlr24Family::packetComplete("$PMLR,1*00\r\n"));
    // A count byte of 13 followed by 10 is a count, not a line end.
    EXPECT_FALSE(Mlr24Family::packetComplete(QByteArray("\x8B\x00T\x01\x00\r\n", 7)));
    EXPECT_EQ(Mlr24Family().mlr2Igc(packet, false).count(QLatin1Char('B')), 2);
}

TEST_F(MlrFamily, AnswerChecksumsAreCheckedWhenPresent) {
    quint8 x = 0;
    for (const char c : QByteArray("PSTTL,1,0")) x ^= static_cast<quint8>(c);
    EXPECT_TRUE(Mlr24Family::answerChecksumOk("$PSTTL,1,0*" + QByteArray::number(x, 16).rightJustified(2, '0') + "\r\n"));
    EXPECT_FALSE(Mlr24Family::answerChecksumOk("$PSTTL,1,0*00\r\n"));
    quint32 sum = 0;
    for (const char c : QByteArray("$PMLR,1,2")) sum += static_cast<quint8>(c);
    EXPECT_TRUE(Mlr24Family::answerChecksumOk("$PMLR,1,2*" + QByteArray::number(sum, 16).rightJustified(4, '0') + "\r\n"));
    EXPECT_FALSE(Mlr24Family::answerChecksumOk("$PMLR,1,2*0001\r\n"));
    EXPECT_TRUE(Mlr24Family::answerChecksumOk("$PSTWPS,1,2\r\n"));  // none sent
    instrumentTrace().lenientChecksums = true;
    EXPECT_TRUE(Mlr24Family::answerChecksumOk("$PSTTL,1,0*00\r\n"));
}

TEST_F(MlrFamily, TheCoMoWaypointSentence) {
    Como como;
    auto place = std::make_shared<Location>();
    place->name = "Gipfel, Nord*";
    place->breite = -4550000;
    place->laenge = -25000;
    place->hoehe = 1200;
    const QByteArray s = como.location2WaypointSequence(LocationUploadPlace(place));
    const QString name = place->waypointName() + "_" + place->waypointNameForVario().left(15).trimmed();
    const QByteArray body = "GPWPL,4530.000,S,00015.000,W," + name.toLatin1().replace(',', ' ').replace('*', ' ') + ",1200";
    quint8 x = 0;
    for (const char c : body) x ^= static_cast<quint8>(c);
    EXPECT_EQ(s, "$" + body + "*" + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r\n");
    place->hoehe = 80;
    EXPECT_TRUE(como.location2WaypointSequence(LocationUploadPlace(place)).contains(",0080*"));
    auto airspace = std::make_shared<kit::FakePlace>("CTR", "", true);
    EXPECT_TRUE(como.location2WaypointSequence(*airspace).isEmpty());
}

TEST_F(MlrFamily, CoMoWritesPlacesFromFirmware142AndRefuses193AtOnce) {
    kit::ScriptedChooser ui;
    auto driver = std::make_shared<Como>(true);
    ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
    driverSettings().placeCount = [] { return 1; };
    driver->setFirmware("1.41");
    EXPECT_FALSE(driver->wptEnabled());
    driver->setFirmware("1.42 B");
    EXPECT_TRUE(driver->wptEnabled());
    driverSettings().placeCount = {};
    EXPECT_FALSE(driver->wptEnabled());

    kit::FakePlaceList list;
    dialog.listAdapter.list = &list;
    for (int i = 1; i <= 193; ++i) {
        auto p = std::make_shared<Location>();
        p->name = QStringLiteral("P%1").arg(i);
        p->breite = 4700000 + i;
        p->laenge = 1100000;
        dialog.listAdapter.places.append(std::make_shared<LocationUploadPlace>(p));
        dialog.listAdapter.selected.append(i);
    }
    port->writes.clear();
    driver->writeWaypoints(&dialog);
    EXPECT_TRUE(port->writes.isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes.first().text.contains("192"));
    dialog.listAdapter.selected.removeLast();
    clock.clearSleeps();
    EXPECT_TRUE(driver->writeWaypoints(&dialog));
    EXPECT_EQ(port->writes.size(), 192);
    EXPECT_TRUE(port->writes.first().bytes.startsWith("$GPWPL,4700.001,N,01100.000,E,"));
    EXPECT_TRUE(clock.sleeps().contains(10));  // twice the sentence delay after each place
}

TEST_F(MlrFamily, RegisteredUnderTheirClassNames) {
    DriverRegistry& r = DriverRegistry::instance();
    const QStringList before = r.classNames();
    registerMlrDrivers();
    EXPECT_TRUE(r.derivesFrom("COMO", "MLR24_FAMILY"));
    EXPECT_TRUE(r.derivesFrom("SKYTRAXX", "VARIOMITGPS"));
    {
        const TextTable saved = currentTexts();
        const QString savedLanguage = currentLanguage();
        loadLanguage("ENG");
        EXPECT_EQ(r.create("MLR24")->modelCaption(), "MLR24 (free flight)");
        loadLanguage("GER");
        EXPECT_EQ(r.create("MLR24")->modelCaption(), "MLR24 (Freiflug)");
        setCurrentTexts(saved, savedLanguage);
    }
    EXPECT_EQ(r.create("COMO")->modelCaption(), "Renschler CoMo/OLC");
    EXPECT_EQ(r.create("SKYTRAXX")->modelCaption(), "Skytraxx 1");
    for (const QString& c : r.classNames())
        if (!before.contains(c)) r.remove(c);
}

}  // namespace
}  // namespace vs
