#include "wiring/flight_list_wiring.h"

#include "mainwindow/contest_upload.h"
#include "document/igc_import.h"
#include "wiring/flight_editor_wiring.h"

namespace vs {

FlightListFactory flightListPane(FlightListPaneLinks links) {
    return [links = std::move(links)](SdiLogbuch& owner) { return new MainFlightListPane(owner, links); };
}

ListFlightHooks mainWindowFlightCommands() {
    ListFlightHooks hooks;
    hooks.chooseFlights = [](const QString& title, const QList<FlightPtr>& offered) {
        SdiLogbuch* w = SdiLogbuch::instance();
        return w ? w->getSelectedFlights(title, true, true, false, true).flights() : offered;
    };
    hooks.importIgcs = [](const QStringList& files, const QString& remark, const FlightPtr& templateFlight) {
        SdiLogbuch* w = SdiLogbuch::instance();
        if (!w) return false;
        IgcImportArguments args;
        args.files = files;
        args.autoCommit = true;
        args.remark = remark;
        args.templateFlight = templateFlight;
        const IgcImportResult result = w->importIgcs(args);
        // Each file a new flight: a part that was refused, skipped or taken into a flight the
        // logbook holds (the template itself, when its identity came back) has none.
        if (result.cancelled || result.added.size() != files.size()) return false;
        for (const FlightPtr& f : result.added)
            if (!f || f == templateFlight || result.added.count(f) != 1) return false;
        return true;
    };
    hooks.uploadSingleFlight = [](const FlightPtr& flight, int target) {
        if (SdiLogbuch* w = SdiLogbuch::instance(); w && flight) uploadSingleFlight(*w, *flight, false, target);
    };
    hooks.refreshBrowser = [] {
        if (SdiLogbuch* w = SdiLogbuch::instance()) w->refreshBrowser();
    };
    hooks.showImages = [] {
        if (SdiLogbuch* w = SdiLogbuch::instance()) w->runCommand(QStringLiteral("SHOWDLGIMAGES"));
    };
    hooks.replaceAttributes = [](const QStringList& properties) {
        if (SdiLogbuch* w = SdiLogbuch::instance()) w->replaceAttributesFromClipboard(properties);
    };
    return hooks;
}

MainWindowPanes programPanes(FlightListPaneLinks links) {
    return {flightListPane(std::move(links)), flightEditorPane()};
}

FlightListPaneLinks programFlightListLinks() {
    FlightListPaneLinks links = editorLinksForFlightList();
    links.flightCommands = mainWindowFlightCommands();
    return links;
}

}  // namespace vs
