// The close boxes of the program's windows pressed while work is in hand, on a desktop with a
// real window manager (Xvfb with openbox), whose close requests arrive as the window system
// delivers them: the places window's own close during its deletion of places, the main
// window's close during the optimisation of all flights, the main window's close while the
// places window's note about too many places chosen holds it, and while a question the list
// asked holds it.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/config.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "places/location.h"
#include "places/location_list.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "desktop_fixture.h"
#include "qstring_printer.h"
#include "x_desktop.h"

namespace vs {
namespace {

// The close's question while a command that can be stopped is at work, and what the
// optimisation says when stopped.
constexpr int kTextEndDuringWork = 99950;
constexpr int kTextOptimisationStopped = 99951;

DlgProcess* shownProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<DlgProcess*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// The program's own boxes; the choice of flights is answered (all of them).
class AllFlightsChosen : public QtUiServices {
public:
    int choose(const QString&, const QStringList&, int) override { return 1; }
};

// Notes whether a close event reached the window while work was in hand.
class CloseDuringWorkSeen : public QObject {
public:
    explicit CloseDuringWorkSeen(QWidget* window) { window->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && WorkInHand::running() > 0) seen = true;
        return false;
    }
};

// Asks the window manager to close the window once the progress box whose first line starts
// with the text has shown that many steps.
class WindowManagerCloseAtStep {
public:
    WindowManagerCloseAtStep(QWidget* window, QString line, int step)
        : window_(window), line_(std::move(line)), step_(step) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            DlgProcess* box = shownProgress();
            if (asked || !box || box->step() < step_ || !box->lineTexts().value(0).startsWith(line_)) return;
            asked = true;
            test::askToClose(window_);
        });
        timer_.start(0);
    }
    bool asked = false;

private:
    QWidget* window_;
    QString line_;
    int step_;
    QTimer timer_;
};

class DesktopCloseDuringWork : public test::DesktopFixture {
protected:
    void TearDown() override {
        if (test::onRealDesktop()) setUiServices(&services_);
        DesktopFixture::TearDown();
    }
    // The program's list of that many places in its places window, every row shown.
    DlgLocations* placesWindowWith(int count) {
        for (int i = 0; i < count; ++i) {
            auto p = std::make_shared<Location>();
            p->area = QStringLiteral("Alps");
            p->name = QStringLiteral("Place %1").arg(i + 1, 3, 10, QLatin1Char('0'));
            p->breite = 4500000 + i * 500;
            p->laenge = 1140000;
            p->start = true;
            LocationList::globalList()->addLocation(p, false, false);
        }
        window->runCommand("EditLocations");
        auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
        if (!d || !test::framedByManager(d)) return nullptr;
        d->runCommand(QStringLiteral("LocationFilter_All"));
        closeNotices();
        window->setChangeLocations(false);
        return d;
    }
    AllFlightsChosen boxes_;
};

