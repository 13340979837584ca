// The main window's synchronisation with a second installation and the portable copy of
// the program on a USB stick.

#include "mainwindow/main_window_sync.h"

#include <QDir>

#include "app/config.h"
#include "app/startup_tables.h"
#include "dialogs/import/sync_dialogs.h"
#include "document/logbook_document.h"
#include "document/synchronisation.h"
#include "foundation/drives.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/portable_copy.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/logbuch.h"
#include "ui/menus/command_registry.h"
#include "mainwindow/main_window.h"

namespace vs {

namespace {

const QString kInstallFolder = QStringLiteral("Logbuch");

UsbStickChooser& stickChooser() {
    static UsbStickChooser chooser;
    return chooser;
}
RemovableQuery& removableQuery() {
    static RemovableQuery query;
    return query;
}

std::optional<UsbInfo> chooseStick(bool ask, bool quiet) {
    if (stickChooser()) return stickChooser()(ask, quiet);
    return selectUsbStickId(ask, quiet);
}

bool runningFromStick() {
    return removableQuery() ? removableQuery()() : runningFromRemovableDrive();
}

QString withSlash(QString folder) {
    folder = QDir::fromNativeSeparators(folder.trimmed());
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1) folder.chop(1);
    return folder + QLatin1Char('/');
}

// The stick's installation folder, whatever its mount root is called.
QString stickInstallation(const UsbInfo& stick) {
    return withSlash(stick.drive) + QString::fromLatin1(kStickFolder);
}

}  // namespace

void setUsbStickChooser(UsbStickChooser chooser) { stickChooser() = std::move(chooser); }
void setRunningFromRemovableQuery(RemovableQuery query) { removableQuery() = std::move(query); }

void registerSyncCommands(SdiLogbuch& window) {
    CommandRegistry& commands = *window.commands();
    commands.add(QStringLiteral("Sync"), [&window] { sync(window); });
    commands.add(QStringLiteral("SynchPath"), [&window] { synchPath(window); });
    commands.add(QStringLiteral("SynchDropbox"), [&window] { synchDropbox(window); });
    commands.add(QStringLiteral("SynchUSB"), [&window] { synchUsb(window); });
    commands.add(QStringLiteral("InstallOnUSB"), [&window] { installOnUsb(window); });
    commands.add(QStringLiteral("CopyToUSB"), [&window] { copyToUsb(window); });
}

void sync(SdiLogbuch& window) {
    SyncDialogHooks hooks{[&window] { synchDropbox(window); }, [&window] { synchPath(window); },
                          [&window] { synchUsb(window); }};
    DlgSync3 dialog(&window, hooks);
    dialog.exec();
}

void synchPath(SdiLogbuch&) {
    if (!readyToSynchronise(logbookDocument())) return;
    const std::shared_ptr<Config> config = currentConfig();
    for (;;) {
        const QString start = config ? config->lastSyncFolder : QString();
        const QString chosen = ui().folderName(pdbTxt(98108), start);
        if (chosen.trimmed().isEmpty() || isOwnOrAboveProgramFolder(chosen, programFolder())) {
            if (!zulJaNeinBox(pdbTxt(12199), pdbTxt(12200))) return;
            continue;
        }
        const QString folder = withSlash(chosen);
        const LogbuchPtr logbook = mainLogbuch();
        QString installation =
            findInstallation(folder, logbook ? stripDir(logbook->actualPath(), true) : QString());
        if (installation.isEmpty() &&
            zulJaNeinBox(pdbTxt1(98109, folder + kInstallFolder), pdbTxt(12200))) {
            installation = folder + kInstallFolder;
        }
        if (installation.isEmpty()) continue;
        if (synchronize(logbookDocument(), installation, QStringLiteral("FOLDER"), installation, true, false) &&
            config) {
            config->lastSyncFolder = installation;
        }
        return;
    }
}

void synchDropbox(SdiLogbuch&) {
    if (!readyToSynchronise(logbookDocument())) return;
    const QString folder = cloudFolder();
    if (folder.isEmpty()) return;
    mkDirDeep(folder);
    const std::shared_ptr<Config> config = currentConfig();
    synchronize(logbookDocument(), folder, QStringLiteral("DROPBOX"), folder, true,
                config && config->dropboxSqlite);
}

void synchUsb(SdiLogbuch&) {
    if (runningFromStick()) {
        zulErrorBox(pdbTxt(12197), pdbTxt(12196));
        return;
    }
    if (!readyToSynchronise(logbookDocument())) return;
    for (;;) {
        if (const std::optional<UsbInfo> stick = chooseStick(true, true)) {
            synchronize(logbookDocument(), stickInstallation(*stick), QStringLiteral("USB"),
                        stick->friendlyName + QStringLiteral(" (") + stick->drive +
                            QLatin1Char(')'),
                        false, false);
            return;
        }
        if (!zulJaNeinBox(pdbTxt(12199), pdbTxt(12200))) return;
    }
}

namespace {

// The program copied onto a chosen stick; nothing when no stick was chosen.
std::optional<std::pair<UsbInfo, bool>> copyProgramToStick() {
    const std::optional<UsbInfo> stick =
        stickChooser() ? stickChooser()(true, false) : choosePortableCopyTarget();
    if (!stick) return std::nullopt;
    QString failed;
    const bool ok = copyProgramFiles(stickInstallation(*stick), failed);
    return std::make_pair(*stick, ok);
}

}  // namespace

void installOnUsb(SdiLogbuch&) {
    const auto copied = copyProgramToStick();
    if (!copied) return;
    zulMessageBox(pdbTxt1(copied->second ? 12077 : 12078, copied->first.drive), pdbTxt(12071));
}

void copyToUsb(SdiLogbuch&) {
    const auto copied = copyProgramToStick();
    if (!copied) return;
    const QString name = copied->first.shortUsbId.isEmpty() ? copied->first.friendlyName
                                                            : copied->first.shortUsbId;
    if (copied->second)
        zulMessageBox(pdbTxt1(12072, name), pdbTxt(12071));
    else
        zulErrorBox(pdbTxt1(12073, name), pdbTxt(12071));
}

}  // namespace vs
