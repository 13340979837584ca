#pragma once
// The main window's SHOWDLGIMAGES: the images window of the flight list's current flight,
// which then follows the list. Kept in this header so that only the program, which links
// the main window, compiles it.
//
//   vs::installImagesWindow(*mainWindow);

#include "windows/editors/images_window.h"
#include "windows/main/main_window.h"
#include "windows/main/panes.h"

namespace vs {

inline void installImagesWindow(SdiLogbuch& window) {
    if (!window.commands()) return;
    installImagesWindowCommand(*window.commands(), &window, [w = &window]() -> FlightPtr {
        return w->browser() ? w->browser()->currentFlight() : nullptr;
    });
}

}  // namespace vs
