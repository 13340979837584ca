// The place list in the data folder that start-up brings into an empty program list.

#include <QFileInfo>

#include "persistence/object_reader.h"
#include "places/location.h"
#include "tracks/raw_flight.h"
#include "window_fixture.h"

namespace vs::test {
namespace {

LocationPtr takeOffSite(const QString& area, const QString& name, double lat, double lon, int alt) {
    auto p = std::make_shared<Location>();
    p->area = area;
    p->name = name;
    p->breite = qRound(lat * 100000);
    p->laenge = qRound(lon * 100000);
    p->hoehe = alt;
    p->start = true;
    return p;
}

class PlaceListImport : public WindowFixture {
protected:
    // A place list of two take-off sites as an object file.
    QString placeFile() {
        auto stored = LocationList::create();
        stored->locations.append(takeOffSite("Tegelberg", "Branderschrofen", 47.5641, 10.7695, 1707));
        stored->locations.append(takeOffSite("Wank", "Gipfel", 47.5074, 11.1432, 1755));
        const QString path = data("Locations.LOC");
        EXPECT_TRUE(stored->writeToFile(path));
        return path;
    }
    QStringList names() const {
        QStringList n;
        for (const LocationPtr& p : places->locations) n << p->name;
        n.sort();
        return n;
    }
};

TEST_F(PlaceListImport, AnEmptyListTakesThePlacesAndTheFlightsPlacesWithoutAsking) {
    FlightPtr flown = addFlight(QDate(2024, 5, 1));
    flown->setArea("Brauneck");
    flown->setStart("Nordstart");
    auto raw = RawFlight::create();
    raw->setBreiteStart(4767400);
    raw->setLaengeStart(1151700);
    flown->setRawFlight(raw);
    window->refreshBrowser();
    ASSERT_NO_FATAL_FAILURE(filterList("Tandem"));
    listPane()->setFavoritesOnly(true);
    ASSERT_TRUE(listPane()->visibleFlights().isEmpty());
    const QString file = placeFile();
    ASSERT_TRUE(places->locations.isEmpty());

    window->importLocationList(file);
    EXPECT_TRUE(ui.boxes.isEmpty());
    // The list shows every flight unfiltered.
    EXPECT_TRUE(listPane()->filter().isEmpty());
    EXPECT_EQ(listPane()->visibleFlights(), QList<FlightPtr>{flown});
    EXPECT_EQ(names(), (QStringList{"Branderschrofen", "Gipfel", "Nordstart"}));
    // Nothing of it is the pilot's change.
    EXPECT_FALSE(window->placesChanged());
}

// A first start with the shipped list: the places are the pilot's list at once, written as
// such, and ending the program asks nothing about them.
TEST_F(PlaceListImport, AFirstStartKeepsTheShippedPlacesAndEndsWithoutAQuestion) {
    window->importLocationList(placeFile());
    ASSERT_EQ(names(), (QStringList{"Branderschrofen", "Gipfel"}));
    auto kept = std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(places->fullPath(), 50));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->locations.size(), 2);
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();
}

// A list never written holds only what the logbook's flights brought at the start: the shipped
// places join them unasked, and all are the pilot's list from then on.
TEST_F(PlaceListImport, AListNeverWrittenTakesTheShippedPlacesBesideTheFlightsOnes) {
    places->locations.append(takeOffSite("Brauneck", "Nordstart", 47.674, 11.517, 1500));
    window->setChangeLocations(true);
    ASSERT_FALSE(QFileInfo::exists(places->fullPath()));
    window->importLocationList(placeFile());
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_EQ(names(), (QStringList{"Branderschrofen", "Gipfel", "Nordstart"}));
    EXPECT_FALSE(window->placesChanged());
    auto kept = std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(places->fullPath(), 50));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->locations.size(), 3);
}

// A change after that is the pilot's: it is asked about on ending and saved with the rest.
TEST_F(PlaceListImport, APlaceAddedAfterTheFirstFillIsAskedAboutAndSavedWithTheRest) {
    window->importLocationList(placeFile());
    places->addLocation(takeOffSite("Brauneck", "Nordstart", 47.674, 11.517, 1500), false, false);
    window->setChangeLocations(true);
    ui.answers = {mb::kIdYes};
    window->show();
    EXPECT_TRUE(window->close());
    ASSERT_EQ(ui.boxTexts().size(), 1) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(test::isEndQuestion(ui.boxTexts().value(0)));
    auto saved = std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(places->fullPath(), 50));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->locations.size(), 3);
}

// Into a list of the pilot's own, written before.
TEST_F(PlaceListImport, KnownPlacesStayOrGoAsThePilotAnswers) {
    places->locations.append(takeOffSite("Brauneck", "Nordstart", 47.674, 11.517, 1500));
    ASSERT_TRUE(places->writeToFile(places->fullPath()));
    const QString file = placeFile();
    ui.answers = {mb::kIdYes};
    window->importLocationList(file);
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(12111)});
    EXPECT_EQ(names(), (QStringList{"Branderschrofen", "Gipfel", "Nordstart"}));

    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    window->importLocationList(file);
    EXPECT_EQ(names(), (QStringList{"Branderschrofen", "Gipfel"}));
}

TEST_F(PlaceListImport, AMissingOrForeignFileChangesNoPlace) {
    places->locations.append(takeOffSite("Brauneck", "Nordstart", 47.674, 11.517, 1500));
    addFlight(QDate(2024, 5, 1))->setArea("Wank");
    window->refreshBrowser();
    ASSERT_NO_FATAL_FAILURE(filterList("Tandem"));
    window->importLocationList(QString());
    window->importLocationList(data("none.LOC"));
    EXPECT_FALSE(listPane()->filter().isEmpty());  // the list stays as the pilot left it
    // An object file that holds a logbook, not a place list.
    window->importLocationList(data("Flugbuch.XML"));
    EXPECT_TRUE(listPane()->filter().isEmpty());
    EXPECT_EQ(names(), QStringList{"Nordstart"});
    EXPECT_TRUE(ui.boxes.isEmpty());
}

}  // namespace
}  // namespace vs::test
