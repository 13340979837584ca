#pragma once
// A numbered text of the language library, or the dialog's German wording where the
// library lacks the number.

#include <QString>

#include "foundation/texts.h"

namespace vs {

inline QString textOr(int number, const QString& fallback) {
    const QString text = pdbTxt(number);
    return text.isEmpty() ? fallback : text;
}

}  // namespace vs
