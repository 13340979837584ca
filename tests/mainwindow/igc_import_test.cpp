// One flight from one IGC file, and the IGC and GPX imports that add them to the logbook:
// the reasons files are refused, the options the import applies, the time zone of the
// country, the flight-file folder, and re-imports that add nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/config.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "places/location.h"
#include "places/location_list.h"
#include "main_fixture.h"
#include "tracks/raw_flight.h"
#include "ui/qt_ui_services.h"
#include "document/gpx_import.h"
#include "document/igc_flight.h"
#include "document/igc_import.h"
#include "document/import_options.h"
#include "document/logbook_files.h"

namespace vs {
namespace {

class FakeHost : public IgcImportHost {
public:
    bool checkActualLogbuch() override { return vs::checkActualLogbuch(); }
    QStringList chooseIgcFiles(const QString& folder) override {
        calls << "dialog " + folder;
        return chosen;
    }
    void openAddressDialog() override { calls << "address"; }
    void prepareFlightList() override { calls << "prepare"; }
    void importFinished(const QList<FlightPtr>& flights, const FlightPtr& last) override {
        calls << QStringLiteral("finished %1").arg(flights.size());
        for (const FlightPtr& f : flights) f->setMarked(true);
        lastFlight = last;
    }
    IgcImportOptionsDialog igcImportOptionsDialog() const override { return optionsDialog; }
    QStringList chosen;
    QStringList calls;
    FlightPtr lastFlight;
    IgcImportOptionsDialog optionsDialog;
};

class IgcImport : public test::MainFixture {
protected:
    QString folder() const { return data("Flugbuch/"); }
    IgcImportResult run(const QStringList& files, bool autoCommit = true) {
        IgcImportArguments args;
        args.files = files;
        args.autoCommit = autoCommit;
        return importIgcs(host, args);
    }
    FakeHost host;
};

TEST_F(IgcImport, AFlightWithItsTrackFilesAndTimesInTheLogbook) {
    const QString file = flightFile("2023-07-14-XXX-1.IGC", QDate(2023, 7, 14), QTime(10, 0));
    QString report;
    const FlightPtr flight = importFromIgc(file, nullptr, {}, report, nullptr, false);
    ASSERT_TRUE(flight) << report.toStdString();
    EXPECT_TRUE(report.isEmpty());
    EXPECT_EQ(flight->flightDate(), QDate(2023, 7, 14));
    EXPECT_EQ(flight->pilot(), "Anna Test");
    EXPECT_EQ(flight->wing(), "Test Wing 3");
    EXPECT_EQ(flight->igc(), "2023-07-14-XXX-1.IGC");
    EXPECT_EQ(flight->kml(), "2023-07-14-XXX-1.KML");
    EXPECT_TRUE(QFileInfo::exists(folder() + "2023-07-14-XXX-1.IGC"));
    EXPECT_TRUE(QFileInfo::exists(folder() + "2023-07-14-XXX-1.KML"));
    EXPECT_GT(flight->maxA1(), 1000);
    EXPECT_FALSE(flight->id().isEmpty());
    // The track left memory; it comes back from the file.
    EXPECT_TRUE(hasIgc(*flight));
    updateBarogram(*flight, false);
    EXPECT_TRUE(flightBaro(*flight));
    // The launch type of the settings fills an empty one.
    EXPECT_EQ(flight->startArt(), currentConfig()->igcStartArt.left(1));
}

TEST_F(IgcImport, RefusedSourcesLeaveOneLineEach) {
    const QString good = flightFile("good.igc", QDate(2023, 7, 14), QTime(10, 0));
    QString report;
    ASSERT_TRUE(importFromIgc(good, nullptr, {}, report, nullptr, false));
    logbook->addFlight(importFromIgc(good, nullptr, {}, report, nullptr, true), false, 0, false, true);
    report.clear();
    // The logbook holds a flight of that IGC name (letter case ignored).
    auto holder = Flight::create();
    holder->setIgc("GOOD.IGC");
    logbook->addFlight(holder, false, 0, false, true);
    EXPECT_FALSE(importFromIgc(good, nullptr, {}, report, nullptr, false));
    EXPECT_EQ(report, "good.igc " + pdbTxt(12024) + "\r\n");
    // The same file for a window only is read all the same.
    EXPECT_TRUE(importFromIgc(good, nullptr, {}, report, nullptr, true));

    report.clear();
    EXPECT_FALSE(importFromIgc(program.path() + "missing.IGC", nullptr, {}, report, nullptr, false));
    EXPECT_EQ(report, "missing.IGC " + pdbTxt(12023) + "\r\n");
    report.clear();
    test::writeFile(program.path() + "empty.igc", "AXXX\r\nHFDTE010120\r\n");
    EXPECT_FALSE(importFromIgc(program.path() + "empty.igc", nullptr, {}, report, nullptr, false));
    EXPECT_EQ(report, "empty.igc (" + pdbTxt(10061) + ": " + pdbTxt(49211) + ")\r\n");
    // Anything not ending in ".IGC" is the text itself.
    report.clear();
    const FlightPtr fromText = importFromIgc(
        QString::fromLatin1(test::igcFlight(QDate(2022, 5, 1), QTime(12, 0), 46.5, 11.0)), nullptr,
        {}, report, nullptr, true);
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->flightDate(), QDate(2022, 5, 1));
}

TEST_F(IgcImport, OptionsFillWhatTheTrackLacks) {
    const QString file = flightFile("opt.igc", QDate(2023, 7, 14), QTime(10, 0));
    IgcImportOptions o;
    o.wing = "Other Wing";
    o.area = "Lenggries";
    o.startArt = "W";
    o.tandem = true;
    o.windBearing = 0;
    o.windSpeed = 0;
    QString report;
    auto first = importFromIgc(file, nullptr, {}, report, nullptr, true);
    first->setWindBearing(270);
    const FlightPtr flight = importFromIgc(file, &o, {}, report, nullptr, true);
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->wing(), "Other Wing");
    EXPECT_EQ(flight->rawFlightAs<RawFlight>()->classInfo().name, "RAWFLIGHTFROMIGC");
    EXPECT_EQ(persistentProperty(*flight->rawFlightAs<RawFlight>(), "WING")->toString(), "Other Wing");
    EXPECT_EQ(flight->pilot(), "Anna Test");  // an empty option keeps the header's
    EXPECT_EQ(flight->area(), "Lenggries");
    EXPECT_EQ(flight->startArt(), "W");
    EXPECT_TRUE(flight->tandem());
    EXPECT_EQ(flight->windBearing(), 0);
}

