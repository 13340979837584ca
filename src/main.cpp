// Volatiscriptor: the pilot's logbook.

#include <QMainWindow>

#include "foundation/error.h"
#include "foundation/texts.h"
#include "ui/application.h"
#include "ui/qt_ui_services.h"

int main(int argc, char** argv) {
    vs::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Volatiscriptor"));
    QApplication::setApplicationVersion(QStringLiteral(VS_VERSION_TEXT));

    vs::QtUiServices uiServices;
    vs::setUiServices(&uiServices);
    vs::quietHandler();
    vs::loadLanguage(QStringLiteral("GER"));

    int rc = 0;
    try {
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Volatiscriptor " VS_VERSION_TEXT));
        window.resize(1024, 700);
        uiServices.setOwner(&window);
        window.show();
        rc = QApplication::exec();
    } catch (...) {
        vs::handleEscapedException(std::current_exception());
        rc = 1;
    }
    vs::setUiServices(nullptr);
    return rc;
}
