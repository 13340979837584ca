#include "mainwindow/main_window_imports.h"

#include "ui/menus/command_registry.h"
#include "mainwindow/flight_windows.h"
#include "document/flychart_import.h"
#include "mainwindow/main_window.h"
#include "mainwindow/print_statistics.h"
#include "document/logbook_document.h"
#include "document/rolx_import.h"

namespace vs {

void registerImportAndPrintCommands(SdiLogbuch& window) {
    CommandRegistry* commands = window.commands();
    commands->add(QStringLiteral("ImportRolXTxt"), [] { importRolXTxt(logbookDocument(), {}); });
    commands->add(QStringLiteral("ImportFlyChartTxt"), [] { importFlyChartTxt(logbookDocument(), {}); });
    commands->add(QStringLiteral("SHOWDLGBAROMODAL"), [&window] { showBaroCommand(window, false); });
    commands->add(QStringLiteral("SHOWDLGBAROMAPONLY"), [&window] { showBaroCommand(window, true); });
    commands->add(QStringLiteral("Print"), [&window] { printFlights(window); });
    window.setFileImporter(QStringLiteral("IMPORTROLXTXT"), [](const QStringList& files) {
        if (SdiLogbuch::instance() && !files.isEmpty()) importRolXTxt(logbookDocument(), files.first());
        return true;
    });
    window.setFileImporter(QStringLiteral("IMPORTFLYCHARTTXT"), [](const QStringList& files) {
        if (SdiLogbuch::instance() && !files.isEmpty()) importFlyChartTxt(logbookDocument(), files.first());
        return true;
    });
}

}  // namespace vs
