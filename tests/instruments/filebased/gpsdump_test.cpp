// Instruments read through the external download program: finding the program, the model
// file, and a listing run against a small fake GPSDump written by the test (a shell script
// that logs its arguments, writes the flight list and the flights it holds, and can fail,
// hang, take its time or deliver a flight late).

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include "card_kit.h"
#include "foundation/input_wait.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_list.h"
#include "instruments/filebased/gpsdump_driver.h"
#include "instruments/transport/port_list.h"
#include "tracks/igc_records.h"

namespace vs::card {
namespace {

const char kFakeGpsDump[] = R"sh(#!/bin/sh
# A stand-in for GPSDump: behaviour and flights come from the folder "fake" beside it.
d="$(dirname "$0")/fake"
printf '%s|' "$@" >> "$d/calls.txt"
echo >> "$d/calls.txt"
[ -f "$d/hang" ] && exec sleep 30
[ -f "$d/slow" ] && sleep "$(cat "$d/slow")"
[ -f "$d/exit" ] && exit "$(cat "$d/exit")"
t=""; out=""
for a in "$@"; do
  case "$a" in
    /notify=*) cp "$d/flist.txt" "${a#/notify=}" ;;
    /track=*) t="${a#/track=}" ;;
    /igc_log=*) out="${a#/igc_log=}" ;;
  esac
done
if [ -n "$out" ] && [ -f "$d/track$t.igc" ]; then
  if [ -f "$d/track$t.late" ]; then
    n=$(cat "$d/track$t.late")
    if [ "$n" -gt 0 ]; then echo $((n - 1)) > "$d/track$t.late"; exit 0; fi
  fi
  cp "$d/track$t.igc" "$out"
fi
exit 0
)sh";

class GpsDump : public FileBasedTest {
protected:
    GpsDump() {
        driverSettings().igcCode = QStringLiteral("XXX");
        QDir().mkpath(fake(""));
    }
    ~GpsDump() override {
        driverSettings().igcCode.clear();
        VarioGpsDump::setRunLimitMs(600000);
    }

