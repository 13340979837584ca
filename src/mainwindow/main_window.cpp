#include "mainwindow/main_window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <utility>

#include "app/config.h"
#include "app/debug_flags.h"
#include "foundation/icons_choice.h"
#include "foundation/named_globals.h"
#include "foundation/profiler.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "logbook/logbuch.h"
#include "places/places_settings.h"
#include "ui/dialog_window.h"
#include "ui/geometry.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_object.h"
#include "ui/progress_dialog.h"
#include "ui/status_bar.h"
#include "ui/window_manager.h"
#include "ui/window_snapping.h"
#include "ui/x11_windows.h"
#include "mainwindow/connection_probe.h"
#include "mainwindow/panes.h"
#include "mainwindow/window_placement.h"

namespace vs {

namespace {
SdiLogbuch* gInstance = nullptr;

// The screen the y-up origins count on, {width, height}: kept with the main window's origin.
QVariantList originScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height()};
}
}  // namespace

SdiLogbuch* SdiLogbuch::instance() {
    return gInstance;
}

SdiLogbuch::SdiLogbuch(MainWindowPanes panes, QWidget* parent)
    : QMainWindow(parent),
      commands_(new CommandRegistry(this)),
      manager_(nullptr),
      probe_(new ConnectionProbe(this)),
      centre_(new QWidget(this)) {
    VS_SCOPE("SDILOGBUCH:INIT");
    // A window of its own shows the logbook unchanged from its first status icon on, whatever a
    // window before it in the same run left.
    logbookDocument().reset();
    panes_ = std::move(panes);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && qRound(screen->logicalDotsPerInch()) != 96) runFlags().largeDisplay = true;
    tablet_ = runFlags().largeDisplay;
    VS_PROFILER();
    setObjectName(QStringLiteral("SHELL"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // The close box pressed while a modal window holds the window is refused with a word.
    watchBlockedCloseRequests(this, [this] { closeBlocked(); });
    setMinimumSize(standardMainWindowSize(tablet_, runFlags().startWidth));
    addGlobal(QStringLiteral("SHELL"), this);
    manager_ = new WindowManager(this);
    registerCommands();
    registerRestorableWindows();
    createMenu();
    VS_PROFILER();
    setWindowIcon(holeIcon(QStringLiteral("icoVSR32")));
    buildStatusBar();

    auto* layout = new QVBoxLayout(centre_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    setCentralWidget(centre_);

    const LogbuchPtr logbook = mainLogbuch();
    symFlightClass_ = logbook ? logbook->flightClass() : QString();
    VS_PROFILER(QStringLiteral("Init"));
    if (!currentConfig()->fastStart) {
        online();
        VS_PROFILER(QStringLiteral("Ping"));
    }
    preferOwnMaps();
    thermals();
    magnetic();
    download();
    VS_PROFILER(QStringLiteral("Thermals"));
    setAcceptDrops(true);
    connect(probe_, &ConnectionProbe::answered, this, [this] { online(); });
    // The status icons follow a setting switched in any window.
    connect(&settingsNotifier(), &SettingsNotifier::changed, this, [this] {
        preferOwnMaps();
        magnetic();
    });

    setPendingLogbookChange(false);
    setBrowser();
    VS_PROFILER(QStringLiteral("SetBrowser"));
    gInstance = this;
    logbookDocument().setHost(this);
    logbuchServices().setChange = [this](bool c) { setChange(c); };
    placesServices().setChangeLocations = [this](bool c) { setChangeLocations(c); };
    placesServices().refreshLocationInfo = [this] { refreshLocationInfo(); };
    logbuchServices().offerShownAirspaces = [this] { return offerShownAirspaces(); };
    installLowerLayerHooks();
    setEditor();
    VS_PROFILER(QStringLiteral("SetEditor"));
    if (pendingLogbookChange()) {
        setChange(true);
        setPendingLogbookChange(false);
    }
    setCaption();
    lastNormalSize_ = QMainWindow::size();
    lastNormalOrigin_ = pos();
    qApp->installEventFilter(this);
}

SdiLogbuch::~SdiLogbuch() {
    qApp->removeEventFilter(this);
    if (gInstance == this) {
        gInstance = nullptr;
        logbookDocument().windowsClosed();
        unregisterRestorableWindows();
        logbuchServices().setChange = {};
        logbuchServices().upload = {};
        placesServices().setChangeLocations = {};
        placesServices().refreshLocationInfo = {};
        logbuchServices().offerShownAirspaces = {};
        removeLowerLayerHooks();
    }
    setShiftToggleButton(nullptr);
    browser_.reset();
    editor_.reset();
}

bool SdiLogbuch::closing() const {
    return manager_ && manager_->closing();
}

int SdiLogbuch::minWidth() const {
    const QSize minimum = minimumSize();
    return minimum.width() > 0 ? minimum.width() : width();
}

bool SdiLogbuch::quiet() const {
    return runFlags().fixedSize;
}

// ---- start-up ----------------------------------------------------------------------------

void SdiLogbuch::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void SdiLogbuch::setSize(const QSize& size) {
    resize(size.expandedTo(minimumSize()));
}

void SdiLogbuch::winCentre() {
    vs::winCentre(this);
}

void SdiLogbuch::show() {
    QMainWindow::show();
    resizeLogbuch();
}

void SdiLogbuch::adjustSize() {
    VS_SCOPE("SDILOGBUCH:ADJUSTSIZE");
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const std::shared_ptr<Config> config = currentConfig();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const YUpRect work = toYUp(area, screen->geometry().height());
        const StartPlacement p =
            startPlacement(config->origin, config->size, work, config->originScreen, canvasHeightOf(this));
        setOuterSize(this, p.size.expandedTo(minimumSize()));
        if (p.origin) setYUpOrigin(this, *p.origin);
        else vs::winCentre(this);
    }
    if (config->maximized)
        QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
    if (editor_) editor_->setStatMode(config->fastStart ? 1 : qMax(1, config->statMode));
}

void SdiLogbuch::browserGoTop() {
    if (browser_) browser_->goTop();
}

// ---- window events -----------------------------------------------------------------------

void SdiLogbuch::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const Qt::WindowStates before = change->oldState();
        const Qt::WindowStates now = windowState();
        if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized)) {
            // The placement before maximising is the one the next start restores.
            currentConfig()->size = {lastNormalSize_.width(), lastNormalSize_.height()};
            const YUpRect origin = toYUp(QRect(lastNormalOrigin_, lastNormalSize_),
                                         canvasHeightOf(this));
            currentConfig()->origin = {origin.x, origin.y};
            currentConfig()->originScreen = originScreen();
        }
        const QList<QWidget*> docked = magnetic() ? manager_->dockedWindows() : QList<QWidget*>();
        if ((now & Qt::WindowMinimized) && !(before & Qt::WindowMinimized)) {
            for (QWidget* w : docked) w->showMinimized();
            // The tool windows that belong to it go along, as owned windows do; the window
            // manager minimises them alone (x11_windows.h) and leaves them to the program.
            minimisedWithMain_.clear();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* tool = qobject_cast<DlgDialogWindow*>(w);
                if (!tool || !tool->isVisible() || tool->isMinimized() || !tool->belongsToMainWindow() ||
                    docked.contains(w))
                    continue;
                minimisedWithMain_.append(tool);
                tool->setWindowState(tool->windowState() | Qt::WindowMinimized);
            }
        } else if (!(now & Qt::WindowMinimized) && (before & Qt::WindowMinimized)) {
            for (QWidget* w : docked) w->showNormal();
            for (const QPointer<QWidget>& w : std::exchange(minimisedWithMain_, {}))
                if (w && w->isVisible() && w->isMinimized()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        }
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        placeDockedAfterMain();
    }
    QMainWindow::changeEvent(event);
}

