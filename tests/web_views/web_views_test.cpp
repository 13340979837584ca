// The windows' web pages on the real engine, without network: the tracks map on the web
// map page and on the own map, the map preview beside a flight with its notice pages and
// its stored picture, the planner window and the instrument dialog's map column.

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <iostream>

#include "../ui/ui_test_helpers.h"
#include "../ui/web/web_test_helpers.h"
#include "../mainwindow/places_window_fixture.h"
#include "../mainwindow/window_fixture.h"
#include "app/config.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/instrument/comm_dialog_map.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/flight_images.h"
#include "logbook/flight_places.h"
#include "places/location.h"
#include "ui/browser_control.h"
#include "ui/html_dialog.h"
#include "windows/editors/info_panes.h"
#include "windows/editors/standard_editor.h"
#include "wiring/flight_editor_wiring.h"
#include "mainwindow/xc_planner.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {
namespace {

const QString kNapret = QStringLiteral(VS_SHARED_DATA "/igc/napret.igc");

WebEngine* webEngineOf(Msizul* browser) { return browser ? dynamic_cast<WebEngine*>(browser->engine()) : nullptr; }

// What the map page drew: "KIND|points|(lat,lon)" entries joined by ":".
QString drawnOn(Msizul* browser) {
    WebEngine* engine = webEngineOf(browser);
    if (!engine) return {};
    return engine->evaluate(QStringLiteral("document.getElementById('drawn') ? "
                                           "document.getElementById('drawn').value : ''"))
        .value_or(QString());
}

// The first track's point count and first position, from what the page drew.
struct DrawnTrack {
    int points = 0;
    double lat = 0;
    double lon = 0;
};
std::optional<DrawnTrack> firstTrack(const QString& drawn) {
    static const QRegularExpression track(QStringLiteral("(?:^|:)T\\|(\\d+)\\|\\(([-0-9.]+),([-0-9.]+)\\)"));
    const QRegularExpressionMatch m = track.match(drawn);
    if (!m.hasMatch()) return std::nullopt;
    return DrawnTrack{m.captured(1).toInt(), m.captured(2).toDouble(), m.captured(3).toDouble()};
}

// The pages and the map library beside the program, as the build puts them.
void copyWebPages() {
    QDirIterator it(QStringLiteral(VS_WEB_DIR), {"*.html", "*.js", "*.css", "*.png"}, QDir::Files,
                    QDirIterator::Subdirectories);
    const QString root = QStringLiteral(VS_WEB_DIR "/");
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = file.mid(root.size());
        if (relative.startsWith("tests/") || relative.startsWith("CMakeFiles/") || relative.startsWith("_deps/"))
            continue;
        const QString target = programFolder() + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

class WebViews : public test::WindowFixture {
protected:
    void SetUp() override {
        test::WindowFixture::SetUp();
        copyWebPages();
        ASSERT_TRUE(QFile::exists(programFolder() + "maps.html"));
        ASSERT_TRUE(QFile::exists(programFolder() + "offline.html"));
        ASSERT_TRUE(QFile::exists(programFolder() + "nogps.html"));
        currentConfig()->autoThermik = true;  // no options dialog before the map
    }
    void TearDown() override {
        delete DlgTracks::instance();
        if (DlgHtml* planner = xcPlannerWindow()) delete planner;
        MapPreviewPane::resetShared();
        test::WindowFixture::TearDown();
    }
    // The flight of that file, imported and alone ticked.
    FlightPtr importAlone(const QString& file) {
        const QList<FlightPtr> before = logbook->flights();
        window->importFiles({file});
        FlightPtr added;
        for (const FlightPtr& f : logbook->flights())
            if (!before.contains(f)) added = f;
        window->refreshBrowser();
        // Plain clicks, as the pilot ticks one flight alone: away from the new row and back.
        if (!before.isEmpty()) listPane()->gotoFlight(before.first());
        if (added) listPane()->gotoFlight(added);
        if (added) {
            EXPECT_EQ(window->visibleAndCheckedFlights(), QList<FlightPtr>({added}));
        }
        return added;
    }
    QStringList trackSources() {
        QStringList sources = {flightFile("own.igc", QDate(2023, 7, 14), QTime(10, 0))};
        if (QFile::exists(kNapret)) sources << kNapret;
        else std::cout << "[   INFO   ] " << kNapret.toStdString() << " not there: our own flight only\n";
        return sources;
    }
    DlgTracks* openMap() {
        ui.answers = {mb::kIdYes};
        window->runCommand("pshShowMap");
        return DlgTracks::instance();
    }
};

TEST_F(WebViews, TheTracksMapShowsTheTrackOnTheWebMapAndOnTheOwnMap) {
    for (const QString& source : trackSources()) {
        SCOPED_TRACE(source.toStdString());
        const FlightPtr flight = importAlone(source);
        ASSERT_TRUE(flight);
        const std::shared_ptr<Location> start = startLocation(*flight);
        ASSERT_TRUE(start);

        // The settings as they come: the web map.
        currentConfig()->ownMaps = false;
        DlgTracks* map = openMap();
        ASSERT_TRUE(map);
        ASSERT_TRUE(map->webMapShown());
        EXPECT_FALSE(map->mapPane()->isVisible());
        QString drawn;
        ASSERT_TRUE(waitFor([&] { return !(drawn = drawnOn(map->webMap())).isEmpty(); })) << "nothing drawn";
        const std::optional<DrawnTrack> track = firstTrack(drawn);
        ASSERT_TRUE(track) << drawn.toStdString();
        EXPECT_GT(track->points, 10);
        EXPECT_NEAR(track->lat, start->breite / 100000.0, 0.05) << drawn.toStdString();
        EXPECT_NEAR(track->lon, start->laenge / 100000.0, 0.05) << drawn.toStdString();
        // The take-off place is drawn with it, and the page tells its visible bounds.
        EXPECT_TRUE(drawn.contains(QRegularExpression("(^|:)[SL]\\|"))) << drawn.toStdString();
        // The bounds follow the drawing once the page has fitted the map to it.
        EXPECT_TRUE(waitFor([&] { return map->webMap()->getNodeValue("result", "value").startsWith("(("); }));
        QTest::qWait(300);  // the tiles' failure notice
        test::grabToPng(map, program.path(), source == kNapret ? "tracks_web_napret" : "tracks_web_own");

        // The own maps chosen: the same track on the program's own map.
        delete map;
        currentConfig()->ownMaps = true;
        map = openMap();
        ASSERT_TRUE(map);
        EXPECT_FALSE(map->webMapShown());
        EXPECT_TRUE(map->mapPane()->isVisible());
        ASSERT_TRUE(map->mapPane()->tracks());
        EXPECT_EQ(*map->mapPane()->tracks(), QList<FlightPtr>({flight}));
        test::grabToPng(map, program.path(), source == kNapret ? "tracks_own_napret" : "tracks_own_own");
        delete map;
    }
}

class PreviewHost : public MapPreviewHost {
public:
    bool online() override { return isOnline; }
    QList<FlightPtr> visibleAndCheckedFlights() override { return checked; }
    bool isOnline = true;
    QList<FlightPtr> checked;
};

TEST_F(WebViews, TheMapPreviewDrawsTheFlightAndStoresItsPicture) {
    PreviewHost host;
    MapPreviewPane pane(host);
    pane.resize(640, 480);
    pane.show();
    for (const QString& source : trackSources()) {
        SCOPED_TRACE(source.toStdString());
        const FlightPtr flight = importAlone(source);
        ASSERT_TRUE(flight);
        host.checked = {flight};
        pane.setFlight(flight);
        pane.paintPane();
        EXPECT_EQ(MapPreviewPane::pageState(), MapPreviewPane::kMapPage);
        QString drawn;
        ASSERT_TRUE(waitFor([&] { return !(drawn = drawnOn(pane.browser())).isEmpty(); }));
        const std::optional<DrawnTrack> track = firstTrack(drawn);
        ASSERT_TRUE(track) << drawn.toStdString();
        EXPECT_GT(track->points, 10);

        // The picture of what the pane shows becomes the flight's stored map.
        const QString file = smallMapFileName(*flight);
        QFile::remove(file);
        ASSERT_TRUE(pane.hardCopyToFile(file));
        QImageReader reader(file);
        const QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(picture.size(), pane.size());
        std::cout << "[   INFO   ] stored map picture: " << QFileInfo(file).size() << " bytes\n";
        if (source == kNapret) test::grabToPng(&pane, program.path(), "map_preview_napret");
        // Large enough to count: shown in place of the page from now on.
        if (QFileInfo(file).size() >= MapPreviewPane::kMinPictureBytes) {
            pane.paintPane();
            EXPECT_EQ(MapPreviewPane::pageState(), MapPreviewPane::kStoredPicture);
            EXPECT_FALSE(pane.browser()->isVisible());
        }
        QFile::remove(file);
    }
}

// The map picture the editor's map button stores beside a flight belongs to the flight: that
// of a flight the logbook file does not hold yet goes when the logbook is given up unsaved, as
// the flight does; that of a flight saved before stays.
TEST_F(WebViews, TheMapPictureOfAFlightNeverSavedGoesWithIt) {
    window->resize(1200, 800);
    window->show();
    const FlightPtr saved = importAlone(flightFile("saved.igc", QDate(2023, 7, 14), QTime(10, 0)));
    ASSERT_TRUE(saved);
    ui.answers = {mb::kIdYes};
    window->runCommand("SaveForced");
    ASSERT_FALSE(window->changed());
    const FlightPtr fresh = importAlone(flightFile("fresh.igc", QDate(2023, 7, 15), QTime(10, 0)));
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(window->changed());
    auto* editor = dynamic_cast<StandardEditor*>(editorPane()->editor());
    ASSERT_TRUE(editor);
    editor->setStatMode(3);
    for (const FlightPtr& f : {saved, fresh}) {
        listPane()->gotoFlight(f);
        ASSERT_TRUE(waitFor([&] { return editor->flight() == f && editor->mapWindow()->flight() == f; }));
        editor->mapWindow()->paintPane();
        ASSERT_TRUE(waitFor([&] { return !drawnOn(editor->mapWindow()->browser()).isEmpty(); }));
        auto* button = editor->control<QPushButton>(QStringLiteral("PSHONLINEMAP"));
        ASSERT_TRUE(button);
        button->click();
        ASSERT_TRUE(QFileInfo::exists(smallMapFileName(*f))) << f->igc().toStdString();
    }
    const QString savedPicture = smallMapFileName(*saved);
    const QString freshPicture = smallMapFileName(*fresh);
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};  // end without saving
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(QFileInfo::exists(freshPicture)) << "the picture of a flight no logbook holds";
    EXPECT_TRUE(QFileInfo::exists(savedPicture));
}

TEST_F(WebViews, TheNoticePagesSpeakThePilotsLanguage) {
    PreviewHost host;
    MapPreviewPane pane(host);
    pane.resize(480, 320);
    pane.show();
    const FlightPtr handWritten = addFlight(QDate(2023, 5, 1), true);
    pane.setFlight(handWritten);
    host.checked = {handWritten};
    const QString language = currentLanguage();
    const QHash<QString, QStringList> texts = {
        {"GER", {"Keine Internetverbindung", "Keine Positionen"}},
        {"ENG", {"No internet connection", "No positions"}},
        {"FRA", {"Pas de connexion Internet", "Aucune position"}}};
    ASSERT_TRUE(texts.contains(language)) << language.toStdString();
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online ? "without positions" : "offline");
        host.isOnline = online;
        pane.paintPane();
        WebEngine* engine = webEngineOf(pane.browser());
        ASSERT_TRUE(engine);
        // The pilot's language only, once the page's script has run.
        const auto pilotsOnly = [&](const QString& shown) {
            for (auto it = texts.begin(); it != texts.end(); ++it)
                if (shown.contains(it.value()[online ? 1 : 0]) != (it.key() == language)) return false;
            return true;
        };
        QString shown;
        EXPECT_TRUE(waitFor([&] {
            shown = engine->evaluate("document.body ? document.body.innerText : ''").value_or(QString());
            return pilotsOnly(shown);
        })) << shown.toStdString();
        QTest::qWait(500);  // painted, for the picture
        test::grabToPng(&pane, program.path(), online ? "map_preview_nogps" : "map_preview_offline");
    }
}

