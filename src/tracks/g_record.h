#pragma once
// The G record of the IGC files the program writes: a check value over the file's lines that
// marks the file as written by this program and not changed since. It has no key, so anyone
// can compute it; it shows accidental changes, not forgery. The import checks it in the
// program's own files.

#include <QString>
#include <QStringList>

namespace vs {

// Four lines, each "G" and 32 upper-case hexadecimal digits (no line ends), of the 64-byte
// check value over the lines of the IGC text. Lines starting with one of the excluded
// prefixes are left out (default when empty: "F", "E", "K" and "L"); trailing blanks and
// empty lines count for nothing. Any text, an empty one too, gives four lines.
QStringList makeGRecords(const QString& igcText, const QStringList& excludedPrefixes = {});
// The same over lines already split.
QStringList makeGRecords(const QStringList& lines, const QStringList& excludedPrefixes = {});

// FALSE when the text's G record is known to fail: fixes follow it (the track grew after it
// was signed), or the program's own four lines no longer match the lines before them. A
// logger's signature cannot be checked without its maker's key: TRUE then, and without any
// G record. G lines with blanks are notes, not signatures.
bool gRecordHolds(const QString& igcText);

}  // namespace vs
