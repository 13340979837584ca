#pragma once
// The flight editor as the main window's lower pane: the standard or JAR-style editor
// hosted by the main window, its statistics and totals drawn by the flight list into the
// bar chart, the list's current flight and selection.
//
//   auto* window = new vs::SdiLogbuch({listPane, vs::flightEditorPane()});

#include <QComboBox>
#include <QScrollArea>
#include <QVariantList>
#include <algorithm>

#include "dialogs/settings/bar_chart.h"
#include "logbook/logbuch.h"
#include "logbook/statistic_presets.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"
#include "windows/editors/info_panes.h"
#include "ui/menus/command_registry.h"
#include "mainwindow/flight_windows.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "wiring/flight_list_wiring.h"

namespace vs {

class MainFlightEditorPane : public FlightEditorPane, public EditorHost {
public:
    MainFlightEditorPane(SdiLogbuch& owner, const QString& flightClass) : owner_(owner) {
        editor_ = flightClass.isEmpty() ? createStandardEditor(*this) : createJarEditor(*this);
        if (!flightClass.isEmpty()) {
            QPalette p = editor_->palette();
            p.setColor(QPalette::Window, QColor(255, 255, 192));
            editor_->setPalette(p);
        }
    }
    ~MainFlightEditorPane() override { delete editor_; }

    FlightEditor* editor() const { return editor_; }

    // ---- what the main window asks of the editor ------------------------------------------
    QWidget* widget() override { return editor_; }
    QString className() const override { return editor_->className(); }
    FlightPtr flight() const override { return editor_->flight(); }
    // The list has committed (or the pilot declined) when it left its row.
    void reread(const FlightPtr& flight) override { editor_->reread(flight, true); }
    int statMode() const override { return editor_->statMode(); }
    void setStatMode(int mode) override { editor_->setStatMode(mode); }
    QStringList chartPreset() const override { return editor_->chartPreset(); }
    void setChartPreset(const QStringList& charts) override { editor_->setChartPreset(charts); }
    QVariantList statisticsChoice() const override {
        const FlightEditor::StatisticsChoice c = editor_->statisticsChoice();
        return {c.statistic, c.preset, c.year, c.periodChosen};
    }
    void setStatisticsChoice(const QVariantList& choice) override {
        if (choice.size() < 4) return;
        editor_->setStatisticsChoice({choice.at(0).toInt(), choice.at(1).toInt(), choice.at(2).toInt(), choice.at(3).toBool()});
    }
    void fillComboBoxes() override {
        editor_->setComboChanged(true);
        editor_->fillComboBoxes();
    }
    void markComboChanged() override { editor_->setComboChanged(true); }
    void adjustBaroWindow() override { editor_->adjustBaroWindow(); }
    void removeInteractiveBaroLines() override { editor_->removeInteractiveBaroLines(); }
    void showFlightValues(const Flight& flight, const QStringList& properties) override {
        const FlightPtr shown = editor_->flight();
        if (shown.get() != &flight) return;
        for (const QString& p : properties) editor_->showValue(p, shown->property(p));
    }
    bool editInHand() const override { return editor_->edited(); }
    void keepEditInHand() override { editor_->pshSave(); }
    void dropEditInHand() override { editor_->pshCancel(); }
    void followFilter() override {
        if (editor_->statMode() == 1 || editor_->statMode() == 4) editor_->drawData(true);
    }
    void redrawFlightChart(const Flight& flight) override {
        BaroPane* chart = editor_->baroWindow();
        if (chart && chart->flight().get() == &flight) chart->redrawFlight();
    }

