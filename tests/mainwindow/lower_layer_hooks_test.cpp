// What the lower layers ask of the running program, answered through the windows as the
// program builds them: the Ctrl key, a marker moved in the editor's barogram, the editor's
// value lists, the logbook's HTML questions, the statistics windows following the flights,
// a field restored from the recording, the paste commands of the flight list, a group edit,
// the instrument read's marks and the JAR-style editor's barogram window.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../ui/ui_test_helpers.h"
#include "dialogs/settings/bar_chart.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "ui/menus/menu_object.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_from_raw.h"
#include "logbook/value_lists.h"
#include "tracks/raw_flight.h"
#include "ui/html_dialog.h"
#include "ui/small_controls.h"
#include "ui/time_edit.h"
#include "window_fixture.h"
#include "windows/display/baro_controller.h"
#include "windows/display/display_interfaces.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_pane.h"
#include "windows/editors/images_window.h"
#include "windows/editors/info_panes.h"
#include "wiring/flight_editor_wiring.h"
#include "wiring/instrument_wiring.h"

namespace vs {
namespace {

class LowerLayerHooks : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
    }
    void TearDown() override {
        setModifierQuery({});
        setKeyState(nullptr);
        delete BaroWindow::instance(false);
        delete ImagesWindow::instance();
        WindowFixture::TearDown();
    }
    // A flight of an IGC file, imported as the pilot imports one.
    FlightPtr importFlight(const QString& name, const QDate& date, const QTime& start) {
        IgcImportArguments args;
        args.files = {flightFile(name, date, start)};
        args.autoCommit = true;
        const IgcImportResult result = window->importIgcs(args);
        return result.added.isEmpty() ? nullptr : result.added.first();
    }
    FlightEditor* editor() const { return editorPane()->editor(); }
    FlightBrowser& browser() const { return listPane()->listWindow()->browser(); }
    // The list moves to the flight and the editor shows it, as after the list's short wait.
    void show(const FlightPtr& f) {
        listPane()->gotoFlight(f);
        browser().editorTimerFired();
    }
    // The cells the list shows for the flight.
    QVariantList rowOf(const FlightPtr& f) const {
        RowServer* s = browser().server();
        for (int r = 1; r <= s->recCount(); ++r)
            if (s->flightOf(r) == f) return s->row(r);
        return {};
    }
};

TEST_F(LowerLayerHooks, TheCtrlKeyCountsAsCtrl) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_FALSE(ctrlPressed());
    QTest::keyPress(window->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(ctrlPressed());
    QTest::keyRelease(window->windowHandle(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(ctrlPressed());
}

TEST_F(LowerLayerHooks, AMarkerSetOrMovedInTheBarogramChangesTheLogbook) {
    const FlightPtr f = importFlight("a.igc", QDate(2024, 5, 1), QTime(10, 0));
    ASSERT_TRUE(f);
    window->resize(1280, 800);
    window->show();
    show(f);
    editor()->setStatMode(2);
    editor()->drawData(true);
    BaroPane* pane = editor()->baroWindow();
    ASSERT_TRUE(pane && pane->isVisible() && pane->controller());
    pane->render();
    window->setChange(false);
    BaroGraphicsController& c = *pane->controller();
    const auto xAt = [&c](double seconds) { return c.graphics()->getPhysCoordX(c.chartWorldXOfTime(seconds)); };
    setModifierQuery([] { return ModifierState{true, false}; });

    c.onMouseAction(kLeftButtonUp, xAt(900), pane->height() / 2);
    const QString first = f->startUtc();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_TRUE(window->changed());

    // A take-off marker that is there already, moved: a change too.
    window->setChange(false);
    c.onMouseAction(kLeftButtonUp, xAt(1200), pane->height() / 2);
    EXPECT_NE(f->startUtc(), first);
    EXPECT_TRUE(window->changed());
}

TEST_F(LowerLayerHooks, APilotNewToTheLogbookIsOfferedAtTheNextFlight) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1));
    const FlightPtr b = addFlight(QDate(2024, 5, 2));
    window->refreshBrowser();
    show(a);
    auto* pilots = editor()->control<QComboBox>("PILOT");
    ASSERT_TRUE(pilots);
    EXPECT_EQ(pilots->findText("Berta Neu"), -1);
    b->setPilot("Berta Neu");  // as saved with a flight: the logbook's list grows
    show(a);
    EXPECT_GE(pilots->findText("Berta Neu"), 0);
}

