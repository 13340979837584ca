// The instrument dialog when nothing or not everything happens: a serial port on which no
// instrument answers, and places for a card instrument whose save was cancelled or failed.

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "airspace/airspace_classes.h"
#include "app/config.h"
#include "app/language.h"
#include "competino_script.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "grab.h"
#include "instrument_kit.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/filebased/filebased_drivers.h"
#include "instruments/filebased/filebased_family.h"
#include "places/location.h"
#include "places/places_classes.h"

namespace vs {
namespace {

class CommDialogFailures : public ::testing::Test {
protected:
    void SetUp() override {
        setLanguage("ENGLISH");
        config = Config::create();
        config->igcCode = QStringLiteral("ANXX");
        setCurrentConfig(config);
        registerCompetinoDrivers();
        driverSettings().igcCode = QStringLiteral("ANXX");
    }
    void TearDown() override {
        setCurrentConfig(nullptr);
        driverSettings().igcCode.clear();
    }
    CommDialogHooks hooksFor(const VarioListEntry& entry) {
        CommDialogHooks h;
        h.instruments = [entry] { return QList<VarioListEntry>{entry}; };
        h.places = [this] { return places; };
        h.shiftPressed = [] { return false; };
        return h;
    }

    kit::TestClock clock;
    std::shared_ptr<Config> config;
    QList<UploadPlacePtr> places;
};

// Connected to a port where nothing answers, the pilot is told so once the instrument had
// time to answer; an instrument that answers never gets that text.
TEST_F(CommDialogFailures, NoInstrumentAnsweringOnThePortIsTold) {
    kit::PtyInstrument silent(kit::InstrumentScript{}, &clock);
    ASSERT_TRUE(silent.isOpen());
    auto driver = std::make_shared<CompetinoBraeuniger>(true);
    driver->setPort(silent.slaveName());
    config->vario = QStringLiteral("COMPETINO_BRAEUNIGER");
    CommDialogWindow dialog(nullptr, hooksFor({QStringLiteral("Competino"), QStringLiteral("COMPETINO_BRAEUNIGER"), driver}));
    dialog.setAutoConnect(false);
    dialog.begin();
    auto* timer = dialog.findChild<QTimer*>(QStringLiteral("noAnswerTimer"));
    ASSERT_TRUE(timer);
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 6000);
    const QString told = pdbTxt1(98880, silent.slaveName());
    EXPECT_FALSE(dialog.logText().contains(told));
    timer->start(0);  // the six seconds are over
    ASSERT_TRUE(silent.waitFor([&] { return dialog.logText().contains(told); })) << dialog.logText().toStdString();
    EXPECT_FALSE(dialog.connectedState());
    EXPECT_FALSE(silent.received().isEmpty());  // the request went out
    test::grabIfAsked(dialog, QStringLiteral("comm_dialog_no_answer"));

    // Connected again to an instrument that answers.
    kit::InstrumentScript script;
    script.on("$PBRSNP,*21\r\n", kit::framed("$PBRSNP,Competino,Hans Muster,6125,3.20"));
    script.on("$PBRCTRI,*60\r\n", kit::framed("$PBRCTRI,2,100,40"));
    kit::PtyInstrument answering(script, &clock);
    driver->setPort(answering.slaveName());
    dialog.begin();
    ASSERT_TRUE(answering.waitFor([&] { return dialog.connectedState(); })) << dialog.logText().toStdString();
    timer->start(0);
    answering.waitFor([&] { return !timer->isActive(); });
    EXPECT_FALSE(dialog.logText().contains(pdbTxt1(98880, answering.slaveName()))) << dialog.logText().toStdString();
}

// A card instrument: the dialog's list gives up its places only when they were written, not
// when the save was cancelled or the file could not be written.
TEST_F(CommDialogFailures, ACardKeepsTheListWhenNothingWasWritten) {
    registerPlacesClasses();
    registerFileBasedDrivers();
    QTemporaryDir card;
    for (const char* f : {"Flights", "waypoints", "Airspaces", "FIRMWARE"}) QDir(card.path()).mkpath(f);
    auto driver = std::dynamic_pointer_cast<FilebasedFamily>(DriverRegistry::instance().create("SKYTRAXX2"));
    ASSERT_TRUE(driver);
    driver->setPort(QStringLiteral("FILE"));
    driver->setRoot(driver->getRoot(card.path() + "/"));
    ASSERT_FALSE(driver->root().isEmpty());
    for (const char* name : {"Brauneck", "Wallberg", "Tegelberg"}) {
        auto p = std::make_shared<Location>();
        p->name = QString::fromLatin1(name);
        p->breite = 4750000;
        p->laenge = 1150000;
        places << std::make_shared<LocationUploadPlace>(p);
    }
    CommDialogWindow dialog(nullptr, hooksFor({QStringLiteral("Skytraxx 2"), QStringLiteral("SKYTRAXX2"), driver}));
    dialog.setAutoConnect(false);
    dialog.selectInstrument(QStringLiteral("SKYTRAXX2"));
    dialog.begin();
    ASSERT_TRUE(dialog.connectedState());
    dialog.wptButton();
    ASSERT_TRUE(dialog.waypointMode());
    auto* list = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
    ASSERT_EQ(list->count(), 3);

    // Cancelled in the save dialog.
    list->selectAll();
    {
        test::ScriptedUi ui;
        ui.fileNames = {QString()};
        dialog.exitButton();
    }
    EXPECT_EQ(list->count(), 3);

    // The file cannot be written: a folder stands where it would go.
    ASSERT_TRUE(QDir(card.path()).mkpath("waypoints/ALPS.WPT"));
    list->selectAll();
    {
        test::ScriptedUi ui;
        ui.fileNames = {card.filePath("waypoints/ALPS.WPT")};
        ui.answers = {mb::kIdYes};  // replace it
        dialog.exitButton();
        ASSERT_FALSE(ui.boxes.isEmpty());
        EXPECT_TRUE(ui.boxes.last().text.contains(pdbTxt(13134))) << ui.boxes.last().text.toStdString();
    }
    EXPECT_EQ(list->count(), 3);
    test::grabIfAsked(dialog, QStringLiteral("comm_dialog_card_kept"));

    // Written: the places leave the list.
    list->selectAll();
    {
        test::ScriptedUi ui;
        ui.fileNames = {card.filePath("waypoints/MINE.WPT")};
        dialog.exitButton();
        EXPECT_TRUE(ui.boxes.isEmpty()) << (ui.boxes.isEmpty() ? "" : ui.boxes[0].text.toStdString());
    }
    EXPECT_TRUE(QFileInfo(card.filePath("waypoints/MINE.WPT")).isFile());
    EXPECT_EQ(list->count(), 0);
}

}  // namespace
}  // namespace vs