    // ---- what the editor asks of the main window ------------------------------------------
    FlightPtr listCurrentFlight() override { return owner_.browser() ? owner_.browser()->currentFlight() : nullptr; }
    QList<FlightPtr> visibleAndCheckedFlights() override { return owner_.visibleAndCheckedFlights(); }
    bool insertFlight(const FlightPtr& flight) override {
        FlightBrowser* b = browser();
        return b && b->insertFlight(flight);
    }
    void refreshCurrent() override {
        if (FlightBrowser* b = browser()) b->refreshCurrent();
    }
    void refreshRows(const QList<FlightPtr>& flights) override {
        if (FlightBrowser* b = browser()) b->refreshRowsOf(flights);
    }
    void setChange(bool changed) override { owner_.setChange(changed); }
    void editInHandChanged() override { owner_.refreshMenu(false); }
    void showFlightWindows() override { owner_.showFlightWindows(); }
    // Windows the program does not have yet are not offered as an error.
    void runWindowCommand(const QString& command) override {
        if (owner_.commands() && owner_.commands()->contains(command)) owner_.runCommand(command);
    }
    void showBaroWindow(const FlightPtr& flight, bool mapOnly) override { showBaro(owner_, flight, mapOnly, true); }
    QWidget* createChartBox(QWidget* parent) override { return new BarChart(parent); }
    void updateStatistics(QWidget* box, int statistic, const QString& period) override {
        auto* chart = dynamic_cast<BarChart*>(box);
        if (FlightBrowser* b = browser(); b && chart) b->setGraphGroupBox(*chart, b->filter(), statistic, period, 12);
    }
    void updateTotals(QWidget* box) override {
        auto* chart = dynamic_cast<BarChart*>(box);
        if (FlightBrowser* b = browser(); b && chart) b->setTotalsGroupBox(*chart, b->filter(), true);
    }
    QStringList statisticKinds() override {
        QStringList kinds;
        for (const StatisticDefinition& d : statisticDefinitions()) kinds << d.caption;
        return kinds;
    }
    QStringList statisticPeriods() override {
        int lastYear = 0;
        const LogbuchPtr logbook = mainLogbuch();
        return statisticPresets(logbook ? logbook->flights() : QList<FlightPtr>(), lastYear);
    }
    int newestFlightYear() override {
        int year = 0;
        if (const LogbuchPtr logbook = mainLogbuch())
            for (const FlightPtr& f : logbook->flights())
                if (f && f->flightDate().isValid()) year = std::max(year, f->flightDate().year());
        return year;
    }
    int visibleCount() override {
        FlightBrowser* b = browser();
        return b ? b->visibleCount() : 0;
    }
    int logbookCount() override {
        const LogbuchPtr logbook = mainLogbuch();
        return logbook ? logbook->count() : 0;
    }
    // The filter in the words the status bar gives it; its expression where it has none.
    QString filterText() override {
        FlightListPane* list = owner_.browser();
        if (!list || list->filter().isEmpty()) return {};
        const QString caption = list->filterCaption();
        return caption.isEmpty() ? list->filter() : caption;
    }
    bool online() override { return owner_.online(); }
    bool closing() override { return owner_.closing(); }
    void filterOnFlag(const QString& property, const QString& description) override {
        FlightBrowser* b = browser();
        if (!b) return;
        b->setFavoritesOnly(false);
        b->setFilter(RowFilter::flightFlag(property), true, description);
        b->recalculate();
        b->setNoMarkerChangeByMove(true);
        if (RowServer* s = b->server()) s->goTo(s->recNo());
    }

private:
    FlightBrowser* browser() const {
        auto* pane = dynamic_cast<MainFlightListPane*>(owner_.browser());
        return pane ? &pane->listWindow()->browser() : nullptr;
    }

    SdiLogbuch& owner_;
    FlightEditor* editor_ = nullptr;
};

// The main window's lower pane as the flight editor of the logbook's flight class.
FlightEditorFactory flightEditorPane();
// The flight list's links to the editor pane: the commit with its question when the list
// leaves a row, the value lists of its cell combos, a value typed into a cell shown.
FlightListPaneLinks editorLinksForFlightList();

// The main window's SHOWDLGIMAGES: the images window of the flight list's current flight,
// which then follows the list.
void installImagesWindow(SdiLogbuch& window);

}  // namespace vs
