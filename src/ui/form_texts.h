#pragma once
// Texts of the dialog forms: a numbered text of the current language, or the form's own
// wording when the language's table has none.

#include <QString>

#include "foundation/texts.h"

namespace vs {

inline QString formText(int number, const QString& formWording) {
    return currentTexts().contains(number) ? pdbTxt(number) : formWording;
}

}  // namespace vs
