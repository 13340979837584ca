// The random pilot's rules fed a broken state: each must break on it, and hold on the state
// beside it that is sound.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <atomic>
#include <optional>

#include "file_rules.h"
#include "input_watch.h"
#include "pilot.h"
#include "tick_record.h"
#include "logbook/logbuch.h"
#include "places/location.h"
#include "places/places_classes.h"
#include "qstring_printer.h"
#include "real_desktop.h"
#include "screen_rules.h"
#include "ui/boxes_in_front.h"
#include "x_input.h"

namespace vs::explore {
namespace {

// The keyboard to the window, as the pilot gives it: from the task bar, and where a busy window
// manager did not grant that, by a click into the window.
bool keyboardTo(QWidget* window) {
    askToActivate(window);
    if (QTest::qWaitFor([&] { return keyboardWindow() == window; }, 5000)) return true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        clickAt(window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2)));
        if (QTest::qWaitFor([&] { return keyboardWindow() == window; }, 5000)) return true;
    }
    return false;
}

// A window that waits for the pilot's answer lies above another that has the keyboard: the
// pilot's Return would go to the window beneath. The windows stand apart, so that nothing
// covers the one with the keyboard.
TEST(ScreenRules, TheKeyboardBeneathANoticeBreaksTheRule) {
    VS_ON_REAL_DESKTOP(QSize(1200, 800));
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.setGeometry(20, 40, 400, 300);
    main.show();
    // Owned by the window, the notice stays above it whichever of them has the keyboard.
    auto* notice = new QMessageBox(QMessageBox::Information, QStringLiteral("notice"), QStringLiteral("Terrain"),
                                   QMessageBox::Ok, &main);
    notice->setModal(false);
    addNotice(notice);
    notice->show();
    notice->move(700, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyboardWindow() == notice; }, 20000)) << describeScreen().toStdString();
    EXPECT_EQ(brokenScreenRule(), QString()) << describeScreen().toStdString();

    ASSERT_TRUE(keyboardTo(&main)) << describeScreen().toStdString();
    const QString broken = brokenScreenRule();
    EXPECT_TRUE(broken.contains(QLatin1String("awaits the pilot's answer"))) << broken.toStdString() << "\n"
                                                                            << describeScreen().toStdString();
    // A menu the pilot opened there holds the keyboard, above every window.
    QMenu menu(&main);
    menu.addAction(QStringLiteral("entry"));
    menu.popup(main.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }, 5000));
    EXPECT_EQ(brokenScreenRule(), QString()) << describeScreen().toStdString();
    menu.close();

    // A window that awaits nothing may lie above the keyboard's.
    delete notice;
    QWidget tool(&main, Qt::Tool);
    tool.setGeometry(700, 400, 200, 100);
    tool.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tool.isVisible(); }, 20000));
    ASSERT_TRUE(keyboardTo(&main)) << describeScreen().toStdString();
    QTest::qWait(300);
    EXPECT_EQ(brokenScreenRule(), QString()) << describeScreen().toStdString();
}

// A program folder with a logbook of three flights, each with its track, and a place list.
class FileRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        registerLocationClasses();
        QDir().mkpath(folder + "DATA/Flugbuch");
        for (int n = 1; n <= 3; ++n) {
            auto f = Flight::create();
            f->setId(QStringLiteral("F%1").arg(n));
            f->setFlightDate(QDate(2024, 5, n));
            f->setIgc(QStringLiteral("F%1.IGC").arg(n));
            f->setRemarks(QStringLiteral("calm"));
            logbook->addFlight(f, false, 0, true, false);
            tracks << f->igc();
            write(folder + "DATA/Flugbuch/" + f->igc(), "track");
        }
        ASSERT_TRUE(logbook->writeToFile(path, false));
        LocationList places;
        auto place = std::make_shared<Location>();
        place->name = QStringLiteral("Wank");
        places.addLocation(place, false, false);
        ASSERT_TRUE(places.writeToFile(folder + "DATA/Locations.XML"));
        rules.takeStock();
    }
    static void write(const QString& file, const QByteArray& content) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The rules after a step, with the program holding the logbook's flights as read (saved).
    QString afterAStep(bool saved = true) {
        return rules.checkWritten({}, {}, 1, FileRules::Open{path, tracks, saved});
    }
    // A write later than the last look: the file systems' times may be coarse.
    void rewrite() {
        QTest::qWait(20);
        ASSERT_TRUE(logbook->writeToFile(path, false));
    }

    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QString path = folder + "DATA/Flugbuch.XML";
    LogbuchPtr logbook = Logbuch::create();
    QStringList tracks;
    FileRules rules{folder, {}};
};