TEST_F(IgcImport, TheCountrysOffsetDecidesTheUtcTimes) {
    // Germany in summer: UTC + 2 hours; the track's local times follow it.
    const QString file = flightFile("tz.igc", QDate(2023, 7, 14), QTime(10, 0));
    IgcImportOptions o;
    o.countryCode = "GER";
    QString report;
    const FlightPtr flight = importFromIgc(file, &o, {}, report, nullptr, true);
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->utcOffset(), "02:00");
    EXPECT_EQ(flight->utcOffsetMode(), 1);
    EXPECT_EQ(flight->timeStartUtc().left(2), flight->rawFlightAs<RawFlight>()->timeStartUtc().left(2));
    // Without a country: the zone nearest to the take-off, Central Europe in summer.
    const FlightPtr plain = importFromIgc(file, nullptr, {}, report, nullptr, true);
    EXPECT_EQ(plain->utcOffsetMode(), 1);
    EXPECT_EQ(plain->utcOffset(), "02:00");
    // India is UTC + 5:30, which the longitude alone would not give: the times stay true.
    IgcImportOptions india;
    india.countryCode = "IND";
    const QString bir = flightFile("bir.igc", QDate(2024, 10, 7), QTime(6, 30), 32.09, 76.70);
    const FlightPtr far = importFromIgc(bir, &india, {}, report, nullptr, true);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->utcOffset(), "05:30");
    EXPECT_EQ(far->timeStartUtc().left(5), far->rawFlightAs<RawFlight>()->timeStartUtc().left(5));
}

