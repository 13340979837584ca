#pragma once
// What the flight list reads of its surroundings and tests set: whether Ctrl and Shift
// are held (the keys, or the main window's sticky "Strg" and "Shift" buttons), and the
// date of today for the statistics.
//
//   struct Held : vs::KeyState { bool ctrl() const override { return true; } ... };
//   vs::setKeyState(std::make_unique<Held>());   // tests; null restores the desktop's
//   vs::setTodayFunction([] { return QDate(2024, 3, 1); });

#include <QDate>
#include <functional>
#include <memory>

namespace vs {

class KeyState {
public:
    virtual ~KeyState();
    // CTRLPRESSED and SHIFTPRESSED: the key or the toolbar's toggle.
    virtual bool ctrl() const;
    virtual bool shift() const;
};

const KeyState& keyState();
void setKeyState(std::unique_ptr<KeyState> state);

QDate listToday();
void setTodayFunction(std::function<QDate()> today);  // empty restores the system's date

}  // namespace vs
