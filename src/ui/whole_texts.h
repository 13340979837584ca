#pragma once
// Texts that do not fit their box in every language: what the box shows of them, and the whole
// text as its tool tip.
//
//   elideInTheMiddle(sortCombo);          // "nach Ent…ernung", the popup lists the whole items
//   elideCaptionInTheMiddle(label);       // a fixed-width form caption
//   showFromTheStart(igcField);           // a file name reads from its start, not its end

class QComboBox;
class QLineEdit;
class QWidget;

namespace vs {

// A combo box shows its current item elided in the middle when it is wider than the box (one
// with an edit field shows it from the start), with the whole item as tool tip; its popup is as
// wide as its widest item.
void elideInTheMiddle(QComboBox* box);

// A label's, check box's, radio button's or push button's caption wider than the control's
// present width is elided in the middle, the whole caption becoming the tool tip (unless the
// control has one). Answers TRUE when it was cut.
bool elideCaptionInTheMiddle(QWidget* control);

// A one-line edit shows its text from the start while it has no focus, with the whole text as
// tool tip.
void showFromTheStart(QLineEdit* edit);

}  // namespace vs
