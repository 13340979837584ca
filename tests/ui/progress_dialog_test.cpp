#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "foundation/texts.h"
#include "ui/progress_dialog.h"
#include "ui/window_manager.h"

namespace vs {
namespace {

struct TestClock : ProgressClock {
    double seconds() const override { return now; }
    double now = 1000.0;
};

class ProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage(QStringLiteral("GER"));
        setProgressClock(&clock);
    }
    void TearDown() override { setProgressClock(nullptr); }
    TestClock clock;
};

TEST_F(ProgressDialogTest, PercentModeCountsStepsToAHundred) {
    DlgProcess p(1, 10);
    EXPECT_EQ(p.count(), 10);
    for (int i = 1; i <= 10; ++i) {
        p.update();
        EXPECT_EQ(p.barPosition(), i * 10);
        EXPECT_EQ(p.percentText(), QStringLiteral("%1 %").arg(i * 10, 3));
    }
    p.update();
    EXPECT_EQ(p.barPosition(), 100);
    EXPECT_EQ(p.percentText(), QStringLiteral("100 %"));
    EXPECT_EQ(p.progressBar()->value(), 1000);
    p.endDialog();
}

TEST_F(ProgressDialogTest, TextsAndStepsOfUpdate) {
    DlgProcess p(1, 1000);
    p.update();  // 0 %: unchanged, the text stays
    EXPECT_EQ(p.percentText(), QStringLiteral("...in Bearbeitung"));
    p.update(QStringLiteral("  Flug 3  "));
    EXPECT_EQ(p.percentText(), QStringLiteral("  0 %\nFlug 3"));
    p.update();
    EXPECT_EQ(p.percentText(), QStringLiteral("  0 %\nFlug 3"));
    p.update(QStringLiteral("x"), 0);
    EXPECT_EQ(p.step(), 4);
    p.update(QStringLiteral("x"), 7);
    EXPECT_EQ(p.step(), 7);
    p.update(500);
    EXPECT_EQ(p.step(), 500);
    EXPECT_EQ(p.barPosition(), 50);

    p.reset(1, 10);
    EXPECT_EQ(p.count(), 9);
    EXPECT_EQ(p.step(), 0);
    EXPECT_EQ(p.percentText(), QStringLiteral("0 %"));
    DlgProcess empty(5, 1);
    EXPECT_EQ(empty.count(), 1);
}

TEST_F(ProgressDialogTest, ActivityModeShowsStepsOrDetail) {
    DlgProcess p(1, 100, {}, DlgProcess::kActivity);
    p.update();
    EXPECT_EQ(p.percentText(), QStringLiteral("1"));
    p.update(5);
    EXPECT_EQ(p.step(), 5);
    EXPECT_TRUE(p.percentText().isEmpty());
    clock.now += 12.5;
    p.update(QStringLiteral("seit {LAUFZEIT} s, {LAUFZEIT}"));
    EXPECT_EQ(p.percentText(), QStringLiteral("seit 12.50 s, 12.50"));
    const qint64 count = p.count();
    p.reset(1, 50);
    EXPECT_EQ(p.count(), count);
    EXPECT_EQ(p.step(), 6);
    EXPECT_FALSE(p.progressBar()->isVisible());
}

TEST_F(ProgressDialogTest, ActivityBarHalvesTheRemainingWayEachPhase) {
    DlgProcess p(1, 100, {QStringLiteral("Optimierung")}, DlgProcess::kActivityBar);
    EXPECT_TRUE(p.progressBar()->isVisible());
    const auto runFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 4); ++i) {
            clock.now += 0.25;
            p.update();
        }
    };
    runFor(30);
    EXPECT_DOUBLE_EQ(p.barPosition(), 50.0);
    runFor(60);
    EXPECT_DOUBLE_EQ(p.barPosition(), 75.0);
    runFor(120);
    EXPECT_DOUBLE_EQ(p.barPosition(), 87.5);
    EXPECT_EQ(p.progressBar()->value(), 875);
    // A long pause counts one quarter second only.
    clock.now += 100;
    p.update();
    EXPECT_LT(p.barPosition(), 87.6);
}