TEST_F(LowerLayerHooks, TheOrphanQuestionIsAnHtmlPageWhoseCloseButtonKeepsTheFiles) {
    const QString orphan = data("Flugbuch/orphan.igc");
    ASSERT_TRUE(test::writeFile(orphan, test::igcFlight(QDate(2024, 5, 1), QTime(10, 0), 47.6, 11.5)));
    int pages = 0;
    QTemporaryDir shots;
    window->resize(1100, 700);
    window->show();
    const auto answer = [&pages, &shots](bool ok) {
        QTimer::singleShot(0, [&pages, &shots, ok] {
            auto* page = qobject_cast<DlgHtml*>(QApplication::activeModalWidget());
            if (!page) return;
            if (++pages == 1) test::grabToPng(page, shots.path(), "orphan_question");
            if (ok) page->okButton()->click();
            else page->close();
        });
    };
    answer(false);
    window->runCommand("RemoveOrphandedIGCs");
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(QFileInfo::exists(orphan));
    answer(true);
    window->runCommand("RemoveOrphandedIGCs");
    EXPECT_EQ(pages, 2);
    EXPECT_FALSE(QFileInfo::exists(orphan));
}

TEST_F(LowerLayerHooks, AnOpenTotalsWindowFollowsTheFlights) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    show(a);
    window->runCommand("SHOWDLGTOTALMODAL");
    auto* totals = window->findChild<DlgTotalModal*>();
    ASSERT_TRUE(totals);
    const QList<BarRow> before = totals->graphGroupBox()->rows();
    const FlightPtr b = addFlight(QDate(2024, 5, 2));
    b->setTimeLand("13:30");
    window->refreshBrowser();
    show(b);
    QStringList was, now;
    for (const BarRow& r : before) was << r.caption + r.valueText;
    for (const BarRow& r : totals->graphGroupBox()->rows()) now << r.caption + r.valueText;
    EXPECT_NE(now, was);
    delete totals;
}

TEST_F(LowerLayerHooks, ADoubleClickRestoresTheRecordedValue) {
    const FlightPtr f = importFlight("a.igc", QDate(2024, 5, 1), QTime(10, 0));
    ASSERT_TRUE(f);
    const auto recorded = f->recordedValue("MAXA2");
    ASSERT_TRUE(recorded);
    f->setProperty("MAXA2", 9999);
    window->show();
    show(f);
    window->setChange(false);
    auto* field = editor()->control<SleAutoUpdate>("MAXA2");
    ASSERT_TRUE(field);
    QTest::mouseDClick(field, Qt::LeftButton);
    EXPECT_EQ(flightvalues::valueText(f->property("MAXA2")), flightvalues::valueText(recorded->first));
    EXPECT_EQ(editor()->fieldGet("MAXA2").toString(), flightvalues::valueText(recorded->first));
    EXPECT_TRUE(window->changed());
}

TEST_F(LowerLayerHooks, ThePasteEntriesNameWhatTheyTakeAndFillTheEditor) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1));
    const FlightPtr b = addFlight(QDate(2024, 5, 2));
    const FlightPtr c = addFlight(QDate(2024, 5, 3));
    a->setPilot("Anna & Co");
    b->setPilot("Berta");
    c->setPilot("Carl");
    window->refreshBrowser();
    show(a);
    ASSERT_TRUE(listPane()->runCommand("PSHFLUGKOPIEREN"));
    Menzul* menu = listPane()->listWindow()->contextMenu();
    const auto entry = [menu](const char* event) -> QAction* {
        for (const auto& [name, number] : menu->itemList())
            if (name.compare(event, Qt::CaseInsensitive) == 0) return menu->action(number);
        return nullptr;
    };
    ASSERT_TRUE(entry("pshPastePilot") && entry("pshPasteWing"));
    EXPECT_EQ(entry("pshPastePilot")->text(), pdbTxt(14283) + " " + pdbTxt(12401) + " 'Anna && Co'");
    EXPECT_TRUE(entry("pshPastePilot")->isEnabled());
    EXPECT_FALSE(entry("pshPasteWing")->isEnabled());  // the copied flight has no glider
    QMenu* paste = nullptr;
    for (QAction* a : menu->popupMenu()->actions())
        if (a->menu() && a->text() == pdbTxt(97500)) paste = a->menu();
    ASSERT_TRUE(paste);
    paste->popup(QPoint(0, 0));
    QTemporaryDir shots;
    test::grabToPng(paste, shots.path(), "paste_details_menu");
    paste->hide();

    // Without Shift the current flight takes it, and the editor shows it at once.
    show(b);
    ASSERT_TRUE(listPane()->runCommand("PSHPASTEPILOT"));
    EXPECT_EQ(b->pilot(), "Anna & Co");
    EXPECT_EQ(editor()->fieldGet("PILOT").toString(), "Anna & Co");
    EXPECT_TRUE(window->changed());

    // With Shift the pilot chooses the flights.
    struct Shift : KeyState {
        bool shift() const override { return true; }
    };
    setKeyState(std::make_unique<Shift>());
    ui.choices = {1};  // all flights
    ASSERT_TRUE(listPane()->runCommand("PSHPASTEPILOT"));
    setKeyState(nullptr);
    EXPECT_EQ(c->pilot(), "Anna & Co");
}

