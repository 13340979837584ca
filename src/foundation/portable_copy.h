#pragma once
// A portable copy of the program: the program with every file it needs, copied from the
// program folder into another folder (typically "Logbuch" on a USB stick), so that it can
// be started from there.

#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/drives.h"

namespace vs {

class Progress;

// The start script written beside the copied program. FAT drives keep no run bit, so the
// copy is started with "sh volatiscriptor.sh".
extern const QString kStartScriptName;

// The program's files, relative to the program folder, in copy order.
QStringList programFilesList();
// Replaces the list (the start-up tables set it); an empty list restores the default.
void setProgramFilesList(const QStringList& files);

// Optional files may be missing without stopping the copy: the manual "LB.pdf", the tile
// lists "MAPLIST" and "HGTLIST", and everything below "DATA/DEMO".
bool isOptionalProgramFile(const QString& entry);

// Where the pilot wants the portable copy: a plugged-in USB stick from the list, or a folder
// of any mounted volume chosen in a folder dialog (the list's last entry; asked for when no
// stick is plugged in). A chosen folder stands for the stick's root: the copy goes to its
// folder "volatiscriptor/" (a chosen folder of that name is taken itself). Nothing when the
// pilot cancels.
std::optional<UsbInfo> choosePortableCopyTarget();

// Copies every listed file to the same relative path below the target and writes the
// start script there. A missing or failed required file stops the copy at once, leaves
// what was copied so far and names the entry in failedFile. Without a progress of the
// caller the function shows its own, and an error box on failure. Progress advances by
// one step per file labelled with its name, or with progressBySize by the file's size
// divided by sizeDivisor. TRUE when every required file was copied, the start script was
// written and the target has a "DATA" folder.
bool copyProgramFiles(const QString& target, QString& failedFile, Progress* progress = nullptr,
                      bool progressBySize = false, qint64 sizeDivisor = 1);

}  // namespace vs
