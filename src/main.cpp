// Volatiscriptor: the pilot's logbook.

#include <QGuiApplication>

#include "app/application.h"
#include "foundation/error.h"
#include "foundation/ui_services.h"
#include "ui/application.h"
#include "ui/qt_ui_services.h"
#include "ui/screen_fit.h"
#include "ui/web/web_engine.h"
#include "mainwindow/main_window.h"
#include "mainwindow/settings_wiring.h"
#include "wiring/dialog_wiring.h"
#include "wiring/main_window_wiring.h"

int main(int argc, char** argv) {
    // Before the application object: the web engine needs a say in how it is set up. The
    // engine itself starts only with the first page shown.
    vs::installWebEngine();
    vs::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Volatiscriptor"));
    QApplication::setApplicationVersion(QStringLiteral(VS_VERSION_TEXT));
    vs::keepWindowsOnScreen(app);

    vs::QtUiServices uiServices;
    vs::setUiServices(&uiServices);
    // The settings file holds the saved window layouts: their class must be known before
    // start-up reads it.
    vs::registerWindowClasses();
    vs::installDialogs();

    vs::App::Host host;
    host.createShell = [&uiServices](vs::App& app) { return vs::createMainWindow(app, uiServices); };
    host.shiftPressed = [] {
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    };
    host.exec = [] { return QApplication::exec(); };

    int rc = 0;
    try {
        vs::App application(host);
        rc = application.start();
    } catch (...) {
        vs::handleEscapedException(std::current_exception());
        rc = 1;
    }
    vs::uninstallWindowServices();
    vs::setUiServices(nullptr);
    return rc;
}
