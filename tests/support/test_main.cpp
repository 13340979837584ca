// main() of every test executable: a Qt application object for timers, events and
// widgets, offscreen so tests need no desktop.

#include <gtest/gtest.h>

#ifdef VS_TEST_GUI
#include "ui/application.h"
using TestApplication = vs::Application;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#ifdef VS_TEST_WEB
#include "ui/web/web_engine.h"
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef VS_TEST_WEB
    // No graphics card offscreen; the engine must be told before the application exists.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    vs::installWebEngine();
#endif
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
