// The track map of the ticked flights: track points per flight, flights without their IGC
// file left out, one map window that a second menu call only brings to the front; the
// choice "thermals only" lists the flights' thermals in a places dialog instead.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <iostream>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <cmath>
#include <QTimer>

#include "airspace/overlay_manager.h"
#include "app/config.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/places_entry.h"
#include "dialogs/settings/thermal_limits_combi.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_images.h"
#include "logbook/flight_text.h"
#include "places/location.h"
#include "places/place_import.h"
#include "tracks/igc_records.h"
#include "tracks/thermal.h"
#include "tracks/thermal_limits.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_list_window.h"
#include "wiring/place_wiring.h"
#include "../ui/ui_test_helpers.h"

namespace vs {
namespace {

class MapWindow : public test::WindowFixture {
protected:
    void TearDown() override {
        delete DlgTracks::instance();
        for (const QString& name : {QStringLiteral("DLGLOCATIONS"), QStringLiteral("DLGLOCATIONS1")})
            delete getGlobal(name).value<QObject*>();
        installThermalDetection({});
        test::WindowFixture::TearDown();
    }
    // The settings' detection limits, as the program hands them to the analysis: climbs of
    // at least 100 m over 30 s at 1 m/s.
    static void detectThermals() {
        auto limits = std::make_shared<ThermalLimits>();
        limits->minGain = 100;
        limits->minSeconds = 30;
        limits->minClimbRate = 1.0;
        currentConfig()->thermalLimitsErmittlung = limits;
        // The options dialog starts from the display limits, which let all of them in.
        currentConfig()->thermalLimitsAnzeige = limits->copy();
        installThermalDetection([limits] { return std::shared_ptr<const ThermalLimits>(limits); });
    }
    // The options dialog, once it is up, answers with that map content.
    static void chooseModus(int modus) {
        QTimer::singleShot(0, [modus] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DlgThermalLimitsCombi*>(w); d && d->isVisible()) {
                    d->setModus(modus);
                    d->accept();
                }
        });
    }
    // Ten minutes on the ground, then two climbs of five minutes at 2 m/s in 32-second
    // circles of 50 m, each followed by a glide east, and the landing.
    static QByteArray thermalFlight(const QDate& date, double lat, double lon) {
        QByteArray text = "AXXXVST flight\r\nHFDTE" + date.toString("ddMMyy").toLatin1() + "\r\n";
        const double metreLat = 1.0 / 111195.0;
        const double metreLon = metreLat / std::cos(lat * M_PI / 180.0);
        double alt = 800;
        double angle = 0;
        QTime t(10, 0);
        const auto fix = [&](double dLat, double dLon) {
            text += makeBRecord(lat + dLat, lon + dLon, qint32(alt) + 30, t.toString("hh:mm:ss"), "A", qint32(alt))
                        .toLatin1() +
                    "\r\n";
            t = t.addSecs(4);
        };
        for (int s = 0; s < 600; s += 4) fix(0, 0);
        for (int climb = 0; climb < 2; ++climb) {
            for (int s = 0; s < 300; s += 4) {
                angle += M_PI / 4;
                alt += 8;
                fix(50 * metreLat * std::sin(angle), 50 * metreLon * (1 - std::cos(angle)));
            }
            for (int s = 0; s < 120; s += 4) {
                alt -= 6;
                lon += 40 * metreLon;
                fix(0, 0);
            }
        }
        while (alt > 800) {
            alt = std::max(800.0, alt - 6);
            lon += 40 * metreLon;
            fix(0, 0);
        }
        for (int s = 0; s < 600; s += 4) fix(0, 0);
        return text + "LXXX end\r\n";
    }
    FlightPtr importTicked(const QString& name, const QDate& date, double lat, double lon) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, thermalFlight(date, lat, lon)));
        window->importFiles({path});
        for (const FlightPtr& f : logbook->flights())
            if (f->flightDate() == date) {
                f->setMarked(true);
                return f;
            }
        return nullptr;
    }
};

