// The online update check, its offer list and installation, and the import by address.

#include "mainwindow/version_check.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "app/application.h"
#include "app/config.h"
#include "foundation/file_copy.h"
#include "foundation/hashes.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/window_snapping.h"
#include "mainwindow/download_descriptor.h"
#include "mainwindow/download_list_dialog.h"
#include "foundation/ui_services.h"
#include "online/download.h"
#include "online/download_server.h"
#include "online/http.h"
#include "online/url_fetch.h"
#include "ui/menus/command_registry.h"
#include "mainwindow/main_window.h"

namespace vs {

namespace {

QString registryValue(const QString& name) {
    const QString value = getRegistryString(
        HKEY_CURRENT_USER, QStringLiteral("Software\\Volatiscriptor\\Online\\") + name);
    return value == QStringLiteral("NIL") ? QString() : value.trimmed();
}

std::optional<QString>& checkValueOverride() {
    static std::optional<QString> value;
    return value;
}

DownloadListDialog& listDialog() {
    static DownloadListDialog dialog;
    return dialog;
}

QString checkValue() {
    if (checkValueOverride()) return *checkValueOverride();
    return registryValue(QStringLiteral("DownloadCheckValue"));
}

// A list of the service, or nothing when the address may not be fetched, nothing came or
// the wait was stopped.
QString fetchList(const QString& address, const std::function<bool()>& stopWhen) {
    if (!isSecureOrLoopbackAddress(address)) {
        safeDebOut32({QStringLiteral("refused"), address.section(QLatin1Char('?'), 0, 0)});
        return {};
    }
    return url2StringUntil(address, stopWhen);
}

void traceItem(const Download& item) {
    safeDebOut32({item.description, item.fullUrl.section(QLatin1Char('?'), 0, 0), item.localFile,
                  item.version, item.forceTimestamp, item.optional, item.suggested});
}

bool isProgramItem(const DownloadPtr& item) {
    return item && dynamic_cast<const DownloadProgram*>(item.get()) != nullptr;
}

// The default offer dialog: the grid of the offered items with a tick per row.
bool defaultListDialog(QWidget* owner, QList<DownloadOffer>& rows) {
    DlgDownloadList dialog(owner, rows);
    return dialog.exec() == 1;
}

}  // namespace

void setDownloadCheckValue(const QString& value) {
    if (value.isNull())
        checkValueOverride().reset();
    else
        checkValueOverride() = value;
}

QString downloadParams(const QString& itemName) {
    return QStringLiteral("hash=") + mcHexMd5(checkValue() + itemName).toLower();
}

bool isSecureOrLoopbackAddress(const QString& address) {
    const QUrl url(address);
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0) return true;
    if (url.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0) return false;
    return url.host() == QStringLiteral("localhost") || QHostAddress(url.host()).isLoopback();
}

QList<DownloadPtr> getNewerDownloadsFromSubdir(const QString& subdir, bool offerMissing,
                                               bool suggestAll, bool required,
                                               const QString& addressTemplate,
                                               const std::function<bool()>& stopWhen) {
    const QString base = downloadServer().downloadUrl;
    const QString request = base + QStringLiteral("/downloadinfo.php?subdir=") + subdir +
                            QLatin1Char('&') + downloadParams({});
    safeDebOut32({request.section(QLatin1Char('?'), 0, 0), subdir});
    const auto listed = readDownloadItems(fetchList(request, stopWhen));
    QList<DownloadPtr> result;
    if (!listed || listed->isEmpty()) return result;
    for (const DownloadPtr& item : *listed) {
        if (!item) continue;
        // Where run() will write it; an item it would refuse is not offered.
        const QString local = item->localPath();
        if (local.isEmpty()) continue;
        const bool exists = QFileInfo::exists(local);
        if (!offerMissing && !exists) continue;
        if (item->forceTimestamp.isEmpty()) continue;
        if (exists && !(fileTimeStamp(local) < item->forceTimestamp)) continue;
        if (addressTemplate.isEmpty()) {
            item->fullUrl = base + QLatin1Char('/') + subdir + QLatin1Char('/') + item->fullUrl;
        } else {
            const QString file = subdir + QLatin1Char('/') + item->fullUrl;
            QString address = addressTemplate;
            address.replace(QStringLiteral("{file}"), file, Qt::CaseInsensitive);
            address.replace(QStringLiteral("{params}"), downloadParams(file), Qt::CaseInsensitive);
            item->fullUrl = base + QLatin1Char('/') + address;
        }
        item->optional = !required;
        if (exists || suggestAll) item->suggested = true;
        result.append(item);
    }
    std::stable_sort(result.begin(), result.end(), [](const DownloadPtr& a, const DownloadPtr& b) {
        return stripDir(a->localFile, true).toUpper() < stripDir(b->localFile, true).toUpper();
    });
    for (const DownloadPtr& item : *listed) if (item) traceItem(*item);
    safeDebOut32({QStringLiteral("nachher:")});
    for (const DownloadPtr& item : result) traceItem(*item);
    return result;
}

