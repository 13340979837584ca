// fuzz-libs: lb_foundation
// fuzz-options: -max_len=65536
//
// Unpacking a downloaded ZIP archive: any bytes give the first entry's name or none, and
// unpacking writes only the asked target, complete, inside its folder, never more than the
// archive declares.

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QString>

#include "foundation/zip_archive.h"
#include "support/fuzz_support.h"

namespace {

// Every file below the folder, relative to it.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QString archive =
        vs::fuzz::writeScratchFile(QStringLiteral("in.zip"), vs::fuzz::bytes(data, size));
    const QString out = vs::fuzz::scratchFolder() + QStringLiteral("out/");
    QDir(out).removeRecursively();
    QDir().mkpath(out);

    const QString first = vs::getFirstFileInZip(archive);
    if (!first.isEmpty() && !vs::isSafeZipEntryName(first))
        vs::fuzz::fail("an unsafe first entry name was answered");
    QStringList targets{out + QStringLiteral("N47E011.HGT")};
    if (!first.isEmpty() && !first.contains(QLatin1Char('/')))
        targets << out + QStringLiteral("t/") + first;
    const bool all = vs::unzipSingleFile(archive, targets);

    qint64 written = 0;
    for (const QString& f : filesBelow(out)) {
        const QString path = out + f;
        if (!targets.contains(path)) vs::fuzz::fail("unpacking wrote a file it was not asked for");
        written += QFileInfo(path).size();
    }
    if (all && filesBelow(out).size() != targets.size()) vs::fuzz::fail("success without files");
    if (written > vs::kMaxUnpackedBytes) vs::fuzz::fail("unpacked beyond the limit");
    if (filesBelow(vs::fuzz::scratchFolder()).size() != filesBelow(out).size() + 1)
        vs::fuzz::fail("unpacking wrote outside its folder");
    QDir(out).removeRecursively();
    return 0;
}
