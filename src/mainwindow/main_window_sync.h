#pragma once
// Synchronisation with a second installation of the program (cloud folder, any folder, USB
// stick) and the portable copy of the program on a stick.
//
// A target installation is a folder with a data folder "DATA": the other logbook is the
// file of the local logbook's name in it, its place list "Locations.XML" there. The two
// logbooks and place lists are merged, overlays are copied both ways when newer, and every
// copied file is listed in the data folder's "SYNC.LOG".
//
//   registerSyncCommands(mainWindow);   // Sync, InstallOnUSB, CopyToUSB, Synch*
//
// The file work of a synchronisation is the open logbook's document's (document/
// synchronisation.h).
//
// On Linux a stick is a mounted removable volume; its installation is the folder
// "volatiscriptor/" on it, started by the start script that the copy writes.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "foundation/drives.h"

namespace vs {

class SdiLogbuch;

// The stick the user picks (default: the system's list) and whether the program runs from a
// stick (default: the system's answer); tests set their own, empty restores the default.
using UsbStickChooser = std::function<std::optional<UsbInfo>(bool ask, bool quiet)>;
void setUsbStickChooser(UsbStickChooser chooser);
using RemovableQuery = std::function<bool()>;
void setRunningFromRemovableQuery(RemovableQuery query);

// The main window's synchronisation and portable-installation commands.
void registerSyncCommands(SdiLogbuch& window);

// SYNC: the synchronisation dialog.
void sync(SdiLogbuch& window);
// SYNCHPATH, SYNCHDROPBOX, SYNCHUSB: find the target and synchronise with it.
void synchPath(SdiLogbuch& window);
void synchDropbox(SdiLogbuch& window);
void synchUsb(SdiLogbuch& window);
// INSTALLONUSB, COPYTOUSB: the program copied onto a chosen stick.
void installOnUsb(SdiLogbuch& window);
void copyToUsb(SdiLogbuch& window);

}  // namespace vs
