/*
 * Watches one folder for files that appear, change or vanish. Starting a watch lists the folder as
 * a snapshot, sets up inotify and starts a worker thread, which sleeps in poll() and posts an
 * event to the watcher for each batch of changes or for the error that ends the watch. The watcher
 * turns these events into signals in its own thread. A signal doesn't say what changed:
 * getChanges() finds that by comparing a new listing with the snapshot, which it then replaces.
 * Closing wakes and joins the worker before the descriptors it polls are closed.
 */
#include "foundation/folder_watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

#include "foundation/call_stack.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"

namespace vs {

// Shared by the watcher and its worker. The worker reads the handles and the stop request
// and writes the stopped flag; it only posts events to the receiver, which stays alive
// until close() has joined the worker.
struct DirWatcherShared {
    int stopEvent = -1;     // eventfd that wakes the worker to stop
    int notification = -1;  // inotify descriptor watching the folder
    int watchError = 0;     // errno of a failed watch set-up
    std::atomic<int> stopRequest{0};
    // 1 while no worker runs: the worker sets 0 as its first step and 1 as its last, and close()
    // reads it after the join.
    std::atomic<int> stopped{1};
    std::atomic<int> exitCode{0};
    QObject* receiver = nullptr;
    QByteArray path;
};

namespace {

QEvent::Type watcherEventType() {
    // Registered once and shared by all watchers. The worker and the receiving thread may both get
    // here first; the initialisation of a local static is thread-safe.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Posted by the worker: error 0 is a change notification, anything else ends the watch.
class WatcherEvent : public QEvent {
public:
    explicit WatcherEvent(int error) : QEvent(watcherEventType()), error(error) {}
    const int error;
};

// IN_ATTRIB is needed because the listing also shows the write permission. IN_ONLYDIR makes the
// set-up fail when the path is not a folder.
constexpr uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                IN_ONLYDIR;

// Reads every pending event. Answers 1 when a file changed, 0 for nothing of interest,
// -ENOENT when the folder itself went away, -errno when reading failed.
int drainEvents(int fd) {
    // The events are read in place through a cast pointer, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The descriptor is non-blocking, so EAGAIN means that the queue is empty and is the
            // normal way out of the loop.
            if (errno == EAGAIN) break;
            return -errno;
        }
        if (n == 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
            // IN_IGNORED and IN_UNMOUNT arrive without being asked for. Any of these four ends the
            // watch, so changes found earlier in the same batch are dropped with it.
            if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                return -ENOENT;
            // The kernel's queue overflow event has no IN_ISDIR either, so lost events still count
            // as a change.
            if (!(ev->mask & IN_ISDIR)) changed = true;  // folders in the folder don't count
            // len is the size of the name field with its padding, not the length of the name, so
            // this lands exactly on the next event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        }
    }
    return changed ? 1 : 0;
}

void dirWatcherWorker(DirWatcherShared* s) {
    s->stopped = 0;
    const auto post = [s](int error) {
        // postEvent() may be called from any thread and takes over the event, so the worker never
        // deletes it.
        QCoreApplication::postEvent(s->receiver, new WatcherEvent(error));
    };
    if (s->notification < 0) {
        // Without a watch there is nothing to wait for: end instead of spinning.
        post(s->watchError ? s->watchError : EBADF);
    } else {
        while (!s->stopRequest) {
            // poll() waits without a time limit, so stopRequest alone would not be noticed in a
            // quiet folder; the stop descriptor is there to end the wait.
            pollfd fds[2] = {{s->stopEvent, POLLIN, 0}, {s->notification, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                post(errno);
                break;
            }
            // Tested before the folder's events, so a stop request wins when both are ready.
            if (fds[0].revents) break;
            if (fds[1].revents & POLLIN) {
                const int result = drainEvents(s->notification);
                if (result > 0) post(0);
                if (result < 0) {
                    post(-result);
                    break;
                }
            } else if (fds[1].revents) {
                // An error state without readable data would make poll() return at once again and
                // again, so the watch ends here.
                post(EIO);
                break;
            }
        }
    }
    s->exitCode = 1;
    s->stopped = 1;
}

// TRUE while some process holds the file open for writing: a read lease is refused then.
// Where leases are not available the answer is FALSE and the size test alone decides.
bool heldOpenForWriting(const QString& path) {
    // O_NONBLOCK keeps the open from waiting, for example on a named pipe that has no writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // cannot be read: not ready either
    const int rc = ::fcntl(fd, F_SETLEASE, F_RDLCK);
    // EAGAIN alone means that a writer has the file open. Other refusals, such as a file of
    // another user or a file system without leases, count as not busy.
    const bool busy = rc != 0 && errno == EAGAIN;
    // The lease served only as a test; while it is held, another process that opens the file for
    // writing would be held up.
    if (rc == 0) ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return busy;
}

// State of a file at listing time, for the test whether it is still being written. The time is
// kept in full here, while the rows cut it to seconds; size -1 marks a name that was not listed.
struct Stamp {
    qint64 size = -1;
    QDateTime modified;
};

// Each row holds name, size, date, "hh:mm:ss" and "R" or an empty text. getChanges() compares
// whole rows, so a difference in any of these columns counts as a change. Hidden files are left
// out, as QDir::Files doesn't ask for them.
QVariantList listWatchedFolder(const QString& folder, QHash<QString, Stamp>* stamps) {
    QFileInfoList infos = QDir(checkPath(folder)).entryInfoList(QDir::Files);
    std::sort(infos.begin(), infos.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        // Names that differ only in case get a fixed order too, so equal folders give equal
        // listings.
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    QVariantList rows;
    for (const QFileInfo& info : infos) {
        const QDateTime modified = info.lastModified();
        const bool readOnly = !(info.permissions() & QFile::WriteOwner);
        rows << QVariant(QVariantList{info.fileName(), info.size(), modified.date(),
                                      modified.toString(QStringLiteral("hh:mm:ss")),
                                      readOnly ? QStringLiteral("R") : QString()});
        if (stamps) stamps->insert(info.fileName(), {info.size(), modified});
    }
    return rows;
}

QString rowName(const QVariant& row) {
    return row.toList().value(0).toString();
}

}  // namespace

MultiThreadDirWatcher::MultiThreadDirWatcher(QObject* owner)
    : QObject(owner), shared_(std::make_unique<DirWatcherShared>()) {
    // Holds "objectName className", or the class name alone when the object has no name; debOut()
    // takes the part after the last blank.
    if (owner) {
        ownerText_ = owner->objectName() + QLatin1Char(' ') +
                     QString::fromLatin1(owner->metaObject()->className());
        ownerText_ = ownerText_.trimmed();
    }
}

MultiThreadDirWatcher::~MultiThreadDirWatcher() {
    // The worker must be joined before the members go: destroying a std::thread that is still
    // joinable ends the program, and the worker uses shared_ and posts to this object.
    destroy();
}

QString MultiThreadDirWatcher::asString() const {
    return QStringLiteral("MultiThreadDirWatcher");
}

// Answers the watched folder: the earlier one when a watch was already set, and an empty text when
// the worker could not be started. A folder that can't be watched doesn't fail here; the worker
// posts the error, and it arrives later as watchFailed().
QString MultiThreadDirWatcher::setDir(const QString& folder) {
    VS_SCOPE("MULTITHREADDIRWATCHER:DIR");
    if (!dir_.isEmpty() || thread_.joinable()) return dir_;
    // Files present now are the baseline and don't count as new. Whatever changes between this
    // listing and the start of the watch raises no event but shows up in the next getChanges().
    snapshot_ = getCurrentContent(folder);

    DirWatcherShared& s = *shared_;
    s.path = QFile::encodeName(folder);
    if (s.stopEvent < 0) s.stopEvent = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.stopEvent < 0) {
        setLastError(errno);
        return dir_;
    }
    // Left over from an earlier call whose thread could not be started; the stop event of such a
    // call is used again.
    if (s.notification >= 0) ::close(s.notification);
    s.watchError = 0;
    s.notification = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.notification < 0) {
        s.watchError = errno;
    } else if (::inotify_add_watch(s.notification, s.path.constData(), kWatchMask) < 0) {
        s.watchError = errno;
        ::close(s.notification);
        s.notification = -1;
    }
    // All shared fields must be set before the thread starts, since the worker reads them without
    // a lock.
    s.stopRequest = 0;
    s.stopped = 1;
    s.receiver = this;

