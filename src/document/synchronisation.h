#pragma once
// The file work of a synchronisation with a second installation of the program (cloud folder,
// any folder, USB stick), for the open logbook's document.
//
// A target installation is a folder with a data folder "DATA": the other logbook is the
// file of the local logbook's name in it, its place list "Locations.XML" there. The two
// logbooks and place lists are merged, overlays are copied both ways when newer, and every
// copied file is listed in the data folder's "SYNC.LOG".
//
//   if (readyToSynchronise(logbookDocument()))
//       synchronize(logbookDocument(), "/media/anna/STICK/volatiscriptor/", "USB", "STICK", false, false);

#include <QString>
#include <QVariantList>

namespace vs {

class LogbookDocument;

// Unsaved changes (the edit in hand among them) stop every synchronisation before anything is
// copied: the pilot hears why. TRUE when it may run.
bool readyToSynchronise(LogbookDocument& document);

// _SYNCHRONIZE: TRUE when the synchronisation ran to its end.
bool synchronize(LogbookDocument& document, const QString& targetFolder, const QString& kind,
                 const QString& displayName, bool createData, bool sqlite);

// The installation folder below a chosen folder: the folder itself when it holds
// "DATA/Locations.XML" or the logbook of that file name in "DATA" (with or without the
// program), else the nearest folder below it that holds the program or such a data folder;
// empty when there is none.
QString findInstallation(const QString& chosenFolder, const QString& logbookName = QString());

// TRUE when the chosen folder is the program's folder or lies above it (whole folder names,
// letter case ignored).
bool isOwnOrAboveProgramFolder(const QString& chosenFolder, const QString& programFolder);

// COPYNEWERRECURSIVE: every file matching the mask below the source copied to the same
// relative place below the target when it is newer or missing there. Links are not
// followed; each copy is appended to the log as {source, target}.
void copyNewerRecursive(const QString& sourceFolder, const QString& targetFolder,
                        const QString& mask, QVariantList* log = nullptr);

// The lines of "SYNC.LOG" and whether they hold logbook, place or flight data.
QByteArray syncLogText(const QVariantList& log);
bool syncLogChangedData(const QVariantList& log);

}  // namespace vs
