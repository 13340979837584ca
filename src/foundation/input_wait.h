#pragma once
// Waits of the program during which it takes none of the pilot's input: the wait for an
// external program (STARTAPPLICATIONANDWAITFOREXIT), a wait in which the window system holds
// his input back, and the moment a message box has been answered (CLEARMSG). What he chooses
// meanwhile (a click, a key, a menu command, a drop, a paste) is refused with the program's
// note by the one gate of the program's windows, as a choice made while work is in hand is;
// so is what the window system hands on only after the wait but was made during it. Never is
// it kept to be carried out later, nor swallowed without a word. A box the program asks
// during the wait is answered as ever. User-interface thread only.

#include <functional>

namespace vs {

class InputWait {
public:
    // closes: whether the window system's requests to close a window are refused too.
    explicit InputWait(bool closes = true);
    ~InputWait();
    InputWait(const InputWait&) = delete;
    InputWait& operator=(const InputWait&) = delete;

    // Whether a wait holds now; whether one of them refuses the requests to close a window.
    static bool waiting();
    static bool closesRefused();

    // The gate of the windows learns as each wait begins and ends (empty functions: nobody).
    struct Watch {
        std::function<void()> begun;
        std::function<void()> ended;
    };
    static void setWatch(Watch watch);

private:
    bool closes_;
};

// CLEARMSG: the input that waits to be delivered now is handed on within a wait, so that what
// the pilot chose among it is refused, and what the window system hands on later but was made
// before is refused too. Timers wait: one that opened a box here would open it in the middle of
// the handler that asked the question before.
void refuseWaitingInput();

}  // namespace vs
