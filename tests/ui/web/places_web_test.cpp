// The places dialog on the program's web map, offscreen and without network: what the page
// draws and reports, "Get" of a marker the pilot set, places and route points dragged.

#include <QAuthenticator>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include "app/config.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/places_fixture.h"
#include "dialogs/places/web_map_places.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "local_http_server.h"
#include "places/route_point.h"
#include "ui/browser_control.h"
#include "ui/web/web_engine.h"
#include "web_test_helpers.h"
#include "windows/placeviews/location_list_view.h"

namespace vs::test {
namespace {

// Exercises the places dialog together with a live map page: the fixture lays the page's files
// beside the program, opens a dialog with three places, an airspace and a two-point route, selects
// all and draws once. Tests then wait for the page's "drawn" field, act on the page by script, and
// look for the effect on the program's side: changed coordinates, a question box, a place offered
// to the editor. The page loads and reports asynchronously, so a script has to come after a wait
// and most effects are polled for. Message box answers, the place editor hooks, the clipboard and
// the current configuration are shared state that a test sets before the step that uses them.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    // Without NoDotAndDotDot the listing would hold "." and the recursion would never end.
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.isDir()) copyTree(f.filePath(), to + QLatin1Char('/') + f.fileName());
        else QFile::copy(f.filePath(), to + QLatin1Char('/') + f.fileName());
    }
}

// The label the page gives a place's marker: the last line of its tooltip.
QString labelOf(const Location& place) {
    // Section -1 counts from the end, so a tooltip of a single line comes back whole.
    return place.googleMapsTooltip().section(QLatin1Char('\n'), -1);
}

