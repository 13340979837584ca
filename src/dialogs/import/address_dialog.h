#pragma once
// DLGFILELIST: collects IGC files from the web by their addresses. While it is open (and
// the program was online when it opened) it looks at the clipboard once a second; an
// address of an IGC file or of a contest flight page that the user copies there is taken
// off the clipboard, fetched and kept in the temporary folder when the answer is an IGC
// text. OK hands the collected files to the IGC import.
//
//   auto* d = new DlgFileList(mainWindow, online, [](const QStringList& files) {...});
//   d->show();                              // modeless; deleted when it closes
//
// An address already on the clipboard when the dialog opens is fetched at the first tick,
// as the pilot copied it for this dialog. Nothing fetched is ever run, and the file names
// come from the online services' safe name rule, so an address cannot write outside the
// folder. The downloads stay in the dialog's own download folder until the import has taken
// them; the folder goes with the dialog.

#include <QStringList>
#include <functional>

#include "foundation/download_folders.h"
#include "ui/html_dialog.h"

class QTimer;

namespace vs {

class DlgFileList : public DlgHtml {
    Q_OBJECT
public:
    using Import = std::function<void(const QStringList& files)>;
    DlgFileList(QWidget* owner, bool online, Import import);
    ~DlgFileList() override;

    static constexpr int downloadTimerId() { return 15; }
    // Where the downloads are kept (a folder below TMP~ of its own).
    QString downloadFolder() const { return folder_.path(); }
    // The downloaded IGC files, in download order, each once.
    QStringList fileName() const { return downloads_; }
    // The addresses refused as not being IGC files.
    QStringList refused() const { return refused_; }
    bool timerRunning() const;

    // One look at the clipboard (the timer's work).
    void checkClipboard();
    // Fetches the address unless its file is already in the list; TRUE when a file was added.
    bool getIgc(const QString& address);

    void pshFileListOk();
    void pshFileListCancel();

private:
    void enableDownloadTimer(bool on);
    void showList();

    Import import_;
    DownloadFolder folder_;
    QTimer* timer_;
    QStringList downloads_;
    QStringList refused_;
    // Set at opening so that the first tick reads what was copied before.
    bool clipboardChanged_ = true;
};

// IMPORTIGCS in its by-address form: opens the dialog (modeless, deleted when closed);
// OK calls import with the files.
DlgFileList* openAddressDialog(QWidget* owner, bool online, DlgFileList::Import import);

}  // namespace vs
