#pragma once
// The letters with which Alt opens the menus of a window's menu bar. The window's own
// Alt+letter keys keep their commands: each menu takes a letter of its title that none of
// them and no other menu uses, the first letter of a word where it can; a title without a
// free letter gets none.

#include <QSet>
#include <QChar>

class QMenuBar;
class QWidget;

namespace vs {

// The letters of the Alt keys that the window's controls and commands hold (shortcuts of
// its actions, mnemonics of its labels and buttons), the menu bar's own aside; upper case.
QSet<QChar> altLettersTaken(const QWidget* window, const QMenuBar* bar);

// Gives each top-level menu of the bar its letter, as the class comment says; a letter the
// title held before is replaced.
void assignMenuLetters(QMenuBar* bar, const QSet<QChar>& taken);

}  // namespace vs
