#include "foundation/shell.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/arrays.h"
#include "foundation/call_stack.h"
#include "foundation/core_settings.h"
#include "foundation/input_wait.h"
#include "foundation/trace.h"

namespace vs {

namespace {

UrlOpener& urlOpenerRef() {
    static UrlOpener opener;
    return opener;
}
ClipboardWriter& clipboardWriterRef() {
    static ClipboardWriter writer;
    return writer;
}
TonePlayer& tonePlayerRef() {
    static TonePlayer player;
    return player;
}
DefaultProgramQuery& defaultProgramQueryRef() {
    static DefaultProgramQuery query;
    return query;
}

// The desktop's own answer (xdg-utils, as its opener uses): the desktop entry of the program
// set up for the type, empty for none; nothing when the desktop cannot be asked.
std::optional<QString> askDesktopForProgram(const QString& mimeType) {
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForStarted(3000)) return std::nullopt;
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit) return std::nullopt;
    const QString answer = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    return answer.section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool haveGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void playSound(std::initializer_list<std::pair<int, int>> tones) {
    if (const TonePlayer& player = tonePlayerRef()) {
        for (const auto& [hertz, ms] : tones) player(hertz, ms);
        return;
    }
    std::fputs("\a", stderr);
    std::fflush(stderr);
}

// A web address that the shell hands to the browser; anything else is a file.
bool isWebAddress(const QString& text) {
    static const QRegularExpression kWeb(QStringLiteral("^https?://"),
                                         QRegularExpression::CaseInsensitiveOption);
    return kWeb.match(text).hasMatch();
}

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(Socket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    Socket& operator=(Socket&&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

struct AddrInfoList {
    addrinfo* list = nullptr;
    ~AddrInfoList() {
        if (list) freeaddrinfo(list);
    }
};

HostResolver& hostResolverRef() {
    static HostResolver resolver;
    return resolver;
}

std::optional<QStringList> systemResolve(const QString& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    AddrInfoList found;
    if (getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found.list) != 0 || !found.list)
        return std::nullopt;
    QStringList addresses;
    for (addrinfo* a = found.list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (a->ai_family == AF_INET)
            raw = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
        else if (a->ai_family == AF_INET6)
            raw = &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
        if (raw && inet_ntop(a->ai_family, raw, text, sizeof(text)))
            addresses << QString::fromLatin1(text);
    }
    if (addresses.isEmpty()) return std::nullopt;
    addresses.removeDuplicates();
    return addresses;
}

// Runs the resolver on a thread of its own and waits for it until the deadline. nullopt
// when the time ran out first (the look-up then ends on its own and its answer is dropped)
// or no thread could be started (started is FALSE then).
std::optional<std::optional<QStringList>> resolveWithin(const QString& host,
                                                        const QDeadlineTimer& deadline,
                                                        bool& started) {
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<QStringList> addresses;
    };
    auto lookup = std::make_shared<Lookup>();
    HostResolver resolver = hostResolverRef() ? hostResolverRef() : HostResolver(systemResolve);
    try {
        std::thread([lookup, resolver = std::move(resolver), host] {
            std::optional<QStringList> addresses = resolver(host);
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->addresses = std::move(addresses);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        started = false;
        return std::nullopt;
    }
    started = true;
    std::unique_lock<std::mutex> lock(lookup->mutex);
    const auto left = std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
    if (!lookup->done.wait_for(lock, left, [&] { return lookup->finished; })) return std::nullopt;
    return lookup->addresses;
}

bool isNumericAddress(const QString& host) {
    const QByteArray text = host.toLatin1();
    in6_addr buffer{};
    return inet_pton(AF_INET, text.constData(), &buffer) == 1 ||
           inet_pton(AF_INET6, text.constData(), &buffer) == 1;
}

bool isAnswer(int error) {
    return error == 0 || error == ECONNREFUSED;
}

// Host and port from "host", "host:port", "[v6]" or "[v6]:port"; port 0 when none given,
// -1 when the port is not a number.
std::pair<QString, int> splitHostPort(QString text) {
    text = text.trimmed();
    if (const qsizetype at = text.lastIndexOf(QLatin1Char('@')); at >= 0) text = text.mid(at + 1);
    QString host = text;
    QString port;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close > 0) {
            host = text.mid(1, close - 1);
            if (text.mid(close + 1).startsWith(QLatin1Char(':'))) port = text.mid(close + 2);
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        host = text.section(QLatin1Char(':'), 0, 0);
        port = text.section(QLatin1Char(':'), 1);
    }
    if (port.isEmpty()) return {host, 0};
    bool ok = false;
    const int number = port.toInt(&ok);
    return {host, ok && number > 0 && number < 65536 ? number : -1};
}

}  // namespace

void setHostResolver(HostResolver resolver) {
    hostResolverRef() = std::move(resolver);
}

void setUrlOpener(UrlOpener opener) {
    urlOpenerRef() = std::move(opener);
}

bool openUrl(const QUrl& url) {
    VS_SCOPE("OPENURL");
    if (const UrlOpener& opener = urlOpenerRef()) return opener(url);
    if (!haveGuiApplication()) return false;
    return QDesktopServices::openUrl(url);
}

void setDefaultProgramQuery(DefaultProgramQuery query) {
    defaultProgramQueryRef() = std::move(query);
}

std::optional<QString> defaultProgramFor(const QString& mimeType) {
    VS_SCOPE("DEFAULTPROGRAMFOR");
    const std::optional<QString> program =
        defaultProgramQueryRef() ? defaultProgramQueryRef()(mimeType) : askDesktopForProgram(mimeType);
    VS_TRACE(mimeType, program ? *program : QStringLiteral("(not asked)"));
    return program;
}

bool openFileWithItsProgram(const QString& path, const QString& mimeType) {
    const std::optional<QString> program = defaultProgramFor(mimeType);
    if (program && program->isEmpty()) return false;
    return openUrl(QUrl::fromLocalFile(QDir(path).absolutePath()));
}

void setClipboardWriter(ClipboardWriter writer) {
    clipboardWriterRef() = std::move(writer);
}

void setClipboardText(const QString& text) {
    if (const ClipboardWriter& writer = clipboardWriterRef()) {
        writer(text);
        return;
    }
    if (haveGuiApplication()) QGuiApplication::clipboard()->setText(text);
}

void setTonePlayer(TonePlayer player) {
    tonePlayerRef() = std::move(player);
}

void shellOpen(const QString& file, const QString& folder) {
    VS_SCOPE("SHELLOPEN");
    if (file.isEmpty()) return;
    if (isWebAddress(file)) {
        openUrl(QUrl(file, QUrl::TolerantMode));
        return;
    }
    const QString path = folder.isEmpty() ? file : QDir(folder).absoluteFilePath(file);
    openUrl(QUrl::fromLocalFile(path));
}

std::optional<bool> shellOpenAs(const QString& file, const QString& folder) {
    VS_SCOPE("SHELLOPENAS");
    const QString path = folder.isEmpty() ? file : QDir(folder).absoluteFilePath(file);
    if (file.isEmpty() || !openUrl(QUrl::fromLocalFile(path))) {
        VS_TRACE(QStringLiteral("ShellExecuteEx error"));
        return std::nullopt;
    }
    return openByClassAndTitle(QStringLiteral("#32770"), QStringLiteral("NONE"), true);
}

bool openByClassAndTitle(const QString&, const QString&, bool) {
    return false;
}

void bringIntoForeground(QWindow* window, int showCommand) {
    if (!window) return;
    if (showCommand == 3)
        window->showMaximized();
    else if (showCommand == 1)
        window->showNormal();
    else
        window->show();
    window->raise();
    window->requestActivate();
}

bool startApplicationAndWaitForExit(const QString& program, const QStringList& arguments,
                                    bool noWait) {
    VS_SCOPE("STARTAPPLICATIONANDWAITFOREXIT");
    if (program.isEmpty()) return false;
    if (noWait) return QProcess::startDetached(program, arguments);
    return startApplicationAndWaitForExit(ProgramStart{.program = program, .argumentList = arguments}).started;
}

ProgramEnd startApplicationAndWaitForExit(const ProgramStart& start) {
    VS_SCOPE("STARTAPPLICATIONANDWAITFOREXIT");
    ProgramEnd end;
    if (start.program.isEmpty()) {
        end.error = QStringLiteral("no program");
        return end;
    }
    QProcess process;
    process.setProgram(start.program);
    process.setArguments(start.argumentList);
    if (!start.folder.isEmpty()) process.setWorkingDirectory(start.folder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (start.quiet) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        // Pipes that nobody reads would stall a talkative program.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    process.start();
    if (!process.waitForStarted()) {
        end.error = process.errorString();
        return end;
    }
    end.started = true;

    if (!QCoreApplication::instance()) {
        process.waitForFinished(start.limitMs);
    } else {
        // The pilot's choices are refused from here until the program has ended, including
        // what the window system still holds when it ends.
        const InputWait wait;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (start.limitMs >= 0) limit.start(start.limitMs);
        if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::AllEvents);
        refuseWaitingInput();
    }
    if (process.state() != QProcess::NotRunning) {
        end.timedOut = true;
        process.kill();
        process.waitForFinished();
        return end;
    }
    end.crashed = process.exitStatus() == QProcess::CrashExit;
    end.exitCode = process.exitCode();
    return end;
}

bool startApplicationAndWaitForExit(const QString& commandLine, bool noWait) {
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty()) return false;
    const QString program = words.takeFirst();
    return startApplicationAndWaitForExit(program, words, noWait);
}

