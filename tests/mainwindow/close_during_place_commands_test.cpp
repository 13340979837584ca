// Closing the main window while a command of the places window works behind its progress box
// (deleting every place of the program's list): the close waits for the command and then asks
// its one question; the place file on disk holds the list before the command or after it,
// never a part of it, and a pilot who stays sees the emptied list on the map. The places
// window's own close waits for its deletion likewise. Choices that wait for work in hand come
// one after another, each after the question of the one before, never inside it.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

#include "airspace/airspace.h"
#include "app/config.h"
#include "app/startup_tables.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "places/location.h"
#include "places/location_list.h"
#include "places/places_classes.h"
#include "places_window_fixture.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "ui/qt_ui_services.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

constexpr int kPlaces = 250;

DlgProcess* shownProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<DlgProcess*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// The program's own progress boxes; the questions answered as scripted, each noted with
// whether work was still in hand when it came.
class ScriptedQuestions : public QtUiServices {
public:
    std::deque<int> answers;  // default: No
    QStringList asked;
    bool askedWhileWorking = false;

    int messageBox(const QString& text, const QString& caption, int style) override { return note(text, caption, style); }
    int messageBoxWithButtons(const QString& text, const QString& caption, int style, const QStringList&) override {
        return note(text, caption, style);
    }

private:
    int note(const QString& text, const QString&, int style) {
        asked << test::askedAs(text);
        if (WorkInHand::running() > 0 || shownProgress()) askedWhileWorking = true;
        if ((style & 0xF) == 0) return mb::kIdOk;
        if (answers.empty()) return mb::kIdNo;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The program's own boxes, modal as the pilot sees them; only the choice of flights is answered
// (all of them).
class RealQuestions : public QtUiServices {
public:
    int choose(const QString&, const QStringList&, int) override { return 1; }
};

bool settles(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class CloseDuringPlaceCommands : public test::PlacesWindowFixture {
protected:
    void SetUp() override {
        PlacesWindowFixture::SetUp();
        window->show();
    }
    void TearDown() override {
        setUiServices(&ui);
        PlacesWindowFixture::TearDown();
    }
    void afterPlacesClosed() override { window->switchToLanguage("ENGLISH"); }
    void useProgramBoxes(QtUiServices& boxes) {
        boxes.setOwner(window);
        setUiServices(&boxes);
    }
    // The program's list of that many places in its places window, saved as a run before left
    // it; every row shown.
    DlgLocations* programsListOfManyPlaces() {
        for (int i = 0; i < kPlaces; ++i) {
            auto p = std::make_shared<Location>();
            p->area = QStringLiteral("Alps");
            p->name = QStringLiteral("Place %1").arg(i + 1, 3, 10, QLatin1Char('0'));
            p->breite = 4500000 + i * 1000;
            p->laenge = 1140000;
            p->start = true;
            places->locations.append(p);
        }
        window->runCommand("EditLocations");
        DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
        if (!d) return nullptr;
        d->runCommand(QStringLiteral("LocationFilter_All"));
        d->show();
        // The file as a run before left it.
        const LocationListPtr list = LocationList::globalList();
        EXPECT_TRUE(list && list->writeToFile(list->fullPath()));
        window->setChangeLocations(false);
        return d;
    }
    // The places in the program's list file, as the program writes it.
    static int storedCount() {
        const LocationListPtr list = LocationList::globalList();
        const QString path = list ? list->fullPath() : QString();
        const LocationListPtr stored = readLocationListFile(path);
        if (!stored)
            ADD_FAILURE() << "no place list in " << path.toStdString() << " (" << QFileInfo(path).size() << " bytes)";
        return stored ? static_cast<int>(stored->count()) : -1;
    }
    // Ctrl+A, then Ctrl+Del in the list, as the pilot types them; returns once the deletion has
    // ended.
    static void deleteAll(DlgLocations& d) {
        LocationListView* grid = d.mainListBox();
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    }
};

// ---- a close while the places window deletes -----------------------------------------------

// Closes the main window as its close box does, once the progress box of that line has shown
// that many steps; the places window and its progress box are grabbed then.
class CloseAtPlaceCommandStep {
public:
    CloseAtPlaceCommandStep(QWidget* window, QWidget* places, QString line, int step, QString shots = {})
        : window_(window), places_(places), line_(std::move(line)), step_(step), shots_(std::move(shots)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(0);
    }
    bool closed = false;
    bool wasWorking = false;  // the command was at work when the close came

private:
    void look() {
        DlgProcess* box = shownProgress();
        if (closed || !box || box->step() < step_ || !box->lineTexts().value(0).startsWith(line_)) return;
        closed = true;
        wasWorking = WorkInHand::running() > 0;
        if (!shots_.isEmpty()) {
            places_->grab().save(shots_ + "_places.png");
            box->grab().save(shots_ + "_progress.png");
        }
        window_->close();
    }

    QWidget* window_;
    QWidget* places_;
    QString line_;
    int step_;
    QString shots_;
    QTimer timer_;
};

struct DeletionCase {
    int step;    // the close comes when the progress box has shown that many steps
    int answer;  // to the question
};

class CloseDuringPlaceDeletion : public CloseDuringPlaceCommands, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(CloseDuringPlaceDeletion, WaitsForTheDeletionThenAsksAndSavesTheWholeList) {
    const DeletionCase c = GetParam();
    DlgLocations* d = programsListOfManyPlaces();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->mainListAdapter()->itemCount(), kPlaces);
    const int before = storedCount();
    ASSERT_EQ(before, kPlaces);
    ScriptedQuestions boxes;
    boxes.answers = {c.answer};
    useProgramBoxes(boxes);

    CloseAtPlaceCommandStep closer(window, d, pdbTxt(98075), c.step);
    deleteAll(*d);
    ASSERT_TRUE(closer.closed) << "the deletion ended before the close came";
    EXPECT_TRUE(closer.wasWorking);
    ASSERT_TRUE(settles([&] { return !boxes.asked.isEmpty(); }));
    settles([&] { return !window->isVisible(); }, c.answer == mb::kIdCancel ? 300 : 30000);
    // One question, once the deletion had ended; it went to its end.
    ASSERT_EQ(boxes.asked.size(), 1) << boxes.asked.join(" | ").toStdString();
    EXPECT_TRUE(test::isEndQuestion(boxes.asked.value(0))) << boxes.asked.value(0).toStdString();
    EXPECT_FALSE(boxes.askedWhileWorking);
    EXPECT_EQ(d->locationList()->count(), 0);
    // The file holds the list after the deletion when saved, else the list before it.
    if (c.answer == mb::kIdYes) {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(storedCount(), 0);
    } else if (c.answer == mb::kIdNo) {
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(storedCount(), before);
    } else {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->placesChanged());
        EXPECT_EQ(storedCount(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, CloseDuringPlaceDeletion,
                         ::testing::Values(DeletionCase{1, mb::kIdYes}, DeletionCase{75, mb::kIdYes},
                                           DeletionCase{160, mb::kIdNo}, DeletionCase{240, mb::kIdYes},
                                           DeletionCase{30, mb::kIdCancel}));

// Stayed in the program after the deletion, the pilot sees on the map what the list holds:
// nothing, neither the deleted places nor the airspaces, though the map's redraw came due while
// the question was up (the program's own question box, Cancel pressed once it had).
TEST_F(CloseDuringPlaceCommands, StayingTheMapShowsTheEmptiedList) {
    currentConfig()->ownMaps = true;
    for (int i = 0; i < 5; ++i) {
        auto zone = std::make_shared<Airspace>();
        zone->name = QStringLiteral("Zone %1").arg(i);
        zone->setKlasse("CTR");
        zone->setFloor("GND");
        zone->setCeiling("FL100");
        for (const auto& [lat, lon] : {std::pair{45.0, 11.0}, {45.0, 11.2}, {45.2, 11.2}})
            zone->addPoint(std::make_shared<AirspacePoint>(lat + 0.3 * i, lon));
        places->locations.append(zone);
    }
    DlgLocations* d = programsListOfManyPlaces();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->ownMaps());
    auto* redraw = d->findChild<QTimer*>(QStringLiteral("inputTimer"));
    ASSERT_TRUE(redraw);
    QtUiServices boxes;
    useProgramBoxes(boxes);
    // All chosen, as the map shows them.
    QTest::keyClick(d->mainListBox(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(settles([&] { return !redraw->isActive() && !d->locations().isEmpty(); }, 5000));
    ASSERT_GE(d->locations().size() + d->airspaces().size(), kPlaces);

    // Cancel once the map's redraw has come due under the question.
    bool dueUnderQuestion = false;
    QObject::connect(redraw, &QTimer::timeout, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) dueUnderQuestion = true;
    });
    QString question;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !dueUnderQuestion) return;
        question = box->text();
        box->button(QMessageBox::Cancel)->click();
        answerer.stop();
    });
    answerer.start(20);
    CloseAtPlaceCommandStep closer(window, d, pdbTxt(98075), 30);
    QTest::keyClick(d->mainListBox(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(closer.closed) << "the deletion ended before the close came";
    ASSERT_TRUE(settles([&] { return !question.isEmpty(); }));
    EXPECT_TRUE(test::isEndQuestion(question)) << question.toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(d->mainListAdapter()->itemCount(), 0);
    EXPECT_TRUE(settles([&] { return !redraw->isActive() && d->locations().isEmpty() && d->airspaces().isEmpty(); }, 5000))
        << d->locations().size() << " places and " << d->airspaces().size() << " airspaces drawn";
}

// With the program's own question box, in each language: it comes once the deletion has
// ended, in front, and its "Save and end" writes the list after the deletion.
class CloseDuringPlaceDeletionInLanguage : public CloseDuringPlaceCommands,
                                           public ::testing::WithParamInterface<const char*> {};

TEST_P(CloseDuringPlaceDeletionInLanguage, TheRealQuestionComesAfterTheDeletion) {
    const QString language = QString::fromLatin1(GetParam());
    window->switchToLanguage(language);
    setConstants();
    DlgLocations* d = programsListOfManyPlaces();
    ASSERT_TRUE(d);
    ASSERT_EQ(storedCount(), kPlaces);
    QtUiServices boxes;
    useProgramBoxes(boxes);
    QString shots = qEnvironmentVariable("VS_SHOTS");
    if (shots.isEmpty()) shots = program.path();
    const QString prefix = shots + "/close_during_place_deletion_" + language.toLower();

    QString question;
    QStringList others;
    bool progressWithQuestion = true;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!question.isEmpty()) {
            others << box->text();
            box->reject();
            return;
        }
        question = box->text();
        progressWithQuestion = shownProgress() != nullptr || WorkInHand::running() > 0;
        box->grab().save(prefix + "_question.png");
        box->button(QMessageBox::Yes)->click();
    });
    answerer.start(0);
    CloseAtPlaceCommandStep closer(window, d, pdbTxt(98075), 100, prefix);
    deleteAll(*d);
    ASSERT_TRUE(closer.closed);
    EXPECT_TRUE(settles([&] { return !window->isVisible(); }));
    EXPECT_TRUE(test::isEndQuestion(question)) << question.toStdString();
    EXPECT_TRUE(others.isEmpty()) << others.join(" | ").toStdString();
    EXPECT_FALSE(progressWithQuestion);
    EXPECT_EQ(storedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, CloseDuringPlaceDeletionInLanguage, ::testing::Values("GERMAN", "ENGLISH", "FRENCH"));

