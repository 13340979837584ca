// The editor as the main window's lower pane: a flight of the shared IGC files chosen in
// the list fills the editor, its barogram and map; an edit is committed when the list
// moves on; a JAR-style logbook gets its own editor. The window is grabbed into PNGs
// (VS_SCREENSHOT_DIR to look at them).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "../../ui/ui_test_helpers.h"
#include "editor_fixture.h"
#include <QCheckBox>

#include "app/debug_flags.h"
#include "dialogs/places/dlg_locations.h"
#include "windows/placeviews/place_views_services.h"
#include "wiring/place_wiring.h"
#include "dialogs/settings/bar_chart.h"
#include "logbook/place_list_lookup.h"
#include "places/places_settings.h"
#include <QComboBox>
#include "dialogs/settings/statistics_window.h"
#include "logbook/flight_from_raw.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight_from_igc.h"
#include "wiring/flight_editor_wiring.h"
#include "windows/editors/images_pane.h"
#include "wiring/flight_list_wiring.h"
#include "mainwindow/connection_probe.h"
#include "mainwindow/settings_wiring.h"

namespace vs::test {
namespace {

// Opens the real main window and checks that its list and its editor keep in step: the flight
// chosen in the list fills the editor, and an edit goes back to the flight when the row is left or
// when a test commits it. Services and panes are set up before the window. The list updates the
// editor through a timer, so several tests call the timer's handler themselves. The answer to a
// question has to be queued before the step that asks it. Files to import are first copied into
// the program folder.
class MainWindowEditor : public FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        config->noPing = true;
        config->fastStart = false;
        config->statMode = 2;
        // A fixed answer takes the place of the connection check, so the tests do not depend on
        // the machine's network.
        ConnectionProbe::setTest([] { return false; });
        installWindowServices();
        setKeyState(nullptr);
        panes = programPanes(programFlightListLinks());
    }
    void TearDown() override {
        // The window goes before the services it uses, and objects waiting for deleteLater go
        // before the base fixture takes its data away. If a test never opened a window, this
        // deletes a null pointer, which does nothing.
        delete window;
        uninstallWindowServices();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectionProbe::setTest({});
        FlightListFixture::TearDown();
    }
    // A test that opens twice has to delete the first window itself, since the pointer is simply
    // overwritten. Events are processed at the end so that sizes and visibility are settled when
    // the test reads them.
    void open() {
        window = new SdiLogbuch(panes);
        window->resize(1280, 800);
        window->refreshMenu(true);
        window->show();
        QApplication::processEvents();
    }
    // Needs open() first, and gives null when the window holds another kind of pane, so a test can
    // assert it before use.
    MainFlightEditorPane* pane() const { return dynamic_cast<MainFlightEditorPane*>(window->editor()); }
    MainFlightListPane* list() const { return dynamic_cast<MainFlightListPane*>(window->browser()); }

    SdiLogbuch* window = nullptr;
    MainWindowPanes panes;
};

