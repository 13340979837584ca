// The logbook windows follow what the pilot changes elsewhere, and failures do not pass
// unseen: the chart window redraws at once with either smoothing slider, the climb of GPS
// altitudes follows the calculation interval, the import's progress says what it does, a
// failed quiet save keeps the changes, a cut legacy logbook says how many flights are
// missing, the download watch says when it watches nothing and starts again, and the
// airspace check offers the airspaces a places window shows.

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include "../ui/ui_test_helpers.h"
#include "airspace/airspace.h"
#include "app/application.h"
#include "app/config.h"
#include "dialogs/import/igc_import_dialog.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/folder_watcher.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "logbook/flight_airspaces.h"
#include "mainwindow/flight_windows.h"
#include "online/download_watcher.h"
#include "tracks/barogram.h"
#include "ui/status_bar.h"
#include "window_fixture.h"
#include "windows/display/baro_controller.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_list_window.h"
#include "wiring/dialog_wiring.h"
#include "wiring/place_wiring.h"

namespace vs {
namespace {

// A picture of the window for the review, when VS_SHOTS names a folder.
void reviewShot(QWidget* w, const char* name) {
    const QString folder = qEnvironmentVariable("VS_SHOTS");
    if (folder.isEmpty() || !w) return;
    QDir().mkpath(folder);
    w->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

bool waitUntil(const std::function<bool()>& condition, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms) return false;
        QTest::qWait(10);
    }
    return true;
}

QList<double> varioValues(const GraphValues& values) {
    QList<double> climbs;
    for (const ChartPoint& p : values.vario) climbs.append(p.y);
    return climbs;
}

// A track without pressure altitudes, one fix every second: its climb comes from GPS.
QByteArray gnssOnlyTrack(const QDate& date) {
    QByteArray text = "AXXXVST flight\r\nHFDTE" + date.toString("ddMMyy").toLatin1() + "\r\n";
    double alt = 800;
    for (int s = 0; s <= 900; ++s) {
        alt += s < 450 ? 1.5 + (s % 3) : -1.2;
        text += makeBRecord(47.6 + s * 0.00002, 11.5 + s * 0.00003, qint32(alt),
                            QTime(10, 0).addSecs(s).toString("hh:mm:ss"), "A", 0)
                    .toLatin1() +
                "\r\n";
    }
    return text;
}

class Follow : public test::WindowFixture {
protected:
    void TearDown() override {
        for (const bool mapOnly : {false, true}) delete BaroWindow::instance(mapOnly);
        for (const QString& name : {QStringLiteral("DLGLOCATIONS"), QStringLiteral("DLGLOCATIONS1")})
            delete getGlobal(name).value<QObject*>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runFlags() = RunFlags();
        test::WindowFixture::TearDown();
    }
    // A flight imported through the main window, current in the list.
    FlightPtr import(const QString& name, const QByteArray& igc) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, igc));
        const QList<FlightPtr> known = logbook->flights();
        window->importFiles({path});
        FlightPtr added;
        for (const FlightPtr& f : logbook->flights())
            if (!known.contains(f)) added = f;
        EXPECT_TRUE(added) << name.toStdString();
        window->refreshBrowser();
        if (added) listPane()->gotoFlight(added);
        return added;
    }
    FlightEditor* editor() const { return qobject_cast<FlightEditor*>(editorPane()->widget()); }
    QLabel* downloadItem() const { return window->statusBarItems()->item(QStringLiteral("DOWNLOAD")); }
};