    QString fake(const QString& name) const { return program.path() + "fake/" + name; }
    void put(const QString& file, const QByteArray& bytes) const {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The fake program under the name given, executable.
    void install(const QString& name = QStringLiteral("gpsdump531.exe")) const {
        put(program.file(name), kFakeGpsDump);
        QFile::setPermissions(program.file(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A flight list of these lines after its header; track n holds the flight of line n.
    void flights(const QStringList& lines, const QList<QDate>& dates) const {
        put(fake("flist.txt"), ("GPSDump flight list\r\n" + lines.join("\r\n") + "\r\n").toLatin1());
        for (int n = 0; n < dates.size(); ++n)
            put(fake(QStringLiteral("track%1.igc").arg(n)), igcFlight({.date = dates[n], .start = QTime(10, n)}));
    }
    QStringList calls() const {
        QFile f(fake("calls.txt"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    std::shared_ptr<VarioGpsDump> model(const QString& port = QStringLiteral("/dev/ttyUSB12")) {
        auto driver = std::make_shared<VarioGpsDump>();
        driver->setPort(port);
        driver->setGpsDumpModel(QStringLiteral("SyRide SYS'Nav V3"), QStringLiteral("syride"), 0);
        return driver;
    }
};

TEST_F(GpsDump, TheNewestProgramOfVersion524OrAbove) {
    const struct {
        QStringList files;
        const char* chosen;
    } cases[] = {{{"gpsdump510.exe", "gpsdump524.exe"}, "gpsdump524.exe"},
                 {{"GpsDump531.EXE", "gpsdump524.exe", "gpsdump5310.exe"}, "GpsDump531.EXE"},
                 {{"gpsdumpxyz.exe"}, nullptr},
                 {{"gpsdump523.exe", "gpsdump_12.exe", "gpsdump.exe"}, nullptr},
                 {{}, nullptr}};
    for (const auto& c : cases) {
        test::TempProgramFolder folder;
        for (const QString& f : c.files) put(folder.file(f), "x");
        resetGpsDumpExeSearch();
        EXPECT_EQ(getGpsDumpExe(), c.chosen ? folder.file(c.chosen) : QString()) << c.files.join(",").toStdString();
        // Searched once per run.
        put(folder.file("gpsdump999.exe"), "x");
        EXPECT_EQ(getGpsDumpExe(), c.chosen ? folder.file(c.chosen) : QString());
    }
}

TEST_F(GpsDump, TheModelFindsItsSectionAndNamesItself) {
    put(program.file("logbuch.gpsdump.ini"),
        "[NONAME]\r\ngps=flytec\r\n[FLYTEC]\r\nname=Flytec\r\ngps=flytec\r\n[FLYTEC_6030]\r\nname=Flytec 6030\r\n");
    VarioGpsDump driver;
    EXPECT_EQ(driver.ini(), program.file("logbuch.gpsdump.ini"));
    driver.setName("Flytec 6030 (via GPSDump)");
    EXPECT_EQ(driver.varioSection(), "FLYTEC");
    EXPECT_EQ(driver.modelCaption(), "Flytec 6030 (via GPSDump)");
    driver.setName("Brauniger");
    EXPECT_EQ(driver.varioSection(), "");
    EXPECT_TRUE(driver.connected());
    EXPECT_EQ(driver.getRoot(program.path()), "");
    EXPECT_TRUE(driver.defaultInfoText().endsWith(QStringLiteral("\r\n") + pdbTxt(99600)))
        << driver.defaultInfoText().toStdString();
    EXPECT_FALSE(driver.wptEnabled() || driver.airspaceSupport());
}

TEST_F(GpsDump, ListingRunsTheProgramWithItsArgumentsAndImportsTheFlights) {
    install();
    flights({"2021.07.03 10:00 1h", "2021.07.03 14:00 2h", "", "2021.07.04 09:00 1h"},
            {QDate(2021, 7, 3), QDate(2021, 7, 3), QDate(2021, 7, 4)});
    auto driver = model();
    ASSERT_TRUE(connect(driver, true));
    const QStringList log = calls();
    ASSERT_EQ(log.size(), 4);
    const QString folder = log[0].section("/notify=", 1).section("flist.txt", 0, 0);
    EXPECT_TRUE(folder.startsWith(tempDirectory()));
    EXPECT_EQ(log[0], "/gps=syride|/flightlist|/notify=" + folder + "flist.txt|/exit|/win=0|/com=12|");
    const QString day3 = date2Igc(QDate(2021, 7, 3)) + "XXX";
    const QString day4 = date2Igc(QDate(2021, 7, 4)) + "XXX";
    EXPECT_EQ(log[1], "/gps=syride|/track=0|/igc_log=" + folder + day3 + "1.IGC|/exit|/win=0|/com=12|");
    EXPECT_EQ(log[2], "/gps=syride|/track=1|/igc_log=" + folder + day3 + "2.IGC|/exit|/win=0|/com=12|");
    EXPECT_EQ(log[3], "/gps=syride|/track=2|/igc_log=" + folder + day4 + "1.IGC|/exit|/win=0|/com=12|");
    ASSERT_EQ(dialog.flights().size(), 3);
    EXPECT_EQ(dialog.flights()[1]->igcBuffer().toLatin1(), igcFlight({.date = QDate(2021, 7, 3), .start = QTime(10, 1)}));
    EXPECT_EQ(dialog.flights()[0]->device(), "SyRide SYS'Nav V3");
    EXPECT_EQ(clock.sleeps(), (QList<int>{3000, 3000, 3000}));  // no time-out given: 3 s
    EXPECT_EQ(clock.processEventsCalls(), 0);
    EXPECT_EQ(dialog.rangeMax, 3);
    EXPECT_TRUE(dialog.log.textValue().startsWith("3 flights read."));
    // The listing's folder goes with it.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// The dialog's read button: a click or its key would start another download.
class ReadButton : public QObject {
public:
    int commands = 0;
    int ownEvents = 0;
    bool event(QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonRelease:
            case QEvent::KeyPress:
            case QEvent::Shortcut:
                ++commands;
                return true;
            case QEvent::User:
                ++ownEvents;
                return true;
            default:
                return QObject::event(e);
        }
    }
};

TEST_F(GpsDump, ClicksAndKeysWhileTheProgramRunsAreDroppedNotRunAfterwards) {
    install();
    flights({"2021.07.03 10:00 1h"}, {QDate(2021, 7, 3)});
    put(fake("slow"), "0.3");
    auto driver = model();
    ReadButton read;
    // While GPSDump reads the flight list, the pilot clicks "read" again: the read is a wait
    // in which the program's one gate refuses his input with its note (the gate's own tests
    // show the refusal); here, that the run is such a wait, and that the program's own events
    // go on meanwhile.
    bool waiting = false;
    QTimer::singleShot(100, [&read, &waiting] {
        waiting = InputWait::waiting();
        QCoreApplication::postEvent(&read, new QEvent(QEvent::User));
    });
    ASSERT_TRUE(connect(driver, true));
    EXPECT_TRUE(waiting);
    EXPECT_EQ(read.ownEvents, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(read.commands, 0);
    EXPECT_EQ(calls().size(), 2);  // the list and its one flight: no second download
    EXPECT_EQ(dialog.flights().size(), 1);
}

TEST_F(GpsDump, FlightsOutsideTheDatesAreNotFetchedLateOnesAreTriedAgain) {
    install();
    flights({"2021.07.03", "2021.07.04", "2021.07.05"}, {QDate(2021, 7, 3), QDate(2021, 7, 4), QDate(2021, 7, 5)});
    put(fake("track1.late"), "2");
    put(fake("track2.late"), "9");  // never arrives
    dialog.vonValue = QDate(2021, 7, 4);
    dialog.bisValue = QDate(2021, 7, 5);
    auto driver = model("/dev/ttyS0");
    driver->setTimeout(2);
    ASSERT_TRUE(connect(driver, true));
    const QStringList log = calls();
    EXPECT_EQ(log.filter("/track=0|").size(), 0);
    EXPECT_EQ(log.filter("/track=1|").size(), 3);
    EXPECT_EQ(log.filter("/track=2|").size(), 6);
    EXPECT_TRUE(log[0].contains("|/com=0|"));
    EXPECT_EQ(clock.sleeps().size(), 9);
    EXPECT_EQ(clock.sleeps().first(), 2000);
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights()[0]->flightDate(), QDate(2021, 7, 4));
    EXPECT_TRUE(dialog.log.textValue().startsWith(
        "The flight of 05.07.2021 (number 3 in the instrument's list) did not arrive from GPSDump and was left out."));
    EXPECT_TRUE(dialog.log.textValue().contains("1 flights read."));
}

TEST_F(GpsDump, TheThirtySixthFlightOfADayKeepsItsOwnFile) {
    install();
    QStringList lines;
    for (int i = 0; i < 37; ++i) lines << "2021.07.03";
    put(fake("flist.txt"), ("header\r\n" + lines.join("\r\n")).toLatin1());
    for (int n = 0; n < 37; ++n) put(fake(QStringLiteral("track%1.igc").arg(n)), QByteArray::number(n));
    auto driver = model();
    const QVariantList files = driver->readGpsDump(nullptr);
    ASSERT_EQ(files.size(), 37);
    QSet<QString> paths;
    for (int n = 0; n < 37; ++n) {
        const QString path = files[n].toList().value(0).toString();
        paths << path;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray::number(n));
    }
    EXPECT_EQ(paths.size(), 37);
    EXPECT_TRUE(files[34].toList().value(0).toString().endsWith("XXXZ.IGC"));
}

TEST(GpsDumpFlightList, DatesFlightsOfTheDayAndOneFileEach) {
    struct Case {
        const char* text;
        QStringList names;
    };
    const Case cases[] = {
        // Header skipped, empty lines left out, the flight of the day restarts with each date.
        {"list\r\n2021.07.03 x\r\n\r\n2021.07.03\r\n2021.07.04\r\n", {"L63XXX1", "L63XXX2", "L64XXX1"}},
        {"list\n2021.07.03\n2021.07.04\n", {"L63XXX1", "L64XXX1"}},
        // A day that comes back after another one does not take the first one's file.
        {"list\r\n2021.07.03\r\n2021.07.04\r\n2021.07.03\r\n", {"L63XXX1", "L64XXX1", "L63XXX-3"}},
        // Lines without a date still get files of their own.
        {"list\r\nnonsense\r\n2021.07.03\r\n??\r\n", {"XXX1", "L63XXX1", "XXX-3"}},
        {"only the header\r\n", {}},
    };
    for (const Case& c : cases) {
        QStringList names;
        for (const GpsDumpFlight& f : gpsDumpFlightList(QString::fromLatin1(c.text), "XXX"))
            names << f.fileName.chopped(4);
        EXPECT_EQ(names, c.names) << c.text;
    }
    const QList<GpsDumpFlight> flights = gpsDumpFlightList("h\r\n2021.07.03\r\n", "../x");
    ASSERT_EQ(flights.size(), 1);
    EXPECT_EQ(flights[0].date, QDate(2021, 7, 3));
    EXPECT_FALSE(flights[0].fileName.contains('/'));
}

TEST_F(GpsDump, EveryFailureIsReportedAndListsNothing) {
    const auto listing = [&](const std::shared_ptr<VarioGpsDump>& driver) {
        dialog.log.setTextValue(QString());
        EXPECT_TRUE(connect(driver, true));
        EXPECT_TRUE(dialog.flights().isEmpty());
        EXPECT_TRUE(dialog.log.textValue().contains("0 flights read."));
        return dialog.log.textValue();
    };
    // No program at all.
    EXPECT_TRUE(listing(model()).startsWith("No GPSDump program (gpsdump524.exe or newer) lies in the program folder"));

    // The program found at first is gone later.
    install();
    resetGpsDumpExeSearch();
    ASSERT_FALSE(getGpsDumpExe().isEmpty());
    QFile::remove(program.file("gpsdump531.exe"));
    EXPECT_TRUE(listing(model()).startsWith("The GPSDump program " + program.file("gpsdump531.exe") +
                                            " is not there any more."));

    // A program that cannot run.
    put(program.file("gpsdump531.exe"), "not a program");
    EXPECT_TRUE(listing(model()).startsWith("GPSDump could not be started: " + program.file("gpsdump531.exe")));

    // A run that ends without the flight list.
    install();
    put(fake("exit"), "3");
    EXPECT_TRUE(listing(model()).startsWith("GPSDump ended without writing the flight list (exit code 3)."));
    QFile::remove(fake("exit"));

    // A kind that is no plain word never reaches the program.
    QFile::remove(fake("calls.txt"));
    auto evil = model();
    evil->setSubType("syride /notify=/etc/passwd");
    EXPECT_TRUE(listing(evil).startsWith("The GPSDump device kind \"syride /notify=/etc/passwd\" is refused"));
    EXPECT_TRUE(calls().isEmpty());

    // A run that does not end.
    put(fake("hang"), "");
    VarioGpsDump::setRunLimitMs(300);
    EXPECT_TRUE(listing(model()).startsWith("GPSDump did not end within 1 seconds and was stopped"));
    EXPECT_EQ(calls().size(), 1);
}

TEST_F(GpsDump, TheInstrumentListOffersTheModelsOnlyWithTheProgram) {
    class Ports : public SerialPortProvider {
    public:
        Ports() { setSerialPortProvider(this); }
        ~Ports() override { setSerialPortProvider(nullptr); }
        QList<SerialPortEntry> ports() const override { return {{"/dev/ttyUSB3", "SERIAL0"}}; }
    } ports;
    setupVarioList();
    EXPECT_TRUE(globalVarioList().isEmpty());
    install();
    resetGpsDumpExeSearch();
    setupVarioList();
    QStringList captions;
    for (const VarioListEntry& e : globalVarioList()) captions << e.caption;
    EXPECT_EQ(captions, (QStringList{"SyRide SYS'GPS (via GPSDump)", "SyRide SYS'Nav V3 (via GPSDump)",
                                     "SyRide SysEvolution (via GPSDump)"}));
    const auto* driver = dynamic_cast<VarioGpsDump*>(globalVarioList().first().driver.get());
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->timeout(), 2u);
    EXPECT_EQ(driver->subType(), "syride");
    EXPECT_EQ(driver->port(), "/dev/ttyUSB3");
}

}  // namespace
}  // namespace vs::card
