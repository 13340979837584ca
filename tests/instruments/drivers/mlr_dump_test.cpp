// The memory dump of the CoMo and the MLR24: identity, the dump's packets (points that hold
// CR LF among them), the cut into flights at gaps of more than five minutes (a flight across
// midnight UTC stays one), the flights' IGC text and times, and the line speeds of every
// request. Dumps are made from real IGC tracks and from a fixture of our own.

#include <gtest/gtest.h>

#include <QDir>
#include <random>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/como_driver.h"
#include "instruments/drivers/mlr24_driver.h"
#include "instruments/transport/serial_port.h"
#include "mlr_dump_source.h"

namespace vs {
namespace {

using mlrtest::Fix;

QByteArray xorFramed(const QByteArray& body) {
    quint8 x = 0;
    for (qsizetype i = 1; i < body.size(); ++i) x ^= static_cast<quint8>(body[i]);
    return body + "*" + QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r\n";
}

const QByteArray kComoIdentity = xorFramed("$PMLR,01,02,CoMo,Hans Flieger,1234,1.42abcdOLC");

QList<Fix> ownFixture() {
    const auto fixes = mlrtest::igcFileFixes(QStringLiteral(VS_TEST_DATA "/instruments/mlr_two_flights.igc"));
    return fixes ? *fixes : QList<Fix>{};
}

// The B records of a flight's IGC text.
QStringList bRecords(const RawFlightPtr& flight) {
    QStringList out;
    for (const QString& line : flight->igcBuffer().split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1Char('B'))) out << line;
    return out;
}

// Every record of the flight is its source fix, in order, none lost.
void expectSameFixes(const RawFlightPtr& flight, const QList<Fix>& source) {
    const QStringList records = bRecords(flight);
    ASSERT_EQ(records.size(), source.size());
    for (int i = 0; i < records.size(); ++i)
        ASSERT_TRUE(mlrtest::sameFix(records[i], source[i].record)) << i << " " << records[i].toStdString() << " "
                                                                    << source[i].record.toStdString();
}

Fix fixAt(const QString& utc, double lat = 47.1, double lon = 11.2, int alt = 1000) {
    Fix f;
    f.utc = QDateTime::fromString(utc, Qt::ISODate);
    f.utc.setTimeZone(QTimeZone::utc());
    f.lat = lat;
    f.lon = lon;
    f.gpsAlt = alt;
    return f;
}

struct ComoDump : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port;
    std::shared_ptr<Como> driver = std::make_shared<Como>(true);

    void SetUp() override {
        loadLanguage("ENG");
        dialog.utcOffsetValue = "03:00";
        dialog.utcOffsetModeValue = -1;  // local time is UTC - 3 hours
    }
    void settle() {
        for (int i = 0; i < 8; ++i) clock.processEvents();
    }
    // Connects, answers the identity, then reads the flights from the dump.
    void read(const QByteArray& dump, const QByteArray& identity = kComoIdentity) {
        script.on(Mlr24Family::kDeviceInfo, identity);
        script.on(Mlr24Family::kFlightMemory, dump);
        port = std::make_shared<kit::FakePort>(script, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
        settle();
        driver->requestInfo();
        settle();
    }
};

TEST_F(ComoDump, DumpOfOurFixtureGivesTwoFlightsAndTheMidnightFlightStaysWhole) {
    const QList<Fix> fixes = ownFixture();
    ASSERT_EQ(fixes.size(), 80);
    read(mlrtest::dump(fixes, 7, 30));
    EXPECT_EQ(driver->model(), "CoMo");
    EXPECT_EQ(driver->owner(), "Hans Flieger");
    EXPECT_EQ(driver->serial(), 1234);
    EXPECT_EQ(driver->firmware(), "1.42 OLC");
    EXPECT_TRUE(driver->readMode());
    EXPECT_TRUE(dialog.called("setConnected(1)"));

    ASSERT_EQ(dialog.flights().size(), 2);
    const RawFlightPtr first = dialog.flights()[0], second = dialog.flights()[1];
    expectSameFixes(first, fixes.mid(0, 60));
    expectSameFixes(second, fixes.mid(60));
    EXPECT_TRUE(first->igcBuffer().startsWith("AXXX test\r\n"));  // the dialog's IGC text
    EXPECT_FALSE(first->igcBuffer().contains(QLatin1Char('|')));
    EXPECT_EQ(first->number(), 1);
    EXPECT_EQ(first->flightDate(), QDate(2021, 7, 10));
    EXPECT_EQ(first->timeStart(), "20:58");
    EXPECT_EQ(first->timeLand(), "21:02");
    EXPECT_EQ(first->minutes(), 3);
    EXPECT_EQ(second->flightDate(), QDate(2021, 7, 11));
    EXPECT_EQ(second->timeStart(), "21:09");
    EXPECT_EQ(first->device(), "CoMo");
    EXPECT_EQ(first->serial(), 1234);
    EXPECT_FALSE(first->extFileName().isEmpty());

    QList<QByteArray> sent;
    for (const auto& w : port->writes) {
        sent << w.bytes;
        EXPECT_EQ(w.line.baud, 38400u) << w.bytes.constData();
    }
    EXPECT_EQ(sent, (QList<QByteArray>{Mlr24Family::kStopTransmission, Mlr24Family::kDeviceInfo,
                                       Mlr24Family::kFlightMemory, Mlr24Family::kStopTransmission}));
    EXPECT_FALSE(driver->readIgcMode());
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt2(14551, "2", "2")));
    // One pause per packet of the dump.
    EXPECT_EQ(clock.sleeps().count(100) >= 13, true);
}

