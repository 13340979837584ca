// The places shipped beside the program ("Locations.LOC") become the pilot's list at the first
// start and stay his through every restart until he removes them; the program asks nothing
// about a list the pilot never changed. Whole runs of the program on one data folder.

#include <QFileInfo>

#include "logbook/flight.h"
#include "persistence/object_reader.h"
#include "places/location.h"
#include "program_run.h"
#include "tracks/raw_flight.h"

namespace vs::test {
namespace {

LocationPtr shippedPlace(const QString& area, const QString& name, double lat, double lon, int alt) {
    auto p = std::make_shared<Location>();
    p->area = area;
    p->name = name;
    p->breite = qRound(lat * 100000);
    p->laenge = qRound(lon * 100000);
    p->hoehe = alt;
    p->start = true;
    return p;
}

// A flight from a take-off and to a landing field no shipped place lies near.
FlightPtr flightFrom(const QString& area, const QString& start, const QString& land, int day) {
    auto f = Flight::create();
    f->setFlightDate(QDate(2024, 6, day));
    f->setTimeStart("10:00");
    f->setTimeLand("11:00");
    f->setId(QStringLiteral("202406%1").arg(day, 2, 10, QLatin1Char('0')) + "10001100");
    f->setArea(area);
    f->setStart(start);
    f->setLand(land);
    auto raw = RawFlight::create();
    raw->setBreiteStart(4772000);
    raw->setLaengeStart(1218000);
    raw->setBreiteLand(4775000);
    raw->setLaengeLand(1225000);
    f->setRawFlight(raw);
    return f;
}

class ShippedPlaces : public ProgramRuns {
protected:
    void SetUp() override {
        ProgramRuns::SetUp();
        auto shipped = LocationList::create();
        shipped->locations.append(shippedPlace("Tegelberg", "Branderschrofen", 47.5641, 10.7695, 1707));
        shipped->locations.append(shippedPlace("Wank", "Gipfel", 47.5074, 11.1432, 1755));
        shipped->locations.append(shippedPlace("Brauneck", "Nordstart", 47.674, 11.517, 1500));
        ASSERT_TRUE(shipped->writeToFile(data("Locations.LOC")));
        makeLogbook();
    }
    // The places of the list the program holds while it runs, and of the file it keeps.
    static std::string names(const LocationList& list) {
        QStringList n;
        for (const LocationPtr& p : list.locations)
            if (p && !p->isAirspace()) n << p->name;
        n.sort();
        return n.join(", ").toStdString();
    }
    static std::string shown() {
        const LocationListPtr list = LocationList::globalList();
        return list ? names(*list) : std::string();
    }
    std::string kept() const {
        const auto list = std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(data("Locations.XML"), 50));
        return list ? names(*list) : std::string("(no list)");
    }
    // A run in which the pilot only looks: the places it showed, and every box it brought.
    std::string lookOnly(QStringList* boxes = nullptr) {
        std::string seen;
        ui.boxes.clear();
        ui.answers = {mb::kIdNo};  // a question at the end: ended without saving
        runProgram([&](SdiLogbuch& window) {
            seen = shown();
            if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty())
                window.grab().save(shots + "/places_after_restart_" + QString::number(++restarts_) + ".png");
            window.close();
        });
        if (boxes)
            for (const ShownBox& b : ui.boxes) *boxes << b.text;
        ui.answers.clear();
        return seen;
    }

private:
    int restarts_ = 0;
};

const QStringList kShipped{"Branderschrofen", "Gipfel", "Nordstart"};

std::string sortedNames(QStringList names) {
    names.sort();
    return names.join(", ").toStdString();
}

TEST_F(ShippedPlaces, StayThePilotsThroughRestartsAndGoOnlyWhenHeRemovesThem) {
    // The first start: the shipped places, written as the pilot's list at once.
    QString status;
    ui.boxes.clear();
    runProgram([&](SdiLogbuch& window) {
        status = window.statusText("LOCATIONS");
        EXPECT_FALSE(window.placesChanged());
        // The pilot's flights bring a take-off and a landing field; he saves and ends.
        const LogbuchPtr logbook = mainLogbuch();
        logbook->addFlight(flightFrom("Hochries", "Hochries Nord", "Grainbach", 3), false, 0, false, true);
        logbook->addFlight(flightFrom("Hochries", "Hochries Nord", "Grainbach", 4), false, 0, false, true);
        window.refreshBrowser();
        EXPECT_TRUE(window.changed());
        ui.choices = {1};  // the logbook and the places
        window.runCommand("SaveForced");
        window.close();
    });
    EXPECT_TRUE(status.contains(": 3 ")) << status.toStdString();
    QStringList boxes;
    for (const ShownBox& b : ui.boxes) boxes << b.text;
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    const QStringList all = QStringList(kShipped) << "Grainbach" << "Hochries Nord";
    const std::string sorted = sortedNames(all);
    EXPECT_EQ(kept(), sorted);

    // A restart, and another: the same places, and no question at the end.
    for (int run = 0; run < 2; ++run) {
        boxes.clear();
        EXPECT_EQ(lookOnly(&boxes), sorted) << "restart " << run + 1;
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
        EXPECT_EQ(kept(), sorted);
    }

    // The pilot removes a shipped place on purpose and adds one of his own.
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};  // save and end
    runProgram([&](SdiLogbuch& window) {
        const LocationListPtr list = LocationList::globalList();
        for (const LocationPtr& p : list->locations)
            if (p->name == "Gipfel") {
                list->killLocation(p.get());
                break;
            }
        list->addLocation(shippedPlace("Kampenwand", "Ostgipfel", 47.7551, 12.3585, 1664), false, false);
        EXPECT_TRUE(window.placesChanged());
        window.close();
    });
    QStringList after = all;
    after.removeAll("Gipfel");
    after << "Ostgipfel";
    const std::string changed = sortedNames(after);
    EXPECT_EQ(kept(), changed);
    for (int run = 0; run < 2; ++run) {
        boxes.clear();
        EXPECT_EQ(lookOnly(&boxes), changed) << "after the removal, restart " << run + 1;
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    }
}

// A data folder as the program left it before: the list never written, the logbook's flights
// with their places. The shipped places come back beside the flights' ones, unasked.
TEST_F(ShippedPlaces, ComeBackToADataFolderWhoseListWasNeverWritten) {
    auto logbook = Logbuch::create();
    logbook->addFlight(flightFrom("Hochries", "Hochries Nord", "Grainbach", 3), false, 0, true, true);
    ASSERT_TRUE(logbook->writeToFile(data("Flugbuch.XML"), false));
    ASSERT_FALSE(QFileInfo::exists(data("Locations.XML")));
    QStringList boxes;
    const std::string seen = lookOnly(&boxes);
    const std::string expected = sortedNames(QStringList(kShipped) << "Grainbach" << "Hochries Nord");
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    EXPECT_EQ(kept(), expected);
    boxes.clear();
    EXPECT_EQ(lookOnly(&boxes), expected);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
}

}  // namespace
}  // namespace vs::test
