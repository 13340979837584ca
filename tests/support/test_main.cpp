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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