TEST_F(ComoDump, DumpOfARealTrackWithAGapGivesTwoFlightsNothingLost) {
    const auto all = mlrtest::igcFileFixes(QStringLiteral(VS_SHARED_DATA "/igc/napret.igc"));
    if (!all) GTEST_SKIP() << "shared data not found: " VS_SHARED_DATA "/igc/napret.igc";
    // Ten minutes taken out after the first 2,000 fixes.
    const QList<Fix> fixes = all->mid(0, 2000) + all->mid(2600);
    // Fixes whose points hold CR LF somewhere (in the real coordinates and times, and one
    // made so in its spare bytes).
    int lineEnds = 0;
    for (int i = 0; i < fixes.size(); ++i)
        if (mlrtest::point(fixes[i], static_cast<quint16>(i)).contains("\r\n")) ++lineEnds;
    read(mlrtest::dump(fixes, 15, 1234));
    ASSERT_EQ(dialog.flights().size(), 2);
    expectSameFixes(dialog.flights()[0], fixes.mid(0, 2000));
    expectSameFixes(dialog.flights()[1], fixes.mid(2000));
    EXPECT_EQ(dialog.flights()[0]->flightDate(), QDate(2016, 4, 3));
    RecordProperty("points_with_line_ends", lineEnds + 1);
}

TEST_F(ComoDump, FlightsAreCutAtGapsOverFiveMinutesOfAbsoluteTime) {
    const QList<Fix> fixes = {
        fixAt("2020-05-01T10:00:00"), fixAt("2020-05-01T10:05:00"),  // exactly 5 minutes: same flight
        fixAt("2020-05-01T10:10:01"),                                // 5:01 later: a new flight
        fixAt("2020-05-01T09:00:00"),                                // back in time: a new flight
        fixAt("2020-05-01T23:59:30"), fixAt("2020-05-02T00:02:00"),  // across midnight: one flight
    };
    read(mlrtest::dump(fixes, 2));
    ASSERT_EQ(dialog.flights().size(), 4);
    QStringList summary;
    for (const RawFlightPtr& f : dialog.flights())
        summary << QStringLiteral("%1 %2 %3-%4 %5 %6")
                       .arg(f->number())
                       .arg(f->flightDate().toString(Qt::ISODate), f->timeStart(), f->timeLand())
                       .arg(f->minutes())
                       .arg(bRecords(f).size());
    // Sorted by date and take-off; the numbers keep the memory order.
    EXPECT_EQ(summary, (QStringList{"3 2020-05-01 06:00-06:00 0 1", "1 2020-05-01 07:00-07:05 5 2",
                                    "2 2020-05-01 07:10-07:10 0 1", "4 2020-05-01 20:59-21:02 2 2"}));
}

TEST_F(ComoDump, BurstsOfAnySizeGiveTheSameFlights) {
    const QList<Fix> fixes = ownFixture();
    const QByteArray dump = mlrtest::dump(fixes, 9, 5);
    read(QByteArray());  // the instrument sends nothing at once
    std::mt19937 random(7);
    for (qsizetype at = 0; at < dump.size();) {
        const qsizetype n = std::uniform_int_distribution<int>(1, 300)(random);
        port->deliver(dump.mid(at, n));
        at += n;
        clock.processEvents();
    }
    settle();
    ASSERT_EQ(dialog.flights().size(), 2);
    expectSameFixes(dialog.flights()[0], fixes.mid(0, 60));
    expectSameFixes(dialog.flights()[1], fixes.mid(60));
}

