// The main window's two panes (flight list above, flight editor below), the flight class
// they are built for, reloading the list, and the selections of flights that commands
// work on.

#include <QLayout>
#include <QSet>
#include <QVariantList>
#include <QWidget>
#include <utility>

#include "app/config.h"
#include "dialogs/settings/statistics_window.h"
#include "foundation/message_boxes.h"
#include "foundation/profiler.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_set.h"
#include "logbook/logbuch.h"
#include "mainwindow/main_window.h"
#include "mainwindow/map_colours.h"
#include "mainwindow/panes.h"
#include "windows/editors/baro_window.h"
#include "windows/flightlist/flight_browser.h"

namespace vs {

namespace {

// "The current flight": the choice of flights when none is ticked.
constexpr int kTextCurrentFlight = 97700;

// A pane takes its widget with it.
template <class Pane>
void destroyPane(std::unique_ptr<Pane>& pane) {
    pane.reset();
}

}  // namespace

void SdiLogbuch::setBrowser() {
    VS_PROFILER();
    // The flight on the clipboard (a cut one too) is the document's: it waits for the list
    // made anew.
    destroyPane(browser_);
    VS_PROFILER(QStringLiteral("Destroy"));
    const std::shared_ptr<Config> config = currentConfig();
    flightBrowserUpdateLayout(symFlightClass_.isEmpty() ? config->layout : config->layoutFlightJar);
    browser_.reset(createFlightListPane(panes_.flightList, *this));
    VS_PROFILER(QStringLiteral("Init"));
    if (browser_) {
        QWidget* widget = browser_->widget();
        widget->setParent(centre_);
        static_cast<QBoxLayout*>(centre_->layout())->insertWidget(0, widget, 1);
        widget->show();
        browser_->setCurrentChangedHandler([this](const FlightPtr& flight) {
            if (editor_) editor_->reread(flight);
        });
        // The chart windows' titles name their flight as its row does, after every change the
        // list shows (an optimisation, an edit, a marker).
        if (FlightBrowser* list = flightBrowser())
            connect(list, &FlightBrowser::cellsChanged, this, [] {
                for (const bool mapOnly : {false, true})
                    if (BaroWindow* chart = BaroWindow::instance(mapOnly)) chart->updateCaption();
            });
        // The new list starts unfiltered (a language switch, new settings, another flight
        // class): the status bar and the filter box say so.
        browser_->clearFilter();
        refreshBrowser(false);
        refreshMenu(false);
        // Open statistics windows count the new list's flights (a language switch makes it anew).
        for (DlgStatModal* statistics : findChildren<DlgStatModal*>()) statistics->setSource(flightBrowser());
    }
    assignMenuLetters();
    VS_PROFILER();
}

void SdiLogbuch::setEditor() {
    VS_PROFILER();
    // The editor made anew (a language switch, new settings) would drop what the pilot typed
    // and did not save there yet: it goes into its flight first, a change of the logbook that
    // Save writes and every end asks about.
    if (editInHand()) keepEditInHand();
    FlightPtr shown;
    if (editor_) shown = editor_->flight();
    const int mode = editor_ ? editor_->statMode() : 1;
    // The new editor (a language switch makes one) shows the charts its predecessor showed.
    const QStringList charts = editor_ ? editor_->chartPreset() : QStringList();
    const QVariantList statistics = editor_ ? editor_->statisticsChoice() : QVariantList();
    destroyPane(editor_);
    setTotalsTable(symFlightClass_.isEmpty() ? totalsTableStandard() : totalsTableFlightJar());
    editor_.reset(createFlightEditorPane(panes_.flightEditor, *this, symFlightClass_));
    setCurrentGroupingTable(groupingTable());
    VS_PROFILER(QStringLiteral("Init"));
    if (editor_) {
        editor_->setStatMode(mode);
        editor_->setChartPreset(charts);
        editor_->setStatisticsChoice(statistics);
        QWidget* widget = editor_->widget();
        widget->setParent(centre_);
        centre_->layout()->addWidget(widget);
        widget->show();
        VS_PROFILER(QStringLiteral("Show"));
        // Without a remembered flight the editor shows the list's current one.
        editor_->reread(shown ? shown : (browser_ ? browser_->currentFlight() : nullptr));
        VS_PROFILER(QStringLiteral("ReRead"));
    }
    resizeLogbuch();
    assignMenuLetters();
    VS_PROFILER(QStringLiteral("Resize"));
}

void SdiLogbuch::resizeLogbuch() {
    // The layout keeps the editor at its own height under the list, which takes the rest.
    if (editor_) editor_->adjustBaroWindow();
}

void SdiLogbuch::setLogbuchClass() {
    VS_SCOPE("SDILOGBUCH:SETLOGBUCHCLASS");
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook) return;
    const QString title = pdbTxt(12125);
    if (logbook->count() != 0) {
        zulErrorBox(pdbTxt(12129), title);
        return;
    }
    const int answer = ui().choose(pdbTxt(12126), {pdbTxt(12127), pdbTxt(12128)},
                                   symFlightClass_ == QLatin1String("FLIGHTJAR") ? 2 : 1);
    logbook->setFlightClass(answer == 2 ? QStringLiteral("FLIGHTJAR") : QString());
    if (logbook->flightClass() != symFlightClass_) {
        symFlightClass_ = logbook->flightClass();
        setBrowser();
        setEditor();
    }
}