TEST_F(WebViews, ThePlannerPageShowsInTheProgramsPlannerWindow) {
    // A planner page of our own stands in for the one on the program's web server.
    const QString page = program.path() + "planner.html";
    ASSERT_TRUE(test::writeFile(page, "<html><head><title>XC planner</title></head>"
                                      "<body><h1>XC planner</h1><p id=task>task</p></body></html>"));
    placeViewsSettings().plannerAddress = page;
    window->show();
    window->runCommand("pshROZuriziz");
    QPointer<DlgHtml> planner = xcPlannerWindow();
    ASSERT_TRUE(planner);
    WebEngine* engine = webEngineOf(planner->browser());
    ASSERT_TRUE(engine);
    ASSERT_TRUE(waitFor([&] { return engine->evaluate("document.title").value_or(QString()) == "XC planner"; }));
    EXPECT_TRUE(engine->currentUrl().query().contains("getgpx=Volatiscriptor"));
    QTest::qWait(500);  // painted, for the picture
    test::grabToPng(planner, program.path(), "planner_window");
    placeViewsSettings().plannerAddress.clear();
    window->hide();
}

TEST_F(WebViews, TheInstrumentDialogsMapColumnShowsThePlacesOnTheWebMap) {
    QWidget dialog;
    auto* column = new QVBoxLayout(&dialog);
    CommDialogMap map(&dialog, column);
    dialog.resize(520, 420);
    dialog.show();
    const auto place = [](const QString& name, double lat, double lon) {
        auto p = std::make_shared<Location>();
        p->name = name;
        p->breite = qRound(lat * 100000);
        p->laenge = qRound(lon * 100000);
        p->hoehe = 1000;
        return p;
    };
    map.display(place("Wallberg", 47.66, 11.79), {place("Brauneck", 47.66, 11.52), place("Blomberg", 47.73, 11.50)},
                {}, false);
    map.showMapControl(CommDialogMap::kWebMap);
    auto* surface = dynamic_cast<BrowserWebMap*>(map.webMap());
    ASSERT_TRUE(surface);
    ASSERT_TRUE(surface->scripted());
    QString drawn;
    ASSERT_TRUE(waitFor([&] {
        drawn = drawnOn(surface->browser());
        return drawn.count('|') >= 6;
    })) << drawn.toStdString();
    for (const char* name : {"Wallberg", "Brauneck", "Blomberg"}) EXPECT_TRUE(drawn.contains(name)) << drawn.toStdString();
    QTest::qWait(300);
    test::grabToPng(&dialog, program.path(), "instrument_map_column");
}

