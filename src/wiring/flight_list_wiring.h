#pragma once
// The flight list as the main window's upper pane: the pane interface the main window
// drives (rows, cursor, filter, commands, the toolbar's filter box) answered by the list
// window, and the main window's status bar, menu, editor and commands answered for the
// list. The list's own library stays below the main window's.
//
//   auto* window = new vs::SdiLogbuch(vs::programPanes(vs::programFlightListLinks()));

#include <QLabel>
#include <QStringListModel>
#include <QStringList>
#include <functional>

#include "foundation/trace.h"
#include "ui/status_bar.h"
#include "windows/flightlist/filter_box.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/flightlist/list_filters.h"
#include "windows/flightlist/list_flight_commands.h"
#include "document/igc_flight.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"

namespace vs {

// What the list pane reaches beyond the main window: the flight editor beside it (the
// list's library does not know the editors) and the places window (nor the place dialogs).
// Unset, the list works without them.
struct FlightListPaneLinks {
    std::function<bool(SdiLogbuch&, const QList<FlightPtr>&, bool, bool)> commitEditor;
    std::function<QList<std::pair<QString, QString>>(SdiLogbuch&)> editorComboBoxList;
    std::function<bool(SdiLogbuch&, const QString&, const QVariant&)> showEditorValue;
    std::function<void(SdiLogbuch&, const FlightPtr&)> editLocations;
    // The main window's part of the list's flight commands: the choice of flights, the IGC
    // import of split parts, the contest uploads and the list's reload.
    ListFlightHooks flightCommands;
};

class MainFlightListPane : public FlightListPane, public FlightListHost {
public:
    explicit MainFlightListPane(SdiLogbuch& owner, FlightListPaneLinks links = {})
        : owner_(owner), links_(std::move(links)), window_(new FlightListWindow(this)) {
        window_->browser().setFlightHooks(links_.flightCommands);
        window_->setObjectName(QStringLiteral("DTALOGBUCH"));
        // A list made anew (new settings, another flight class) takes over the toolbar's box.
        for (FilterBox* box : owner_.findChildren<FilterBox*>()) box->setList(window_);
    }
    ~MainFlightListPane() override { delete window_; }

    FlightListWindow* listWindow() const { return window_; }
    FlightListPaneLinks& links() { return links_; }

    // ---- what the main window asks of the list -------------------------------------------
    QWidget* widget() override { return window_; }
    // The list reads the main logbook itself, so the rows are the logbook's flights. The
    // filter stays on the rows read anew (a command's reload is no choice of the pilot's), with
    // its words in the status bar; one the rows cannot take any more goes, and they say so.
    void setFlights(const QList<FlightPtr>& /*flights*/) override {
        const RowFilter kept = browser().filter();
        const QString caption = currentFilterCaption();
        window_->setup();
        if (kept.isEmpty()) return;
        if (!browser().setFilter(kept, false, caption)) browser().clearFilter();
    }
    QList<FlightPtr> visibleFlights() override { return browser().visibleFlights(); }
    FlightPtr currentFlight() override { return browser().flight(); }
    FlightPtr flightInBuffer() override { return browser().flightInBuffer(); }
    QString filter() override { return browser().filter().text(); }
    QString filterCaption() override { return currentFilterCaption(); }
    // Filters are built from what the user clicked or typed, never read from text: the main
    // window only ever clears it this way.
    void setFilter(const QString& expression) override {
        if (expression.isEmpty())
            browser().setFilter(RowFilter());
        else
            VS_TRACE(QStringLiteral("flight list: filter text not taken"), expression);
    }
    void clearFilter() override { browser().clearFilter(); }
    void setFavoritesOnly(bool on) override { browser().setFavoritesOnly(on); }
    void setNoMarkerChangeByMove(bool on) override { browser().setNoMarkerChangeByMove(on); }
    void suspendMarkerChange() override { browser().suspendMarkerChange(); }
    void resetMarkerChange() override { browser().resetMarkerChange(); }
    void setNoRecordInfo() override { browser().setNoRecordInfo(); }
    void recalculate() override { browser().recalculate(); }
    void refreshBuffer() override { browser().refreshBuffer(); }
    // The main window places its list: that ticks no flight.
    void goTop() override { browser().goTop(); }
    void goBottom() override { browser().goBottom(); }
    // The main window's moves are its commands', never the pilot's Ctrl or Shift click.
    void gotoFlight(const FlightPtr& flight) override { browser().gotoFlightForCommand(flight); }
    void refresh() override { browser().refresh(); }
    void refreshAll() override { browser().refreshAll(); }
    void refreshCurrent() override { browser().refreshCurrent(); }
    void sortNew() override { browser().sortNew(); }
    void restoreMainOrder() override { browser().restoreMainOrder(); }
    void resetLayout() override { browser().resetLayout(); }
    void setCurrentChangedHandler(std::function<void(const FlightPtr&)> handler) override {
        currentChanged_ = std::move(handler);
    }
    QWidget* createFilterBox(QWidget* parent, int width) override {
        // The toolbar is made anew with the menu: the texts typed before stay with the pane.
        auto* box = new FilterBox(window_, parent);
        auto* model = new QStringListModel(entries_, box);
        box->setModel(model);
        box->setCurrentText(boxText_);
        box->setFixedWidth(width);
        const auto keep = [this, model] { entries_ = model->stringList(); };
        QObject::connect(model, &QAbstractItemModel::dataChanged, window_, keep);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, window_, keep);
        QObject::connect(model, &QAbstractItemModel::modelReset, window_, keep);
        QObject::connect(box, &QComboBox::currentTextChanged, window_,
                         [this](const QString& text) { boxText_ = text; });
        return box;
    }
    bool runCommand(const QString& name) override { return window_->runCommand(name); }