TEST_F(MapWindow, TrackPointsFallWithTheNumberOfFlights) {
    for (const auto& [modus, only, flights, expected] :
         {std::tuple{1, false, 1, 500}, {1, false, 2, 200}, {4, false, 6, 200}, {1, false, 7, 100},
          {1, false, 9, 100}, {1, false, 10, 75}, {1, false, 0, 75}, {5, false, 3, 0},
          {6, true, 3, 10}})
        EXPECT_EQ(mapTrackPoints(modus, only, flights), expected) << flights;
}

TEST_F(MapWindow, TickedFlightsWithTheirTrackGoOnTheOneMap) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr track = logbook->flights().first();
    track->setMarked(true);
    const FlightPtr lost = addFlight(QDate(2023, 5, 1), true);
    lost->setIgc("gone.igc");
    window->refreshBrowser();
    currentConfig()->autoThermik = true;  // no options dialog
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    // Every caption a window takes on the way.
    QStringList titles;
    struct TitleWatch : QObject {
        QStringList* titles;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::WindowTitleChange)
                if (auto* w = qobject_cast<QWidget*>(o)) titles->append(w->windowTitle());
            return false;
        }
    } watch;
    watch.titles = &titles;
    qApp->installEventFilter(&watch);
    window->runCommand("pshShowMap");
    qApp->removeEventFilter(&watch);
    DlgTracks* map = DlgTracks::instance();
    ASSERT_TRUE(map);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(12221));
    EXPECT_EQ(map->map().flightSet().flights(), QList<FlightPtr>({track}));
    EXPECT_EQ(map->modus(), 1);
    // The caption it was opened with: one flight kept of the one with its track, none dropped.
    EXPECT_TRUE(titles.contains(pdbTxt1(12185, QStringLiteral("1 (=1-0)")))) << titles.join(" | ").toStdString();

    // The hard copy button puts the picture to the list's current flight, which the main
    // window hands the map, and the list redraws that row.
    const FlightPtr current = window->browser()->currentFlight();
    ASSERT_TRUE(current);
    EXPECT_FALSE(hasImages(*current));
    FlightListWindow* rows = listPane()->listWindow();
    const int photo = rows->browser().columnOf({QStringLiteral("PHOTOBITMAP")});
    const auto photoShown = [&] {
        const int row = static_cast<int>(rows->browser().visibleFlights().indexOf(current));
        return rows->model()->index(row, photo).data(Qt::DecorationRole).isValid();
    };
    EXPECT_FALSE(photoShown());
    QPushButton* hardCopy = map->findChild<QPushButton*>(QStringLiteral("pshHardCopy"));
    ASSERT_TRUE(hardCopy);
    hardCopy->click();
    EXPECT_TRUE(hasImages(*current));
    EXPECT_TRUE(photoShown());

    // Open already: the menu only brings it to the front, without a question.
    ui.boxes.clear();
    window->runCommand("pshShowMap");
    EXPECT_EQ(DlgTracks::instance(), map);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

