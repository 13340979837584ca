// Flight sets: totals checked against hand-computed figures, the bounding box of the tracks,
// the map objects near it, the site list, and the KML document of the set.

#include "logbook/flight_set.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "tracks/barogram.h"
#include "tracks/flight_analysis.h"
#include "tracks/raw_flight_from_igc.h"
#include "logbook_fixture.h"
#include "xml_check.h"

namespace vs {
namespace {

// The counter n runs on through the whole test program, so flights get ids of their own whichever
// test asks for them. The id takes n in two digits and the day is n % 28 + 1, which stays within 1
// to 28: n = 1 gives id 202405011000 and May 2nd, n = 28 gives May 1st. No expected figure may
// rest on the id or the date, since both depend on which tests ran before.
FlightPtr flightOf(int minutes, const QString& area = {}) {
    static int n = 0;
    auto f = Flight::create();
    f->setId(QStringLiteral("202405%1").arg(++n, 2, 10, QLatin1Char('0')) + "1000");
    f->setFlightDate(QDate(2024, 5, n % 28 + 1));
    f->setTimeStart("10:00");
    // The duration is a clock time counted from midnight, so minutes has to stay below 1440, where
    // QTime wraps to 00:00. 296 becomes 04:56:00.
    f->setDauer(QTime(0, 0).addSecs(minutes * 60).toString("hh:mm:ss"));
    f->setArea(area);
    return f;
}

// Two fixes are enough for a bounding box, since they are its opposite corners. The arguments come
// latitude first, while a track row begins with the longitude. Positions are in 1/100000 degree,
// so 4700000 is 47 degrees.
std::shared_ptr<Barogram> trackBetween(qint32 lat0, qint32 lon0, qint32 lat1, qint32 lon1) {
    auto baro = Barogram::create();
    GraphValues g;
    g.track.append({lon0, lat0, 0, 1000, 0, 1});
    g.track.append({lon1, lat1, 10, 1100, 0, 1});
    baro->setGraphValues(g);
    return baro;
}

LocationPtr placeAt(const QString& name, qint32 lat, qint32 lon) {
    auto p = std::make_shared<Location>();
    p->name = name;
    p->area = "Area";
    p->breite = lat;
    p->laenge = lon;
    p->start = true;
    return p;
}

// A square airspace whose south edge lies at the latitude.
std::shared_ptr<Airspace> airspaceFrom(const QString& name, double south, double west) {
    // Corners are given in degrees here, unlike the integer positions of placeAt, and each side is
    // 0.1 degree long. The class CTR shows up again in the KML, where it stands with a colon
    // before the name.
    auto a = std::make_shared<Airspace>();
    a->name = name;
    a->setKlasse("CTR");
    a->setFloor("GND");
    a->setCeiling("FL95");
    for (const auto& [lat, lon] : QList<std::pair<double, double>>{
             {south, west}, {south + 0.1, west}, {south + 0.1, west + 0.1}, {south, west + 0.1}})
        a->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    a->recalc();
    return a;
}

// The KML as the export writes it: UTF-8 bytes, as its declaration says.
void expectWellFormedKml(const QString& kml) {
    QTemporaryDir out;
    const QString path = out.filePath("set.kml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kml.toUtf8());
    // Closing writes out what QFile still buffers, so the check reads the whole document.
    file.close();
    test::expectWellFormedFile(path);
}

// Gives each test a new site list and installs it as the global one, where the sets look for map
// objects, sites and airspaces. The global list and the totals table outlive a test, so TearDown
// puts both back before the base class cleans up. StandardTableOverASmallSet installs no table and
// would otherwise count the rows an earlier test left.
class FlightSetTest : public test::LogbookFixture {
protected:
    void SetUp() override {
        LogbookFixture::SetUp();
        places = LocationList::create();
        LocationList::setGlobalList(places);
    }
    void TearDown() override {
        LocationList::setGlobalList(nullptr);
        setTotalsTable({});
        LogbookFixture::TearDown();
    }
    // Creates an empty file, enough where only its presence counts. The name is joined on without
    // a separator, so folder has to end with one.
    void touch(const QString& name) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A flight whose track is our own IGC file, read when it is needed.
    FlightPtr igcFlight(const QString& name, bool withKml = true) {
        auto f = flightOf(60);
        f->setRawFlight(RawFlightFromIgc::create());
        f->setIgc(name + ".IGC");
        // QFile::copy does not overwrite, so a name can be used once per test folder. EXPECT is
        // used because this function returns a value, which ASSERT does not allow.
        EXPECT_TRUE(QFile::copy(VS_TEST_DATA "/igc/hfdtedate.igc", folder + name + ".IGC"));
        if (withKml) {
            f->setKml(name + ".KML");
            touch(name + ".KML");
        }
        return f;
    }

    LocationListPtr places;
};

TEST_F(FlightSetTest, EmptySetAndMembership) {
    FlightSet empty;
    EXPECT_EQ(empty.description, pdbTxt(10055));
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.countAsString(), "0");
    EXPECT_EQ(empty.asString(), "0");
    EXPECT_FALSE(empty.rectangle().valid());
    EXPECT_EQ(empty.rectangle().breiteMax(), 0);
    EXPECT_TRUE(empty.mapObjects().isEmpty());
    EXPECT_EQ(empty.toKml(true), "");

    auto a = flightOf(30);
    FlightSet set({a}, "Mine");
    EXPECT_EQ(set.description, "Mine");
    set.addFlight(a);
    EXPECT_EQ(set.count(), 1);
    set.addFlight(flightOf(30));
    EXPECT_EQ(set.count(), 2);
    EXPECT_EQ(set.asString().count("\r\n"), 2);
    set.clear();
    EXPECT_EQ(set.count(), 0);
}

TEST_F(FlightSetTest, TotalsKindsByHand) {
    // Each row holds caption, property, kind of total, unit and brush. The kind picks the
    // calculation, so MAXA1 appears here with kinds 2, 3 and 1 for sum, average and maximum.
    setTotalsTable({{"sum", "MAXA1", 2, "m", ""},
                    {"avg", "MAXA1", 3, "m", ""},
                    {"over3", "FLIGHTDATE", 4, "", ""},
                    {"all", "FLIGHTDATE", 8, "", ""},
                    {"max", "MAXA1", 1, "MSL", ""},
                    {"areas", "AREA", 6, "", ""},
                    {"named areas", "AREA", 9, "", ""},
                    {"sink", "MAXDESCENT", 5, "m/s", ""},
                    {"tandems", "TANDEM", 7, "", ""},
                    {"30 min", "FLIGHT30MIN", 10, "", ""},
                    {"hike", "ALTWALKANDFLY", 11, "m", ""}});
    auto two = flightOf(2, "Alps");
    two->setMaxA1(1000);
    two->setMaxDescent(2.5);
    // Area names are compared without regard to case and outer blanks, so this one and Alps count
    // as a single area.
    auto five = flightOf(5, " alps");
    five->setMaxA1(-3000);  // its absolute value counts for the maximum
    five->setMaxDescent(-3.1);
    five->setTandem(true);
    auto sixty = flightOf(60);
    sixty->setMaxA1(2450);
    FlightSet set({two, five, sixty});

    const QList<TotalsResult> r = set.getTotals({}, false);
    ASSERT_EQ(r.size(), 11);
    EXPECT_EQ(r[0].value, "2450 m");  // only the 60-minute flight lasted over 9 minutes
    // The key is the property name followed by the kind: MAXA1 and 2. It tells apart the rows that
    // share a property.
    EXPECT_EQ(r[0].key, "MAXA12");
    EXPECT_EQ(r[1].value, "2450 m");  // divided by that one flight
    EXPECT_EQ(r[2].value, "2 ");      // 5 and 60 minutes lasted over 3 minutes
    EXPECT_EQ(r[3].value, "3 ");
    // Unlike sum and average, the maximum also takes short flights: the 3000 comes from the one of
    // 5 minutes.
    EXPECT_EQ(r[4].value, "3000 MSL");
    EXPECT_EQ(r[5].value, "1 ");  // ALPS: the empty area names none
    EXPECT_EQ(r[6].value, "1 ");
    // Of 2.5 and -3.1 the larger magnitude wins; sink is shown as a negative figure.
    EXPECT_EQ(r[7].value, "-3.10 m/s");
    EXPECT_EQ(r[8].value, "1 ");
    EXPECT_EQ(r[9].value, "1 ");
    EXPECT_EQ(r[0].caption, "sum");

    const QList<TotalsResult> brief = set.getTotals({}, true);
    QStringList keys;
    for (const TotalsResult& t : brief) keys.append(t.key);
    // The brief form drops the rows of kinds 3, 7 and 10 (avg, tandems, 30 min) and keeps the
    // others in table order.
    EXPECT_EQ(keys, QStringList({"MAXA12", "FLIGHTDATE4", "FLIGHTDATE8", "MAXA11", "AREA6",
                                 "AREA9", "MAXDESCENT5", "ALTWALKANDFLY11"}));

    // A filter that takes no flight leaves every value 0.
    for (const TotalsResult& t : set.getTotals([](Flight&) { return false; }, false))
        EXPECT_TRUE(t.value.startsWith("0 ")) << t.key.toStdString();
}

TEST_F(FlightSetTest, StandardTableOverASmallSet) {
    auto a = flightOf(90, "Tegelberg");
    a->setMaxA1(1950);
    a->setXcKm(42.5);
    a->setCountryCode("D");
    auto b = flightOf(30, "Tegelberg");
    b->setMaxA1(1720);
    b->setXcKm(10);
    b->setCountryCode("D");
    FlightSet set({a, b});
    QHash<QString, QString> byKey;
    for (const TotalsResult& t : set.getTotals({}, false)) byKey.insert(t.key, t.value);
    EXPECT_EQ(byKey.size(), 32);
    EXPECT_EQ(byKey["FLIGHTDATE8"], "2 ");
    EXPECT_EQ(byKey["FLIGHT60MIN10"], "1 ");
    EXPECT_EQ(byKey["HOURS2"], "2:00 h");
    EXPECT_EQ(byKey["HOURS3"], "1:00 h");
    EXPECT_EQ(byKey["HOURS1"], "1:30 h");
    EXPECT_EQ(byKey["MAXA11"], "1950 MSL");
    EXPECT_EQ(byKey["XCKM2"], "52.50 km");
    EXPECT_EQ(byKey["AREA6"], "1 ");
    EXPECT_EQ(byKey["COUNTRYCODE6"], "1 ");
    EXPECT_EQ(totalsTableFlightJar().size(), 9);
    EXPECT_EQ(totalsTableStandard().at(14).brush, "BRUSHLIGHTCYAN");
}

TEST_F(FlightSetTest, FlightTimeAddsUpInMinutesAndReadsAsHoursAndMinutes) {
    // 881 minutes in three flights; the longest 4:56. Tenths of an hour per flight would
    // give 4.9 + 4.8 + 4.9 = 14.6 h and a longest flight of 4.9 h.
    FlightSet set({flightOf(296), flightOf(290), flightOf(295)});
    QHash<QString, QString> byKey;
    for (const TotalsResult& t : set.getTotals({}, false)) byKey.insert(t.key, t.value);
    EXPECT_EQ(byKey["HOURS2"], "14:41 h");
    EXPECT_EQ(byKey["HOURS1"], "4:56 h");
    EXPECT_EQ(byKey["HOURS3"], "4:54 h");  // 293.67 minutes on average
    // Rounding goes to whole minutes before the split into hours: half a minute becomes 0:01, and
    // 2.999999 hours become 180 minutes and 3:00, not 2:60. Hours run on past 24, as totals need.
    for (const auto& [hours, text] : {std::pair{0.0, "0:00"}, {1.0 / 120, "0:01"}, {14.0 + 41.0 / 60, "14:41"},
                                      {2.999999, "3:00"}, {125.5, "125:30"}})
        EXPECT_EQ(flightTimeText(hours), text) << hours;
}

TEST_F(FlightSetTest, BoxMapObjectsAndSites) {
    // Two tracks with IGC files, one flight whose barogram is not loaded (its positions
    // count), one without positions and one without IGC file: neither adds 0, 0.
    auto a = flightOf(60);
    a->setIgc("A.IGC");
    a->setBarogram(trackBetween(4700000, 1100000, 4710000, 1120000));
    auto b = flightOf(60);
    b->setIgc("B.IGC");
    b->setBarogram(trackBetween(4690000, 1105000, 4705000, 1110000));
    auto positions = flightOf(60);
    positions->setIgc("C.IGC");
    auto raw = RawFlight::create();
    // Only the start is set. The landing position stays unset and must not pull the box to 0, 0.
    raw->setBreiteStart(4712000);
    raw->setLaengeStart(1115000);
    positions->setRawFlight(raw);
    auto nowhere = flightOf(60);
    nowhere->setIgc("D.IGC");
    auto noFile = flightOf(60);
    // E.IGC is named but never created below, so the loaded track near 1 degree has to stay out of
    // the box.
    noFile->setIgc("E.IGC");
    noFile->setBarogram(trackBetween(100000, 100000, 200000, 200000));
    for (const char* name : {"A.IGC", "B.IGC", "C.IGC", "D.IGC"}) touch(name);

    FlightSet set({a, b, positions, nowhere, noFile});
    const GeoRectangle& box = set.rectangle();
    ASSERT_TRUE(box.valid());
    EXPECT_EQ(box.breiteMin(), 4690000);
    EXPECT_EQ(box.breiteMax(), 4712000);
    EXPECT_EQ(box.laengeMin(), 1100000);
    EXPECT_EQ(box.laengeMax(), 1120000);

    // Within 100 km (90090 in 1/100000 degree) of the box, or an airspace overlapping it.
    auto near = placeAt("Near", 4712000 + 90000, 1110000);
    auto far = placeAt("Far", 4712000 + 91000, 1110000);
    auto airspaceNear = airspaceFrom("Near CTR", 47.12 + 0.9, 11.1);
    auto airspaceFar = airspaceFrom("Far CTR", 47.12 + 0.92, 11.1);
    places->locations = {near, far, airspaceNear, airspaceFar};
    set.addFlight(a);  // no change of flights, but the set recomputes
    EXPECT_EQ(set.mapObjects(), QList<std::shared_ptr<Location>>({near, airspaceNear}));

    // Sites: two flights from one known place give it once, a third one of its own.
    places->locations = {placeAt("Hill", 4700000, 1100000)};
    // dLat is in 1/100000 degree: 100 is about 110 m and still counts as Hill, while 100000 is a
    // whole degree and matches no known place.
    auto fromHill = [&](qint32 dLat) {
        auto f = flightOf(60);
        auto r = RawFlight::create();
        r->setBreiteStart(4700000 + dLat);
        r->setLaengeStart(1100000);
        f->setRawFlight(r);
        return f;
    };
    auto other = fromHill(100000);
    other->setStart("Elsewhere");
    const auto sites = FlightSet({fromHill(0), fromHill(100), other}).getSiteList();
    ASSERT_EQ(sites->count(), 2);
    EXPECT_EQ(sites->locations[0]->name, "Hill");
    // A start without a known place is listed under the flight's own name for it, with (auto)
    // added.
    EXPECT_EQ(sites->locations[1]->name, "Elsewhere (auto)");
}

TEST_F(FlightSetTest, KmlHasOneFolderAndPlacemarkPerTrack) {
    auto first = igcFlight("FIRST");
    // Has a KML file but no IGC file, so it gets no placemark and no progress step.
    auto noIgc = flightOf(60);
    noIgc->setKml("NOIGC.KML");
    touch("NOIGC.KML");
    auto third = igcFlight("THIRD");
    third->setPilot("Anna & <Bob>");
    // The third flight's barogram is loaded before: it stays; the first one's is released.
    updateBarogram(*third, false);
    ASSERT_TRUE(hasBaroFromIgc(*third));
    auto nearby = airspaceFrom("Gefahr & \"Tiefflug\" <E>", 47.2, 11.4);
    auto away = airspaceFrom("Away", 49.0, 11.4);
    places->locations = {nearby, away};

    FlightSet set({first, noIgc, third});
    const QString kml = set.toKml(false);
    ASSERT_FALSE(kml.isEmpty());
    expectWellFormedKml(kml);
    EXPECT_TRUE(kml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml "));
    EXPECT_EQ(kml.count("<Placemark>"), 2);
    EXPECT_EQ(kml.count("\r\n  <Folder>\r\n"), 2);
    EXPECT_TRUE(kml.contains("<open>1</open>") && kml.contains("<open>2</open>"));
    EXPECT_TRUE(kml.contains("Anna &amp; &lt;Bob&gt;"));
    EXPECT_FALSE(kml.contains(pdbTxt(14274)));
    EXPECT_FALSE(flightBaro(*first));
    EXPECT_TRUE(hasBaroFromIgc(*third));
    EXPECT_EQ(ui.progressSteps.size(), 2);

    const QString withAirspaces = set.toKml(true);
    expectWellFormedKml(withAirspaces);
    EXPECT_TRUE(withAirspaces.contains("<name>" + pdbTxt(14274) + "</name>"));
    EXPECT_EQ(withAirspaces.count("<name>CTR: "), 1);
    // Quotes may stand as they are in XML text; only the ampersand and the angle brackets are
    // replaced.
    EXPECT_TRUE(withAirspaces.contains("Gefahr &amp; \"Tiefflug\" &lt;E&gt;"));

    // Flights without KML files give nothing, even with their tracks.
    first->setKml("");
    third->setKml("");
    EXPECT_EQ(FlightSet({first, third}).toKml(true), "");
}

TEST_F(FlightSetTest, AirspacesWithinTheToleranceOfTheTracks) {
    auto f = igcFlight("ONE");
    updateBarogram(*f, false);
    const auto baro = flightBaro(*f);
    ASSERT_TRUE(baro && !baro->graphValues().track.isEmpty());
    // Below the lowest latitude possible, which is -9000000 in these units, so the first row
    // replaces it.
    qint32 north = -90000000;
    for (const TrackRow& r : baro->graphValues().track) north = std::max(north, r.breite);
    // 0.1 degree north of the box is within the 13513 of 15 km; 0.2 degree is not.
    places->locations = {airspaceFrom("In", north / 100000.0 + 0.1, 11.3),
                         airspaceFrom("Out", north / 100000.0 + 0.2, 11.3)};
    const QString kml = FlightSet({f}).toKml(true);
    expectWellFormedKml(kml);
    EXPECT_TRUE(kml.contains("<name>CTR: In</name>"));
    EXPECT_FALSE(kml.contains("<name>CTR: Out</name>"));

    places->locations.clear();
    const QString none = FlightSet({f}).toKml(true);
    // With nothing in reach the folder is still written, with its name alone.
    EXPECT_TRUE(none.contains("<name>" + pdbTxt(14274) + "</name>\r\n</Folder>"));
}

TEST_F(FlightSetTest, KmlOfSharedIgcFiles) {
    const QStringList names = {"napret.igc", "skytraxx21-2023-04-15.igc"};
    QList<FlightPtr> flights;
    for (const QString& name : names) {
        const QString path = VS_SHARED_DATA "/igc/" + name;
        // GTEST_SKIP returns from the test, so a checkout without the shared files reports a skip
        // and no failure.
        if (!QFile::exists(path)) GTEST_SKIP() << "shared data not found: " << path.toStdString();
        auto f = flightOf(60);
        f->setRawFlight(RawFlightFromIgc::create());
        // The name in the record and the copy on disk are both upper case, so they match on file
        // systems that tell case apart.
        f->setIgc(name.toUpper());
        f->setKml(name.toUpper() + ".KML");
        ASSERT_TRUE(QFile::copy(path, folder + name.toUpper()));
        touch(name.toUpper() + ".KML");
        flights.append(f);
    }
    const QString kml = FlightSet(flights).toKml(true);
    expectWellFormedKml(kml);
    EXPECT_EQ(kml.count("<Placemark>"), 2);
    // Looks at the first point of each track: longitude, latitude and a whole-number altitude.
    EXPECT_EQ(kml.count(QRegularExpression("<coordinates>\\r\\n[-0-9.]+,[-0-9.]+,[-0-9]+\\r\\n")),
              2);
}

}  // namespace
}  // namespace vs
