// "Get" in the places dialog: the web map's marker text, Google Earth placemarks, the
// moved-places question, the map data text handed to the page, the page's bounds, borrowing
// names from known places nearby, the thermal request and Space in the grid.

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>

#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/web_map_places.h"
#include "foundation/process.h"
#include "places/route_point.h"
#include "places_fixture.h"
#include "tracks/thermal.h"
#include "ui/window_snapping.h"
#include "windows/placeviews/location_list_view.h"

namespace vs::test {
namespace {

// Follows places from a map back into the dialog: marker text or a clipboard placemark is parsed
// into a new or moved place, which is then offered for editing. The WebMapText tests call the
// parsers directly, while the WebGetTest tests run the PSHGET command on a dialog whose map
// returns a prepared text. The edit services record each offered place and decline it. labelOf()
// takes the last tooltip line in capitals, the form in which marker entries name a known place.
QString labelOf(const Location& place) {
    return place.googleMapsTooltip().section(QLatin1Char('\n'), -1).toUpper();
}

// Returns a text which a test can change between two commands. The base class's marked field has
// no effect here.
class MarkerWebMap : public FakeWebMap {
public:
    using FakeWebMap::FakeWebMap;
    QString markerText() const override { return text; }
    QString text;
};

class WebGetTest : public PlacesTest {
protected:
    WebGetTest() {
        global->locations = {place("Koessen", 47.66, 12.40, 930), place("Unterberg", 47.68, 12.45, 1200)};
        // Koessen gets an area, country, start mark and short name, so a test can see which of
        // them a nearby marker takes over.
        global->locations[0]->area = QStringLiteral("Tirol");
        global->locations[0]->countryCode = QStringLiteral("A");
        global->locations[0]->start = true;
        global->locations[0]->shortName = QStringLiteral("KOE093");
        dialog = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1200, 800,
                                                QStringLiteral("DLGLOCATIONS1"));
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        auto surface = std::make_unique<MarkerWebMap>(dialog.get());
        // The dialog takes ownership of the surface in the next step; this plain pointer stays
        // usable as long as the dialog keeps it.
        web = surface.get();
        dialog->setWebMap(std::move(surface));
        // Records the place and returns no result, as if the pilot had cancelled, so the tests can
        // judge what was offered.
        placeViewsServices().editLocation = [this](const PlaceEditRequest& r) -> std::optional<PlaceEditResult> {
            offered.append(r.place);
            return std::nullopt;
        };
        // Thermals go through a service of their own; using the same recorder puts them into the
        // same list.
        placeViewsServices().editThermal = placeViewsServices().editLocation;
    }
    ~WebGetTest() override {
        // Both settings live outside the fixture, and the toggle button is a local variable of one
        // test, so its pointer must not outlast that test.
        setCtrlKeyQuery(nullptr);
        setShiftToggleButton(nullptr);
    }
    void open(const LocationListPtr& list) {
        // The list is filled first, so that the maps become active with places to show.
        dialog->fillLocationsFrom(list);
        dialog->setMapsActive(true);
    }

