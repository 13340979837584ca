#pragma once
// The pilot's hands: mouse and keyboard through the X server (XTEST), as a real mouse and
// keyboard give them. The window the pilot sees under the pointer gets a click, the window
// that holds the keyboard gets a key; nothing is handed to a widget directly.
//
//   pressKeys(QStringLiteral("Ctrl+Shift+Delete"));
//   typeText(QStringLiteral("2019"));
//   clickAt(point, Qt::ControlModifier);

#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

namespace vs::explore {

// FALSE where the server takes no fake input (no XTEST, no X server).
bool inputAvailable();

// A click of a button at that point of the screen with those modifiers held; twice for a
// double click.
bool clickAt(const QPoint& global, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool twice = false);
// The modifier keys pressed (down) or let go, as a pilot holds Ctrl or Shift around a click:
// the program may ask the keyboard's state while it handles the click.
bool holdModifiers(Qt::KeyboardModifiers modifiers, bool down);
// The pointer to that point, nothing pressed.
bool moveTo(const QPoint& global);
// A mouse button pressed (down) or let go where the pointer is, as a pilot drags.
bool mouseButton(Qt::MouseButton button, bool down);
// The wheel turned at that point of the screen: notches away from the pilot (down) when
// positive, towards him when negative.
bool wheelAt(const QPoint& global, int notches);
// Files dropped onto the window at that point of the screen, as another program (a file
// manager) drops them: through the X server's drag and drop protocol (XDND), from a window of
// the pilot's own that answers the program's request for the files' addresses. Answers at
// once; the drop goes on in a thread of its own and gives up after a few seconds unanswered.
bool dropFiles(quint32 window, const QPoint& global, const QStringList& paths);
// A key combination as the pilot writes it: modifiers and one key joined by "+"
// ("Ctrl+A", "Shift+Delete", "Alt+F4", "Return", "F1", "a"). FALSE for a key the keyboard
// does not have.
bool pressKeys(const QString& combination);
// Each character typed as the keyboard makes it (Shift where the character needs it); a text
// with a character the keyboard does not make (an accent, another alphabet) is pasted with
// Ctrl+V, as a pilot pastes a name he copied. Answers how many were typed.
int typeText(const QString& text);

}  // namespace vs::explore