// Owns the dialog and the list it shows, and holds the helpers that read the page and run script
// in it. The tests rely on the order of the places: index 2 is the one that is in no route.
class PlacesWebTest : public PlacesTest {
protected:
    // The page's files and the empty data lists must be in place before the dialog exists, and the
    // list must be filled before the maps are switched on and the window shown.
    PlacesWebTest() {
        for (const char* name : {"maps.html", "maps.js", "maps.css"})
            QFile::copy(QStringLiteral(VS_WEB_DIR "/") + QLatin1String(name), programFolder() + QLatin1String(name));
        copyTree(QStringLiteral(VS_WEB_DIR "/leaflet"), programFolder() + QStringLiteral("leaflet"));
        // No terrain data here, and no box asking to download it.
        QDir().mkpath(dataDir());
        // Opening for writing is enough to create an empty file; it is closed as the QFile goes
        // out of scope.
        for (const char* name : {"HGTLIST", "MAPLIST"}) {
            QFile list(dataDir() + QLatin1String(name));
            list.open(QIODevice::WriteOnly);
        }
        file = LocationList::create();
        // Positions are given in degrees here, while the places keep them in hundred-thousandths:
        // 47.64 becomes 4764000, the value the later checks use.
        file->locations = {place("Koessen", 47.66, 12.40, 930), place("Unterberg", 47.68, 12.45, 1200),
                           place("Walchsee", 47.64, 12.32, 660), airspace("CTR Test", 47.60, 12.20, 47.75, 12.35)};
        // The route gets points of its own made from the first two places, so the map draws these
        // positions twice, as a place and as a route point.
        file->addRoutePoint(*file->locations[0]);
        file->addRoutePoint(*file->locations[1]);
        dialog = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1200, 800,
                                                QStringLiteral("DLGLOCATIONS1"));
        // The unique_ptr owns the dialog; if closing deleted it too, it would be destroyed twice.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->fillLocationsFrom(file);
        dialog->setMapsActive(true);
        dialog->show();
        dialog->runCommand(QStringLiteral("SELECTALL"));
        // The selection's own redraw comes from queued events: let them pass, then draw once.
        QTest::qWait(200);
        dialog->showSelectedLocationsNow();
    }
    // The dialog goes first, while the list and the rest of the fixture are still there.
    ~PlacesWebTest() override { dialog.reset(); }

    // Null when the dialog's map or its browser is of another kind, so callers can test for it;
    // script() does not and needs an engine.
    WebEngine* engine() const {
        auto* surface = dynamic_cast<BrowserWebMap*>(dialog->webMap());
        return surface ? dynamic_cast<WebEngine*>(surface->browser()->engine()) : nullptr;
    }
    // The page has drawn what it was given.
    QString drawn() {
        WebEngine* e = engine();
        // An empty string stands for three cases alike: no engine, a page still loading, and a
        // page that has drawn nothing yet.
        if (!e || !e->loaded()) return {};
        return e->attribute(QStringLiteral("drawn"), QStringLiteral("value")).value_or(QString());
    }
    bool waitDrawn() {
        // A running input timer means that a redraw is still to come, so a page already drawn
        // could be replaced under the test. Both conditions must hold at the same poll.
        const bool ok = waitFor([this] { return !dialog->inputTimerActive() && !drawn().isEmpty(); });
        // On a timeout the failure carries the page's state: its address, the start of its markup,
        // the resources it fetched and whether the map and channel libraries are defined.
        if (!ok && engine())
            ADD_FAILURE() << engine()->currentUrl().toString().toStdString() << " loaded " << engine()->loaded()
                          << " page: "
                          << engine()->evaluate(QStringLiteral("document.documentElement.outerHTML.slice(0,300) + ' L=' + (typeof L) + ' res=' + performance.getEntriesByType('resource').map(function(e){return e.name}).join(',') + ' qt=' + (typeof qt) + ' QWC=' + (typeof QWebChannel)"), 3000, true).value_or("-").toStdString();
        return ok;
    }
    // The code is put inside String(...), so it must be one expression; several statements need a
    // function around them. Results come back as text: a JavaScript true is "true", an exception
    // begins with "error", and no reply within 3000 ms gives "no answer".
    QString script(const QString& code) {
        return engine()
            ->evaluate(QStringLiteral("(function(){try{return String(%1);}catch(e){return 'error '+e;}})()").arg(code), 3000, true)
            .value_or(QStringLiteral("no answer"));
    }
    QString dragScript(const Location& place, double lat, double lon) {
        // JSON does the quoting, so quotes or backslashes in a label cannot break the script. The
        // label is wrapped in an array because a JSON document needs an array or object at its
        // root, and the script takes it out again with [0].
        const QString label = QString::fromUtf8(QJsonDocument(QJsonArray{labelOf(place)}).toJson(QJsonDocument::Compact));
        return script(QStringLiteral("vsDragMarker(%1[0], %2, %3)").arg(label).arg(lat).arg(lon));
    }

    LocationListPtr file;
    std::unique_ptr<DlgLocations> dialog;
};

TEST_F(PlacesWebTest, PageDrawsPlacesRouteAndAirspaceAndReportsItsBounds) {
    ASSERT_NE(engine(), nullptr);
    ASSERT_TRUE(dialog->webMap()->scripted());
    ASSERT_TRUE(waitDrawn());
    // Entries are separated by colons and their fields by bars: kind, label, position, as in
    // "W|label|(47.64,12.32)".
    const QStringList entries = drawn().split(QLatin1Char(':'));
    QStringList kinds;
    for (const QString& e : entries) kinds << e.section(QLatin1Char('|'), 0, 0);
    // Sorted because the drawing order does not matter here; capitals come before small letters.
    kinds.sort();
    // Three places, two route points (small letters), one airspace of four points.
    EXPECT_EQ(kinds, (QStringList{"A", "W", "W", "W", "w", "w"})) << drawn().toStdString();
    EXPECT_TRUE(drawn().contains(QLatin1Char('|') + labelOf(*file->locations[2]) + QStringLiteral("|(47.64,12.32)")));
    EXPECT_TRUE(drawn().contains(QStringLiteral("A|5|(47.6,12.2)"))) << drawn().toStdString();
    // Nothing set or moved yet: no marker text.
    EXPECT_FALSE(isWebMapMarkerText(dialog->webMap()->markerText()));
    // The visible area holds every place.
    const std::optional<GeoRectangle> area = dialog->visibleRectangle();
    ASSERT_TRUE(area.has_value());
    // The bounds are the outermost positions of the list: the airspace gives south 47.60, north
    // 47.75 and west 12.20, the place Unterberg gives east 12.45.
    EXPECT_LE(area->breiteMin(), 4760000);
    EXPECT_GE(area->breiteMax(), 4775000);
    EXPECT_LE(area->laengeMin(), 1220000);
    EXPECT_GE(area->laengeMax(), 1245000);
    if (const QByteArray shots = qgetenv("VS_SHOTS"); !shots.isEmpty()) {
        QTest::qWait(4500);  // the tiles' notice
        dialog->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/places-web.png"));
    }
}

