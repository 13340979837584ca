#pragma once
// The enciphered form of an XML document file: a 50-byte header, then the document text
// passed through a reversible cipher. The cipher and its ten keys are part of the program,
// so the form only keeps a file from being read at a glance; it protects no secret and must
// never hold passwords or tokens.
//
// Header (integers 4 bytes, least significant first):
//   0  key number (1 to 10)          4  length of the whole file
//   8  local date as a day number    12 local time of day in seconds (8-byte double, 4 zero
//      (1 January 1601 is 2305814)      bytes)
//   24 the marker "#ENCRYPTED#DATA@&^"
//   42 eight blanks, enciphered       50 the document text, enciphered
// Files of this form written by other programs use another cipher and cannot be read.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

namespace vs {

inline constexpr int kXmlCipherHeaderSize = 50;
inline constexpr int kXmlCipherKeyCount = 10;

// Key 1 to kXmlCipherKeyCount; empty outside.
QByteArray xmlCipherKey(int number);

// The reversible cipher: the answer has the text's length, and the same call with the same
// key turns it back. Each call starts afresh.
QByteArray cryptXml(QByteArrayView text, QByteArrayView key);

// The whole enciphered file for the document text; `when` is the local time of writing
// (kept in the header for information only).
QByteArray encipherXmlDocument(QByteArrayView text, int keyNumber, const QDateTime& when);

struct DecipheredXml {
    enum State { Plain, Deciphered, Refused };
    State state = Plain;
    int keyNumber = 0;  // the key of a deciphered file
    QByteArray text;    // the document text of a deciphered file (empty for the others)
};

// Recognises the enciphered form by its marker and deciphers it. A file whose length or
// key number does not match its header, or whose enciphered blanks do not decipher to
// blanks, is refused; anything without the marker is plain.
DecipheredXml decipherXmlDocument(QByteArrayView bytes);

}  // namespace vs
