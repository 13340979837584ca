// The notice that terrain heights are missing can be switched off by the pilot: ticked once,
// it stays away on later starts until the remembered answers are reset from the menu. Left
// open over a switch of the language, it speaks the new one.

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "../ui/ui_test_helpers.h"
#include "foundation/texts.h"
#include "geo/tile_lists.h"
#include "ui/persistent_box.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"

namespace vs {
namespace {

class TerrainNotice : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        scripted_ = &vs::ui();
        setUiServices(&services_);
        services_.setOwner(window);
        window->show();
        resetTileLists();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w)) delete box;
        setUiServices(scripted_);
        services_.setOwner(nullptr);
        resetTileLists();
        WindowFixture::TearDown();
    }
    // A start of the program: the run's note of missing terrain comes anew.
    static void newRun() { resetTileLists(); }
    // The notice on the screen, if one comes.
    static QMessageBox* shownNotice() {
        QMessageBox* found = nullptr;
        // No notice is an answer too: the caller judges it.
        (void)QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == pdbTxt(94961))
                    found = box;
            return found != nullptr;
        }, 1000);
        return found;
    }
    static void closeNotice(QMessageBox* box, bool ticked) {
        ASSERT_TRUE(box->checkBox()) << "the notice offers its tick box";
        EXPECT_EQ(box->checkBox()->text(), pdbTxt(99180));
        box->checkBox()->setChecked(ticked);
        QPointer<QMessageBox> open(box);
        box->button(QMessageBox::Ok)->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !open; }, 2000)) << "the notice closes";
    }

    QtUiServices services_;
    UiServices* scripted_ = nullptr;
};

TEST_F(TerrainNotice, TickedOnceItStaysAwayUntilTheAnswersAreReset) {
    // Closed without the tick: it comes again at the next start.
    noteMissingTerrainData();
    QMessageBox* notice = shownNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->windowTitle(), pdbTxt(94960));
    const QString shots = qEnvironmentVariable("VS_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        notice->grab().save(shots + QStringLiteral("/terrain-notice.png"));
    }
    closeNotice(notice, false);
    newRun();
    noteMissingTerrainData();
    notice = shownNotice();
    ASSERT_TRUE(notice) << "not switched off";

    // Ticked: it stays away at the next starts.
    closeNotice(notice, true);
    for (int run = 0; run < 2; ++run) {
        newRun();
        noteMissingTerrainData();
        EXPECT_FALSE(shownNotice()) << "run " << run;
    }

    // The menu's reset of the remembered answers brings it back once the pilot agrees.
    test::whenShown<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
    ASSERT_TRUE(window->runCommand("ResetPersistentBoxes"));
    newRun();
    noteMissingTerrainData();
    notice = shownNotice();
    ASSERT_TRUE(notice);
    closeNotice(notice, false);
}


