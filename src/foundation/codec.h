#pragma once
// The program's ANSI files are Windows-1252 bytes; "OEM" texts are code page 850.
// Decoding maps one byte to one character, so byte positions and text positions agree.
// Characters the code page lacks are written as "?".

#include <QByteArray>
#include <QString>

namespace vs {

QString fromWin1252(const QByteArray& bytes);
QByteArray toWin1252(const QString& text);
QString fromCp850(const QByteArray& bytes);
QByteArray toCp850(const QString& text);

}  // namespace vs
