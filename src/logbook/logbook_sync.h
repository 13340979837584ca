#pragma once
// Comparing the logbook with a second copy of itself (in a cloud folder, another folder or
// on a USB stick) flight by flight, and bringing the two together through the list of
// differences, flight files included.
//
//   auto diffs = compareWithLogbuch(*mainLogbuch(), *other, syncaction::kCopyFromOther);
//   bool otherChanged = false;
//   QVariantList failed;
//   syncWithLogbuchDiffBased(*mainLogbuch(), *other, "USB", true, failed, nullptr,
//                            otherChanged, syncaction::kCopyFromOther);
//
// Flights are matched by ID, then by IGC file name without regard to letter case (a FAT
// stick does not keep it). The synchronisation only adds, replaces and removes the flights
// the list names; it deletes no file, and a file that cannot be copied is reported while the
// rest goes on. User-interface thread only.

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

#include "logbook/flight.h"

namespace vs {

class Logbuch;
class Progress;

namespace syncaction {
constexpr int kNothing = 0;
constexpr int kCopyToOther = 1;    // this logbook's flight into the other
constexpr int kCopyFromOther = 2;  // the other logbook's flight into this one
constexpr int kRemoveHere = 3;
constexpr int kRemoveThere = 4;
constexpr int kRemoveBoth = 5;
}  // namespace syncaction

// One difference: the flight here and there (either may be missing), the action the user
// chooses and the order key (0 both with different content, 1 only here, 2 only there).
struct SyncDifference {
    FlightPtr here;
    FlightPtr there;
    int action = syncaction::kNothing;
    int order = 0;
};

// COMPAREWITHLOGBUCH: the differences, changed pairs first, then flights only here, then
// flights only in the other logbook. Pairs differ by their content hash.
QList<SyncDifference> compareWithLogbuch(Logbuch& here, Logbuch& other, int defaultAction);

// The difference dialog (DLGSYNC3DIFF): shows the records for the target kind and lets the
// user change their actions in place; FALSE when the user cancelled. The synchronisation
// dialogs install it; without one nothing is synchronised.
using SyncDifferenceDialog =
    std::function<bool(QList<SyncDifference>& records, const QString& targetKind)>;
void setSyncDifferenceDialog(SyncDifferenceDialog dialog);

enum class SyncResult {
    Done,             // nothing to do, or every chosen action carried out
    Cancelled,        // the user cancelled the dialog: nothing changed
    OtherNotWritten,  // the actions ran, but the other logbook's file could not be written
};

// SYNCWITHLOGBUCHDIFFBASED: compares, shows the dialog and carries out the actions in both
// logbooks and both flight-file folders. This logbook is not written; the other one is, to
// its own path, when it changed. Failed copies are appended to failedCopies as
// {source, target} and shown once at the end.
SyncResult syncWithLogbuchDiffBased(Logbuch& here, Logbuch& other, const QString& targetKind,
                                    bool withFiles, QVariantList& failedCopies,
                                    Progress* progress, bool& otherChanged, int defaultAction);

// SYNCHWITHLOGBUCH: every flight of this logbook into the target with its files; the target
// is renumbered after each flight and not written.
void synchWithLogbuch(Logbuch& here, Logbuch& target, bool replace, bool withFiles,
                      QVariantList& failedCopies, Progress* progress);

// The flight's IGC and KML files (when forced or missing at the target) and, with files, its
// attached files that the target lacks or holds in another size, from one flight-file folder
// into another. Names compare without regard to letter case; nothing is deleted.
void copyFlightFilesForSync(Flight& flight, const QString& sourceFolder,
                            const QString& targetFolder, bool force, bool withFiles,
                            QVariantList& failedCopies, Progress* progress);

}  // namespace vs
