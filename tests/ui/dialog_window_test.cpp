#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "foundation/named_globals.h"
#include "foundation/shell.h"
#include "ui/dialog_window.h"
#include "ui/geometry.h"
#include "ui/ui_settings.h"
#include "ui/window_manager.h"
#include "ui/window_snapping.h"
#include "ui_test_helpers.h"

namespace vs {
namespace {

struct Report {
    QWidget* dialog;
    ChildModify kind;
};

class CountingManager : public WindowManager {
public:
    using WindowManager::WindowManager;
    void processChildModify(DialogWindowAbstract* dialog, ChildModify kind) override {
        reports.push_back({dialog, kind});
        WindowManager::processChildModify(dialog, kind);
    }
    std::vector<Report> reports;
};

class ToolDialog : public DlgDialogWindow {
    Q_OBJECT
public:
    explicit ToolDialog(QWidget* owner, bool restorableDialog = false, bool modal = false)
        : DlgDialogWindow(owner, modal), restorable_(restorableDialog) {}
    bool restorable() const override { return restorable_; }
    QVariantList saveParams() const override { return params; }
    void restoreParams(const QVariantList& p) override { restored = p; }
    QVariantList params;
    QVariantList restored;

private:
    bool restorable_;
};

class NotDockable : public DlgDialogWindow {
    Q_OBJECT
public:
    using DlgDialogWindow::DlgDialogWindow;
    bool dockable() const override { return false; }
};

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setUiSettings(&settings);
        setGlobalMagneticRange(90);
        setTonePlayer([this](int hertz, int) { tones.push_back(hertz); });
        main = std::make_unique<QMainWindow>();
        main->move(100, 100);
        main->resize(1000, 800);
        main->show();
        QCoreApplication::processEvents();
        manager = new CountingManager(main.get());
    }
    void TearDown() override {
        main.reset();
        setTonePlayer({});
        setUiSettings(nullptr);
    }
    QTimer* moveTimer(QWidget* d) { return d->findChild<QTimer*>(QStringLiteral("moveSettleTimer")); }
    QTimer* resizeTimer(QWidget* d) {
        return d->findChild<QTimer*>(QStringLiteral("resizeSettleTimer"));
    }
    // The main window's outer rectangle (y down).
    QRect mainFrame() const { return main->frameGeometry(); }
    // A shown tool window whose frame is at the y-down screen place; its settle timers
    // run as after a user's move there.
    ToolDialog* tool(const QRect& rect, bool restorableDialog = false) {
        auto* d = new ToolDialog(main.get(), restorableDialog);
        d->move(3000, 3000);
        d->resize(rect.size());
        d->show();
        QCoreApplication::processEvents();
        test::expireTimer(moveTimer(d));
        test::expireTimer(resizeTimer(d));
        d->move(rect.topLeft());
        manager->reports.clear();
        return d;
    }

    MemoryUiSettings settings;
    std::vector<int> tones;
    std::unique_ptr<QMainWindow> main;
    CountingManager* manager = nullptr;
};

TEST_F(DialogWindowTest, ABurstOfMovesGivesOneReportAfterTheLast) {
    ToolDialog* d = tool({1300, 300, 200, 200});
    for (int i = 0; i < 10; ++i) {
        d->move(1300 + i, 300);
        EXPECT_TRUE(moveTimer(d)->isActive());
        EXPECT_EQ(moveTimer(d)->interval(), 250);
    }
    EXPECT_TRUE(manager->reports.empty());
    test::expireTimer(moveTimer(d));
    ASSERT_EQ(manager->reports.size(), 1u);
    EXPECT_EQ(manager->reports[0].kind, ChildModify::Move);
    EXPECT_EQ(manager->reports[0].dialog, d);
}

TEST_F(DialogWindowTest, EachMoveOrResizeCancelsThePendingReport) {
    ToolDialog* d = tool({1300, 300, 200, 200});
    d->resize(210, 200);
    d->move(1310, 300);
    EXPECT_FALSE(resizeTimer(d)->isActive());
    test::expireTimer(moveTimer(d));
    d->move(1320, 300);
    d->resize(220, 200);
    EXPECT_FALSE(moveTimer(d)->isActive());
    test::expireTimer(resizeTimer(d));
    ASSERT_EQ(manager->reports.size(), 2u);
    EXPECT_EQ(manager->reports[0].kind, ChildModify::Move);
    EXPECT_EQ(manager->reports[1].kind, ChildModify::Resize);

    // A suspended move reports nothing and still cancels a pending resize.
    d->resize(230, 200);
    d->setSuspendMoveTimer(true);
    d->move(1330, 300);
    EXPECT_FALSE(moveTimer(d)->isActive());
    EXPECT_FALSE(resizeTimer(d)->isActive());
}