// The chart window's values are those of the flight's analysis with the new smoothing at
// once, whichever slider moved and whichever window analysed the flight first.
TEST_F(Follow, TheChartWindowRedrawsAtOnceWithEitherSmoothingSlider) {
    const FlightPtr flight = import("a.igc", test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57));
    ASSERT_TRUE(flight);
    // The editor shows the charts too, so that it hears of the change first.
    editor()->setStatMode(2);
    editor()->reread(flight, true);
    showBaro(*window, flight, false, false);
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    ASSERT_TRUE(charts->pane()->controller());
    auto* windowSlider = charts->findChild<QSlider*>(QStringLiteral("GLAETTUNG"));
    auto* editorSlider = editor()->control<QSlider>(QStringLiteral("GLAETTUNG"));
    ASSERT_TRUE(windowSlider && editorSlider);
    const auto baro = flight->barogramAs<Barogram>();
    ASSERT_TRUE(baro);
    const auto shown = [charts] { return varioValues(charts->pane()->controller()->graphValues()); };
    const QList<double> before = shown();
    ASSERT_EQ(before, varioValues(baro->graphValues()));

    // Zoomed in first: the zoom stays while the values follow.
    charts->pshZoomIn();
    windowSlider->setValue(2);
    EXPECT_EQ(baro->lastAnalyzeGlaettung(), 2);
    EXPECT_EQ(charts->factor(), 2);
    charts->pshZoomOut();
    EXPECT_NE(shown(), before);
    EXPECT_EQ(shown(), varioValues(baro->graphValues()));

    editorSlider->setValue(5);
    EXPECT_EQ(baro->lastAnalyzeGlaettung(), 5);
    EXPECT_EQ(windowSlider->value(), 5);
    EXPECT_EQ(shown(), varioValues(baro->graphValues()));
    reviewShot(charts, "chart-window-smoothing-5");
}

// A long text typed into a flight's take-off stands in the import dialog's list of take-offs:
// the dialog stays on the screen (it grew 3328 pixels wide).
TEST_F(Follow, TheImportOptionsStayOnTheScreenBesideALongPlaceName) {
    installImportOptionsDialog(*window);
    ASSERT_TRUE(mainLogbuch());
    QVariantList* starts = mainLogbuch()->valueList(QStringLiteral("START"));
    ASSERT_TRUE(starts);
    starts->append(QStringLiteral("Thermik über dem Grat, ").repeated(40));
    int width = 0;
    test::whenShown<DlgIgcImport>([&width](DlgIgcImport& d) {
        width = d.frameGeometry().width();
        d.pshOk();
    });
    ASSERT_TRUE(import(QStringLiteral("wide.igc"), gnssOnlyTrack(QDate(2023, 7, 9))));
    EXPECT_GT(width, 0);
    EXPECT_LE(width, QGuiApplication::primaryScreen()->availableGeometry().width());
}

// The calculation interval of the import dialog smooths the climb of GPS altitudes: with 5
// it is taken over five times the smoothing, with 1 over the smoothing alone.
TEST_F(Follow, TheClimbOfGpsAltitudesFollowsTheImportsInterval) {
    installImportOptionsDialog(*window);
    QList<QList<double>> climbs;
    QList<int> smoothing;
    int day = 1;
    for (const char* interval : {"1", "5"}) {
        test::whenShown<DlgIgcImport>([interval](DlgIgcImport& d) {
            auto* field = d.findChild<QLineEdit*>(QStringLiteral("odcSleBaroCalcInterval"));
            ASSERT_TRUE(field);
            field->setText(QString::fromLatin1(interval));
            d.pshOk();
        });
        const FlightPtr flight = import(QStringLiteral("gps%1.igc").arg(day), gnssOnlyTrack(QDate(2023, 7, day)));
        ++day;
        ASSERT_TRUE(flight);
        showBaro(*window, flight, false, false);
        const auto baro = flight->barogramAs<Barogram>();
        ASSERT_TRUE(baro);
        climbs.append(varioValues(baro->graphValues()));
        smoothing.append(baro->lastAnalyzeGlaettung());
    }
    // How far the climb of the steady climb swings (the GPS altitude steps 1.5, 2.5 and
    // 3.5 m in turn).
    const auto swing = [](const QList<double>& values) {
        const QList<double> climb = values.mid(20, 80);
        return *std::max_element(climb.begin(), climb.end()) - *std::min_element(climb.begin(), climb.end());
    };
    ASSERT_EQ(climbs.size(), 2);
    ASSERT_GT(climbs[0].size(), 200);
    ASSERT_EQ(smoothing[0], smoothing[1]);
    EXPECT_GT(swing(climbs[0]), 0.3);
    EXPECT_LT(swing(climbs[1]), swing(climbs[0]) / 3);
}

