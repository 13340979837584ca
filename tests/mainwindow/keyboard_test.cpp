// The main window at the keyboard: Tab leaves the flight list for the editor and Enter
// does what a double-click does; the menus open with Alt and letters of their own while
// the list keeps its Alt keys; the notice about missing terrain heights takes the keyboard.

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include "app/language.h"
#include "geo/tile_lists.h"
#include "ui/qt_ui_services.h"
#include "windows/flightlist/flight_list_window.h"
#include "window_fixture.h"

namespace vs {
namespace {

class Keyboard : public test::WindowFixture {
protected:
    // The window shown and active with the keyboard in the list, as after a click into it.
    QAbstractItemView* focusList() {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        auto* grid = window->findChild<QAbstractItemView*>(QStringLiteral("FLIGHTBROWSER"));
        EXPECT_TRUE(grid);
        if (!grid) return nullptr;
        grid->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        return grid;
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    bool inEditor(const QWidget* w) const { return w && editorPane()->widget()->isAncestorOf(w); }
    // The column of that caption or field symbol.
    int column(const QString& symbol) const {
        const QList<GridColumn>& columns = listPane()->listWindow()->browser().columns();
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field.symbol == symbol || columns[c].field.caption == symbol) return c;
        ADD_FAILURE() << "no column " << symbol.toStdString();
        return 0;
    }
};

TEST_F(Keyboard, TabLeavesTheListForTheEditorAndEnterDoesWhatADoubleClickDoes) {
    const FlightPtr first = addFlight(QDate(2024, 5, 1));
    addFlight(QDate(2024, 5, 2));
    window->refreshBrowser();
    listPane()->gotoFlight(first);
    QAbstractItemView* grid = focusList();
    ASSERT_TRUE(grid);

    // Tab, and Ctrl+Tab as in controls that use Tab themselves, go on to the editor's first
    // field; Shift+Tab there comes back.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Tab, modifiers);
        ASSERT_TRUE(inEditor(focus())) << (focus() ? focus()->objectName().toStdString() : "no focus");
        EXPECT_EQ(focus()->objectName(), QStringLiteral("FLIGHTDATE"));
    }
    QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), grid);

    // Enter on the favourite picture switches the mark, as a double-click on it does.
    const FlightPtr current = listPane()->currentFlight();
    ASSERT_TRUE(current);
    const bool favourite = current->favorite();
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column("FAVORITEBITMAP")));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_NE(current->favorite(), favourite);
    EXPECT_EQ(focus(), grid);

    // On a cell the pilot may edit, Enter (as the double-click) and F2 open its editor in
    // place; Escape leaves it.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
        grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column(QStringLiteral("Area"))));
        QTest::keyClick(grid, key);
        ASSERT_TRUE(focus() && grid->isAncestorOf(focus()) && focus() != grid) << key;
        QTest::keyClick(focus(), Qt::Key_Escape);
        EXPECT_EQ(focus(), grid);
    }
}

TEST_F(Keyboard, MenusOpenWithLettersOfTheirOwnAndTheListKeepsItsAltKeys) {
    addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    // The list's Alt keys (the FLG import, read instrument, IGC, KML, recompute, optimise).
    const QString listKeys = QStringLiteral("FVIEOR");
    for (const char* language : {"GERMAN", "FRENCH", "ENGLISH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(QLatin1String(language)));
        window->refreshMenu(true);
        QAbstractItemView* grid = focusList();
        ASSERT_TRUE(grid);
        QString letters;
        for (QAction* title : window->menuBar()->actions()) {
            if (!title->menu()) continue;
            const QKeySequence keys = QKeySequence::mnemonic(title->text());
            if (title->text() == QLatin1String("?")) continue;  // no letter in it
            ASSERT_FALSE(keys.isEmpty()) << title->text().toStdString();
            const QChar letter = QChar(keys[0].key()).toUpper();
            EXPECT_FALSE(listKeys.contains(letter)) << title->text().toStdString();
            EXPECT_FALSE(letters.contains(letter)) << title->text().toStdString();
            letters += letter;
            // Alt and the letter, from the list, open that menu.
            QTest::keyClick(grid, Qt::Key(keys[0].key()), Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == title->menu(); }, 2000))
                << title->text().toStdString();
            if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
            if (QApplication::focusWidget() == window->menuBar()) QTest::keyClick(window->menuBar(), Qt::Key_Escape);
            // The test's screen gives the keyboard back to no window once a menu closes.
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            grid->setFocus();
            QApplication::processEvents();
        }
        EXPECT_EQ(letters.size(), 6);
    }
    // Alt+F in the list still runs the FLG import (its file dialog), no menu.
    QAbstractItemView* grid = focusList();
    const qsizetype dialogs = ui.fileDialogs.size();
    QTest::keyClick(grid, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(ui.fileDialogs.size(), dialogs + 1);
    EXPECT_FALSE(QApplication::activePopupWidget());
}

TEST_F(Keyboard, TheNoticeOfMissingTerrainTakesTheKeyboard) {
    QtUiServices services;
    UiServices* scripted = &vs::ui();
    setUiServices(&services);
    services.setOwner(window);
    resetTileLists();
    // As at start: the notice comes while the flights are read, before the main window is
    // on the screen.
    noteMissingTerrainData();
    QMessageBox* notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) notice = box;
        return notice != nullptr;
    }, 2000));
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == notice; }, 2000));
    // Enter answers the notice, not the list behind it.
    QPointer<QMessageBox> open(notice);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 2000));
    setUiServices(scripted);
    services.setOwner(nullptr);
    resetTileLists();
}

}  // namespace
}  // namespace vs
