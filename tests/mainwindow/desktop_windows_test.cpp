// The program's windows on a desktop with a real window manager (Xvfb with openbox): tool
// windows and the reports of the places window stay above the windows they belong to, a
// dialog that grows fits the screen it is on, and a restored window keeps its place and size,
// frame and all. Each test runs on the desktop in a process of its own (real_desktop.h).

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <functional>

#include "app/application.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/instrument/serial_parameters_dialog.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "geo/tile_lists.h"
#include "instruments/transport/serial_parameters.h"
#include "ui/choice_dialog.h"
#include "ui/geometry.h"
#include "ui/html_dialog.h"
#include "ui/qt_ui_services.h"
#include "ui/screen_fit.h"
#include "ui/ui_settings.h"
#include "ui/window_manager.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_window.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_views_services.h"
#include "wiring/flight_editor_wiring.h"
#include "wiring/place_wiring.h"
#include "desktop_fixture.h"
#include "real_desktop.h"
#include "window_fixture.h"
#include "x_desktop.h"

namespace vs {
namespace {

class DesktopWindows : public test::DesktopFixture {};

TEST_F(DesktopWindows, ToolWindowsStayAboveTheMainWindowAndTheChartsCommandBringsItBack) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    chooseAFlight();
    maximise();
    currentConfig()->autoThermik = true;  // no options dialog before the map
    // Yes to the map's question.
    answerModals([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->button(QMessageBox::Yes)) return true;
        box->button(QMessageBox::Yes)->click();
        return false;
    });
    for (const char* command : {"SHOWDLGSTATMODAL", "SHOWDLGBAROMODAL", "pshShowMap"})
        EXPECT_TRUE(window->runCommand(command)) << command;
    DlgLocations* places = openPlaces();
    const QList<std::pair<const char*, QWidget*>> tools = {
        {"statistics", group().getWindow("DLGSTATMODAL")},
        {"chart", BaroWindow::instance(false)},
        {"tracks map", DlgTracks::instance()},
        {"places", places},
    };
    for (const auto& entry : tools) {
        // A plain name, not a structured binding: a lambda below takes it.
        const auto tool = entry.second;
        SCOPED_TRACE(entry.first);
        ASSERT_TRUE(tool);
        ASSERT_TRUE(test::framedByManager(tool));
        // Above the main window, as the window manager stacks them.
        EXPECT_TRUE(test::desktopWaitFor([&] {
            const QList<const QWidget*> order = test::stackingOrder();
            return order.indexOf(tool) > order.indexOf(window) && order.contains(window);
        }, 5000));
    }
    QWidget* chart = BaroWindow::instance(false);
    // The places window on the left, the chart over its right part, both in sight.
    const QPoint placesAt(20, 40);
    const QSize placesSize = QSize(760, 600).expandedTo(places->minimumSize());
    places->resize(placesSize);
    places->move(placesAt);
    ASSERT_TRUE(test::desktopWaitFor([&] { return places->pos() == placesAt && places->size() == placesSize; }));
    const QPoint chartAt(places->frameGeometry().right() - 240, 160);
    chart->move(chartAt);
    ASSERT_TRUE(test::desktopWaitFor([&] { return chart->pos() == chartAt; })) << chart->pos().x() << "," << chart->pos().y();

    clickIntoTheList();
    test::grabScreen(QStringLiteral("tool_windows_after_a_click_into_the_list"));
    for (const auto& [name, tool] : tools) {
        SCOPED_TRACE(name);
        EXPECT_NE(test::seenAt(test::middleOf(tool)), window) << "the main window covers it";
    }
    // Behind the places window, the chart comes to the front with its command.
    places->raise();
    places->activateWindow();
    ASSERT_TRUE(test::desktopWaitFor([&] { return test::seenAt(test::middleOf(places)) == places; }));
    const QPoint coveredPart(places->frameGeometry().right() - 20, chart->frameGeometry().center().y());
    ASSERT_TRUE(chart->frameGeometry().contains(coveredPart));
    ASSERT_TRUE(test::desktopWaitFor([&] { return test::seenAt(coveredPart) == places; }));
    window->runCommand("SHOWDLGBAROMODAL");
    EXPECT_TRUE(test::desktopWaitFor([&] { return test::seenAt(coveredPart) == chart; })) << "the chart window stays behind";
    test::grabScreen(QStringLiteral("chart_window_back_by_its_command"));
}