TEST_F(PlacesWebTest, MarkerSetOnTheMapIsTakenThroughGetIntoTheAddDialog) {
    ASSERT_TRUE(waitDrawn());
    ASSERT_NE(script(QStringLiteral("vsSetNewMarker(47.123456, 11.5, 'my place (mount test)')")), QStringLiteral("no answer"));
    LocationPtr offered;
    // Stands in for the edit dialog: it notes the place it is offered and hands it back as
    // accepted, which is why that very place is looked for in the list at the end.
    placeViewsServices().editLocation = [&offered](const PlaceEditRequest& request) -> std::optional<PlaceEditResult> {
        offered = request.place;
        return PlaceEditResult{request.place, false};
    };
    dialog->runCommand(QStringLiteral("PSHGET"));
    ASSERT_NE(offered, nullptr);
    // The name comes from the words in brackets, with capitals added. The latitude is rounded, not
    // cut: 47.123456 gives 4712345.6, hence 4712346.
    EXPECT_EQ(offered->name, QStringLiteral("Mount Test"));
    EXPECT_EQ(offered->breite, 4712346);
    EXPECT_EQ(offered->laenge, 1150000);
    EXPECT_EQ(offered->mapSymbol, QStringLiteral("L"));
    EXPECT_TRUE(file->locations.contains(offered));
}

TEST_F(PlacesWebTest, DraggedPlaceIsAskedAboutAsItIsLetGo) {
    ASSERT_TRUE(waitDrawn());
    const LocationPtr walchsee = file->locations[2];
    // Boxes shown earlier would otherwise satisfy the wait below and be taken for the question.
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    ASSERT_EQ(dragScript(*walchsee, 47.7, 12.1), QStringLiteral("true"));
    // The question comes with the release, not at a later "Get".
    ASSERT_TRUE(waitFor([this] { return !ui.boxes.isEmpty(); }, 10000));
    const ShownBox question = ui.boxes.first();
    EXPECT_EQ(question.caption, pdbTxt(13504));
    EXPECT_TRUE(question.text.startsWith(QStringLiteral("1 places were moved")));
    EXPECT_TRUE(question.text.contains(QStringLiteral("\r\n\r\nWalchsee (by ")));
    EXPECT_EQ(walchsee->breite, 4764000);  // No: stays
    // The page was shown anew: a "Get" now asks nothing more.
    ASSERT_TRUE(waitDrawn());
    ui.boxes.clear();
    // Both editors return no result, so a "Get" that reaches one neither waits for input nor
    // changes a place.
    placeViewsServices().editLocation = [](const PlaceEditRequest&) { return std::optional<PlaceEditResult>(); };
    placeViewsServices().editAirspace = placeViewsServices().editLocation;
    dialog->runCommand(QStringLiteral("PSHGET"));
    EXPECT_TRUE(ui.boxes.isEmpty());
    ui.answers = {mb::kIdYes};
    ASSERT_EQ(dragScript(*walchsee, 47.7, 12.1), QStringLiteral("true"));
    // The wait is for the new position, not for the box, because the place moves after the answer:
    // 47.7 becomes 4770000.
    ASSERT_TRUE(waitFor([&walchsee] { return walchsee->breite == 4770000; }, 10000));
    EXPECT_EQ(walchsee->laenge, 1210000);
}