TEST_F(MainWindowEditor, ASharedIgcFlightFillsTheEditorWithItsBarogramAndMap) {
    const FlightPtr igc = addIgcFlight("napret.igc");
    if (!igc) GTEST_SKIP() << "no shared IGC files beside the project";
    const FlightPtr hand = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    igc->setPilot("Jonas");
    open();
    ASSERT_TRUE(pane());
    FlightEditor* editor = pane()->editor();
    EXPECT_EQ(editor->className(), "DTAFLIGHT");
    EXPECT_EQ(editor->parentWidget() ? editor->window() : nullptr, window);
    list()->gotoFlight(igc);
    window->editor()->reread(igc);
    EXPECT_EQ(editor->flight(), igc);
    EXPECT_EQ(editor->fieldGet("PILOT").toString(), "Jonas");
    EXPECT_EQ(editor->fieldGet("IGC").toString(), igc->igc());
    EXPECT_EQ(editor->fieldGet("FLIGHTDATE").toDate(), igc->flightDate());
    // A flight of a track: its take-off time comes from the track, its landing follows.
    EXPECT_FALSE(editor->control("TIMESTART")->isEnabled());
    EXPECT_FALSE(editor->control("TIMELAND")->isEnabled());
    EXPECT_FALSE(editor->fieldGet("TIMESTARTUTC").toString().isEmpty());
    // The modes decide which pane stands beside the fields: 2 the barogram, 3 the map, 5 the
    // pictures, 1 the statistics chart. drawData follows each change so that the pane is drawn
    // before it is checked.
    editor->setStatMode(2);
    editor->drawData(true);
    ASSERT_EQ(editor->statMode(), 2);
    EXPECT_TRUE(editor->baroWindow()->isVisible());
    EXPECT_EQ(editor->baroWindow()->flight(), igc);
    QTemporaryDir shots;
    grabToPng(window, shots.path(), "editor_barogram");
    editor->setStatMode(3);
    editor->drawData(true);
    EXPECT_TRUE(editor->mapWindow()->isVisible());
    grabToPng(window, shots.path(), "editor_map");
    editor->setStatMode(5);
    editor->drawData(true);
    EXPECT_EQ(editor->imageWindow()->flight(), igc);
    grabToPng(window, shots.path(), "editor_pictures");
    // Mode 1 comes last, when the other panes have had their turn, so the checks below show that
    // they are hidden again.
    editor->setStatMode(1);
    editor->drawData(true);
    EXPECT_EQ(editor->statMode(), 1);
    // The statistics chart takes the place of the other modes' panes.
    ASSERT_TRUE(editor->chartBox());
    EXPECT_TRUE(editor->chartBox()->isVisible());
    EXPECT_FALSE(editor->baroWindow()->isVisible());
    EXPECT_FALSE(editor->mapWindow()->isVisible());
    EXPECT_FALSE(editor->imageWindow()->isVisible());
    grabToPng(window, shots.path(), "editor_statistics");

    // An edit of a stored flight is offered for saving when the list leaves its row.
    list()->gotoFlight(hand);
    editor->reread(hand, true);
    auto* wing = editor->control<QComboBox>("WING");
    QFocusEvent focus(QEvent::FocusIn);
    // The sent event stands for the pilot entering the field; it works even if the window is not
    // the active one.
    QCoreApplication::sendEvent(wing, &focus);
    wing->setEditText("Rush 6");
    ASSERT_TRUE(editor->edited());
    // gotoFlight asks whether to save before it returns, so the answer must already be waiting.
    ui.answers = {mb::kIdYes};
    list()->gotoFlight(igc);
    EXPECT_EQ(hand->wing(), "Rush 6");
    EXPECT_FALSE(editor->edited());
}

TEST_F(MainWindowEditor, ClosingThePlacesDialogRefillsTheEditorsPlaceLists) {
    addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    installPlaceListLookup();
    installEditorListRefill();
    DlgLocations::downloadWatchFactory() = nullptr;
    auto places = LocationList::create();
    auto site = std::make_shared<Location>();
    site->name = QStringLiteral("Hochfelln");
    site->area = QStringLiteral("Chiemgau");
    site->start = true;
    site->breite = 4776000;
    site->laenge = 1256000;
    places->locations = {site};
    // The global list is shared by the whole process, so the test empties it again at the end,
    // together with the service hooks.
    LocationList::setGlobalList(places);
    open();
    ASSERT_TRUE(pane());
    auto* takeOff = pane()->editor()->control<QComboBox>(QStringLiteral("ODCSTART"));
    auto* area = pane()->editor()->control<QComboBox>(QStringLiteral("ODCAREA"));
    ASSERT_TRUE(takeOff && area);
    // findText gives -1 for an entry it does not have. The site is absent before the dialog, so
    // finding it later shows that closing the dialog filled the lists.
    EXPECT_EQ(takeOff->findText(QStringLiteral("Hochfelln")), -1);
    {
        DlgLocations dialog(nullptr, QStringLiteral("Germany"), QString(), 900, 700, QStringLiteral("DLGLOCATIONS"));
        // The dialog lives on the stack; deleting itself on close would free memory that was never
        // allocated with new.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        dialog.fillLocationsFrom(places);
        dialog.show();
        EXPECT_TRUE(dialog.close());
    }
    EXPECT_GE(takeOff->findText(QStringLiteral("Hochfelln")), 0);
    EXPECT_GE(area->findText(QStringLiteral("Chiemgau")), 0);
    LocationList::setGlobalList(nullptr);
    placeViewsServices() = PlaceViewsServices{};
    placesServices().addValueToList = nullptr;
}