// The map's hard copy is a picture of the list's current flight in the flight folder: that of a
// flight the logbook file does not hold goes with the logbook given up unsaved, as the flight
// does; that of a flight the file holds stays, and only that.
TEST_F(MapWindow, TheHardCopyOfAFlightNeverSavedGoesWithIt) {
    window->importFiles({flightFile("saved.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr saved = logbook->flights().first();
    ui.answers = {mb::kIdYes};
    window->runCommand("SaveForced");
    ASSERT_FALSE(window->changed());
    window->importFiles({flightFile("fresh.igc", QDate(2023, 7, 15), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 2);
    const FlightPtr fresh = logbook->getFlight(logbook->getFlightIndexById(saved->id()) == 1 ? 2 : 1);
    for (const FlightPtr& f : {saved, fresh}) f->setMarked(true);
    window->refreshBrowser();
    currentConfig()->autoThermik = true;  // no options dialog
    ui.answers = {mb::kIdYes};
    window->runCommand("pshShowMap");
    DlgTracks* map = DlgTracks::instance();
    ASSERT_TRUE(map);
    QPushButton* hardCopy = map->findChild<QPushButton*>(QStringLiteral("pshHardCopy"));
    ASSERT_TRUE(hardCopy);
    const QDir folder(logbook->extDataDir());
    const auto picturesOf = [&](const FlightPtr& f) { return folder.entryList({f->id() + ".*.JPG"}, QDir::Files); };
    for (const FlightPtr& f : {saved, fresh}) {
        listPane()->gotoFlight(f);
        hardCopy->click();
        ASSERT_EQ(picturesOf(f).size(), 1) << f->id().toStdString();
    }
    const QStringList before = folder.entryList(QDir::Files);
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};  // end without saving
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(picturesOf(fresh).isEmpty()) << "a picture of no flight of its logbook";
    EXPECT_EQ(picturesOf(saved).size(), 1);
    QStringList left = before;
    for (const QString& name : picturesOf(fresh) + before)
        if (name.startsWith(fresh->id()) || name.startsWith(ohneExt(fresh->igc()))) left.removeAll(name);
    EXPECT_EQ(folder.entryList(QDir::Files), left) << "removed more than the new flight's files";
}

// Ticked flights that start far from the first one are not drawn, and the pilot is told
// which and why; no flight goes missing without a word.
TEST_F(MapWindow, FlightsLeftOffTheMapAreNamedWithTheReason) {
    for (int day = 1; day <= 4; ++day) {
        const QString name = QStringLiteral("n%1.igc").arg(day);
        window->importFiles({flightFile(name, QDate(2023, 6, day), QTime(10, 0))});
        const QString farName = QStringLiteral("f%1.igc").arg(day);
        window->importFiles({flightFile(farName, QDate(2023, 6, 10 + day), QTime(10, 0), 40.0, -3.7)});
    }
    ASSERT_EQ(logbook->count(), 8);
    window->refreshBrowser();
    // The last one imported is the current flight, ticked already; the pilot ticks the others.
    QList<FlightPtr> others = logbook->flights();
    others.removeAll(window->browser()->currentFlight());
    ctrlClick(others);
    currentConfig()->autoThermik = true;  // no options dialog
    ui.answers = {mb::kIdYes};
    ui.notices.clear();
    window->runCommand("pshShowMap");
    DlgTracks* map = DlgTracks::instance();
    ASSERT_TRUE(map);
    const QList<FlightPtr> shown = map->map().flightSet().flights();
    ASSERT_EQ(shown.size(), 4);
    QStringList left;
    for (const FlightPtr& f : logbook->flights())
        if (!shown.contains(f)) left << shortInfoText(*f);
    ASSERT_EQ(left.size(), 4);
    ASSERT_EQ(ui.notices.size(), 1);
    const QString& notice = ui.notices.first();
    EXPECT_TRUE(notice.startsWith(pdbTxt1(98780, "4"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(pdbTxt(98781).section("%1", 0, 0))) << notice.toStdString();
    for (const QString& flight : left) EXPECT_TRUE(notice.contains("\n" + flight)) << flight.toStdString();
    for (const FlightPtr& f : shown) EXPECT_FALSE(notice.contains("\n" + shortInfoText(*f)));
}

// The notice of the flights left off stays open beside the map; the pilot who switches the
// language meanwhile reads it, the flights named with it, in the new one.
TEST_F(MapWindow, TheNoticeOfFlightsLeftOffFollowsASwitchOfTheLanguage) {
    window->importFiles({flightFile("n.igc", QDate(2023, 6, 1), QTime(10, 0))});
    window->importFiles({flightFile("f.igc", QDate(2023, 6, 11), QTime(10, 0), 40.0, -3.7)});
    ASSERT_EQ(logbook->count(), 2);
    window->refreshBrowser();
    QList<FlightPtr> others = logbook->flights();
    others.removeAll(window->browser()->currentFlight());
    ctrlClick(others);
    currentConfig()->autoThermik = true;  // no options dialog
    // Real boxes from here on: the map's question answered Yes, the notices left open.
    QtUiServices services;
    UiServices* scripted = &vs::ui();
    setUiServices(&services);
    services.setOwner(window);
    window->show();
    test::whenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    window->runCommand("pshShowMap");
    DlgTracks* map = DlgTracks::instance();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->map().flightSet().flights().size(), 1);
    FlightPtr left;
    for (const FlightPtr& f : logbook->flights())
        if (!map->map().flightSet().flights().contains(f)) left = f;
    ASSERT_TRUE(left);
    QPointer<QMessageBox> notice;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text().startsWith(pdbTxt(97424)))
            notice = box;
    ASSERT_TRUE(notice) << "the pilot is told";
    for (const char* language : {"GERMAN", "FRENCH", "ENGLISH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(window->runCommand(QStringLiteral("Switch2") + QLatin1String(language)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        ASSERT_TRUE(notice && notice->isVisible());
        EXPECT_EQ(notice->windowTitle().toStdString(), pdbTxt(12180).toStdString());
        EXPECT_TRUE(notice->text().startsWith(pdbTxt(97424))) << notice->text().toStdString();
        EXPECT_TRUE(notice->text().contains("\n" + shortInfoText(*left))) << notice->text().toStdString();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w)) delete w;
    setUiServices(scripted);
    services.setOwner(nullptr);
}

// The map reads the overlays the pilot enabled before it shows, once, with the one-time
// progress, and drops those that give no place list.
TEST_F(MapWindow, TheMapReadsTheEnabledOverlaysOnceAndDropsTheUnreadable) {
    const QString folder = dataDir() + "OVERLAYS/";
    ASSERT_TRUE(test::writeFile(folder + "alps.cup", "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                                     "\"Wank\",WANK,DE,4730.444N,01108.592E,1755.0m,1,,,,\r\n"));
    ASSERT_TRUE(test::writeFile(folder + "notes.doc", "no places here"));
    overlaySettings() = OverlaySettings();
    overlaySettings().enabledOverlays = [] { return QStringList{"ALPS.CUP"}; };
    OverlayManager overlays;
    QElapsedTimer started;
    started.start();
    overlays.initialize(nullptr, started);
    ASSERT_EQ(overlays.overlays().size(), 2);
    installMapOverlays(*window, [&overlays] { return &overlays; });

    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    logbook->flights().first()->setMarked(true);
    window->refreshBrowser();
    currentConfig()->autoThermik = true;  // no options dialog
    ui.answers = {mb::kIdYes};
    // The map shows progress of its own as it reads the tracks.
    const auto overlayProgress = [this] {
        QList<QStringList> shown;
        for (const ProgressSpec& p : ui.progressSpecs)
            if (p.lines.join(' ').startsWith(pdbTxt(99625).section(QStringLiteral("%1"), 0, 0))) shown.append(p.lines);
        return shown;
    };
    ui.progressSpecs.clear();
    window->runCommand("pshShowMap");
    ASSERT_TRUE(DlgTracks::instance());
    EXPECT_EQ(overlayProgress(), QList<QStringList>{{pdbTxt1(99625, QStringLiteral("2"))}});
    ASSERT_EQ(overlays.overlays().size(), 1);
    EXPECT_EQ(OverlayManager::overlayOf(overlays.overlays().first())->file(), "ALPS.CUP");
    // Read already: the map's next call shows no progress.
    delete DlgTracks::instance();
    ui.answers = {mb::kIdYes};
    ui.progressSpecs.clear();
    window->runCommand("pshShowMap");
    ASSERT_TRUE(DlgTracks::instance());
    EXPECT_TRUE(overlayProgress().isEmpty());
    overlaySettings() = OverlaySettings();
}

// An IGC file read as a place list goes through the main window's IGC import: its take-off
// is named from the program's places, with area and country, and its thermals carry the
// flight's date and their clock time; a file the logbook holds already is read all the same.
TEST_F(MapWindow, AnIgcPlaceFileIsReadAsTheImportReadsAFlight) {
    installPlaceFileReaders();
    detectThermals();
    auto wank = std::make_shared<Location>();
    wank->area = "Estergebirge";
    wank->name = "Wank";
    wank->countryCode = "D";
    wank->start = true;
    wank->breite = 4750000;
    wank->laenge = 1114000;
    wank->hoehe = 800;
    places->locations.append(wank);
    const QDate date(2023, 7, 14);
    const QString path = program.path() + "incoming/wank.igc";
    ASSERT_TRUE(test::writeFile(path, thermalFlight(date, 47.50, 11.14)));
    window->importFiles({path});
    ASSERT_EQ(logbook->count(), 1);

    QString info;
    const LocationListPtr list = readLocationList(path, info, "Label", "NONE", true, false, true);
    setIgcFlightReader({});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 4);
    const LocationPtr takeOff = list->locations[0];
    EXPECT_TRUE(takeOff->start);
    EXPECT_EQ(takeOff->name, "Wank");
    EXPECT_EQ(takeOff->area, "Estergebirge");
    EXPECT_EQ(takeOff->countryCode, "D");
    EXPECT_TRUE(list->locations[1]->land);
    for (int i = 2; i < 4; ++i) {
        const LocationPtr marker = list->locations[i];
        ASSERT_TRUE(marker->isThermal()) << i;
        EXPECT_EQ(marker->thermal->flightDate, date) << i;
        // The climbs begin ten minutes after 10:00 UTC: past noon in summer in Bavaria.
        EXPECT_TRUE(marker->thermal->time.startsWith("12:")) << marker->thermal->time.toStdString();
    }
    EXPECT_EQ(logbook->count(), 1);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(MapWindow, TheAirspaceTestChosenColoursTheOwnMapsTracks) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    logbook->flights().first()->setMarked(true);
    window->refreshBrowser();
    ui.answers = {mb::kIdYes};
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DlgThermalLimitsCombi*>(w); d && d->isVisible()) {
                d->setModus(1);
                d->setForceValidation(true);
                d->accept();
            }
    });
    window->runCommand("pshShowMap");
    DlgTracks* map = DlgTracks::instance();
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->mapPane()->host());
    EXPECT_TRUE(map->mapPane()->host()->forceViolations().value_or(false));
}

