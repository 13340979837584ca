#pragma once
// The three-button question: Yes, No, or Cancel (also Escape) to go back.

#include <QString>

#include "foundation/ui_services.h"

namespace vs {

namespace mb {
constexpr int kYesNoCancel = 0x3;  // a message box style beside those of ui_services.h
}  // namespace mb

// mb::kIdYes, mb::kIdNo or mb::kIdCancel. Button texts, when given, name what Yes, No and
// Cancel do.
int yesNoCancelBox(const QString& text, const QString& caption, const QStringList& buttonTexts = {});

}  // namespace vs
