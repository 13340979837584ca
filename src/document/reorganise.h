#pragma once
// The clean-ups of the data folder: every logbook given its own flight-file folder with
// the loose track files cleared away (loose IGC files kept in "ExtFileBackup"), the files
// no flight uses removed, and old log and error files deleted. This run's error file and
// the newest log are never deleted, and nothing outside the data folder and the backup
// folder is touched. Files that hold no logbook keep their names, and the reorganisation
// ends with a report of what it moved, deleted and kept.

#include <QString>

namespace vs {

// REORGANIZEEXTFILES: asks first. Answers the number of logbooks brought into shape (-1:
// not run).
int reorganizeExtFiles();
// CLEARLOGS: the number of old files it offers to delete ((err - 1) + (log - 1)).
int countOldLogs();
// Asks when there are old ones; answers the number deleted.
int clearLogs(bool clearDebugView = true);
// REMOVEORPHANDEDIGCS: needs a saved logbook; then the old logs are offered too.
void removeOrphanedIgcs();

}  // namespace vs
