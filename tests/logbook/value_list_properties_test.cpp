// The editor's choice lists of the logbook reached by name, as windows and exports reach
// them, and kept out of the logbook file.

#include <gtest/gtest.h>

#include <QFile>

#include "logbook/flight.h"
#include "logbook/logbuch.h"
#include "logbook_fixture.h"

namespace vs {
namespace {

QStringList texts(const std::optional<QVariant>& list) {
    QStringList out;
    if (list)
        for (const QVariant& v : list->toList()) out.append(v.toString());
    return out;
}

class ValueListPropertiesTest : public test::LogbookFixture {};

TEST_F(ValueListPropertiesTest, ListsByName) {
    auto f = Flight::create();
    f->setId("2024050110001130");
    f->setFlightDate(QDate(2024, 5, 1));
    f->setPilot("Zoe");
    f->setPilot2("Anna");
    f->setStart("Brauneck");
    f->setLand("Wiese");
    f->setWing("Rush");
    logbook->addFlight(f, false, 0, true, true);

    EXPECT_EQ(texts(persistentProperty(*logbook, "PILOTLIST")), QStringList({"Anna", "Zoe"}));
    EXPECT_EQ(texts(persistentProperty(*logbook, "PILOT2LIST")), QStringList({"Anna", "Zoe"}));
    EXPECT_EQ(texts(persistentProperty(*logbook, "WINGLIST")), QStringList({"Rush"}));
    EXPECT_EQ(texts(persistentProperty(*logbook, "STARTLIST")), QStringList({"Brauneck"}));
    EXPECT_EQ(texts(persistentProperty(*logbook, "LANDLIST")), QStringList({"Wiese"}));
    for (const char* name : {"PILOTJOBLIST", "PILOT2JOBLIST", "AREALIST", "REGISTRATIONLIST",
                             "PASSENGERLIST", "HARNESSLIST"})
        EXPECT_TRUE(persistentProperty(*logbook, name).has_value()) << name;
    const auto kinds = persistentProperty(*logbook, "STARTARTLIST");
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->toList().size(), 8);
    EXPECT_EQ(texts(persistentProperty(*logbook, "WINDBEARINGLIST")).size(), 17);
    EXPECT_EQ(texts(persistentProperty(*logbook, "WINDBEARINGLIST")).first(), " ");

    // A JAR-style logbook keeps landings in the take-off list.
    auto jar = Logbuch::create();
    jar->setFlightClass("FLIGHTJAR");
    setMainValueListOwner(jar.get());
    auto g = Flight::create();
    g->setLand("Platz");
    EXPECT_EQ(texts(persistentProperty(*jar, "LANDLIST")), QStringList({"Platz"}));
    setMainValueListOwner(logbook.get());

    // The file holds the lists' own fields only.
    ASSERT_TRUE(logbook->writeToFile({}, false));
    QFile file(logbook->actualPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("_APILOTS"));
    EXPECT_FALSE(stored.contains("PILOTLIST"));
    EXPECT_FALSE(stored.contains("WINDBEARINGLIST"));
}

}  // namespace
}  // namespace vs
