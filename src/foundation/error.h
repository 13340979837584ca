#pragma once
// Protected blocks and the error report.
//
// An operation that can fail runs its risky part as a protected block:
//
//   return vs::protect([&] { ...; return true; },
//                      [](const vs::Error&) { return false; });
//
// An error inside a block is handed to the active handler (the quiet handler traces the
// call stack) and the block continues in its recover part. An error that escapes every
// block reaches the outermost handler (around the event loop and in main), which writes
// this run's error file and shows the error box.

#include <QMap>
#include <QString>
#include <QVariant>
#include <exception>
#include <stdexcept>
#include <utility>

namespace vs {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& description, const QString& subsystem = QStringLiteral("VS"),
                   int genCode = 0);
    // Wraps whatever exception is being handled (call only inside a catch block).
    static Error fromCurrentException();

    QString description() const { return fields_.value(QStringLiteral("DESCRIPTION")).toString(); }
    // The call stack where the error arose, as procNameInfo writes it.
    QString stack() const { return stack_; }
    // Every field of the error but STACK, by name.
    const QMap<QString, QVariant>& fields() const { return fields_; }
    Error& set(const QString& name, const QVariant& value);

private:
    QString stack_;
    QMap<QString, QVariant> fields_;
};

using ErrorHandler = void (*)(const Error&);

// The quiet handler: recoverHandler, then break to the block's recover part.
void quietErrorHandler(const Error& e);
// The break handler: straight to the recover part, no trace and no report.
void breakErrorHandler(const Error& e);

void suspendErrorHandler(ErrorHandler handler = nullptr);  // nullptr = quiet handler
void resetErrorHandler();
ErrorHandler quietHandler();  // activates a quiet handler, answers the previous one
ErrorHandler noHandler();     // activates the break handler, answers the previous one
ErrorHandler activeErrorHandler();
void setActiveErrorHandler(ErrorHandler handler);
int errorHandlerDepth();

// Traces the error's call stack inside a protected block; outside every block writes the
// error report to this run's error file and shows the error box.
void recoverHandler(const Error& e);

// This run's error file name, without extension; empty until start-up names it.
QString errorFileName();
void setErrorFileName(const QString& name);
// The file the report goes to: the name with the extension ".ERR".
QString errorReportPath();
// Deletes this run's error file (normal end of the run).
void deleteErrorFile();

// The report text for an error (no file written).
QString errorReportText(const Error& e);

// Hands an exception that escaped every protected block to the active handler.
void handleEscapedException(std::exception_ptr ex);

// SUSPENDERRORHANDLER / RESETERRORHANDLER as a guard.
class ProtectedBlock {
public:
    explicit ProtectedBlock(ErrorHandler handler = nullptr) { suspendErrorHandler(handler); }
    ~ProtectedBlock() { resetErrorHandler(); }
    ProtectedBlock(const ProtectedBlock&) = delete;
    ProtectedBlock& operator=(const ProtectedBlock&) = delete;
};

template <class Body, class Recover>
auto protect(Body&& body, Recover&& recover) -> decltype(body()) {
    ProtectedBlock block;
    try {
        return body();
    } catch (...) {
        const Error e = Error::fromCurrentException();
        if (ErrorHandler h = activeErrorHandler()) h(e);
        return recover(e);
    }
}

// Runs body in a protected block; answers whether it ended without an error.
template <class Body>
bool protect(Body&& body) {
    return protect(
        [&] {
            body();
            return true;
        },
        [](const Error&) { return false; });
}

}  // namespace vs
