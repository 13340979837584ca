#include "windows/placeviews/place_view_behaviour.h"

#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <utility>

#include "app/config.h"
#include "foundation/process.h"
#include "foundation/trace.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_object.h"
#include "ui/window_snapping.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_clipboard.h"

namespace vs {

bool ctrlHeld(Qt::KeyboardModifiers modifiers) {
    return modifiers.testFlag(Qt::ControlModifier) || ctrlPressed();
}

bool shiftHeld(Qt::KeyboardModifiers modifiers) {
    return modifiers.testFlag(Qt::ShiftModifier) || shiftPressed();
}

namespace {
// A key that only changes what the next key types: Shift for a capital (a digit on many
// keyboards), AltGr, the locks, a dead accent key, Compose. Pressed alone it types nothing
// and is no key of its own: the name being typed goes on.
bool changesTheNextKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Meta:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_Hyper_L:
        case Qt::Key_Hyper_R:
        case Qt::Key_Mode_switch:
        case Qt::Key_Multi_key:
            return true;
        default:
            return key >= Qt::Key_Dead_Grave && key <= Qt::Key_Dead_Longsolidusoverlay;
    }
}
}  // namespace

PlaceViewBehaviour::PlaceViewBehaviour(PlaceView& view, QWidget* widget, std::function<LocationPtrList()> places)
    : QObject(widget), view_(view), widget_(widget), places_(std::move(places)) {
    input_.setSingleShot(true);
    download_.setSingleShot(true);
    connect(&input_, &QTimer::timeout, this, &PlaceViewBehaviour::typeAheadSearch);
    connect(&download_, &QTimer::timeout, this, &PlaceViewBehaviour::clipboardPoll);
}

int PlaceViewBehaviour::inputDelay() {
    const quint32 delay = currentConfig()->directInputDelay;
    return static_cast<int>((delay > 0 ? delay : 2500) * 0.7);
}

void PlaceViewBehaviour::enableInputTimer(bool on) {
    input_.stop();
    if (on) input_.start(inputDelay());
}

void PlaceViewBehaviour::enableDownloadTimer(bool on) {
    download_.stop();
    downloadEnabled_ = on;
    if (on) download_.start(kClipboardPollMs);
}

bool PlaceViewBehaviour::mapHoldsControl() const {
    PlaceListOwner* owner = view_.owner();
    return owner && owner->mapControlled().value_or(false);
}

void PlaceViewBehaviour::mouseContact() {
    PlaceListOwner* owner = view_.owner();
    if (!owner || !owner->mapControlled().value_or(false)) return;
    owner->setMapControlled(false);
    widget_->setFocus(Qt::MouseFocusReason);
}

bool PlaceViewBehaviour::ownerDragging() const {
    PlaceListOwner* owner = view_.owner();
    return owner && owner->dragging().value_or(false);
}

