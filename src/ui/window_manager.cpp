/*
 * Keeps tool windows attached to the main window and brings their arrangement back in a later
 * session. Docking stores an offset from the main window's top-right corner; the event filter on
 * the main window uses these offsets to move the docked windows after it. A settled move or resize
 * of a dialog undocks it first and lets snapping dock it again. Layouts are saved per screen key
 * with the main window as first entry, and restoring relies on that order because docked dialogs
 * are placed relative to it.
 */
#include "ui/window_manager.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "foundation/named_globals.h"
#include "foundation/shell.h"
#include "ui/dialog_window.h"
#include "ui/geometry.h"
#include "ui/screen_fit.h"
#include "ui/ui_settings.h"
#include "ui/window_snapping.h"

namespace vs {

namespace {
WindowManager* gManager = nullptr;

// Keys are class names in upper case, so every access has to convert the name first.
QHash<QString, WindowManager::DialogOpener>& openers() {
    static QHash<QString, WindowManager::DialogOpener> table;
    return table;
}
}  // namespace

WindowManager* windowManager() { return gManager; }

void dockOnto(QWidget* target, QWidget* window) {
    if (!target || !window) return;
    if (gManager && target == gManager->mainWindow()) {
        gManager->dockWindow(window);
    } else if (auto* dialog = qobject_cast<DlgDialogWindow*>(target)) {
        dialog->dockWindow(window);
    }
}

// group_ is declared before docked_ and so is built first: the predicate handed to it reads
// docked_ and may run only once construction is over.
WindowManager::WindowManager(QWidget* mainWindow)
    : QObject(mainWindow),
      main_(mainWindow),
      group_([this](const QWidget* w) { return isDocked(w); }) {
    gManager = this;
    if (main_) main_->installEventFilter(this);
}

WindowManager::~WindowManager() {
    // A manager created later may have taken the place already; it must not be cleared by an older
    // one going away.
    if (gManager == this) gManager = nullptr;
}

QPoint WindowManager::mainTopRight() const {
    const YUpRect m = yUpGeometry(main_);
    return {m.right(), m.top()};
}

QWidget* WindowManager::dockWindow(QWidget* window) {
    if (!window || window == main_) return main_;
    // Example with y up: main corner (1000, 800) and window origin (1010, 500) give the offset
    // (10, -300). When the corner moves to (1050, 800), realigning puts the window at (1060, 500).
    Docked record{window, yUpGeometry(window).origin() - mainTopRight(), outerSize(main_),
                  outerSize(window)};
    auto it = std::find_if(docked_.begin(), docked_.end(),
                           [window](const Docked& d) { return d.window == window; });
    if (it == docked_.end()) docked_.append(record);
    else *it = record;
    group_.recalc();
    return main_;
}

QWidget* WindowManager::undockWindow(QWidget* window) {
    // Entries whose window has been destroyed hold a null pointer and are dropped on the same
    // occasion.
    docked_.removeIf([window](const Docked& d) { return d.window == window || !d.window; });
    group_.recalc();
    return main_;
}

bool WindowManager::isDocked(const QWidget* window) const {
    // The null test is needed: a null argument would otherwise match the entry of a destroyed
    // window.
    return window && std::any_of(docked_.begin(), docked_.end(),
                                 [window](const Docked& d) { return d.window == window; });
}

QList<QWidget*> WindowManager::dockedWindows() const {
    QList<QWidget*> result;
    for (const Docked& d : docked_)
        if (d.window) result.append(d.window);
    return result;
}

void WindowManager::realignDockedWindows() {
    const QPoint corner = mainTopRight();
    for (const Docked& d : docked_) {
        if (!d.window) continue;
        QWidget* w = d.window;
        // Only the position is set; the size in the record is for saveLayout and is not applied
        // here.
        placeQuietly(w, [&] { setYUpOrigin(w, corner + d.offset); });
    }
}

void WindowManager::processChildModify(DialogWindowAbstract* dialog, ChildModify kind) {
    if (!dialog || dialog->isMaximized() || dialog->isMinimized() || !dialog->isVisible() ||
        !dialog->dockable())
        return;
    // Undocking comes before the magnetic test, so a dialog the user moves is released even with
    // magnetic windows off. It stays free unless the snapping below docks it again.
    undockWindow(dialog);
    if (!uiSettings().magneticWindow() || !main_) return;

    // Both settle timers stay silent while the dialog is moved here, and get their old
    // state back afterwards.
    DialogWindowAbstract::QuietPlacement quiet(dialog);
    WidgetSnapWindow self(dialog);
    WidgetSnapWindow mainWindow(main_);
    bool sound = false;
    // The edge the user has just changed is settled first: size before position after a resize,
    // position before size after a move. The second step runs only if the first one snapped.
    if (kind == ChildModify::Resize) {
        sound = dynamicResize(self, mainWindow);
        if (sound) dynamicAlign(self, mainWindow);
    } else {
        sound = dynamicAlign(self, mainWindow);
        if (sound) dynamicResize(self, mainWindow);
    }
    // Snapping may dock the dialog and change the list: walk a copy.
    for (QWidget* other : dockedWindows()) {
        // The dialog may itself be in the list by now, docked by the snap to the main window, and
        // must not snap to itself.
        if (other == dialog) continue;
        WidgetSnapWindow o(other);
        if (dynamicResize(self, o)) sound = true;
    }
    // One signal, however many windows it snapped to.
    if (sound) dockSound();
}

void WindowManager::saveLayout(const QString& key) {
    if (!main_) return;
    QList<DialogLayout> list;
    DialogLayout mainLayout;
    mainLayout.setSize(outerSize(main_));
    mainLayout.setOrigin(yUpGeometry(main_).origin());
    mainLayout.maximized = main_->isMaximized();
    // The main window has to be entry 0, without a name; restoreLayout reads it from there and
    // starts the dialogs at entry 1.
    list.append(mainLayout);

    QList<DialogGroup::Entry> entries = group_.restorableDialogs();
    // Sorting by name makes the saved order independent of the order in which the group lists the
    // dialogs.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DialogGroup::Entry& a, const DialogGroup::Entry& b) {
                         return a.name < b.name;
                     });
    for (const DialogGroup::Entry& e : entries) {
        DialogLayout l;
        l.name = e.name;
        l.className = e.className;
        l.params = e.window->saveParams();
        l.maximized = e.window->isMaximized();
        auto it = std::find_if(docked_.begin(), docked_.end(),
                               [&e](const Docked& d) { return d.window == e.window; });
        if (it != docked_.end()) {
            // For a docked dialog the origin saved is its offset, such as (10, -300), and the size
            // is the one it had when docked. The flag tells restoreLayout to add the main window's
            // corner again.
            l.docked = true;
            l.setSize(it->size);
            l.setOrigin(it->offset);
        } else {
            l.setSize(outerSize(e.window));
            l.setOrigin(yUpGeometry(e.window).origin());
        }
        list.append(l);
    }

    // This is a copy: the change takes effect only through setLayouts below, and the entries of
    // other screen keys are carried along unchanged.
    QList<ScreenLayouts> all = uiSettings().layouts();
    auto it = std::find_if(all.begin(), all.end(),
                           [&key](const ScreenLayouts& s) { return s.screenKey == key; });
    if (it != all.end()) it->layouts = list;
    else all.append({key, list});
    uiSettings().setLayouts(all);
    uiSettings().writeToFile();
}

