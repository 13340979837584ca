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

}  // namespace

KeyState::~KeyState() = default;

bool KeyState::ctrl() const {
    // The foundation's query answers the toolbar toggle; the key itself is the desktop's.
    if (ctrlPressed()) return true;
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool KeyState::shift() const {
    return shiftPressed();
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