TEST_F(LowerLayerHooks, PastingTheTimeZoneOntoATrackWithoutUtcTimesTakesThemFromTheTrack) {
    const FlightPtr f = importFlight("a.igc", QDate(2024, 5, 1), QTime(10, 0));
    ASSERT_TRUE(f);
    const auto raw = f->rawFlightAs<RawFlight>();
    ASSERT_TRUE(raw);
    const QString utcStart = raw->timeStartUtc();
    ASSERT_FALSE(utcStart.isEmpty());
    // As an older logbook kept it: no UTC times with the raw flight, no barogram in memory.
    raw->setTimeStartUtc(QString());
    raw->setTimeLandUtc(QString());
    removeBarogram(*f, false);
    const FlightPtr source = addFlight(QDate(2024, 5, 2));
    source->setUtcOffset("03:00");
    source->setUtcOffsetMode(1);
    window->refreshBrowser();
    show(source);
    ASSERT_TRUE(listPane()->runCommand("PSHFLUGKOPIEREN"));
    show(f);
    ASSERT_TRUE(listPane()->runCommand("PSHPASTEUTC"));
    EXPECT_EQ(raw->timeStartUtc(), utcStart);
    EXPECT_EQ(f->timeStart().left(5), QTime::fromString(utcStart.left(5), "hh:mm").addSecs(3 * 3600).toString("hh:mm"));
}

TEST_F(LowerLayerHooks, AGroupEditShowsTheNewValueInEveryTickedRow) {
    QList<FlightPtr> flights;
    for (int day = 1; day <= 3; ++day) flights << addFlight(QDate(2024, 5, day));
    window->refreshBrowser();
    show(flights.first());
    ctrlClick(flights.mid(1));
    ASSERT_EQ(window->visibleAndCheckedFlights().size(), 3);
    browser().editorTimerFired();
    // The pilot types the glider into the editor and saves.
    auto* wing = editor()->control<QComboBox>("WING");
    ASSERT_TRUE(wing);
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(wing, &focus);
    wing->setEditText("Delta 4");
    editor()->pshSave();
    for (const FlightPtr& f : flights) {
        EXPECT_EQ(f->wing(), "Delta 4");
        EXPECT_EQ(rowOf(f), asRow(*f)) << f->id().toStdString();
    }
}

TEST_F(LowerLayerHooks, ReadingAnInstrumentLeavesTheMarksAsTheyWere) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1));
    const FlightPtr b = addFlight(QDate(2024, 5, 2));
    window->refreshBrowser();
    for (const FlightPtr& f : logbook->flights()) f->setMarked(false);
    readDeviceHooks(*window).finished(b);
    EXPECT_EQ(listPane()->currentFlight(), b);
    EXPECT_FALSE(a->marked());
    EXPECT_FALSE(b->marked());
}

TEST_F(LowerLayerHooks, PicturesDroppedInThePicturesWindowShowInTheListRow) {
    const FlightPtr f = addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    show(f);
    installImagesWindow(*window);
    window->runCommand("SHOWDLGIMAGES");
    ImagesWindow* pictures = ImagesWindow::instance();
    ASSERT_TRUE(pictures);
    const QVariantList before = rowOf(f);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = program.path() + "incoming/summit.png";
    QDir().mkpath(program.path() + "incoming");
    ASSERT_TRUE(picture.save(path));
    pictures->pane()->dropFiles({path}, false);
    EXPECT_NE(rowOf(f), before);
    EXPECT_EQ(rowOf(f), asRow(*f));
}

TEST_F(LowerLayerHooks, ColouredBoxesColourTheirCaptions) {
    auto* country = editor()->control<CmbFlat>("COUNTRYCODE");
    ASSERT_TRUE(country);
    ASSERT_EQ(country->labelControl(), editor()->control<QLabel>("FIXEDTEXT22"));
    setControlBackground(country, QColor(255, 200, 200));
    EXPECT_EQ(country->labelControl()->palette().color(QPalette::Window), QColor(255, 200, 200));
    window->resize(1100, 700);
    window->show();
    QTemporaryDir shots;
    test::grabToPng(editor(), shots.path(), "editor_coloured_caption");
    for (const auto& [box, caption] : {std::pair{"STARTART", "FIXEDTEXT23"}, {"WINDBEARING", "FIXEDTEXT10"}})
        EXPECT_EQ(editor()->control<CmbFlat>(box)->labelControl(), editor()->control<QLabel>(caption)) << box;
}

TEST_F(LowerLayerHooks, TheJarEditorsBarogramOpensTheBarogramWindow) {
    ui.choices = {2};
    window->runCommand("SetLogbuchClass");
    ASSERT_EQ(window->editor()->className(), "DTAFLIGHTJAR");
    const FlightPtr f = addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    show(f);
    auto* owner = dynamic_cast<InfoPaneOwner*>(editor());
    ASSERT_TRUE(owner);
    owner->showBaroWindow(f, false);
    ASSERT_TRUE(BaroWindow::instance(false));
    EXPECT_EQ(BaroWindow::instance(false)->flight(), f);
}

}  // namespace
}  // namespace vs