TEST_F(ComoDump, AnEmptyDumpListsNoFlight) {
    read(mlrtest::marker("DEBUT") + mlrtest::marker("FIN"));
    EXPECT_TRUE(dialog.flights().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt1(14476, QString())));
    EXPECT_FALSE(dialog.called("enableExit(1)"));
}

TEST_F(ComoDump, IdentityNeedsSixFieldsAndAMatchingChecksum) {
    read(QByteArray(), xorFramed("$PMLR,01,02,CoMo,Owner,77"));
    EXPECT_FALSE(driver->readMode());
    EXPECT_TRUE(dialog.igcBuffer().isEmpty());
    port->deliver("$PMLR,01,02,CoMo,Owner,77,1.50*00\r\n");  // damaged
    settle();
    EXPECT_FALSE(driver->readMode());
    port->deliver(xorFramed("$PMLR,01,02,CoMo,Own\rer,77,1.50"));
    settle();
    EXPECT_TRUE(driver->readMode());
    EXPECT_EQ(driver->owner(), "Owner");  // no control bytes from the instrument
    EXPECT_EQ(dialog.igcBuffer(), "INITIGC");
}

// The owner's name in the code the instrument wrote it in (UTF-8 here).
TEST_F(ComoDump, TheOwnerReadsInTheCodeTheInstrumentWroteIt) {
    read(QByteArray(), xorFramed("$PMLR,01,02,CoMo,\xC5\x81\xC3\xB3" "d\xC5\xBA,77,1.50"));
    EXPECT_EQ(driver->owner(), QString::fromUtf8("Łódź"));
}

TEST_F(ComoDump, FlightsOutsideTheDatesAreLeftOutAndAutoCommitCommits) {
    dialog.vonValue = QDate(2021, 7, 11);
    dialog.bisValue = QDate(2021, 7, 31);
    dialog.autoCommitValue = true;
    read(mlrtest::dump(ownFixture()));
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights()[0]->number(), 2);
    EXPECT_TRUE(dialog.called("exitButton"));
}

// The MLR24 over a pseudo-terminal: commands at 4800 baud, the dump at 38400. (The pseudo-
// terminal shows the speed in force when it reads, so speeds are read between the steps; the
// speed of every single write is checked on the fake port above.)
TEST(Mlr24Dump, RealTrackOverAPseudoTerminal) {
    const auto all = mlrtest::igcFileFixes(QStringLiteral(VS_SHARED_DATA "/igc/napret.igc"));
    if (!all) GTEST_SKIP() << "shared data not found: " VS_SHARED_DATA "/igc/napret.igc";
    loadLanguage("ENG");
    const QList<Fix> fixes = all->mid(0, 1500) + all->mid(1900, 1500);
    kit::TestClock clock;
    kit::InstrumentScript script;
    script.on(Mlr24Family::kDeviceInfo, xorFramed("$PMLR,1,2,MLR24,Pilot,123,ABCDEFGHIJKL"));
    script.on(Mlr24Family::kFlightMemory, mlrtest::dump(fixes, 20, 700));
    kit::PtyInstrument vario(script, &clock);
    ASSERT_TRUE(vario.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<Mlr24>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, vario.slaveName()));
    ASSERT_TRUE(vario.waitFor([&] { return driver->readMode(); }));
    EXPECT_EQ(driver->serial(), 123);
    EXPECT_EQ(driver->firmware(), "ABCD IJKL");
    EXPECT_EQ(driver->owner(), "Pilot");
    vario.poll();
    const QByteArray stop(Mlr24Family::kStopTransmission);
    EXPECT_EQ(vario.received(), stop + Mlr24Family::kDeviceInfo + stop);
    for (const auto& w : vario.writes()) EXPECT_EQ(w.line.baud, 4800u);
    driver->requestInfo();
    EXPECT_EQ(vario.lineSettings().baud, 38400u);
    ASSERT_TRUE(vario.waitFor([&] { return dialog.flights().size() == 2 && !driver->readIgcMode(); }, 20000));
    expectSameFixes(dialog.flights()[0], fixes.mid(0, 1500));
    expectSameFixes(dialog.flights()[1], fixes.mid(1500));
    EXPECT_EQ(vario.lineSettings().baud, 4800u);  // back after the end of the dump
    vario.poll();
    EXPECT_EQ(vario.received(), stop + Mlr24Family::kDeviceInfo + stop + stop + Mlr24Family::kFlightMemory + stop);
    EXPECT_EQ(vario.writes().last().line.baud, 4800u);
}

}  // namespace
}  // namespace vs
