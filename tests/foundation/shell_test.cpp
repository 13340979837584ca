#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/core_settings.h"
#include "foundation/input_wait.h"
#include "foundation/shell.h"
#include "foundation/trace.h"

namespace vs {
namespace {

TEST(ShellFlags, SetAndClearMaskBits) {
    struct Case {
        qint64 flags;
        qint64 mask;
        bool set;
        qint64 after;
        bool result;
    };
    const Case cases[] = {
        {0x0, 0x10, true, 0x10, true},      {0x10, 0x10, false, 0x0, false},
        {0x1, 0x3, true, 0x3, true},        {0x3, 0x1, false, 0x2, false},
        {0x30010, 0x10, false, 0x0, false},  // clearing keeps the low 16 bits
        {0x4000, 0x0, false, 0x4000, true},  // an empty mask is always set
    };
    for (const Case& c : cases) {
        qint64 flags = c.flags;
        EXPECT_EQ(setFlag(flags, c.mask, c.set), c.result) << c.flags << " " << c.mask;
        EXPECT_EQ(flags, c.after) << c.flags << " " << c.mask;
    }
}

TEST(ShellPing, HostIsTakenFromTheAddress) {
    EXPECT_EQ(pingHost(QStringLiteral("https://maps.example.com/maps/api/js?key=1&v=3")),
              QStringLiteral("maps.example.com"));
    EXPECT_EQ(pingHost(QStringLiteral("example.org?x=1")), QStringLiteral("example.org"));
    EXPECT_EQ(pingHost(QStringLiteral("http://127.0.0.1:8080/x")),
              QStringLiteral("127.0.0.1:8080"));
    EXPECT_EQ(pingHost(QStringLiteral("example.org")), QStringLiteral("example.org"));
}

// A TCP listener on 127.0.0.1 with a free port.
class Listener {
public:
    explicit Listener(int backlog = 8) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(a);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(fd_, backlog) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~Listener() { close(); }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(ShellPing, AnswersFromListeningAndClosedPorts) {
    Listener listener;
    ASSERT_GT(listener.port(), 0);
    EXPECT_EQ(tcpPing(listener.address()), 0);

    // A refused connection is an answer of the host too.
    const QString closed = listener.address();
    listener.close();
    EXPECT_EQ(tcpPing(closed), 0);
}

TEST(ShellPing, UnknownHostAndBadPort) {
    EXPECT_EQ(tcpPing(QStringLiteral("no-such-host.invalid")), -9);
    EXPECT_FALSE(ping(QStringLiteral("https://no-such-host.invalid/path?q=1")));
    EXPECT_EQ(tcpPing(QString()), -9);
    EXPECT_EQ(tcpPing(QStringLiteral("127.0.0.1:http")), -11);
}

TEST(ShellPing, NoAnswerInTimeWhenTheListenerIsSwamped) {
    // Once the accept queue is full, new connection requests go unanswered.
    Listener listener(0);
    ASSERT_GT(listener.port(), 0);
    std::vector<int> clients;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<quint16>(listener.port()));
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        clients.push_back(fd);
    }
    ::usleep(100 * 1000);
    EXPECT_EQ(tcpPing(listener.address(), 300), -10);
    for (int fd : clients) ::close(fd);
}

// A resolver that answers only when the test lets it, or after five seconds (gaveUp).
struct ResolverGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool gaveUp = false;
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(ShellPing, NameResolutionCountsAgainstTheLimit) {
    Listener listener;
    ASSERT_GT(listener.port(), 0);
    auto gate = std::make_shared<ResolverGate>();
    setHostResolver([gate](const QString&) -> std::optional<QStringList> {
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->gaveUp =
            !gate->changed.wait_for(lock, std::chrono::seconds(5), [&] { return gate->released; });
        return QStringList{QStringLiteral("127.0.0.1")};
    });
    const int code = tcpPing(QStringLiteral("slow.example:%1").arg(listener.port()), 200);
    {
        // The probe gave its answer while the look-up was still waiting.
        std::lock_guard<std::mutex> lock(gate->mutex);
        EXPECT_FALSE(gate->gaveUp);
    }
    gate->release();
    EXPECT_EQ(code, -10);

    // Answers that come in time are used: addresses to connect to, or none at all.
    setHostResolver([](const QString& host) -> std::optional<QStringList> {
        if (host == QStringLiteral("here.example")) return QStringList{QStringLiteral("127.0.0.1")};
        return std::nullopt;
    });
    EXPECT_EQ(tcpPing(QStringLiteral("here.example:%1").arg(listener.port())), 0);
    EXPECT_EQ(tcpPing(QStringLiteral("gone.example:%1").arg(listener.port())), -9);
    setHostResolver({});
}

TEST(ShellPing, EmptyAddressPingsTheMapPageHost) {
    Listener listener;
    const QString saved = coreSettings().googleMapsUrl;
    coreSettings().googleMapsUrl =
        QStringLiteral("http://%1/maps.html?c=1").arg(listener.address());
    EXPECT_TRUE(ping());
    coreSettings().googleMapsUrl = QStringLiteral("https://no-such-host.invalid/maps");
    EXPECT_FALSE(ping(QString()));
    coreSettings().googleMapsUrl = saved;
}

// Receives whatever reaches it.
class EventRecorder : public QObject {
public:
    QList<QEvent::Type> seen;
    bool event(QEvent* e) override {
        seen << e->type();
        return true;
    }
};

// While it waits for the program, timers and the program's own events go on, and the wait
// says so to the gate of the windows (which refuses the pilot's choices meanwhile and closes
// of windows the window system asks for), from its begin to its end.
TEST(ShellProcess, WaitKeepsTimersAndHoldsThePilotsChoices) {
    QStringList told;
    InputWait::setWatch({.begun = [&] { told << "begun"; }, .ended = [&] { told << "ended"; }});
    bool heldDuringTheWait = false;
    bool timerRan = false;
    QTimer::singleShot(50, [&] {
        timerRan = true;
        heldDuringTheWait = InputWait::waiting() && InputWait::closesRefused();
    });
    EventRecorder recorder;
    QCoreApplication::postEvent(&recorder, new QEvent(QEvent::User));

    EXPECT_TRUE(startApplicationAndWaitForExit(QStringLiteral("/bin/sleep"), {QStringLiteral("0.3")}, false));
    InputWait::setWatch({});
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(heldDuringTheWait);
    EXPECT_EQ(recorder.seen, QList<QEvent::Type>{QEvent::User});
    // The wait, and within it the pass over what still waited as the program ended.
    EXPECT_EQ(told, (QStringList{"begun", "begun", "ended", "ended"}));
    EXPECT_FALSE(InputWait::waiting());
}

TEST(ShellProcess, TheWaitingStartTellsHowTheProgramEnded) {
    QTemporaryDir dir;
    ProgramEnd end = startApplicationAndWaitForExit(ProgramStart{
        .program = QStringLiteral("/bin/sh"),
        .argumentList = {QStringLiteral("-c"), QStringLiteral("pwd > here.txt; echo noise; exit 3")},
        .folder = dir.path(),
        .quiet = true});
    EXPECT_TRUE(end.started);
    EXPECT_FALSE(end.timedOut);
    EXPECT_FALSE(end.crashed);
    EXPECT_EQ(end.exitCode, 3);
    QFile here(dir.filePath(QStringLiteral("here.txt")));
    ASSERT_TRUE(here.open(QIODevice::ReadOnly));
    EXPECT_EQ(QDir(QString::fromLocal8Bit(here.readAll()).trimmed()).canonicalPath(), QDir(dir.path()).canonicalPath());

    // A program still running at the limit is stopped.
    end = startApplicationAndWaitForExit(
        ProgramStart{.program = QStringLiteral("/bin/sleep"), .argumentList = {QStringLiteral("30")}, .limitMs = 200});
    EXPECT_TRUE(end.started);
    EXPECT_TRUE(end.timedOut);

    end = startApplicationAndWaitForExit(ProgramStart{.program = QStringLiteral("/no/such/program")});
    EXPECT_FALSE(end.started);
    EXPECT_FALSE(end.error.isEmpty());
}

// CLEARMSG hands on what waits within a wait (which the gate refuses the pilot's choices
// in), but not the closes the window system asks for; a timer that is due waits for the
// event loop the call came from: what it does (a box of its own) would otherwise run inside.
TEST(InputWait, WhatWaitsIsHandedOnWithinAWaitAndTimersWait) {
    struct Witness : QObject {
        QList<bool> heldAsDelivered;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User) return QObject::event(e);
            heldAsDelivered << (InputWait::waiting() && !InputWait::closesRefused());
            return true;
        }
    } witness;
    QCoreApplication::postEvent(&witness, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&witness, new QEvent(QEvent::User));
    bool timerRan = false;
    QTimer due;
    due.setSingleShot(true);
    QObject::connect(&due, &QTimer::timeout, [&] { timerRan = true; });
    due.start(0);
    refuseWaitingInput();
    EXPECT_EQ(witness.heldAsDelivered, (QList<bool>{true, true}));
    EXPECT_FALSE(InputWait::waiting());
    EXPECT_FALSE(timerRan);
    for (int i = 0; i < 100 && !timerRan; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(timerRan);
}

