#include "dialogs/settings/statistics_window.h"

#include <QEvent>
#include <QVBoxLayout>

#include "dialogs/settings/bar_chart.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "logbook/statistic_presets.h"
#include "ui/dialog_group.h"
#include "ui/window_manager.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/list_statistics.h"

namespace vs {

DlgStatModal::DlgStatModal(QWidget* owner, const QString& symName)
    : DlgDialogWindow(owner, false), symName_(symName.toUpper()) {
    chart_ = new BarChart(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);
    setMinimumSize(minSize());
}

DlgStatModal::~DlgStatModal() {
    if (!filedName_.isEmpty() && getGlobal(filedName_).value<QObject*>() == this) killGlobal(filedName_);
}

QSize DlgStatModal::minSize() const {
    // The totals list some thirty rows.
    return totals_ ? QSize(440, 560) : QSize(360, 260);
}

void DlgStatModal::setSource(FlightBrowser* browser) {
    source_ = browser;
}

FlightBrowser* DlgStatModal::source() const {
    return source_;
}

void DlgStatModal::setTotalMode() {
    totals_ = false;
}

void DlgStatModal::calc() {
    if (!source_) return;
    if (totals_)
        source_->setTotalsGroupBox(*chart_, filter_, false);
    else
        source_->setGraphGroupBox(*chart_, filter_, statistic_, grouping_, 0);
}

void DlgStatModal::setStatMode(int statisticNumber, const QString& grouping) {
    statistic_ = std::max(1, statisticNumber);
    grouping_ = grouping;
    wording_ = currentWording(statistic_);
    if (!totals_) calc();
}

DlgStatModal::Wording DlgStatModal::currentWording(int statisticNumber) {
    Wording w;
    const LogbuchPtr logbook = mainLogbuch();
    int lastYear = 0;
    w.periods = statisticPresets(logbook ? logbook->flights() : QList<FlightPtr>(), lastYear);
    const QList<StatisticDefinition> definitions = statisticDefinitions();
    if (statisticNumber >= 1 && statisticNumber <= definitions.size())
        w.kind = definitions.at(statisticNumber - 1).caption;
    w.over = pdbTxt(10020);
    w.count = pdbTxt(10060);
    w.flights = pdbTxt(18480);
    return w;
}

void DlgStatModal::changeEvent(QEvent* event) {
    DlgDialogWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void DlgStatModal::retranslate() {
    const Wording before = wording_;
    const Wording now = currentWording(statistic_);
    wording_ = now;
    if (before.over == now.over && before.kind == now.kind && before.periods == now.periods) return;
    // The same period, by its place in the list (the years and presets are the same flights').
    const int period = before.periods.indexOf(grouping_);
    const QString grouping = period >= 0 && period < now.periods.size() ? now.periods.at(period) : grouping_;
    // The editor's title: "<statistic> over <period>; count <n> flights[; filter]".
    QString title = windowTitle();
    const QString head = before.kind + QLatin1Char(' ') + before.over + QLatin1Char(' ') + grouping_ +
                         QStringLiteral("; ") + before.count + QLatin1Char(' ');
    if (!before.kind.isEmpty() && title.startsWith(head)) {
        QString rest = title.mid(head.size());
        const QString flights = QLatin1Char(' ') + before.flights;
        const qsizetype at = rest.indexOf(flights);
        if (at >= 0) rest.replace(at, flights.size(), QLatin1Char(' ') + now.flights);
        title = now.kind + QLatin1Char(' ') + now.over + QLatin1Char(' ') + grouping + QStringLiteral("; ") +
                now.count + QLatin1Char(' ') + rest;
        setWindowTitle(title);
    }
    grouping_ = grouping;
    calc();
}

QVariantList DlgStatModal::saveParams() const {
    return {statistic_, grouping_};
}

void DlgStatModal::restoreParams(const QVariantList& params) {
    // The settings file may hold anything here: a statistic that is not a number keeps the
    // one the window opened with.
    bool ok = false;
    const int number = params.value(0).toInt(&ok);
    setStatMode(ok ? number : statistic_, params.size() > 1 ? params.at(1).toString() : grouping_);
}

void DlgStatModal::updateSymName() {
    WindowManager* manager = windowManager();
    const QString base = symName_.isEmpty() ? registryClassName(this) : symName_;
    QString name = base;
    if (manager) {
        DialogGroup& group = manager->dialogGroup();
        for (int n = 2; group.getWindow(name) && group.getWindow(name) != this; ++n)
            name = base + QString::number(n);
        group.updateWindow(name, this);
    }
    if (!filedName_.isEmpty() && filedName_ != name && getGlobal(filedName_).value<QObject*>() == this)
        killGlobal(filedName_);
    addGlobal(name, static_cast<QObject*>(this));
    filedName_ = name;
}

DlgTotalModal::DlgTotalModal(QWidget* owner, const QString& symName)
    : DlgStatModal(owner, symName) {
    totals_ = true;
    setMinimumSize(minSize());
}

void DlgTotalModal::setTotalMode() {
    totals_ = true;
}

}  // namespace vs