TEST_F(IgcImport, LocalTimesAndDateFollowTheFilesZoneElseTheCountrysElseTheNearestZones) {
    struct Case {
        const char* file;
        const char* country;
        QDate date;
        const char* start;  // local take-off, hh:mm
        const char* offset;
        int mode;
    };
    const Case cases[] = {
        // Take-off at 06:25 UTC. The file's zone record, a half-hour zone the longitude
        // would make 12:25.
        {"zone_record.igc", "", QDate(2024, 10, 7), "11:55", "05:30", 1},
        // ... even where the country would say otherwise.
        {"zone_record.igc", "GER", QDate(2024, 10, 7), "11:55", "05:30", 1},
        // 11:59 UTC in France in winter, no zone record: UTC + 1, where 6 degrees east alone
        // give UTC + 0 ...
        {"winter_france.igc", "FRA", QDate(2024, 1, 14), "12:59", "01:00", 1},
        // ... also without a known country: the nearest zone, with its own summer time.
        {"winter_france.igc", "", QDate(2024, 1, 14), "12:59", "01:00", 1},
        {"february_5_8_east.igc", "", QDate(2023, 2, 20), "12:59", "01:00", 1},
        {"may_6_2_east.igc", "", QDate(2024, 5, 15), "13:59", "02:00", 1},
        // 23:52 UTC in New Zealand's spring is 12:52 of the next day, not UTC + 11 or 12.
        {"new_zealand_november.igc", "", QDate(2009, 11, 7), "12:52", "13:00", 1},
        // 02:54 UTC at UTC - 3 is 23:54 of the day before: the flight's date is the local one.
        {"local_midnight.igc", "", QDate(2023, 7, 14), "23:54", "03:00", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.country);
        IgcImportOptions o;
        o.countryCode = c.country;
        QString report;
        const FlightPtr flight = importFromIgc(QStringLiteral(VS_TEST_DATA) + "/igc/zones/" + c.file, &o,
                                               {}, report, nullptr, true);
        ASSERT_TRUE(flight) << report.toStdString();
        EXPECT_EQ(flight->flightDate(), c.date);
        EXPECT_EQ(flight->timeStart().left(5), c.start);
        EXPECT_EQ(flight->utcOffsetMode(), c.mode);
        if (c.mode != 0) {
            EXPECT_EQ(flight->utcOffset(), c.offset);
        }
        // The UTC times stay those of the file.
        EXPECT_EQ(flight->timeStartUtc().left(5),
                  flight->rawFlightAs<RawFlight>()->timeStartUtc().left(5));
    }
}

TEST_F(IgcImport, NewZealandInSpringIsUtcPlus13OnTheNextDay) {
    const QString file = QStringLiteral(VS_SHARED_DATA) + "/igc/new_zealand.igc";
    if (!QFileInfo::exists(file)) GTEST_SKIP() << "shared data not beside the project";
    // The country table gives 12 hours without summer time; the system's zone knows better.
    IgcImportOptions o;
    o.countryCode = "NZL";
    QString report;
    const FlightPtr flight = importFromIgc(file, &o, {}, report, nullptr, true);
    ASSERT_TRUE(flight) << report.toStdString();
    EXPECT_EQ(flight->flightDate(), QDate(2009, 11, 7));
    EXPECT_EQ(flight->utcOffset(), "13:00");
    EXPECT_EQ(flight->utcOffsetMode(), 1);
    EXPECT_TRUE(flight->timeStart().startsWith("12:")) << flight->timeStart().toStdString();
}