void SdiLogbuch::returnListTo(const FlightPtr& flight, bool ticked) {
    if (!browser_ || !flight) return;
    browser_->gotoFlight(flight);
    if (ticked || !flight->marked()) return;
    flight->setMarked(false);
    browser_->refreshBuffer();
    // The status bar counts the ticks it shows.
    refreshStatusBarCount(static_cast<int>(browser_->visibleFlights().size()));
}

void SdiLogbuch::refreshBrowser(bool keepMarks) {
    const LogbuchPtr logbook = mainLogbuch();
    if (!browser_ || !logbook) return;
    // Rebuilding the rows and each cursor move below change the ticks; the ticks a command
    // left (the flights it worked on) are put back afterwards. Otherwise the flight the list
    // stands on is ticked alone, and only if the pilot had ticked it: the rebuild ticks no
    // flight by itself.
    QSet<const Flight*> ticked;
    for (const FlightPtr& f : logbook->flights())
        if (f && f->marked()) ticked.insert(f.get());
    // The pilot's flight stays current: the editor and the cell the pilot types into stay
    // on it (a flight the logbook no longer holds leaves the list on its top row).
    const FlightPtr current = browser_->currentFlight();
    browser_->setFavoritesOnly(false);
    browser_->setFlights(logbook->flights());
    if (keepMarks) browser_->setNoMarkerChangeByMove(true);
    browser_->goBottom();
    if (keepMarks) browser_->setNoMarkerChangeByMove(true);
    browser_->goTop();
    browser_->refresh();
    browser_->sortNew();
    browser_->goTop();
    if (current && logbook->flights().contains(current)) {
        if (keepMarks) browser_->setNoMarkerChangeByMove(true);
        browser_->gotoFlight(current);
    }
    const FlightPtr standing = browser_->currentFlight();
    for (const FlightPtr& f : logbook->flights())
        if (f) f->setMarked(ticked.contains(f.get()) && (keepMarks || f == standing));
    browser_->refreshBuffer();
    refreshStatusBarCount(static_cast<int>(browser_->visibleFlights().size()));
}

QList<FlightPtr> SdiLogbuch::visibleFlights() const {
    return browser_ ? browser_->visibleFlights() : QList<FlightPtr>();
}

QList<FlightPtr> SdiLogbuch::checkedFlights() const {
    // The current flight first, marked or not, then the other marked ones.
    QList<FlightPtr> marked;
    const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
    if (current) marked.append(current);
    if (const LogbuchPtr logbook = mainLogbuch())
        for (const FlightPtr& f : logbook->flights())
            if (f && f->marked() && f != current) marked.append(f);
    return marked;
}

QList<FlightPtr> SdiLogbuch::visibleAndCheckedFlights() const {
    QList<FlightPtr> marked;
    for (const FlightPtr& f : visibleFlights())
        if (f && f->marked()) marked.append(f);
    return marked;
}

FlightSet SdiLogbuch::getSelectedFlights(const QString& caption, bool preselectLast,
                                         bool offerMarked, bool alternativeLastText,
                                         bool offerAll) {
    VS_SCOPE("SDILOGBUCH:GETSELECTEDFLIGHTS");
    const LogbuchPtr logbook = mainLogbuch();
    const QString title = caption.isEmpty() ? pdbTxt(12088) : caption;
    const QString filter = browser_ ? browser_->filterCaption() : QString();
    const bool filtered = browser_ && !browser_->filter().isEmpty();
    const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
    const bool ticked = logbook && logbook->countMarked() > 0;
    const bool marked = offerMarked && (ticked || current);
    // With no flight ticked the choice takes the flight the list stands on, and says so: the
    // status bar counts no tick.
    const QString markedText = ticked ? pdbTxt(12091) : pdbTxt(kTextCurrentFlight);
    const QString markedOfFilter = ticked ? pdbTxt1(12092, filter) : pdbTxt(kTextCurrentFlight);
    QStringList texts;
    QList<int> codes;
    if (!filtered && offerAll) {
        texts.append(pdbTxt(12090));
        codes.append(1);
    }
    if (!filtered && marked) {
        texts.append(markedText);
        codes.append(2);
    }
    if (filtered) {
        texts.append(filter);
        codes.append(3);
    }
    if (filtered && marked) {
        texts.append(markedOfFilter);
        codes.append(4);
    }
    texts.append(pdbTxt(alternativeLastText ? 12089 : 10076));
    codes.append(0);
    const int preselected = preselectLast ? qMax(1, static_cast<int>(texts.size()) - 1)
                                          : static_cast<int>(texts.size());
    const int answer = ui().choose(title, texts, preselected);
    const int code = answer >= 1 && answer <= codes.size() ? codes.at(answer - 1) : 0;
    switch (code) {
    case 1:
        return FlightSet(logbook ? logbook->flights() : QList<FlightPtr>(), pdbTxt(12093));
    case 2:
        return FlightSet(checkedFlights(), ticked ? pdbTxt(12094) : markedText);
    case 3:
        return FlightSet(visibleFlights(), filter);
    case 4:
        if (!ticked) return FlightSet(current ? QList<FlightPtr>{current} : QList<FlightPtr>(), markedOfFilter);
        return FlightSet(visibleAndCheckedFlights(), markedOfFilter);
    default:
        return FlightSet();
    }
}

}  // namespace vs