TEST_F(DesktopWindows, ThePlacesWindowsReportsStayAboveIt) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    maximise();
    DlgLocations* places = openPlaces();
    ASSERT_TRUE(places && test::framedByManager(places));
    places->activateWindow();
    ASSERT_TRUE(test::desktopWaitFor([&] { return QApplication::activeWindow() == places; }));

    // The HGT export of the area the program's own map shows: its report names the
    // missing tiles.
    auto* webMap = places->findChild<QCheckBox*>(QStringLiteral("CHKMAPS"));
    ASSERT_TRUE(webMap);
    if (webMap->isChecked()) webMap->click();
    closeNotices();
    places->runCommand(QStringLiteral("EXPORTMAPASHGT"));
    DlgHtml* report = nullptr;
    ASSERT_TRUE(test::desktopWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* html = qobject_cast<DlgHtml*>(w); html && w->isVisible()) report = html;
        return report && !frameUnknown(report);
    }));
    EXPECT_EQ(report->parentWidget(), places);
    EXPECT_TRUE(test::desktopWaitFor([&] { return test::seenAt(test::middleOf(report)) == report; })) << "the report lies behind";
    test::grabScreen(QStringLiteral("hgt_export_report"));
    // The pilot clicks into the places window: the report stays in front of it.
    places->raise();
    places->activateWindow();
    QTest::qWait(500);
    EXPECT_EQ(test::seenAt(test::middleOf(report)), report) << "the report went behind " << test::nameOf(test::seenAt(test::middleOf(report)));
    report->close();

    // The area export of the places (Ctrl+S), into a file of the program's own format: its
    // last box says how many places went out.
    const QString target = program.path() + QStringLiteral("two places.xml");
    QPointer<QMessageBox> done;
    QString doneText;
    bool doneInFront = false;
    answerModals([&](QWidget* modal) {
        if (auto* choice = qobject_cast<DlgAuswahl*>(modal)) {
            choice->pshOk();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            // Typed into the name field, as the pilot does: selectFile() leaves the field as it
            // is once the dialog holds the keyboard, and the window manager may have given it.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name || QApplication::activeWindow() != files) return true;
            name->setText(target);
            QMetaObject::invokeMethod(files, "accept");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!test::framedAsTheManagerSays(box)) return true;
            done = box;
            doneText = box->text();
            QTest::qWait(300);
            doneInFront = test::seenAt(test::middleOf(box)) == box;
            test::grabScreen(QStringLiteral("area_export_report"));
            box->button(box->buttons().contains(box->button(QMessageBox::Ok)) ? QMessageBox::Ok : QMessageBox::Yes)->click();
            return false;
        }
        return true;
    });
    // Should the box not come up as the active modal window, nothing answers it: after a minute
    // it is ended, and the test fails naming what was up.
    QTimer unanswered;
    unanswered.setSingleShot(true);
    QObject::connect(&unanswered, &QTimer::timeout, &endUnansweredBoxes);
    unanswered.start(60000);
    places->mainListBox()->adapter()->selectAll();
    QTest::keyClick(places->mainListBox(), Qt::Key_S, Qt::ControlModifier);
    unanswered.stop();
    ASSERT_TRUE(test::desktopWaitFor([&] { return done.isNull() && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(doneInFront) << "the export's box lies behind";
    EXPECT_TRUE(QFileInfo::exists(target)) << doneText.toStdString();
}

class DesktopFit : public DesktopWindows, public ::testing::WithParamInterface<QSize> {};

TEST_P(DesktopFit, ThePortSettingsWithMoreSettingsFitTheScreen) {
    // No window manager that would pull the dialog back onto the screen for the program.
    VS_ON_BARE_X_SERVER(GetParam());
    const QRect area = window->screen()->availableGeometry();
    window->setGeometry(area);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    bool checked = false;
    answerModals([&](QWidget* modal) {
        auto* settings = qobject_cast<DlgSerialParameters*>(modal);
        if (!settings || !QTest::qWaitForWindowExposed(settings)) return true;
        // Opened over the middle of the main window, it grows down when the pilot unfolds
        // the rest of its settings, a moment later (the fits of its opening are done).
        QTest::qWait(1000);
        QTest::mouseClick(settings->findChild<QToolButton*>(QStringLiteral("MORESETTINGS")), Qt::LeftButton);
        EXPECT_TRUE(test::desktopWaitFor([&] { return area.contains(settings->frameGeometry()); })) << settings->frameGeometry().y();
        for (const char* name : {"PSHSAVE", "PSHRESET"}) {
            auto* button = settings->findChild<QPushButton*>(QLatin1String(name));
            const QPoint middle = button->mapToGlobal(button->rect().center());
            EXPECT_TRUE(area.contains(middle)) << name;
            EXPECT_EQ(test::seenAt(middle), settings) << name;
        }
        test::grabScreen(QStringLiteral("port_settings_more_%1x%2").arg(area.width()).arg(area.height()));
        checked = true;
        settings->reject();
        return false;
    });
    const SerialParametersPtr record = SerialParameters::create();
    editSerialParameters(*record, QStringLiteral("Probe"), QString(), window);
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Screens, DesktopFit, ::testing::Values(QSize(1600, 1000), QSize(1366, 768)),
                         [](const ::testing::TestParamInfo<QSize>& screen) {
                             return std::to_string(screen.param.width()) + "x" + std::to_string(screen.param.height());
                         });

// A window manager busy elsewhere can be caught with a new window taken into its frame before
// that frame has its size round it: the frame then looks smaller than the window. The tool
// window placed meanwhile keeps the size it was given (it once doubled and came up over the
// whole screen), and stands where it was placed once its frame is round it.
TEST_F(DesktopWindows, AToolWindowCaughtInAFrameNotSizedYetKeepsItsPlaceAndSize) {
    VS_ON_BARE_X_SERVER(QSize(2400, 1000));
    chooseAFlight();
    window->setGeometry(0, 0, 1100, 640);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(window->runCommand("SHOWDLGIMAGES"));
    ImagesWindow* pictures = ImagesWindow::instance();
    ASSERT_TRUE(pictures && QTest::qWaitForWindowExposed(pictures));
    QTest::qWait(500);  // the fits of its opening
    const QSize before = pictures->size();

    test::FrameInTheMaking frame(pictures, QMargins(1, 20, 1, 4));
    ASSERT_TRUE(frame.begun());
    QTest::qWait(1000);
    EXPECT_EQ(pictures->size(), before) << "sized anew in a frame not made yet: " << pictures->width() << "x"
                                        << pictures->height();
    frame.finish();
    // Beside the main window, as wide as it and half as high, frame and all.
    const QRect beside(QPoint(window->geometry().right() + 1, 0),
                       QSize(window->width(), std::min(window->height(), window->width() / 2)));
    EXPECT_TRUE(test::desktopWaitFor([&] { return frameRect(pictures) == beside; }))
        << frameRect(pictures).x() << "," << frameRect(pictures).y() << " " << frameRect(pictures).width() << "x"
        << frameRect(pictures).height();
}

TEST_F(DesktopWindows, AChartWindowRestoredThreeTimesStaysWhereAndAsLargeAsItWas) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    currentConfig()->magneticWindow = false;  // placed where the pilot put it, not snapped
    chooseAFlight();
    window->setGeometry(40, 60, 1100, 700);
    window->show();
    ASSERT_TRUE(test::framedByManager(window));
    ASSERT_TRUE(window->runCommand("SHOWDLGBAROMODAL"));
    BaroWindow* chart = BaroWindow::instance(false);
    ASSERT_TRUE(chart && test::framedByManager(chart));
    // The program places a new chart window once its frame is known; the pilot moves it after.
    ASSERT_TRUE(test::windowsSettled({chart}));
    chart->setGeometry(690, 85, 900, 435);
    ASSERT_TRUE(test::desktopWaitFor([&] { return chart->geometry() == QRect(690, 85, 900, 435); }));
    ASSERT_TRUE(test::windowsSettled({chart}));
    ASSERT_EQ(chart->geometry(), QRect(690, 85, 900, 435)) << "moved again after the pilot placed it";
    const QRect placed = chart->frameGeometry();
    for (int restore = 1; restore <= 3; ++restore) {
        SCOPED_TRACE(restore);
        window->runCommand("SaveLayout");
        window->runCommand("CloseRestorableSubWindows");
        ASSERT_TRUE(test::desktopWaitFor([] { return !BaroWindow::instance(false); }));
        window->runCommand("RestoreLayout");
        chart = BaroWindow::instance(false);
        ASSERT_TRUE(chart && test::framedByManager(chart));
        // Once the window manager and the program are done with it: a busy machine may take
        // a while, and the place must then hold.
        test::desktopWaitFor([&] { return chart->frameGeometry() == placed; });
        EXPECT_TRUE(test::windowsSettled({chart}));
        EXPECT_EQ(chart->frameGeometry(), placed);
    }
    test::grabScreen(QStringLiteral("chart_window_restored_three_times"));
}

}  // namespace
}  // namespace vs