TEST_F(IgcImport, AKnownTakeOffGivesPlacesCountryAndItsOffset) {
    // The fixture's track starts and ends on the ground at 47.68 N 11.57 E (landing east).
    auto hill = std::make_shared<Location>();
    hill->name = "Wallberg";
    hill->area = "Tegernsee";
    hill->breite = 4768000 + 50;
    hill->laenge = 1157000;
    hill->start = true;
    hill->countryCode = "GER";
    places->locations.append(hill);
    const IgcImportResult result = run({flightFile("known.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(result.added.size(), 1) << result.report.toStdString();
    const FlightPtr flight = result.added.first();
    EXPECT_EQ(flight->start(), "Wallberg");
    EXPECT_EQ(flight->area(), "Tegernsee");
    EXPECT_EQ(flight->countryCode(), "GER");
    // No options: the country's offset in summer.
    EXPECT_EQ(flight->utcOffset(), "02:00");
    EXPECT_EQ(flight->utcOffsetMode(), 1);
}

TEST_F(IgcImport, TheImportAddsMarksAndSummarises) {
    const QStringList files{flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)),
                            flightFile("b.igc", QDate(2023, 7, 15), QTime(11, 0)),
                            program.path() + "incoming/broken.igc"};
    test::writeFile(files[2], "not an igc file at all");
    auto old = Flight::create();
    old->setMarked(true);
    logbook->addFlight(old, false, 1, false, true);

    const IgcImportResult result = run(files);
    ASSERT_EQ(result.added.size(), 2);
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_FALSE(old->marked());
    EXPECT_TRUE(result.added[0]->marked() && result.added[1]->marked());
    EXPECT_EQ(host.calls, QStringList({"prepare", "finished 2"}));
    EXPECT_FALSE(host.lastFlight);  // the last file failed
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains("broken.igc (" + pdbTxt(10061) + ": " + pdbTxt(49211) + ")"));
    EXPECT_EQ(currentConfig()->igcPath, program.path() + "incoming");

    // The same files again: screened out, one box, nothing added.
    ui.boxes.clear();
    const IgcImportResult again = run(files.mid(0, 2));
    EXPECT_TRUE(again.added.isEmpty());
    EXPECT_EQ(logbook->count(), 3);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt(12028)));
    EXPECT_TRUE(ui.boxes[0].text.contains("a.igc " + pdbTxt(12025)));
    EXPECT_TRUE(ui.boxes[0].text.contains("b.igc " + pdbTxt(12025)));
}

// Cancel in the progress window: the flights read so far stay, the rest is not read.
TEST_F(IgcImport, CancelKeepsTheFlightsReadSoFar) {
    const QStringList files{flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)),
                            flightFile("b.igc", QDate(2023, 7, 15), QTime(11, 0)),
                            flightFile("c.igc", QDate(2023, 7, 16), QTime(12, 0))};
    ui.cancelAtStep = 2;
    const IgcImportResult result = run(files);
    EXPECT_EQ(ui.cancelOffers, 1);
    EXPECT_TRUE(result.cancelled);
    ASSERT_EQ(result.added.size(), 2);
    EXPECT_EQ(logbook->count(), 2);
    EXPECT_EQ(host.calls, QStringList({"prepare", "finished 2"}));
    EXPECT_TRUE(QFileInfo::exists(files[2]));
}

// A file with a record among its fixes: the box and the summary say which line and why;
// the pilot's file is never offered for deletion and stays.
TEST_F(IgcImport, ARefusedFileIsExplainedAndKept) {
    const QString file = program.path() + "incoming/faulty.igc";
    QByteArray text = test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 46.5, 11.0);
    const qsizetype at = text.indexOf("\r\nB", text.indexOf("\r\nB") + 4) + 2;  // the second fix
    text.insert(at, "HFGTYGLIDERTYPE:late\r\n");
    test::writeFile(file, text);
    const QString why = pdbTxt2(49210, "6", "HFGTYGLIDERTYPE:late");

    const auto showsWhy = [&](const QString& boxText) { return boxText.contains("faulty.igc") && boxText.contains(why); };
    const QString grabFolder = qEnvironmentVariable("VS_GRAB_DIR");
    std::unique_ptr<QtUiServices> real;
    QTimer answerer;
    int shots = 0;
    if (!grabFolder.isEmpty()) {
        // A look at the boxes as the program shows them, each answered by its default button.
        real = std::make_unique<QtUiServices>();
        setUiServices(real.get());
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    box->grab().save(grabFolder + QStringLiteral("/import_refused_%1.png").arg(++shots));
                    (box->defaultButton() ? box->defaultButton() : box->buttons().first())->click();
                }
        });
        answerer.start(200);
    }
    const IgcImportResult result = run({file});
    if (real) {
        setUiServices(&ui);
        return;
    }
    EXPECT_TRUE(result.added.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(14256));  // the reader's box: no question
    EXPECT_TRUE(showsWhy(ui.boxes[0].text)) << ui.boxes[0].text.toStdString();
    EXPECT_FALSE(ui.boxes[0].style & mb::kYesNo);
    EXPECT_TRUE(ui.boxes[1].text.contains("faulty.igc (" + pdbTxt(10061) + ": " + why + ")"))
        << ui.boxes[1].text.toStdString();  // the summary
}

