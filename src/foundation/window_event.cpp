/*
 * Turns Qt events into Windows message numbers with packed wParam and lParam values, and renders
 * such events, objects, sizes and points as text. Event::of chooses the message from the event's
 * type and hands mouse and key events to helpers, which pack buttons, coordinates and key codes
 * with the small functions above them. The resulting Event holds plain numbers and guarded object
 * pointers, so it can outlive the Qt event it came from. asString later formats those fields,
 * naming objects through objectAsString and the message through msg2String.
 */
#include "foundation/window_event.h"

#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QObject>
#include <QResizeEvent>
#include <QShortcutEvent>
#include <QTimerEvent>
#include <QVariant>
#include <QWheelEvent>

#include "foundation/trace.h"

namespace vs {

namespace {

// Window message numbers (the rows of the message-name table).
enum : unsigned {
    kWmNull = 0,
    kWmCreate = 1,
    kWmDestroy = 2,
    kWmMove = 3,
    kWmSize = 5,
    kWmActivate = 6,
    kWmSetFocus = 7,
    kWmKillFocus = 8,
    kWmEnable = 10,
    kWmSetText = 12,
    kWmPaint = 15,
    kWmClose = 16,
    kWmQuit = 18,
    kWmSysColorChange = 21,
    kWmShowWindow = 24,
    kWmFontChange = 29,
    kWmNotify = 78,
    kWmContextMenu = 123,
    kWmKeyDown = 256,
    kWmKeyUp = 257,
    kWmSysKeyDown = 260,
    kWmSysKeyUp = 261,
    kWmCommand = 273,
    kWmTimer = 275,
    kWmMouseMove = 512,
    // Only the left button's press is listed. mouseEvent reaches the other button messages by
    // adding to it, which relies on down, up and double click being consecutive numbers for each
    // button.
    kWmLButtonDown = 513,
    kWmMouseWheel = 522,
    kWmParentNotify = 528,
    kWmDropFiles = 563,
    kWmNcMouseMove = 160,
    kWmNcLButtonDown = 161,
    kWmUser = 1024,
};

// MK_ flags of the mouse messages' wParam.
quint64 mouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    // Qt reports the buttons held after the event, so a left press with Ctrl gives 0x1 | 0x8 = 9,
    // while releasing the only held button gives 0.
    quint64 keys = 0;
    if (buttons & Qt::LeftButton) keys |= 0x1;
    if (buttons & Qt::RightButton) keys |= 0x2;
    if (modifiers & Qt::ShiftModifier) keys |= 0x4;
    if (modifiers & Qt::ControlModifier) keys |= 0x8;
    if (buttons & Qt::MiddleButton) keys |= 0x10;
    if (buttons & Qt::BackButton) keys |= 0x20;
    if (buttons & Qt::ForwardButton) keys |= 0x40;
    return keys;
}

// Two 16-bit words in one 32-bit lParam, low word first (MAKELPARAM), as a signed number.
qint64 makeLParam(int low, int high) {
    // Masking each part to 16 bits keeps a negative low word from overwriting the high one: (-1,
    // 5) packs to 393215. The signed cast makes a negative high word a negative result, so (0, -1)
    // gives -65536. Values outside 16 bits lose their upper bits.
    const quint32 packed = (static_cast<quint32>(high & 0xFFFF) << 16) | static_cast<quint32>(low & 0xFFFF);
    return static_cast<qint32>(packed);
}

// Offset of a button's message from the left button's (down, up, double click follow).
unsigned buttonOffset(Qt::MouseButton button) {
    switch (button) {
        case Qt::RightButton:
            return 3;
        case Qt::MiddleButton:
            return 6;
        default:
            return 0;
    }
}

// The virtual-key code of a Qt key; 0 for keys without one here.
quint64 virtualKey(int key) {
    // Qt's codes for letters, digits and the space equal the virtual-key codes, so they pass
    // through unchanged.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space)
        return static_cast<quint64>(key);
    // Function keys are consecutive in both numberings: F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + static_cast<quint64>(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return 8;
        // Qt reports Shift+Tab as a key of its own, but it is the same physical key, so both give
        // 9.
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Pause: return 19;
        case Qt::Key_CapsLock: return 20;
        case Qt::Key_Escape: return 27;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Print: return 44;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        case Qt::Key_Meta: return 91;
        case Qt::Key_Menu: return 93;
        case Qt::Key_NumLock: return 144;
        case Qt::Key_ScrollLock: return 145;
        default: return 0;
    }
}