// A right click on any map of the program opens no menu of the engine's (Back, Forward,
// Reload, Save page, View page source: English whatever the pilot's language, and nothing
// a map does): not on the tracks map, the map preview and its notice page, nor the
// instrument dialog's map column.
TEST_F(WebViews, NoMapOpensTheEnginesOwnMenu) {
    const FlightPtr flight = importAlone(flightFile("own.igc", QDate(2023, 7, 14), QTime(10, 0)));
    ASSERT_TRUE(flight);
    currentConfig()->ownMaps = false;
    DlgTracks* tracks = openMap();
    ASSERT_TRUE(tracks && tracks->webMapShown());
    ASSERT_TRUE(waitFor([&] { return !drawnOn(tracks->webMap()).isEmpty(); }));
    EXPECT_EQ(rightClickMenu(*webEngineOf(tracks->webMap())), QStringList()) << "tracks map";
    delete tracks;

    PreviewHost host;
    MapPreviewPane preview(host);
    preview.resize(640, 480);
    preview.show();
    host.checked = {flight};
    preview.setFlight(flight);
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "map preview" : "map preview offline");
        host.isOnline = online;
        preview.paintPane();
        WebEngine* engine = webEngineOf(preview.browser());
        ASSERT_TRUE(engine);
        ASSERT_TRUE(waitFor([&] { return engine->loaded(); }));
        if (online) {
            ASSERT_TRUE(waitFor([&] { return !drawnOn(preview.browser()).isEmpty(); }));
        }
        EXPECT_EQ(rightClickMenu(*engine), QStringList());
    }

    QWidget dialog;
    auto* column = new QVBoxLayout(&dialog);
    CommDialogMap map(&dialog, column);
    dialog.resize(520, 420);
    dialog.show();
    auto wallberg = std::make_shared<Location>();
    wallberg->name = QStringLiteral("Wallberg");
    wallberg->breite = 4766000;
    wallberg->laenge = 1179000;
    map.display(wallberg, {}, {}, false);
    map.showMapControl(CommDialogMap::kWebMap);
    auto* surface = dynamic_cast<BrowserWebMap*>(map.webMap());
    ASSERT_TRUE(surface);
    ASSERT_TRUE(waitFor([&] { return drawnOn(surface->browser()).contains(QStringLiteral("Wallberg")); }));
    EXPECT_EQ(rightClickMenu(*webEngineOf(surface->browser())), QStringList()) << "instrument dialog";
}