TEST_F(MainWindowEditor, OnATabletTheMapPaneTakesTheEditorsHeightInItsShape) {
    // On a tablet the width follows the height by 359 to 246 in whole numbers: 359 * 300 / 246 is
    // 437.8, cut to 437. Otherwise the size is fixed, even for a height of 120.
    for (const auto& [height, tablet, size] :
         {std::tuple{300, true, QSize(437, 300)}, {246, true, QSize(359, 246)},
          {300, false, QSize(359, 246)}, {120, false, QSize(359, 246)}})
        EXPECT_EQ(FlightEditor::mapPaneSize(height, tablet), size) << height << tablet;

    const FlightPtr f = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    // Puts the flag back when the test is left, also when an assertion ends it early. The old
    // value is read as the object is made, before the loop changes it.
    struct Restore {
        bool large = runFlags().largeDisplay;
        ~Restore() { runFlags().largeDisplay = large; }
    } restore;
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "normal screen");
        runFlags().largeDisplay = tablet;
        open();
        FlightEditor* editor = pane()->editor();
        editor->reread(f, true);
        editor->setStatMode(3);
        editor->drawData(true);
        QApplication::processEvents();
        // At the right edge, standing on the editor's bottom line, in the map's shape.
        const QRect map = editor->mapWindow()->geometry();
        const int h = editor->height();
        EXPECT_TRUE(editor->mapWindow()->isVisible());
        // QRect::right() and bottom() are the last pixels inside, so one is added to get the edge.
        EXPECT_EQ(map.right() + 1, editor->width());
        EXPECT_EQ(map.bottom() + 1, h);
        // On a normal screen an editor lower than 246 cuts the pane: with a height of 200 it is
        // 359 by 200, on a tablet 291 by 200.
        EXPECT_EQ(map.size(), tablet ? QSize(359 * h / 246, h) : QSize(359, std::min(246, h)));
        EXPECT_GE(map.left(), editor->initialWidth());
        QTemporaryDir shots;
        grabToPng(window, shots.path(), tablet ? "editor_map_tablet" : "editor_map_normal");
        // The next round opens a new window, and TearDown deletes whatever the pointer still
        // holds, so it must be null after this. Pending deletions run now, before the flag
        // changes.
        delete window;
        window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MainWindowEditor, LeavingTheRowCommitsOnlyWhenThePilotSaysYes) {
    const FlightPtr a = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    const FlightPtr b = addFlight({2023, 5, 2}, "13:30", "Anna", "Delta 4", "Wank");
    open();
    FlightEditor* editor = pane()->editor();
    list()->gotoFlight(a);
    editor->reread(a, true);
    auto* wing = editor->control<QComboBox>("WING");
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(wing, &focus);
    wing->setEditText("Rush 6");
    ASSERT_TRUE(editor->edited());
    ui.answers = {mb::kIdNo};
    list()->gotoFlight(b);
    EXPECT_EQ(a->wing(), "Delta 4");
    // No copies nothing and the edit stays for the pilot to see.
    EXPECT_TRUE(editor->edited());
    EXPECT_EQ(editor->fieldGet("WING").toString(), "Rush 6");
    // Reading the second flight in drops the unsaved text, and its own wing is still the old one.
    window->editor()->reread(b);
    EXPECT_EQ(editor->fieldGet("WING").toString(), "Delta 4");
    EXPECT_EQ(b->wing(), "Delta 4");

    // The list's cells reach the editor: its value lists, and a value typed into a cell.
    EXPECT_FALSE(list()->editorComboBoxList().isEmpty());
    // A value from a list cell goes into the field without marking the editor as edited, so it is
    // not taken for a change typed here.
    EXPECT_TRUE(list()->setEditorValue("PILOT", QStringLiteral("Jonas")));
    EXPECT_EQ(editor->fieldGet("PILOT").toString(), "Jonas");
    EXPECT_FALSE(editor->edited());
    EXPECT_FALSE(list()->setEditorValue("NOSUCHFIELD", 1));
}

