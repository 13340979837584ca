#pragma once
// A number as a pilot types it into a field of the place dialogs: written the way his
// language writes numbers ("1.150" in German, "1,150" in English, "1 150" in French, a blank
// apart in every language), or written with a dot where his language puts a comma. What
// cannot be read as one number (a blank splitting digits other than as thousands, a letter,
// a decimal comma where the language groups thousands with it) is no number: the dialog
// refuses it with a word, never cuts it or takes its first digits.
//
//   const std::optional<double> n = typedNumber(edit->text());   // "" reads 0

#include <QLocale>
#include <QString>
#include <optional>

class QLineEdit;

namespace vs {

// The number the text holds, read in the locale's way first and then in the plain way (dot
// for decimals, comma for thousands); empty or blank text reads 0. Nullopt: no number.
std::optional<double> typedNumber(const QString& text, const QLocale& locale = QLocale());

// A whole number from `least` to `most` typed into the field, or nullopt after telling the
// pilot (a box naming the field by its label, the text typed and the range) and putting the
// keyboard back into the field.
std::optional<qint64> typedWholeNumberOrSay(QLineEdit* edit, const QString& label, qint64 least, qint64 most,
                                            const QString& caption);
// The same for a number with decimals.
std::optional<double> typedNumberOrSay(QLineEdit* edit, const QString& label, double least, double most,
                                       const QString& caption);

}  // namespace vs