    std::unique_ptr<DlgLocations> dialog;
    MarkerWebMap* web = nullptr;
    QList<LocationPtr> offered;
};

// English texts and the classes registered.
class WebMapText : public PlacesTest {};

TEST_F(WebMapText, NewMarkerEntries) {
    LocationPtr made;
    // The entry holds kind, label, position and height. The name comes from the parentheses and
    // changes from capitals to "Mount Test"; 47.123456 is rounded to 4712346. A new marker comes
    // back through the last argument, and the returned list of moved places stays empty.
    EXPECT_TRUE(placesFromWebMapText("NEW|MY PLACE (MOUNT TEST)|(47.123456,11.5)|1200", nullptr, made).isEmpty());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, QStringLiteral("Mount Test"));
    EXPECT_EQ(made->breite, 4712346);
    EXPECT_EQ(made->laenge, 1150000);
    EXPECT_EQ(made->hoehe, 1200);
    EXPECT_EQ(made->mapSymbol, QStringLiteral("L"));
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"NEW|HOHE SALVE|(47.4,12.2)", "Hohe Salve"},            // no parentheses: the whole label
        {"NEW|()|(47.4,12.2)", "New place"},                      // empty: text 13502 as written
        {"NEW|(A)|(1,1):NEW|(SECOND ONE)|(2,2)", "Second One"},  // the last NEW wins
        {"W|UNKNOWN|(1,1):NEW|X (Y|(2,2)", "Y"},                  // no closing parenthesis
    };
    for (const auto& c : cases) {
        // Cleared before each case, so a result left from the one before cannot pass for a new
        // one.
        made.reset();
        placesFromWebMapText(QString::fromLatin1(c.text), nullptr, made);
        ASSERT_NE(made, nullptr) << c.text;
        EXPECT_EQ(made->name, QString::fromLatin1(c.name)) << c.text;
    }
    made.reset();
    placesFromWebMapText("NEW|(X)|(ABC,DEF)", nullptr, made);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->breite, 0);  // no number reads as 0
    EXPECT_TRUE(isWebMapMarkerText("NEW|(X)|(1,2)"));
    EXPECT_TRUE(isWebMapMarkerText("W|X"));
    // Two nested pairs are the page's bounds, which must not be mistaken for markers.
    EXPECT_FALSE(isWebMapMarkerText("((47, 11), (48, 12))"));
    EXPECT_FALSE(isWebMapMarkerText(""));
}

TEST_F(WebMapText, MovedPlacesByTheirLabels) {
    auto list = LocationList::create();
    // Eleven places are one more than the question lists by name, so its shortened form is
    // reached.
    for (int i = 0; i < 11; ++i) {
        auto p = std::make_shared<Location>();
        p->name = QStringLiteral("P%1").arg(i);
        p->breite = 4700000 + i * 1000;
        p->laenge = 1100000;
        list->locations.append(p);
    }
    QStringList entries;
    // Each entry names its place by label and puts it at 48,11 with height 700, away from its old
    // position.
    for (const LocationPtr& p : list->locations)
        entries << QStringLiteral("W|") + labelOf(*p) + QStringLiteral("|(48,11)|700");
    LocationPtr made;
    const QList<MovedPlace> moved = placesFromWebMapText(entries.join(QLatin1Char(':')), list.get(), made);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(moved.size(), 11);
    EXPECT_EQ(moved[3].place, list->locations[3]);
    EXPECT_EQ(moved[3].latitude, 48.0);
    EXPECT_EQ(moved[3].altitude, 700);
    const QString question = movedPlacesQuestion(moved);
    EXPECT_TRUE(question.startsWith(QStringLiteral("11 places were moved")));
    // Ten lines with a distance, then "..." for the eleventh; the number at the start still counts
    // them all.
    EXPECT_EQ(question.count(QStringLiteral(" km)")), 10);
    EXPECT_TRUE(question.endsWith(QStringLiteral("\r\n...")));
}

