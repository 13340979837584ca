#pragma once
// DOWNLOAD and its subclasses: one file that the online update offers, fetches and puts in
// place. The items travel in the program's XML object format: the download service lists
// them, and the download descriptor that the main window writes holds them.
//
// Addresses and targets carry tokens that an item replaces when it runs: "%download%" in
// FULLURL stands for the download service's address (downloadServer()), "%workdir%",
// "%datadir%" and "%standarddatadir%" in LOCALFILE for the program folder, the data folder
// and the standard data folder. A target must lie below one of these folders and an
// address below the download service's address; an item that names anything else is
// refused and never offered.
//
//   const auto items = readDownloadItems(answer);      // nullopt: no readable list
//   for (const auto& item : *items)
//       if (item->requestDownload() && item->run(&mainWindow)) item->processDownload();
//       else showError(item->lastErr());

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "online/http.h"
#include "persistence/persistent.h"

namespace vs {

// Who follows an item's transfer: the HTTP reader's progress and the caption of the
// transfer (the main window's DOWNLOADTEXT, set to the item's description before and back
// to empty after).
class DownloadOwner : public HttpProgressReceiver {
public:
    virtual void setDownloadText(const QString& text);
};

class Download : public SerializableBusinessObject {
public:
    VS_PERSISTENT(Download)

    QString fullUrl;         // FULLURL
    QString localFile;       // LOCALFILE
    QString description;     // DESCRIPTION
    QString version;         // VERSION
    bool optional = false;   // OPTIONAL
    bool suggested = false;  // SUGGESTED
    // FORCETIMESTAMP: "yyyyMMddhhmmss" of the service's copy; a fetched file gets it as its
    // modification time.
    QString forceTimestamp;

    // REQUESTDOWNLOAD: TRUE when the item should be offered.
    virtual bool requestDownload() const;
    // RUN: fetches the file into a temporary file beside the target; TRUE on success, else
    // lastErr() says why. A fetched file under 4000 bytes is shown to the download server's
    // judgement of short answers first.
    bool run(DownloadOwner* owner = nullptr);
    // PROCESSDOWNLOAD: puts the fetched file in place; TRUE when it is there.
    virtual bool processDownload();
    // LASTERR: the text of the last failure; empty after success.
    QString lastErr() const { return lastErr_; }

    // LOCALFILE with its token replaced; empty when it names no place the item may write.
    QString localPath() const;
    // FULLURL with "%download%" replaced; empty when there is no download service address
    // or the address does not lie below it.
    QString address() const;
    // The temporary file of the last successful run (empty before and after installation).
    QString fetchedFile() const { return fetched_; }

protected:
    void fail(const QString& text);
    QString lastErr_;
    QString fetched_;
};

// DOWNLOADPROGRAM: a new version of the program. It is stored where LOCALFILE says and the
// user is told where; it is never started or run from here.
class DownloadProgram : public Download {
public:
    VS_PERSISTENT(DownloadProgram)
    bool processDownload() override;
};

// DOWNLOADNEWER: offered only when the installation's copy is missing or older than the
// service's (VERSION "yyyyMMdd" against the local file's date, FORCETIMESTAMP against its
// time stamp).
class DownloadNewer : public Download {
public:
    VS_PERSISTENT(DownloadNewer)
    bool requestDownload() const override;
};

// DOWNLOADHGTLIST and DOWNLOADMAPLIST: the server's lists of elevation tiles and relief
// archives; once in place, their text goes to the receiver that the tile lists installed.
class DownloadHgtList : public Download {
public:
    VS_PERSISTENT(DownloadHgtList)
    bool processDownload() override;
};
class DownloadMapList : public Download {
public:
    VS_PERSISTENT(DownloadMapList)
    bool processDownload() override;
};
using TileListReceiver = std::function<void(const QString& text)>;
void setHgtListReceiver(TileListReceiver receiver);
void setMapListReceiver(TileListReceiver receiver);

// Registers the download classes with the class registry (again does no harm).
void registerOnlineClasses();

// The items of a list in the program's XML object format, as the download service answers
// it; nullopt when the text is no readable list. Entries that are not download items are
// dropped with a trace line.
std::optional<QList<std::shared_ptr<Download>>> readDownloadItems(const QString& text);

}  // namespace vs
