#include "windows/flightlist/list_environment.h"

#include <QGuiApplication>

#include "foundation/process.h"
#include "ui/window_snapping.h"

namespace vs {

namespace {

std::unique_ptr<KeyState>& installedState() {
    static std::unique_ptr<KeyState> state;
    return state;
}

std::function<QDate()>& todayFunction() {
    static std::function<QDate()> f;
    return f;
}

// The keys as they were held at the pilot's click or key being handled, which may come to the
// program after they were let go (the program busy meanwhile): the state Qt keeps with each
// input event, not the keyboard's state of this moment.
bool heldWithTheInput(Qt::KeyboardModifier key) {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::keyboardModifiers().testFlag(key);
}

}  // namespace

KeyState::~KeyState() = default;

bool KeyState::ctrl() const {
    return ctrlToggleChecked() || heldWithTheInput(Qt::ControlModifier);
}

bool KeyState::shift() const {
    return shiftToggleChecked() || heldWithTheInput(Qt::ShiftModifier);
}

const KeyState& keyState() {
    static const KeyState desktop;
    return installedState() ? *installedState() : desktop;
}

void setKeyState(std::unique_ptr<KeyState> state) {
    installedState() = std::move(state);
}

QDate listToday() {
    return todayFunction() ? todayFunction()() : QDate::currentDate();
}

void setTodayFunction(std::function<QDate()> today) {
    todayFunction() = std::move(today);
}

}  // namespace vs
