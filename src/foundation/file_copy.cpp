/*
 * Copies files so that the target name shows either the old content or the complete new one, and
 * compares and sets file times. fCopy, fCopySafe and copyNewer share copyFile and differ in when
 * they copy and how they tell of a failure: a box, a list of pairs or just the answer. copyFile
 * and touchFile leave the system's error number in tLastError, so lastDosError must be asked on
 * the same thread before the next such call.
 */
#include "foundation/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cerrno>
#include <system_error>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"

namespace vs {

namespace {

// 0 means that no error is recorded; a successful copy resets it.
thread_local int tLastError = 0;

// Owns one file descriptor. It cannot be copied, because two owners would close the same number
// twice and might hit a file opened in between.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, answering the close's own error (written data can fail only here).
    int close() {
        const int rc = ::close(fd_);
        // Keeps the destructor from closing the number a second time.
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

int copyBytes(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the call before anything was read, so it is simply repeated.
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        // write may take less than it was offered: if 4096 of 65536 bytes are taken, the next
        // round offers the remaining 61440 from offset 4096.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += put;
        }
    }
}

// Copies into a hidden temporary file beside the target and renames it into place; the
// copy gets the source's mode and modification time before it appears. Answers 0 or the
// system's error number.
int copyToTemporaryThenRename(const QString& source, const QString& target) {
    const Descriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    // errno is read before the destructors run, so their close cannot change the answer.
    if (in.get() < 0) return errno;
    struct stat st;
    if (::fstat(in.get(), &st) != 0) return errno;
    // A folder can be opened for reading, so it has to be turned away here.
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;

    const QFileInfo targetInfo(target);
    // Lies in the target's folder because rename works only within one file system. mkostemp
    // writes the real name over the X's in this array, which rename and unlink use later.
    QByteArray temporary = QFile::encodeName(targetInfo.absolutePath() + QStringLiteral("/.") +
                                             targetInfo.fileName() + QStringLiteral(".XXXXXX"));
    Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.get() < 0) return errno;

    int err = copyBytes(in.get(), out.get());
    // mkostemp creates the file for its owner alone, so the source's permission bits have to be
    // set. The times follow the last write, which would otherwise move them.
    if (err == 0) {
        // Some file systems (FAT sticks) have no modes; the copy is still good there.
        ::fchmod(out.get(), st.st_mode & 0777);
        const timespec times[2] = {{0, UTIME_NOW}, st.st_mtim};
        if (::futimens(out.get(), times) != 0) err = errno;
    }
    // Forces the content to the disk before the rename, so that a power failure does not leave the
    // target's name on an incomplete file.
    if (err == 0 && ::fsync(out.get()) != 0) err = errno;
    const int closeErr = out.close();
    if (err == 0) err = closeErr;
    if (err == 0 && ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0)
        err = errno;
    // Reached by each failure after the temporary file was made; the old target has not been
    // touched then.
    if (err != 0) ::unlink(temporary.constData());
    return err;
}

bool copyFile(const QString& source, const QString& target) {
    tLastError = copyToTemporaryThenRename(source, target);
    return tLastError == 0;
}

QString leftTrimmed(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace()) ++start;
    return text.mid(start);
}

// Same size and modification time; FAT keeps times in steps of two seconds, so a copy on a
// stick may read up to two seconds older than its source.
bool looksAlike(const QFileInfo& source, const QFileInfo& target) {
    if (!target.isFile() || source.size() != target.size()) return false;
    // Works in both directions: a difference of 1999 ms still counts as alike, 2000 ms does not.
    return qAbs(source.lastModified().msecsTo(target.lastModified())) < 2000;
}

// Hours, minutes and seconds of a time text; seconds left out are 0.
QTime parseTimeOfDay(QString text) {
    // "12:30" becomes "1230" and gives 12, 30 and 0. Each part needs two digits: "9:30" is read as
    // hour 93, which makes the time invalid.
    text.remove(QLatin1Char(':'));
    const QString parts[3] = {text.left(2), text.mid(2, 2), text.mid(4, 2)};
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (parts[i].isEmpty()) continue;
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok) return {};
    }
    return QTime(values[0], values[1], values[2]);
}

}  // namespace

QString lastDosError() {
    // Otherwise the text begins with a blank so that it can be appended to a message; fCopy trims
    // it for a line of its own.
    if (tLastError == 0) return {};
    return QLatin1Char(' ') + QString::fromStdString(std::system_category().message(tLastError)) +
           QStringLiteral(" (") + QString::number(tLastError) + QLatin1Char(')');
}

