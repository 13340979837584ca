// The random pilot's record of the program's places: what each of his choices allows the
// program's place list to hold once it is idle again, and what it must not.

#include <gtest/gtest.h>

#include <memory>

#include "airspace/airspace.h"
#include "place_record.h"
#include "places/location_list.h"
#include "qstring_printer.h"

namespace vs::explore {
namespace {

using Effect = PlaceRecord::Effect;

class PlaceRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 0; n < 5; ++n) {
            auto p = std::make_shared<Location>();
            p->name = QStringLiteral("Place %1").arg(n);
            p->hoehe = 1000 + n;
            p->breite = 4700000 + 1000 * n;
            p->fromFlight = n == 4;
            list.locations << p;
        }
        auto airspace = std::make_shared<Airspace>();
        airspace->shortName = QStringLiteral("CTR");
        list.locations << airspace;
        ASSERT_EQ(record.settle(PlaceView::of(&list)), QString());
    }
    PlaceId p(int n) const { return list.locations.at(n).get(); }
    // One choice, then the list as the program holds it after the step.
    QString after(Effect effect, const PlaceSet& chosen = {}, bool refusedWithTheNote = false) {
        record.choose(QStringLiteral("a step"), effect, chosen, false, refusedWithTheNote);
        if (refusedWithTheNote) record.refused();
        return record.settle(PlaceView::of(&list));
    }
    void take(int n) { list.locations.removeAt(n); }

    LocationList list;
    PlaceRecord record;
};

// A deletion takes exactly the places chosen: another one gone, or one chosen left, breaks
// the rule; refused with the program's note, it may leave them all.
TEST_F(PlaceRecordTest, ADeletionTakesExactlyThePlacesChosen) {
    const PlaceId second = p(2);
    take(2);
    EXPECT_EQ(after(Effect::Remove, {second}), QString());
    const PlaceId first = p(1);
    take(0);
    const QString other = after(Effect::Remove, {first});
    EXPECT_TRUE(other.contains(QLatin1String("nobody chose to delete: Place 0"))) << other.toStdString();
    const QString left = after(Effect::Remove, {p(1)});
    EXPECT_TRUE(left.contains(QLatin1String("came to nothing"))) << left.toStdString();
    EXPECT_EQ(after(Effect::Remove, {p(1)}, true), QString());
    // Nothing the pilot chose takes a place away.
    take(0);
    EXPECT_NE(after(Effect::None), QString());
}

// Places come from an import or an edit, fields change by the pilot's edit, import or command
// on those places.
TEST_F(PlaceRecordTest, PlacesComeAndChangeOnlyByThePilotsImportsAndEdits) {
    list.locations << std::make_shared<Location>();
    const QString came = after(Effect::None);
    EXPECT_TRUE(came.contains(QLatin1String("nobody brought"))) << came.toStdString();
    list.locations << std::make_shared<Location>();
    EXPECT_EQ(after(Effect::Bring), QString());

    list.locations.at(1)->hoehe = 1500;
    const QString changed = after(Effect::Change, {p(2)});
    EXPECT_TRUE(changed.contains(QLatin1String("a place changed that nobody edited: Place 1, altitude: \"1001\" became \"1500\"")))
        << changed.toStdString();
    list.locations.at(1)->hoehe = 1600;
    EXPECT_EQ(after(Effect::Edit, {p(1)}), QString());
    std::static_pointer_cast<Airspace>(list.locations.at(5))->setFloor(QStringLiteral("FL95"));
    const QString floor = after(Effect::None);
    EXPECT_TRUE(floor.contains(QLatin1String("floor"))) << floor.toStdString();
}

// Work on flights brings their take-offs and landings and may take places made from flights,
// no other.
TEST_F(PlaceRecordTest, WorkOnFlightsTakesOnlyPlacesMadeFromFlights) {
    take(4);
    EXPECT_EQ(after(Effect::Flights), QString());
    take(0);
    EXPECT_TRUE(after(Effect::Flights).contains(QLatin1String("nobody chose to delete")));
}

// The program's note answers a choice made while it was at work: a deletion made with no work in
// hand that left its places came to nothing, whatever note came beside it.
TEST_F(PlaceRecordTest, TheNoteExcusesOnlyADeletionMadeDuringTheWork) {
    record.choose(QStringLiteral("Ctrl+Delete"), Effect::Remove, {p(1)}, false, false);
    record.choose(QStringLiteral("a key during the work"), Effect::None, {}, false, true);
    record.refused();
    const QString left = record.settle(PlaceView::of(&list));
    EXPECT_TRUE(left.contains(QLatin1String("came to nothing"))) << left.toStdString();
}

// What the pilot gave the place dialog with its OK reads back from the place the program keeps:
// an altitude the dialog could not read (a thousands separator) kept as none breaks the rule.
TEST_F(PlaceRecordTest, AFieldGivenWithOkReadsBackAsTyped) {
    const LocationPtr place = list.locations.at(1);
    EXPECT_EQ(placeTypingBroken({place}, {{QStringLiteral("place: altitude"), QStringLiteral("1001")}}, QStringLiteral("Place 1")),
              QString());
    place->hoehe = 0;
    const QString lost =
        placeTypingBroken({place}, {{QStringLiteral("place: altitude"), QStringLiteral("1.50")}}, QStringLiteral("Place 1"));
    EXPECT_TRUE(lost.contains(QLatin1String("place: altitude given as \"1.50\" reads back as \"\""))) << lost.toStdString();
    EXPECT_TRUE(placeTypingBroken({}, {{QStringLiteral("place: name"), QStringLiteral("Wank")}}, QStringLiteral("Wank"))
                    .contains(QLatin1String("in none of the program's lists")));
    // An airspace's limits as its dialog shows them.
    auto airspace = std::static_pointer_cast<Airspace>(list.locations.at(5));
    airspace->setFloor(QStringLiteral("1500 ft GND"));
    EXPECT_EQ(placeTypingBroken({airspace}, {{QStringLiteral("airspace: floor"), QStringLiteral("1500 ft GND")}},
                                QStringLiteral("airspace CTR")),
              QString());
    EXPECT_NE(placeTypingBroken({airspace}, {{QStringLiteral("airspace: ceiling"), QStringLiteral("FL95")}},
                                QStringLiteral("airspace CTR")),
              QString());
}

}  // namespace
}  // namespace vs::explore
