#include "foundation/input_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

namespace vs {

namespace {

int gWaits = 0;
int gClosingWaits = 0;

InputWait::Watch& watch() {
    static InputWait::Watch w;
    return w;
}

}  // namespace

InputWait::InputWait(bool closes) : closes_(closes) {
    ++gWaits;
    if (closes_) ++gClosingWaits;
    if (watch().begun) watch().begun();
}

InputWait::~InputWait() {
    --gWaits;
    if (closes_) --gClosingWaits;
    if (watch().ended) watch().ended();
}

bool InputWait::waiting() { return gWaits > 0; }

bool InputWait::closesRefused() { return gClosingWaits > 0; }

void InputWait::setWatch(Watch w) { watch() = std::move(w); }

void refuseWaitingInput() {
    if (!QCoreApplication::instance()) return;
    const InputWait wait(false);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
}

}  // namespace vs
