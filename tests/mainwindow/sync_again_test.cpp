// The flight list keeps the pilot's flight through the settings dialog and a synchronisation,
// and shows a picture's camera at once; a second synchronisation with the same target finds
// it where the first one made it and offers no flight that is the same on both sides.

#include <QDialogButtonBox>
#include <QImage>
#include <QTemporaryDir>

#include "../ui/ui_test_helpers.h"
#include "dialogs/settings/config_dialog.h"
#include "foundation/value.h"
#include "logbook/logbook_sync.h"
#include "window_fixture.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_list_window.h"
#include "document/logbook_document.h"
#include "document/synchronisation.h"
#include "mainwindow/main_window_sync.h"

namespace vs::test {

class ListStays : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_TRUE(other.isValid());
        setSyncDifferenceDialog([this](QList<SyncDifference>& records, const QString&) {
            offered.append(records.size());
            return true;
        });
        setRunningFromRemovableQuery([] { return false; });
    }
    void TearDown() override {
        setSyncDifferenceDialog({});
        setRunningFromRemovableQuery({});
        WindowFixture::TearDown();
    }
    QString target(const QString& relative = {}) const { return other.path() + "/" + relative; }
    // Three flights read from IGC files as the pilot drops them, saved.
    void threeFlights() {
        window->drop({flightFile("a.igc", QDate(2024, 5, 1), QTime(10, 0)),
                      flightFile("b.igc", QDate(2024, 5, 2), QTime(11, 0), 47.2, 11.3),
                      flightFile("c.igc", QDate(2024, 5, 3), QTime(12, 0), 46.9, 10.8)},
                     false);
        ASSERT_EQ(logbook->count(), 3);
        ASSERT_TRUE(logbook->writeToFile({}, false));
        window->setChange(false);
    }
    FlightPtr flightOn(const QDate& date) const {
        for (const FlightPtr& f : logbook->flights())
            if (f->flightDate() == date) return f;
        return nullptr;
    }
    // The picture symbol the list's row of the flight shows.
    QString cameraOf(const FlightPtr& flight) const {
        FlightListWindow* list = listPane()->listWindow();
        const FlightGridModel* model = list->model();
        const RowServer* server = list->browser().server();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (server->flightOf(server->recordAt(row + 1)) != flight) continue;
            const QList<GridColumn>& columns = list->browser().columns();
            for (int column = 0; column < columns.size(); ++column) {
                if (columns.at(column).field.symbol != "PHOTOBITMAP") continue;
                const QVariant v = model->data(model->index(row, column), FlightGridModel::kValueRole);
                return v.value<Symbol>().name;
            }
        }
        return {};
    }

    // The main window as the pilot sees it, only when VS_SHOTS names a folder.
    void shot(const QString& name) const {
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (folder.isEmpty()) return;
        window->show();
        QCoreApplication::processEvents();
        window->grab().save(folder + "/" + name + ".png");
    }

    QTemporaryDir other;
    QList<qsizetype> offered;
};

TEST_F(ListStays, TheSettingsDialogsOkKeepsTheFlight) {
    threeFlights();
    const FlightPtr middle = flightOn(QDate(2024, 5, 2));
    listPane()->gotoFlight(middle);
    bool accepted = false;
    whenShown<DlgConfig>([&](DlgConfig& d) {
        press(d, QDialogButtonBox::Ok);
        accepted = !d.isVisible();
    });
    window->runCommand("Setup");
    ASSERT_TRUE(accepted);
    shot("settings_ok_keeps_flight");
    EXPECT_EQ(listPane()->currentFlight(), middle);
    EXPECT_EQ(editorPane()->flight(), middle);
}

TEST_F(ListStays, APicturesCameraShowsInTheRowAtOnce) {
    threeFlights();
    const FlightPtr middle = flightOn(QDate(2024, 5, 2));
    listPane()->gotoFlight(middle);
    ASSERT_EQ(cameraOf(middle), "BMPNONE");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString picture = program.path() + "summit.png";
    ASSERT_TRUE(image.save(picture));
    ASSERT_EQ(window->importImages({picture}), 1);
    EXPECT_EQ(cameraOf(middle), "BMPPHOTOLIGHT");
    shot("picture_camera_at_once");
    EXPECT_EQ(listPane()->currentFlight(), middle);
}

TEST_F(ListStays, TheSameTargetAgainOffersOnlyWhatChangedAndKeepsTheFlight) {
    threeFlights();
    // The first synchronisation makes the folder "Logbuch" in the chosen one.
    ui.fileNames = {target()};
    ui.answers = {mb::kIdYes};
    window->runCommand("SynchPath");
    ASSERT_TRUE(QFileInfo::exists(target("Logbuch/DATA/Flugbuch.XML")));
    ASSERT_EQ(currentConfig()->lastSyncFolder, target("Logbuch"));

    // The remembered folder, then the one above it: both are the same target, asked about
    // nothing, and no flight differs (the distances here have more decimals than the file).
    const FlightPtr middle = flightOn(QDate(2024, 5, 2));
    for (const QString& chosen : {target("Logbuch"), target()}) {
        SCOPED_TRACE(chosen.toStdString());
        listPane()->gotoFlight(middle);
        ui.boxes.clear();
        offered.clear();
        ui.fileNames = {chosen};
        ui.answers = {mb::kIdNo};
        window->runCommand("SynchPath");
        EXPECT_FALSE(QFileInfo::exists(target("Logbuch/Logbuch")));
        for (const QString& text : ui.boxTexts()) EXPECT_FALSE(text.contains(pdbTxt(12199))) << text.toStdString();
        EXPECT_TRUE(offered.isEmpty() || offered == QList<qsizetype>{0}) << offered.size();
        EXPECT_EQ(currentConfig()->lastSyncFolder, target("Logbuch"));
        // The pilot stays on his flight.
        ASSERT_TRUE(listPane()->currentFlight());
        EXPECT_EQ(listPane()->currentFlight()->id(), middle->id());
        EXPECT_EQ(editorPane()->flight(), listPane()->currentFlight());
    }
    shot("sync_again_keeps_flight");

    // One flight's remark changed: that flight alone is offered.
    middle->setRemarks("Thermals over the ridge");
    ASSERT_TRUE(logbook->writeToFile({}, false));
    window->setChange(false);
    offered.clear();
    ui.fileNames = {target("Logbuch")};
    window->runCommand("SynchPath");
    EXPECT_EQ(offered, QList<qsizetype>{1});
}

}  // namespace vs::test

namespace vs::test {

TEST_F(ListStays, ReReadingATrackTakesTheFlightsCountrysZone) {
    // Take-off in Poland, 1 February, 10:00 UTC: the nearest zone's main place is
    // Kaliningrad (UTC + 2), Poland's winter time is UTC + 1.
    ASSERT_TRUE(writeFile(data("Flugbuch/pl.igc"), igcFlight(QDate(2003, 2, 1), QTime(10, 0), 53.5, 20.3)));
    const FlightPtr f = addFlight(QDate(2003, 2, 1));
    f->setIgc("pl.igc");
    f->setCountryCode("POL");
    window->refreshBrowser();
    listPane()->gotoFlight(f);
    ui.answers = {mb::kIdYes, mb::kIdYes};
    ASSERT_TRUE(listPane()->runCommand("pshVerwerfeFlugAenderungen"));
    EXPECT_EQ(f->utcOffset(), "01:00");
    EXPECT_EQ(f->utcOffsetMode(), 1);
}

}  // namespace vs::test
