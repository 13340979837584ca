#pragma once
// "ReadDevice" on the main window: the instrument dialog over it, the IGC import for the
// drivers that deliver files, and the flight list's positioning; and the receiver test.
//
//   vs::installReadDevice(*window);   // once the main window is made

#include "dialogs/instrument/read_device.h"

namespace vs {

class SdiLogbuch;

// What "ReadDevice" asks of the main window.
ReadDeviceHooks readDeviceHooks(SdiLogbuch& window);
void installReadDevice(SdiLogbuch& window);

}  // namespace vs