void SdiLogbuch::placeDockedAfterMain() {
    if (closing()) return;
    // The docked windows come to the front with the main window without a raise of the
    // program's: the window manager keeps every tool window above the main window (their
    // order is told before they show), and raising them one by one here stacked them in the
    // order they were docked, the window the pilot used last under the others.
    manager_->setTopmostWindow(nullptr);
}

void SdiLogbuch::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!isMaximized() && !isMinimized() && !isFullScreen()) lastNormalOrigin_ = frameGeometry().topLeft();
}

void SdiLogbuch::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!isMaximized() && !isMinimized() && !isFullScreen()) lastNormalSize_ = QMainWindow::size();
    resizeLogbuch();
}

bool SdiLogbuch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // While a close stops the work, the next phase of the work is cancelled too.
        if (endAfterWork_ != EndAfterWork::None)
            if (auto* box = qobject_cast<DlgProcess*>(watched)) box->requestCancel();
        // While a close waits to ask, a box or its cancel button that shows may let the work be
        // stopped now: asked once the work lets events through again, not inside this one.
        if (closeWaiting_ && endAfterWork_ == EndAfterWork::None && watched->isWidgetType() &&
            (qobject_cast<DlgProcess*>(watched) || qobject_cast<DlgProcess*>(watched->parent())))
            QTimer::singleShot(0, this, [this] { askWhenWorkCanStop(); });
    }
    // The diagram's cursor lines go once the mouse is over the main window elsewhere.
    if (event->type() == QEvent::MouseMove && editor_ && editor_->statMode() == 2) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && !editor_->widget()->isAncestorOf(widget))
            editor_->removeInteractiveBaroLines();
    }
    return QMainWindow::eventFilter(watched, event);
}

void SdiLogbuch::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void SdiLogbuch::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    // Dropped while work is in hand, the files never come here: the choice gate refuses them.
    event->acceptProposedAction();
    // The import may ask questions: it runs once the drag has ended, through the gate of the
    // pilot's choices (work begun meanwhile refuses it).
    WorkInHand::whenDone(this, [this, paths] { WorkInHand::runChoice(this, [this, paths] { drop(paths, true); }); });
}

void SdiLogbuch::setQuitOnClose(bool on) {
    quitOnClose_ = on;
    // This window does not count as a window that quits on close (it ends the program
    // itself, after its questions), so a top-level tool window closed last would else be
    // taken as the program's last window.
    if (on) QGuiApplication::setQuitOnLastWindowClosed(false);
}

void SdiLogbuch::storePlacement() {
    const std::shared_ptr<Config> config = currentConfig();
    if (editor_) config->statMode = editor_->statMode();
    config->browseLayout.clear();
    if (isMaximized()) {
        config->maximized = true;
        return;
    }
    const YUpRect r = yUpGeometry(this);
    config->size = {r.width, r.height};
    config->origin = {r.x, r.y};
    config->originScreen = originScreen();
    config->maximized = false;
}

}  // namespace vs
