// The flight list as the main window's upper pane: the rows of the main logbook, the
// status bar's count and filter, the toolbar's filter box, the main window's forwarded
// commands, and the editor that follows the list's cursor.

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <algorithm>

#include "app/startup_tables.h"
#include "ui/menus/command_registry.h"
#include "flightlist_fixture.h"
#include "windows/flightlist/filter_box.h"
#include "foundation/message_boxes.h"
#include "foundation/shell.h"
#include "logbook/flight_text.h"
#include "tracks/raw_flight.h"
#include "ui/window_manager.h"
#include "places/places_settings.h"
#include "wiring/flight_editor_wiring.h"
#include "wiring/flight_list_wiring.h"
#include "mainwindow/connection_probe.h"
#include "mainwindow/settings_wiring.h"

namespace vs::test {
namespace {

class MainPaneTest : public FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        // The main window never reaches the network here.
        config->noPing = true;
        config->fastStart = true;
        ConnectionProbe::setTest([] { return false; });
        installWindowServices();
        setKeyState(nullptr);
        // The panes and hooks as the program wires them.
        panes = programPanes(programFlightListLinks());
    }
    void TearDown() override {
        delete window;
        setUrlOpener({});
        setDefaultProgramQuery({});
        placesSettings() = savedPlaces_;
        uninstallWindowServices();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectionProbe::setTest({});
        FlightListFixture::TearDown();
    }
    MainFlightListPane* pane() const { return dynamic_cast<MainFlightListPane*>(window->browser()); }

    void open() {
        window = new SdiLogbuch(panes);
        window->resize(1200, 800);
        window->refreshMenu(true);
        window->show();
        QApplication::processEvents();
    }

    SdiLogbuch* window = nullptr;
    MainWindowPanes panes;

private:
    PlacesSettings savedPlaces_ = placesSettings();
};

// Three minutes at one place east of Innsbruck, moving east a little each second: a minute
// level at 1000 m, a minute climbing 3 m/s, a minute sinking 3 m/s, then level again.
QByteArray climbAndSinkIgc() {
    QByteArray igc = "AXXXTST\r\nHFDTE150723\r\nHFPLTPILOTINCHARGE: Erika Muster\r\nHFGTYGLIDERTYPE: Testwing 3\r\n";
    int altitude = 1000;
    for (int s = 0; s < 240; ++s) {
        if (s > 60 && s <= 120) altitude += 3;
        else if (s > 120 && s <= 180) altitude -= 3;
        const int minutes = 24000 + s * 10;  // thousandths of a minute east of 11 degrees
        igc += QStringLiteral("B10%1%2%3N011%4E%5%6%7\r\n")
                   .arg(s / 60, 2, 10, QLatin1Char('0'))
                   .arg(s % 60, 2, 10, QLatin1Char('0'))
                   .arg(QStringLiteral("4712000"))
                   .arg(minutes, 5, 10, QLatin1Char('0'))
                   .arg(QStringLiteral("A"))
                   .arg(altitude, 5, 10, QLatin1Char('0'))
                   .arg(altitude, 5, 10, QLatin1Char('0'))
                   .toLatin1();
    }
    return igc;
}