bool fCopy(const QString& source, const QString& target, bool quiet) {
    VS_SCOPE("F_COPY");
    QString message = pdbTxt2(30004, source, target);
    const bool copied = protect(
        [&] {
            const QString folder = stripDir(target);
            // The answer is not tested: if the folder is still missing, creating the temporary
            // file fails and copyFile reports that.
            if (!folder.isEmpty()) mkDirDeep(folder);
            return copyFile(source, target);
        },
        [&](const Error& e) {
            if (!e.description().isEmpty())
                message += QStringLiteral(" (") + e.description() + QLatin1Char(')');
            VS_TRACE(source, target, message);
            return false;
        });
    if (!copied && !quiet) {
        const QString error = leftTrimmed(lastDosError());
        zulErrorBox(error.isEmpty() ? message : message + QStringLiteral("\r\n") + error,
                    QString());
    }
    return copied;
}

// False can mean no source file, an unchanged target or a failed copy; only the last adds a pair
// to failedPairs.
bool fCopySafe(const QString& source, const QString& target, QVariantList& failedPairs,
               bool onlyIfChanged) {
    VS_SCOPE("FCOPYSAFE");
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile()) return false;
    if (onlyIfChanged && looksAlike(sourceInfo, QFileInfo(target))) return false;
    // A read-only target needs no clearing: the copy replaces it by a rename.
    const bool copied = protect(
        [&] {
            const QString folder = stripDir(target);
            if (!folder.isEmpty() && !isDir(folder)) mkDirDeep(folder);
            return copyFile(source, target);
        },
        [](const Error&) { return false; });
    if (!copied) failedPairs.append(QVariant(QVariantList{source, target}));
    return copied;
}

bool sameFileContent(const QString& a, const QString& b) {
    QFile first(a), second(b);
    // Different sizes settle the matter without reading. A file that cannot be opened counts as
    // different, and two empty files are the same.
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd())
        if (first.read(1 << 16) != second.read(1 << 16)) return false;
    return true;
}

bool isNewer(const QString& source, const QString& target) {
    if (!QFileInfo(source).isFile()) return false;
    if (target.isEmpty() || !QFileInfo(target).isFile()) return true;
    // The stamps compare as text and hold whole seconds; equal stamps are not newer. As copyFile
    // carries the source's time over, a repeated copyNewer finds nothing to do where the file
    // system keeps that second.
    return fileTimeStamp(target) < fileTimeStamp(source);
}

bool copyNewer(const QString& source, const QString& target) {
    VS_SCOPE("COPYNEWER");
    if (!isNewer(source, target)) {
        VS_TRACE(source + QStringLiteral(" <= ") + target);
        return false;
    }
    VS_TRACE(source + QStringLiteral(" -> ") + target);
    const QString folder = stripDir(target);
    if (!folder.isEmpty() && !mkDirDeep(folder)) return false;
    const bool copied = copyFile(source, target);
    VS_TRACE(copied);
    return copied;
}

QDate fileDate(const QString& file) {
    const QFileInfo info(file);
    return info.isFile() ? info.lastModified().date() : QDate();
}

// 0 stands for an empty file as well as for a missing one or a folder.
qint64 fileSize(const QString& file) {
    const QFileInfo info(file);
    return info.isFile() ? info.size() : 0;
}

QString fileTime(const QString& file) {
    const QFileInfo info(file);
    return info.isFile() ? info.lastModified().time().toString(QStringLiteral("HH:mm:ss"))
                         : QString();
}

QString fileTimeStamp(const QString& file) {
    const QDate date = fileDate(file);
    const QString day = date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
    QString time = fileTime(file);
    time.remove(QLatin1Char(':'));
    // Always 14 characters, from year down to second, so the order of the texts is that of the
    // times. A missing file gives 14 blanks, which sort before digits.
    return day.leftJustified(8, QLatin1Char(' ')) + time.leftJustified(6, QLatin1Char(' '));
}

void touchFile(const QString& file, const QDate& date, const QString& timeOfDay, bool allTimes) {
    VS_SCOPE("TOUCHFILE");
    if (!QFileInfo::exists(file)) return;
    const QDateTime now = QDateTime::currentDateTime();
    // Cut to whole seconds, like the stamp set below. An unreadable time text gives an invalid
    // time and ends in EINVAL.
    const QTime time = timeOfDay.isEmpty()
                           ? QTime(now.time().hour(), now.time().minute(), now.time().second())
                           : parseTimeOfDay(timeOfDay);
    const QDateTime when(date.isValid() ? date : now.date(), time);
    if (!time.isValid() || !when.isValid()) {
        tLastError = EINVAL;
        return;
    }
    const timespec stamp{static_cast<time_t>(when.toSecsSinceEpoch()), 0};
    // The first entry is the access time, which UTIME_OMIT leaves unchanged; the second is the
    // modification time.
    const timespec times[2] = {allTimes ? stamp : timespec{0, UTIME_OMIT}, stamp};
    tLastError =
        ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0) == 0 ? 0 : errno;
}

}  // namespace vs