TEST_F(DialogWindowTest, WhereTheProgramPutsADialogIsNoMoveOfThePilots) {
    ToolDialog* d = tool({1300, 300, 200, 200});
    // A report still pending is dropped when the program places the dialog itself.
    EXPECT_TRUE(moveTimer(d)->isActive());
    {
        DialogWindowAbstract::QuietPlacement quiet(d);
        d->move(1400, 320);
    }
    EXPECT_FALSE(moveTimer(d)->isActive());
    // The window system passes another place before it confirms the one set: nothing to
    // report once the dialog is back there.
    d->move(1410, 330);
    d->move(1400, 320);
    EXPECT_FALSE(moveTimer(d)->isActive());
    test::expireTimer(moveTimer(d));
    EXPECT_TRUE(manager->reports.empty());
    // The pilot's move is reported.
    d->move(1450, 320);
    test::expireTimer(moveTimer(d));
    EXPECT_EQ(manager->reports.size(), 1u);
}

TEST_F(DialogWindowTest, EscapeCancelsAndEndsTheDialog) {
    ToolDialog d(main.get(), false, true);
    QTimer::singleShot(0, &d, [&d] { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(d.exec(), 0);
    EXPECT_TRUE(d.cancelled());
}

TEST_F(DialogWindowTest, TheMinimumSizeHolds) {
    ToolDialog* d = tool({1300, 300, 400, 300});
    d->setMinimumSize(300, 200);
    d->resize(100, 50);
    EXPECT_EQ(d->size(), QSize(300, 200));
}

TEST_F(DialogWindowTest, ADialogSixtyPixelsRightOfTheMainWindowSnapsDocksAndBeeps) {
    settings.magnetic = true;
    ToolDialog* d = tool({mainFrame().right() + 1 + 60, 300, 200, 200});
    test::expireTimer(moveTimer(d));
    EXPECT_EQ(d->frameGeometry().left(), main->frameGeometry().right() + 1);
    EXPECT_TRUE(manager->isDocked(d));
    EXPECT_EQ(tones, std::vector<int>{783});
    EXPECT_TRUE(manager->dialogGroup().entries().first().docked);

    // Docked windows follow the main window and keep their offset to its top-right corner.
    main->move(50, 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->frameGeometry().left(), main->frameGeometry().right() + 1);
    EXPECT_EQ(d->frameGeometry().top() - main->frameGeometry().top(), 200);
    EXPECT_EQ(manager->reports.size(), 1u);
    EXPECT_FALSE(moveTimer(d)->isActive());

    // 91 pixels away nothing happens.
    delete d;
    ToolDialog* far = tool({main->frameGeometry().right() + 1 + 91, 300, 200, 200});
    const QPoint before = far->pos();
    test::expireTimer(moveTimer(far));
    EXPECT_EQ(far->pos(), before);
    EXPECT_FALSE(manager->isDocked(far));
}

TEST_F(DialogWindowTest, HiddenOrNotDockableDialogsAreNeverSnapped) {
    const QPoint near(mainFrame().right() + 1 + 60, 300);
    auto* hidden = new ToolDialog(main.get());
    hidden->move(near);
    manager->processChildModify(hidden, ChildModify::Move);
    EXPECT_EQ(hidden->pos(), near);

    auto* fixed = new NotDockable(main.get(), false);
    fixed->move(near);
    fixed->show();
    manager->processChildModify(fixed, ChildModify::Move);
    EXPECT_EQ(fixed->pos(), near);
    EXPECT_FALSE(manager->isDocked(fixed));
}

TEST_F(DialogWindowTest, ClosingADockedDialogLeavesDockAndRegistry) {
    ToolDialog* d = tool({1160, 300, 200, 200});
    manager->dockWindow(d);
    ASSERT_EQ(manager->dialogGroup().count(), 1);
    d->close();
    EXPECT_FALSE(manager->isDocked(d));
    EXPECT_EQ(manager->dialogGroup().count(), 0);
}

TEST_F(DialogWindowTest, RegistryFilesDialogsByClassNameAndKeepsGivenNames) {
    ToolDialog* a = tool({1300, 100, 100, 100}, true);
    ToolDialog* b = tool({1300, 300, 100, 100});
    ToolDialog* c = tool({1300, 500, 100, 100});
    DialogGroup& g = manager->dialogGroup();
    EXPECT_EQ(g.count(), 3);
    EXPECT_EQ(g.getWindow(QStringLiteral("TOOLDIALOG")), a);
    g.updateWindow(QStringLiteral("DLGSTATMODAL1"), b);
    g.updateWindow(QString(), b);
    EXPECT_EQ(g.entries()[1].name, QStringLiteral("DLGSTATMODAL1"));
    EXPECT_EQ(g.entries()[1].className, QStringLiteral("TOOLDIALOG"));
    EXPECT_EQ(g.getWindowByIndex(0), nullptr);
    EXPECT_EQ(g.getWindowByIndex(4), nullptr);
    EXPECT_EQ(g.getWindowByIndex(3), c);
    g.removeWindow(main.get());
    EXPECT_EQ(g.count(), 3);
}

TEST_F(DialogWindowTest, CloseAllRestorablesEndsOnlyThoseAndKeepsTheOrder) {
    ToolDialog* a = tool({1300, 100, 100, 100});
    tool({1300, 300, 100, 100}, true);
    ToolDialog* c = tool({1300, 500, 100, 100});
    manager->closeRestorableSubWindows();
    DialogGroup& g = manager->dialogGroup();
    ASSERT_EQ(g.count(), 2);
    EXPECT_EQ(g.getWindowByIndex(1), a);
    EXPECT_EQ(g.getWindowByIndex(2), c);
}

TEST_F(DialogWindowTest, LayoutsAreKeptPerScreenResolution) {
    // Wholly on the test's screen (800 wide), right of the main window's title bar.
    ToolDialog* d = tool({550, 200, 200, 150}, true);
    d->params = {QStringLiteral("2023")};
    manager->saveLayout(QStringLiteral("1920X1080"));
    manager->saveLayout(QStringLiteral("1920X1080"));
    d->move(580, 250);
    QCoreApplication::processEvents();
    manager->saveLayout(QStringLiteral("1280X1024"));
    ASSERT_EQ(settings.screenLayouts.size(), 2);
    EXPECT_EQ(settings.screenLayouts[0].screenKey, QStringLiteral("1920X1080"));
    EXPECT_EQ(settings.screenLayouts[1].screenKey, QStringLiteral("1280X1024"));
    EXPECT_EQ(settings.writes, 3);
    const QList<DialogLayout>& saved = settings.screenLayouts[1].layouts;
    ASSERT_EQ(saved.size(), 2);
    EXPECT_TRUE(saved[0].name.isEmpty());
    EXPECT_EQ(saved[0].size(), mainFrame().size());
    EXPECT_EQ(saved[1].className, QStringLiteral("TOOLDIALOG"));
    EXPECT_EQ(saved[1].params, QVariantList{QStringLiteral("2023")});

    d->move(1500, 500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->restoreLayout(QStringLiteral("1280X1024")));
    EXPECT_EQ(d->pos(), QPoint(580, 250));
    EXPECT_FALSE(manager->restoreLayout(QStringLiteral("800X600")));
}

TEST_F(DialogWindowTest, ADockedDialogRestoresAtItsOffsetFromTheTopRightCorner) {
    // A main window narrow enough for the dialog beside it on the test's screen.
    main->resize(400, 500);
    QCoreApplication::processEvents();
    // Standing at the main window's right edge, its top 250 below the main window's top.
    const QRect m = mainFrame();
    ToolDialog* d = tool({m.right() + 1, m.top() + 250, 200, 150}, true);
    manager->dockWindow(d);
    manager->saveLayout(QStringLiteral("1920X1080"));
    const DialogLayout saved = settings.screenLayouts[0].layouts[1];
    EXPECT_TRUE(saved.docked);
    EXPECT_EQ(saved.origin().x(), 0);
    // Its lower-left corner, y up, relative to the top-right corner.
    EXPECT_EQ(saved.origin().y(), -(250 + d->frameGeometry().height()));
    const QSize outer = d->frameGeometry().size();

    delete d;
    WindowManager::registerRestorableDialog(QStringLiteral("TOOLDIALOG"), [this](const QString&) {
        auto* reopened = new ToolDialog(main.get(), true);
        reopened->show();
        return reopened;
    });
    // The main window's own layout was saved maximised, so it stays where it now is.
    settings.screenLayouts[0].layouts[0].maximized = true;
    main->move(200, 50);  // the top-right corner moves right by 100 and up by 50
    QCoreApplication::processEvents();
    const QRect moved = mainFrame();
    EXPECT_TRUE(manager->restoreLayout(QStringLiteral("1920X1080")));
    WindowManager::unregisterRestorableDialog(QStringLiteral("TOOLDIALOG"));
    ASSERT_EQ(manager->dialogGroup().count(), 1);
    auto* back = manager->dialogGroup().getWindowByIndex(1);
    EXPECT_TRUE(manager->isDocked(back));
    EXPECT_EQ(back->frameGeometry().topLeft(), QPoint(moved.right() + 1, moved.top() + 250));
    EXPECT_EQ(back->frameGeometry().size(), outer);
}

TEST_F(DialogWindowTest, ALayoutOfAnUnknownClassIsSkipped) {
    DialogLayout mainLayout;
    mainLayout.setSize(QSize(900, 700));
    mainLayout.setOrigin(yUpGeometry(main.get()).origin());
    DialogLayout unknown;
    unknown.name = QStringLiteral("DLGNOWHERE");
    unknown.className = QStringLiteral("DLGNOWHERE");
    settings.screenLayouts = {{QStringLiteral("1X1"), {mainLayout, unknown}}};
    EXPECT_TRUE(manager->restoreLayout(QStringLiteral("1X1")));
    EXPECT_EQ(main->frameGeometry().size(), QSize(900, 700));
    EXPECT_EQ(manager->dialogGroup().count(), 0);
}

TEST_F(DialogWindowTest, ToolWindowsBelongToTheirOwnerOrTheMainWindow) {
    // Dialogs, so that the window system keeps them above the window they belong to; a tool
    // window keeps the boxes of a window of its own.
    QPointer<ToolDialog> modeless = new ToolDialog(main.get(), false, false);
    ToolDialog modal(main.get(), false, true);
    EXPECT_EQ(modeless->windowType(), Qt::Dialog);
    EXPECT_EQ(modal.windowType(), Qt::Dialog);
    EXPECT_TRUE(modeless->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(modeless->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The owner ends both.
    EXPECT_EQ(modeless->parentWidget(), main.get());
    // One opened without an owner belongs to the main window once shown.
    main->show();
    QPointer<ToolDialog> ownerless = new ToolDialog(nullptr, false, false);
    ownerless->show();
    ASSERT_TRUE(ownerless->windowHandle());
    EXPECT_EQ(ownerless->windowHandle()->transientParent(), main->windowHandle());
    delete ownerless;
    delete modeless;
}

TEST(WindowGeometryTest, AWindowPlacedBeforeItHasAFrameEndsAsLargeAndWhereItWasAsked) {
    QMainWindow framed;  // a window whose frame is known, as the program's main window
    framed.show();
    QCoreApplication::processEvents();
    for (const bool guess : {true, false}) {
        SCOPED_TRACE(guess ? "another window's frame as the guess" : "no guess");
        if (!guess) framed.hide();
        QDialog d;  // not shown: the window system has not framed it yet
        ASSERT_TRUE(frameUnknown(&d));
        setOuterSize(&d, {300, 200});
        setYUpOrigin(&d, {50, 100});
        d.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(frameUnknown(&d));
        EXPECT_EQ(outerSize(&d), QSize(300, 200));
        EXPECT_EQ(yUpGeometry(&d).origin(), QPoint(50, 100));
        // What the pilot does later is the pilot's.
        d.resize(500, 400);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.size(), QSize(500, 400));
    }
}

TEST(DialogLayoutTest, AsStringPadsNameAndClass) {
    DialogLayout l;
    l.name = QStringLiteral("DLGSTATMODAL1");
    l.className = QStringLiteral("DLGSTATMODAL");
    l.docked = true;
    const QString s = l.asString();
    EXPECT_EQ(s.indexOf(QStringLiteral("DLGSTATMODAL ")), 25);
    EXPECT_TRUE(s.endsWith(QStringLiteral(", DOCKED")));
    EXPECT_FALSE(s.contains(QStringLiteral("MAXIMIZED")));
    EXPECT_EQ(DialogLayout::fromStoredFields(l.storedFields()), l);
    EXPECT_EQ(screenKey(QSize(1920, 1080)), QStringLiteral("1920X1080"));
}

}  // namespace
}  // namespace vs

#include "dialog_window_test.moc"
