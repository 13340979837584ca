#include "dialogs/settings/statistics_window.h"

#include <QVBoxLayout>

#include "dialogs/settings/bar_chart.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "ui/dialog_group.h"
#include "ui/window_manager.h"
#include "windows/flightlist/flight_browser.h"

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
    if (!totals_) calc();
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
