/*
 * Lets the user pick a destination and copies the program there with a start script. The
 * destination is a UsbInfo, taken from the detected sticks or built from a chosen folder.
 * copyProgramFiles then works through programFilesList, reading below programFolder and writing
 * the same relative paths below the target. The script is written last, and only when the loop was
 * not stopped by a required file.
 */
#include "foundation/portable_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <memory>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"

namespace vs {

const QString kStartScriptName = QStringLiteral("volatiscriptor.sh");

namespace {

// Empty stands for the default list, so programFilesList never answers an empty one.
QStringList gProgramFiles;

QStringList defaultProgramFiles() {
    return {QStringLiteral("volatiscriptor"), QStringLiteral("LB.GER"),
            QStringLiteral("LB.ENG"),         QStringLiteral("LB.FRA"),
            QStringLiteral("DATA/HGTLIST"),   QStringLiteral("DATA/MAPLIST")};
}

// Runs the program in place when it may be run; else (a FAT drive keeps no run bit) a
// runnable copy from a private temporary folder whose other entries link back here, so
// that the program's data stays beside it.
const char kStartScript[] =
    "#!/bin/sh\n"
    "# Starts Volatiscriptor from this folder: sh volatiscriptor.sh\n"
    "here=$(CDPATH= cd -- \"$(dirname -- \"$0\")\" && pwd) || exit 1\n"
    "if [ -x \"$here/volatiscriptor\" ]; then\n"
    "    exec \"$here/volatiscriptor\" \"$@\"\n"
    "fi\n"
    "run=$(mktemp -d) || exit 1\n"
    "trap 'rm -rf \"$run\"' EXIT\n"
    "cp \"$here/volatiscriptor\" \"$run/volatiscriptor\" && chmod 700 \"$run/volatiscriptor\" || "
    "exit 1\n"
    "for entry in \"$here\"/*; do\n"
    "    [ \"${entry##*/}\" = volatiscriptor ] || ln -s \"$entry\" \"$run/\"\n"
    "done\n"
    "\"$run/volatiscriptor\" \"$@\"\n";

// Lets an earlier read-only copy be replaced.
void makeWritable(const QString& file) {
    // QSaveFile does not open over an existing file it may not write. The owner bits are added to
    // the present ones, so the other permissions stay.
    if (QFileInfo::exists(file))
        QFile::setPermissions(file,
                              QFile::permissions(file) | QFile::WriteOwner | QFile::ReadOwner);
}

// A complete copy or none: written beside the target and renamed into place.
bool copyProgramFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // The data goes to a temporary file until commit; leaving the function earlier keeps an
    // existing target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        // A negative count is a read error, and a short write counts as a failure too, for example
        // on a full drive.
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            out.cancelWriting();
            return false;
        }
        if (n == 0) break;
    }
    if (!out.commit()) return false;
    // The run bits go with the file where the drive keeps them.
    QFile::setPermissions(target, in.permissions() | QFile::WriteOwner | QFile::ReadOwner);
    // The result of setting the permissions is not checked, so a drive that cannot store them
    // still counts as a good copy.
    return true;
}

// Where the folder dialog starts: the folder that holds the first removable volume (so that
// all of them show), else the one the desktop would mount them in, else the home folder.
QString removableVolumesFolder() {
    // For a root "/media/anna/STICK/" cleanPath drops the last "/", and absolutePath then gives
    // "/media/anna". With the "/" left on, it would answer the volume itself.
    for (const LogicalDrive& drive : availableLogicalDrives(false))
        if (drive.lowerCase) return QFileInfo(QDir::cleanPath(drive.root)).absolutePath();
    const QString user = qEnvironmentVariable("USER");
    // The test for an empty user keeps the bare "/media/" from being offered.
    for (const QString& folder : {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user})
        if (!user.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return QDir::homePath();
}

// Turns a folder from the dialog into a UsbInfo, so that callers handle it like a detected stick.
// A blank answer counts as cancelled.
std::optional<UsbInfo> chosenFolderAsStick() {
    QString folder = ui().folderName(pdbTxt(95008), removableVolumesFolder());
    if (folder.trimmed().isEmpty()) return std::nullopt;
    folder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    // The constant's last character, its separator, is cut off for the comparison with a plain
    // folder name. If the user picked the copy's own folder, its parent becomes the root, so no
    // second folder of that name is nested inside.
    const QString stickFolder = QString::fromLatin1(kStickFolder).chopped(1);
    if (QFileInfo(folder).fileName().compare(stickFolder, Qt::CaseInsensitive) == 0)
        folder = QFileInfo(folder).absolutePath();
    UsbInfo target;
    // After cleanPath only a root such as "/" still ends in a slash; other folders need one added.
    target.drive = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    target.friendlyName = QDir::toNativeSeparators(folder);
    target.recalc();
    return target;
}

}  // namespace