TEST_F(WebMapText, GoogleEarthPlacemarks) {
    LocationPtr place;
    std::shared_ptr<Airspace> area;
    // Placemark coordinates give longitude first: 11.5,47.25 means laenge 1150000 and breite
    // 4725000.
    placeFromPlacemark("<kml><Placemark><name>Start</name><Point><coordinates>11.5,47.25,0</coordinates></Point>"
                       "</Placemark></kml>",
                       place, area);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(place->name, QStringLiteral("Start"));
    EXPECT_EQ(place->laenge, 1150000);
    EXPECT_EQ(place->breite, 4725000);
    // Reset so that a null afterwards shows the text was refused, and is not hidden by the earlier
    // result.
    place.reset();
    placeFromPlacemark("<Placemark><name>Start</name><coordinates>11.5,47.25</coordinates></Placemark>", place, area);
    EXPECT_EQ(place, nullptr);  // two parts only
    placeFromPlacemark("<Placemark><coordinates>11.5,47.25,0</coordinates></Placemark>", place, area);
    EXPECT_EQ(place, nullptr);  // no name element
    placeFromPlacemark("<Placemark><name></name><coordinates>11.5,47.25,0</coordinates></Placemark>", place, area);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->name, pdbTxt(10059) + QStringLiteral(" Google Earth"));
    // The tuples are separated by a line feed, a blank, a tab and CR LF in turn, all of which must
    // count as separators.
    placeFromPlacemark("<Placemark><name>Box</name><Polygon><LinearRing><coordinates>\n11,47,0 11.1,47,0\t"
                       "11.1,47.1,0\r\n11,47,0</coordinates></LinearRing></Polygon></Placemark>",
                       place, area);
    ASSERT_NE(area, nullptr);
    // The closing tuple repeats the first: the outline closes by itself.
    EXPECT_EQ(area->points().size(), 3);
    EXPECT_EQ(area->shortName, QStringLiteral("BOX"));
    area.reset();
    placeFromPlacemark("<Placemark><name>Two</name><LinearRing><coordinates>11,47 11.1,47</coordinates>"
                       "</LinearRing></Placemark>",
                       place, area);
    EXPECT_EQ(area, nullptr);
}

TEST_F(WebMapText, BoundsOfThePage) {
    // The first pair is the south-west corner and the second the north-east one, each with
    // latitude before longitude.
    const std::optional<GeoRectangle> r = rectangleFromBoundsText(QStringLiteral("((47.1, 11.25), (47.9, 12.5))"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->breiteMin(), 4710000);
    EXPECT_EQ(r->laengeMin(), 1125000);
    EXPECT_EQ(r->breiteMax(), 4790000);
    EXPECT_EQ(r->laengeMax(), 1250000);
    // Missing outer brackets, a single corner and letters for numbers give no rectangle. Marker
    // positions are read less strictly: there, letters become 0.
    for (const char* bad : {"", "(47.1, 11.25), (47.9, 12.5)", "((47.1, 11.25))", "((a, b), (c, d))"})
        EXPECT_FALSE(rectangleFromBoundsText(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST_F(WebGetTest, MapDataTextJoinsRecordsAndMarksRoutePoints) {
    const LocationPtr a = global->locations[0], b = global->locations[1];
    auto c = place("Walchsee", 47.64, 12.32);
    c->invalid = true;
    // Records are joined by a form feed with the first argument in front. The invalid place is
    // left out together with its separator.
    EXPECT_EQ(dialog->mapDataText(a, {b, c}), a->googleMapsDataset() + QLatin1Char('\f') + b->googleMapsDataset());
    // Without a first place its field stays empty but its separator remains, so the following
    // records keep their positions.
    EXPECT_TRUE(dialog->mapDataText(nullptr, {a}).startsWith(QLatin1Char('\f')));
}

TEST_F(WebGetTest, NewMarkerBorrowsNameAreaAndCountryFromAPlaceNearby) {
    open(global);
    // 200 m from Koessen: its name, area, country and marks.
    web->text = QStringLiteral("NEW|(SOMEWHERE)|(47.6618,12.4)");
    dialog->runCommand(QStringLiteral("PSHGET"));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0]->name, QStringLiteral("Koessen"));
    EXPECT_EQ(offered[0]->area, QStringLiteral("Tirol"));
    EXPECT_EQ(offered[0]->countryCode, QStringLiteral("A"));
    EXPECT_TRUE(offered[0]->start);
    EXPECT_EQ(offered[0]->breite, 4766180);
    // 2 km away: the names without waypoint and marks.
    web->text = QStringLiteral("NEW|(SOMEWHERE)|(47.678,12.4)");
    dialog->runCommand(QStringLiteral("PSHGET"));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[1]->name, QStringLiteral("Koessen"));
    EXPECT_TRUE(offered[1]->shortName.isEmpty());
    EXPECT_FALSE(offered[1]->start);
    // Far from everything: its own name.
    web->text = QStringLiteral("NEW|(far away)|(46,10)");
    dialog->runCommand(QStringLiteral("PSHGET"));
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[2]->name, QStringLiteral("Far Away"));
}

