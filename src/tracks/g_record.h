#pragma once
// The G record of the IGC files the program writes: a check value over the file's lines that
// marks the file as written by this program and not changed since. It has no key, so anyone
// can compute it; it shows accidental changes, not forgery. The import checks it in the
// program's own files.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vs {

// Four lines, each "G" and 32 upper-case hexadecimal digits (no line ends), of the 64-byte
// check value over the lines of the IGC text. Lines starting with one of the excluded
// prefixes are left out (default when empty: "F", "E", "K" and "L"); trailing blanks and
// empty lines count for nothing. Any text, an empty one too, gives four lines.
// The value is taken over the bytes the text is written as (Windows-1252, string2File): a
// file the program wrote from the text holds exactly these bytes, whatever code the letters
// an instrument sent are in.
QStringList makeGRecords(const QString& igcText, const QStringList& excludedPrefixes = {});
// The same over lines already split.
QStringList makeGRecords(const QStringList& lines, const QStringList& excludedPrefixes = {});

// FALSE when the file's G record is known to fail: fixes follow it (the track grew after it
// was signed), or the program's own four lines no longer match the lines before them. A
// logger's signature cannot be checked without its maker's key: TRUE then, and without any
// G record. G lines with blanks are notes, not signatures.
// It reads the file's bytes as they are, the bytes the signature was taken over: a file read
// as text (UTF-8 where it is valid) and written back as bytes would not be the file signed.
bool gRecordHolds(const QByteArray& igcFileBytes);

}  // namespace vs
