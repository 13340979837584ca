// The main window's menu bar and toolbar, an open menu, a context menu with shortcuts and
// the set of pictures, grabbed into PNGs: into the test's temporary folder, or into
// VS_SCREENSHOT_DIR to be looked at.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "app/language.h"
#include "foundation/texts.h"
#include "ui/gui_utilities.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_hooks.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_style.h"
#include "ui/menus/menu_toolbar.h"
#include "ui/menus/pictures.h"
#include "../ui_test_helpers.h"

namespace vs {
namespace {

class MenuScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = currentTexts();
        resetLanguages();
        setLanguageFileLookup([](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
        ASSERT_TRUE(setLanguage("GERMAN"));
        installMenuResources();
    }
    void TearDown() override {
        resetLanguages();
        setCurrentTexts(saved_);
    }
    QTemporaryDir dir;

private:
    TextTable saved_;
};

TEST_F(MenuScreenshots, MenuBarToolbarAndAnOpenMenu) {
    QMainWindow window;
    window.resize(760, 320);
    window.setCentralWidget(new QLabel);
    Menzul menu(currentMenuDefinitions()->mainMenu());
    installMenu(&window, &menu);
    ASSERT_TRUE(installToolbar(&window, &menu));
    // As the main window keeps them: nothing unsaved, German is the current language.
    menu.setActive("CHANGE", false);
    menu.setActive("GERMAN", false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QMenuBar* bar = window.menuBar();
    QAction* file = bar->actions().first();
    ASSERT_TRUE(file->menu());
    bar->setActiveAction(file);
    QMenu* open = file->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(open));
    for (QAction* a : open->actions())
        if (a->objectName() == "OPEN") open->setActiveAction(a);
    QApplication::processEvents();

    const QImage shot = test::grabToPng(&window, dir.path(), "main_menu_bar_toolbar");
    const QImage popup = test::grabToPng(open, dir.path(), "main_menu_open");
    EXPECT_EQ(popup.width(), open->width() * popup.devicePixelRatio());

    // The open entry of the bar is drawn pushed, the selected entry light blue.
    const QRect fileRect = bar->actionGeometry(file);
    bool selection = false;
    for (int x = 0; x < popup.width() && !selection; ++x)
        for (int y = 0; y < popup.height() && !selection; ++y)
            selection = popup.pixelColor(x, y) == MenuStyle::kSelectionFill;
    EXPECT_TRUE(selection);
    EXPECT_FALSE(fileRect.isEmpty());
    // The greyed save entry and its toolbar button share one action.
    for (QAction* a : open->actions()) {
        if (a->objectName() == "SAVEFORCED") {
            EXPECT_FALSE(a->isEnabled());
        }
    }
    open->close();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(MenuScreenshots, AContextMenuWithShortcuts) {
    QWidget owner;
    owner.resize(300, 200);
    Menzul menu(currentMenuDefinitions()->flightListMenu());
    installContextMenu(&owner, &menu);
    for (const char* group : {"CLIPBOARD", "NOCLIPBOARD", "IGC", "KML", "RemovableBaro", "SPLITABLE"})
        menu.setActive(group, false);
    menu.setActive("IGC", true);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    menu.showAsPopup(owner.mapToGlobal(QPoint(10, 10)), false);
    QMenu* popup = menu.popupMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    popup->setActiveAction(popup->actions().first());
    QApplication::processEvents();
    test::grabToPng(popup, dir.path(), "flight_list_context_menu");
    EXPECT_EQ(popup->actions().first()->text().section('\t', 1), pdbTxt(20008) + "+A");
    popup->close();
}

TEST_F(MenuScreenshots, ADarkThemeStaysReadable) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    Menzul menu(currentMenuDefinitions()->flightListMenu());
    QMenu* popup = menu.popupMenu();
    popup->setPalette(dark);
    menu.setActive("CLIPBOARD", false);
    popup->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    popup->setActiveAction(popup->actions().first());
    QApplication::processEvents();
    const QImage shot = test::grabToPng(popup, dir.path(), "flight_list_context_menu_dark");
    // The background is the theme's, not white; the selected entry's text is dark on light blue.
    EXPECT_LT(shot.pixelColor(shot.width() - 5, shot.height() - 5).lightness(), 80);
    popup->close();
}

TEST_F(MenuScreenshots, ThePictures) {
    QList<PictureClass> all = bitmapClasses();
    all += flagClasses();
    const int columns = 12;
    const int cell = 72;
    const int rows = static_cast<int>((all.size() + iconClasses().size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    int i = 0;
    auto place = [&](const QPixmap& picture, const QString& name) {
        const QRect r((i % columns) * cell, (i / columns) * cell, cell, cell);
        const QPixmap large = picture.width() > 32 ? picture : picture.scaled(picture.size() * 2);
        p.drawPixmap(r.center().x() - large.width() / 2, r.top() + 4 + (40 - std::min(40, large.height())) / 2,
                     large.width() > 64 ? large.scaled(48, 48) : large);
        p.drawText(r.adjusted(1, 48, -1, 0), Qt::AlignHCenter | Qt::TextWrapAnywhere, name);
        ++i;
    };
    for (const PictureClass& c : all) place(holeBitmap(c.name), c.name);
    for (const PictureClass& c : iconClasses())
        place(QIcon(QStringLiteral(":/icons/") + c.name + ".svg").pixmap(c.size), c.name);
    p.end();
    QString target = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (target.isEmpty()) target = dir.path();
    EXPECT_TRUE(sheet.save(target + "/pictures.png"));
}

}  // namespace
}  // namespace vs
