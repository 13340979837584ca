#pragma once
// ZIP archives: pack a list of files, unpack named entries, read the first entry's name.
// Standard ZIP files with deflate compression. While packing or unpacking, the ZIP progress
// dialog shows each file as it begins and offers cancel; an error of the archive layer
// (an archive that cannot be read or written) is shown in a box, and every failure and a
// cancel answer FALSE. A cancelled packing leaves an old archive as it was.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vs {

// Option bits of an entry for createZip. The options belong to the archive as a whole:
// those of the last entry that names an existing file hold for every file.
namespace zipopt {
constexpr quint32 kRecurseDirs = 0x1;  // descend into subfolders of a folder or wildcard entry
constexpr quint32 kDirNames = 0x10;    // store each file with its folder names
constexpr quint32 kForceDos = 0x100;   // short DOS names: Linux has none, so it changes nothing
constexpr quint32 kSystem = 0x1000;    // include hidden files (names beginning with ".")
constexpr quint32 kSeparateDirs = 0x10000;  // store folders as entries of their own
}  // namespace zipopt

// Packs the entries into the archive. An entry is a file name (text) or a pair {file name,
// option bits}; the file name may end in a wildcard name ("*", "?"; "*.*" matches every
// name) or name a folder. Relative names are taken in the base folder when that is an
// existing folder, else in the current folder, and folder names are stored relative to
// it. Entries that find no file are skipped. With eraseFirst the archive holds exactly the
// listed files; the old archive is replaced only once the new one is complete. TRUE when
// the archive was written and exists; cancelled then tells whether the pilot stopped it
// (its progress box's cancel, or the close of the main window), which is no error.
bool createZip(const QString& archive, const QString& baseFolder, const QVariantList& entries,
               bool eraseFirst = true, bool noFolderNames = false, bool* cancelled = nullptr);

// What one unpacking writes at most, all entries together.
constexpr qint64 kMaxUnpackedBytes = qint64(1) << 30;

// Extracts the entry whose stored name equals the target's file name to the target path.
// The file is written under a temporary name and renamed into place, so an existing file is
// replaced only by a complete copy. Entries with unsafe names (absolute, "..", backslashes,
// drive letters) and links are never extracted, nor an entry that expands beyond the size
// the archive declares for it, nor anything when the declared sizes together exceed
// kMaxUnpackedBytes. TRUE when the entry was extracted.
bool unzipSingleFile(const QString& archive, const QString& target);
// The same for several targets; TRUE only when every one was extracted.
bool unzipSingleFile(const QString& archive, const QStringList& targets);

// The stored name of the archive's first entry; empty when the archive cannot be read, is
// empty, or the name could lead outside a folder (absolute, "..", backslash, drive letter)
// or the entry is a link.
QString getFirstFileInZip(const QString& archive);

// The stored names of the archive's entries in their order, names that could lead outside
// a folder and links left out; empty when the archive cannot be read.
QStringList getFilesInZip(const QString& archive);

// TRUE for a stored name that stays inside the folder it is extracted to.
bool isSafeZipEntryName(const QString& name);

}  // namespace vs