// The notice stays open beside the work; the pilot who switches the language meanwhile reads it
// in the new one: caption, text and tick box, from German to English to French.
TEST_F(TerrainNotice, AnOpenNoticeFollowsASwitchOfTheLanguage) {
    ASSERT_TRUE(window->runCommand("Switch2GERMAN"));
    noteMissingTerrainData();
    const QPointer<QMessageBox> notice = shownNotice();
    ASSERT_TRUE(notice);
    const struct {
        const char* language;
        const char* caption;
        const char* tick;
    } cases[] = {{"GERMAN", "Geländehöhen fehlen", "Diesen Hinweis nicht mehr anzeigen"},
                 {"ENGLISH", "Terrain heights missing", "Do not show this notice again"},
                 {"FRENCH", "Altitudes du terrain manquantes", "Ne plus afficher ce message"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(window->runCommand(QStringLiteral("Switch2") + QLatin1String(c.language)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        ASSERT_TRUE(notice && notice->isVisible()) << "the notice stays open";
        EXPECT_EQ(notice->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(notice->text().toStdString(), pdbTxt(94961).toStdString());
        ASSERT_TRUE(notice->checkBox());
        EXPECT_EQ(notice->checkBox()->text().toStdString(), c.tick);
        const QString shots = qEnvironmentVariable("VS_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            notice->grab().save(shots + QStringLiteral("/terrain-notice-after-switch-") + currentLanguage().toLower() +
                                QStringLiteral(".png"));
        }
    }
    // The tick still counts.
    closeNotice(notice, true);
    newRun();
    noteMissingTerrainData();
    EXPECT_FALSE(shownNotice());
    window->runCommand("Switch2ENGLISH");
}

// The reset of the switched-off boxes says how many it brings back and asks first (in each
// language); No leaves them off, and with none switched off it says so and asks nothing.
TEST_F(TerrainNotice, TheResetSaysHowManyBoxesItBringsBackAndAsksFirst) {
    QStringList said;
    const auto answer = [&said](QMessageBox::StandardButton button, const QString& shot = {}) {
        test::whenShown<QMessageBox>([&said, button, shot](QMessageBox& box) {
            said << box.windowTitle() + ": " + box.text();
            const QString shots = qEnvironmentVariable("VS_SHOTS");
            if (!shot.isEmpty() && !shots.isEmpty()) {
                QDir().mkpath(shots);
                box.grab().save(shots + "/" + shot + ".png");
            }
            ASSERT_TRUE(box.button(button)) << box.text().toStdString();
            box.button(button)->click();
        });
    };
    answer(QMessageBox::Ok);
    ASSERT_TRUE(window->runCommand("ResetPersistentBoxes"));
    EXPECT_EQ(said, QStringList({pdbTxt(40347) + ": " + pdbTxt(99402)}));

    // The terrain notice switched off: one, named so in each language; No keeps it off.
    noteMissingTerrainData();
    QMessageBox* notice = shownNotice();
    ASSERT_TRUE(notice);
    closeNotice(notice, true);
    QStringList questions;
    for (const QString language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        window->runCommand("Switch2" + language);
        said.clear();
        answer(QMessageBox::No, "ask_switched_off_again_" + language);
        ASSERT_TRUE(window->runCommand("ResetPersistentBoxes"));
        EXPECT_EQ(said, QStringList({pdbTxt(40347) + ": " + pdbTxt(99400)}));
        questions << said;
    }
    questions.removeDuplicates();
    EXPECT_EQ(questions.size(), 3) << "a text of its own in each language";
    window->runCommand("Switch2ENGLISH");
    newRun();
    noteMissingTerrainData();
    EXPECT_FALSE(shownNotice()) << "No keeps it switched off";

    // A second box switched off: the question counts two, and Yes brings both back.
    test::whenShown<QMessageBox>([](QMessageBox& box) {
        ASSERT_TRUE(box.checkBox());
        box.checkBox()->setChecked(true);
        box.button(QMessageBox::Ok)->click();
    });
    persistentBox(pdbTxt(12517), "Layout", "BROWSE_LAYOUT_RESET", 0);
    said.clear();
    answer(QMessageBox::Yes, "ask_switched_off_again_two");
    ASSERT_TRUE(window->runCommand("ResetPersistentBoxes"));
    EXPECT_EQ(said, QStringList({pdbTxt(40347) + ": " + pdbTxt1(99401, "2")}));
    newRun();
    noteMissingTerrainData();
    notice = shownNotice();
    ASSERT_TRUE(notice) << "back after the reset";
    closeNotice(notice, false);
    bool layoutBoxShown = false;
    test::whenShown<QMessageBox>([&layoutBoxShown](QMessageBox& box) {
        layoutBoxShown = box.text() == pdbTxt(12517);
        box.button(QMessageBox::Ok)->click();
    });
    persistentBox(pdbTxt(12517), "Layout", "BROWSE_LAYOUT_RESET", 0);
    EXPECT_TRUE(layoutBoxShown);
}

}  // namespace
}  // namespace vs
