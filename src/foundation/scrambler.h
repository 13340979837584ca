#pragma once
// The program's reversible scrambler for short texts such as contest flight ids.
//
// It only obscures: its keys are built into the program and the method is trivial to
// reverse. Never use it to protect a password, a token or any other secret.
//
// Only capital letters A-Z and digits are substituted; every other character is copied
// unchanged. The order of the characters is reversed.

#include <QString>

namespace vs {

// An empty key stands for the default key.
QString krypt(const QString& text, const QString& key, bool unscramble);
QString verkrypt(const QString& text, const QString& key = QString());
QString entkrypt(const QString& text, const QString& key = QString());

// The key of the reference-flight list.
QString referenceKey();
// A six-digit flight id scrambled with the reference key; any other name unchanged.
QString scrambleReferenceId(const QString& name);
QString unscrambleReferenceId(const QString& scrambled);

}  // namespace vs
