#pragma once
// MD5 and SHA-1 digests of texts, and the program's own keyless text hash.
//
// The hashed bytes are the text in the Windows-1252 code page (see codec.h), its full
// length. A raw digest is a text of 16 (MD5) or 20 (SHA-1) characters, one per digest
// byte in that code page; a hexadecimal digest uses upper-case digits.

#include <QString>

namespace vs {

// TRUE when the digest was stored; on failure the digest is left unchanged.
bool mcMd5(const QString& text, QString& digest);
bool mcSha1(const QString& text, QString& digest);

// Empty texts on failure.
QString mcRawMd5(const QString& text);
QString mcHexMd5(const QString& text);
QString mcHexSha1(const QString& text);

// A short tag of the same length as the text; not a cryptographic hash.
QString cbHash(const QString& text);

}  // namespace vs
