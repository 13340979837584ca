// Display rows, the three filters and the distance and sector rule of the distance order.

#include "windows/placeviews/display_row.h"
#include "windows/placeviews/placeviews_fixture.h"
#include "windows/placeviews/sector_sort.h"

namespace vs::test {
namespace {

using RowsTest = PlaceViewsTest;

TEST_F(RowsTest, RowTextsByDistance) {
    const LocationPtr p = place("Kössen", 47.6, 12.4, 0, "Tirol");
    struct Case {
        double distance;
        const char* text;
    };
    for (const Case& c : {Case{0, "Tirol-Kössen"}, Case{-3, "Tirol-Kössen"}, Case{12.34, "Tirol-Kössen, 12.3 km"},
                          Case{100000, "Tirol-Kössen, 100000.0 km"}, Case{100012.34, "Tirol-Kössen ( 12.3 km )"}}) {
        const DisplayRow r = addLocationFormatted(p, c.distance);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.distance;
        EXPECT_EQ(r.sortName, QStringLiteral("Tirol-Kössen"));
        EXPECT_EQ(r.place, p);
    }
    EXPECT_EQ(distanceText(100012.34), QStringLiteral("12.3 km"));
    EXPECT_EQ(distanceText(7.24), QStringLiteral("7.2 km"));
}

TEST_F(RowsTest, FiltersOfKindClassAndFloor) {
    auto start = place("S", 47, 11);
    start->start = true;
    auto landing = place("L", 47, 11);
    landing->land = true;
    auto plain = place("W", 47, 11);
    auto markerT = place("T", 47, 11);
    markerT->turnPoint = true;
    auto marker = place("Th", 47, 11);
    marker->thermal = Thermal::create();
    auto d = airspace("D1", "D", 47, 11, 47.1, 11.1, 1500);
    auto dHigh = airspace("D2", "D", 47, 11, 47.1, 11.1, 1501);
    auto r = airspace("R1", "R", 47, 11, 47.1, 11.1);
    auto fai = airspace("F1", "FAI1", 47, 11, 47.1, 11.1);
    EXPECT_EQ(qRound(d->untergrenzeMeter()), 1500);
    struct Case {
        RowFilters filters;
        QStringList shown;
    };
    const QList<Case> cases{
        {{QString(), QString(), 0}, {"S", "L", "W", "T", "Th"}},
        {{QStringLiteral(","), QString(), 0}, {"Th"}},
        {{QStringLiteral(",S,L,"), QString(), 0}, {"S", "L", "Th"}},
        {{QStringLiteral(","), QStringLiteral(",D,FAI1,FAI2,FAI3,FAIC,"), 0}, {"Th", "D1", "D2", "F1"}},
        {{QStringLiteral(","), QStringLiteral(",RMZ,"), 0}, {"Th"}},
        {{QStringLiteral(","), QStringLiteral(",D,R,"), 1500}, {"Th", "D1", "R1"}},
        {{QStringLiteral(","), QStringLiteral(",D,R,"), 1499}, {"Th", "R1"}},
        {{QStringLiteral(","), QStringLiteral(",D,"), -5}, {"Th", "D1", "D2"}},
    };
    for (const Case& c : cases) {
        DisplayRows rows;
        for (const LocationPtr& p : LocationPtrList{start, landing, plain, markerT, marker, d, dHigh, r, fai})
            rows.append(addLocationFormatted(p, 0));
        filterRows(rows, c.filters);
        QStringList names;
        for (const DisplayRow& row : rows) names.append(row.place->name);
        EXPECT_EQ(names, c.shown) << c.filters.locationFilter.toStdString() << " "
                                  << c.filters.airspaceFilter.toStdString();
        // A second pass over the filtered rows removes nothing more.
        const qsizetype n = rows.size();
        filterRows(rows, c.filters);
        EXPECT_EQ(rows.size(), n);
    }
}

// The reference at 47 N, 11 E; targets by their offsets in degrees.
TEST_F(RowsTest, SectorRuleOfPlaces) {
    const LocationPtr ref = place("Ref", 47, 11);
    struct Case {
        double dlat;
        double dlon;
        const char* mode;
        bool inside;
    };
    const QList<Case> cases{
        {0.09, 0, "N", true},       {0, 0.03, "N", false},      {0.05, 0.05, "N", true},
        {0.05, 0.05, "E", true},    {0.05, 0.0501, "N", false}, {0.0501, 0.05, "E", false},    {-0.00005, 0, "N", true},  {-0.0002, 0, "N", false},
        {-0.1, 0.01, "S", true},    {0.01, -0.1, "W", true},    {0.01, 0.1, "W", false},
        {-0.2, 0.3, "SE", true},    {0.2, 0.3, "NE", true},     {-0.2, -0.3, "SW", true},
        {0.2, -0.3, "NW", true},    {0.2, -0.3, "NE", false},   {0.2, 0.3, "", true},
        {0.2, 0.3, "RESET", true},  {0.2, 0.3, "NNE", false},
    };
    for (const Case& c : cases) {
        const LocationPtr p = place("P", 47 + c.dlat, 11 + c.dlon);
        const double d = getMinDistanceFromLocation(*ref, *p, QString::fromLatin1(c.mode));
        const double plain = ref->distanceFrom(*p);
        EXPECT_NEAR(d, c.inside ? plain : plain + kOutsideSector, 1e-6)
            << c.mode << " " << c.dlat << "/" << c.dlon;
    }
    EXPECT_EQ(getMinDistanceFromLocation(*ref, *ref, QStringLiteral("N")), 0.0);
}

TEST_F(RowsTest, NorthernPlaceBeforeEasternOne) {
    const LocationPtr ref = place("Ref", 47, 11);
    const LocationPtr north = place("North", 47.09, 11);  // about 10 km
    const LocationPtr east = place("East", 47, 11.0263);  // about 2 km
    const double dn = getMinDistanceFromLocation(*ref, *north, QStringLiteral("N"));
    const double de = getMinDistanceFromLocation(*ref, *east, QStringLiteral("N"));
    EXPECT_NEAR(dn, 10.0, 0.1);
    EXPECT_LT(dn, de);
    EXPECT_EQ(addLocationFormatted(east, de).text, QStringLiteral("East ( 2.0 km )"));
}

TEST_F(RowsTest, SectorRuleOfAirspaces) {
    const LocationPtr ref = place("Ref", 47, 11);
    // Own longitude on the reference's, the southern edge 0.04 degree south of it.
    auto near = airspace("Near", "D", 46.96, 10.9, 47.3, 11.1);
    near->laenge = ref->laenge;
    EXPECT_LT(getMinDistanceFromLocation(*ref, *near, QStringLiteral("N")), kOutsideSector);
    // Around the reference: inside for N only while its southern edge is within 0.05 degree.
    auto around = airspace("Around", "D", 46.9, 10.9, 47.1, 11.1);
    EXPECT_GT(getMinDistanceFromLocation(*ref, *around, QStringLiteral("N")), kOutsideSector);
    // E takes the eastern edge, the latitude nearest the reference's.
    const UnitPoint e = sortTargetPoint(*ref, *around, QStringLiteral("E"));
    EXPECT_EQ(e.laenge, 1110000);
    EXPECT_EQ(e.breite, 4700000);
    const UnitPoint sw = sortTargetPoint(*ref, *around, QStringLiteral("SW"));
    EXPECT_EQ(sw.laenge, 1090000);
    EXPECT_EQ(sw.breite, 4690000);
    // Without a direction the airspace's own position counts.
    const UnitPoint own = sortTargetPoint(*ref, *around, QString());
    EXPECT_EQ(own.breite, around->breite);
}

TEST_F(RowsTest, DefaultLocationAtHomeOrIngolstadt) {
    LocationPtr dummy = getDefaultLocation();
    EXPECT_EQ(dummy->name, QStringLiteral("Dummy"));
    EXPECT_EQ(dummy->breite, 4877200);
    EXPECT_EQ(dummy->laenge, 1137700);
    setHomePosition(4712345, 1212345);
    dummy = getDefaultLocation();
    EXPECT_EQ(dummy->breite, 4712345);
    EXPECT_EQ(dummy->laenge, 1212345);
}

}  // namespace
}  // namespace vs::test
