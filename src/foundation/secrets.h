#pragma once
// Passwords, keys and tokens never leave the program in a trace line, a log line or an
// error report: their values are replaced by "***".

#include <QString>

namespace vs {

// Masks the value after "key=", "password=", "token=" and the like, in URLs and texts.
QString maskSecrets(const QString& text);

// TRUE for field names that hold secrets (PASSWORD, APIKEY, TOKEN, ...).
bool isSecretName(const QString& name);

}  // namespace vs
