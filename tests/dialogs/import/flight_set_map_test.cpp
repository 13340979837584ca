// The flights of the tracks map: replacing and adding calls, the identity rules, the
// places and thermals of each flight, the nearby objects last-to-first with airspaces up to
// the altitude limit + 100 m, and the web map's text joined by form feeds.

#include "airspace/airspace.h"
#include "dialogs/import/flight_set_map.h"
#include "import_fixture.h"
#include "places/location_list.h"

namespace vs {
namespace {

FlightPtr flightWithTrack(const QString& id, const QString& igc, int maxA1 = 1500, double xcKm = 0) {
    auto f = Flight::create();
    f->setId(id);
    f->setIgc(igc);
    f->setMaxA1(maxA1);
    f->setXcKm(xcKm);
    return f;
}

LocationPtr place(const QString& name) {
    auto p = std::make_shared<Location>();
    p->name = name;
    return p;
}

LocationPtr airspace(const QString& name, int floorMetres) {
    auto a = std::make_shared<Airspace>();
    a->name = name;
    a->setUntergrenze(floorMetres / 0.3048);
    return a;
}

class FlightSetMapTest : public test::ImportFixture {
protected:
    FlightSetMap::Services services() {
        FlightSetMap::Services s;
        s.trackAvailable = [](Flight& f) { return !f.igc().startsWith("missing"); };
        s.loadBarogram = [this](Flight& f) { loaded << f.id(); };
        s.flightDataset = [](Flight& f, int points, bool first, bool, bool) {
            return "F" + f.id() + "/" + QString::number(points) + (first ? "/first" : "");
        };
        s.placeDataset = [](const Location& p) { return "P" + p.name; };
        s.startPlace = [this](Flight& f) { return places.value("start " + f.id()); };
        s.landPlace = [this](Flight& f) { return places.value("land " + f.id()); };
        s.thermals = [this](Flight& f, const ThermalMatcher&) {
            QList<FlightSetMap::Services::ThermalOnMap> out;
            for (int i = 1; i <= 2; ++i) {
                const QString n = "th" + f.id() + QString::number(i);
                out.append({place(n), airspace("circle " + n, 0), n});
            }
            return out;
        };
        s.mapObjects = [this](FlightSet&) { return nearby; };
        s.altitudeLimitSetting = [] { return 0; };
        return s;
    }
    static QStringList names(const QList<TracksMapObject>& list) {
        QStringList out;
        for (const TracksMapObject& o : list) out << (o.flight ? "F" + o.flight->id() : o.place->name);
        return out;
    }
    QHash<QString, LocationPtr> places;
    QList<LocationPtr> nearby;
    QStringList loaded;
};

TEST_F(FlightSetMapTest, OwnMapOrderAndAltitudeLimit) {
    auto a = flightWithTrack("A", "a.igc", 1200);
    auto b = flightWithTrack("B", "b.igc", 1500);
    places["start A"] = place("Tegelberg");
    places["land A"] = place("Schwangau");
    places["start B"] = places["start A"];  // the same place object
    places["land B"] = place("Buching");
    nearby = {place("Waypoint"), airspace("CTR low", 1600), airspace("TMA high", 1601)};
    FlightSetMap map(services());
    map.ownMaps = true;
    map.showAirspaces = true;
    map.thermalLimits = [](const SerializableBusinessObject&) { return true; };
    QList<TracksMapObject> shown;
    map.setShow([&](const QList<TracksMapObject>& list, const QString&) { shown = list; });
    ASSERT_TRUE(map.addFlightSet({a, b}, true, 200, true, false));
    // Thermal circles in front (last flight's first), then each flight with its places
    // (not repeated), then the nearby objects last to first; waypoints off, the airspace
    // above 1500 + 100 m left out.
    EXPECT_EQ(names(shown), QStringList({"circle thB2", "circle thB1", "circle thA2", "circle thA1",
                                         "FA", "Tegelberg", "Schwangau", "FB", "Buching",
                                         "CTR low"}));
    EXPECT_EQ(map.thermalPlaces().count(), 4);
    EXPECT_EQ(map.flightSet().count(), 2);
    EXPECT_EQ(loaded, QStringList({"A", "B"}));
    EXPECT_EQ(map.tracks().size(), 2);
    EXPECT_EQ(map.airspaces().size(), 5);

    // The same set again, adding: nothing new, no redraw.
    shown.clear();
    EXPECT_FALSE(map.addFlightSet({a, b}, false, 100, false, false));
    EXPECT_TRUE(shown.isEmpty());

    // Replacing with an empty set clears everything.
    EXPECT_TRUE(map.addFlightSet({}, true, 75, true, false));
    EXPECT_EQ(map.flightSet().count(), 0);
    EXPECT_EQ(map.thermalPlaces().count(), 0);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(FlightSetMapTest, WebTextIdentityAndSkips) {
    places["start A"] = place("S1");
    nearby = {place("W1"), place("W2")};
    FlightSetMap map(services());
    map.showWaypoints = true;
    QString text;
    QList<TracksMapObject> shown;
    map.setShow([&](const QList<TracksMapObject>& list, const QString& t) {
        shown = list;
        text = t;
    });
    // Same IGC twice in one set, and one without a track: only the first is drawn.
    ASSERT_TRUE(map.addFlightSet(
        {flightWithTrack("A", "a.igc"), flightWithTrack("A2", "a.igc"), flightWithTrack("C", "missing.igc")}, true, 500,
        true, true));
    const QChar ff(12);
    EXPECT_EQ(text, QStringList({"FA/500/first", "PS1", "PW2", "PW1"}).join(ff));
    EXPECT_EQ(map.flightSet().count(), 1);
    // The own map's list comes along, for the own map to stand in for the web map.
    EXPECT_EQ(names(shown), QStringList({"FA", "S1", "W2", "W1"}));
    EXPECT_EQ(map.tracks().size(), 1);

    // Adding: a new flight with the same ID replaces the old one ...
    ASSERT_TRUE(map.addFlightSet({flightWithTrack("A", "a-new.igc")}, false, 100, false, true));
    EXPECT_TRUE(text.startsWith("FA/500/first" + QString(ff)));
    EXPECT_TRUE(text.contains("FA/100"));
    EXPECT_TRUE(FlightSetMap::replaces(*flightWithTrack("A", "x"), *flightWithTrack("A", "y")));
    // ... but one with a contest distance does not displace one without.
    EXPECT_FALSE(FlightSetMap::replaces(*flightWithTrack("A", "x", 0, 42), *flightWithTrack("A", "y", 0, 0)));
    EXPECT_TRUE(FlightSetMap::replaces(*flightWithTrack("A", "x", 0, 0), *flightWithTrack("A", "y", 0, 42)));
}

TEST_F(FlightSetMapTest, AStoredReferenceFlightCountsAsATrack) {
    auto f = flightWithTrack("R", "D:\\dhv\\123456.IGC");
    EXPECT_FALSE(FlightSetMap::defaultTrackAvailable(*f));
    QDir().mkpath(dataDir() + "REFERENCES");
    QFile xml(dataDir() + "REFERENCES/123456.XML");
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly));
    xml.write("<x/>");
    xml.close();
    f->setIgc("123456.IGC");
    EXPECT_TRUE(FlightSetMap::defaultTrackAvailable(*f));
    EXPECT_FALSE(FlightSetMap::defaultTrackAvailable(*flightWithTrack("E", "")));
}

}  // namespace
}  // namespace vs