TEST(ShellProcess, CommandLinesAreSplitWithoutAShell) {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("a b.txt"));
    EXPECT_TRUE(
        startApplicationAndWaitForExit(QStringLiteral("/usr/bin/touch \"%1\"").arg(marker), false));
    EXPECT_TRUE(QFile::exists(marker));
    // Shell syntax means nothing here: ";" and what follows are arguments of /bin/true.
    const QString keep = dir.filePath(QStringLiteral("keep"));
    QFile(keep).open(QIODevice::WriteOnly);
    EXPECT_TRUE(startApplicationAndWaitForExit(
        QStringLiteral("/bin/true ; /bin/rm \"%1\"").arg(keep), false));
    EXPECT_TRUE(QFile::exists(keep));

    EXPECT_FALSE(startApplicationAndWaitForExit(QStringLiteral("/no/such/program"), false));
    EXPECT_FALSE(startApplicationAndWaitForExit(QString(), false));
}

// The pids of running processes whose command line is exactly these words.
QList<int> processesRunning(const QStringList& words) {
    QList<int> pids;
    const QByteArray wanted = words.join(QChar(0)).toLocal8Bit() + '\0';
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number) continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll() == wanted) pids << pid;
    }
    return pids;
}

TEST(ShellProcess, NoWaitReturnsWhileTheProgramRuns) {
    // A waiting call would return only after the program ended; this one finds it still running.
    const QString seconds = QStringLiteral("60.%1").arg(::getpid());
    EXPECT_TRUE(startApplicationAndWaitForExit(QStringLiteral("/bin/sleep ") + seconds, true));
    const QList<int> running = processesRunning({QStringLiteral("/bin/sleep"), seconds});
    EXPECT_EQ(running.size(), 1);
    for (int pid : running) ::kill(pid, SIGKILL);
    EXPECT_FALSE(startApplicationAndWaitForExit(QStringLiteral("/no/such/program"), true));
}