TEST_F(FileRulesTest, ALogbookCutShortEmptiedOrGoneBreaksTheRule) {
    EXPECT_EQ(afterAStep(), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() / 2);
    file.close();
    EXPECT_TRUE(afterAStep(false).contains(QLatin1String("is not whole"))) << afterAStep(false).toStdString();
    write(path, "");
    EXPECT_NE(afterAStep(false), QString()) << "an emptied logbook";
    QFile::remove(path);
    EXPECT_TRUE(afterAStep(false).contains(QLatin1String("is gone"))) << afterAStep(false).toStdString();
}

TEST_F(FileRulesTest, ALogbookThePilotDeletedMayGo) {
    rules.allowLogbookGone(QStringLiteral("Flugbuch.XML"));
    QFile::remove(path);
    EXPECT_EQ(afterAStep(false), QString());
}

TEST_F(FileRulesTest, AFlightWhoseTrackIsMissingBreaksTheRule) {
    QFile::remove(folder + "DATA/Flugbuch/F2.IGC");
    rewrite();
    const QString broken = afterAStep();
    EXPECT_TRUE(broken.contains(QLatin1String("whose file F2.IGC is not in"))) << broken.toStdString();
}

// The program says all is saved, but the file lacks a flight it holds; unsaved, it may.
TEST_F(FileRulesTest, AFileWithoutAFlightTheProgramHoldsSavedBreaksTheRule) {
    tracks << QStringLiteral("F4.IGC");
    EXPECT_EQ(afterAStep(false), QString());
    const QString broken = afterAStep(true);
    EXPECT_TRUE(broken.contains(QLatin1String("holds 3 flights where the program holds 4"))) << broken.toStdString();
    // After an end that wrote it, the file holds what the program held last.
    rewrite();
    EXPECT_NE(rules.checkAfterEnd(1, FileRules::Open{path, tracks, false}), QString());
}

// A file in the flight folder that no flight names breaks the rule, unless the pilot named it in a
// save dialog (the program adds its own extension).
TEST_F(FileRulesTest, AFileOfNoFlightInTheFlightFolderBreaksTheRuleUnlessThePilotNamedIt) {
    write(folder + "DATA/Flugbuch/stray.xml", "<places/>");
    rewrite();
    const QString broken = afterAStep();
    EXPECT_TRUE(broken.contains(QLatin1String("holds stray.xml, a file of no flight"))) << broken.toStdString();
    rules.allowNewFile(folder + "DATA/Flugbuch/stray");
    rewrite();
    EXPECT_EQ(afterAStep(), QString());
}

TEST_F(FileRulesTest, APlaceListGoneBreaksTheRule) {
    QFile::remove(folder + "DATA/Locations.XML");
    EXPECT_TRUE(afterAStep().contains(QLatin1String("place list"))) << afterAStep().toStdString();
}

TEST_F(FileRulesTest, AValueTypedIntoAFlightIsInItsLogbook) {
    const FileRules::TypedValue windy{path, QStringLiteral("F2"), QStringLiteral("the second"), QStringLiteral("REMARKS"),
                                      QStringLiteral("windy"), false, {}};
    EXPECT_TRUE(FileRules::checkTypedValues({windy}).contains(QLatin1String("\"windy\"")));
    logbook->flights().at(1)->setRemarks(QStringLiteral("windy"));
    rewrite();
    EXPECT_EQ(FileRules::checkTypedValues({windy}), QString());
}