// Serves client and non-client events alike: the caller passes the move and left-press numbers of
// the family, and the event type adds 0, 1 or 2 to the button's offset. A right release is thus
// 513 + 3 + 1 = 517 in the client area and 161 + 3 + 1 = 165 in the frame.
Event mouseEvent(const QObject* receiver, const QMouseEvent* e, unsigned moveMessage, unsigned downMessage) {
    const QPoint at = e->position().toPoint();
    const quint64 keys = mouseKeys(e->buttons(), e->modifiers());
    const qint64 where = makeLParam(at.x(), at.y());
    const unsigned offset = buttonOffset(e->button());
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
            return Event(receiver, downMessage + offset, keys, where);
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonRelease:
            return Event(receiver, downMessage + offset + 1, keys, where);
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonDblClick:
            return Event(receiver, downMessage + offset + 2, keys, where);
        default:
            return Event(receiver, moveMessage, keys, where);
    }
}

// Alt or F10 makes it a system key, which changes the message number but not how the flags are
// built. A first press of A gives lParam 1, an auto-repeated one 1073741825, and its release, with
// bits 0, 30 and 31 set, -1073741823 as a signed number.
Event keyEvent(const QObject* receiver, const QKeyEvent* e) {
    const bool up = e->type() == QEvent::KeyRelease;
    const bool system = (e->modifiers() & Qt::AltModifier) || e->key() == Qt::Key_F10;
    const unsigned message = system ? (up ? kWmSysKeyUp : kWmSysKeyDown) : (up ? kWmKeyUp : kWmKeyDown);
    // Repeat count 1; bit 29 the context code (Alt held), bit 30 the previous key state, bit 31
    // the transition state.
    quint32 flags = 1;
    if (e->modifiers() & Qt::AltModifier) flags |= 1u << 29;
    // A release or a repeat means the key was already down, so just the first press leaves bit 30
    // clear.
    if (up || e->isAutoRepeat()) flags |= 1u << 30;
    if (up) flags |= 1u << 31;
    return Event(receiver, message, virtualKey(e->key()), static_cast<qint32>(flags));
}

}  // namespace

// Both object pointers are QPointers, so an event kept longer than its object prints NULL_OBJECT
// instead of reading freed memory.
Event::Event(const QObject* window, unsigned message, quint64 wParam, qint64 lParam)
    : window_(window), message_(message), wParam_(wParam), lParam_(lParam) {}

// Returns the event itself so that the call can be chained onto a constructor, as of() does for
// child events. The values are stored for any message, but asString prints the control just for
// WM_NOTIFY and WM_COMMAND.
Event& Event::withControl(const QObject* control, unsigned notifyCode) {
    control_ = control;
    notifyCode_ = notifyCode;
    return *this;
}