// The placemarks of a KML in order: the number of each one's climb style ("asc2" gives 2;
// 0 without one) and its coordinates.
struct KmlLine {
    int style = 0;
    QStringList coordinates;
};
QList<KmlLine> kmlLines(const QString& kml) {
    QList<KmlLine> lines;
    static const QRegularExpression placemark(QStringLiteral("<Placemark>(.*?)</Placemark>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression style(QStringLiteral("<styleUrl>#asc(\\d+)</styleUrl>"));
    static const QRegularExpression coordinates(QStringLiteral("<coordinates>(.*?)</coordinates>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    for (auto it = placemark.globalMatch(kml); it.hasNext();) {
        const QString body = it.next().captured(1);
        KmlLine line;
        if (const auto m = style.match(body); m.hasMatch()) line.style = m.captured(1).toInt();
        line.coordinates = coordinates.match(body).captured(1).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                     Qt::SkipEmptyParts);
        lines.append(line);
    }
    return lines;
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(MainPaneTest, TheMainWindowHostsTheFlightList) {
    const FlightPtr wank = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    const FlightPtr brauneck = addFlight({2023, 5, 3}, "14:00", "Anna", "Delta 4", "Brauneck");
    addFlight({2023, 5, 2}, "09:15", "Jonas", "Rush 6", "Wank");
    window = new SdiLogbuch(panes);
    window->resize(1100, 700);
    window->refreshMenu(true);
    window->show();
    QApplication::processEvents();

    ASSERT_TRUE(pane());
    FlightListWindow* list = pane()->listWindow();
    EXPECT_EQ(list->parentWidget() ? list->window() : nullptr, window);
    // Newest first, with the count in the status bar.
    EXPECT_EQ(pane()->visibleFlights().size(), 3);
    EXPECT_EQ(pane()->visibleFlights().first(), brauneck);
    EXPECT_TRUE(window->statusText("COUNT").startsWith("3 / 3 ["));
    // The editor follows the list's cursor once the list has settled; a
    // plain click ticks that row alone, so the editor shows its flight, not the blank of
    // several ticked ones.
    ASSERT_TRUE(list->browser().gotoFlight(wank));
    list->browser().editorTimerFired();
    ASSERT_TRUE(window->editor());
    EXPECT_EQ(window->editor()->flight(), wank);
    EXPECT_EQ(window->visibleAndCheckedFlights(), QList<FlightPtr>{wank});

    // The toolbar's filter box filters the list and says so in the status bar.
    auto* box = window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO"));
    ASSERT_TRUE(box);
    box->setCurrentText("WANK");
    box->apply();
    EXPECT_EQ(pane()->visibleFlights().size(), 2);
    EXPECT_EQ(window->statusText("FILTER"), "Filter: " + pdbTxt(13659) + " 'WANK'");
    EXPECT_FALSE(pane()->filter().isEmpty());
    EXPECT_EQ(pane()->filterCaption(), window->statusText("FILTER"));
    // A toolbar made anew keeps the texts typed before.
    window->refreshMenu(true);
    box = window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO"));
    ASSERT_TRUE(box);
    EXPECT_GE(box->findText("WANK"), 0);
    // A list made anew (new settings) is filtered by the box that is there.
    window->applySettings();
    ASSERT_TRUE(pane());
    list = pane()->listWindow();
    box->setCurrentText("BRAUNECK");
    box->apply();
    EXPECT_EQ(pane()->visibleFlights(), QList<FlightPtr>{brauneck});
    // A click on the status bar's filter item shows every flight again.
    window->notifyFilterClick();
    EXPECT_EQ(pane()->visibleFlights().size(), 3);
    EXPECT_EQ(window->statusText("FILTER"), pdbTxt(14017));


    // The main window's commands of the list reach it: a new flight, then cut.
    EXPECT_TRUE(window->runCommand(QStringLiteral("pshFlugNeu")));
    EXPECT_EQ(logbook->count(), 4);
    EXPECT_EQ(pane()->visibleFlights().size(), 4);
    pane()->gotoFlight(wank);
    ASSERT_EQ(pane()->currentFlight(), wank);
    EXPECT_TRUE(window->runCommand(QStringLiteral("pshFlugAusschneiden")));
    EXPECT_EQ(logbook->count(), 3);
    ASSERT_TRUE(pane()->flightInBuffer());
    EXPECT_EQ(pane()->flightInBuffer()->id(), wank->id());
}

TEST_F(MainPaneTest, CommandsOverTheTickedFlightsLeaveTheirTicks) {
    QList<FlightPtr> flights;
    for (int day = 1; day <= 5; ++day) {
        const FlightPtr f = addFlight({2023, 5, day}, "12:30", "Anna", "Delta 4", "Wank");
        // A track file, so that the point recalculation takes the flight.
        const QString igc = QStringLiteral("F%1.IGC").arg(day);
        QFile file(folder + igc);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("AXXX\r\n");
        f->setIgc(igc);
        flights.append(f);
    }
    window = new SdiLogbuch(panes);
    window->resize(1100, 700);
    window->refreshMenu(true);
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(pane());
    FlightBrowser& list = pane()->listWindow()->browser();
    // The pilot has ticked three flights; the cursor stands on one of them.
    ASSERT_TRUE(list.gotoFlight(flights[2]));
    for (const FlightPtr& f : flights) f->setMarked(f == flights[1] || f == flights[2] || f == flights[4]);
    list.refreshBuffer();
    const auto ticked = [this] {
        QList<int> days;
        for (const FlightPtr& f : logbook->flights())
            if (f->marked()) days << f->flightDate().day();
        std::sort(days.begin(), days.end());
        return days;
    };
    ASSERT_EQ(ticked(), QList<int>({2, 3, 5}));

    // The airspace test, the point recalculation and a refresh that keeps the ticks.
    window->runCommand(QStringLiteral("TestAirspaces"));
    EXPECT_EQ(ticked(), QList<int>({2, 3, 5}));
    ui.choices = {2};  // the ticked flights
    window->runCommand(QStringLiteral("RecalcPointsAll"));
    EXPECT_EQ(ticked(), QList<int>({2, 3, 5}));
    window->refreshBrowser(true);
    EXPECT_EQ(ticked(), QList<int>({2, 3, 5}));
    EXPECT_TRUE(window->statusText("COUNT").endsWith("[3]")) << window->statusText("COUNT").toStdString();
    for (const FlightPtr& f : flights) EXPECT_EQ(list.visibleAndCheckedFlights().contains(f), f->marked());

    // A plain reload leaves only the flight at the list's top ticked.
    window->refreshBrowser(false);
    EXPECT_EQ(ticked(), QList<int>({5}));
}

TEST_F(MainPaneTest, TheDeviceCommandsShowEachTickedFlightInTheProgress) {
    QList<FlightPtr> flights;
    for (int day = 1; day <= 4; ++day) {
        const FlightPtr f = addFlight({2023, 5, day}, "12:30", "Anna", "Delta 4", "Wank");
        f->setRawFlight(std::make_shared<RawFlight>());
        flights.append(f);
    }
    const auto source = flights[0]->rawFlightAs<RawFlight>();
    source->setDevice(QStringLiteral("Vario X"));
    source->setSerial(123);
    source->setFirmware(QStringLiteral("2.1"));
    open();
    ASSERT_TRUE(pane());
    FlightBrowser& list = pane()->listWindow()->browser();
    ASSERT_TRUE(list.gotoFlight(flights[0]));
    ASSERT_TRUE(pane()->runCommand(QStringLiteral("PSHFLUGKOPIEREN")));
    ASSERT_TRUE(list.gotoFlight(flights[1]));
    for (const FlightPtr& f : flights) f->setMarked(f != flights[0]);
    list.refreshBuffer();
    const QList<FlightPtr> ticked = list.visibleAndCheckedFlights();
    ASSERT_EQ(ticked.size(), 3);
    QStringList lines;
    for (const FlightPtr& f : ticked) lines << infoZeile(*f);
    lines.sort();
    const QString heading = pdbTxt(10027) + QStringLiteral(", ") + pdbTxt(10026);

    const struct {
        const char* command;
        std::deque<QString> texts;
    } commands[] = {{"PSHCOPYDEVICEINFO", {}}, {"PSHENTERDEVICEINFO", {QStringLiteral("Typed")}}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        ui.progressSpecs.clear();
        ui.progressSteps.clear();
        ui.choices = {2};  // the ticked flights
        ui.texts = c.texts;
        ui.answers = {mb::kIdYes};  // overwrite
        ASSERT_TRUE(pane()->runCommand(QString::fromLatin1(c.command)));
        ASSERT_EQ(ui.progressSpecs.size(), 1);
        EXPECT_EQ(ui.progressSpecs[0].steps, 3);
        EXPECT_EQ(ui.progressSpecs[0].lines, QStringList{heading});
        QStringList shown = ui.progressSteps;
        shown.sort();
        EXPECT_EQ(shown, lines);
    }
    for (const FlightPtr& f : ticked) EXPECT_EQ(f->rawFlightAs<RawFlight>()->device(), QStringLiteral("Typed"));
    EXPECT_EQ(ticked[0]->rawFlightAs<RawFlight>()->serial(), 123);

    // One flight alone is confirmed and shows no progress.
    for (const FlightPtr& f : flights) f->setMarked(f == flights[1]);
    list.refreshBuffer();
    ui.progressSpecs.clear();
    ui.texts = {QStringLiteral("Alone")};
    ui.answers = {mb::kIdYes, mb::kIdYes};
    ASSERT_TRUE(pane()->runCommand(QStringLiteral("PSHENTERDEVICEINFO")));
    EXPECT_TRUE(ui.progressSpecs.isEmpty());
    EXPECT_EQ(flights[1]->rawFlightAs<RawFlight>()->device(), QStringLiteral("Alone"));
}

TEST_F(MainPaneTest, TheListsWindowCommandsReachTheMainWindow) {
    const FlightPtr wank = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    window = new SdiLogbuch(panes);
    window->refreshMenu(true);
    ASSERT_TRUE(pane());
    QStringList ran;
    window->commands()->add(QStringLiteral("SHOWDLGIMAGES"), [&ran] { ran << "images"; });
    FlightPtr placesOf;
    pane()->links().editLocations = [&placesOf](SdiLogbuch&, const FlightPtr& f) { placesOf = f; };
    pane()->showImages();
    pane()->editLocations(wank);
    pane()->links().editLocations = {};
    pane()->editLocations(wank);  // without the place dialogs nothing opens
    EXPECT_EQ(ran, QStringList{"images"});
    EXPECT_EQ(placesOf, wank);
}

TEST_F(MainPaneTest, TheMainWindowWithTheSharedFlights) {
    for (const char* name : {"napret.igc", "olsztyn.igc", "skytraxx21-2023-04-15.igc", "xctrack-2020-09-04.igc",
                             "20180427.igc", "skydrop-2019-04-15.igc"})
        if (!addIgcFlight(QString::fromLatin1(name))) GTEST_SKIP() << "shared IGC files not found beside the project";
    logbook->flights().first()->setArea("Bassano");
    window = new SdiLogbuch(panes);
    window->resize(1200, 700);
    window->refreshMenu(true);
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(pane());
    EXPECT_EQ(pane()->visibleFlights().size(), 6);
    EXPECT_TRUE(pane()->listWindow()->isVisible());
    EXPECT_GT(pane()->listWindow()->height(), 100);
    const QString dir = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (!dir.isEmpty()) window->grab().save(dir + "/main-flightlist.png");
}

TEST_F(MainPaneTest, KmlFromIgcWritesTheTrackOfTheIgcFileBesideIt) {
    const FlightPtr f = addIgcText("CLIMB.IGC", climbAndSinkIgc());
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->kml().isEmpty());
    placesSettings().googleMapsShowClimb = false;
    open();
    ASSERT_TRUE(pane());
    pane()->gotoFlight(f);
    ASSERT_TRUE(pane()->runCommand(QStringLiteral("PSHKMLFROMIGC")));
    EXPECT_EQ(f->kml(), "CLIMB.KML");
    const QString kml = readText(folder + "CLIMB.KML");
    EXPECT_TRUE(kml.contains("Erika Muster"));
    EXPECT_TRUE(kml.contains("Max. altitude    :1180 MSL / 180 m"));
    // One line from take-off (the level start is cut) to the last fix, a point every four
    // seconds: longitude, latitude, altitude.
    const QList<KmlLine> plain = kmlLines(kml);
    ASSERT_EQ(plain.size(), 1);
    const QStringList& points = plain[0].coordinates;
    ASSERT_EQ(points.size(), 52);
    EXPECT_EQ(points.first(), "11.406000,47.200000,1000");  // the fix at 10:00:36
    EXPECT_EQ(points.last(), "11.439500,47.200000,1000");   // the fix at 10:03:57
    EXPECT_TRUE(kml.contains("0 1 5 9 13 17 21"));
    EXPECT_TRUE(kml.contains(QRegularExpression("193 197 201\\s*</SecondsFromTimeOfFirstPoint>")));
    int highest = 0;
    double east = 0;
    for (const QString& c : points) {
        EXPECT_EQ(c.section(',', 1, 1), "47.200000");
        EXPECT_GE(c.section(',', 0, 0).toDouble(), east);
        east = c.section(',', 0, 0).toDouble();
        highest = qMax(highest, c.section(',', 2).toInt());
    }
    EXPECT_EQ(highest, 1177);  // the top of 1180 falls between two points kept

    // Coloured by climb: one line per run of fixes in one class, the fix where the class
    // changes ending one line and beginning the next.
    placesSettings().googleMapsShowClimb = true;
    placesSettings().ascentClasses = {{-1, "#FF0000FF", 255, 0, 0}, {1, "#FF00FF00", 0, 255, 0},
                                      {99, "#FFFF0000", 0, 0, 255}};
    ASSERT_TRUE(pane()->runCommand(QStringLiteral("PSHKMLFROMIGC")));
    const QString coloured = readText(folder + "CLIMB.KML");
    EXPECT_TRUE(coloured.contains(QRegularExpression("<Style id=\"asc1\">\\s*<LineStyle>\\s*<color>FF0000FF</color>")));
    EXPECT_TRUE(coloured.contains(QRegularExpression("<Style id=\"asc3\">\\s*<LineStyle>\\s*<color>FFFF0000</color>")));
    const QList<KmlLine> lines = kmlLines(coloured);
    QList<int> styles;
    qsizetype count = 0;
    for (const KmlLine& l : lines) {
        styles.append(l.style);
        count += l.coordinates.size();
    }
    EXPECT_EQ(styles, QList<int>({2, 3, 2, 1, 2})) << coloured.toStdString();
    EXPECT_EQ(count, 52 + lines.size() - 1);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].coordinates.first(), points.first());
    EXPECT_EQ(lines[4].coordinates.last(), points.last());
    // Climbing lines go up, sinking lines down.
    const auto altitude = [](const QString& c) { return c.section(',', 2).toInt(); };
    EXPECT_GT(altitude(lines[1].coordinates.last()), altitude(lines[1].coordinates.first()));
    EXPECT_LT(altitude(lines[3].coordinates.last()), altitude(lines[3].coordinates.first()));
}