// The places window's close box pressed as it deletes every place: it closes once the
// deletion has ended, and nothing is freed under the deletion; the main window stays.
TEST_F(DesktopCloseDuringWork, ThePlacesWindowsCloseBoxDuringItsDeletion) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    constexpr int kPlaces = 250;
    DlgLocations* d = placesWindowWith(kPlaces);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->mainListAdapter()->itemCount(), kPlaces);
    const QPointer<DlgLocations> places(d);
    d->raise();
    d->activateWindow();
    ASSERT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == d; }));
    CloseDuringWorkSeen seen(d);
    WindowManagerCloseAtStep closer(d, pdbTxt(98075), 1);
    QTest::keyClick(d->mainListBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d->mainListBox(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(closer.asked) << "the deletion ended before the close box was pressed";
    ASSERT_TRUE(seen.seen) << "the deletion ended before the window manager's close came";
    EXPECT_EQ(LocationList::globalList()->count(), 0);
    EXPECT_TRUE(test::desktopWaitFor([&] { return !places || !places->isVisible(); }));
    EXPECT_TRUE(window->isVisible());
    test::grabScreen("places_close_during_deletion");
}

// The main window's close box pressed as all flights are optimised: the question comes at
// once, while the optimisation waits. Cancel lets it work on to its end; Save and end stops it
// after the flight at hand, the pilot hears how far it came, and the program ends saved.
TEST_F(DesktopCloseDuringWork, TheMainWindowsCloseBoxDuringTheOptimisation) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    setUiServices(&boxes_);
    boxes_.setOwner(window);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    constexpr int kFlights = 8;
    QStringList files;
    for (int i = 0; i < kFlights; ++i)
        files << flightFile(QStringLiteral("2023-07-%1-XXX-1.IGC").arg(10 + i), QDate(2023, 7, 10 + i), QTime(10, 0),
                            47.68 + 0.01 * i, 11.57);
    window->importFiles(files);
    ASSERT_EQ(logbook->count(), kFlights);
    const auto unoptimised = [this] {
        for (const FlightPtr& f : logbook->flights()) {
            f->setOptimizedIgc(nullptr);
            f->setXcKm(0);
        }
        ASSERT_TRUE(logbook->writeToFile({}, false));
        window->setChange(false);
    };
    const auto optimised = [](const QList<FlightPtr>& flights) {
        int n = 0;
        for (const FlightPtr& f : flights)
            if (f->xcKm() > 0) ++n;
        return n;
    };
    unoptimised();

    // The boxes as they come: the question answered as the run says, every other box OK.
    int answer = QMessageBox::Cancel;
    QStringList shown;
    bool askedWhileWorking = false;
    const QPointer<QTimer> answering = answerModals([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return true;
        shown << test::askedAs(box->text());
        if (test::askedAs(box->text()) == pdbTxt(kTextEndDuringWork)) {
            askedWhileWorking = WorkInHand::running() > 0 && shownProgress();
            test::grabScreen("close_during_optimisation_question");
            box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
        } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->reject();
        }
        return true;
    });

    WindowManagerCloseAtStep stay(window, pdbTxt1(12153, QString::number(kFlights)), 1);
    window->runCommand("OptimizeAll");
    ASSERT_TRUE(stay.asked) << "the optimisation ended before the close box was pressed";
    EXPECT_EQ(shown, QStringList{pdbTxt(kTextEndDuringWork)});
    EXPECT_TRUE(askedWhileWorking);
    EXPECT_EQ(optimised(logbook->flights()), kFlights);
    EXPECT_TRUE(window->isVisible());

    unoptimised();
    shown.clear();
    askedWhileWorking = false;
    answer = QMessageBox::Yes;
    WindowManagerCloseAtStep end(window, pdbTxt1(12153, QString::number(kFlights)), 1);
    window->runCommand("OptimizeAll");
    ASSERT_TRUE(end.asked);
    EXPECT_TRUE(test::desktopWaitFor([&] { return !window->isVisible(); }));
    delete answering.data();
    EXPECT_TRUE(askedWhileWorking);
    const int done = optimised(logbook->flights());
    EXPECT_LT(done, kFlights);
    EXPECT_EQ(shown, (QStringList{pdbTxt(kTextEndDuringWork),
                                  pdbTxt2(kTextOptimisationStopped, QString::number(done), QString::number(kFlights))}));
    const LogbuchPtr saved = Logbuch::readFile(logbook->actualPath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(optimised(saved->flights()), done);
}