bool PlaceViewBehaviour::keyPress(QKeyEvent* event) {
    PlaceListOwner* owner = view_.owner();
    if (mapHoldsControl() || (owner && !owner->waypointMode())) return false;
    LocationListAdapter* adapter = view_.adapter();
    const bool ctrl = ctrlHeld(event->modifiers());
    const QString text = event->text();
    const bool shortcut = event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (typingName()) {
        // Shift for a capital and the like type nothing yet: the name goes on with the key
        // they change.
        if (changesTheNextKey(event->key())) return false;
        // Space is Get, as ever; a blank of the name only where a name of the list goes on with
        // one ("RMZ" before "RMZ EDAB"). After "LEIPZIG B" it gets the row the name finds.
        // Any other key that is no character of the name first ends the search likewise, so
        // that it acts on the row the name finds, not on the one before. Backspace stays a
        // character of the name, as ever.
        if (event->key() == Qt::Key_Space && !shortcut && placeBeginningWith(adapter->seek() + QLatin1Char(' '))) {
            enableInputTimer(true);
            adapter->setSeek(adapter->seek() + QLatin1Char(' '));
            return true;
        }
        const bool character = !text.isEmpty() && !shortcut && !enter && event->key() != Qt::Key_Escape &&
                               event->key() != Qt::Key_Delete && event->key() != Qt::Key_Space;
        if (!character) finishTypeAhead();
    }
    // A command's key goes through the gate of the pilot's choices: pressed while work is in
    // hand (a deletion behind its progress box), it is refused.
    const auto choose = [this](std::function<void()> command) { WorkInHand::runChoice(this, std::move(command)); };
    switch (event->key()) {
        case Qt::Key_Space:
            if (owner) choose([this] {
                if (PlaceListOwner* o = view_.owner()) o->pshGet();
            });
            return true;
        case Qt::Key_Escape:
            if (owner) choose([this] {
                if (PlaceListOwner* o = view_.owner()) o->pshOk();
            });
            return true;
        case Qt::Key_Left:
            if (ctrl) view_.moveTop();
            else view_.moveUp();
            return true;
        case Qt::Key_Right:
            if (ctrl) view_.moveBottom();
            else view_.moveDown();
            return true;
        case Qt::Key_Delete:
            if (adapter) choose([this, ctrl] {
                if (LocationListAdapter* a = view_.adapter()) a->deleteRows(ctrl);
            });
            return true;
        case Qt::Key_S:
            if (!ctrl) break;
            // The export the menus show beside Ctrl+S: the selected places and airspaces.
            if (adapter) choose([this] {
                if (LocationListAdapter* a = view_.adapter()) a->runCommand(QStringLiteral("SAVEASAREA"));
            });
            return true;
        case Qt::Key_L:
            if (!ctrl) break;
            if (adapter) choose([this] {
                // The program's own place files of the waypoint folder.
                LoadRequest request;
                request.globalList = true;
                if (LocationListAdapter* a = view_.adapter()) a->load(request);
            });
            return true;
        case Qt::Key_A:
            if (!ctrl) break;
            choose([this] { runCommand(QStringLiteral("MARKALL")); });
            return true;
        default:
            break;
    }
    // A typed character goes to the type-ahead search, control characters too (Backspace
    // does not shorten the text). Enter only ends a name (above). Tab keeps moving the
    // focus; Ctrl and Alt keys stay shortcuts.
    if (text.isEmpty() || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab || shortcut || !adapter)
        return false;
    if (enter) return true;
    enableInputTimer(true);
    adapter->setSeek(adapter->seek() + text.toUpper());
    return true;
}

bool PlaceViewBehaviour::typingName() const {
    const LocationListAdapter* adapter = view_.adapter();
    return input_.isActive() && adapter && !adapter->seek().isEmpty();
}

void PlaceViewBehaviour::finishTypeAhead() {
    if (input_.isActive()) typeAheadSearch();
}

bool PlaceViewBehaviour::keyRelease(QKeyEvent* event) {
    PlaceListOwner* owner = view_.owner();
    if (mapHoldsControl() || (owner && !owner->waypointMode())) return false;
    const bool ctrl = ctrlHeld(event->modifiers());
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Delete:
            return true;
        case Qt::Key_S:
        case Qt::Key_L:
        case Qt::Key_A:
            return ctrl;
        default:
            return false;
    }
}

bool PlaceViewBehaviour::wheel(QWheelEvent* event) {
    LocationListAdapter* adapter = view_.adapter();
    const LocationListPtr list = adapter ? adapter->locationList() : nullptr;
    if (!list || !list->route()) return false;
    const int delta = event->angleDelta().y();
    // Ctrl alone moves to the end; Ctrl with a button or Shift by one row.
    const bool ctrlOnly = event->modifiers() == Qt::ControlModifier && event->buttons() == Qt::NoButton;
    if (delta > 0) {
        if (ctrlOnly) view_.moveTop();
        else view_.moveUp();
    } else if (delta < 0) {
        if (ctrlOnly) view_.moveBottom();
        else view_.moveDown();
    }
    return true;
}

bool PlaceViewBehaviour::dragAllowed(Qt::KeyboardModifiers modifiers) const {
    PlaceListOwner* owner = view_.owner();
    if (!owner) return false;
    const std::optional<bool> dragging = owner->dragging();
    if (!dragging || *dragging || !owner->symName()) return false;
    return !ctrlHeld(modifiers) && !shiftHeld(modifiers);
}

