#include "ui/boxes_in_front.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEvent>
#include <QInputEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "ui/dialog_window.h"
#include "ui/event_receivers.h"
#include "ui/geometry.h"
#include "ui/screen_fit.h"
#include "ui/window_manager.h"
#include "ui/x11_windows.h"

namespace vs {

namespace {

constexpr char kNoticeProperty[] = "vsNotice";
// Qt's own name for the window's Qt::WA_ShowWithoutActivating, read as it shows the window.
constexpr char kWithoutKeyboard[] = "_q_showWithoutActivating";

QWidget* mainWindow() {
    const WindowManager* manager = windowManager();
    return manager ? manager->mainWindow() : nullptr;
}

// A tool window: a window of the program's own, opened beside the main window.
bool isToolWindow(const QWidget* w) { return qobject_cast<const DialogWindowAbstract*>(w) && !w->isModal(); }

// A window that stands as a tool window does: a tool window, a plain window, or a window no
// other window asked for (the XC planner).
bool standsAlone(const QWidget* w) {
    return isToolWindow(w) || w->windowType() == Qt::Window || (!w->isModal() && !w->parentWidget());
}

// The box that is up and that the window was opened from inside (one of its widget owners).
QWidget* enclosingBox(const QWidget* w) {
    for (QWidget* owner = w->parentWidget(); owner; owner = owner->parentWidget()) {
        owner = owner->window();
        if (owner->isModal() && owner->isVisible()) return owner;
    }
    return nullptr;
}

// A box that is up and keeps the pilot's input from the window.
QWidget* blockingBox(const QWidget* w) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == w || !modal->isVisible() || enclosingBox(w) == modal) return nullptr;
    return modal;
}

// KWin keeps a window owned by the whole program above the main window only when it is modal.
bool ownedByTheMainWindowHere() {
    static bool known = false;
    static bool kwin = false;
    if (!known) {
        const QString name = windowManagerName();
        known = !name.isEmpty();
        kwin = name == QLatin1String("KWin");
    }
    return kwin;
}

// The shown window, other than the main window, a notice or a tool window, that a report,
// progress window or other window of a tool window belongs to: the window that opened it.
QWidget* openingWindow(const QWidget* w) {
    if (isToolWindow(w) || isNotice(w) || !w->parentWidget()) return nullptr;
    QWidget* owner = w->parentWidget()->window();
    if (owner == w || owner == mainWindow() || !owner->isVisible() || isNotice(owner) || !isOwnWindow(owner))
        return nullptr;
    return owner->windowHandle() ? owner : nullptr;
}

// The window the window manager is told owns the window; null where Qt's own choice stands.
QWindow* ownerFor(const QWidget* w) {
    if (const QWidget* box = enclosingBox(w)) return box->windowHandle();
    QWindow* program = programWindow();
    if (w->isModal()) return program;
    if (const QWidget* opener = openingWindow(w)) return opener->windowHandle();
    // Off X11 no window stands for the program: the main window owns the others there.
    const QWidget* main = mainWindow();
    if (main && main->windowHandle() && (!program || ownedByTheMainWindowHere())) return main->windowHandle();
    return program;
}

class WindowOrder : public QObject {
public:
    explicit WindowOrder(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        // The window manager may raise the window it gave the keyboard to over the notices and
        // put the notices back over it a moment later (openbox, restoring a window minimised
        // with the main window): the new order is looked at again.
        watchStacking(this, [this] {
            keepLastUsedInFront();
            checkKeyboardSoon();
        });
        keyboardCheck_.setSingleShot(true);
        keyboardCheck_.setInterval(0);
        connect(&keyboardCheck_, &QTimer::timeout, this, [this] { checkKeyboard(); });
    }

    // The program brought the window up (a command's window that comes to the front).
    void brought(QWidget* w, bool withKeyboard) {
        noteUsed(w);
        if (withKeyboard) keyboardToTop_ = false;
    }

