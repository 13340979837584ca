/*
 * Ends the program in a fixed order and offers small process helpers around it. zulQuit releases
 * the named globals, starts a follow-up program if one is given, and then hands over to the
 * installed ProcessEnd or to endProcess. The Ctrl query, the ProcessEnd and the memory handler are
 * replaceable functions held in process-wide state, and each may be empty.
 */
#include "foundation/process.h"

#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <cstdlib>

#include "foundation/named_globals.h"
#include "foundation/trace.h"

namespace vs {

namespace {

// Returns to the caller when an event loop runs, since the loop ends only once control is back in
// it; otherwise it does not return.
void endProcess(int exitCode) {
    // exit() ends every running loop of the thread, also those of open modal dialogs.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0) {
        QCoreApplication::exit(exitCode);
        return;
    }
    std::exit(exitCode);
}

// A static inside the function is built on first use, so it can be set from other start-up code
// regardless of initialisation order.
ProcessEnd& processEndRef() {
    static ProcessEnd end;
    return end;
}

std::function<bool()>& ctrlKeyQueryRef() {
    static std::function<bool()> query;
    return query;
}

bool gCtrlToggleChecked = false;

}  // namespace

void setProcessEnd(ProcessEnd end) {
    processEndRef() = std::move(end);
}

void zulQuit(int mode, const QString& program, const QStringList& arguments) {
    VS_SCOPE("ZULQUIT");
    // Comes first so that releasing the globals is already traced.
    if (mode == 99) setTraceSwitch(true);
    // Released before the program starts: an updater may replace files they hold.
    axitGlobal();
    if (!program.isEmpty()) {
        VS_TRACE((QStringList{program} + arguments).join(QLatin1Char(' ')));
        QProcess::startDetached(program, arguments);
    }
    if (processEndRef())
        processEndRef()(0);
    else
        endProcess(0);
}

void zulQuit(int mode, const QString& command) {
    // The command "\"my tool\" a b" starts "my tool" with the arguments a and b. takeFirst needs a
    // non-empty list, hence the test on the next line.
    QStringList words = QProcess::splitCommand(command);
    const QString program = words.isEmpty() ? QString() : words.takeFirst();
    zulQuit(mode, program, words);
}

QStringList commandLineWords(const QString& line) {
    QStringList words;
    QString rest = line;
    // Trimming the rest makes a run of blanks count as one: "a  b" gives "a" and "b". A blank at
    // the very start or end of the line still yields an empty word there.
    for (qsizetype blank = rest.indexOf(QLatin1Char(' ')); blank >= 0;
         blank = rest.indexOf(QLatin1Char(' '))) {
        words << rest.left(blank).trimmed();
        rest = rest.mid(blank + 1).trimmed();
    }
    words << rest.trimmed();
    return words;
}

QStringList appParam() {
    VS_SCOPE("APPPARAM");
    // Joining loses the borders between arguments, so one argument "Tour 1.xml" comes back as two
    // words.
    const QString line = QCoreApplication::instance()
                             ? QCoreApplication::arguments().join(QLatin1Char(' '))
                             : QString();
    const QStringList words = commandLineWords(line);
    VS_TRACE(line, words);
    return words;
}

quint32 toDword(qint32 number) {
    return number < 0 ? 0u : static_cast<quint32>(number);
}

bool ctrlPressed() {
    const auto& query = ctrlKeyQueryRef();
    // An empty std::function throws when called, so it is tested first; the toggle counts only if
    // no key is held.
    if (query && query()) return true;
    return gCtrlToggleChecked;
}

void setCtrlKeyQuery(std::function<bool()> query) {
    ctrlKeyQueryRef() = std::move(query);
}

bool ctrlToggleChecked() {
    return gCtrlToggleChecked;
}

void setCtrlToggleChecked(bool checked) {
    gCtrlToggleChecked = checked;
}

void runGlobal(const QString& method) {
    funGlobal(GlobalAction::Run, method);
}
void killGlobal(const QString& name) {
    funGlobal(GlobalAction::Kill, name);
}

int memUsedPercent(qint64 residentBytes, qint64 physicalBytes) {
    if (residentBytes <= 0 || physicalBytes <= 0) return 0;
    // The cast cuts off fractions: 512 MiB of 8 GiB is 6.25 and gives 6.
    return qBound(0, static_cast<int>(static_cast<double>(residentBytes) / physicalBytes * 100), 100);
}

int dynMemUsedPercent() {
    // statm: total and resident size, in pages.
    qint64 resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        long long total = 0;
        long long pages = 0;
        // If the file cannot be read or parsed, resident stays 0 and the result is 0 percent.
        if (std::fscanf(f, "%lld %lld", &total, &pages) == 2) resident = pages;
        std::fclose(f);
    }
    const qint64 pageSize = sysconf(_SC_PAGESIZE);
    const qint64 physicalPages = sysconf(_SC_PHYS_PAGES);
    return memUsedPercent(resident * pageSize, physicalPages * pageSize);
}

namespace {
std::function<void()>& gcCleanHandlerRef() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void setGcCleanHandler(std::function<void()> handler) {
    gcCleanHandlerRef() = std::move(handler);
}

void requestGcClean() {
    if (const auto& handler = gcCleanHandlerRef()) handler();
}

}  // namespace vs
