/*
 * Gathers IGC files from copied web addresses and hands their paths to an import callback. The
 * timer calls checkClipboard(), which turns new clipboard text into a download address for
 * getIgc(); that fetches, checks and stores the text, and showList() redraws the page.
 * clipboardChanged_ is set by the clipboard's signal and cleared once the text has been dealt
 * with, so unchanged text is not examined twice.
 */
#include "dialogs/import/address_dialog.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTimer>

#include "dialogs/import/reference_store.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "online/contest_server.h"
#include "online/url_fetch.h"
#include "ui/form_texts.h"

namespace vs {

namespace {

QString countCaption(qsizetype n) {
    return QString::number(n) + QLatin1Char(' ') +
           formText(13471, QStringLiteral("IGC-Dateien gesammelt"));
}

}  // namespace

DlgFileList::DlgFileList(QWidget* owner, bool online, Import import)
    : DlgHtml(owner, formText(13470, QStringLiteral("Flüge per Adresse öffnen")), QString(), 500,
              400, true, false, false),
      import_(std::move(import)), timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("DLGFILELIST"));
    // OK imports before the window closes, cancel forgets the list.
    disconnect(okButton(), nullptr, this, nullptr);
    connect(okButton(), &QPushButton::clicked, this, &DlgFileList::pshFileListOk);
    disconnect(cancelButton(), nullptr, this, nullptr);
    connect(cancelButton(), &QPushButton::clicked, this, &DlgFileList::pshFileListCancel);
    timer_->setInterval(1000);
    // The timer rests during the check, so no second tick can enter it if a fetch lets events
    // through. The next second counts from the end of the check.
    connect(timer_, &QTimer::timeout, this, [this] {
        enableDownloadTimer(false);
        checkClipboard();
        enableDownloadTimer(true);
    });
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { clipboardChanged_ = true; });
    enableDownloadTimer(online);
    setWindowTitle(countCaption(0));
}

DlgFileList::~DlgFileList() {
    downloads_.clear();
    enableDownloadTimer(false);
}

bool DlgFileList::timerRunning() const { return timer_->isActive(); }

void DlgFileList::enableDownloadTimer(bool on) {
    if (on)
        timer_->start();
    else
        timer_->stop();
}

void DlgFileList::checkClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboardChanged_) return;
    const QString text = clipboard->text();
    // processIgcDownloadUrl() works on its argument, so the original text is kept for the trace.
    QString address = text;
    processIgcDownloadUrl(address);
    if (address.isEmpty()) {
        VS_TRACE(QStringLiteral("invalid URL:") + text.left(200));
        clipboardChanged_ = false;
        return;
    }
    // Clearing can raise dataChanged and set the flag again, so the flag is reset after it and not
    // before.
    clipboard->clear();
    clipboardChanged_ = false;
    getIgc(address);
}

bool DlgFileList::getIgc(const QString& address) {
    const QString file = tempFileFromUrl(address, folder_.path());
    // The file name is the key: two addresses that lead to the same name count as one, and the
    // second is not fetched.
    if (file.isEmpty() || downloads_.contains(file)) return false;
    const QString text = url2StringExtended(address);
    if (text.isEmpty() || !isIgcText(text)) {
        QFile::remove(file);
        refused_ << address;
        showList();
        return false;
    }
    // A file that cannot be written puts its address among the refused ones too.
    if (!string2File(text, file)) {
        refused_ << address;
        showList();
        return false;
    }
    downloads_ << file;
    showList();
    return true;
}

void DlgFileList::showList() {
    QString page = QStringLiteral("<HTML><BODY><FONT Face=\"Arial\" Size=\"2\">");
    // Names and addresses come from outside, so they are escaped before they enter the page.
    for (const QString& name : downloads_)
        page += name.toHtmlEscaped() + QStringLiteral("<BR>\r\n");
    if (!refused_.isEmpty()) {
        page += QStringLiteral("<P><FONT Color=\"#B00000\">") +
                formText(13472, QStringLiteral("keine IGC-Datei, nicht übernommen:")) +
                QStringLiteral("<BR>\r\n");
        for (const QString& address : refused_)
            page += address.toHtmlEscaped() + QStringLiteral("<BR>\r\n");
        page += QStringLiteral("</FONT></P>");
    }
    page += QStringLiteral("</FONT></BODY></HTML>");
    setText(page, false);
    setWindowTitle(countCaption(downloads_.size()));
}

void DlgFileList::pshFileListOk() {
    enableDownloadTimer(false);
    const QStringList files = downloads_;
    // The files lie in a folder that goes with the dialog, so the callback must have finished with
    // them before pshOk() closes the window.
    if (import_) import_(files);
    pshOk();
}

void DlgFileList::pshFileListCancel() {
    downloads_.clear();
    pshCancel();
}

// The dialog deletes itself on closing, so the returned pointer must not be used after that.
DlgFileList* openAddressDialog(QWidget* owner, bool online, DlgFileList::Import import) {
    auto* dialog = new DlgFileList(owner, online, std::move(import));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->showDialog();
    return dialog;
}

}  // namespace vs
