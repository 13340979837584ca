#pragma once
// The one gate the pilot's input goes through while the program works (WorkInHand): a click,
// a key, a drop, or a turn of the wheel that changes a value, made while a command is at work,
// is refused with the note (WorkInHand::refuseChoice), whatever window of the program it goes
// to. So is one that the window system hands on only after the work has ended: the pilot made
// it while the work was still on the screen, and carried out now it would act on what the
// work left current. Left to the pilot meanwhile: the progress box and its cancel, the boxes
// the work asks, the notices, scrolling and the scroll bars, the open menus' own keys, and
// Ctrl, Shift and Alt alone.

namespace vs {

// From now on, for the rest of the run or until closed.
void installChoiceGate();
void removeChoiceGate();

// The outermost work in hand has ended now (WorkInHand calls it).
void noteWorkEnded();

}  // namespace vs