// A new name typed over a flight's track is the pilot's word for that flight, not for another
// that names a file of that name which is not there.
TEST_F(FileRulesTest, ATypedOverNameIsAllowedOnlyForItsFlight) {
    logbook->flights().at(1)->setIgc(QStringLiteral("RENAMED.IGC"));
    tracks[1] = QStringLiteral("RENAMED.IGC");
    rewrite();
    EXPECT_NE(afterAStep(), QString()) << "a name typed nowhere";
    rules.allowTypedFileName(path, QStringLiteral("F3"), QStringLiteral("F3.IGC"), QStringLiteral("RENAMED.IGC"));
    rewrite();
    const QString another = afterAStep();
    EXPECT_TRUE(another.contains(QLatin1String("whose file RENAMED.IGC is not in"))) << another.toStdString();
    rules.allowTypedFileName(folder + "DATA/Other.XML", QStringLiteral("F2"), QStringLiteral("F2.IGC"),
                             QStringLiteral("RENAMED.IGC"));
    rewrite();
    EXPECT_EQ(afterAStep(), QString()) << "typed into that flight as another logbook held it, saved under this name since";
}

// A value typed into a flight of the logbook still open is in its flight or its editor; it may go
// only where the pilot's answer dropped it and he did not take the way back, or his own step at
// the editor changed it.
TEST(TypedValueRule, AValueGoneWithoutAnAnswerThatDropsItBreaksTheRule) {
    FileRules::TypedValue typed{QStringLiteral("/l.XML"), QStringLiteral("F1"), QStringLiteral("the first"),
                                QStringLiteral("WEATHER"), QStringLiteral("probe9"), false, {}};
    bool keep = false;
    FileRules::TypedValue v = typed;
    EXPECT_EQ(FileRules::checkTypedValue(v, QStringLiteral("calm"), QStringLiteral("probe9"), false, keep), QString());
    EXPECT_TRUE(keep);
    EXPECT_EQ(FileRules::checkTypedValue(v, QStringLiteral("probe9"), std::nullopt, false, keep), QString());
    // The editor shows the stored value again, the flight never took the typed one.
    const QString lost = FileRules::checkTypedValue(v, QStringLiteral("calm"), QStringLiteral("calm"), false, keep);
    EXPECT_TRUE(lost.contains(QLatin1String("is lost: \"probe9\""))) << lost.toStdString();
    EXPECT_FALSE(keep);
    v = typed;
    v.mayDrop = true;
    EXPECT_EQ(FileRules::checkTypedValue(v, QStringLiteral("calm"), std::nullopt, false, keep), QString());
    EXPECT_FALSE(keep) << "dropped by the pilot's answer";
    v = typed;
    EXPECT_EQ(FileRules::checkTypedValue(v, QStringLiteral("calm"), QStringLiteral("calm"), true, keep), QString());
    EXPECT_TRUE(keep);
    EXPECT_EQ(v.value, QStringLiteral("calm")) << "the pilot's reset at the editor";
}

// The answer decides, not the title of the box: No drops what was typed, Cancel, Escape and the
// box's ✕ take the way back, Yes does neither; "Save first?" answered No and then Cancel in the
// question that follows leaves the value the pilot's.
TEST(TypedValueRule, TheAnswerNotTheBoxSaysWhetherTheValueMayGo) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Open logbook"), QStringLiteral("Save them first?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::No);
    box.setModal(true);
    const auto step = [](const QString& kind, const QString& keys = {}) {
        Step s;
        s.kind = kind;
        s.keys = keys;
        return s;
    };
    EXPECT_EQ(answerOf(step(QStringLiteral("button")), &box, box.button(QMessageBox::No)), Answer::Drops);
    EXPECT_EQ(answerOf(step(QStringLiteral("keys"), QStringLiteral("Return")), &box, nullptr), Answer::Drops);
    EXPECT_EQ(answerOf(step(QStringLiteral("button")), &box, box.button(QMessageBox::Yes)), Answer::Other);
    EXPECT_EQ(answerOf(step(QStringLiteral("button")), &box, box.button(QMessageBox::Cancel)), Answer::Back);
    EXPECT_EQ(answerOf(step(QStringLiteral("keys"), QStringLiteral("Escape")), &box, nullptr), Answer::Back);
    EXPECT_EQ(answerOf(step(QStringLiteral("close")), &box, nullptr), Answer::Back);
    // A notice's close says nothing about what was typed.
    QMessageBox notice(QMessageBox::Information, QStringLiteral("Import"), QStringLiteral("3 flights"), QMessageBox::Ok);
    notice.setModal(true);
    EXPECT_EQ(answerOf(step(QStringLiteral("close")), &notice, nullptr), Answer::Other);
    // A Yes/No box with buttons of its own words ("End without saving").
    QMessageBox end(QMessageBox::Question, QStringLiteral("End the program"), QStringLiteral("Save?"));
    end.setModal(true);
    QPushButton* without = end.addButton(QStringLiteral("End without saving"), QMessageBox::DestructiveRole);
    EXPECT_EQ(answerOf(step(QStringLiteral("button")), &end, without), Answer::Drops);
}

