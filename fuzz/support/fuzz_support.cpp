#include "support/fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "foundation/call_stack.h"
#include "foundation/error.h"

// Where a sanitizer runs, its report channel: the fuzzer keeps it open when it closes stderr.
extern "C" __attribute__((weak)) void __sanitizer_report_error_summary(const char* summary);

namespace vs::fuzz {

QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString scratchFolder() {
    // Made once per process, not per input: making folders would dominate the run time.
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vs-fuzz-XXXXXX"));
    if (!dir.isValid()) fail("no scratch folder");
    return dir.path() + QLatin1Char('/');
}

QString writeScratchFile(const QString& relativeName, const QByteArray& bytes) {
    const QString path = scratchFolder() + relativeName;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("scratch file not written");
    return path;
}

std::vector<qsizetype> sampleIndices(qsizetype count) {
    std::vector<qsizetype> indices;
    for (qsizetype i = 0; i < count && i < 64; ++i) indices.push_back(i);
    if (count > 64) indices.push_back(count - 1);
    return indices;
}

void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "vs-fuzz";
    static char* argv[] = {name, nullptr};
    // Kept for the life of the process.
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    std::fflush(stderr);
    if (__sanitizer_report_error_summary) {
        const QByteArray summary = QByteArrayLiteral("fuzz target: ") + what;
        __sanitizer_report_error_summary(summary.constData());
    }
    std::abort();
}

InputScope::InputScope() : callDepth_(callDepth()), handlerDepth_(errorHandlerDepth()) {
    ensureApplication();
    scratchFolder();
}

InputScope::~InputScope() {
    if (callDepth() != callDepth_) fail("a scope of the call stack was left open");
    if (errorHandlerDepth() != handlerDepth_) fail("an error handler was left active");
}

}  // namespace vs::fuzz
