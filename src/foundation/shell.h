#pragma once
// Small wrappers around the desktop's shell, windows and processes: opening a document
// with its program, starting a program and waiting for its end, timers, acknowledgement
// sounds, the connectivity test and a bit-flag setter. User-interface thread only.
//
// The desktop's services (opening addresses, the clipboard, sounds) need a running
// QGuiApplication; without one they do nothing. Tests install their own.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>

class QObject;
class QUrl;
class QWindow;

namespace vs {

// Hands an address to the desktop; TRUE when it was accepted.
using UrlOpener = std::function<bool(const QUrl& url)>;
void setUrlOpener(UrlOpener opener);  // empty restores the desktop's
bool openUrl(const QUrl& url);

// The desktop's program for files of a MIME type: its desktop entry ("org.kde.marble.desktop"),
// empty when none is set up, nothing when the desktop cannot be asked. The desktop's opener
// starts and answers yes whatever it finds, so a caller that tells the pilot about a missing
// program asks here first. The default asks the desktop (xdg-mime).
using DefaultProgramQuery = std::function<std::optional<QString>(const QString& mimeType)>;
void setDefaultProgramQuery(DefaultProgramQuery query);  // empty restores the desktop's
std::optional<QString> defaultProgramFor(const QString& mimeType);
// Opens the file with the desktop's program for its type; FALSE, without trying, when the
// desktop has none set up for it.
bool openFileWithItsProgram(const QString& path, const QString& mimeType);
inline constexpr char kKmlMimeType[] = "application/vnd.google-earth.kml+xml";

// Puts a text on the clipboard.
using ClipboardWriter = std::function<void(const QString& text)>;
void setClipboardWriter(ClipboardWriter writer);  // empty restores the desktop's
void setClipboardText(const QString& text);

// Plays one tone. The default cannot play tones: it rings the terminal bell once per sound.
using TonePlayer = std::function<void(int hertz, int milliseconds)>;
void setTonePlayer(TonePlayer player);  // empty restores the default

// Opens the file (relative to folder when it is relative) with its registered program.
void shellOpen(const QString& file, const QString& folder = QString());

// The desktop offers no portable "open with" chooser: opens the file with its registered
// program. Nothing when that failed, else the result of the window search (FALSE).
std::optional<bool> shellOpenAs(const QString& file, const QString& folder = QString());

// Other programs' windows cannot be found or raised on every Linux desktop: always FALSE.
bool openByClassAndTitle(const QString& windowClass, const QString& title, bool activate);

// Shows one of the program's own windows with a show command (3 maximised, 1 normal,
// anything else as it was) and makes it the active window.
void bringIntoForeground(QWindow* window, int showCommand);

// Starts the program with its arguments and, unless noWait, waits for its end while
// timers, painting and posted events go on and the user's clicks, keys and menu commands
// are refused with the program's note (InputWait): they do not run once the program has ended.
// TRUE when the program was started.
bool startApplicationAndWaitForExit(const QString& program, const QStringList& arguments,
                                    bool noWait);

// The same for a command line: its words split as a shell would, without a shell; the
// first word is the program.
bool startApplicationAndWaitForExit(const QString& commandLine, bool noWait);

// The waiting start with what a caller needs to know beyond TRUE: the folder it runs in, a
// time limit, its output, and how it ended.
struct ProgramStart {
    QString program;
    QStringList argumentList{};
    QString folder{};        // the program's working folder; empty: this process's
    int limitMs = -1;        // the wait ends after this time and the program is killed; -1: none
    bool quiet = false;      // its output goes nowhere instead of to this process's
};
struct ProgramEnd {
    bool started = false;
    bool timedOut = false;   // still running at the limit, then killed
    bool crashed = false;
    int exitCode = 0;
    QString error;           // why it did not start
};
ProgramEnd startApplicationAndWaitForExit(const ProgramStart& start);

// Starts a timer of the object (its timerEvent receives it); answers the timer id, 0 on
// failure. The id is chosen by Qt, not by the caller.
int setTimerLogged(QObject* object, int milliseconds);

// The confirmation sound (four short rising tones) and the docking sound.
void beepOk();
void dockSound();
// One tone of that pitch and length.
void beep(int hertz, int milliseconds);

// Connectivity test: a TCP connection to the host, on the address's port when it names
// one, else on 443 and 80, waiting at most timeoutMs, name resolution included. Answers 0 when the host answered
// (connected or refused), -9 when the name does not resolve, -10 when no answer came in
// time, -11 on any other failure.
int tcpPing(const QString& hostAndPort, int timeoutMs = 2000);
// Resolves a host name to numeric addresses ("192.0.2.1", "2001:db8::1"); nullopt when the
// name does not resolve. It may block: tcpPing() runs it on a thread of its own. The default
// asks the system's resolver; tests install slow or failing ones.
using HostResolver = std::function<std::optional<QStringList>(const QString& host)>;
void setHostResolver(HostResolver resolver);  // empty restores the system's
// The host of an address: what follows "//", up to the first "/" and the first "?".
QString pingHost(const QString& address);
// TRUE when the host of the address answers; an empty address means the map page's host.
bool ping(const QString& address = QString());

// Sets (set TRUE) or clears the mask's bits in flags; clearing keeps the low 16 bits.
// TRUE when afterwards every bit of the mask is set.
bool setFlag(qint64& flags, qint64 mask, bool set);

}  // namespace vs
