// Files that reach the main window: dropped or opened files imported by their type, the
// IGC and GPX imports, and the activation of an opened logbook.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <utility>

#include "app/config.h"
#include "dialogs/import/address_dialog.h"
#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "logbook/logbuch.h"
#include "ui/file_dialogs.h"
#include "ui/html_dialog.h"
#include "ui/menus/command_registry.h"
#include "dialogs/places/dlg_locations.h"
#include "document/file_drop.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "document/gpx_import.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "windows/editors/baro_window.h"
#include "windows/flightlist/flight_browser.h"

namespace vs {

namespace {

constexpr int kTextOpenFile = 12014;

SdiLogbuch::FilesDialog& filesDialog() {
    static SdiLogbuch::FilesDialog dialog;
    return dialog;
}

}  // namespace

// An import that another window provides; the not-implemented box until it is installed.
void SdiLogbuch::runImporter(const QString& command, const QStringList& files) {
    const WorkInHand work;
    const FileImporter importer = importers_.value(command.toUpper());
    if (importer) importer(files);
    else CommandRegistry::notImplemented(command);
}

void SdiLogbuch::setFileImporter(const QString& command, FileImporter importer) {
    if (importer) importers_.insert(command.toUpper(), std::move(importer));
    else importers_.remove(command.toUpper());
}

void SdiLogbuch::setFilesDialog(FilesDialog dialog) {
    filesDialog() = std::move(dialog);
}

QStringList SdiLogbuch::chooseFiles(const QString& startFolder, const QString& mask, const QString& description) {
    const QString filter = (description.isEmpty() ? pdbTxt(98120) : description) + QStringLiteral(" (") +
                           mask.toUpper() + QLatin1Char(' ') + mask.toLower() + QLatin1Char(')');
    if (filesDialog()) return filesDialog()(startFolder, filter);
    return chooseOpenFiles(this, QString(), startFolder, filter);
}

void SdiLogbuch::drop(const QStringList& paths, bool fromEvent) {
    VS_SCOPE("SDILOGBUCH:DROP");
    // Dropped files come in no command: the import says itself that it is at work.
    const WorkInHand work;
    if (!dragging_) importFiles(dropList(paths, fromEvent));
    dragging_ = false;
}

bool SdiLogbuch::importPlaceFile(const QString& path) {
    if (importKindOf({path}) != ImportKind::Places) return false;
    const FileImporter importer = importers_.value(QStringLiteral("SHOWLOCATIONS"));
    if (!importer) {
        CommandRegistry::notImplemented(QStringLiteral("SHOWLOCATIONS"));
        return false;
    }
    return importer({path});
}

void SdiLogbuch::importFiles(const QStringList& paths) {
    VS_SCOPE("SDILOGBUCH:_IMPORTFILES");
    switch (importKindOf(paths)) {
    case ImportKind::None:
        if (paths.size() == 1 && listType(paths) == QLatin1String(".ZIP")) tellZipIsNoLogbook(paths.first());
        return;
    case ImportKind::Igc: {
        IgcImportArguments args;
        args.files = paths;
        importIgcs(args);
        return;
    }
    case ImportKind::Gpx:
        importGpx(paths);
        return;
    case ImportKind::Flg:
        runImporter(QStringLiteral("IMPORTFLG"), paths);
        return;
    case ImportKind::FlyChart:
        runImporter(QStringLiteral("IMPORTFLYCHARTTXT"), paths);
        return;
    case ImportKind::Places:
        runImporter(QStringLiteral("SHOWLOCATIONS"), paths.mid(0, 1));
        return;
    case ImportKind::Images:
        runImporter(QStringLiteral("IMPORTIMAGES"), paths);
        return;
    case ImportKind::RolX:
        runImporter(QStringLiteral("IMPORTROLXTXT"), paths);
        return;
    case ImportKind::XmlFile:
        break;
    }
    const QString file = paths.first();
    if (!holdsLogbook(file)) {
        runImporter(QStringLiteral("SHOWLOCATIONS"), {file});
        return;
    }
    LogbookFiles(logbookDocument()).openLogbookFile(file);
}

void SdiLogbuch::tellZipIsNoLogbook(const QString& archive) {
    // A backup made with "Logbook as ZIP" is taken back by unpacking it where logbooks live:
    // the pilot hears how, what it holds and what that would replace, rather than nothing.
    zulMessageBox(archiveIsNoLogbookText(archive), properPdbTxt(kTextOpenFile));
}

IgcImportResult SdiLogbuch::importIgcs(IgcImportArguments args) {
    // Also when another window asks for it (a split, a download by address).
    const WorkInHand work;
    return vs::importIgcs(*this, std::move(args));
}

void SdiLogbuch::importGpx(const QStringList& files) {
    VS_SCOPE("SDILOGBUCH:IMPORTGPX");
    if (!checkActualLogbuch()) return;
    QStringList list = files;
    if (list.isEmpty()) list = chooseFiles(igcStartFolder(currentConfig()->igcPath), QStringLiteral("*.gpx"));
    if (list.isEmpty()) return;
    IgcImportArguments args;
    args.files = convertGpxFiles(list, args.report);
    if (args.files.isEmpty()) {
        if (!args.report.isEmpty())
            zulMessageBox(pdbTxt(12028) + QStringLiteral("\r\n\r\n") + args.report, pdbTxt(10070));
        return;
    }
    importIgcs(args);
}

bool SdiLogbuch::heldFlightMayGo() {
    FlightBrowser* list = flightBrowser();
    return !list || list->heldFlightMayGo();
}

void SdiLogbuch::activateLogbuch(const std::shared_ptr<Logbuch>& logbook) {
    logbookDocument().activate(logbook);
}

void SdiLogbuch::showLogbook(const std::shared_ptr<Logbuch>& logbook) {
    if (logbook->flightClass() != symFlightClass_ || logbook->count() == 0) {
        symFlightClass_ = logbook->flightClass();
        setBrowser();
        setEditor();
    }
    // The list is set up anew for the logbook: it starts unfiltered, and the filter box and the
    // status bar say so.
    prepareFlightList();
    refreshBrowser(false);
    if (editor_) {
        editor_->fillComboBoxes();
        editor_->reread(nullptr);
    }
    // A chart window showed a flight of the logbook given up: it takes the new one's current
    // flight, or closes where there is none.
    const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
    for (const bool mapOnly : {false, true})
        if (BaroWindow* chart = BaroWindow::instance(mapOnly)) {
            if (current) chart->setFlight(current);
            else chart->close();
        }
}

QStringList SdiLogbuch::placeListsHeld() const {
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DlgLocations*>(w); d && d->isVisible() && d->listUnsaved())
            names << d->listInfo().value_or(d->windowTitle());
    return names;
}