    void addNotice(QWidget* box) {
        box->setProperty(kNoticeProperty, true);
        notices_.append(box);
    }
    // The open notices no box blocks, the oldest first.
    QList<QWidget*> openNotices(const QWidget* besides = nullptr) {
        notices_.removeAll(nullptr);
        QList<QWidget*> open;
        for (const QPointer<QWidget>& notice : std::as_const(notices_))
            if (notice != besides && notice->isVisible() && !blockingBox(notice)) open.append(notice);
        return open;
    }
    // The open notices to the front, the one the pilot had in front last (he clicked it, or it
    // came with the keyboard) over the others and with the keyboard, which is answered; null
    // when none is open. By age alone, "New in this version" given after the terrain notice
    // came back over it as a menu of the main window closed.
    QWidget* noticesToFront() {
        QList<QWidget*> open = openNotices();
        if (lastNotice_ && open.removeAll(lastNotice_.data()) > 0) open.append(lastNotice_);
        for (QWidget* notice : open) notice->raise();
        if (open.isEmpty()) return nullptr;
        open.last()->activateWindow();
        return open.last();
    }
    // What stays in front of a window the program shows or brings up now: the box that holds
    // the keyboard and keeps the pilot's input from it; else, for a tool window or a report
    // beside the main window (a command's answer, shown as its progress box goes), the open
    // notices, which stay above every window of the program opened after them. None for a box.
    QList<QPointer<QWidget>> frontOf(const QWidget* w) {
        if (QWidget* box = blockingBox(w)) return {box};
        QList<QPointer<QWidget>> front;
        if (isNotice(w) || !(standsAlone(w) || besideMain(w))) return front;
        for (QWidget* notice : openNotices(w)) front.append(notice);
        return front;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        watchKeyboard(watched, event);
        if ((type != QEvent::Show && type != QEvent::ShowToParent && type != QEvent::Hide) || event->spontaneous() ||
            !isWidgetReceiver(watched))
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!isOwnWindow(w)) return false;
        if (w == mainWindow()) {
            // A notice given before the main window was on the screen (the terrain read with the
            // flights at start) stays in front of it with the keyboard: the main window mapped
            // after it would take both.
            if (type == QEvent::ShowToParent) noticesToFront();
            return false;
        }
        if (type == QEvent::Show) {
            // Sent before the window system shows the window: its owner and whether it takes
            // the keyboard go with it.
            if (w->windowHandle())
                if (QWindow* owner = ownerFor(w)) w->windowHandle()->setTransientParent(owner);
            const QList<QPointer<QWidget>> front = w->isModal() ? QList<QPointer<QWidget>>() : frontOf(w);
            if (front.isEmpty()) beneath_.remove(w);
            else beneath_.insert(w, front);
            const bool without = !front.isEmpty();
            // A window that comes up with the keyboard takes it, whatever went before.
            if (!without) keyboardToTop_ = false;
            w->setAttribute(Qt::WA_ShowWithoutActivating, without);
            if (w->windowHandle()) w->windowHandle()->setProperty(kWithoutKeyboard, without);
        } else if (type == QEvent::ShowToParent) {
            // Sent once the window system was asked to show the window. A window manager maps a
            // window that does not take the keyboard above the windows of its program all the
            // same (openbox does): what stays in front is put back over it, after it in the
            // window manager's queue, so that it is never seen covered.
            noteUsed(w);
            if (besideMain(w) && !openNotices().isEmpty()) openedUnderNotice_ = w;
            const QList<QPointer<QWidget>> front = beneath_.take(w);
            for (const QPointer<QWidget>& f : front)
                if (f && f->isVisible()) f->raise();
            // Nor does a window that comes up without the keyboard cover the window that holds
            // it (the XC planner the pilot opened while the map was still drawing).
            QWidget* keyboard = QApplication::activeWindow();
            if (w->testAttribute(Qt::WA_ShowWithoutActivating) && keyboard && keyboard != w &&
                keyboard != mainWindow() && keyboard->isVisible())
                keyboard->raise();
        } else if (w->isModal() || isNotice(w)) {
            // The last box answered, or a notice: what waited beneath comes to the front, the
            // newest notice with the keyboard.
            const QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == w || !modal->isVisible()) {
                handOns_ = 0;
                if (noticesToFront()) {
                    checkKeyboardSoon();
                } else {
                    // The window the pilot asked for while the notice was up is the one he
                    // waits for: it comes to the front with the keyboard, whatever order the
                    // window manager gave the others meanwhile (KWin restacks them).
                    QWidget* asked = isNotice(w) ? openedUnderNotice_.data() : nullptr;
                    openedUnderNotice_ = nullptr;
                    keyboardAfterGone(asked);
                }
            }
        }
        return false;
    }

    // While a notice is open, the keyboard is in the topmost notice or in a window above the
    // notices, never in a window a notice covers, where Return, meant for the notice's OK,
    // would act unseen. The window manager gives the keyboard to the window the pilot clicked
    // (the main window's list, say, which every notice stays above), or to a window of its
    // choice as a box or a notice goes: it is looked at each time the keyboard moves, the
    // windows are restacked, a menu closes or the pilot lets go of the mouse.
    void watchKeyboard(QObject* watched, QEvent* event) {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) && event->spontaneous()) {
            // The pilot's own input: the window manager that fought the hand-ons before may be
            // met anew, and the keyboard is where he puts it.
            handOns_ = 0;
            keyboardToTop_ = false;
            if (type == QEvent::MouseButtonPress && isWidgetReceiver(watched))
                clicked_ = static_cast<QWidget*>(watched)->window();
            return;
        }
        if (type == QEvent::WindowActivate && isWidgetReceiver(watched)) {
            auto* w = static_cast<QWidget*>(watched);
            noteUsed(w);
            if (isNotice(w)) lastNotice_ = w;
        }
        if (type == QEvent::WindowActivate || type == QEvent::MouseButtonRelease ||
            (type == QEvent::Hide && isWidgetReceiver(watched) && static_cast<QWidget*>(watched)->windowType() == Qt::Popup))
            checkKeyboardSoon();
    }

    // The window beside the main window (a tool window, a report) that the pilot opened or
    // brought up last stays in front of the others. Some window managers (KWin) stack a main
    // window's windows again in an order of their own each time the main window comes to the
    // front, and no owner told before a window shows changes that (a window owned by the
    // program as a whole falls behind the main window there): the window is put back in front
    // as the window manager's own restacking is seen.
    void keepLastUsedInFront() {
        if (!lastUsed_ || !lastUsed_->isVisible() || lastUsed_->isMinimized() ||
            QApplication::activeWindow() != mainWindow())
            return;
        QWidget* top = nullptr;
        for (QWidget* w : stackedWindows())
            if (besideMain(w) && w->isVisible() && !w->isMinimized()) top = w;
        if (!top || top == lastUsed_) return;
        lastUsed_->raise();
        for (QWidget* notice : openNotices()) notice->raise();
    }
    void noteUsed(QWidget* w) {
        if (besideMain(w)) lastUsed_ = w;
    }

    // A window of the program that stands beside the main window: a tool window or a report
    // opened from the main window (not a box, a notice, nor a window of a tool window).
    static bool besideMain(const QWidget* w) {
        return w && w->isWindow() && w != mainWindow() && !w->isModal() && !isNotice(w) && !openingWindow(w) &&
               (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) && isOwnWindow(w);
    }

    void checkKeyboardSoon() {
        if (!programWindow()) return;  // stacking and keyboard as a window manager has them
        keyboardCheck_.start();
    }

    void checkKeyboard() {
        // The pilot's menu or drag is still under way: looked at once it is done.
        if (QApplication::activePopupWidget() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
        QWidget* w = QApplication::activeWindow();
        if (w && w->isVisible() && isNotice(w)) {
            // The notice with the keyboard stays above the program's other windows: a window
            // manager that raises the window the pilot clicked as the notice comes up (KWin)
            // puts it beneath that window.
            // Nor does another notice come over it ("New in this version" raised with the main
            // window's other windows as a menu of it closes): the pilot's keys would answer a
            // notice he does not see.
            const QList<QWidget*> all = QApplication::topLevelWidgets();
            const auto over = [w](const QWidget* other) {
                return other != w && other->isVisible() && !other->isMinimized() && !other->isModal() &&
                       isOwnWindow(other) && other->windowType() != Qt::ToolTip && other->windowType() != Qt::Popup &&
                       frameRect(other).intersects(frameRect(w)) && stackedAbove(other, w);
            };
            const bool beneath = std::any_of(all.begin(), all.end(), over);
            if (beneath && handOns_ < kMostHandOns) {
                ++handOns_;
                for (QWidget* notice : openNotices())
                    if (notice != w) notice->raise();
                w->raise();
            }
            return;
        }
        if (!w || !w->isVisible() || w->isModal() || blockingBox(w)) return;
        const QList<QWidget*> open = openNotices();
        if (open.isEmpty()) {
            if (keyboardToTop_) keyboardToTheTop(w);
            return;
        }
        const bool covered = std::any_of(open.begin(), open.end(), [w](const QWidget* notice) {
            // The main window lies beneath every notice, whatever the order says for a moment.
            return frameRect(notice).intersects(frameRect(w)) && (w == mainWindow() || !stackedAbove(w, notice));
        });
        if (!covered) return;
        // A tool window the pilot clicked comes up over the notices, keyboard and all.
        if (w == clicked_ && w != mainWindow()) {
            clicked_ = nullptr;
            w->raise();
            return;
        }
        // Some window managers give the keyboard back to the window once more after the notice
        // took it (xfwm4): handed on again a few times at most, so that one that insists is
        // not fought for ever.
        if (handOns_ >= kMostHandOns) return;
        ++handOns_;
        // The window manager that has just given the window the keyboard on its own may refuse
        // the program's own request to take it away.
        giveKeyboardAsThePilotWould(noticesToFront());
    }

    // A box or the last notice went: the keyboard goes to the window that asked (asker),
    // else to the window the pilot sees on top where the window manager gives it to one that
    // lies beneath another window of the program (KWin gives it to the main window, owner of
    // the notice, openbox to the window it gave it to last), where his next key would act
    // unseen.
    void keyboardAfterGone(QWidget* asker) {
        keyboardToTop_ = true;
        keyboardTarget_ = asker;
        handOns_ = 0;
        afterGone_.start();
        checkKeyboardSoon();
    }

    void keyboardToTheTop(QWidget* active) {
        if (!afterGone_.isValid() || afterGone_.elapsed() > kAfterGoneMs) {
            keyboardToTop_ = false;
            return;
        }
        QWidget* target = keyboardTarget_;
        if (!target || !target->isVisible() || target->isMinimized()) {
            target = nullptr;
            // The window stays where it is unless another window of the program covers it.
            const QList<QWidget*> order = stackedWindows();
            const qsizetype at = order.indexOf(active);
            if (at < 0) return;
            bool covered = false;
            for (qsizetype i = order.size() - 1; i > at; --i) {
                QWidget* other = order.at(i);
                if (!seenWindow(other)) continue;
                if (!target) target = other;
                if (frameRect(other).intersects(frameRect(active))) covered = true;
            }
            if (!covered) target = nullptr;
        }
        if (!target || target == active) return;
        if (handOns_ >= kMostHandOns) return;
        ++handOns_;
        target->raise();
        target->activateWindow();
        giveKeyboardAsThePilotWould(target);
    }

    // A window of the program that the pilot sees on the screen.
    static bool seenWindow(const QWidget* w) {
        return w && w->isVisible() && !w->isMinimized() && isOwnWindow(w) && w->windowType() != Qt::ToolTip &&
               w->windowType() != Qt::Popup;
    }

private:
    QList<QPointer<QWidget>> notices_;
    // The windows being shown, each with what stays in front of it.
    QHash<const QWidget*, QList<QPointer<QWidget>>> beneath_;
    QTimer keyboardCheck_;
    // The window beside the main window opened or brought up last.
    QPointer<QWidget> lastUsed_;
    // The window the pilot clicked last.
    QPointer<QWidget> clicked_;
    // The window beside the main window shown last while a notice was up.
    QPointer<QWidget> openedUnderNotice_;
    // The notice that held the keyboard last.
    QPointer<QWidget> lastNotice_;
    int handOns_ = 0;
    static constexpr int kMostHandOns = 3;
    // The keyboard is handed on after a box or notice went (keyboardAfterGone), to the window
    // that asked or else to the one on top, until the pilot's next input or for a few seconds.
    bool keyboardToTop_ = false;
    QPointer<QWidget> keyboardTarget_;
    QElapsedTimer afterGone_;
    static constexpr qint64 kAfterGoneMs = 5000;

public:
    void askerBack(QWidget* asker) { keyboardAfterGone(asker); }
};