TEST_F(IgcImport, AnOrphanedFileOfThatNameIsKeptAsBackupOnlyWhenTheUserAgrees) {
    const QString file = flightFile("orphan.igc", QDate(2023, 7, 14), QTime(10, 0));
    test::writeFile(folder() + "orphan.igc", "old track");
    test::writeFile(folder() + "orphan.IBK", "older backup");
    ui.answers = {mb::kIdNo};
    EXPECT_TRUE(run({file}).added.isEmpty());
    EXPECT_TRUE(ui.boxes.last().text.contains("orphan.igc " + pdbTxt(12027)));

    ui.answers = {mb::kIdYes};
    ASSERT_EQ(run({file}).added.size(), 1);
    QFile backup(folder() + "orphan.IBK");
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), "old track");
    EXPECT_GT(QFileInfo(folder() + "orphan.igc").size(), 1000);

    // A file of the folder itself is imported in place, without a question.
    const int boxes = static_cast<int>(ui.boxes.size());
    test::writeFile(folder() + "inplace.igc", test::igcFlight(QDate(2023, 8, 1), QTime(9, 0), 47.0, 11.0));
    ASSERT_EQ(run({folder() + "inplace.igc"}).added.size(), 1);
    EXPECT_EQ(ui.boxes.size(), boxes);
}

TEST_F(IgcImport, DialogsTemplateAndRemark) {
    // Without a logbook file nothing happens but the message.
    logbook->setActualPath(QString());
    EXPECT_TRUE(run({}).added.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(12079));
    logbook->setActualPath(data("Flugbuch.XML"));

    // Automatic import opens no file dialog; otherwise the dialog starts in IGCPATH.
    run({}, true);
    EXPECT_TRUE(host.calls.isEmpty());
    currentConfig()->igcPath = program.path() + "incoming";
    QDir().mkpath(currentConfig()->igcPath);
    run({}, false);
    EXPECT_EQ(host.calls, QStringList({"dialog " + program.path() + "incoming"}));
    EXPECT_EQ(igcStartFolder("/"), QString());
    EXPECT_EQ(igcStartFolder("NIL"), QString());

    // The options dialog's cancel imports nothing.
    host.optionsDialog = [](const IgcImportOptionsRequest&) { return std::nullopt; };
    EXPECT_TRUE(run({flightFile("c.igc", QDate(2023, 7, 1), QTime(9, 0))}, false).cancelled);
    EXPECT_EQ(logbook->count(), 0);
    host.optionsDialog = {};

    IgcImportArguments args;
    args.files = {flightFile("d.igc", QDate(2023, 7, 2), QTime(9, 0))};
    args.autoCommit = true;
    args.remark = "Split aus d.igc";
    args.templateFlight = Flight::create();
    args.templateFlight->setPassenger("Ben");
    args.templateFlight->setTandem(true);
    const IgcImportResult result = importIgcs(host, args);
    ASSERT_EQ(result.added.size(), 1);
    EXPECT_EQ(result.added[0]->remarks(), "Split aus d.igc");
    EXPECT_EQ(result.added[0]->passenger(), "Ben");
    EXPECT_TRUE(result.added[0]->tandem());
}

TEST_F(IgcImport, GpxTracksBecomeIgcFilesBesideThem) {
    const QString dir = program.path() + "gpx/";
    QDir().mkpath(dir);
    QFile::copy(QStringLiteral(VS_TEST_DATA) + "/gpx/two_segments.gpx", dir + "track.gpx");
    QFile::copy(QStringLiteral(VS_TEST_DATA) + "/gpx/waypoints_only.gpx", dir + "points.gpx");
    test::writeFile(dir + "broken.gpx", "<gpx><trk><trkseg><trkpt lat=");
    QString report;
    const QStringList igc =
        convertGpxFiles({dir + "track.gpx", dir + "points.gpx", dir + "broken.gpx"}, report);
    EXPECT_EQ(igc, QStringList({dir + "track.GPX.IGC"}));
    EXPECT_TRUE(QFileInfo::exists(dir + "track.GPX.IGC"));
    EXPECT_FALSE(report.contains("points.gpx"));
    EXPECT_TRUE(report.contains("broken.gpx (" + pdbTxt(10061) + ")"));
    // Converted again, the older IGC file is kept.
    report.clear();
    convertGpxFiles({dir + "track.gpx"}, report);
    EXPECT_TRUE(QFileInfo::exists(dir + "track.GPX.IBK"));
}

}  // namespace
}  // namespace vs