TEST_F(MainPaneTest, AKmlWithoutClimbIsWrittenAnewBeforeItOpens) {
    const FlightPtr f = addIgcText("CLIMB.IGC", climbAndSinkIgc());
    ASSERT_TRUE(f);
    // A KML written before the climb colours were chosen: long enough, no climb styles.
    f->setKml("CLIMB.KML");
    {
        QFile old(folder + "CLIMB.KML");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<kml><Document>" + QByteArray(4000, ' ') + "</Document></kml>");
    }
    config->googleMapsShowClimb = true;
    placesSettings().googleMapsShowClimb = true;
    placesSettings().ascentClasses = {{-1, "#FF0000FF", 255, 0, 0}, {1, "#FF00FF00", 0, 255, 0},
                                      {99, "#FFFF0000", 0, 0, 255}};
    // The test machine has no desktop database: a program for KML files is the test's.
    setDefaultProgramQuery([](const QString&) -> std::optional<QString> { return QStringLiteral("marble.desktop"); });
    QStringList opened;
    setUrlOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    open();
    ASSERT_TRUE(pane());
    pane()->gotoFlight(f);
    f->setMarked(true);
    ASSERT_TRUE(pane()->runCommand(QStringLiteral("PSHSTARTKML")));
    const QString kml = readText(folder + "CLIMB.KML");
    EXPECT_TRUE(kml.contains("\"asc1\""));
    EXPECT_EQ(kmlLines(kml).size(), 5);
    EXPECT_EQ(opened, QStringList{QFileInfo(folder + "CLIMB.KML").canonicalFilePath()});
}

