#pragma once
// The online update: which program and data files of the download service are newer than
// this installation's, the user's choice among them and their installation; and the import
// of IGC files by address.
//
//   registerOnlineCommands(mainWindow);          // CheckForOnlineUpdate, ImportIGCsByURL
//   auto items = getNextOnlineVersion(versionText(), downloadServer().downloadUrl);
//
// The service's address and its check value are settings (registry values "DownloadUrl"
// and "DownloadCheckValue" under "Software\Volatiscriptor\Online\"); nothing is built in.
// Lists and files are fetched over HTTPS only (the loopback host excepted); the items
// refuse targets outside the program's folders, and a fetched program is stored, never run.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/ui_services.h"
#include "online/download.h"

namespace vs {

class SdiLogbuch;
using DownloadPtr = std::shared_ptr<Download>;

// The service's check value (tests set their own; empty: the registry's).
void setDownloadCheckValue(const QString& value);
// DOWNLOADPARAMS: "hash=" + the lower-case MD5 of the check value followed by the name.
QString downloadParams(const QString& itemName);

// TRUE for an address the online commands may reach: HTTPS, or HTTP to the loopback host.
bool isSecureOrLoopbackAddress(const QString& address);

// GETNEWERDOWNLOADSFROMSUBDIR: the newer items of one subfolder of the service, sorted by
// their file names; none when stopWhen ended the wait for the list.
QList<DownloadPtr> getNewerDownloadsFromSubdir(const QString& subdir, bool offerMissing,
                                               bool suggestAll, bool required,
                                               const QString& addressTemplate,
                                               const std::function<bool()>& stopWhen = {});

// GETNEXTONLINEVERSION: the items to offer; nullopt when the service gave no usable answer
// or the pilot cancelled the wait (its progress box offers that), which stopped tells.
std::optional<QList<DownloadPtr>> getNextOnlineVersion(const QString& version,
                                                       const QString& baseAddress,
                                                       bool* stopped = nullptr);

// One row of the offer list.
struct DownloadOffer {
    DownloadPtr item;
    bool ticked = false;
};
// The offer list of the requested items: the program item first, then the others in their
// order; preselected are the program, place lists, suggested and required items.
QList<DownloadOffer> buildOfferList(QList<DownloadPtr> items);

// DLGDOWNLOADLIST: the user ticks rows; FALSE when cancelled. Tests set their own.
using DownloadListDialog = std::function<bool(QWidget* owner, QList<DownloadOffer>& rows)>;
void setDownloadListDialog(DownloadListDialog dialog);


// The main window's follower of a transfer: a progress window from the announced size to
// the end of the transfer, one step per chunk, captioned by the item's description.
class TransferProgress : public DownloadOwner {
public:
    void setDownloadText(const QString& text) override { text_ = text; }
    // DOWNLOADTEXT: the stored text, or the update's title when none is stored.
    QString downloadText() const;
    void downloadSize(qint64 bytes) override;
    bool advance(const QByteArray& chunk) override;
    void downloadComplete(qint64 bytes, const QString& error) override;
    qint64 bytes() const { return bytes_; }

private:
    QString text_;
    qint64 bytes_ = 0;
    bool opening_ = false;
    qint64 chunksBeforeWindow_ = 0;
    std::unique_ptr<Progress> progress_;
};

// DOWNLOADERROR: empty for a file, else the short error text to show: "(ERROR 440)" for an
// answer "ERROR 440: …", "(440 not found)" for other error pages.
QString downloadError(const QString& answer);

// CHECKFORONLINEUPDATE: automatic at start (silent when nothing is new) or from the menu.
void checkForOnlineUpdate(SdiLogbuch& window, bool automatic);

// The main window's update and by-address commands; also names the download service.
void registerOnlineCommands(SdiLogbuch& window);

}  // namespace vs
