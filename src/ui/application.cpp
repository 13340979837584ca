#include "ui/application.h"

#include "foundation/error.h"
#include "ui/startup_probe.h"

namespace vs {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    armStartupProbe();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleEscapedException(std::current_exception());
        return false;
    }
}

}  // namespace vs