TEST_F(MainPaneTest, TheDiagramLosesItsCursorLinesWhenTheMouseMovesOnTheList) {
    const FlightPtr f = addIgcText("CLIMB.IGC", climbAndSinkIgc());
    ASSERT_TRUE(f);
    open();
    ASSERT_TRUE(pane());
    auto* editorPane = dynamic_cast<MainFlightEditorPane*>(window->editor());
    ASSERT_TRUE(editorPane);
    FlightEditor* editor = editorPane->editor();
    pane()->gotoFlight(f);
    window->editor()->reread(f);
    ASSERT_EQ(editor->flight(), f);

    test::EventCounter counter(QEvent::Paint);
    QWidget* diagram = editor->baroWindow();
    diagram->installEventFilter(&counter);
    QWidget* rows = pane()->listWindow()->findChild<QAbstractItemView*>()->viewport();
    const auto moveOnList = [&] {
        QApplication::processEvents();
        counter.count = 0;
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), QPointF(20, 20), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(rows, &move);
        QApplication::processEvents();
        return counter.count;
    };
    // The statistics chart: the diagram is hidden and has nothing to clear.
    window->editor()->setStatMode(1);
    EXPECT_EQ(window->browser() ? pane()->editorStatMode() : -1, 1);
    EXPECT_EQ(moveOnList(), 0);
    // The diagram: a move on the list draws it anew, without its cursor lines.
    window->editor()->setStatMode(2);
    editor->drawData(true);
    EXPECT_EQ(pane()->editorStatMode(), 2);
    ASSERT_TRUE(diagram->isVisible());
    EXPECT_GT(moveOnList(), 0);
}

TEST_F(MainPaneTest, AClosingMainWindowLeavesTheListAsItIs) {
    open();
    ASSERT_TRUE(pane());
    FlightListWindow* list = pane()->listWindow();
    QLabel* info = nullptr;
    for (QLabel* l : list->findChildren<QLabel*>())
        if (l->text() == list->browser().noRecordInfo()) info = l;
    ASSERT_TRUE(info) << "the empty list says so";
    EXPECT_FALSE(pane()->closing());
    list->resize(700, 300);
    QApplication::processEvents();
    const QRect open = info->geometry();
    // While the main window closes its panes, the list follows no resize.
    window->windowManager()->setClosing(true);
    EXPECT_TRUE(pane()->closing());
    list->resize(500, 200);
    QApplication::processEvents();
    EXPECT_EQ(info->geometry(), open);
    window->windowManager()->setClosing(false);
    list->resize(600, 250);
    QApplication::processEvents();
    EXPECT_NE(info->geometry(), open);
    // A real close keeps the editor's mode in the settings and takes the list away.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->browser());
}

}  // namespace
}  // namespace vs::test