bool PlaceViewBehaviour::startDrag() {
    PlaceListOwner* owner = view_.owner();
    LocationListAdapter* adapter = view_.adapter();
    if (!owner || !adapter) return false;
    owner->setDragging(true);
    adapter->copyLastSelection();
    const QPointer<QWidget> source(widget_);
    const bool dropped = startPlaceDrag(placeDragData(owner->symName().value_or(QString())), widget_);
    VS_TRACE(QStringLiteral("drag ") + (dropped ? QStringLiteral("dropped") : QStringLiteral("not dropped")));
    // The drag is over, dropped or not (also where no window of the program took it).
    if (source) owner->setDragging(false);
    return dropped;
}

std::unique_ptr<Menzul> PlaceViewBehaviour::locationMenu() {
    const MenuDefinitions* definitions = currentMenuDefinitions();
    if (!definitions) return nullptr;
    return std::make_unique<Menzul>(definitions->locationMenuLocationDialog());
}

bool PlaceViewBehaviour::runCommand(const QString& name) {
    finishTypeAhead();
    const QString n = name.toUpper();
    LocationListAdapter* adapter = view_.adapter();
    if (n == QLatin1String("EDIT")) {
        if (adapter) adapter->edit();
    } else if (n == QLatin1String("DELETE")) {
        if (adapter) adapter->deleteRows(ctrlHeld(Qt::NoModifier));
    } else if (n == QLatin1String("PASTE")) {
        if (adapter) adapter->paste();
    } else if (n == QLatin1String("MARKALL")) {
        if (adapter) adapter->markAll();
    } else if (n == QLatin1String("MOVEUP")) {
        view_.moveUp();
    } else if (n == QLatin1String("MOVEDOWN")) {
        view_.moveDown();
    } else if (n == QLatin1String("MOVETOP")) {
        view_.moveTop();
    } else if (n == QLatin1String("MOVEBOTTOM")) {
        view_.moveBottom();
    } else if (n == QLatin1String("SELECTOVERLAYS")) {
        view_.selectOverlays();
    } else if (n == QLatin1String("UPDATECAPTION")) {
        view_.updateCaption();
    } else if (n == QLatin1String("UPDATEFLIGHTLIST")) {
        view_.updateFlightList();
    } else if (n == QLatin1String("REFRESH")) {
        view_.refresh();
    } else if (n == QLatin1String("INSERTFROMKML")) {
        view_.insertFromKml();
    } else if (!adapter || !adapter->runCommand(n)) {
        VS_TRACE(QStringLiteral("no method ") + n);
        return false;
    }
    return true;
}

LocationPtr PlaceViewBehaviour::placeBeginningWith(const QString& typed) const {
    const QString seek = typed.toUpper();
    if (seek.isEmpty()) return nullptr;
    const LocationPtrList places = places_ ? places_() : LocationPtrList();
    for (const LocationPtr& p : places)
        if (p && (p->name.toUpper().startsWith(seek) || p->area.toUpper().startsWith(seek))) return p;
    return nullptr;
}

void PlaceViewBehaviour::typeAheadSearch() {
    enableInputTimer(false);
    LocationListAdapter* adapter = view_.adapter();
    if (!adapter) return;
    if (const LocationPtr p = placeBeginningWith(adapter->seek())) {
        adapter->moveToLocation(p, false);
        if (PlaceListOwner* owner = view_.owner()) owner->performAutoSort(false);
    }
    adapter->setSeek(QString());
}

void PlaceViewBehaviour::clipboardPoll() {
    if (!downloadEnabled_) return;
    if (pausePollWhileDragging_ && ownerDragging()) {
        // The poll waits for the first tick after the drag.
        download_.start(kClipboardPollMs);
        return;
    }
    download_.stop();
    if (LocationListAdapter* adapter = view_.adapter()) adapter->checkClipboard();
    if (downloadEnabled_) download_.start(kClipboardPollMs);
}

}  // namespace vs