// A window that comes up with the keyboard takes no key the pilot pressed before it was on the
// screen: Qt hands the keys on to the window it has just made the focus window, also those the
// X server had sent to the window the pilot was looking at (a question that came up at the
// moment he pressed Return for a notice's OK took it as "Save and end").
class KeysBeforeShown : public QObject {
public:
    explicit KeysBeforeShown(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                if (isWidgetReceiver(watched) && !event->spontaneous()) {
                    auto* w = static_cast<QWidget*>(watched);
                    if (w->isWindow() && w->windowHandle() && isOwnWindow(w)) onScreenSince_.insert(w->windowHandle(), std::nullopt);
                }
                return false;
            case QEvent::Expose:
                if (isWindowReceiver(watched)) {
                    auto* window = static_cast<QWindow*>(watched);
                    const auto it = onScreenSince_.find(window);
                    if (it != onScreenSince_.end() && !*it && window->isExposed()) *it = serverTimeNow();
                }
                return false;
            case QEvent::Hide:
                if (isWidgetReceiver(watched) && static_cast<QWidget*>(watched)->isWindow())
                    onScreenSince_.remove(static_cast<QWidget*>(watched)->windowHandle());
                return false;
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
                if (!isWidgetReceiver(watched) || !pressedBeforeShown(static_cast<QWidget*>(watched), event)) return false;
                // Neither the key nor a shortcut of it.
                event->accept();
                return true;
            default:
                return false;
        }
    }

