#pragma once
// The program's windows on a desktop with a real window manager (Xvfb with openbox, see
// real_desktop.h), built as the program builds them: windows kept on the screen, the place
// commands and the pictures window installed, real boxes and dialogs.

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QRect>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QAbstractButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/application.h"
#include "app/config.h"
#include "dialogs/import/tracks_dialog.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "geo/tile_lists.h"
#include "ui/geometry.h"
#include "ui/qt_ui_services.h"
#include "ui/screen_fit.h"
#include "ui/window_manager.h"
#include "ui/x11_windows.h"
#include "windows/placeviews/place_views_services.h"
#include "wiring/flight_editor_wiring.h"
#include "wiring/dialog_wiring.h"
#include "wiring/place_wiring.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_window.h"
#include "real_desktop.h"
#include "window_fixture.h"
#include "x_desktop.h"

namespace vs::test {

// Waits, handling events, until the condition holds: a loaded machine may take a while.
inline bool desktopWaitFor(const std::function<bool()>& condition, int ms = 20000) { return QTest::qWaitFor(condition, ms); }

// Shown and framed by the window manager.
inline bool framedByManager(const QWidget* w) {
    return desktopWaitFor([w] { return w && w->isVisible() && !frameUnknown(w); });
}

// Until none of the windows has moved or changed its size for a while: the window manager and
// the program done placing them, however busy the machine is.
inline bool windowsSettled(const QList<QWidget*>& windows, int stillMs = 600) {
    QList<QRect> last;
    QElapsedTimer still;
    still.start();
    return desktopWaitFor([&] {
        QList<QRect> now;
        for (const QWidget* w : windows) now << (w ? frameRect(w) : QRect());
        if (now != last) {
            last = now;
            still.restart();
        }
        return still.elapsed() > stillMs;
    });
}

// Shown in a frame, as the window manager says: Qt may keep no frame for a window framed
// where it stood until the window moves, which a box waiting for its answer never does.
inline bool framedAsTheManagerSays(const QWidget* w) {
    return !frameUnknown(w) || wmState(w) == QLatin1String("Normal");
}

// The window the pilot sees at that point of the screen.
inline QWidget* seenAt(const QPoint& point) { return QApplication::topLevelAt(point); }
inline QPoint middleOf(const QWidget* w) { return frameRect(w).center(); }
inline std::string nameOf(const QWidget* w) {
    return w ? std::string(w->metaObject()->className()) + " " + w->windowTitle().toStdString() : "nothing";
}

// The whole screen as the pilot sees it, into VS_SHOTS when that names a folder.
inline void grabScreen(const QString& name) {
    const QString dir = qEnvironmentVariable("VS_SHOTS");
    if (dir.isEmpty()) return;
    QTest::qWait(300);  // the last repaints
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class DesktopFixture : public WindowFixture {
public:
    // The tool windows a pilot opens beside the flight list: charts, statistics, totals, the
    // track map, the pictures and the places, each with the command that opens it and brings
    // it back.
    struct Tool {
        const char* name;
        const char* command;
    };
    static QList<Tool> tools() {
        return {{"statistics", "SHOWDLGSTATMODAL"}, {"totals", "SHOWDLGTOTALMODAL"}, {"chart", "SHOWDLGBAROMODAL"},
                {"track map", "pshShowMap"},        {"pictures", "SHOWDLGIMAGES"},      {"places", "EditLocations"}};
    }

protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (!onRealDesktop()) return;
        // The window manager announced itself: the windows are shown as it has them.
        if (!desktopWindowManager().isEmpty()) {
            ASSERT_TRUE(desktopWaitFor([] { return !windowManagerName().isEmpty(); }, 60000))
                << desktopWindowManager().toStdString() << " did not start";
        }
        // As the program starts: windows open on the screen, its dialogs, the place commands,
        // real boxes.
        keepWindowsOnScreen(*qApp);
        installDialogs();
        installImagesWindow(*window);
        installPlaceCommands(*window, app);
        DlgLocations::downloadWatchFactory() = nullptr;
        scripted_ = &vs::ui();
        setUiServices(&services_);
        services_.setOwner(window);
        // The notice of missing terrain heights comes once a run, whenever a chart or map
        // first draws, over whichever window is active then: given and answered now, it
        // covers none of the windows looked at.
        noteMissingTerrainData();
        closeNotices();
    }
    void TearDown() override {
        if (onRealDesktop()) {
            delete DlgTracks::instance();
            for (const char* name : {"DLGLOCATIONS", "DLGLOCATIONS1"}) delete getGlobal(QLatin1String(name)).value<QObject*>();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            setUiServices(scripted_);
            services_.setOwner(nullptr);
            placeViewsServices() = PlaceViewsServices{};
            keepWindowsOnScreen(*qApp, false);
        }
        WindowFixture::TearDown();
    }
    // A flight with a track, current and ticked, as the chart and map windows need.
    void chooseAFlight() {
        window->importFiles({flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0))});
        ASSERT_EQ(logbook->count(), 1);
        const FlightPtr flight = logbook->flights().first();
        flight->setMarked(true);
        window->refreshBrowser();
        listPane()->gotoFlight(flight);
    }
    // The program's places with two of its own, opened by its command.
    DlgLocations* openPlaces() {
        for (const auto& [name, lat] : {std::pair<const char*, qint32>{"Wank", 4750000}, {"Laber", 4757000}}) {
            auto p = std::make_shared<Location>();
            p->name = QLatin1String(name);
            p->breite = lat;
            p->laenge = 1114000;
            p->start = true;
            LocationList::globalList()->addLocation(p, false, false);
        }
        window->runCommand("EditLocations");
        return qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    }
    // The main window as a pilot keeps it: maximised on the screen.
    void maximise() {
        window->showMaximized();
        ASSERT_TRUE(framedByManager(window));
        ASSERT_TRUE(desktopWaitFor([this] { return frameRect(window).height() > window->screen()->availableGeometry().height() * 9 / 10; }));
    }
    // A click into the flight list: the window manager raises the main window and gives it
    // the keyboard.
    void clickIntoTheList() {
        window->raise();
        window->activateWindow();
        ASSERT_TRUE(desktopWaitFor([this] { return QApplication::activeWindow() == window; }));
        QTest::qWait(300);  // the window manager's restacking
    }
    // Answers the program's modal windows as they come up, until stopped. One left unanswered
    // for a minute would hold the test until the run's limit: it is ended, and the test fails.
    QTimer* answerModals(const std::function<bool(QWidget*)>& answer) {
        auto* timer = new QTimer(window);
        timer->setInterval(100);
        auto waiting = std::make_shared<std::pair<QPointer<QWidget>, QElapsedTimer>>();
        QObject::connect(timer, &QTimer::timeout, timer, [answer, timer, waiting] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            if (!answer(modal)) {
                timer->deleteLater();
                return;
            }
            if (waiting->first != modal) {
                waiting->first = modal;
                waiting->second.start();
            } else if (waiting->second.elapsed() > 60000) {
                endUnansweredBoxes();
                waiting->second.start();
            }
        });
        timer->start();
        return timer;
    }
    // Fails the test naming the windows that are up and what is known of their frames, and
    // ends the modal ones.
    static void endUnansweredBoxes() {
        std::string shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown += "; " + nameOf(w) +
                         (frameUnknown(w) ? " (no frame known, WM_STATE " + wmState(w).toStdString() + ")" : "");
        ADD_FAILURE() << "a box stayed unanswered; modal: " << nameOf(QApplication::activeModalWidget()) << shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
                dialog->done(QDialog::Rejected);
    }
    // The pilot answers the notices that came up (terrain heights missing for a map).
    static void closeNotices() {
        QTest::qWait(500);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible() && !w->isModal()) w->close();
        QCoreApplication::processEvents();
    }
    // The open tool window of that command.
    QWidget* toolWindow(const Tool& tool) {
        const QString command = QLatin1String(tool.command);
        if (command == QLatin1String("SHOWDLGSTATMODAL")) return group().getWindow(QStringLiteral("DLGSTATMODAL"));
        if (command == QLatin1String("SHOWDLGTOTALMODAL")) return group().getWindow(QStringLiteral("DLGTOTALMODAL"));
        if (command == QLatin1String("SHOWDLGBAROMODAL")) return BaroWindow::instance(false);
        if (command == QLatin1String("pshShowMap")) return DlgTracks::instance();
        if (command == QLatin1String("SHOWDLGIMAGES")) return ImagesWindow::instance();
        return qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    }
    // Answers the next question that offers Yes with Yes (the track map's), and no later one.
    QPointer<QTimer> answerYesOnce() {
        return answerModals([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !box->button(QMessageBox::Yes)) return true;
            box->button(QMessageBox::Yes)->click();
            return false;
        });
    }
    // Answers the boxes of a command as the pilot does who takes what is offered: Yes or OK,
    // else the dialog's default button.
    QPointer<QTimer> takeWhatIsOffered() {
        return answerModals([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QAbstractButton* yes = box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
                if (yes) yes->click();
                return true;
            }
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->isDefault() && button->isVisible()) {
                    button->click();
                    return true;
                }
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
            return true;
        });
    }
    // Opens the tool window by its command over a flight with a track (the track map's
    // question answered Yes, without its options), and answers the notices that come with it
    // unless told to leave them up.
    QWidget* openTool(const Tool& tool, bool answerNotices = true) {
        if (logbook->count() == 0) chooseAFlight();
        currentConfig()->autoThermik = true;
        if (QLatin1String(tool.command) == QLatin1String("EditLocations")) {
            openPlaces();
        } else {
            const QPointer<QTimer> answering = answerYesOnce();
            EXPECT_TRUE(window->runCommand(QLatin1String(tool.command))) << tool.command;
            delete answering.data();  // no later box gets its Yes
        }
        QWidget* open = toolWindow(tool);
        EXPECT_TRUE(open && framedByManager(open)) << tool.name;
        if (answerNotices) closeNotices();
        return open;
    }
    DialogGroup& group() { return window->windowManager()->dialogGroup(); }
    // The program ended and started again on the same folder: its windows go, the settings
    // are read again from their file and the main window is built as the program builds it,
    // not shown yet.
    void restart() {
        window->runCommand("CloseRestorableSubWindows");
        for (const char* name : {"DLGLOCATIONS", "DLGLOCATIONS1"}) delete getGlobal(QLatin1String(name)).value<QObject*>();
        delete window;
        window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        setCurrentConfig(Config::create());
        processConfig(QString());
        window = new SdiLogbuch(panes);
        window->refreshMenu(true);
        installImagesWindow(*window);
        installPlaceCommands(*window, app);
        services_.setOwner(window);
    }

    App app;
    QtUiServices services_;
    UiServices* scripted_ = nullptr;
};

}  // namespace vs::test