TEST_F(PlacesWebTest, ReleasingADraggedMarkerSetsNoMarkerOfItsOwn) {
    ASSERT_TRUE(waitDrawn());
    // Letting the marker go can bring the question about moved places; the answer is set
    // beforehand so that it leaves them where they were.
    ui.answers = {mb::kIdNo};
    // A drag with the mouse as the browser delivers it: pressed on a marker, moved,
    // released, and the click the browser then sends to the map under the pointer.
    const QString result = script(QStringLiteral(
        "(function(){var all=document.querySelectorAll('.leaflet-marker-icon');"
        "if(!all.length)return 'no marker';var m=all[all.length-1];"
        "var r=m.getBoundingClientRect(),x=r.left+r.width/2,y=r.top+r.height/2;"
        "function ev(type,target,cx,cy){target.dispatchEvent(new MouseEvent(type,{bubbles:true,"
        "cancelable:true,clientX:cx,clientY:cy,button:0,buttons:type==='mouseup'?0:1,view:window}));}"
        "var map=document.getElementById('map');"
        "ev('mousedown',m,x,y);ev('mousemove',map,x+30,y+30);ev('mousemove',map,x+60,y+60);"
        "ev('mouseup',map,x+60,y+60);ev('click',map,x+60,y+60);"
        "return 'L=' + document.getElementById('locations').value;})()"));
    ASSERT_TRUE(result.startsWith(QStringLiteral("L="))) << result.toStdString();
    // "L=" alone is two characters, so anything longer means that the page noted a move. Without
    // this check a drag that never started would pass the next one too.
    EXPECT_GT(result.size(), 2) << "the marker was dragged";
    EXPECT_FALSE(result.contains(QStringLiteral("NEW|"))) << result.toStdString();
}

TEST_F(PlacesWebTest, TheSpaceBarOnTheMapIsGet) {
    ASSERT_TRUE(waitDrawn());
    ASSERT_NE(script(QStringLiteral("vsSetNewMarker(47.2, 11.6, 'hut (lone hut)')")), QStringLiteral("no answer"));
    LocationPtr offered;
    // Returning nothing declines the place: this test is about the key reaching "Get", not about
    // what is added.
    placeViewsServices().editLocation = [&offered](const PlaceEditRequest& request) -> std::optional<PlaceEditResult> {
        offered = request.place;
        return std::nullopt;
    };
    script(QStringLiteral("document.dispatchEvent(new KeyboardEvent('keydown',{key:' ',code:'Space',bubbles:true}))"));
    // The key press travels from the page to the program, so the offer arrives later, unlike with
    // a direct PSHGET command.
    ASSERT_TRUE(waitFor([&offered] { return offered != nullptr; }, 10000));
    EXPECT_EQ(offered->name, QStringLiteral("Lone Hut"));
}