TEST_F(MainWindowEditor, AJarLogbookGetsItsEditorAndKeepsAnEditedOnBlockTime) {
    // The class decides which editor the window builds, so it is set before open().
    logbook->setFlightClass("FLIGHTJAR");
    const FlightPtr f = addFlight({2023, 6, 1}, "10:00", "Anna");
    f->setProperty("TIMEOFFBLOCK", "09:50");
    f->setProperty("TIMEONBLOCK", "11:10");
    open();
    ASSERT_TRUE(pane());
    FlightEditor* editor = pane()->editor();
    EXPECT_EQ(editor->className(), "DTAFLIGHTJAR");
    editor->reread(f, true);
    EXPECT_EQ(editor->fieldGet("TIMEONBLOCK").toString(), "11:10:00");
    auto* onBlock = editor->control<QLineEdit>("TIMEONBLOCK");
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(onBlock, &focus);
    onBlock->setText("11:40");
    auto* copilot = editor->control<QComboBox>("PILOT2");
    QCoreApplication::sendEvent(copilot, &focus);
    copilot->setEditText("Jonas");
    ASSERT_TRUE(editor->edited());
    // Writes the fields to the flight directly, without going through the list and its question.
    commitEditor(*editor, {}, true);
    // Compares hours and minutes, so it does not matter whether the seconds were stored.
    EXPECT_EQ(f->property("TIMEONBLOCK").toString().left(5), "11:40");
    EXPECT_EQ(f->property("PILOT2").toString(), "Jonas");
    editor->reread(f, true);
    EXPECT_EQ(editor->fieldGet("TIMEONBLOCK").toString(), "11:40:00");
    // The block time follows the new on-block time: 09:50 to 11:40 is 1:50, where 11:10 would give
    // 1:20.
    EXPECT_EQ(editor->fieldGet("DAUERBLOCK").toString(), "01:50:00");
    QTemporaryDir shots;
    grabToPng(window, shots.path(), "editor_jar");
}

TEST_F(MainWindowEditor, TheBarogramWindowsShowTheFlightWithZoomAndSwitches) {
    const FlightPtr igc = addIgcFlight("napret.igc");
    if (!igc) GTEST_SKIP() << "no shared IGC files beside the project";
    open();
    FlightEditor* editor = pane()->editor();
    editor->reread(igc, true);
    // The diagram button sets the mode and opens the barogram window of the flight.
    editor->control<QAbstractButton>("PSHBARO")->click();
    EXPECT_EQ(editor->statMode(), 2);
    // There are two such windows: false names the one with charts, true the one with just the map.
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->flight(), igc);
    EXPECT_TRUE(charts->isVisible());
    EXPECT_TRUE(charts->pane()->hasCharts());
    ASSERT_TRUE(charts->baroPreset());
    // Zooming doubles the factor, stops at its bound and goes back to 1.
    for (int i = 0; i < 10; ++i) charts->pshZoomIn();
    // From 1, six doublings reach 64 and the other presses change nothing; without the bound ten
    // would give 1024.
    EXPECT_EQ(charts->factor(), 64);
    for (int i = 0; i < 10; ++i) charts->pshZoomOut();
    EXPECT_EQ(charts->factor(), 1);
    // Taking the map away turns the analysis mode on. It is switched back before the grab, so the
    // picture has the map.
    charts->findChild<QCheckBox*>("CHKMAP")->setChecked(false);
    EXPECT_TRUE(charts->analysisMode());
    QTemporaryDir shots;
    charts->findChild<QCheckBox*>("CHKMAP")->setChecked(true);
    grabToPng(charts, shots.path(), "baro_window");
    // The map button opens the map-only window without the charts' strip.
    editor->control<QAbstractButton>("PSHMAP")->click();
    BaroWindow* map = BaroWindow::instance(true);
    ASSERT_TRUE(map);
    EXPECT_NE(map, charts);
    EXPECT_FALSE(map->pane()->hasCharts());
    // isHidden() is true only for a widget hidden on its own account, so the answer does not
    // depend on the window around it being shown.
    EXPECT_TRUE(map->findChild<QComboBox*>("CMBPRESET")->isHidden());
    grabToPng(map, shots.path(), "map_window");
    // TearDown deletes just the main window, so the test removes these two itself.
    delete map;
    delete charts;
}