int setTimerLogged(QObject* object, int milliseconds) {
    VS_SCOPE("SETTIMERLOGGED");
    if (!object || milliseconds < 0) return 0;
    return object->startTimer(milliseconds);
}

void beep(int hertz, int milliseconds) {
    playSound({{hertz, milliseconds}});
}

void beepOk() {
    playSound({{280, 5}, {360, 5}, {430, 5}, {580, 5}});
}

void dockSound() {
    playSound({{783, 75}});
}

int tcpPing(const QString& hostAndPort, int timeoutMs) {
    VS_SCOPE("TCPPING");
    constexpr int kNotResolved = -9;
    constexpr int kTimedOut = -10;
    constexpr int kOther = -11;
    const QDeadlineTimer deadline(timeoutMs);

    const auto [host, port] = splitHostPort(hostAndPort);
    if (port < 0) return kOther;
    if (host.isEmpty()) return kNotResolved;
    std::optional<QStringList> names = QStringList{host};
    if (!isNumericAddress(host)) {
        bool started = false;
        const std::optional<std::optional<QStringList>> resolved =
            resolveWithin(host, deadline, started);
        if (!resolved) return started ? kTimedOut : kOther;
        names = *resolved;
    }
    if (!names || names->isEmpty()) return kNotResolved;
    // Numeric addresses: the look-up below never waits.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST;
    std::vector<std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>> lists;
    std::vector<const addrinfo*> found;
    for (const QString& name : *names) {
        addrinfo* one = nullptr;
        if (getaddrinfo(name.toLatin1().constData(), nullptr, &hints, &one) != 0 || !one) continue;
        lists.emplace_back(one, &freeaddrinfo);
        for (const addrinfo* a = one; a; a = a->ai_next) found.push_back(a);
    }
    if (found.empty()) return kNotResolved;

    const std::vector<int> ports = port > 0 ? std::vector<int>{port} : std::vector<int>{443, 80};
    std::vector<Socket> sockets;
    std::vector<pollfd> waiting;
    constexpr int kMaxAddresses = 4;
    for (int p : ports) {
        int count = 0;
        for (auto it = found.cbegin(); it != found.cend() && count < kMaxAddresses; ++it, ++count) {
            const addrinfo* a = *it;
            sockaddr_storage address{};
            if (a->ai_addrlen > sizeof(address)) continue;
            std::memcpy(&address, a->ai_addr, a->ai_addrlen);
            if (address.ss_family == AF_INET)
                reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(static_cast<quint16>(p));
            else if (address.ss_family == AF_INET6)
                reinterpret_cast<sockaddr_in6*>(&address)->sin6_port =
                    htons(static_cast<quint16>(p));
            else
                continue;
            Socket s(::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
            if (s.fd() < 0) continue;
            if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&address), a->ai_addrlen) == 0)
                return 0;
            if (isAnswer(errno)) return 0;
            if (errno != EINPROGRESS) continue;
            waiting.push_back(pollfd{s.fd(), POLLOUT, 0});
            sockets.push_back(std::move(s));
        }
    }

    while (!waiting.empty()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) return kTimedOut;
        const int ready = ::poll(waiting.data(), waiting.size(), static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return kOther;
        if (ready <= 0) continue;
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->revents == 0) {
                ++it;
                continue;
            }
            int error = 0;
            socklen_t length = sizeof(error);
            if (::getsockopt(it->fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            if (isAnswer(error)) return 0;
            it = waiting.erase(it);
        }
    }
    return kOther;
}

QString pingHost(const QString& address) {
    QString host = address;
    if (const qsizetype i = host.indexOf(QStringLiteral("//")); i >= 0) host = host.mid(i + 2);
    if (const qsizetype i = host.indexOf(QLatin1Char('/')); i >= 0) host.truncate(i);
    if (const qsizetype i = host.indexOf(QLatin1Char('?')); i >= 0) host.truncate(i);
    return host;
}

bool ping(const QString& address) {
    VS_SCOPE("PING");
    const QString host = pingHost(address.isEmpty() ? coreSettings().googleMapsUrl : address);
    const int code = tcpPing(host);
    VS_TRACE(host, code);
    return code == 0;
}

bool setFlag(qint64& flags, qint64 mask, bool set) {
    flags = set ? setzeFlag(flags, mask) : entferneFlag(flags, mask) & 0xFFFF;
    return istGesetztFlag(flags, mask);
}

}  // namespace vs
