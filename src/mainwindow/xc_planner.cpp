#include "mainwindow/xc_planner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QToolBar>
#include <QUrl>
#include <cmath>

#include "app/config.h"
#include "dialogs/places/planner_window.h"
#include "foundation/shell.h"
#include "foundation/trace.h"
#include "logbook/flight_files.h"
#include "logbook/flight_map_pages.h"
#include "logbook/flight_places.h"
#include "places/location.h"
#include "ui/html_dialog.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

int xcPlannerAltitude(int maxA1) {
    return static_cast<int>(std::lround((maxA1 + 300) / 100.0)) * 100;
}

QString xcPlannerAddress(const FlightPtr& flight) {
    const std::shared_ptr<Config> config = currentConfig();
    const QString own = config ? config->rozurizizStandardUrl : QString();
    if (own.isEmpty()) return plannerAddress() + QStringLiteral("?getgpx=Volatiscriptor");
    QString address = own;
    const std::shared_ptr<Location> start = flight ? startLocation(*flight) : nullptr;
    if (!start) return address;
    address += start->asRozuriziParam() + asRozurizizTurnpoints(*flight) + QStringLiteral("&a=") +
               QString::number(xcPlannerAltitude(flight->maxA1())) + QStringLiteral("&l=") +
               (std::abs(config->xcFaktorNormal - 1.5f) < 1e-4f ? QStringLiteral("leonardo")
                                                               : QStringLiteral("xcontest"));
    return address;
}

namespace {

// The main window's client area below its tool bar.
QRect plannerArea(QMainWindow* mainWindow) {
    if (!mainWindow) return {};
    int toolBar = 0;
    for (const QToolBar* bar : mainWindow->findChildren<QToolBar*>())
        if (bar->isVisible() && bar->orientation() == Qt::Horizontal) toolBar = qMax(toolBar, bar->height());
    const QRect client = mainWindow->geometry();
    return QRect(client.topLeft(), QSize(client.width(), client.height() - toolBar));
}

}  // namespace

DlgHtml* xcPlannerWindow() { return plannerWindow(); }

QString openXcPlanner(const FlightPtr& flight, QMainWindow* mainWindow) {
    VS_SCOPE("SDILOGBUCH:PSHROZURIZIZ");
    const std::shared_ptr<Config> config = currentConfig();
    if (!config || config->rozurizizStandardUrl.isEmpty()) {
        showPlannerWindow(xcPlannerAddress(flight), plannerArea(mainWindow), placeViewsOnline(), mainWindow);
        return {};
    }
    openUrl(QUrl(xcPlannerAddress(flight), QUrl::TolerantMode));
    if (!flight || !startLocation(*flight)) return {};
    const QString igc = igcFullPath(*flight);
    if (igc.isEmpty() || !QFileInfo(igc).isFile()) return {};
    const QString folder = QFileInfo(igc).absolutePath() + QStringLiteral("/rozuriziz");
    const QString copy = folder + QStringLiteral("/rozuriziz.igc");
    QDir().mkpath(folder);
    // The planner's own temporary copy, made anew each time, never a file the logbook names.
    QFile::remove(copy);
    if (!QFile::copy(igc, copy)) {
        VS_TRACE(QStringLiteral("copy error"));
        return {};
    }
    VS_TRACE(copy, QFileInfo::exists(copy) ? QStringLiteral("exists") : QStringLiteral("missing"));
    // The desktop's file window is where the file can be dragged from onto the page.
    shellOpen(folder);
    return copy;
}

}  // namespace vs