// What the analysis of a track gives, read afresh from its file.
std::shared_ptr<RawFlightFromIgc> analysisOf(const QString& path) {
    auto raw = RawFlightFromIgc::create();
    // Null means the file could not be read. The result comes straight from the track, without
    // flight or editor, so it can serve as the yardstick for both.
    return raw->rereadFromIgcFile(path, 0, false, false, {}, {}, true) ? raw : nullptr;
}

TEST_F(MainWindowEditor, FlightsAcrossMidnightUtcShowTheValuesOfTheirTrack) {
    // Our own short flight from 23:58 to 00:01 UTC, and the shared one from 23:48 to 04:08.
    QStringList files{QStringLiteral(VS_TEST_DATA "/igc/midnight.igc")};
    const QString shared = QStringLiteral(VS_SHARED_DATA "/igc/new_zealand.igc");
    if (QFile::exists(shared)) files << shared;
    open();
    FlightEditor* editor = pane()->editor();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString incoming = program.path() + "incoming/";
        QDir().mkpath(incoming);
        const QString path = incoming + QFileInfo(file).fileName();
        // The import gets a copy, so the test data stay as they are. QFile::copy fails if the name
        // is already there, so each file may appear once.
        ASSERT_TRUE(QFile::copy(file, path));
        ui.answers.clear();
        window->importFiles({path});
        FlightPtr flight;
        // The name is compared without regard to case, since the stored one may be written
        // differently from the file's.
        for (const FlightPtr& f : logbook->flights())
            if (f->igc().compare(QFileInfo(file).fileName(), Qt::CaseInsensitive) == 0) flight = f;
        ASSERT_TRUE(flight);
        const auto track = analysisOf(file);
        ASSERT_TRUE(track);
        // The pilot chooses the flight in the list; the editor follows.
        ASSERT_TRUE(list()->listWindow()->browser().gotoFlight(flight));
        // Calls the handler directly, so the test need not wait for the timer that delays the
        // editor after a move in the list.
        list()->listWindow()->browser().editorTimerFired();
        ASSERT_EQ(editor->flight(), flight);
        for (int mode : {1, 2}) {
            editor->setStatMode(mode);
            editor->drawData(true);
            // The field holds one decimal, so it can differ from the track by up to 0.05: 10.24
            // reads as 10.2. The tolerance is a little above that.
            EXPECT_NEAR(editor->fieldGet("MAXASCENT").toDouble(), track->maxAscent(), 0.051) << mode;
            EXPECT_NEAR(editor->fieldGet("MAXDESCENT").toDouble(), track->maxDescent(), 0.051) << mode;
            // What the pilot reads: one decimal, whole in its field.
            for (const auto& [name, value] : {std::pair{"MAXASCENT", track->maxAscent()},
                                              {"MAXDESCENT", track->maxDescent()},
                                              {"DISTANCE", flight->distance()}}) {
                auto* field = editor->control<QLineEdit>(name);
                ASSERT_TRUE(field);
                EXPECT_EQ(field->text(), QString::number(value, 'f', 1)) << name;
                // The text must fit with 4 pixels to spare: in a field 60 wide it may take 56.
                EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), field->width() - 4) << name;
            }
            EXPECT_EQ(editor->fieldGet("SPEED").toInt(), track->vMax()) << mode;
            // The editor shows whole minutes: a duration of 00:03:25 in the track reads as
            // 00:03:00.
            EXPECT_EQ(editor->fieldGet("DAUER").toString(), track->baro()->dauer().left(5) + ":00") << mode;
        }
        // Fixed values for the shared file would catch the editor and the analysis agreeing on a
        // wrong number.
        if (file == shared) {
            EXPECT_EQ(editor->control<QLineEdit>("MAXASCENT")->text(), "10.2");
            EXPECT_EQ(editor->control<QLineEdit>("MAXDESCENT")->text(), "-11.8");
        }
        // Extremes stored by an older analysis go when the flight is read again from its track.
        flight->setMaxAscent(16.25);
        flight->setMaxDescent(-23.75);
        EXPECT_TRUE(list()->runCommand(QStringLiteral("PSHVERWERFEFLUGAENDERUNGEN")));
        EXPECT_NEAR(flight->maxAscent(), track->maxAscent(), 0.051);
        EXPECT_NEAR(flight->maxDescent(), track->maxDescent(), 0.051);
        EXPECT_GE(flight->maxA1(), flight->altStart());
    }
}

