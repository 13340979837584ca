#include "ui/menus/choice_gate.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QInputEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>
#include <optional>

#include "ui/boxes_in_front.h"
#include "ui/event_receivers.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "ui/x11_windows.h"

namespace vs {

namespace {

// The receiver or one of the widgets it lies in is of that class.
template <class T>
bool within(const QWidget* w) {
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (qobject_cast<const T*>(w)) return true;
    return false;
}

bool modifierOnly(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

// Keys that move in an open menu or close it; the others choose an entry.
bool menuMoveKey(int key) {
    return key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left ||
           key == Qt::Key_Right;
}

// A wheel that changes a value where it turns; elsewhere it scrolls.
bool wheelChooses(const QWidget* w) {
    if (within<QScrollBar>(w)) return false;
    return within<QComboBox>(w) || within<QAbstractSpinBox>(w) || within<QAbstractSlider>(w) || within<QTabBar>(w);
}

// What the pilot is left to do while the work runs: the progress box (its cancel), the
// notices, and the tool tips beside them.
bool leftToThePilot(const QWidget* w) {
    const QWidget* window = w->window();
    return qobject_cast<const DlgProcess*>(window) || isNotice(window) || window->windowType() == Qt::ToolTip;
}

class ChoiceGate : public QObject {
public:
    explicit ChoiceGate(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

    void workEnded() { workEndedAt_ = serverTimeNow(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!isInput(type) || !isWidgetReceiver(watched)) return false;
        auto* w = static_cast<QWidget*>(watched);
        const bool atWork = WorkInHand::choicesRefused(w);
        if (!atWork && !madeDuringWork(event)) return false;
        if (leftToThePilot(w)) return false;
        if (type == QEvent::ShortcutOverride) {
            // Claimed for the window, so that no shortcut of the program runs; the key itself
            // comes next, and is refused there.
            if (!chooses(w, event)) return false;
            event->accept();
            return true;
        }
        if (!event->spontaneous() && type != QEvent::Drop) return false;
        if (!chooses(w, event)) return false;
        WorkInHand::refuseChoice();
        return true;
    }

private:
    static bool isInput(QEvent::Type type) {
        switch (type) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::Wheel:
            case QEvent::Drop:
            case QEvent::TouchBegin:
            case QEvent::TabletPress:
                return true;
            default:
                return false;
        }
    }

    // Whether the input chooses something in the widget.
    static bool chooses(const QWidget* w, QEvent* event) {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                // Escape closes a tool window as its close box does, which waits for the work.
                const bool closes = key == Qt::Key_Escape && qobject_cast<const QDialog*>(w->window()) &&
                                    !w->window()->isModal();
                return !modifierOnly(key) && !closes && !(within<QMenu>(w) && menuMoveKey(key));
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // An open menu takes its clicks as moves; the release on an entry chooses.
                return !within<QScrollBar>(w) && !(within<QMenu>(w) && !within<QMenuBar>(w));
            case QEvent::MouseButtonRelease:
                return within<QMenu>(w) && !within<QMenuBar>(w);
            case QEvent::Wheel:
                return wheelChooses(w);
            default:
                return true;
        }
    }

    // Input the window system hands on after the work has ended, made while it was at work
    // (its time stamp is the X server's, as the end's is).
    bool madeDuringWork(const QEvent* event) const {
        if (!workEndedAt_ || !event->isInputEvent()) return false;
        const quint64 made = static_cast<const QInputEvent*>(event)->timestamp();
        return made != 0 && static_cast<qint32>(static_cast<quint32>(made) - *workEndedAt_) < 0;
    }

    std::optional<quint32> workEndedAt_;
};

QPointer<ChoiceGate>& gate() {
    static QPointer<ChoiceGate> installed;
    return installed;
}

}  // namespace

void installChoiceGate() {
    if (!gate() && qApp) gate() = new ChoiceGate(qApp);
}

void removeChoiceGate() { delete gate().data(); }

void noteWorkEnded() {
    if (gate()) gate()->workEnded();
}

}  // namespace vs