    try {
        thread_ = std::thread(dirWatcherWorker, shared_.get());
    } catch (const std::system_error& e) {
        lastError_ = QStringLiteral("CreateThread failed");
        lastErrorCode_ = static_cast<quint32>(e.code().value());
        return dir_;
    }
    resetLastError();
    debOut(QStringLiteral("thread ") +
           QString::number(static_cast<quint64>(thread_.native_handle())));
    // Set only after the thread runs: a failed start leaves it empty, so setDir() can be called
    // again.
    dir_ = folder;
    return dir_;
}

QVariantList MultiThreadDirWatcher::getCurrentContent(const QString& folder) const {
    return listWatchedFolder(folder, nullptr);
}

// Answers the listing's rows with a sixth column: "+" for new, "?" for changed, "-" for gone, so a
// new file reads {"a.igc", 120, date, "14:30:00", "", "+"}. Each call moves the snapshot on, so a
// change is reported once. It blocks the calling thread for the wait below.
QVariantList MultiThreadDirWatcher::getChanges() {
    VS_SCOPE("MULTITHREADDIRWATCHER:GETCHANGES");
    QVariantList changes;
    if (dir_.isEmpty()) return changes;
    QHash<QString, Stamp> stamps;
    QVariantList current = listWatchedFolder(dir_, &stamps);
    // A file still being written changes over this wait.
    QThread::msleep(100);
    const qsizetype columns = current.isEmpty() ? 5 : current.first().toList().size();
    const QString folder = checkPath(dir_);

    // Runs backwards because unfinished files are removed from the listing on the way; the indexes
    // still to come stay valid. New and changed files are therefore reported from the end of the
    // alphabet.
    for (qsizetype i = current.size() - 1; i >= 0; --i) {
        QVariantList row = current[i].toList();
        const QString name = row[0].toString();
        const QString upper = name.toUpper();
        qsizetype found = -1;
        // Letter case is ignored, so renaming "A.igc" to "a.igc" finds the old row and is reported
        // as one change, not as a file gone and another new.
        for (qsizetype j = 0; j < snapshot_.size() && found < 0; ++j)
            if (rowName(snapshot_[j]).toUpper() == upper) found = j;

        if (found < 0) {
            const Stamp stamp = stamps.value(name);
            // Read from disk after the wait, to be compared with the stamp taken before it. An
            // empty file doesn't count as complete, since a writer may just have created it.
            const QFileInfo now(folder + name);
            const bool complete = stamp.size > 0 && now.size() == stamp.size &&
                                  now.lastModified() == stamp.modified &&
                                  !heldOpenForWriting(folder + name);
            if (complete) {
                debOut(upper + QStringLiteral(" neu, ok / ") + arrayAsString(row));
                row << QStringLiteral("+");
                changes << QVariant(row);
            } else {
                // Left out of the listing, so that it counts as new again next time.
                debOut(upper + QStringLiteral(" neu, unvollständig / ") + arrayAsString(row));
                current.removeAt(i);
            }
        } else {
            // Known files are not tested for completeness: one that is still growing is reported
            // in each call that finds its row different.
            if (row != snapshot_[found].toList()) {
                debOut(upper + QStringLiteral(" geändert / ") + arrayAsString(row));
                row << QStringLiteral("?");
                changes << QVariant(row);
            }
            // Each match leaves the snapshot, so after the loop it holds just the files that are
            // gone.
            snapshot_.removeAt(found);
        }
    }
    for (const QVariant& gone : std::as_const(snapshot_)) {
        QVariantList row = gone.toList();
        debOut(row[0].toString().toUpper() + QStringLiteral(" nicht mehr da / ") +
               arrayAsString(row));
        row << QStringLiteral("-");
        changes << QVariant(row);
    }

    snapshot_.clear();
    for (const QVariant& r : std::as_const(current))
        snapshot_ << QVariant(r.toList().mid(0, columns));
    return changes;
}

// Answers TRUE only when this call ended a worker. That includes one whose loop already stopped by
// itself after an error, since its thread still has to be joined; a second call answers FALSE.
bool MultiThreadDirWatcher::close() {
    VS_SCOPE("MULTITHREADDIRWATCHER:CLOSE");
    // Read before the join, after which the thread no longer has a handle.
    const QString handle = QString::number(static_cast<quint64>(
        thread_.joinable() ? thread_.native_handle() : std::thread::native_handle_type{}));
    debOut(procNameInfo(1, 5));
    debOut(QStringLiteral("thread ") + handle);
    DirWatcherShared& s = *shared_;
    const bool running = thread_.joinable();
    if (!running) {
        debOut(QStringLiteral("not active, can't disable"));
    } else {
        // Set before the worker is stopped, so that events it has already posted are ignored in
        // event().
        inDestroy_ = true;
        // Comes before the write to the stop event, so a woken worker finds the request already
        // set.
        s.stopRequest = 1;
        resetLastError();
        const quint64 one = 1;
        if (::write(s.stopEvent, &one, sizeof one) != static_cast<ssize_t>(sizeof one))
            setLastError(errno);
        // The worker wakes on the stop event at once, so the wait is short.
        thread_.join();
        debOut(handle + QStringLiteral(" exited with ") + QString::number(s.exitCode));
        debOut(QStringLiteral("thread closed"));
    }
    // Only after the join: the worker polls both descriptors, and a closed number can be given to
    // another file at once.
    if (s.stopEvent >= 0) ::close(s.stopEvent);
    if (s.notification >= 0) ::close(s.notification);
    s.stopEvent = s.notification = -1;
    s.path.clear();
    s.receiver = nullptr;
    if (running && s.stopped == 1) {
        debOut(QStringLiteral("disabled"));
        return true;
    }
    return false;
}

void MultiThreadDirWatcher::destroy() {
    snapshot_.clear();
    // Once a running worker has been stopped there is nothing left to close.
    if (!inDestroy_) close();
}

bool MultiThreadDirWatcher::event(QEvent* e) {
    // Events of other types, such as timers and deferred deletion, must reach QObject or they
    // would stop working.
    if (e->type() != watcherEventType()) return QObject::event(e);
    const int error = static_cast<WatcherEvent*>(e)->error;
    if (inDestroy_) return true;  // posted before the worker was stopped
    if (error == 0) {
        emit notification(kDirWatcherMessage, kDirWatcherWParam);
    } else {
        // The worker has left its loop by now, but its thread stays joinable until close().
        setLastError(error);
        debOut(QStringLiteral("watch ended: ") + lastError_);
        emit watchFailed(lastError_);
    }
    return true;
}

// Code 2 gives "Error #: 2, " and the system's text; 0 clears both fields. Line breaks are taken
// out so that the text fits on one trace line.
void MultiThreadDirWatcher::setLastError(int code) {
    lastErrorCode_ = static_cast<quint32>(code);
    lastError_.clear();
    if (code != 0) {
        QString text = qt_error_string(code);
        text.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        lastError_ =
            QStringLiteral("Error #: ") + QString::number(code) + QStringLiteral(", ") + text;
    }
}

void MultiThreadDirWatcher::resetLastError() {
    lastErrorCode_ = 0;
    lastError_.clear();
}

void MultiThreadDirWatcher::debOut(const QString& text) const {
    // "mainWin MainWindow" gives "MainWindow". Without a blank lastIndexOf() is -1, and the whole
    // text is taken.
    const QString owner = ownerText_.mid(ownerText_.lastIndexOf(QLatin1Char(' ')) + 1);
    VS_TRACE(owner + QLatin1Char(':') + text);
}

}  // namespace vs