private:
    bool pressedBeforeShown(const QWidget* w, const QEvent* event) const {
        const QWindow* window = w->window()->windowHandle();
        const auto it = window ? onScreenSince_.constFind(window) : onScreenSince_.constEnd();
        if (it == onScreenSince_.constEnd() || !programWindow()) return false;
        if (!*it) return true;  // not on the screen yet
        const quint64 pressed = static_cast<const QInputEvent*>(event)->timestamp();
        return pressed != 0 && static_cast<qint32>(static_cast<quint32>(pressed) - **it) < 0;
    }

    // The program's windows shown since, each with the X server's time it came on the screen.
    QHash<const QWindow*, std::optional<quint32>> onScreenSince_;
};

WindowOrder& windowOrder() {
    static QPointer<WindowOrder> keeper;
    if (!keeper) keeper = new WindowOrder(qApp);
    return *keeper;
}

}  // namespace

void keepWindowOrder() {
    windowOrder();
    static QPointer<KeysBeforeShown> keys;
    if (!keys) keys = new KeysBeforeShown(qApp);
}

void addNotice(QWidget* box) { windowOrder().addNotice(box); }

bool isNotice(const QWidget* window) { return window && window->property(kNoticeProperty).toBool(); }

bool noticesOpen() { return !windowOrder().openNotices().isEmpty(); }