QString SdiLogbuch::currentFlightId() const {
    const FlightPtr current = browser_ ? browser_->currentFlight() : nullptr;
    return current ? current->id() : QString();
}

void SdiLogbuch::returnToFlight(const QString& id, bool mainOrder) {
    refreshBrowser();
    if (!browser_) return;
    if (mainOrder) {
        browser_->restoreMainOrder();
        browser_->refreshAll();
    }
    const LogbuchPtr logbook = mainLogbuch();
    const int position = id.isEmpty() || !logbook ? 0 : logbook->getFlightIndexById(id);
    if (position > 0) {
        const FlightPtr flight = logbook->getFlight(position);
        returnListTo(flight, flight->marked());
    }
    if (editor_) editor_->reread(browser_->currentFlight());
}

void SdiLogbuch::showReport(const QString& html, const QString& title) {
    showHtml(this, html, title);
}

bool SdiLogbuch::checkActualLogbuch() {
    return vs::checkActualLogbuch();
}

QStringList SdiLogbuch::chooseIgcFiles(const QString& startFolder) {
    return chooseFiles(startFolder, QStringLiteral("*.igc"));
}

void SdiLogbuch::openAddressDialog() {
    // The dialog imports by itself: its files go through the IGC import, committed at once
    // when the setting asks for it.
    vs::openAddressDialog(this, online(), [this](const QStringList& files) {
        IgcImportArguments args;
        args.files = files;
        args.autoCommit = currentConfig()->downloadAutoImport;
        importIgcs(args);
    });
}

void SdiLogbuch::prepareFlightList() {
    if (!browser_) return;
    browser_->setFavoritesOnly(false);
    browser_->clearFilter();
}

void SdiLogbuch::importFinished(const QList<FlightPtr>& newFlights, const FlightPtr& last) {
    // The pilot goes on with the newest flight the import brought, else with the one he was on.
    FlightPtr shown = browser_ ? browser_->currentFlight() : nullptr;
    FlightPtr newest;
    for (const FlightPtr& f : newFlights)
        if (f && (!newest || Logbuch::sortKey(*f) > Logbuch::sortKey(*newest))) newest = f;
    if (newest) shown = newest;
    refreshBrowser(true);
    if (browser_ && last) browser_->gotoFlight(last);
    for (const FlightPtr& f : newFlights) f->setMarked(true);
    if (browser_) browser_->refreshAll();
    // The optimisation takes the ticked flights: the ones just imported.
    if (currentConfig()->varioAutoOptimize) optimizeFlightSet(std::nullopt, false);
    // Several ticked flights leave the editor blank for a group edit: the flight shown is
    // ticked alone.
    const LogbuchPtr logbook = mainLogbuch();
    if (browser_ && logbook && shown) {
        for (const FlightPtr& f : logbook->flights())
            if (f) f->setMarked(f == shown);
        browser_->suspendMarkerChange();
        browser_->gotoFlight(shown);
        browser_->resetMarkerChange();
        browser_->refreshBuffer();
    }
    if (browser_) refreshStatusBarCount(static_cast<int>(browser_->visibleFlights().size()));
    if (editor_ && browser_) editor_->reread(browser_->currentFlight());
}

}  // namespace vs