std::optional<QList<DownloadPtr>> getNextOnlineVersion(const QString& version,
                                                       const QString& baseAddress, bool* stopped) {
    VS_SCOPE("GETNEXTONLINEVERSION");
    std::unique_ptr<Progress> progress = ui().startProgress(
        {pdbTxt(98095), {pdbTxt(12031), baseAddress, pdbTxt(12032)}, 1});
    // A service that does not answer would hold the program for the whole time-out: the
    // pilot's cancel, and the close of the main window, end the wait.
    if (progress) progress->enableCancel(true);
    const auto cancelled = [&progress] { return progress && progress->cancelled(); };
    const auto stop = [&]() -> std::optional<QList<DownloadPtr>> {
        if (stopped) *stopped = cancelled();
        if (progress) progress->end();
        return std::nullopt;
    };
    QString digits;
    for (const QChar c : version)
        if (c.isDigit()) digits += c;
    const QString answer =
        fetchList(baseAddress + QStringLiteral("/updateinfo.php?") + downloadParams({}), cancelled);
    if (cancelled() || answer.isEmpty() || answer.contains(QStringLiteral("ERROR"), Qt::CaseInsensitive))
        return stop();
    QList<DownloadPtr> result;
    if (const auto items = readDownloadItems(answer)) {
        result = *items;
    } else {
        safeDebOut32({QStringLiteral("error ") + baseAddress, answer.left(500)});
    }
    const auto program = std::find_if(result.begin(), result.end(), isProgramItem);
    if (program != result.end()) {
        const QString offered = QString((*program)->version).remove(QLatin1Char('.'));
        if (!offered.isEmpty() && offered <= digits) result.erase(program);
    }
    result += getNewerDownloadsFromSubdir(QStringLiteral("OVERLAYS"), true, false, false, {}, cancelled);
    const QString tiles = QStringLiteral("getfile.php?file={file}&{params}");
    if (!cancelled())
        result += getNewerDownloadsFromSubdir(QStringLiteral("HGT.ZIP"), true, true, true, tiles, cancelled);
    if (!cancelled())
        result += getNewerDownloadsFromSubdir(QStringLiteral("managed/SRTM"), true, true, true, tiles, cancelled);
    // Stopped half way, the offer would be a part taken for the whole.
    if (cancelled()) return stop();
    for (const DownloadPtr& item : result) traceItem(*item);
    if (progress) progress->end();
    return result;
}

QList<DownloadOffer> buildOfferList(QList<DownloadPtr> items) {
    const auto program = std::find_if(items.begin(), items.end(), isProgramItem);
    if (program != items.end() && program != items.begin()) {
        DownloadPtr first = *program;
        items.erase(program);
        items.prepend(first);
    }
    QList<DownloadOffer> rows;
    for (const DownloadPtr& item : items) {
        if (!item || !item->requestDownload()) continue;
        const bool ticked = isProgramItem(item) ||
                            item->localFile.toUpper().contains(QStringLiteral(".LOC")) ||
                            item->suggested || !item->optional;
        rows.append({item, ticked});
    }
    return rows;
}

QString TransferProgress::downloadText() const {
    return text_.isEmpty() ? pdbTxt(12036) : text_;
}

void TransferProgress::downloadSize(qint64 bytes) {
    if (progress_ || opening_) return;
    bytes_ = 0;
    chunksBeforeWindow_ = 0;
    // The window handles events while it opens, so chunks can arrive before it is there:
    // they are counted and shown once it is.
    opening_ = true;
    progress_ = ui().startProgress({downloadText(),
                                    {downloadText() + QLatin1Char(' ') + pdbTxt(12032)},
                                    std::max<qint64>(bytes / HttpClient::kChunkSize, 1)});
    opening_ = false;
    if (!progress_) return;
    // The transfer stops at the next chunk once the pilot cancels.
    progress_->enableCancel(true);
    if (chunksBeforeWindow_ > 0) progress_->advance(std::exchange(chunksBeforeWindow_, 0));
}