TEST_F(MainWindowEditor, TheHighestAltitudeIsNeverBelowTheTakeOff) {
    // A sled ride straight down from the launch, and a shared flight that does the same.
    QStringList files{QStringLiteral(VS_TEST_DATA "/igc/sled_ride.igc")};
    const QString shared = QStringLiteral(VS_SHARED_DATA "/igc/new_date_format.igc");
    if (QFile::exists(shared)) files << shared;
    open();
    FlightEditor* editor = pane()->editor();
    const QString incoming = program.path() + "incoming/";
    QDir().mkpath(incoming);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = incoming + QFileInfo(file).fileName();
        ASSERT_TRUE(QFile::copy(file, path));
        window->importFiles({path});
        FlightPtr flight;
        for (const FlightPtr& f : logbook->flights())
            if (f->igc().compare(QFileInfo(file).fileName(), Qt::CaseInsensitive) == 0) flight = f;
        ASSERT_TRUE(flight);
        ASSERT_TRUE(list()->listWindow()->browser().gotoFlight(flight));
        list()->listWindow()->browser().editorTimerFired();
        ASSERT_EQ(editor->flight(), flight);
        // With a take-off altitude of 0 the next check could pass on empty fields, so a real
        // altitude is required first.
        EXPECT_GT(editor->fieldGet("ALTSTART").toInt(), 0);
        EXPECT_GE(editor->fieldGet("MAXA1").toInt(), editor->fieldGet("ALTSTART").toInt());
        EXPECT_GE(flight->maxA1(), flight->altStart());
    }
}