// ---- the places window's own close while it deletes ------------------------------------------

// Its close box pressed while the deletion works behind the progress box that belongs to it:
// the window stays until the deletion has ended and closes then, without a question about the
// program's list; the main window stays. Pressed twice, it closes once.
class OwnCloseDuringPlaceDeletion : public CloseDuringPlaceCommands, public ::testing::WithParamInterface<int> {};

TEST_P(OwnCloseDuringPlaceDeletion, WaitsForTheDeletionThenCloses) {
    DlgLocations* d = programsListOfManyPlaces();
    ASSERT_TRUE(d);
    const QPointer<DlgLocations> places(d);
    ScriptedQuestions boxes;
    useProgramBoxes(boxes);
    d->activateWindow();
    ASSERT_TRUE(settles([&] { return QApplication::activeWindow() == d; }, 5000));

    bool boxInPlacesWindow = false;
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&] {
        DlgProcess* box = shownProgress();
        if (!box || box->step() < GetParam()) return;
        boxInPlacesWindow = box->parentWidget() == d;
        again.stop();
        if (places) places->close();
        if (places) places->close();
    });
    again.start(0);
    deleteAll(*d);
    ASSERT_FALSE(again.isActive()) << "the deletion ended before the close came";
    EXPECT_TRUE(boxInPlacesWindow);
    EXPECT_EQ(LocationList::globalList()->count(), 0);
    EXPECT_TRUE(settles([&] { return !places || !places->isVisible(); }, 5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(places);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(" | ").toStdString();
    EXPECT_EQ(storedCount(), kPlaces);
    EXPECT_TRUE(window->placesChanged());
}

INSTANTIATE_TEST_SUITE_P(Points, OwnCloseDuringPlaceDeletion, ::testing::Values(1, 120, 249));

// A click on a row of the places list while the deletion of all its places works: refused with
// the note beside the progress box, the selection as the pilot made it, and the deletion takes
// what was chosen before it.
TEST_F(CloseDuringPlaceCommands, ARowClickedDuringTheDeletionIsRefusedWithTheNote) {
    DlgLocations* d = programsListOfManyPlaces();
    ASSERT_TRUE(d);
    ScriptedQuestions boxes;
    useProgramBoxes(boxes);
    LocationListView* grid = d->mainListBox();
    bool clicked = false;
    int selectedBefore = -1;
    int selectedAfter = -1;
    bool noted = false;
    QTimer pilot;
    QObject::connect(&pilot, &QTimer::timeout, [&] {
        DlgProcess* box = shownProgress();
        if (clicked || !box || box->step() < 30) return;
        clicked = true;
        selectedBefore = grid->selectedCount();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
        selectedAfter = grid->selectedCount();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "CHOICEREFUSED" && w->isVisible()) noted = true;
    });
    pilot.start(0);
    deleteAll(*d);
    pilot.stop();
    ASSERT_TRUE(clicked) << "the deletion ended before the click";
    EXPECT_TRUE(noted) << "no word of the refusal";
    EXPECT_EQ(selectedAfter, selectedBefore) << "the click moved the selection during the deletion";
    EXPECT_EQ(LocationList::globalList()->count(), 0);
}