// A box left up from before the pilot's choice is no word about it; one that came up after is.
TEST(BoxRule, OnlyABoxThatCameUpAfterTheChoiceIsAWordAboutIt) {
    QMessageBox before(QMessageBox::Information, QStringLiteral("notice"), QStringLiteral("Terrain"));
    before.setModal(false);
    before.show();
    const QList<QPointer<QWidget>> up{&before};
    EXPECT_FALSE(boxCameUp(up));
    QMessageBox after(QMessageBox::Warning, QStringLiteral("Paste"), QStringLiteral("The track is missing"));
    after.setModal(false);
    after.show();
    EXPECT_TRUE(boxCameUp(up));
}

// A choice made while work is in hand joins the scope of the work that runs; what it changed
// beyond both breaks the rule, and the program's note takes its flights out again.
TEST(ScopeRule, AChoiceMadeDuringWorkChangesOnlyTheFlightsItWasMadeOn) {
    const Flight a, b, c;
    const QHash<FlightId, QString> names{{&a, QStringLiteral("a")}, {&b, QStringLiteral("b")}, {&c, QStringLiteral("c")}};
    const CommandScope::Analysis before{{&a, QStringLiteral("0")}, {&b, QStringLiteral("0")}, {&c, QStringLiteral("0")}};
    CommandScope scope;
    scope.open(QStringLiteral("optimise a"), {&a}, before, names, false);
    scope.open(QStringLiteral("a key on b during the work"), {&b}, before, names, true);
    EXPECT_EQ(scope.check({{&a, QStringLiteral("1")}, {&b, QStringLiteral("1")}, {&c, QStringLiteral("0")}}), QString());
    scope.open(QStringLiteral("optimise a"), {&a}, before, names, false);
    scope.open(QStringLiteral("a key on b during the work"), {&b}, before, names, true);
    const QString other = scope.check({{&a, QStringLiteral("1")}, {&b, QStringLiteral("0")}, {&c, QStringLiteral("1")}});
    EXPECT_TRUE(other.contains(QLatin1String("changed others too: c"))) << other.toStdString();
    // Refused with the note: b is no longer the choice's.
    scope.open(QStringLiteral("optimise a"), {&a}, before, names, false);
    scope.open(QStringLiteral("a key on b during the work"), {&b}, before, names, true);
    scope.refused();
    EXPECT_NE(scope.check({{&a, QStringLiteral("1")}, {&b, QStringLiteral("1")}, {&c, QStringLiteral("0")}}), QString());
    // Work with no scope of its own (an import): the choice's scope is its own.
    scope.open(QStringLiteral("a key on b during an import"), {&b}, before, names, true);
    EXPECT_NE(scope.check({{&a, QStringLiteral("1")}, {&b, QStringLiteral("1")}, {&c, QStringLiteral("0")}}), QString());
}

// The program takes the pilot's input as long as its event loop lets input in; a loop of its
// own that leaves input waiting takes none, though its timers run.
TEST(InputWatchRule, InputNotTakenWithinTheLimitBreaksTheRule) {
    VS_ON_REAL_DESKTOP(QSize(800, 600));
    std::atomic<qint64> silent{0};
    InputWatch watch(1000, [&silent](qint64 ms) { silent = ms; });
    ASSERT_TRUE(watch.start());
    QTest::qWait(2000);
    EXPECT_EQ(silent.load(), 0) << "input taken by the event loop was not seen";

    QEventLoop loop;
    QTimer::singleShot(2500, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    EXPECT_GE(silent.load(), 1000) << "a loop that took no input for 2.5 s did not break the rule";
}

}  // namespace
}  // namespace vs::explore
