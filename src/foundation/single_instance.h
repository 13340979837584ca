#pragma once
// One running copy of the program per data folder. The copy that starts first holds a lock
// file in the data folder for its whole run; a second copy started on the same folder finds
// it held and must end before it writes anything. A lock left behind by a copy that ended
// abnormally on this computer (its process is gone) is taken over at once; one held by a copy
// on another computer (a shared network folder) cannot be checked, so the user decides.
//
//   DataFolderLock lock(dataDir());
//   if (!lock.tryLock() && !(lock.heldElsewhere() && userSaysItIsGone() && lock.takeOver()))
//       end;   // the lock goes with the object

#include <QLockFile>
#include <QString>

namespace vs {

// The lock file's name in the data folder.
inline constexpr char kDataFolderLockName[] = "volatiscriptor.lock";

class DataFolderLock {
public:
    explicit DataFolderLock(const QString& dataFolder);
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // TRUE when this run holds the data folder (also after taking over a stale lock).
    bool tryLock();
    // Who holds the lock when tryLock() failed: 0 and empty when the holder could not be read.
    qint64 holderPid() const;
    QString holderHost() const;
    // TRUE when the holder is a copy on another computer, whose process cannot be checked.
    bool heldElsewhere() const;
    // Removes the lock file of a holder known to be gone and takes the lock.
    bool takeOver();

private:
    QString fileName_;
    QLockFile lock_;
};

}  // namespace vs
