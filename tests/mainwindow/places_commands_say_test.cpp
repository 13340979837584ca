// The places window's commands say what they did, and never the opposite: with nothing to do
// each command of its Data menu says why; a No to "export it anyway?" ends the export without
// a word of places missing; and the map drops deleted places while the main window's end
// question is up, not only once it is answered.

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "airspace/airspace.h"
#include "app/config.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/process.h"
#include "places_box_shots.h"
#include "places_window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "ui/qt_ui_services.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

bool settles(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class PlacesCommandsSay : public test::PlacesWindowFixture {
protected:
    void TearDown() override {
        setUiServices(&ui);
        PlacesWindowFixture::TearDown();
    }
    void afterPlacesClosed() override { window->switchToLanguage("ENGLISH"); }
    // Two take-offs with their altitudes, names and country codes.
    void twoPlaces() {
        takeOff("Chiemgau", "Hochries", 47.75, 12.3, 1500);
        takeOff("Chiemgau", "Kampenwand", 47.76, 12.3, 1500);
    }
    DlgLocations* programsWindow() {
        window->runCommand("EditLocations");
        DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
        if (d) d->runCommand(QStringLiteral("LocationFilter_All"));
        return d;
    }
    // The first row alone chosen, as a click on it chooses it.
    static void chooseFirst(DlgLocations& d) {
        LocationListAdapter* a = d.mainListAdapter();
        a->clearSelection();
        a->setCurrentItemNo(1);
        a->selectItem(1);
    }
};

// Each command of the Data menu with nothing to do for it (offline, no terrain data, one
// place chosen that is no airspace) says why, and nothing that sounds like success.
TEST_F(PlacesCommandsSay, EachDataCommandWithNothingToDoSaysWhy) {
    twoPlaces();
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->mainListAdapter()->itemCount(), 2);
    struct Case {
        const char* command;
        std::deque<int> choices;
        QString said;  // the last word
    };
    const QList<Case> cases{
        {"RefreshAltitudes", {1}, pdbTxt(97211)},
        {"RefreshAltitudes", {2}, pdbTxt1(97214, "2")},
        {"RefreshCountryCodes", {1}, pdbTxt(97707)},
        {"Import", {}, pdbTxt(97713)},
        {"pshClear", {1}, pdbTxt(97216)},
        {"pshClear", {2}, pdbTxt(97217)},
        {"TestAirspaces", {}, pdbTxt(97221)},
        {"ExportAirspacesToKML", {}, pdbTxt(97205)},
        // Offline, the offer to download the towns is declined first.
        {"CollectCities", {}, pdbTxt1(98082, dataDir() + "cities1000.txt")},
        {"ExportMapAsHGT", {}, pdbTxt(13501)},
    };
    for (const Case& c : cases) {
        chooseFirst(*d);
        ui.boxes.clear();
        ui.choices = c.choices;
        ui.answers = {mb::kIdNo};  // no download offered is taken
        d->runCommand(QString::fromLatin1(c.command));
        const QStringList said = ui.boxTexts();
        ASSERT_FALSE(said.isEmpty()) << c.command;
        EXPECT_EQ(said.last(), c.said) << c.command << ": " << said.join(" | ").toStdString();
    }
    // Nothing was changed by any of them.
    EXPECT_EQ(places->count(), 2);
    EXPECT_FALSE(window->placesChanged());

    // The altitudes offline, as a German pilot reads it.
    window->switchToLanguage("GERMAN");
    setConstants();
    test::PlacesBoxShots shots(window, ui, program.path(), "places_altitudes_offline_GERMAN");
    shots.choices = {2};
    d->runCommand(QStringLiteral("RefreshAltitudes"));
    EXPECT_EQ(shots.texts, QStringList{pdbTxt1(97214, "2")});
}

// Ctrl+S with one place chosen asks whether to export it all the same; No is the pilot's
// choice: the export ends there, without a word of places missing.
TEST_F(PlacesCommandsSay, NoToExportingOnePlaceEndsTheExportWithoutAWord) {
    twoPlaces();
    airspaceAround(47.7, 12.3);
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    chooseFirst(*d);
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    QTest::keyClick(d->mainListBox(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt(14062)});
    EXPECT_TRUE(ui.offers.isEmpty());
    EXPECT_TRUE(ui.fileDialogs.isEmpty());
}

// All of a long list chosen and deleted, the main window's close box pressed half a second
// later: while its question is up, the map already shows none of the deleted places and
// airspaces; the pilot who stays with Cancel sees the same.
TEST_F(PlacesCommandsSay, TheMapDropsDeletedPlacesWhileTheEndQuestionIsUp) {
    currentConfig()->ownMaps = true;
    window->switchToLanguage("GERMAN");
    setConstants();
    window->show();
    for (int i = 0; i < 5; ++i) {
        auto zone = airspaceAround(45.0 + 0.3 * i, 11.0);
        zone->name = QStringLiteral("Zone %1").arg(i);
        zone->shortName = zone->name;
    }
    for (int i = 0; i < 60; ++i) {
        auto p = std::make_shared<Location>();
        p->area = QStringLiteral("Alps");
        p->name = QStringLiteral("Place %1").arg(i + 1, 3, 10, QLatin1Char('0'));
        p->breite = 4500000 + i * 1000;
        p->laenge = 1140000;
        p->start = true;
        places->locations.append(p);
    }
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    d->show();
    ASSERT_TRUE(d->ownMaps());
    auto* redraw = d->findChild<QTimer*>(QStringLiteral("inputTimer"));
    ASSERT_TRUE(redraw);
    QtUiServices boxes;
    boxes.setOwner(window);
    setUiServices(&boxes);
    QTest::keyClick(d->mainListBox(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(settles([&] { return !redraw->isActive() && d->locations().size() + d->airspaces().size() >= 60; }))
        << d->locations().size() << " " << d->airspaces().size() << " " << d->mainListAdapter()->itemCount();

    // Under the question, once the map's redraw came due there: what the map shows then.
    bool dueUnderQuestion = false;
    QObject::connect(redraw, &QTimer::timeout, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) dueUnderQuestion = true;
    });
    QString question;
    qsizetype drawnUnderQuestion = -1;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !dueUnderQuestion) return;
        answerer.stop();
        question = box->text();
        drawnUnderQuestion = d->locations().size() + d->airspaces().size();
        test::grabToPng(d, program.path(), "places_map_under_end_question_GERMAN");
        box->button(QMessageBox::Cancel)->click();
    });
    answerer.start(20);
    QTest::keyClick(d->mainListBox(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(d->mainListAdapter()->itemCount(), 0);
    QTimer::singleShot(500, window, [this] { window->close(); });
    ASSERT_TRUE(settles([&] { return !question.isEmpty(); }));
    EXPECT_TRUE(test::isEndQuestion(question)) << question.toStdString();
    EXPECT_EQ(drawnUnderQuestion, 0) << "places and airspaces on the map under the question";
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(settles([&] { return d->locations().isEmpty() && d->airspaces().isEmpty(); }, 3000));
    // The release of Ctrl+Del, lost to the test's offscreen desktop under the boxes, comes
    // here: the next test starts with no key held.
    QTest::keyRelease(window->windowHandle(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(ctrlPressed());
}

}  // namespace
}  // namespace vs
