#pragma once
// Small process-level functions: the orderly quit, the command line as words, the Ctrl
// state, shortcuts into the registry of named globals, and a memory gauge.
// User-interface thread only.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace vs {

// The program's one way to end early. Mode 99 switches the trace on first. Releases the
// named globals, then starts the program (without waiting for it; a program that cannot
// be started is simply not started), then ends the application. Other modes do the same.
// With an event loop running the loop is asked to end and the call returns: the caller
// returns at once.
void zulQuit(int mode, const QString& program, const QStringList& arguments);
// The command as a text: split into words, double quotes grouping a word with blanks; the
// first word is the program. An empty command starts nothing.
void zulQuit(int mode = 0, const QString& command = QString());

// The last step of zulQuit; the default ends the event loop, or the process when no loop
// runs. Tests install their own. Empty restores the default.
using ProcessEnd = std::function<void(int exitCode)>;
void setProcessEnd(ProcessEnd end);

// The words of the process's command line, the program's path first. Words are split at
// blanks only; quotes have no meaning.
QStringList appParam();
// The splitting of appParam for a given command line; an empty line gives one empty word.
QStringList commandLineWords(const QString& line);

// The number, or 0 when it is negative.
quint32 toDword(qint32 number);

// Whether a Ctrl key is held down, or else the Ctrl toggle button is checked.
bool ctrlPressed();
// The key-state query, which the user interface installs; empty means "not held".
void setCtrlKeyQuery(std::function<bool()> query);
// The state of the Ctrl toggle button; false while there is no such button.
void setCtrlToggleChecked(bool checked);
bool ctrlToggleChecked();

// Calls the method of that name on every named global that has it.
void runGlobal(const QString& method);
// Removes the named global of that name; nothing when there is none.
void killGlobal(const QString& name);

// The process's resident memory as a whole percentage of the machine's physical memory:
// what a long run of loaded tracks takes from the machine, not the allocator's own fill.
int dynMemUsedPercent();
// That percentage for these figures (resident and physical bytes); 0 when either is unknown.
int memUsedPercent(qint64 residentBytes, qint64 physicalBytes);

// A forced memory collection at a safe point of a long operation (a new terrain tile, a
// relief picture cut, a logbook sorted, a flight exported or optimised). The program's
// memory tuning fills it at start-up; until then it does nothing.
void setGcCleanHandler(std::function<void()> handler);
void requestGcClean();

}  // namespace vs
