// The window of a flight's pictures.

#include "windows/editors/images_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QStyle>

#include "foundation/icons_choice.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "ui/gui_utilities.h"
#include "ui/menus/command_registry.h"
#include "ui/tool_window_place.h"
#include "windows/editors/images_pane.h"

namespace vs {

namespace {

const QString kName = QStringLiteral("DLGIMAGES");

}  // namespace

ImagesWindow::ImagesWindow(QWidget* owner) : DlgDialogWindow(owner, false), pane_(new ImagesPane(this)) {
    // The same name serves as the key under which the window is registered, and as the prefix for
    // its remembered size and position.
    setObjectName(kName);
    claimTopmostOnActivation();
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    setWindowTitle(pdbTxt(14010));
    pane_->setGeometry(rect());
    pane_->show();
    // Pictures added or deleted in the pane change the count in the title.
    connect(pane_, &ImagesPane::captionChanged, this, &QWidget::setWindowTitle);
    flight_ = nullptr;
    // Registered as a QObject pointer because instance() and the destructor read that type back
    // from the variant.
    addGlobal(kName, static_cast<QObject*>(this));
}

ImagesWindow::~ImagesWindow() {
    // By now a newer window may have registered itself under the name; only the window's own entry
    // is removed.
    if (getGlobal(kName).value<QObject*>() == this) killGlobal(kName);
}

ImagesWindow* ImagesWindow::instance() {
    return qobject_cast<ImagesWindow*>(getGlobal(kName).value<QObject*>());
}

ImagesWindow* ImagesWindow::show(const FlightPtr& flight, QWidget* owner) {
    if (!flight) return nullptr;
    ImagesWindow* window = instance();
    const bool created = !window;
    if (created) {
        window = new ImagesWindow(owner);
        QSize size = getGlobal(kName + QStringLiteral("SIZE")).toSize();
        if (!size.isValid()) {
            const QSize canvas = owner ? owner->size() : QSize(800, 600);
            // The default is as wide as the owner and at most half as high as wide: an owner of
            // 1200 x 800 gives 1200 x 600, no owner 800 x 400.
            size = QSize(canvas.width(), qMin(canvas.height(), canvas.width() / 2));
            addGlobal(kName + QStringLiteral("SIZE"), QVariant(size));
        }
        QVariant origin = getGlobal(kName + QStringLiteral("ORIGIN"));
        // An origin is missing only until the first window of the run has been placed. Later
        // windows take the stored one and skip the placing beside the owner.
        if (!origin.isValid() || origin.isNull()) {
            const int frame = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            origin = owner ? QPoint(owner->x() + frame, owner->y() + owner->height() / 2) : QPoint(0, 0);
            addGlobal(kName + QStringLiteral("ORIGIN"), origin);
            window->resize(size);
            // Beside the main window where the screen has room, else the lower half of the main
            // window, cut to the screen below rather than pushed up over its menu and tool bars.
            if (owner) placeToolWindowBeside(window, owner, toolFrameAround(window, owner, QRect(origin.toPoint(), size)));
            else window->move(origin.toPoint());
        } else {
            window->resize(size);
            window->move(origin.toPoint());
        }
    }
    // A window already showing this flight keeps its current picture; a new one starts with a null
    // flight and is filled here, before it becomes visible.
    if (window->flight() != flight) window->setFlight(flight);
    if (created) {
        // The base class must be named: the static show of this class hides the inherited one.
        window->DlgDialogWindow::show();
    } else {
        bringToFront(window, true);
    }
    return window;
}

void ImagesWindow::setFlight(const FlightPtr& flight) {
    flight_ = flight;
    pane_->setFlight(flight);
    // The title is set directly because the pane emits captionChanged only when it has a flight;
    // for a null flight the returned caption is empty and clears the title.
    setWindowTitle(pane_->updateCaptions());
}

void ImagesWindow::refreshContents() {
    const FlightPtr current = source_ ? source_() : nullptr;
    // Without a source, or when it yields no flight or the same one, the present flight is read
    // again, which also goes back to its first picture.
    if (current && current != flight_)
        setFlight(current);
    else
        pane_->setFlight(flight_);
}

void ImagesWindow::resizeEvent(QResizeEvent* event) {
    DlgDialogWindow::resizeEvent(event);
    pane_->setGeometry(rect());
}

void ImagesWindow::changeEvent(QEvent* event) {
    DlgDialogWindow::changeEvent(event);
    // The title names the flight in the pilot's language.
    if (event->type() == QEvent::LanguageChange && flight_) pane_->updateCaptions();
}

void ImagesWindow::done(int result) {
    VS_TRACE(QStringLiteral("DLGIMAGES close"), closing_);
    // A second call must not store the place again or touch the registration. The name is given up
    // here, not only in the destructor, so that instance() stops finding a closed window that
    // still exists.
    if (!closing_) {
        closing_ = true;
        // The next window of this run opens where this one was.
        addGlobal(kName + QStringLiteral("SIZE"), QVariant(size()));
        addGlobal(kName + QStringLiteral("ORIGIN"), QVariant(pos()));
        if (getGlobal(kName).value<QObject*>() == this) killGlobal(kName);
    }
    DlgDialogWindow::done(result);
}

void installImagesWindowCommand(CommandRegistry& commands, QWidget* owner,
                                std::function<FlightPtr()> currentFlight, std::function<void()> rowRefresh) {
    // The command can outlive the owner; the guarded pointer then turns null and the window opens
    // without one.
    QPointer<QWidget> guard(owner);
    commands.add(QStringLiteral("SHOWDLGIMAGES"), [guard, currentFlight, rowRefresh] {
                     const FlightPtr f = currentFlight ? currentFlight() : nullptr;
                     if (!f) return;
                     if (ImagesWindow* w = ImagesWindow::show(f, guard.data())) {
                         // Set on each run of the command, so a window that was already open also
                         // gets the current callbacks.
                         w->setFlightSource(currentFlight);
                         w->pane()->setRowRefresh(rowRefresh);
                     }
                 });
}

}  // namespace vs