TEST_F(MainWindowEditor, TheDiagramShowsEveryChosenFlightsCharts) {
    open();
    FlightEditor* editor = pane()->editor();
    const QString incoming = program.path() + "incoming/";
    QDir().mkpath(incoming);
    QStringList names;
    for (const char* name : {"midnight.igc", "gnss_spike.igc"}) {
        const QString path = incoming + QString::fromLatin1(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VS_TEST_DATA "/igc/") + QString::fromLatin1(name), path));
        names << path;
    }
    window->importFiles(names);
    ASSERT_EQ(logbook->count(), 2);
    // Starts in the statistics mode, so that moving to a flight does not load its charts before
    // the loop checks that it has none.
    editor->setStatMode(1);
    for (const FlightPtr& f : logbook->flights()) {
        // Imported flights keep no charts; no chart window has been opened for either.
        ASSERT_FALSE(f->hasBaro());
        ASSERT_TRUE(list()->listWindow()->browser().gotoFlight(f));
        list()->listWindow()->browser().editorTimerFired();
        ASSERT_EQ(editor->flight(), f);
        // The pilot chooses the diagram.
        editor->control<QAbstractButton>("BARO")->click();
        ASSERT_EQ(editor->statMode(), 2);
        EXPECT_TRUE(editor->baroWindow()->isVisible());
        EXPECT_EQ(editor->baroWindow()->flight(), f);
        ASSERT_TRUE(f->hasBaro());
        EXPECT_FALSE(flightBaro(*f)->graphValues().isEmpty());
        EXPECT_TRUE(editor->baroWindow()->mouseControlAllowed());
        // Back to the statistics mode before the next flight is chosen; in the diagram mode the
        // move itself would load its charts and the first check of the loop would fail.
        editor->setStatMode(1);
    }
    // In the diagram mode the next flight brings its charts as the list moves to it.
    const FlightPtr first = logbook->flights().first();
    const FlightPtr second = logbook->flights().last();
    // The loop has loaded charts for this flight, so they are removed to start without them again.
    removeBarogram(*second, true);
    ASSERT_FALSE(second->hasBaro());
    editor->control<QAbstractButton>("BARO")->click();
    ASSERT_TRUE(list()->listWindow()->browser().gotoFlight(second));
    list()->listWindow()->browser().editorTimerFired();
    EXPECT_EQ(editor->baroWindow()->flight(), second);
    ASSERT_TRUE(second->hasBaro());
    EXPECT_FALSE(flightBaro(*second)->graphValues().isEmpty());
    EXPECT_NE(first, second);
    const QString dir = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window->grab().save(dir + "/editor-diagram.png");
}

TEST_F(MainWindowEditor, AContestOptimisationShowsInTheEditorAtOnce) {
    open();
    FlightEditor* editor = pane()->editor();
    const QString path = program.path() + "midnight.igc";
    ASSERT_TRUE(QFile::copy(QStringLiteral(VS_TEST_DATA "/igc/midnight.igc"), path));
    window->importFiles({path});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr f = logbook->flights().first();
    // Clears what the import may have worked out, so that the distance checked below can only come
    // from the command.
    f->setOptimizedIgc(nullptr);
    f->setXcKm(0);
    f->setXcPunkte(0);
    ASSERT_TRUE(list()->listWindow()->browser().gotoFlight(f));
    list()->listWindow()->browser().editorTimerFired();
    ASSERT_EQ(editor->flight(), f);
    EXPECT_EQ(editor->fieldGet("XCKM").toDouble(), 0);
    // The list's contest optimisation of its current flight (Alt+O).
    EXPECT_TRUE(list()->runCommand(QStringLiteral("PSHOPTIMIZE")));
    ASSERT_GT(f->xcKm(), 0);
    EXPECT_EQ(editor->control<QLineEdit>("XCKM")->text(), QString::number(f->xcKm(), 'f', 1));
    EXPECT_EQ(editor->control<QLineEdit>("XCPUNKTE")->text(), QString::number(f->xcPunkte(), 'f', 1));
    EXPECT_EQ(editor->control<QLineEdit>("DISTANCE")->text(), QString::number(f->distance(), 'f', 1));
    EXPECT_FALSE(editor->edited());
    // Saved with another change, the result keeps its full precision.
    const double km = f->xcKm();
    auto* wing = editor->control<QComboBox>("WING");
    QFocusEvent focus(QEvent::FocusIn);
    QCoreApplication::sendEvent(wing, &focus);
    wing->setEditText("Rush 6");
    ASSERT_TRUE(editor->edited());
    commitEditor(*editor, {}, true);
    EXPECT_EQ(f->wing(), "Rush 6");
    // Compared exactly: had the commit read the field's text back, a distance of 3.14 would have
    // become 3.1.
    EXPECT_EQ(f->xcKm(), km);
}