TEST_F(WebGetTest, CtrlShiftMakesAThermalInAListOfItsOwn) {
    auto list = LocationList::create();
    // This place lies far from the marker and in a list other than the global one.
    list->locations = {place("Somewhere", 46.5, 10.5)};
    open(list);
    // The key state is asked through a replaceable function, so the test can pretend that Ctrl is
    // held down.
    setCtrlKeyQuery([] { return true; });
    QCheckBox shift;
    shift.setChecked(true);
    setShiftToggleButton(&shift);
    web->text = QStringLiteral("NEW|(BART)|(47.3,11.3)|1500");
    dialog->runCommand(QStringLiteral("PSHGET"));
    ASSERT_EQ(offered.size(), 1);
    ASSERT_TRUE(offered[0]->isThermal());
    // The marker's height in the fourth field becomes the lower limit of the thermal.
    EXPECT_EQ(offered[0]->thermal->hoeheMin, 1500);
}

TEST_F(WebGetTest, SpaceAndTheMenuWithoutMarkerOrPlacemarkTakeTheCurrentPlace) {
    open(global);
    // The marker text is empty and the clipboard holds no placemark, so the current row is the
    // source that remains.
    QGuiApplication::clipboard()->setText(QStringLiteral("nothing of use"));
    dialog->mainListBox()->setCurrentItemNo(2);
    const LocationPtr current = dialog->mainListAdapter()->currentLocation();
    ASSERT_NE(current, nullptr);
    // Goes through the PlaceListOwner interface first and then through the menu command; both must
    // offer the same place.
    static_cast<PlaceListOwner*>(dialog.get())->pshGet();
    dialog->runCommand(QStringLiteral("PSHGET"));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0]->name, current->name);
    EXPECT_EQ(offered[0]->breite, current->breite);
}

TEST_F(WebGetTest, GoogleEarthPlacemarkOnTheClipboard) {
    open(global);
    // The marker text is empty here too, so the placemark is taken, with its third coordinate,
    // 1829, as the height.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("<Placemark><name>Hohe Salve</name><coordinates>12.2,47.45,1829</coordinates></Placemark>"));
    dialog->runCommand(QStringLiteral("PSHGET"));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0]->name, QStringLiteral("Hohe Salve"));
    EXPECT_EQ(offered[0]->hoehe, 1829);
}

TEST_F(WebGetTest, RouteWatchTakesEachTextOnce) {
    auto list = LocationList::create();
    list->locations = {place("A", 47.1, 11.1), place("B", 47.2, 11.2)};
    list->addRoutePoint(*list->locations[0]);
    list->addRoutePoint(*list->locations[1]);
    open(list);
    const LocationPtr point = list->routePoints->locations[0];
    const QString label = labelOf(*point);  // gives the point its map id
    // Names the first route point by its label and moves it from 47.1,11.1 to 47.15,11.15.
    web->text = QStringLiteral("W|") + label + QStringLiteral("|(47.15,11.15)");
    EXPECT_TRUE(dialog->checkRoutePointsMovedInGoogleMaps());
    EXPECT_EQ(point->breite, 4715000);
    EXPECT_TRUE(point->name.startsWith(QStringLiteral("TP001 ...moved")));
    // Puts in a value that the marker text would overwrite. It is still 0 after the second check,
    // so the unchanged text was not applied again.
    point->breite = 0;
    EXPECT_FALSE(dialog->checkRoutePointsMovedInGoogleMaps());
    EXPECT_EQ(point->breite, 0);
}

}  // namespace
}  // namespace vs::test
