/*
 * Wraps one open descriptor in a QFile and gives byte, text and line access to it, along with the
 * file's times and permissions. Opening and creating both go through bind(), which closes the
 * previous file, records the names and takes over the new descriptor. From then on file_ decides
 * whether reading, writing and moving work; without it they give empty text or -1. Attributes and
 * the local modification time are looked up by the name kept from the last bind(), so they also
 * work after close().
 */
#include "persistence/iv_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <cmath>

#include "foundation/codec.h"
#include "foundation/paths.h"

namespace vs {

namespace {

// File times count 100-nanosecond steps from 1 January 1601, whose day number is 2305814.
constexpr qint64 kDay1601 = 2305814;
constexpr qint64 kStepsPerSecond = 10'000'000;
constexpr qint64 kStepsPerDay = 86'400 * kStepsPerSecond;
// The same count at 1 January 1970: day 2440588 less 2305814 is 134774 days of 864,000,000,000
// steps each. Subtracting it turns file time into Unix time.
constexpr qint64 kStepsTo1970 = 116'444'736'000'000'000;

// Rounds down where plain division rounds towards zero, so the remainder stays non-negative for
// times before the epoch: -1 by 10 gives -1 with remainder 9, not 0 with remainder -1.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

IvFile::IvFile() = default;

IvFile::~IvFile() {
    close();
}

// The names are set before the open is tried, so they describe the requested file even after a
// failure. The line size goes back to 256 on each call, so setLineSize() has to follow the open.
bool IvFile::bind(const QString& path, int flags, QIODevice::OpenMode mode) {
    close();
    lFileOpen_ = false;
    dwMaxBytes_ = 256;
    strFileName_ = stripDir(path, true);
    strFullName_ = path;
    strPath_ = path.left(qMax<qsizetype>(0, path.size() - strFileName_.size()));

    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
        dwErrorCode_ = static_cast<quint32>(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A directory can be opened for reading, so it is turned away here. fstat succeeded in
        // that case and left no errno, hence the fixed code.
        dwErrorCode_ = S_ISDIR(st.st_mode) ? EISDIR : static_cast<quint32>(errno);
        ::close(fd);
        return false;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        dwErrorCode_ = EIO;
        ::close(fd);
        return false;
    }
    file_ = std::move(file);
    dwErrorCode_ = 0;
    lFileOpen_ = true;
    file_->seek(0);
    return true;
}

// Masking drops the sharing bits: 66 (kShareAll with kReadWrite) leaves 2. Existing content
// survives each of these modes, as O_TRUNC is passed only by createFile().
bool IvFile::openFile(const QString& path, quint16 mode) {
    switch (mode & 3) {
        case kWrite:
            return bind(path, O_WRONLY, QIODevice::WriteOnly);
        case kReadWrite:
            return bind(path, O_RDWR, QIODevice::ReadWrite);
        default:
            return bind(path, O_RDONLY, QIODevice::ReadOnly);
    }
}

bool IvFile::createFile(const QString& path) {
    return bind(path, O_RDWR | O_CREAT | O_TRUNC, QIODevice::ReadWrite);
}

// Answers false when nothing is open, so bind() and the destructor can call it at any time. Names,
// line size and error code stay as they were.
bool IvFile::close() {
    if (!file_) return false;
    file_->close();
    file_.reset();
    lFileOpen_ = false;
    return true;
}

QString IvFile::read(qint64 count) {
    if (!file_ || count <= 0) return {};
    return fromWin1252(file_->read(count));
}

qint64 IvFile::readIntoPtr(char* buffer, qint64 count) {
    if (!file_ || !buffer || count < 0) return -1;
    return file_->read(buffer, count);
}

QString IvFile::readLine() {
    if (!file_) return {};
    const qint64 start = file_->pos();
    const qint64 max = dwMaxBytes_;
    // Two bytes more than a line may hold, so that a line end right after a full line is
    // taken with it.
    const QByteArray chunk = file_->read(max + 2);
    // The search reaches one byte past the longest line. With a line size of 4, "abcd" and CR LF
    // has its CR at index 4, giving length 4 and 6 bytes consumed; "abcdefg" gives length 4 and 4
    // consumed. A CR without LF also ends a line.
    const qsizetype limit = qMin<qsizetype>(chunk.size(), max + 1);
    qsizetype length = qMin<qsizetype>(chunk.size(), max);
    qsizetype consumed = length;
    for (qsizetype i = 0; i < limit; ++i) {
        if (chunk[i] != '\n' && chunk[i] != '\r') continue;
        length = i;
        consumed = i + ((chunk[i] == '\r' && i + 1 < chunk.size() && chunk[i + 1] == '\n') ? 2 : 1);
        break;
    }
    // The read went beyond the line, so the position is set back to just behind what was consumed.
    file_->seek(start + consumed);
    return fromWin1252(chunk.left(length));
}

qint64 IvFile::write(const QString& text) {
    return write(toWin1252(text));
}

qint64 IvFile::write(const QByteArray& bytes) {
    if (!file_) return -1;
    return file_->write(bytes);
}

void IvFile::writeLine(const QString& text) {
    write(text + QStringLiteral("\r\n"));
}

void IvFile::goTop() {
    goTo(0, 0);
}

qint64 IvFile::goBottom() {
    return goTo(0, 2);
}

// An origin other than 1 or 2 counts from the start, and a target before the start becomes 0.
qint64 IvFile::goTo(qint64 offset, int origin) {
    if (!file_) return -1;
    qint64 base = 0;
    if (origin == 1) base = file_->pos();
    if (origin == 2) base = file_->size();
    file_->seek(qMax<qint64>(0, base + offset));
    return file_->pos();
}

qint64 IvFile::position() const {
    return file_ ? file_->pos() : -1;
}

qint64 IvFile::size() const {
    return file_ ? file_->size() : -1;
}

bool IvFile::eof() const {
    return !file_ || file_->atEnd();
}

void IvFile::commit() {
    if (!file_) return;
    // Flushing comes first because fsync covers only what the system has already been given.
    file_->flush();
    ::fsync(file_->handle());
}

quint32 IvFile::setLineSize(quint32 bytes) {
    dwMaxBytes_ = bytes;
    return dwMaxBytes_;
}

int IvFile::fileHandle() const {
    return file_ ? file_->handle() : -1;
}

QString IvFile::attributes() const {
    const QFileInfo info(strFullName_);
    if (!info.exists()) return {};
    return (info.permissions() & QFileDevice::WriteOwner) ? QString() : QStringLiteral("R");
}

QString IvFile::timeLastModified() const {
    const QFileInfo info(strFullName_);
    if (!info.exists()) return {};
    return info.lastModified().toLocalTime().toString(QStringLiteral("hh:mm:ss"));
}

bool IvFile::setFileAttribute(const QString& name) {
    static const QStringList known = {QStringLiteral("NORMAL"),  QStringLiteral("READONLY"),
                                      QStringLiteral("ARCHIVE"), QStringLiteral("HIDDEN"),
                                      QStringLiteral("SYSTEM"),  QStringLiteral("TEMPORARY")};
    const QString n = name.trimmed().toUpper();
    if (!known.contains(n) || strFullName_.isEmpty()) return false;
    constexpr auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteUser |
                               QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QFileDevice::Permissions p = QFile::permissions(strFullName_);
    // READONLY takes write permission from everyone, while the other names give it back to the
    // owner alone: mode 0664 becomes 0444 and then 0644.
    if (n == QLatin1String("READONLY"))
        p &= ~writeBits;
    else
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(strFullName_, p);
}

bool IvFile::setFileTime(const QDate& date, double seconds, int which) {
    if (!file_ || !date.isValid() || !std::isfinite(seconds)) return false;
    if (which != LastAccessTime && which != LastWriteTime) return false;
    const qint64 steps = (date.toJulianDay() - kDay1601) * kStepsPerDay +
                         std::llround(seconds * static_cast<double>(kStepsPerSecond));
    const qint64 unixSteps = steps - kStepsTo1970;
    const qint64 secs = floorDiv(unixSteps, kStepsPerSecond);
    // UTIME_OMIT leaves the time that was not asked for untouched.
    timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
    timespec& t = times[which == LastAccessTime ? 0 : 1];
    t.tv_sec = static_cast<time_t>(secs);
    // Rounding secs down keeps the nanoseconds in range: half a second before 1970 is -5,000,000
    // steps, so secs is -1 and this is 500,000,000.
    t.tv_nsec = static_cast<long>((unixSteps - secs * kStepsPerSecond) * 100);
    return ::futimens(file_->handle(), times) == 0;
}

void IvFile::getFileTime(QDate& date, double& seconds, int which) const {
    qint64 steps = 0;
    struct statx stx {};
    if (file_ && ::statx(file_->handle(), "", AT_EMPTY_PATH,
                         STATX_BTIME | STATX_ATIME | STATX_MTIME, &stx) == 0) {
        // The mask tells which times were really delivered; without one, steps stays 0 and yields
        // the start of the count.
        const statx_timestamp* ts = nullptr;
        if (which == CreationTime && (stx.stx_mask & STATX_BTIME)) ts = &stx.stx_btime;
        if (which == LastAccessTime && (stx.stx_mask & STATX_ATIME)) ts = &stx.stx_atime;
        if (which == LastWriteTime && (stx.stx_mask & STATX_MTIME)) ts = &stx.stx_mtime;
        if (ts) steps = ts->tv_sec * kStepsPerSecond + ts->tv_nsec / 100 + kStepsTo1970;
    }
    const qint64 days = floorDiv(steps, kStepsPerDay);
    date = QDate::fromJulianDay(kDay1601 + days);
    seconds = static_cast<double>(steps - days * kStepsPerDay) / kStepsPerSecond;
}

}  // namespace vs
