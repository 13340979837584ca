#pragma once
// Shared by the fuzz targets: the input as bytes, a private scratch folder for readers that
// take files, the Qt application object, and the check that an input left no process-wide
// state behind.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vs::fuzz {

// The input as a byte array of its own.
QByteArray bytes(const uint8_t* data, size_t size);

// This process's scratch folder (a QTemporaryDir made at the first call and removed at
// exit), ending in "/". Readers get their files here and write nothing anywhere else.
QString scratchFolder();

// Writes the bytes to the file of that name inside the scratch folder, making its
// subfolders as needed, and answers the full path. Aborts when it cannot.
QString writeScratchFile(const QString& relativeName, const QByteArray& bytes);

// The indices 0 to count - 1 a target looks up when each look-up walks a list: the first
// 64 and the last, so that a long list costs no quadratic time.
std::vector<qsizetype> sampleIndices(qsizetype count);

// Makes the process's QCoreApplication once (some Qt services want one).
void ensureApplication();

// Aborts with a message: a fault the target found that no sanitizer sees.
[[noreturn]] void fail(const char* what);

// One per input, around everything the target does: makes sure the application object and
// the scratch folder exist, and checks at the end that the readers closed every scope and
// error handler they opened.
class InputScope {
public:
    InputScope();
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    int callDepth_;
    int handlerDepth_;
};

}  // namespace vs::fuzz