TEST_F(PlacesWebTest, TheMapDataNeverTouchesTheClipboardAndStaysWithItsMap) {
    ASSERT_TRUE(waitDrawn());
    QGuiApplication::clipboard()->setText(QStringLiteral("the pilot's own text"));
    // A second map with other places, loading beside the first.
    auto other = LocationList::create();
    other->locations = {place("Elsewhere", 45.9, 6.9, 1000)};
    DlgLocations second(nullptr, QStringLiteral("Germany"), QString(), 900, 700, QStringLiteral("DLGLOCATIONS2"));
    // This dialog lives on the stack, so closing must not delete it.
    second.setAttribute(Qt::WA_DeleteOnClose, false);
    second.fillLocationsFrom(other);
    second.setMapsActive(true);
    second.show();
    second.mainListAdapter()->selectAll();
    second.mainListAdapter()->setCurrentItemNo(1);
    // Both maps are drawn back to back without a wait, so that their loading can overlap and data
    // handed to the wrong map would show.
    second.showSelectedLocationsNow();
    dialog->showSelectedLocationsNow();
    auto* secondSurface = dynamic_cast<BrowserWebMap*>(second.webMap());
    ASSERT_TRUE(secondSurface);
    auto* secondEngine = dynamic_cast<WebEngine*>(secondSurface->browser()->engine());
    ASSERT_TRUE(secondEngine);
    // The page may first report the bare map, then its places.
    QString secondDrawn;
    EXPECT_TRUE(waitFor([&] {
        if (!secondEngine->loaded()) return false;
        secondDrawn = secondEngine->attribute(QStringLiteral("drawn"), QStringLiteral("value")).value_or(QString());
        return secondDrawn.contains(QStringLiteral("(45.9,6.9)"));
    })) << secondDrawn.toStdString();
    ASSERT_TRUE(waitDrawn());
    EXPECT_FALSE(secondDrawn.contains(labelOf(*file->locations[0])));
    EXPECT_TRUE(drawn().contains(labelOf(*file->locations[0])));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the pilot's own text"));
}

TEST_F(PlacesWebTest, AnEmptyListShowsTheMapWithItsNotice) {
    auto empty = LocationList::create();
    dialog->fillLocationsFrom(empty);
    dialog->showSelectedLocationsNow();
    // The hint's hidden property is read as text; "no answer" or an error differs from "false" and
    // keeps the wait going.
    ASSERT_TRUE(waitFor([this] { return engine() && engine()->loaded() && !script("document.getElementById('hint').hidden").isEmpty() &&
                                        script("document.getElementById('hint').hidden") == QStringLiteral("false"); }));
    EXPECT_EQ(script(QStringLiteral("document.getElementById('hint').textContent")), pdbTxt(96000));
    // The zoom button proves that a map was built behind the notice, and exactly one that it was
    // not built twice.
    EXPECT_EQ(script(QStringLiteral("document.querySelectorAll('.leaflet-control-zoom-in').length")), QStringLiteral("1"));
    if (const QByteArray shots = qgetenv("VS_SHOTS"); !shots.isEmpty()) {
        QTest::qWait(4500);
        dialog->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/places-web-empty.png"));
    }
}

TEST_F(PlacesWebTest, RoutePointDraggedOnTheMapIsSeenByTheWatch) {
    ASSERT_TRUE(waitDrawn());
    const LocationPtr point = file->routePoints->locations[1];
    // Nothing has been dragged yet, so the watch must report no move; otherwise the result after
    // the drag would prove little.
    EXPECT_FALSE(dialog->checkRoutePointsMovedInGoogleMaps());
    ASSERT_EQ(dragScript(*point, 47.5, 12.6), QStringLiteral("true"));
    // The dialog's own clipboard timer runs the watch.
    ASSERT_TRUE(dialog->clipboardTimer().isActive());
    ASSERT_TRUE(waitFor([&point] { return point->breite == 4750000; }, 5000));
    EXPECT_EQ(point->laenge, 1260000);
    EXPECT_TRUE(point->name.contains(QStringLiteral("...moved")));
    // The moved point keeps the start of its name, and the mark of the move is added to it.
    EXPECT_TRUE(point->name.startsWith(QStringLiteral("TP002")));
    // The same text again moves nothing.
    point->breite = 0;
    EXPECT_FALSE(dialog->checkRoutePointsMovedInGoogleMaps());
    EXPECT_EQ(point->breite, 0);
}

