// Keys a pilot presses while a command works behind its progress box, on a desktop with a real
// window manager (Xvfb with openbox), sent through the X server as a keyboard sends them: the
// import makes its newest flight current as it goes, so a key carried out afterwards would act
// on a flight the pilot never chose.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "logbook/logbuch.h"
#include "mainwindow/panes.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "desktop_fixture.h"
#include "qstring_printer.h"
#include "x_desktop.h"

namespace vs {
namespace {

DlgProcess* shownProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<DlgProcess*>(w); box && box->isVisible()) return box;
    return nullptr;
}

class DesktopChoicesDuringWork : public test::DesktopFixture {};

// Flight 2 clicked, twelve tracks imported, and Ctrl+X, Ctrl+Delete and Delete pressed in the
// main window while "Please wait…" shows: none of them is carried out, then or after the
// import; every flight is in the logbook, none is held as cut, and flight 2 is still there.
TEST_F(DesktopChoicesDuringWork, KeysPressedDuringAnImportActOnNoFlight) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    QStringList first;
    for (int i = 0; i < 3; ++i)
        first << flightFile(QStringLiteral("2023-06-%1-XXX-1.IGC").arg(10 + i), QDate(2023, 6, 10 + i), QTime(10, 0),
                            47.6 + 0.01 * i, 11.5);
    window->importFiles(first);
    ASSERT_EQ(logbook->count(), 3);
    const FlightPtr second = logbook->flights().at(1);
    window->refreshBrowser();
    listPane()->gotoFlight(second);
    clickIntoTheList();

    constexpr int kNew = 12;
    QStringList files;
    for (int i = 0; i < kNew; ++i)
        files << flightFile(QStringLiteral("2023-07-%1-XXX-1.IGC").arg(10 + i), QDate(2023, 7, 10 + i), QTime(10, 0),
                            47.68 + 0.01 * i, 11.57);
    const QPointer<QTimer> answering = answerModals([](QWidget* modal) {
        modal->close();  // the summary of the import
        return true;
    });
    // Each key once the import has shown a step, from the main window that holds the keyboard.
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_Delete, Qt::NoModifier}};
    int pressed = 0;
    int pressedDuringWork = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        DlgProcess* box = shownProgress();
        if (pressed == keys.size() || !box || box->step() < 1 + pressed) return;
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            return;
        }
        if (WorkInHand::running() > 0) ++pressedDuringWork;
        test::pressKeys(keys.at(pressed).first, keys.at(pressed).second);
        ++pressed;
    });
    presser.start(0);
    window->importFiles(files);
    presser.stop();
    ASSERT_EQ(pressedDuringWork, keys.size()) << "the import ended before the keys were pressed";
    // What was refused stays refused once the work is done.
    QTest::qWait(1500);
    delete answering.data();
    EXPECT_EQ(logbook->count(), 3 + kNew);
    EXPECT_TRUE(logbook->flights().contains(second));
    EXPECT_FALSE(listPane()->flightInBuffer());
    test::grabScreen(QStringLiteral("keys_during_an_import"));
}

}  // namespace
}  // namespace vs