bool TransferProgress::advance(const QByteArray& chunk) {
    bytes_ += chunk.size();
    if (opening_) ++chunksBeforeWindow_;
    if (progress_) progress_->update({});
    return !(progress_ && progress_->cancelled());
}

void TransferProgress::downloadComplete(qint64, const QString&) {
    if (progress_) progress_->end();
    progress_.reset();
}

QString downloadError(const QString& answer) {
    const QString text = answer.left(500);
    const bool error = text.contains(QStringLiteral("will nicht angezeigt werden")) ||
                       text.toLower().contains(QStringLiteral("parse error")) ||
                       text.left(6) == QStringLiteral("ERROR ") ||
                       text.contains(QStringLiteral(">440"));
    if (!error) return {};
    safeDebOut32({text.left(100)});
    if (text.startsWith(QStringLiteral("ERROR ")))
        return QLatin1Char('(') + text.section(QLatin1Char(':'), 0, 0).trimmed() + QLatin1Char(')');
    return QStringLiteral("(440 not found)");
}

void setDownloadListDialog(DownloadListDialog dialog) { listDialog() = std::move(dialog); }

void checkForOnlineUpdate(SdiLogbuch& window, bool automatic) {
    VS_SCOPE("CHECKFORONLINEUPDATE");
    // Without a server there is no one to ask; asked by the pilot, that is the answer.
    if (downloadServer().downloadUrl.isEmpty()) {
        if (!automatic) zulMessageBox(pdbTxt(99235), pdbTxt(12036));
        return;
    }
    bool stopped = false;
    const auto items = getNextOnlineVersion(versionText(), downloadServer().downloadUrl, &stopped);
    // Stopped by the pilot (or by the close of the window): the pilot knows, nothing failed.
    if (stopped) return;
    QList<DownloadOffer> rows;
    if (items) rows = buildOfferList(*items);
    if (!rows.isEmpty()) {
        const bool chosen = listDialog() ? listDialog()(&window, rows)
                                         : defaultListDialog(&window, rows);
        if (!chosen) return;
        // Last to first: the program item, first in the list, is installed last.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            if (!it->ticked) continue;
            traceItem(*it->item);
            TransferProgress transfer;
            if (it->item->run(&transfer))
                it->item->processDownload();
            else
                zulErrorBox(it->item->lastErr(), pdbTxt(12036));
        }
        return;
    }
    if (automatic) return;
    if (!items) {
        zulMessageBox(pdbTxt(12039), pdbTxt(12036));
        return;
    }
    const std::shared_ptr<Config> config = currentConfig();
    const bool on = config && config->autoUpdateCheck;
    const bool answer = zulJaNeinBox(pdbTxt1(12040, versionText()) + QStringLiteral("\r\n") +
                                         pdbTxt(on ? 12041 : 12042),
                                     pdbTxt(12036));
    if (config) config->autoUpdateCheck = answer;
}

void SdiLogbuch::checkForOnlineUpdate(bool atStart) {
    // At start it runs before the program's event loop, in no command: a close meanwhile
    // waits for it and comes once the loop runs.
    const WorkInHand work;
    vs::checkForOnlineUpdate(*this, atStart);
}

void registerOnlineCommands(SdiLogbuch& window) {
    DownloadServer& server = downloadServer();
    if (server.downloadUrl.isEmpty()) {
        QString base = registryValue(QStringLiteral("DownloadUrl"));
        while (base.endsWith(QLatin1Char('/'))) base.chop(1);
        server.downloadUrl = base;
    }
    if (!server.downloadParams)
        server.downloadParams = [](const QString& file) { return downloadParams(file); };
    if (!server.downloadError)
        server.downloadError = [](const HttpReply& reply) {
            return downloadError(QString::fromLatin1(reply.body));
        };
    CommandRegistry& commands = *window.commands();
    commands.add(QStringLiteral("CheckForOnlineUpdate"), [&window] {
        // Shift: the maintainer's descriptor of this version's update items instead.
        if (shiftPressed()) {
            const QString written = writeDownloadDescriptor(programFolder(), dataDir(), versionText());
            if (!written.isEmpty()) zulMessageBox(pdbTxt1(98094, written), pdbTxt(98006));
            return;
        }
        checkForOnlineUpdate(window, false);
    });
    commands.add(QStringLiteral("ImportIGCsByURL"), [&window] {
        const std::shared_ptr<Config> config = currentConfig();
        IgcImportArguments args;
        args.fromCommDialog = false;
        args.autoCommit = config && config->downloadAutoImport;
        args.download = true;
        args.withoutPlaces = true;
        window.importIgcs(args);
    });
}

}  // namespace vs
