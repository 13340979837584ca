#pragma once
// A text as the whole content of a file, byte for byte.

#include <QByteArray>
#include <QString>

namespace vs {

// Writes the bytes as the file's whole content through a temporary file that is renamed
// into place, so the old file stays intact when anything fails. With a backup extension
// the previous content is kept as name-without-extension + "." + extension. Answers TRUE
// only when the new content is in place; an empty text writes nothing and answers FALSE.
bool string2File(const QByteArray& bytes, const QString& file, const QString& backupExt = {});
// The same for a text, written as Windows-1252.
bool string2File(const QString& text, const QString& file, const QString& backupExt = {});

// The whole file; empty when it is missing, unreadable or shorter than its size says.
QByteArray file2String(const QString& file);
// The same, decoded from Windows-1252.
QString file2Text(const QString& file);

}  // namespace vs