TEST_F(MapWindow, ThermalsOnlyListsTheThermalsOfTheNearFlightsAsPlaces) {
    currentConfig()->autoThermik = false;
    currentConfig()->thermalLimits = true;
    // Imported before thermals are detected: a flight without any.
    const FlightPtr calm = importTicked("calm.igc", QDate(2023, 7, 10), 47.68, 11.57);
    ASSERT_TRUE(calm);
    window->refreshBrowser();
    ui.answers = {mb::kIdYes};
    chooseModus(6);
    window->runCommand("pshShowMap");
    EXPECT_TRUE(ui.boxTexts().contains(pdbTxt(12183)));
    EXPECT_FALSE(isGlobal(QStringLiteral("DLGLOCATIONS")));
    EXPECT_FALSE(isGlobal(QStringLiteral("DLGLOCATIONS1")));
    EXPECT_FALSE(DlgTracks::instance());

    detectThermals();
    // 600 km from the take-off of the set's first flight (either end of the list): left
    // out, as on a map.
    const FlightPtr far = importTicked("far.igc", QDate(2023, 7, 12), 42.30, 11.60);
    const FlightPtr near = importTicked("near.igc", QDate(2023, 7, 14), 47.70, 11.60);
    ASSERT_TRUE(near && far);
    // The import keeps no barogram; the command reads the track again for its thermals.
    ASSERT_TRUE(flightThermals(*near).isEmpty());
    // An import leaves only the new flight ticked.
    window->refreshBrowser();
    listPane()->gotoFlight(calm);
    ctrlClick({far, near});
    ASSERT_EQ(window->visibleAndCheckedFlights().size(), 3);
    // A places dialog open on the program's list takes the thermals' list instead; the
    // program's list itself gets no thermal.
    showLocations(window, nullptr, QStringLiteral("Places"), QString());
    auto* open = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    ASSERT_TRUE(open);
    ASSERT_TRUE(LocationList::globalList());
    const qsizetype programPlaces = LocationList::globalList()->locations.size();
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    chooseModus(6);
    window->runCommand("pshShowMap");
    EXPECT_FALSE(ui.boxTexts().contains(pdbTxt(12183)));
    EXPECT_EQ(LocationList::globalList()->locations.size(), programPlaces);
    EXPECT_FALSE(DlgTracks::instance());
    // The list is the dialog's own: the program's name stays free for its place list.
    EXPECT_FALSE(isGlobal(QStringLiteral("DLGLOCATIONS")));
    auto* dialog = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS1")).value<QObject*>());
    ASSERT_EQ(dialog, open);
    const LocationListPtr list = dialog->locationList();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isGlobalList());
    EXPECT_TRUE(dialog->windowTitle().contains(pdbTxt1(12182, QStringLiteral("2")))) << dialog->windowTitle().toStdString();
    const QList<std::shared_ptr<SerializableBusinessObject>> found = flightThermals(*near);
    ASSERT_FALSE(found.isEmpty());
    // The far flight has thermals too, but none of them is listed.
    updateBarogram(*far, false);
    ASSERT_FALSE(flightThermals(*far).isEmpty());
    // Thermals at one spot are merged into one marker.
    ASSERT_FALSE(list->locations.isEmpty());
    EXPECT_LE(list->locations.size(), found.size());
    for (const LocationPtr& place : list->locations) {
        ASSERT_TRUE(place->isThermal());
        EXPECT_NEAR(place->breite, 47.70 * 100000, 3000) << place->name.toStdString();
        EXPECT_FALSE(place->name.isEmpty());
    }
    if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        dialog->grab().save(dir + "/thermal_places.png");
    }
}

