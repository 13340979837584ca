#pragma once
// The main window's part of the flight list's flight commands: the choice of flights, the
// IGC import of split parts, the contest uploads and the list's reload. Kept in this
// header so that only the program, which links the main window, compiles it.
//
//   vs::installListFlightHooks();   // at start-up

#include "windows/flightlist/list_flight_commands.h"
#include "windows/main/contest_upload.h"
#include "windows/main/igc_import.h"
#include "windows/main/main_window.h"

namespace vs {

inline void installListFlightHooks() {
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
        return !w->importIgcs(args).added.isEmpty();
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
    setListFlightHooks(std::move(hooks));
}

}  // namespace vs