    // ---- what the list asks of the main window -------------------------------------------
    void refreshStatusBarCount(int visible) override { owner_.refreshStatusBarCount(visible); }
    void setStatusFilterText(const QString& text) override {
        if (ExtStatusBar* status = owner_.statusBarItems())
            if (QLabel* item = status->item(QStringLiteral("FILTER"))) item->setText(text);
    }
    void refreshMenu() override { owner_.refreshMenu(false); }
    void setChange(bool changed) override { owner_.setChange(changed); }
    bool closing() const override { return owner_.closing(); }
    void loadEditor(const FlightPtr& flight) override {
        if (currentChanged_) currentChanged_(flight);
    }
    bool commitEditor(const QList<FlightPtr>& selection, bool ignore, bool mayStay) override {
        return links_.commitEditor && links_.commitEditor(owner_, selection, ignore, mayStay);
    }
    QList<std::pair<QString, QString>> editorComboBoxList() const override {
        return links_.editorComboBoxList ? links_.editorComboBoxList(owner_) : QList<std::pair<QString, QString>>();
    }
    bool setEditorValue(const QString& property, const QVariant& value) override {
        return links_.showEditorValue && links_.showEditorValue(owner_, property, value);
    }
    void showEditorValues(const FlightPtr& flight, const QStringList& properties) override {
        if (!flight || !owner_.editor() || owner_.editor()->flight() != flight || !links_.showEditorValue) return;
        for (const QString& p : properties) links_.showEditorValue(owner_, p, flight->property(p));
    }
    int editorStatMode() const override { return owner_.editor() ? owner_.editor()->statMode() : 0; }
    void filterChanged() override {
        if (owner_.editor()) owner_.editor()->followFilter();
    }
    void removeInteractiveBaroLines() override {
        if (owner_.editor()) owner_.editor()->removeInteractiveBaroLines();
    }
    bool runShellCommand(const QString& name) override { return owner_.runCommand(name); }
    void showMap() override { owner_.showMap(false); }
    void removeAllIgcRawData(bool quiet) override { owner_.removeAllIgcRawData(quiet); }
    void editLocations(const FlightPtr& flight) override {
        if (links_.editLocations) links_.editLocations(owner_, flight);
    }
    void importImages() override { owner_.importImages({}); }
    void showImages() override { owner_.runCommand(QStringLiteral("SHOWDLGIMAGES")); }
    void kmlFromIgc(const FlightPtr& flight) override {
        if (flight) vs::kmlFromIgc(*flight, false);
    }
    // The list asks for this when the heap's used share passes 60 %; a process heap stays
    // above that all the time, so answering it would drop every track and rebuild the list
    // at each row change. Tracks are dropped from the menu command only.

private:
    FlightBrowser& browser() { return window_->browser(); }

    SdiLogbuch& owner_;
    FlightListPaneLinks links_;
    FlightListWindow* window_;
    QStringList entries_;
    QString boxText_;
    std::function<void(const FlightPtr&)> currentChanged_;
};

// The main window's upper pane as the flight list, each one made with these links.
FlightListFactory flightListPane(FlightListPaneLinks links = {});

// The main window's part of the list's flight commands.
ListFlightHooks mainWindowFlightCommands();
// The links the program gives its list: the editor pane beside it and the main window's part
// of the flight commands. The places dialog is added where the application is known.
FlightListPaneLinks programFlightListLinks();
// The program's two panes: the flight list with these links above the flight editor.
MainWindowPanes programPanes(FlightListPaneLinks links);

}  // namespace vs