TEST_F(MainWindowEditor, TheStatisticsStartOnTheNewestYearThatHasFlights) {
    // Two flights in 2021 and three in 2023, so the total tells which year is drawn; 2022 stays
    // empty.
    for (int day : {3, 4}) addFlight({2021, 6, day}, "12:30", "Anna");
    for (int day : {5, 6, 7}) addFlight({2023, 8, day}, "11:00", "Anna");
    open();
    FlightEditor* editor = pane()->editor();
    list()->listWindow()->browser().editorTimerFired();
    editor->control<QAbstractButton>("STATISTIK")->click();
    ASSERT_EQ(editor->statMode(), 1);
    auto* periods = editor->control<QComboBox>("CMBYEAR");
    auto* chart = dynamic_cast<BarChart*>(editor->chartBox());
    ASSERT_TRUE(periods && chart);
    const auto year = [](int y) { return pdbTxt(10046) + " (" + QString::number(y) + ")"; };
    const auto flights = [chart] {
        double n = 0;
        for (const BarRow& r : chart->rows()) n += r.value;
        return n;
    };
    // The first statistic counts flights, here by the months of the newest year with flights.
    EXPECT_EQ(periods->currentText(), year(2023));
    EXPECT_EQ(chart->rows().size(), 12);
    EXPECT_EQ(flights(), 3);
    EXPECT_FALSE(editor->edited());

    // The first switch to another year draws that year; nothing counts as an edit.
    const int index2021 = periods->findText(year(2021));
    ASSERT_GE(index2021, 0);
    periods->setCurrentIndex(index2021);
    EXPECT_EQ(flights(), 2);
    EXPECT_FALSE(editor->edited());
    // Text typed into the year box is not an edit of the flight, unlike text typed into a flight's
    // field.
    periods->setEditText("2023");
    EXPECT_FALSE(editor->edited());
    // The choice stays while the pilot goes from flight to flight.
    periods->setCurrentIndex(index2021);
    const FlightPtr next = logbook->flights().first();
    ASSERT_TRUE(list()->listWindow()->browser().gotoFlight(next));
    list()->listWindow()->browser().editorTimerFired();
    EXPECT_EQ(periods->currentText(), year(2021));
    EXPECT_EQ(flights(), 2);
    EXPECT_FALSE(editor->edited());

    // The statistics window opens on what the editor shows.
    window->runCommand(QStringLiteral("SHOWDLGSTATMODAL"));
    // The command returns with the window still open and hands back no pointer, so it is looked up
    // among the visible top-level windows.
    DlgStatModal* statistics = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DlgStatModal*>(w); d && d->isVisible()) statistics = d;
    ASSERT_TRUE(statistics);
    auto* shown = statistics->findChild<BarChart*>();
    ASSERT_TRUE(shown);
    double inWindow = 0;
    for (const BarRow& r : shown->rows()) inWindow += r.value;
    // The two flights of 2021: the window took over the year chosen in the editor.
    EXPECT_EQ(inWindow, 2);
    EXPECT_FALSE(editor->edited());
    const QString dir = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        window->grab().save(dir + "/editor-statistics.png");
        statistics->grab().save(dir + "/statistics-window.png");
    }
    window->runCommand(QStringLiteral("SHOWDLGTOTALMODAL"));
    // The statistics window is still open, so the search asks for the more special type; its
    // pointer converts to the base class.
    DlgStatModal* totals = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DlgTotalModal*>(w); d && d->isVisible()) totals = d;
    ASSERT_TRUE(totals);
    if (!dir.isEmpty()) totals->grab().save(dir + "/totals-window.png");
    // Both windows are still open and are deleted here, before TearDown removes the main window
    // and the services.
    delete totals;
    delete statistics;
}

}  // namespace
}  // namespace vs::test
