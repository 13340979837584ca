/*
 * Turns exceptions into Error values and passes them to one active handler, which decides whether
 * they are traced, reported or ignored. Protected blocks put the previous handler on a stack and
 * take it back at their end. The depth of that stack also tells recoverHandler where it stands:
 * within a block it only traces, outside it writes the report file and shows the box. That report
 * needs setErrorFileName to have been called first.
 */
#include "foundation/error.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <new>
#include <typeinfo>
#include <vector>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/secrets.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"

namespace vs {

namespace {
// Can be null, since setActiveErrorHandler stores what it is given; test it before calling it.
ErrorHandler gActive = &quietErrorHandler;
// Created on first use, so a protected block that runs during the start-up of other static objects
// finds it ready.
std::vector<ErrorHandler>& handlerStack() {
    static std::vector<ErrorHandler> stack;
    return stack;
}
QString gErrorFileName;

// Errors raised in these places are neither traced nor reported.
bool isSilentStack(const QString& stack) {
    // Matches anywhere in the stack, so an error in a function called from one of these is silent
    // too.
    return stack.contains(QStringLiteral("FUNGLOBAL")) ||
           stack.contains(QStringLiteral("COMMWATCHPROC")) ||
           stack.contains(QStringLiteral("GETVALIDCOMPORTS"));
}

QString fieldLine(const QString& name, const QVariant& value) {
    const QString shown = isSecretName(name) ? QStringLiteral("'***'") : usualAsString(value);
    return name.leftJustified(20, QLatin1Char(' ')) + QLatin1Char(':') + shown;
}
}  // namespace

// The stack is recorded here, so an Error must be created where the failure arises; copies keep
// it. what() is fixed here too and does not follow a later set of DESCRIPTION.
Error::Error(const QString& description, const QString& subsystem, int genCode)
    : std::runtime_error(description.toStdString()), stack_(procNameInfo(0, 99)) {
    fields_.insert(QStringLiteral("DESCRIPTION"), description);
    fields_.insert(QStringLiteral("SUBSYSTEM"), subsystem);
    fields_.insert(QStringLiteral("GENCODE"), genCode);
    fields_.insert(QStringLiteral("SUBCODE"), 0);
    fields_.insert(QStringLiteral("OSCODE"), 0);
    const Frame* top = frameAt(0);
    fields_.insert(QStringLiteral("FUNCSYM"),
                   top ? QString::fromLatin1(top->name) : QString());
    fields_.insert(QStringLiteral("ARGS"), QVariantList());
}

Error& Error::set(const QString& name, const QVariant& value) {
    // Names are stored in capitals, so setting "subcode" replaces the SUBCODE entered by the
    // constructor.
    fields_.insert(name.toUpper(), value);
    return *this;
}

Error Error::fromCurrentException() {
    // Throws the current exception again to sort it by type; with none in flight the program would
    // terminate. Error and bad_alloc must be caught before std::exception, from which both derive.
    try {
        throw;
    } catch (const Error& e) {
        return e;
    } catch (const std::bad_alloc&) {
        return Error(QStringLiteral("out of memory"), QStringLiteral("C++"), 1);
    } catch (const std::exception& e) {
        Error err(QString::fromLocal8Bit(e.what()), QStringLiteral("C++"));
        err.set(QStringLiteral("TYPE"), QString::fromLatin1(typeid(e).name()));
        return err;
    } catch (...) {
        return Error(QStringLiteral("unknown exception"), QStringLiteral("C++"));
    }
}

void quietErrorHandler(const Error& e) { recoverHandler(e); }
// Returning is enough, because protect then runs the recover part.
void breakErrorHandler(const Error&) {}

void suspendErrorHandler(ErrorHandler handler) {
    handlerStack().push_back(gActive);
    gActive = handler ? handler : &quietErrorHandler;
}

void resetErrorHandler() {
    auto& stack = handlerStack();
    // A reset without a matching suspend leaves the active handler as it is.
    if (stack.empty()) return;
    gActive = stack.back();
    stack.pop_back();
}

// Replaces the handler without touching the stack, so the depth stays the same and the caller must
// put the answered handler back.
ErrorHandler quietHandler() {
    const ErrorHandler previous = gActive;
    gActive = &quietErrorHandler;
    return previous;
}

ErrorHandler noHandler() {
    const ErrorHandler previous = gActive;
    gActive = &breakErrorHandler;
    return previous;
}

ErrorHandler activeErrorHandler() { return gActive; }
void setActiveErrorHandler(ErrorHandler handler) { gActive = handler; }
int errorHandlerDepth() { return static_cast<int>(handlerStack().size()); }

QString errorFileName() { return gErrorFileName; }
void setErrorFileName(const QString& name) { gErrorFileName = name; }
QString errorReportPath() { return ohneExt(gErrorFileName) + QStringLiteral(".ERR"); }

void deleteErrorFile() {
    if (!gErrorFileName.isEmpty()) QFile::remove(errorReportPath());
}

QString errorReportText(const Error& e) {
    QString report = QString(30, QLatin1Char('-')) + QStringLiteral("[ ERROR ]") +
                     QString(30, QLatin1Char('-'));
    const QStringList entries = e.stack().split(QStringLiteral(" < "), Qt::SkipEmptyParts);
    for (const QString& entry : entries) report += QStringLiteral("\r\n") + entry.trimmed();
    report += QStringLiteral("\r\n");  // the STACK field's line is empty
    for (auto it = e.fields().cbegin(); it != e.fields().cend(); ++it)
        report += QStringLiteral("\r\n") + fieldLine(it.key(), it.value());
    // fieldLine hides values by field name alone, so the finished text, stack lines included, goes
    // through maskSecrets as well.
    return maskSecrets(report);
}

void recoverHandler(const Error& e) {
    VS_SCOPE("RECOVERHANDLER");
    const QString stack = e.stack();
    if (isSilentStack(stack)) return;
    if (gErrorFileName.isEmpty() || !handlerStack().empty()) {
        VS_TRACE(stack, e.description());
        return;
    }

    // An error while the report is being built stays inside this block and must not
    // start a second report.
    QString report;
    {
        // Raises the depth above 0, which sends a nested recoverHandler call down its trace-only
        // path.
        ProtectedBlock block;
        try {
            report = errorReportText(e);
            VS_TRACE(report);
        } catch (...) {
            VS_TRACE(QStringLiteral("error report incomplete"));
        }
    }
    const bool written = string2File(report, errorReportPath());
    const QString message = written
                                ? pdbTxt1(30006, errorReportPath())
                                : procNameInfo(1, 4) + QStringLiteral("\r\n") + pdbTxt(30008);
    zulErrorBox(message, pdbTxt(30007));
}

void handleEscapedException(std::exception_ptr ex) {
    // Rethrowing a null exception_ptr is undefined. The rethrow below makes the exception current
    // again, as fromCurrentException requires.
    if (!ex) return;
    try {
        std::rethrow_exception(ex);
    } catch (...) {
        const Error e = Error::fromCurrentException();
        if (ErrorHandler h = activeErrorHandler()) h(e);
    }
}

}  // namespace vs