// The main window's close box pressed a moment into an import of many tracks, answered "Save and
// end": the import stops after the track at hand, its summary says how far it came in a box the
// pilot can read (whole, on the screen), and once it is answered the program ends at once,
// saved.
TEST_F(DesktopCloseDuringWork, TheMainWindowsCloseBoxDuringAnImportEndsAfterItsSummary) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    setUiServices(&boxes_);
    boxes_.setOwner(window);
    currentConfig()->varioAutoOptimize = false;
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    constexpr int kTracks = 75;
    QStringList files;
    for (int i = 0; i < kTracks; ++i)
        files << flightFile(QStringLiteral("2023-%1-%2-XXX-%3.IGC").arg(6 + i / 28).arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i),
                            QDate(2023, 6 + i / 28, 1 + i % 28), QTime(10, 0), 47.68 + 0.001 * i, 11.57);
    QStringList shown;
    QRect summary;
    QElapsedTimer sinceSummary;
    const QPointer<QTimer> answering = answerModals([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !test::framedAsTheManagerSays(box)) return true;
        shown << test::askedAs(box->text());
        if (test::askedAs(box->text()) == pdbTxt(kTextEndDuringWork)) {
            box->button(QMessageBox::Yes)->click();
            return true;
        }
        QTest::qWait(300);
        summary = box->frameGeometry();
        test::grabScreen("import_summary_as_the_program_ends");
        sinceSummary.start();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    WindowManagerCloseAtStep closer(window, pdbTxt1(97715, QString::number(kTracks)), 17);
    window->importFiles(files);
    ASSERT_TRUE(closer.asked) << "the import ended before the close box was pressed";
    EXPECT_TRUE(test::desktopWaitFor([&] { return !window->isVisible(); }, 20000));
    const qint64 endedAfter = sinceSummary.isValid() ? sinceSummary.elapsed() : -1;
    delete answering.data();
    ASSERT_EQ(shown.size(), 2) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.value(1).startsWith(pdbTxt1(99870, QString::number(logbook->count())))) << shown.value(1).toStdString();
    // The files left are named by the first twenty and how many follow.
    EXPECT_TRUE(shown.value(1).contains(pdbTxt1(97122, QString::number(kTracks - logbook->count() - 20))))
        << shown.value(1).toStdString();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(summary)) << "the summary lies off the screen";
    EXPECT_GT(summary.width(), 300) << "the summary is too small to be read";
    EXPECT_GT(summary.height(), 120) << "the summary is too small to be read";
    EXPECT_GE(endedAfter, 0);
    EXPECT_LT(endedAfter, 5000) << "the program waited after the summary";
    const LogbuchPtr saved = Logbuch::readFile(logbook->actualPath());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->count(), logbook->count());
    EXPECT_LT(saved->count(), kTracks);
}

// A box whose text is longer than the screen is high scrolls, and is one to read: as wide as
// its lines, as high as the screen lets it be (Qt sized it anew from the scroll area's least
// size, a box of a few characters at the top of the screen).
TEST_F(DesktopCloseDuringWork, ABoxLongerThanTheScreenIsOneToRead) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    setUiServices(&boxes_);
    boxes_.setOwner(window);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    QStringList lines;
    for (int i = 1; i <= 80; ++i) lines << QStringLiteral("2023-06-%1-XCT-ABC-%2.IGC was left as the import was stopped").arg(i % 28 + 1).arg(i);
    QRect frame;
    const QPointer<QTimer> answering = answerModals([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !test::framedAsTheManagerSays(box)) return true;
        QTest::qWait(300);
        frame = box->frameGeometry();
        test::grabScreen("a_box_longer_than_the_screen");
        box->button(QMessageBox::Ok)->click();
        return true;
    });
    zulMessageBox(lines.join("\r\n"), QStringLiteral("IGC"));
    delete answering.data();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(frame)) << "the box lies off the screen";
    EXPECT_GT(frame.width(), 200) << "the box is too small to be read";
    EXPECT_GT(frame.height(), screen.height() / 2) << "the box is too small to be read";
}

// The note beside the box that holds the program, shown for a choice it did not carry out.
QString noteBesideTheBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        for (auto* note : w->findChildren<QLabel*>(QStringLiteral("CHOICEREFUSED"), Qt::FindDirectChildrenOnly))
            if (note->isVisible()) return note->text();
    return {};
}

// The main window's close box pressed while the note that the map shows only the first of
// more than 500 places chosen holds it: refused with a word beside the note. Once the note is
// answered nothing more comes: a close carried out then would end the program long after the
// pilot pressed it, with whatever he did meanwhile.
TEST_F(DesktopCloseDuringWork, TheMainWindowsCloseBoxUnderTheMapNoteIsRefusedWithAWord) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    currentConfig()->ownMaps = true;
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    DlgLocations* d = placesWindowWith(510);
    ASSERT_TRUE(d);
    // As the places window's data commands leave them.
    window->setChangeLocations(true);

    QStringList shown;
    QString told;
    bool closing = false;
    const QPointer<QTimer> answering = answerModals([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || closing || !test::framedAsTheManagerSays(box)) return true;
        shown << box->text();
        if (test::isEndQuestion(box->text())) {
            box->button(QMessageBox::Cancel)->click();
            return false;
        }
        // The main window's close box while the note is up; the note answered once the program
        // said why it does not end.
        closing = true;
        test::askToClose(window);
        test::desktopWaitFor([&] { return !(told = noteBesideTheBox()).isEmpty(); }, 5000);
        test::grabScreen("close_under_map_note");
        box->button(QMessageBox::Ok)->click();
        closing = false;
        return true;
    });
    QTest::keyClick(d->mainListBox(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(test::desktopWaitFor([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }, 20000));
    // Time for a held close to come, had it been kept.
    QTest::qWait(1500);
    delete answering.data();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().startsWith(pdbTxt(13473).section(QLatin1String("%1"), 0, 0))) << shown.first().toStdString();
    EXPECT_EQ(told, pdbTxt(97120));
    EXPECT_EQ(shown.size(), 1) << "the close was carried out after the note: " << shown.join(" | ").toStdString();
    EXPECT_TRUE(window->isVisible());
}