std::optional<UsbInfo> choosePortableCopyTarget() {
    VS_SCOPE("SELECTUSBSTICKID");
    const QList<UsbInfo> sticks = getUsbDrives();
    // Without a stick the user is asked first, and only a yes leads to the folder dialog.
    if (sticks.isEmpty()) {
        if (!zulJaNeinBox(pdbTxt(95007), pdbTxt(13552))) return std::nullopt;
        return chosenFolderAsStick();
    }
    QStringList entries;
    for (const UsbInfo& s : sticks)
        entries << s.friendlyName + QStringLiteral(" (") + s.drive + QLatin1Char(')');
    entries << pdbTxt(95006);
    // Choices count from 1 and the folder entry is last. With two sticks there are three entries:
    // 1 and 2 map to indexes 0 and 1, and 3 opens the folder dialog. Other values mean nothing was
    // chosen.
    const int choice = ui().choose(pdbTxt(95009), entries, 1);
    if (choice < 1 || choice > entries.size()) return std::nullopt;
    if (choice == entries.size()) return chosenFolderAsStick();
    return sticks.at(choice - 1);
}

QStringList programFilesList() {
    return gProgramFiles.isEmpty() ? defaultProgramFiles() : gProgramFiles;
}

void setProgramFilesList(const QStringList& files) {
    gProgramFiles = files;
}

bool isOptionalProgramFile(const QString& entry) {
    // The name is compared without folder or letter case, so "DATA\HGTLIST" matches as well;
    // backslashes are turned for the folder test below.
    const QString name = stripDir(entry, true).toUpper();
    QString path = entry.toUpper();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name == QStringLiteral("LB.PDF") || name == QStringLiteral("MAPLIST") ||
           name == QStringLiteral("HGTLIST") || path.contains(QStringLiteral("DATA/DEMO"));
}

bool copyProgramFiles(const QString& target, QString& failedFile, Progress* progress,
                      bool progressBySize, qint64 sizeDivisor) {
    VS_SCOPE("COPYPROGRAMFILES");
    const QString to = checkPath(target);
    const QString from = programFolder();
    const QStringList files = programFilesList();
    // Guards the division by size below against zero and negative divisors.
    if (sizeDivisor <= 0) sizeDivisor = 1;

    // Filled only when the caller passes no progress. It later decides who ends the display,
    // whether an error box appears and whether events are processed here.
    std::unique_ptr<Progress> own;
    if (!progress) {
        ProgressSpec spec;
        spec.caption = pdbTxt(14212);
        spec.lines =
            pdbTxt2(14210, QString(), to).split(QRegularExpression(QStringLiteral("\r?\n")));
        spec.steps = files.size();
        own = ui().startProgress(spec);
        progress = own.get();
    }

    bool copied = true;
    for (const QString& entry : files) {
        const QString folder = stripDir(entry, false);
        // An entry without a folder, such as "LB.GER", creates DATA/SRTM instead, which also
        // creates the target and the DATA folder that the final check requires. A failed mkpath is
        // not tested here; it shows when the file cannot be written.
        QDir().mkpath(folder.isEmpty() ? to + QStringLiteral("DATA/SRTM") : to + folder);
        const QString source = from + entry;
        const QString destination = to + entry;
        makeWritable(destination);
        // An Error thrown while copying is turned into an ordinary failure, so the rule for
        // optional files covers it too.
        const bool ok = protect([&] { return copyProgramFile(source, destination); },
                                [](const Error&) { return false; });
        // A failed optional file falls through and still moves the progress on.
        if (!ok && !isOptionalProgramFile(entry)) {
            VS_TRACE(QStringLiteral("copy failed: ") + source);
            failedFile = entry;
            if (own) zulErrorBox(pdbTxt1(14213, source), pdbTxt(14212));
            copied = false;
            break;
        }
        // By size, 5000000 bytes with a divisor of 1024 advance 4882 steps; a file smaller than
        // the divisor advances none.
        if (progress) {
            if (progressBySize)
                progress->advance(QFileInfo(source).size() / sizeDivisor);
            else
                progress->update(entry);
            // Keeps the window alive under a caller's progress. Other event handlers can run in
            // here, between two files.
            if (!own) QCoreApplication::processEvents();
        }
    }

    bool written = false;
    if (copied) {
        const QString script = to + kStartScriptName;
        // Runs only after the whole list went through, so a stopped copy gets no new start script.
        written = string2File(QByteArray(kStartScript), script);
        if (written)
            QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther);
    }
    if (own) own->end();
    // The folder is checked on its own because a replaced list need not contain an entry that
    // creates DATA.
    return written && QFileInfo(to + QStringLiteral("DATA")).isDir();
}

}  // namespace vs
