// Place lists reach airspaces only through the kind the airspace library installs. Without
// it an OpenAir file is a read error and GPX sectors are passed over; the places of a file
// are read all the same.

#include <gtest/gtest.h>

#include "places/airspace_kind.h"
#include "places/place_import.h"
#include "places/places_fixture.h"

namespace vs::test {
namespace {

class AirspaceKindTest : public PlacesTest {
protected:
    ~AirspaceKindTest() override { registerPlacesClasses(); }

    LocationListPtr read(const QString& name) {
        QString info;
        return readLocationList(dataPath(QStringLiteral("import/") + name), info, QStringLiteral("Label"),
                                QStringLiteral("Caption"), true, false, true);
    }
};

TEST_F(AirspaceKindTest, WithoutAirspacesOnlyTheAirspacesAreMissing) {
    setAirspaceKind(nullptr);
    EXPECT_FALSE(read("foreign_openair.txt"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, "Caption");

    const LocationListPtr gpx = read("foreign.gpx");
    ASSERT_TRUE(gpx);
    EXPECT_EQ(gpx->countLocations(), 5);
    EXPECT_EQ(gpx->countAirspaces(), 0);

    const LocationPtr marker = std::make_shared<Location>();
    marker->thermal = thermal(47.1, 11.2, 900, 1500, 2.0);
    EXPECT_EQ(marker->googleMapsDataset(), "");

    // Registered again, as the program does at start, they are back.
    registerPlacesClasses();
    ASSERT_TRUE(read("cr_only_openair.txt"));
    EXPECT_EQ(read("foreign.gpx")->countAirspaces(), 2);
    EXPECT_NE(marker->googleMapsDataset(), "");
    EXPECT_EQ(ui.boxes.size(), 1);
}

}  // namespace
}  // namespace vs::test