// The main window's close box pressed again while the end question it asked is up, once for
// each way the question comes: the pilot's own File › End and the close box. Cancel keeps the
// program with all its windows, and a later close asks again; a close under another box is
// refused.
TEST_F(DesktopCloseDuringWork, TheCloseBoxPressedAgainUnderTheEndQuestionKeepsTheProgram) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    window->setChange(true);

    int asked = 0;
    int shots = 0;
    bool againUnder = false;
    const QPointer<QTimer> answering = answerModals([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !test::framedAsTheManagerSays(box)) return true;
        if (!test::isEndQuestion(box->text())) {
            QTest::qWait(400);
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
            return true;
        }
        ++asked;
        if (!againUnder) {
            againUnder = true;
            test::askToClose(window);
            QTest::qWait(400);
            if (shots == 0) test::grabScreen(QStringLiteral("end_question_close_box_again"));
        }
        box->button(QMessageBox::Cancel)->click();
        return true;
    });
    const auto kept = [&](const char* how) {
        EXPECT_TRUE(test::desktopWaitFor([&] { return asked > 0; }, 10000)) << how;
        QTest::qWait(300);
        EXPECT_TRUE(window->isVisible()) << how;
        EXPECT_TRUE(window->windowHandle() && window->windowHandle()->handle()) << how;
        EXPECT_TRUE(test::framedByManager(window)) << how;
        test::grabScreen(QStringLiteral("kept_after_the_end_question_") + QString::number(++shots));
        asked = 0;
        againUnder = false;
    };

    window->runCommand("Close");
    kept("File > End");

    // A close while a modal box holds the window is refused with a word: nothing is asked once
    // the box is gone.
    QTimer::singleShot(0, [this] { test::askToClose(window); });
    zulMessageBox(QStringLiteral("A box"), QStringLiteral("Box"));
    QTest::qWait(1000);
    EXPECT_EQ(asked, 0) << "a close under a box was carried out after it";
    EXPECT_TRUE(window->isVisible());

    test::askToClose(window);
    kept("the close box again");
    delete answering.data();
}

// The main window's close box pressed while a question holds it that a choice in the list
// asked (whether the edited flight keeps its changes): refused with a word beside the question,
// and once the question is answered the program goes on as it was, with no end question coming
// for a close the pilot made long before.
TEST_F(DesktopCloseDuringWork, TheCloseUnderTheListsQuestionIsRefusedWithAWord) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    window->setChange(true);

    bool endAsked = false;
    QString told;
    const QPointer<QTimer> answering = answerModals([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !test::framedAsTheManagerSays(box)) return true;
        if (test::isEndQuestion(box->text())) {
            endAsked = true;
            box->button(QMessageBox::Cancel)->click();
            return true;
        }
        // The question the list asked: the close box under it, then its No.
        test::askToClose(window);
        test::desktopWaitFor([&] { return !(told = noteBesideTheBox()).isEmpty(); }, 5000);
        box->button(QMessageBox::No)->click();
        return true;
    });
    EXPECT_FALSE(zulJaNeinBox(pdbTxt(12531), pdbTxt(12532)));
    QTest::qWait(1500);
    delete answering.data();
    EXPECT_EQ(told, pdbTxt(97120));
    EXPECT_FALSE(endAsked) << "the close under the question was carried out after it";
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace vs