TEST(ShellOpen, FilesAndWebAddressesGoToTheDesktop) {
    QList<QUrl> opened;
    bool accept = true;
    setUrlOpener([&](const QUrl& url) {
        opened << url;
        return accept;
    });
    shellOpen(QStringLiteral("flight 1.igc"), QStringLiteral("/data/flights"));
    shellOpen(QStringLiteral("https://example.org/map?c=47.1,8.2&z=11"));
    shellOpen(QStringLiteral("/data/x.kml"), QStringLiteral("/elsewhere"));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QStringLiteral("/data/flights/flight 1.igc")));
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("https"));
    EXPECT_EQ(opened[1].query(), QStringLiteral("c=47.1,8.2&z=11"));
    EXPECT_EQ(opened[2], QUrl::fromLocalFile(QStringLiteral("/data/x.kml")));

    // "Open with" opens with the default program; no window is found afterwards.
    EXPECT_EQ(shellOpenAs(QStringLiteral("/data/a.igc")), std::optional<bool>(false));
    QStringList trace;
    setTraceSwitch(true);
    setTraceSink([&](const QString& line) { trace << line; });
    accept = false;
    EXPECT_EQ(shellOpenAs(QStringLiteral("/data/a.igc")), std::nullopt);
    setTraceSink({});
    setTraceSwitch(false);
    EXPECT_TRUE(trace.join(QLatin1Char('\n')).contains(QStringLiteral("ShellExecuteEx error")));
    setUrlOpener({});
}

// The desktop names its program for a type of file (xdg-mime, a stand-in here on the path):
// with none set up a file of that type is not handed to the desktop, whose opener would answer
// yes all the same; a desktop that cannot be asked is left to try.
TEST(ShellOpen, TheDesktopIsAskedForItsProgramFirst) {
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray savedPath = qgetenv("PATH");
    struct Restore {
        QByteArray path;
        ~Restore() {
            qputenv("PATH", path);
            setUrlOpener({});
        }
    } restore{savedPath};
    QList<QUrl> opened;
    setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    const auto standIn = [&](const QByteArray& script) {
        QFile f(bin.filePath(QStringLiteral("xdg-mime")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + script);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    const QString kml = QString::fromLatin1(kKmlMimeType);
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + savedPath);
    standIn("[ \"$1 $2 $3\" = \"query default application/vnd.google-earth.kml+xml\" ] && echo marble.desktop\n");
    EXPECT_EQ(defaultProgramFor(kml), std::optional<QString>(QStringLiteral("marble.desktop")));
    EXPECT_TRUE(openFileWithItsProgram(QStringLiteral("/data/x.kml"), kml));
    standIn("exit 0\n");  // none set up: an empty answer
    EXPECT_EQ(defaultProgramFor(kml), std::optional<QString>(QString()));
    EXPECT_FALSE(openFileWithItsProgram(QStringLiteral("/data/y.kml"), kml));
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/data/x.kml"))});
    qputenv("PATH", QFile::encodeName(bin.path()));  // no desktop tools at all
    QFile::remove(bin.filePath(QStringLiteral("xdg-mime")));
    EXPECT_EQ(defaultProgramFor(kml), std::nullopt);
    EXPECT_TRUE(openFileWithItsProgram(QStringLiteral("/data/z.kml"), kml));
    EXPECT_EQ(opened.size(), 2);
}

TEST(ShellSounds, TonesInOrder) {
    QList<QPair<int, int>> tones;
    setTonePlayer([&](int hz, int ms) { tones << qMakePair(hz, ms); });
    beepOk();
    dockSound();
    setTonePlayer({});
    EXPECT_EQ(tones, (QList<QPair<int, int>>{{280, 5}, {360, 5}, {430, 5}, {580, 5}, {783, 75}}));
}

TEST(ShellTimers, TimerIdOrZero) {
    QObject object;
    const int id = setTimerLogged(&object, 1000);
    EXPECT_GT(id, 0);
    object.killTimer(id);
    EXPECT_EQ(setTimerLogged(nullptr, 1000), 0);
    EXPECT_EQ(setTimerLogged(&object, -1), 0);
}

}  // namespace
}  // namespace vs
