#pragma once
// The main window on top of the main fixture, with the program's own panes as the program
// wires them: the flight list, the flight editor and the list's hooks into the main window.

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "main_fixture.h"
#include "ui/boxes_in_front.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_object.h"
#include "wiring/flight_editor_wiring.h"
#include "windows/flightlist/filter_box.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/flight_list_window.h"
#include "wiring/flight_list_wiring.h"
#include "windows/flightlist/list_environment.h"
#include "windows/flightlist/list_filters.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"

namespace vs::test {

class WindowFixture : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        FlightBrowser::resetRunState();
        setCurrentFilterCaption({});
        panes = programPanes(programFlightListLinks());
        window = new SdiLogbuch(panes);
        window->resize(1100, 700);
        // The program builds its menu and toolbar (with the list's filter box) once started.
        window->refreshMenu(true);
    }
    void TearDown() override {
        delete window;
        setCurrentFilterCaption({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SdiLogbuch::setFilesDialog({});
        MainFixture::TearDown();
    }
    // The enabled state of the main menu's first item of that event.
    bool enabled(const QString& event) const {
        for (const auto& [name, number] : window->menu()->itemList())
            if (name.compare(event, Qt::CaseInsensitive) == 0)
                return window->menu()->action(number)->isEnabled();
        ADD_FAILURE() << "no item " << event.toStdString();
        return false;
    }
    FlightPtr addFlight(const QDate& date, bool marked = false) {
        auto f = Flight::create();
        f->setFlightDate(date);
        f->setTimeStart("10:00");
        f->setTimeLand("11:00");
        f->setId(date.toString("yyyyMMdd") + "10001100");
        f->setMarked(marked);
        logbook->addFlight(f, false, marked ? 1 : 0, true, true);
        return f;
    }

    // The flight chosen in the list and shown in the editor, as the pilot's click shows it.
    void showInEditor(const FlightPtr& f) {
        window->show();
        window->refreshBrowser();
        listPane()->gotoFlight(f);
        listPane()->listWindow()->browser().editorTimerFired();
        QCoreApplication::processEvents();
    }
    // A window that stands as a notice ("New in this version", say), shown as notices are.
    QPointer<QWidget> showNoticeWindow(const QString& title) {
        auto* notice = new QMessageBox(QMessageBox::Information, title, title, QMessageBox::Ok, window);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setModal(false);
        addNotice(notice);
        showNotice(notice);
        return notice;
    }

    // The real panes.
    MainFlightListPane* listPane() const { return dynamic_cast<MainFlightListPane*>(window->browser()); }
    MainFlightEditorPane* editorPane() const { return dynamic_cast<MainFlightEditorPane*>(window->editor()); }
    // Ctrl+click on each flight's row, as the pilot ticks (or unticks) flights beside the
    // current one, which a plain click ticks alone: the list's own move with Ctrl held.
    void ctrlClick(const QList<FlightPtr>& flights) {
        struct Ctrl : KeyState {
            bool ctrl() const override { return true; }
        };
        setKeyState(std::make_unique<Ctrl>());
        for (const FlightPtr& f : flights) listPane()->listWindow()->browser().gotoFlight(f);
        setKeyState(nullptr);
    }
    // Text typed into the toolbar's filter box and applied, as the pilot filters the list.
    void filterList(const QString& text) {
        auto* box = window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO"));
        ASSERT_TRUE(box) << "the toolbar has its filter box";
        box->setCurrentText(text);
        box->apply();
    }

    SdiLogbuch* window = nullptr;
    MainWindowPanes panes;
};

}  // namespace vs::test