// ---- choices made while work is in hand ------------------------------------------------------

// Chosen twice while the optimisation of all flights runs, "Delete flight" is refused twice,
// whether chosen by its key in the list, in the main menu, or both: no question comes, then or
// after the optimisation, and no flight goes.
struct QueuedCase {
    const char* name;
    bool firstByKey;
    bool secondByKey;
};

class QueuedChoices : public CloseDuringPlaceCommands, public ::testing::WithParamInterface<QueuedCase> {};

TEST_P(QueuedChoices, AreRefusedAndNeverAskAfterTheWork) {
    const QueuedCase c = GetParam();
    constexpr int kFlights = 4;
    QStringList files;
    for (int i = 0; i < kFlights; ++i)
        files << flightFile(QStringLiteral("2023-07-%1-XXX-1.IGC").arg(10 + i), QDate(2023, 7, 10 + i), QTime(10, 0),
                            47.68 + 0.01 * i, 11.57);
    window->importFiles(files);
    ASSERT_EQ(logbook->count(), kFlights);
    for (const FlightPtr& f : logbook->flights()) f->setOptimizedIgc(nullptr);
    QAction* byMenu = nullptr;
    for (const auto& [event, number] : window->menu()->itemList())
        if (event.compare("pshFlugLoeschen", Qt::CaseInsensitive) == 0) byMenu = window->menu()->action(number);
    QAction* byKey = nullptr;
    for (QAction* a : listPane()->listWindow()->actions())
        if (a->objectName() == "PSHFLUGLOESCHEN") byKey = a;
    ASSERT_TRUE(byMenu);
    ASSERT_TRUE(byKey);
    RealQuestions boxes;
    useProgramBoxes(boxes);

    // The program's modal questions, answered No.
    QStringList questions;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->isModal()) {
                questions << box->text();
                if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
                else box->reject();
                return;
            }
    });
    answerer.start(0);
    bool chosen = false;
    bool atWork = false;
    bool said = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        DlgProcess* box = shownProgress();
        if (chosen || !box || box->step() < 1) return;
        chosen = true;
        atWork = WorkInHand::running() > 0;
        (c.firstByKey ? byKey : byMenu)->trigger();
        (c.secondByKey ? byKey : byMenu)->trigger();
        for (QWidget* note : QApplication::topLevelWidgets())
            if (note->objectName() == "CHOICEREFUSED" && note->isVisible()) said = true;
    });
    chooser.start(0);
    window->runCommand("OptimizeAll");
    chooser.stop();
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(atWork);
    EXPECT_TRUE(said);
    EXPECT_FALSE(settles([&] { return !questions.isEmpty(); }, 1000)) << questions.join(" | ").toStdString();
    answerer.stop();
    EXPECT_EQ(logbook->count(), kFlights);
}

INSTANTIATE_TEST_SUITE_P(Ways, QueuedChoices,
                         ::testing::Values(QueuedCase{"keys", true, true}, QueuedCase{"menu", false, false},
                                           QueuedCase{"menuThenKey", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vs