// The import's progress says that flights are imported; nothing is said to be optimised.
TEST_F(Follow, TheImportsProgressSaysWhatItDoes) {
    currentConfig()->varioAutoOptimize = false;
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)),
                         flightFile("b.igc", QDate(2023, 7, 15), QTime(11, 0))});
    ASSERT_EQ(logbook->count(), 2);
    QStringList lines;
    for (const ProgressSpec& spec : ui.progressSpecs) lines += spec.lines;
    EXPECT_TRUE(lines.contains(pdbTxt1(97715, "2"))) << lines.join(" | ").toStdString();
    for (const QString& line : lines) EXPECT_FALSE(line.startsWith(pdbTxt(10027))) << line.toStdString();
}

// Quiet (/FR) closing saves without a question; when that save is cancelled the changes
// are not lost unasked: the pilot stays, saves to the logbook's own file, or ends.
struct QuietCase {
    int button;
    bool closes;
    bool saved;
};
class QuietClose : public Follow, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietClose, ACancelledSaveDoesNotLoseTheChangesUnasked) {
    const QuietCase c = GetParam();
    runFlags().fixedSize = true;
    window->show();
    addFlight(QDate(2023, 5, 1));
    window->setChange(true);
    // The quiet save asks for a file name: the pilot cancels it.
    ui.fileNames.clear();
    ui.answers = {c.button};
    EXPECT_EQ(window->close(), c.closes);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(98761));
    EXPECT_EQ(ui.boxes[0].buttons, QStringList({pdbTxt(95000), pdbTxt(95001), pdbTxt(10076)}));
    EXPECT_EQ(window->changed(), !c.saved);
    EXPECT_EQ(Logbuch::readFile(data("Flugbuch.XML"))->count(), c.saved ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, QuietClose,
                         ::testing::Values(QuietCase{mb::kIdCancel, false, false},
                                           QuietCase{mb::kIdYes, true, true},
                                           QuietCase{mb::kIdNo, true, false}));

// A legacy logbook that announces more flights than it holds: the flights it holds are
// taken, and the pilot learns how many are missing.
TEST_F(Follow, ACutLegacyLogbookSaysHowManyFlightsAreMissing) {
    constexpr int kRecord = 1356;
    const auto record = [](int number, const QDate& date) {
        QByteArray r(kRecord, '\0');
        const auto put16 = [&r](int offset, int value) {
            qToLittleEndian<qint16>(static_cast<qint16>(value), r.data() + offset);
        };
        put16(0, number);
        r[4] = char(date.day());
        r[5] = char(date.month());
        put16(6, date.year());
        r.replace(12, 10, "Hans Huber");
        put16(908, 1230);
        put16(1044, 1435);
        return r;
    };
    QByteArray file("FLUGBUCH2.0\0", 12);
    QByteArray count(4, '\0');
    qToLittleEndian<qint16>(4, count.data());
    file += count + record(1, QDate(2005, 6, 12)) + record(2, QDate(2005, 6, 13)) +
            record(3, QDate(2005, 6, 14)).left(500);
    const QString path = program.path() + "Old.FLG";
    ASSERT_TRUE(test::writeFile(path, file));

    EXPECT_EQ(window->importFlg({path}), 2);
    EXPECT_EQ(logbook->count(), 2);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt3(98762, QDir::toNativeSeparators(path), "4", "2"));
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(98763));

    // A whole file says nothing.
    ui.boxes.clear();
    qToLittleEndian<qint16>(2, file.data() + 12);
    ASSERT_TRUE(test::writeFile(path, file.left(16 + 2 * kRecord)));
    window->importFlg({path});
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// The download watch's item says when the wanted watch watches nothing (its folder missing
// or gone), and the watch starts again once the folder is back.
TEST_F(Follow, TheDownloadWatchSaysWhenItWatchesNothingAndStartsAgain) {
    const QString folder = program.path() + "Downloads/";
    window->setDownloadFolder(folder);
    const QString where = QDir::toNativeSeparators(folder);
    const auto watching = [this] { return window->statusIcon("DOWNLOAD") == "ICODOWNLOAD"; };

    // Not there when switched on: wanted, not watched, and tried again.
    window->notifyDownloadClick();
    EXPECT_TRUE(window->download());
    EXPECT_FALSE(watching());
    EXPECT_EQ(downloadItem()->toolTip(), pdbTxt1(98764, where));
    ASSERT_TRUE(window->downloadWatchRetry());
    ASSERT_TRUE(window->downloadWatchRetry()->isActive());
    window->downloadWatchRetry()->setInterval(20);

    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(waitUntil(watching));
    EXPECT_EQ(downloadItem()->toolTip(), pdbTxt1(98765, where));

    // The folder goes: the item says so, and the watch is back with the folder.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return !watching(); }));
    window->show();
    reviewShot(window->statusBarItems(), "status-bar-download-not-watched");
    EXPECT_TRUE(window->download());
    EXPECT_EQ(downloadItem()->toolTip(), pdbTxt1(98764, where));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(waitUntil(watching));
    ASSERT_TRUE(window->downloadWatcher());

    // Switched off: nothing wanted, nothing said.
    window->notifyDownloadClick();
    EXPECT_FALSE(window->download());
    EXPECT_FALSE(window->downloadWatchRetry()->isActive());
    EXPECT_TRUE(downloadItem()->toolTip().isEmpty());
}