// A tile address and a proxy changed in the settings reach the map that is open: the page takes
// the new tiles and keeps its places, and the engine fetches them through the proxy. A page the
// engine loads through the proxy gets the settings' proxy account, given to that proxy only.
TEST_F(PlacesWebTest, TheOpenMapTakesTheTilesAndTheProxyOfChangedSettings) {
    ASSERT_TRUE(waitDrawn());
    const QString places = drawn();
    LocalHttpServer proxy;
    // A request sent through a proxy names its full address, which is how the tests recognise it.
    // The planner's page is refused with 407 until the login is sent along; the rest gets 404,
    // which is enough to show that it came this way. The handler reads the last recorded request,
    // so the server must record a request before calling it.
    proxy.handler = [&proxy](const QByteArray& target) -> LocalHttpServer::Answer {
        if (target.startsWith("http://planner.example.org/") &&
            !proxy.requests.last().head.contains("Proxy-Authorization: Basic "))
            return {407, {}, false, {"Proxy-Authenticate: Basic realm=\"proxy\""}};
        return {404, {}};
    };
    const QString tiles = QStringLiteral("http://tiles.example.org/{z}/{x}/{y}.png");
    auto changed = currentConfig()->copy();
    changed->mapTilesUrl = tiles;
    changed->proxyUrl = QStringLiteral("127.0.0.1");
    changed->proxyPort = proxy.port();
    changed->proxyUserName = QStringLiteral("pilot");
    changed->proxyUserPassword = QStringLiteral("s3cret");
    // Tiles and proxy are changed on a copy and take effect together in this call.
    setCurrentConfig(changed);  // as the settings dialog's OK does
    ASSERT_TRUE(waitFor([this, &tiles] { return script(QStringLiteral("vsTilesUrl()")) == tiles; }));
    EXPECT_EQ(drawn(), places);
    // The engine takes a new proxy from its next request on: the tiles asked for again (as
    // when the pilot moves the map) come through it.
    const auto tilesThroughProxy = [this, &proxy, &tiles] {
        for (const QByteArray& target : proxy.targets)
            if (target.startsWith("http://tiles.example.org/")) return true;
        // Each poll that finds no tile request yet sets the tiles again and so provokes new ones;
        // a single request might still have gone out by the old route.
        script(QStringLiteral("vsSetTiles('%1', '')").arg(tiles));
        return false;
    };
    EXPECT_TRUE(waitFor(tilesThroughProxy));
    QWidget box;
    // A second engine loads a whole page, since the login is checked on a page and not on the
    // map's tiles.
    WebEngine planner(&box);
    planner.navigate(QUrl(QStringLiteral("http://planner.example.org/")));
    EXPECT_TRUE(waitFor([&proxy] {
        for (const LocalHttpServer::Request& r : proxy.requests)
            if (r.target.startsWith("http://planner.example.org/") &&
                r.head.contains("Proxy-Authorization: Basic cGlsb3Q6czNjcmV0"))
                return true;
        return false;
    }));
    QAuthenticator other;
    // A proxy host other than the configured one gets no answer, and the authenticator stays
    // empty.
    EXPECT_FALSE(answerProxyLogin(QStringLiteral("proxy.example.org"), other));
    EXPECT_TRUE(other.password().isEmpty());
    // The configuration is shared by the whole program, so the defaults are put back before the
    // local proxy server goes away.
    setCurrentConfig(Config::create());
}

TEST_F(PlacesWebTest, OwnMapsLeaveTheEngineUnstarted) {
    // Set before the dialog is built, so that it starts with the pilot's own maps; setMapsActive
    // is deliberately not called here.
    currentConfig()->ownMaps = true;
    DlgLocations own(nullptr, QStringLiteral("Germany"), QString(), 1200, 800, QStringLiteral("DLGLOCATIONS2"));
    own.setAttribute(Qt::WA_DeleteOnClose, false);
    own.fillLocationsFrom(file);
    own.show();
    own.showSelectedLocationsNow();
    auto* surface = dynamic_cast<BrowserWebMap*>(own.webMap());
    ASSERT_NE(surface, nullptr);
    auto* ownEngine = dynamic_cast<WebEngine*>(surface->browser()->engine());
    ASSERT_NE(ownEngine, nullptr);
    EXPECT_FALSE(own.mapsActive());
    // The engine object exists, but even after a draw request it has created no web view.
    EXPECT_FALSE(ownEngine->viewCreated());
}

}  // namespace
}  // namespace vs::test
