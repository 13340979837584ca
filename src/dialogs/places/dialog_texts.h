#pragma once
// A numbered text of the language library, or the dialog's German wording where the
// library lacks the number.

#include <QString>

#include "foundation/texts.h"

namespace vs {

inline QString textOr(int number, const QString& fallback) {
    const QString text = pdbTxt(number);
    // The library answers a number it lacks with its marker "T<number>$".
    const bool missing = text.isEmpty() || text == QLatin1Char('T') + QString::number(number) + QLatin1Char('$');
    return missing ? fallback : text;
}

}  // namespace vs
