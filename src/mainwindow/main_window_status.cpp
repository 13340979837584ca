// The main window's status bar: memory text, six state icons, the place list's summary,
// the active filter and the flight counts; the four settings read through the window and
// the click handlers.

#include <QLabel>

#include "app/config.h"
#include "foundation/icons_choice.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "tracks/thermal_limits.h"
#include "ui/menus/command_registry.h"
#include "ui/status_bar.h"
#include "ui/window_manager.h"
#include "mainwindow/connection_probe.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "mainwindow/window_placement.h"

namespace vs {

void SdiLogbuch::buildStatusBar() {
    status_ = new ExtStatusBar(this);
    setStatusBar(status_);
    for (const StatusItemSpec& spec : statusItemSpecs()) {
        QLabel* item = status_->addItem(spec.name, QString(), spec.name == QLatin1String("FILTER") ? 1 : 0);
        const int width = statusItemWidth(spec, tablet_);
        item->setProperty("nominalWidth", width);
        if (spec.name == QLatin1String("FILTER")) {
            // The filter text takes what is left of the bar, up to its own width.
            item->setMinimumWidth(qMin(width, 120));
            item->setMaximumWidth(width);
        } else {
            item->setFixedWidth(width);
        }
        if (spec.icon) item->setAlignment(Qt::AlignCenter);
        else item->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (spec.name == QLatin1String("LOCATIONS")) refreshLocationInfo();
    }
    setItemText(QStringLiteral("FILTER"), pdbTxt(12619));
    setChangeIcon();
}

void SdiLogbuch::setItemIcon(const QString& item, const QString& icon) {
    if (!status_) return;
    QLabel* label = status_->item(item);
    if (!label) return;
    const QSize size = tablet_ ? QSize(24, 24) : QSize(16, 16);
    label->setPixmap(holeIcon(icon).pixmap(size));
    label->setProperty("iconName", icon.toUpper());
}

void SdiLogbuch::setItemText(const QString& item, const QString& text) {
    if (!status_) return;
    QLabel* label = status_->item(item);
    if (!label) return;
    label->setText(text);
    // A fixed item whose text is longer in this language grows to show it whole.
    if (label->minimumWidth() == label->maximumWidth() && label->pixmap().isNull() && !text.isEmpty())
        label->setFixedWidth(qMax(label->property("nominalWidth").toInt(), label->sizeHint().width()));
}

QString SdiLogbuch::statusIcon(const QString& item) const {
    QLabel* label = status_ ? status_->item(item) : nullptr;
    return label ? label->property("iconName").toString() : QString();
}

QString SdiLogbuch::statusText(const QString& item) const {
    QLabel* label = status_ ? status_->item(item) : nullptr;
    return label ? label->text() : QString();
}

void SdiLogbuch::refreshStatusBarCount(int visible) {
    const LogbuchPtr logbook = mainLogbuch();
    const int total = logbook ? logbook->count() : 0;
    setItemText(QStringLiteral("COUNT"), QString::number(visible) + QStringLiteral(" / ") +
                                             QString::number(total) + QStringLiteral(" [") +
                                             QString::number(visibleAndCheckedFlights().size()) +
                                             QLatin1Char(']'));
}

bool SdiLogbuch::magnetic() {
    const bool on = currentConfig()->magneticWindow;
    // With magnetic windows off no window stays docked.
    if (!on && manager_)
        for (QWidget* w : manager_->dockedWindows()) manager_->undockWindow(w);
    setItemIcon(QStringLiteral("MAGNETIC"), on ? QStringLiteral("icoMagnetic") : QStringLiteral("icoNoMagnetic"));
    return on;
}

bool SdiLogbuch::preferOwnMaps() {
    const bool on = currentConfig()->ownMaps;
    setItemIcon(QStringLiteral("OWNMAPS"), on ? QStringLiteral("icoOwnMaps") : QStringLiteral("icoNoOwnMaps"));
    return on;
}

bool SdiLogbuch::thermals() {
    const auto limits = std::dynamic_pointer_cast<ThermalLimits>(currentConfig()->thermalLimitsErmittlung);
    const bool on = limits && !limits->suppress();
    setItemIcon(QStringLiteral("THERMALS"), on ? QStringLiteral("icoThermals") : QStringLiteral("icoThermalsOff"));
    return on;
}

bool SdiLogbuch::online() {
    if (currentConfig()->noPing) {
        setItemIcon(QStringLiteral("ONLINE"), QStringLiteral("icoNoPing"));
        return true;
    }
    // The answer of the last test; a new one runs in the background when that is old.
    const bool on = probe_->state();
    setItemIcon(QStringLiteral("ONLINE"), on ? QStringLiteral("icoOnline") : QStringLiteral("icoOffline"));
    return on;
}

void SdiLogbuch::refreshLocationInfo() {
    const LocationListPtr places = LocationList::globalList();
    setItemText(QStringLiteral("LOCATIONS"),
                properPdbTxt(10080) + QStringLiteral(": ") +
                    QString::number(places ? places->countLocations() : 0) + QStringLiteral(" / ") +
                    properPdbTxt(10081) + QStringLiteral(": ") +
                    QString::number(places ? places->countAirspaces() : 0));
}

void SdiLogbuch::setupMemInfo(const QString& /*first*/, const QString& memoryText) {
    setItemText(QStringLiteral("MEMINFO"), memoryText);
}

void SdiLogbuch::notifyFilterClick() {
    if (!browser_ || browser_->filter().isEmpty()) return;
    browser_->setNoMarkerChangeByMove(true);
    browser_->setFavoritesOnly(false);
    browser_->setFilter(QString());
    setItemText(QStringLiteral("FILTER"), pdbTxt(14017));
    browser_->setNoRecordInfo();
    browser_->recalculate();
    browser_->setNoMarkerChangeByMove(true);
    browser_->refreshBuffer();
}

void SdiLogbuch::notifyThermalsClick() {
    runCommand(QStringLiteral("SetupThermikErmittlung"));
}

void SdiLogbuch::notifyMagneticClick() {
    currentConfig()->magneticWindow = !currentConfig()->magneticWindow;
    currentConfig()->writeToFile();
    settingsChanged();
}

void SdiLogbuch::notifyOwnMapsClick() {
    currentConfig()->ownMaps = !currentConfig()->ownMaps;
    currentConfig()->writeToFile();
    // Open map windows switch too; the icon follows with them.
    settingsChanged();
}

}  // namespace vs
