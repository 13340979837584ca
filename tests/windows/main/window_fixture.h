#pragma once
// The main window on top of the main fixture, with either the program's own panes as the
// program wires them (realPanes: the flight list, the flight editor and the list's hooks
// into the main window) or a flight list that only records what the main window asks of it.

#include <QWidget>

#include "main_fixture.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_object.h"
#include "windows/editors/flight_editor_pane.h"
#include "windows/flightlist/filter_box.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/flight_list_pane.h"
#include "windows/flightlist/list_filters.h"
#include "windows/flightlist/list_flight_hooks_main.h"
#include "windows/main/main_window.h"
#include "windows/main/panes.h"

namespace vs::test {

class RecordingList : public FlightListPane {
public:
    QWidget* widget() override { return &widget_; }
    void setFlights(const QList<FlightPtr>& flights) override { flights_ = flights; }
    QList<FlightPtr> visibleFlights() override { return flights_; }
    FlightPtr currentFlight() override { return current_; }
    FlightPtr flightInBuffer() override { return buffer; }
    QString filter() override { return filterText; }
    QString filterCaption() override { return filterText.isEmpty() ? QString() : "Filter " + filterText; }
    void setFilter(const QString& f) override {
        calls << "setFilter " + f;
        filterText = f;
    }
    void clearFilter() override {
        calls << "clearFilter";
        filterText.clear();
    }
    void setFavoritesOnly(bool on) override { calls << QStringLiteral("favorites %1").arg(on); }
    void setNoMarkerChangeByMove(bool) override { calls << "noMarkerChange"; }
    void setNoRecordInfo() override { calls << "noRecordInfo"; }
    void recalculate() override { calls << "recalculate"; }
    void refreshBuffer() override { calls << "refreshBuffer"; }
    void goTop() override { current_ = flights_.value(0); }
    void goBottom() override { current_ = flights_.isEmpty() ? nullptr : flights_.last(); }
    void gotoFlight(const FlightPtr& f) override { current_ = f; }
    void refresh() override {}
    void refreshCurrent() override { calls << "refreshCurrent"; }
    bool runCommand(const QString& name) override {
        calls << "command " + name;
        return true;
    }

    QStringList calls;
    QString filterText;
    FlightPtr buffer;

private:
    QWidget widget_;
    QList<FlightPtr> flights_;
    FlightPtr current_;
};

class WindowFixture : public MainFixture {
protected:
    void SetUp() override {
        MainFixture::SetUp();
        if (realPanes) {
            FlightBrowser::resetRunState();
            setCurrentFilterCaption({});
            installFlightListPane();
            installFlightEditorPane();
            installListFlightHooks();
        } else if (recordingList)
            setFlightListFactory([this](SdiLogbuch&) {
                list = new RecordingList;
                return list;
            });
        window = new SdiLogbuch;
        window->resize(1100, 700);
        // The program builds its menu and toolbar (with the list's filter box) once started.
        if (realPanes) window->refreshMenu(true);
    }
    void TearDown() override {
        delete window;
        setFlightListFactory({});
        if (realPanes) {
            setFlightEditorFactory({});
            flightListEditorLinks() = {};
            setListFlightHooks({});
            setCurrentFilterCaption({});
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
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

    // The real panes (with realPanes).
    MainFlightListPane* listPane() const { return dynamic_cast<MainFlightListPane*>(window->browser()); }
    MainFlightEditorPane* editorPane() const { return dynamic_cast<MainFlightEditorPane*>(window->editor()); }
    // Text typed into the toolbar's filter box and applied, as the pilot filters the list.
    void filterList(const QString& text) {
        auto* box = window->findChild<FilterBox*>(QStringLiteral("TOOLBARCOMBO"));
        ASSERT_TRUE(box) << "the toolbar has its filter box";
        box->setCurrentText(text);
        box->apply();
    }

    bool realPanes = false;
    bool recordingList = true;
    RecordingList* list = nullptr;
    SdiLogbuch* window = nullptr;
};

}  // namespace vs::test