QWidget* WindowManager::findDialog(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    // A global of that name wins if it holds a widget; otherwise the dialog group is asked.
    if (auto* w = qobject_cast<QWidget*>(getGlobal(name).value<QObject*>())) return w;
    return group_.getWindow(name);
}

bool WindowManager::restoreLayout(const QString& key) {
    if (!main_) return false;
    const QList<ScreenLayouts> all = uiSettings().layouts();
    auto it = std::find_if(all.begin(), all.end(),
                           [&key](const ScreenLayouts& s) { return s.screenKey == key; });
    if (it == all.end()) return false;
    // Old offsets are dropped only once a layout is found, so an unknown key leaves the docking as
    // it was. Windows the layout does not list as docked are free afterwards.
    docked_.clear();
    const QList<DialogLayout>& list = it->layouts;
    // Every window comes back as large as it was saved (frame included), but never smaller
    // than it may be: the main window and the windows docked to it with their title bars in
    // the pilot's reach, each free tool window wholly on the screen.
    if (!list.isEmpty() && !list.first().maximized) {
        // The main window is placed before the dialogs because docked ones are computed from its
        // corner. If it was saved maximised, it keeps its present place and size.
        setOuterSize(main_, list.first().size());
        setYUpOrigin(main_, list.first().origin());
        keepReachable(main_);
    }
    for (qsizetype i = 1; i < list.size(); ++i) {
        const DialogLayout& l = list[i];
        QWidget* dialog = findDialog(l.name);
        if (!dialog) {
            const DialogOpener opener = openers().value(l.className.toUpper());
            if (!opener) continue;  // not a restorable class of this program: skipped
            dialog = opener(l.name);
            // An opener may answer null and still have opened the dialog under its name, so the
            // name is looked up once more.
            if (!dialog) dialog = findDialog(l.name);
            auto* restorable = qobject_cast<DialogWindowAbstract*>(dialog);
            // Saved parameters go only to a dialog opened here; one that was already open keeps
            // its own state.
            if (restorable && !l.params.isEmpty()) restorable->restoreParams(l.params);
        }
        if (!dialog) continue;
        // Example: corner (1000, 800) plus the saved offset (10, -300) gives (1010, 500); a free
        // dialog's origin is already a screen position.
        const QPoint origin = l.docked ? mainTopRight() + l.origin() : l.origin();
        placeQuietly(dialog, [&] {
            setOuterSize(dialog, l.size());
            setYUpOrigin(dialog, origin);
            // A docked window follows the main window instead.
            if (l.docked)
                keepReachable(dialog);
            else
                fitWhollyOnScreen(dialog);
        });
        // Docking comes after placing, since it records the offset from where the window now
        // stands, including any shift made to keep it reachable.
        if (l.docked) dockWindow(dialog);
        group_.updateWindow(l.name, dialog);
    }
    realignDockedWindows();
    group_.recalc();
    return true;
}

void WindowManager::closeRestorableSubWindows() { group_.closeAllRestorables(); }

void WindowManager::registerRestorableDialog(const QString& className, DialogOpener opener) {
    // An opener registered again for the same class replaces the earlier one.
    openers().insert(className.toUpper(), std::move(opener));
}

void WindowManager::unregisterRestorableDialog(const QString& className) {
    openers().remove(className.toUpper());
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event) {
    // A maximised, minimised or hidden main window leaves the docked windows where they
    // are: following it there would push them off the screen. The state is judged once the
    // window system's events of the moment are in, since a window manager may report the new
    // size of a maximised window before its new state.
    if (watched == main_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !realignPending_) {
        // Several moves and resizes arriving before the queued call runs lead to a single
        // realignment.
        realignPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the tests, so that a realignment skipped for a maximised or
                // hidden window does not block the following ones.
                realignPending_ = false;
                if (main_ && main_->isVisible() && !main_->isMaximized() && !main_->isMinimized() &&
                    uiSettings().magneticWindow())
                    realignDockedWindows();
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vs
