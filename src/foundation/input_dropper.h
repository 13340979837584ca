#pragma once
// Dropping the user's input: clicks, keys, menu commands and shortcuts that arrive while
// the program waits (for an external program, STARTAPPLICATIONANDWAITFOREXIT) or that were
// made while a message box was up (CLEARMSG) never reach the program's windows, not even
// later. Qt's QEventLoop::ExcludeUserInputEvents only defers such input: it would be
// delivered once the wait ends, so a second command clicked meanwhile would run then.
// User-interface thread only.

#include <QObject>

class QEvent;

namespace vs {

// While it exists, an event filter on the application swallows every user-input event to
// every object of the user-interface thread: mouse buttons and wheel (movement passes, so
// hovering and painting go on), keys, shortcuts and the menu commands they trigger,
// context menus, touch and tablet presses, input-method text, drops and the window
// system's requests to close a window. Timers, painting, posted events of the program and
// everything else pass, the program's own closing of a window (close(), a dialog's accept()
// or done()) among them. Nothing happens without a QCoreApplication.
class UserInputDropper : public QObject {
public:
    // closes: whether the window system's requests to close a window count as input.
    explicit UserInputDropper(bool closes = true);
    ~UserInputDropper() override;
    UserInputDropper(const UserInputDropper&) = delete;
    UserInputDropper& operator=(const UserInputDropper&) = delete;

    // How many events it swallowed so far.
    int dropped() const { return dropped_; }

    // Delivers what is waiting in the event queues (the window system's and the posted
    // events), so that the input among it is swallowed, pass after pass until a pass drops
    // nothing (at most 16 passes); timers wait. Answers how many events it dropped.
    int dropWaitingInput();

    // Whether the event, sent to the receiver, is user input of the kinds above. Every window
    // of the program is a widget's: a close event to its window handle passes, the one to the
    // widget tells the window system's request from the program's own.
    static bool isUserInput(const QEvent* event, const QObject* receiver = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closes_;
    int dropped_ = 0;
};

// CLEARMSG: drops the user input that is waiting to be delivered; answers how many events.
// A request of the window system to close a window passes: Qt never delivers one the pilot
// made while the box held the window, so one that waits now came after the box, as the
// pilot's next choice.
int dropPendingInput();

}  // namespace vs