// The places window with the web map as it comes ("Web" ticked): a place file read and only
// looked at is not asked about as unsaved, though the map gave each place its marker's id.
class WebPlaces : public test::PlacesWindowFixture {
protected:
    void SetUp() override {
        PlacesWindowFixture::SetUp();
        copyWebPages();
        currentConfig()->ownMaps = false;
    }
};

TEST_F(WebPlaces, APlaceFileOnlyLookedAtOnTheWebMapIsNotAskedAboutAsUnsaved) {
    const QString own = program.path() + "incoming/own.cup";
    ASSERT_TRUE(test::writeFile(own, "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                     "\"Wallberg\",WALL,DE,4739.600N,01147.400E,1620.0m,7,,,,\r\n"
                                     "\"Brauneck\",BRAU,DE,4739.600N,01131.200E,1500.0m,7,,,,\r\n"
                                     "\"Blomberg\",BLOM,DE,4743.800N,01130.000E,1200.0m,7,,,,\r\n"));
    const QString openAir = program.path() + "incoming/air.txt";
    ASSERT_TRUE(test::writeFile(openAir, "AC D\r\nAN CTR Test\r\nAL GND\r\nAH 3000ft AMSL\r\n"
                                         "DP 47:30:00 N 011:00:00 E\r\nDP 47:30:00 N 011:30:00 E\r\n"
                                         "DP 47:45:00 N 011:30:00 E\r\n"));
    QStringList files{own};
    for (const char* name : {"waypoints/waypoints.cup", "waypoints/waypoints3.cup", "waypoints/simple.cup"}) {
        const QString shared = QStringLiteral(VS_SHARED_DATA "/") + QLatin1String(name);
        if (QFileInfo::exists(shared)) files << shared;
        else std::cout << "[   INFO   ] " << shared.toStdString() << " not there: our own file only\n";
    }
    for (const QString& file : files) {
        for (const bool fromMenu : {false, true}) {
            SCOPED_TRACE((fromMenu ? "loaded into the program's list: " : "opened as a file: ") + file.toStdString());
            DlgLocations* d = openPlaceFile(file, fromMenu);
            ASSERT_TRUE(d);
            d->show();
            ASSERT_TRUE(d->mapsActive()) << "\"Web\" is ticked";
            ASSERT_GT(d->locationList()->count(), 0);
            // The map draws the places and gives each its marker's id.
            d->runCommand(QStringLiteral("SELECTALL"));
            QTest::qWait(200);
            d->showSelectedLocationsNow();
            ASSERT_TRUE(waitFor([&] {
                for (const LocationPtr& p : d->locationList()->locations)
                    if (p && p->gmId().isEmpty()) return false;
                return true;
            })) << "the web map gave the places no id";
            auto* surface = dynamic_cast<BrowserWebMap*>(d->webMap());
            ASSERT_TRUE(surface);
            ASSERT_TRUE(waitFor([&] { return !drawnOn(surface->browser()).isEmpty(); })) << "nothing drawn";
            if (file == own && !fromMenu) {
                QTest::qWait(300);
                test::grabToPng(d, program.path(), "places_web_unchanged");
            }
            expectLeftWithoutQuestion(d, openAir);
        }
    }
}

}  // namespace
}  // namespace vs
