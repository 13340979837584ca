// The export onto a Skytraxx card: folders by model, names by date, UTC time and area, a
// track already on the card found by content, and the repair pass of the extensions.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "window_fixture.h"
#include "document/skytraxx_export.h"

namespace vs {
namespace {

class SkytraxxExport : public test::WindowFixture {};

TEST_F(SkytraxxExport, FoldersByModelAndNamesByDateTimeAndArea) {
    EXPECT_EQ(skytraxxFlightFolder("/card/", QDate(2014, 6, 14), false), "/card/flights/2014/06");
    EXPECT_EQ(skytraxxFlightFolder("/card/", QDate(2014, 6, 14), true), "/card/flights/2014/Juni");
    EXPECT_EQ(skytraxxFlightFolder("/card/", QDate(2014, 3, 1), true), QString::fromUtf8("/card/flights/2014/März"));
    auto f = Flight::create();
    f->setFlightDate(QDate(2014, 8, 3));
    f->setTimeStart("13:05");
    f->setUtcOffset("02:00");
    f->setArea("Brauneck");
    EXPECT_EQ(skytraxxFileName(*f), "2014-08-03_" + f->timeStartUtc().left(5).replace(':', '.') + "_BRAUNECK.IGC");
    f->setArea("A/B");
    EXPECT_TRUE(skytraxxFileName(*f).isEmpty());
}

TEST_F(SkytraxxExport, ATrackIsCopiedOnceAndTheRepairPassFixesExtensions) {
    QTemporaryDir card;
    const QString root = card.path() + "/";
    ASSERT_TRUE(QDir().mkpath(root + "flights"));
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->flights().first();
    window->refreshBrowser();

    ui.choices = {1};
    EXPECT_EQ(exportToSkytraxx(*window, root), 1);
    const QString target = root + "flights/2023/07/";
    const QStringList onCard = QDir(target).entryList({"*.igc"}, QDir::Files);
    ASSERT_EQ(onCard.size(), 1);
    EXPECT_EQ(onCard[0], QString(skytraxxFileName(*flight)).replace(".IGC", ".igc"));
    EXPECT_EQ(flight->igc(), skytraxxFileName(*flight));
    EXPECT_TRUE(QFileInfo::exists(data("Flugbuch/") + flight->igc()));

    // Renamed on the card meanwhile: found by content, not copied again.
    QFile::rename(target + onCard[0], target + "renamed.igc");
    ui.choices = {1};
    EXPECT_EQ(exportToSkytraxx(*window, root), 0);
    EXPECT_EQ(QDir(target).entryList({"*.igc"}, QDir::Files).size(), 1);

    // No choice: the repair pass.
    ASSERT_TRUE(test::writeFile(target + "X.IGC", "x"));
    ui.choices = {0};
    ui.answers = {mb::kIdYes};
    ui.boxes.clear();
    exportToSkytraxx(*window, root);
    EXPECT_TRUE(QFileInfo::exists(target + "X.igc"));
    EXPECT_EQ(ui.boxes.last().text, "1/2 IGC names corrected");
}

// The export names the logbook's track as on the card, in the flight folder at once. Ended
// without saving, the logbook file still names the old name, and the track has it again.
TEST_F(SkytraxxExport, ATrackRenamedForTheCardHasItsOldNameWhenEndedWithoutSaving) {
    QTemporaryDir card;
    ASSERT_TRUE(QDir().mkpath(card.path() + "/flights"));
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    ASSERT_TRUE(logbook->writeToFile({}, false));
    const QString saved = logbook->flights().first()->igc();
    window->refreshBrowser();
    window->show();
    ui.choices = {1};
    ASSERT_EQ(exportToSkytraxx(*window, card.path() + "/"), 1);
    const QString forTheCard = logbook->flights().first()->igc();
    ASSERT_NE(forTheCard, saved);

    ui.answers = {mb::kIdNo};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(Logbuch::readFile(data("Flugbuch.XML"))->flights().value(0)->igc(), saved);
    EXPECT_TRUE(QFileInfo::exists(data("Flugbuch/") + saved));
    EXPECT_FALSE(QFileInfo::exists(data("Flugbuch/") + forTheCard));
}

// Each flight's step in the progress window speaks the pilot's language: copied, or found on
// the card already.
TEST_F(SkytraxxExport, TheStepsSpeakThePilotsLanguage) {
    QTemporaryDir card;
    const QString root = card.path() + "/";
    ASSERT_TRUE(QDir().mkpath(root + "flights"));
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->flights().first();
    window->refreshBrowser();
    window->runCommand("Switch2GERMAN");
    ui.choices = {1};
    ui.progressSteps.clear();
    EXPECT_EQ(exportToSkytraxx(*window, root), 1);
    EXPECT_TRUE(ui.progressSteps.contains(skytraxxFileName(*flight) + " angelegt")) << ui.progressSteps.join('|').toStdString();
    ui.choices = {1};
    ui.progressSteps.clear();
    EXPECT_EQ(exportToSkytraxx(*window, root), 0);
    EXPECT_TRUE(ui.progressSteps.contains("auf der Karte gefunden")) << ui.progressSteps.join('|').toStdString();
    window->runCommand("Switch2ENGLISH");
}

// A copy the card refuses (here a name longer than the card's file system takes) is
// reported and counted, never taken for a track already there.
TEST_F(SkytraxxExport, AFailedCopyIsReportedAndCounted) {
    QTemporaryDir card;
    const QString root = card.path() + "/";
    ASSERT_TRUE(QDir().mkpath(root + "flights"));
    window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr flight = logbook->flights().first();
    flight->setArea(QString(300, 'A'));
    const QString igc = flight->igc();
    window->refreshBrowser();

    ui.choices = {1};
    ui.boxes.clear();
    EXPECT_EQ(exportToSkytraxx(*window, root), 0);
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, "1/1 IGCs not copied");
    EXPECT_FALSE(ui.progressSteps.filter(" found").size() > 0) << ui.progressSteps.join('|').toStdString();
    EXPECT_EQ(ui.progressSteps.filter(" not copied").size(), 1);
    EXPECT_TRUE(QDir(root + "flights/2023/07/").entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(flight->igc(), igc);
    EXPECT_TRUE(QFileInfo::exists(data("Flugbuch/") + igc));
}

TEST_F(SkytraxxExport, NoCardIsReported) {
    window->runCommand("ExportToSkyTraxx3");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "SkyTraxx 2.0/3.0 not found");
}

}  // namespace
}  // namespace vs
