#pragma once
// The data folder's "TMP~/": downloads and conversions leave their files there, and the
// IGC import clears it when it ends. A window that keeps downloads until the pilot takes
// them holds a folder of its own below it, which it removes when it goes; clearing TMP~
// leaves every folder still held, so one window never empties another's downloads.
//
//   DownloadFolder downloads;                        // "…/DATA/TMP~/dl-a81xQz/"
//   tempFileFromUrl(address, downloads.path());
//   clearDownloads();                                // the rest of TMP~ goes
//
// User-interface thread only.

#include <QString>
#include <memory>

class QTemporaryDir;

namespace vs {

// DATADIR + "TMP~/".
QString downloadsRoot();

class DownloadFolder {
public:
    DownloadFolder();
    ~DownloadFolder();
    DownloadFolder(const DownloadFolder&) = delete;
    DownloadFolder& operator=(const DownloadFolder&) = delete;

    // The folder, ending in "/"; TMP~ itself when no folder of its own could be made.
    QString path() const;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

// Deletes what lies in TMP~ except the folders that DownloadFolder objects hold.
void clearDownloads();

}  // namespace vs