// The static casts rest on type() telling the event's real class, so a new case must cast to the
// class Qt uses for that type. A null event gives WM_NULL with wParam 0.
Event Event::of(const QObject* receiver, const QEvent* event) {
    if (!event) return Event(receiver, kWmNull);
    const QEvent::Type type = event->type();
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return mouseEvent(receiver, static_cast<const QMouseEvent*>(event), kWmMouseMove, kWmLButtonDown);
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
            return mouseEvent(receiver, static_cast<const QMouseEvent*>(event), kWmNcMouseMove, kWmNcLButtonDown);
        case QEvent::Wheel: {
            const auto* e = static_cast<const QWheelEvent*>(event);
            // A purely horizontal turn has no vertical part, so its own amount is used; with both
            // present the vertical one wins.
            const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
            // Narrowing to 16 bits first keeps the sign of a backward turn out of the bits above
            // the high word: -120 becomes 65416, which shifted by 16 gives 4287102976, leaving the
            // low word for the key flags.
            const quint64 w = (static_cast<quint64>(static_cast<quint16>(delta)) << 16) |
                              mouseKeys(e->buttons(), e->modifiers());
            // The wheel message carries a screen position, unlike the button and move messages
            // built in mouseEvent.
            const QPoint at = e->globalPosition().toPoint();
            return Event(receiver, kWmMouseWheel, w, makeLParam(at.x(), at.y()));
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return keyEvent(receiver, static_cast<const QKeyEvent*>(event));
        case QEvent::Shortcut: {
            // An accelerator: WM_COMMAND with 1 in the high word and the command's id.
            const auto* e = static_cast<const QShortcutEvent*>(event);
            // The mask keeps a large id from spilling into the high word. Id 5 gives 65536 + 5 =
            // 65541, which asString prints with the code 1.
            const quint64 id = static_cast<quint64>(e->shortcutId()) & 0xFFFF;
            return Event(receiver, kWmCommand, (1u << 16) | id, 0);
        }
        case QEvent::Paint:
            return Event(receiver, kWmPaint);
        case QEvent::Timer:
            return Event(receiver, kWmTimer, static_cast<quint64>(static_cast<const QTimerEvent*>(event)->timerId()));
        case QEvent::Close:
            return Event(receiver, kWmClose);
        case QEvent::Quit:
            return Event(receiver, kWmQuit);
        case QEvent::Resize: {
            const QSize s = static_cast<const QResizeEvent*>(event)->size();
            return Event(receiver, kWmSize, 0, makeLParam(s.width(), s.height()));
        }
        case QEvent::Move: {
            const QPoint p = static_cast<const QMoveEvent*>(event)->pos();
            return Event(receiver, kWmMove, 0, makeLParam(p.x(), p.y()));
        }
        case QEvent::Show:
            return Event(receiver, kWmShowWindow, 1);
        case QEvent::Hide:
            return Event(receiver, kWmShowWindow, 0);
        case QEvent::FocusIn:
            return Event(receiver, kWmSetFocus);
        case QEvent::FocusOut:
            return Event(receiver, kWmKillFocus);
        case QEvent::WindowActivate:
            return Event(receiver, kWmActivate, 1);
        case QEvent::WindowDeactivate:
            return Event(receiver, kWmActivate, 0);
        case QEvent::EnabledChange: {
            // Read by property name, so the receiver need not be cast to a widget or window class.
            // A null receiver, or one without the property, counts as disabled.
            const QVariant enabled = receiver ? receiver->property("enabled") : QVariant();
            return Event(receiver, kWmEnable, enabled.isValid() && enabled.toBool() ? 1 : 0);
        }
        case QEvent::WindowTitleChange:
            return Event(receiver, kWmSetText);
        case QEvent::ApplicationFontChange:
            return Event(receiver, kWmFontChange);
        case QEvent::ApplicationPaletteChange:
            return Event(receiver, kWmSysColorChange);
        case QEvent::ContextMenu:
            return Event(receiver, kWmContextMenu);
        case QEvent::Drop:
            return Event(receiver, kWmDropFiles);
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved: {
            // Qt may send this while the child is still being built or already being destroyed, so
            // nothing is asked of it here; just its pointer is kept.
            const QObject* child = static_cast<const QChildEvent*>(event)->child();
            return Event(receiver, kWmParentNotify, type == QEvent::ChildAdded ? kWmCreate : kWmDestroy)
                .withControl(child);
        }
        default:
            break;
    }
    // Application events keep their distance from the base: QEvent::User becomes 1024 and
    // QEvent::User + 5 becomes 1029.
    if (type >= QEvent::User && type <= QEvent::MaxUser)
        return Event(receiver, kWmUser + static_cast<unsigned>(type - QEvent::User));
    return Event(receiver, kWmNull, static_cast<quint64>(type));
}

// For WM_COMMAND the code is taken from bits 16 to 31 of wParam, so a notifyCode given to
// withControl does not show there. Both parameters are printed in decimal, lParam with its sign.
QString Event::asString() const {
    QString detail;
    if (message_ == kWmNotify) {
        detail = QStringLiteral(" (") + objectAsString(control_) + QLatin1Char(':') + QString::number(notifyCode_) +
                 QLatin1Char(')');
    } else if (message_ == kWmCommand) {
        detail = QStringLiteral(" (") + objectAsString(control_) + QLatin1Char(':') +
                 QString::number((wParam_ >> 16) & 0xFFFF) + QLatin1Char(')');
    }
    return objectAsString(window_) + QLatin1Char(':') + msg2String(message_) + detail + QStringLiteral(", wParam=") +
           QString::number(wParam_) + QStringLiteral(", lParam=") + QString::number(lParam_);
}

// The class name comes from the meta object, so a class declared without Q_OBJECT shows its
// nearest base that has it. An object of class vs::Panel named left prints as {Panel:left};
// without a name it prints as {Panel}.
QString objectAsString(const QObject* object) {
    if (!object) return QStringLiteral("NULL_OBJECT");
    QString name = QString::fromLatin1(object->metaObject()->className());
    if (name.startsWith(QLatin1String("vs::"))) name.remove(0, 4);
    if (!object->objectName().isEmpty()) name += QLatin1Char(':') + object->objectName();
    return QLatin1Char('{') + name + QLatin1Char('}');
}

// A default QSize is invalid and prints as -1x-1.
QString dimensionAsString(const QSize& size) {
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

// Signs are kept, so a point left of the origin prints as -5,12.
QString pointAsString(const QPoint& point) {
    return QString::number(point.x()) + QLatin1Char(',') + QString::number(point.y());
}

}  // namespace vs