TEST_F(ProgressDialogTest, ElapsedAndRemainingTime) {
    DlgProcess p(1, 4);
    p.setLaufzeitAnzeige(true);
    EXPECT_EQ(p.laufzeitVerbleibendAsTimeString(), QStringLiteral("   ?   "));
    clock.now += 3725;
    p.update();  // 25 % after 1:02:05
    EXPECT_EQ(p.laufzeitAsTimeString(), QStringLiteral("01:02:05"));
    EXPECT_EQ(p.laufzeitVerbleibendAsTimeString(), QStringLiteral("03:06:15"));
    EXPECT_EQ(p.percentText(),
              QStringLiteral(" 25 %, 01:02:05, 03:06:15 ") + pdbTxt(170));
}

TEST_F(ProgressDialogTest, CloseIsRefusedWithoutCancel) {
    DlgProcess p(1, 10);
    EXPECT_FALSE(p.cancelButton()->isVisible());
    EXPECT_FALSE(p.close());
    EXPECT_TRUE(p.isVisible());
    EXPECT_FALSE(p.update());

    const int withoutButton = p.height();
    EXPECT_FALSE(p.enableCancel(true));
    EXPECT_TRUE(p.cancelButton()->isVisible());
    EXPECT_EQ(p.height(), withoutButton + p.cancelButton()->height());
    p.cancelButton()->click();
    EXPECT_TRUE(p.update());
    EXPECT_TRUE(p.close());
    EXPECT_TRUE(p.cancelled());
}

TEST_F(ProgressDialogTest, TextLinesStackAndNoLinesMakeTheWindowLower) {
    DlgProcess none(1, 10);
    DlgProcess one(1, 10, {QStringLiteral("a")});
    DlgProcess three(1, 10, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const QList<QLabel*> labels = three.findChildren<QLabel*>();
    int h = 0;
    for (QLabel* l : labels)
        if (l->text() == QStringLiteral("a")) h = l->height();
    ASSERT_GT(h, 0);
    EXPECT_EQ(one.height() - none.height(), h);
    EXPECT_EQ(three.height() - one.height(), 2 * h);
    EXPECT_EQ(three.lineTexts(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(three.progressBar()->y() - one.progressBar()->y(), 2 * h);
    for (QLabel* l : labels) {
        if (l->text() == QStringLiteral("c")) {
            EXPECT_EQ(l->y(), labels.first()->y() + 2 * h);
        }
    }
}

TEST_F(ProgressDialogTest, ANestedDialogDocksIntoItsOwnerAndGivesItBack) {
    DlgProcess outer(1, 10, {QStringLiteral("Import")});
    outer.enableCancel(true);
    const int outerHeight = outer.height();
    const QPoint outerPos = outer.pos();
    {
        DlgProcess inner(1, 5, {QStringLiteral("Datei")}, DlgProcess::kPercent, &outer);
        EXPECT_FALSE(inner.isWindow());
        EXPECT_EQ(inner.ownerDlgProcess(), &outer);
        EXPECT_EQ(outer.dockedDialog(), &inner);
        EXPECT_FALSE(outer.cancelEnabled());
        EXPECT_EQ(inner.width(), outer.width());
        EXPECT_EQ(inner.y() + inner.height(), outer.height());
        EXPECT_EQ(inner.progressBar()->palette().color(QPalette::Highlight), QColor(0, 128, 255));
        EXPECT_EQ(outer.progressBar()->palette().color(QPalette::Highlight), QColor(0, 0, 255));

        // One level only: the owner of a third one is docked itself.
        DlgProcess third(1, 5, {}, DlgProcess::kPercent, &inner);
        EXPECT_TRUE(third.isWindow());
        EXPECT_EQ(third.ownerDlgProcess(), nullptr);
        third.endDialog();

        inner.update();
        inner.endDialog();
        EXPECT_EQ(outer.dockedDialog(), nullptr);
    }
    EXPECT_TRUE(outer.cancelEnabled());
    EXPECT_EQ(outer.height(), outerHeight);
    EXPECT_EQ(outer.pos(), outerPos);
    outer.endDialog();
    outer.endDialog();  // a second end does nothing
}

TEST_F(ProgressDialogTest, TheMainWindowShowsTheBusyPointerWhileItRuns) {
    QMainWindow main;
    WindowManager manager(&main);
    {
        DlgProcess p(1, 10);
        EXPECT_EQ(main.cursor().shape(), Qt::BusyCursor);
        p.endDialog();
        EXPECT_EQ(main.cursor().shape(), Qt::ArrowCursor);
    }
}

}  // namespace
}  // namespace vs
