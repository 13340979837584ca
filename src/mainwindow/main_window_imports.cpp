#include "mainwindow/main_window_imports.h"

#include "ui/menus/command_registry.h"
#include "mainwindow/flight_windows.h"
#include "mainwindow/flychart_import.h"
#include "mainwindow/main_window.h"
#include "mainwindow/print_statistics.h"
#include "mainwindow/rolx_import.h"

namespace vs {

void registerImportAndPrintCommands(SdiLogbuch& window) {
    CommandRegistry* commands = window.commands();
    commands->add(QStringLiteral("ImportRolXTxt"), [&window] { importRolXTxt(window, {}); });
    commands->add(QStringLiteral("ImportFlyChartTxt"), [&window] { importFlyChartTxt(window, {}); });
    commands->add(QStringLiteral("SHOWDLGBAROMODAL"), [&window] { showBaroCommand(window, false); });
    commands->add(QStringLiteral("SHOWDLGBAROMAPONLY"), [&window] { showBaroCommand(window, true); });
    commands->add(QStringLiteral("Print"), [&window] { printFlights(window); });
    window.setFileImporter(QStringLiteral("IMPORTROLXTXT"), [](const QStringList& files) {
        if (SdiLogbuch* w = SdiLogbuch::instance(); w && !files.isEmpty()) importRolXTxt(*w, files.first());
        return true;
    });
    window.setFileImporter(QStringLiteral("IMPORTFLYCHARTTXT"), [](const QStringList& files) {
        if (SdiLogbuch* w = SdiLogbuch::instance(); w && !files.isEmpty()) importFlyChartTxt(*w, files.first());
        return true;
    });
}

}  // namespace vs