// Airspaces loaded from a file in the places window: the check offers to take them into
// the program's place list, then checks against them; the status bar counts them.
class ShownAirspaces : public Follow {
protected:
    void SetUp() override {
        Follow::SetUp();
        DlgLocations::downloadWatchFactory() = nullptr;
        installPlaceCommands(*window, app);
    }
    void TearDown() override {
        Follow::TearDown();
        DlgLocations::downloadWatchFactory() = [](QObject* owner) { return startDownloadWatch(owner); };
    }
    App app;
};

TEST_F(ShownAirspaces, TheCheckOffersTheAirspacesThePlacesWindowShows) {
    window->importFiles({flightFile("check.igc", QDate(2024, 5, 1), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->flights().first();
    flight->setMarked(true);
    const QString path = program.path() + "incoming/zones.txt";
    ASSERT_TRUE(test::writeFile(path, "AC D\r\nAN Hausberg\r\nAL GND\r\nAH FL100\r\n"
                                      "DP 47:30:00 N 011:20:00 E\r\nDP 47:30:00 N 011:50:00 E\r\n"
                                      "DP 47:55:00 N 011:50:00 E\r\nDP 47:55:00 N 011:20:00 E\r\n"));
    window->runCommand("EditLocations");
    auto* d = qobject_cast<DlgLocations*>(getGlobal("DLGLOCATIONS").value<QObject*>());
    ASSERT_TRUE(d);
    ui.fileNames = {path};
    d->runCommand("LoadWayPointList");
    ASSERT_EQ(d->locationList()->countAirspaces(), 1);
    ASSERT_EQ(places->countAirspaces(), 0);

    // Refused: nothing is taken, nothing passes for checked.
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    window->runCommand("TestAirspaces");
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(pdbTxt1(97427, "").section(':', 0, 0)))
        << ui.boxes[0].text.toStdString();
    EXPECT_EQ(ui.boxes[1].text, pdbTxt(95507));
    EXPECT_FALSE(flight->airspaceTest());
    EXPECT_EQ(places->countAirspaces(), 0);

    // Taken: counted in the status bar, and the flight is checked against them.
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    window->runCommand("TestAirspaces");
    EXPECT_EQ(places->countAirspaces(), 1);
    EXPECT_TRUE(window->statusText("LOCATIONS").endsWith(": 1")) << window->statusText("LOCATIONS").toStdString();
    EXPECT_TRUE(flight->airspaceTest());
    EXPECT_EQ(flight->airspaces().size(), 1);
    EXPECT_TRUE(window->placesChanged());

    // From now on the check asks nothing: it only says what it found.
    ui.boxes.clear();
    window->runCommand("TestAirspaces");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(97405, pdbTxt(97407)));
}

}  // namespace
}  // namespace vs
