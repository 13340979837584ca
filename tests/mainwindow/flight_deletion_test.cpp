// Deleting flights from the main window's list: their files stay until the logbook is saved
// without them, the question says where the track is kept, and the running numbers close
// their gaps also when the list hides a flight of the set.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/config.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"

namespace vs {
namespace {

class FlightDeletion : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
    }
    // A flight dropped on the window as the pilot imports one.
    FlightPtr dropFlight(const QString& name, const QDate& date) {
        window->drop({flightFile(name, date, QTime(10, 0))}, false);
        const int position = logbook->getFlightIndexByIgc(name);
        return position > 0 ? logbook->getFlight(position) : nullptr;
    }
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString folder() const { return data("Flugbuch/"); }
};

TEST_F(FlightDeletion, TheTrackStaysUntilTheLogbookIsSavedWithoutTheFlight) {
    const FlightPtr a = dropFlight("a.igc", QDate(2023, 7, 14));
    ASSERT_TRUE(a);
    const QString kml = a->kml();
    ASSERT_FALSE(kml.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(folder() + kml));
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    const QByteArray track = read(folder() + "a.igc");

    listPane()->gotoFlight(a);
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    window->runCommand("pshFlugLoeschen");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(12503) + "\r\n\r\n" +
                                    pdbTxt1(98700, QDir::toNativeSeparators(folder() + "a.IBK")));
    EXPECT_EQ(logbook->count(), 0);
    EXPECT_TRUE(window->changed());

    // Ended without saving: the logbook file still holds the flight, and its files are there.
    const LogbuchPtr onDisk = Logbuch::readFile(data("Flugbuch.XML"));
    ASSERT_TRUE(onDisk);
    ASSERT_EQ(onDisk->count(), 1);
    EXPECT_EQ(onDisk->flights().first()->igc(), "a.igc");
    EXPECT_EQ(read(folder() + "a.igc"), track);
    EXPECT_TRUE(QFileInfo::exists(folder() + kml));
    EXPECT_FALSE(QFileInfo::exists(folder() + "a.IBK"));

    // Saved without it: the track and the KML file are kept as their backups.
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    EXPECT_FALSE(QFileInfo::exists(folder() + "a.igc"));
    EXPECT_EQ(read(folder() + "a.IBK"), track);
    EXPECT_FALSE(QFileInfo::exists(folder() + kml));
    EXPECT_TRUE(QFileInfo::exists(folder() + ohneExt(kml) + ".KBK"));
}

TEST_F(FlightDeletion, AFlightImportedAgainBeforeTheSaveKeepsItsTrack) {
    const FlightPtr a = dropFlight("a.igc", QDate(2023, 7, 14));
    ASSERT_TRUE(a);
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    listPane()->gotoFlight(a);
    ui.answers = {mb::kIdYes};
    window->runCommand("pshFlugLoeschen");
    ASSERT_EQ(logbook->count(), 0);

    // The same file again: the copy in the folder belongs to no flight now, and the pilot
    // lets it go to its backup.
    ui.answers = {mb::kIdYes};
    const FlightPtr again = dropFlight("a.igc", QDate(2023, 7, 14));
    ASSERT_TRUE(again);
    ASSERT_TRUE(LogbookFiles(logbookDocument()).save(true));
    EXPECT_EQ(again->igc(), "a.igc");
    EXPECT_TRUE(QFileInfo::exists(folder() + "a.igc"));
    EXPECT_TRUE(QFileInfo::exists(folder() + again->kml()));
}

// The list shows only favourites; "all flights" of the choice starts with a flight the list
// hides and so keeps. The flights left are numbered again without gaps.
TEST_F(FlightDeletion, DeletingFlightsRenumbersAlsoWhenTheListHidesTheFirstOfThem) {
    for (int day = 1; day <= 5; ++day) addFlight(QDate(2023, 5, day));
    logbook->updateIndex();
    window->refreshBrowser();
    // The set's first and last flights, in the logbook's order, are no favourites.
    const QList<FlightPtr> order = logbook->flights();
    for (const FlightPtr& f : order) f->setFavorite(f != order.first() && f != order.last());
    const FlightPtr newest =
        order.first()->flightDate() > order.last()->flightDate() ? order.first() : order.last();
    // As the click on the favourites caption switches the list.
    listPane()->setFavoritesOnly(true);
    listPane()->clearFilter();
    ASSERT_EQ(listPane()->visibleFlights().size(), 3);
    listPane()->gotoFlight(order[1]);
    order[1]->setMarked(true);
    order[2]->setMarked(true);

    ui.choices = {1};  // all flights
    ui.answers = {mb::kIdYes};
    window->runCommand("pshFlugLoeschen");
    ASSERT_EQ(logbook->count(), 2);
    EXPECT_EQ(newest->index(), 2);
}

// Pictures of the delete question and of an import that refuses the same flight, in German
// and English: only with VS_SHOTS naming the folder they go to.
TEST_F(FlightDeletion, PicturesOfTheQuestionAndTheImportSummary) {
    const QString shots = qEnvironmentVariable("VS_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    window->resize(1200, 720);
    window->show();
    const FlightPtr a = dropFlight("a.igc", QDate(2023, 7, 14));
    ASSERT_TRUE(a);
    ASSERT_TRUE(dropFlight("fai.igc", QDate(2023, 7, 15)));
    QtUiServices real;
    real.setOwner(window);
    setUiServices(&real);
    QString name;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        QTest::qWait(200);
        box->grab().save(shots + "/" + name + "_box.png");
        window->grab().save(shots + "/" + name + "_window.png");
        QAbstractButton* no = box->button(QMessageBox::No);
        (no ? no : box->buttons().value(0))->click();
    });
    answerer.start(300);
    for (const char* language : {"GERMAN", "ENGLISH"}) {
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        name = QStringLiteral("delete_question_") + QLatin1String(language);
        listPane()->gotoFlight(a);
        window->runCommand("pshFlugLoeschen");
        name = QStringLiteral("same_flight_") + QLatin1String(language);
        const QString edited = program.path() + "edited/fai.igc";
        test::writeFile(edited, test::igcFlight(QDate(2023, 7, 15), QTime(10, 0), 47.68, 11.57, 30, "Anna Tester"));
        window->drop({edited}, false);
    }
    answerer.stop();
    setUiServices(&ui);
    EXPECT_EQ(logbook->count(), 2);
    // Another flight under the taken name: in the list under a name of its own.
    dropFlight("fai.igc", QDate(2023, 7, 16));
    const FlightPtr renamed = logbook->getFlight(logbook->getFlightIndexByIgc("FAJ.IGC"));
    ASSERT_TRUE(renamed);
    listPane()->gotoFlight(renamed);
    QTest::qWait(300);
    window->grab().save(shots + "/other_flight_free_name_ENGLISH_window.png");
}

}  // namespace
}  // namespace vs