// Whether the program was asked to quit, and which windows were asked to close.
class QuitWatch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Quit) quit = true;
        if (event->type() == QEvent::Close) closed << object;
        return false;
    }
    bool quit = false;
    QObjectList closed;
};

TEST_F(MapWindow, OkClosesTheMapWindowAndNotTheProgram) {
    window->setQuitOnClose(true);  // as the program has it
    window->show();
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    logbook->flights().first()->setMarked(true);
    window->refreshBrowser();
    // As a pilot meets it: the options dialog first, which leaves no window active.
    currentConfig()->autoThermik = false;
    chooseModus(1);
    ui.answers = {mb::kIdYes};
    window->runCommand("pshShowMap");
    QPointer<DlgTracks> map = DlgTracks::instance();
    ASSERT_TRUE(map);
    // A window with its caption and system menu, whole inside the screen's free area.
    EXPECT_TRUE(map->isWindow());
    EXPECT_TRUE(map->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(map->windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(map->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(map->screen()->availableGeometry().contains(map->geometry()));
    QPushButton* ok = map->buttons().last();
    ASSERT_EQ(ok->text(), "OK");

    // The map is the last window that quits on close; pressed inside the running event
    // loop, OK must neither ask the program to quit nor try to close the main window.
    QuitWatch watch;
    qApp->installEventFilter(&watch);
    QTimer::singleShot(0, ok, [ok] {
        ok->click();
        QTimer::singleShot(50, [] { QCoreApplication::exit(42); });
    });
    EXPECT_EQ(QCoreApplication::exec(), 42);
    qApp->removeEventFilter(&watch);
    EXPECT_FALSE(watch.quit);
    EXPECT_FALSE(watch.closed.contains(window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(map);
    EXPECT_FALSE(DlgTracks::instance());
    EXPECT_TRUE(window->isVisible());
    window->hide();
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

// Thermal detection switched off: the map shows no thermals and its caption says "without";
// a new map shows its progress, the places nearby as its last step.
TEST_F(MapWindow, WithoutThermalDetectionTheCaptionSaysWithoutAndTheBuildShowsProgress) {
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    logbook->flights().first()->setMarked(true);
    window->refreshBrowser();
    currentConfig()->autoThermik = false;
    currentConfig()->thermalLimits = false;  // the options dialog's "detect thermals" unticked
    ui.answers = {mb::kIdYes};
    ui.progressSpecs.clear();
    ui.progressSteps.clear();
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<DlgThermalLimitsCombi*>(w); d && d->isVisible()) d->accept();
    });
    window->runCommand("pshShowMap");
    DlgTracks* map = DlgTracks::instance();
    ASSERT_TRUE(map);
    EXPECT_TRUE(map->windowTitle().contains(", " + pdbTxt(13658) + " " + pdbTxt(13660)))
        << map->windowTitle().toStdString();
    // One flight is "1 flight", not "1 flights".
    ASSERT_EQ(map->map().flightSet().count(), 1);
    EXPECT_TRUE(map->windowTitle().startsWith("1 " + pdbTxt(98170) + ",")) << map->windowTitle().toStdString();
    EXPECT_EQ(map->map().thermalPlaces().count(), 0);
    bool counted = false;
    for (const ProgressSpec& spec : ui.progressSpecs)
        counted = counted || spec.lines.contains(pdbTxt1(13507, "1/1"));
    EXPECT_TRUE(counted);
    ASSERT_FALSE(ui.progressSteps.isEmpty());
    EXPECT_EQ(ui.progressSteps.last(), pdbTxt(95501));
}

// With the settings as they come (the web map chosen) the own map stands in and shows the
// tracks: never an empty map.
TEST_F(MapWindow, DefaultSettingsShowTheTrackOnTheMap) {
    const QString shared = QStringLiteral(VS_SHARED_DATA) + "/igc/napret.igc";
    QStringList sources = {flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))};
    if (QFile::exists(shared)) sources << shared;
    else std::cout << "[   INFO   ] " << shared.toStdString() << " not there: own flight only\n";
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        delete DlgTracks::instance();
        const QList<FlightPtr> before = logbook->flights();
        for (const FlightPtr& f : before) f->setMarked(false);
        window->importFiles({source});
        FlightPtr flight;
        for (const FlightPtr& f : logbook->flights())
            if (!before.contains(f)) flight = f;
        ASSERT_TRUE(flight);
        window->refreshBrowser();
        listPane()->gotoFlight(flight);
        ASSERT_FALSE(currentConfig()->ownMaps);
        currentConfig()->autoThermik = true;
        ui.answers = {mb::kIdYes};
        window->runCommand("pshShowMap");
        DlgTracks* map = DlgTracks::instance();
        ASSERT_TRUE(map);
        EXPECT_FALSE(map->map().ownMaps);
        ASSERT_TRUE(map->mapPane()->tracks());
        EXPECT_EQ(*map->mapPane()->tracks(), QList<FlightPtr>({flight}));
        EXPECT_FALSE(map->shownLocations().isEmpty());  // take-off and landing
        EXPECT_FALSE(map->map().webText().isEmpty());
        if (source == shared) test::grabToPng(map, program.path(), "tracks_map_napret");
    }
}

}  // namespace
}  // namespace vs
