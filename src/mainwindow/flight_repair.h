#pragma once
// Two repairs of the current logbook's flights from files: every IGC file read again
// (REREADALLIGCRAWDATA), and the pilot, glider and instrument texts compared with an
// older copy of the logbook and taken back from it (GETEDITABLEIGCSTRINGSFROMBACKUP).
// Both mark the logbook changed where a flight changed and leave saving to the user.

#include <QString>

#include "logbook/logbuch.h"

namespace vs {

// The counts of a comparison with a backup; they add up to the logbook's flight count.
struct BackupComparison {
    int equal = 0;
    int corrected = 0;
    int different = 0;
    int missing = 0;  // not in the backup
    int total = 0;
    // The closing box's text.
    QString summary() const;
};

// Asks first; with the second answer no the place list starts empty and the flights fill it
// again. Answers the number of flights re-read (-1: not run).
int rereadAllIgcRawData(const LogbuchPtr& logbook);

// Compares with the backup logbook, asking at each difference until the user lets the rest
// be corrected or left alone. The backup is only read.
BackupComparison compareWithBackup(Logbuch& current, const Logbuch& backup);

// The command: asks for the logbook file in the data folder, compares, shows the counts.
// Nothing when no file was chosen or it holds no logbook.
void getEditableIgcStringsFromBackup();

}  // namespace vs
