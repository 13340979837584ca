// The editor as the main window's lower pane: a flight of the shared IGC files chosen in
// the list fills the editor, its barogram and map; an edit is committed when the list
// moves on; a JAR-style logbook gets its own editor. The window is grabbed into PNGs
// (VS_SCREENSHOT_DIR to look at them).

#include <QApplication>
#include <QTemporaryDir>

#include "../../ui/ui_test_helpers.h"
#include "editor_fixture.h"
#include <QCheckBox>

#include "windows/editors/flight_editor_pane.h"
#include "windows/editors/images_pane.h"
#include "windows/main/connection_probe.h"
#include "windows/main/settings_wiring.h"

namespace vs::test {
namespace {

class MainWindowEditor : public FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        config->noPing = true;
        config->fastStart = false;
        config->statMode = 2;
        ConnectionProbe::setTest([] { return false; });
        installWindowServices();
        setKeyState(nullptr);
        installFlightListPane();
        installFlightEditorPane();
    }
    void TearDown() override {
        delete window;
        setFlightListFactory({});
        setFlightEditorFactory({});
        uninstallWindowServices();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectionProbe::setTest({});
        FlightListFixture::TearDown();
    }
    void open() {
        window = new SdiLogbuch;
        window->resize(1280, 800);
        window->refreshMenu(true);
        window->show();
        QApplication::processEvents();
    }
    MainFlightEditorPane* pane() const { return dynamic_cast<MainFlightEditorPane*>(window->editor()); }
    MainFlightListPane* list() const { return dynamic_cast<MainFlightListPane*>(window->browser()); }

    SdiLogbuch* window = nullptr;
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
    QCoreApplication::sendEvent(wing, &focus);
    wing->setEditText("Rush 6");
    ASSERT_TRUE(editor->edited());
    ui.answers = {mb::kIdYes};
    list()->gotoFlight(igc);
    EXPECT_EQ(hand->wing(), "Rush 6");
    EXPECT_FALSE(editor->edited());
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
    window->editor()->reread(b);
    EXPECT_EQ(editor->fieldGet("WING").toString(), "Delta 4");
    EXPECT_EQ(b->wing(), "Delta 4");

    // The list's cells reach the editor: its value lists, and a value typed into a cell.
    EXPECT_FALSE(list()->editorComboBoxList().isEmpty());
    EXPECT_TRUE(list()->setEditorValue("PILOT", QStringLiteral("Jonas")));
    EXPECT_EQ(editor->fieldGet("PILOT").toString(), "Jonas");
    EXPECT_FALSE(editor->edited());
    EXPECT_FALSE(list()->setEditorValue("NOSUCHFIELD", 1));
}

TEST_F(MainWindowEditor, AJarLogbookGetsItsEditorAndKeepsAnEditedOnBlockTime) {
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
    commitEditor(*editor, {}, true);
    EXPECT_EQ(f->property("TIMEONBLOCK").toString().left(5), "11:40");
    EXPECT_EQ(f->property("PILOT2").toString(), "Jonas");
    editor->reread(f, true);
    EXPECT_EQ(editor->fieldGet("TIMEONBLOCK").toString(), "11:40:00");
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
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->flight(), igc);
    EXPECT_TRUE(charts->isVisible());
    EXPECT_TRUE(charts->pane()->hasCharts());
    ASSERT_TRUE(charts->baroPreset());
    // Zooming doubles the factor, stops at its bound and goes back to 1.
    for (int i = 0; i < 10; ++i) charts->pshZoomIn();
    EXPECT_EQ(charts->factor(), 64);
    for (int i = 0; i < 10; ++i) charts->pshZoomOut();
    EXPECT_EQ(charts->factor(), 1);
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
    EXPECT_TRUE(map->findChild<QComboBox*>("CMBPRESET")->isHidden());
    grabToPng(map, shots.path(), "map_window");
    delete map;
    delete charts;
}

}  // namespace
}  // namespace vs::test
