#pragma once
// Developer trace: lines to the debug output (stderr, or a sink that tests install),
// only while the trace switch is on. Secrets are masked before a line leaves.

#include <QString>
#include <QVariantList>
#include <functional>
#include <initializer_list>

#include "foundation/call_stack.h"

namespace vs {

bool traceSwitch();
void setTraceSwitch(bool on);
QString tracePrefix();  // "???" until start-up sets it
void setTracePrefix(const QString& prefix);

// Receives each finished trace line; the default writes it to stderr.
using TraceSink = std::function<void(const QString& line)>;
void setTraceSink(TraceSink sink);  // empty restores the default
void emitTraceLine(const QString& line);

// Writes the values as trace lines, each value starting a line of its own.
void safeDebOut32(const QVariantList& values);

// Message name of a window-message number ("WM_KEYDOWN", "WM_USER+1", "Not known <999>").
QString msg2String(unsigned number);
// The whole message-name table, a new list on each call: {name, number} rows.
QList<QPair<QString, unsigned>> msgString();

}  // namespace vs

// Records the line in the innermost scope, then traces.
#define VS_TRACE(...)                              \
    do {                                           \
        ::vs::markLine(__LINE__);                  \
        ::vs::safeDebOut32(QVariantList{__VA_ARGS__}); \
    } while (0)