void showNotice(QWidget* notice) {
    if (!notice) return;
    notice->show();
    if (!blockingBox(notice)) notice->activateWindow();
}

void raiseInOrder(QWidget* window, bool activate) {
    if (!window || !window->isVisible()) return;
    // The window that holds the keyboard (the pilot clicked it) is never covered again by a
    // notice it was raised over.
    if (window->isActiveWindow()) {
        window->raise();
        return;
    }
    const QList<QPointer<QWidget>> front = window->isModal() ? QList<QPointer<QWidget>>() : windowOrder().frontOf(window);
    const bool takesKeyboard = activate && front.isEmpty();
    // Nor is another window that holds the keyboard: a command that ends by bringing its window
    // forward (the map once it has drawn) leaves it where it is when the pilot went on to
    // another window meanwhile.
    QWidget* keyboard = QApplication::activeWindow();
    if (!takesKeyboard && keyboard && keyboard != mainWindow() && !front.contains(keyboard)) return;
    window->raise();
    windowOrder().brought(window, takesKeyboard);
    for (const QPointer<QWidget>& f : front)
        if (f && f->isVisible()) f->raise();
    if (takesKeyboard) window->activateWindow();
}

void frontAfterBox(QWidget* asker) {
    QWidget* window = asker ? asker->window() : nullptr;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal != window) return;
    if (windowOrder().noticesToFront() || !window || !window->isVisible()) return;
    window->raise();
    window->activateWindow();
    // The window manager may give the keyboard to another window as the box goes.
    windowOrder().askerBack(window);
}

}  // namespace vs
