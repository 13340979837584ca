#pragma once
// Window events, sizes and points as trace text (EVENT:ASSTRING, EVENT:TRACE,
// DIMENSION:ASSTRING, POINT:ASSTRING). A value of these types given to the trace prints
// in these forms: safeDebOut32({Event::of(this, e), size(), pos()}).
//
// Qt has no window messages; an Event carries the Windows message that stands for a Qt
// event (a mouse button press is WM_LBUTTONDOWN, a key press WM_KEYDOWN, a paint WM_PAINT,
// an event type from QEvent::User on WM_USER and up), so trace lines name events by the
// window messages the program's logs have always used.

#include <QMetaType>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class QEvent;
class QObject;

namespace vs {

class Event {
public:
    Event() = default;
    Event(const QObject* window, unsigned message, quint64 wParam = 0, qint64 lParam = 0);

    // The window message that stands for a Qt event received by the object. An event with
    // no such message is WM_NULL with the Qt event type in wParam.
    static Event of(const QObject* receiver, const QEvent* event);

    // The control behind a WM_COMMAND (whose lParam is that control's handle) or a
    // WM_NOTIFY (the sender of the notification header), with the notification code.
    Event& withControl(const QObject* control, unsigned notifyCode = 0);

    const QObject* window() const { return window_; }
    unsigned message() const { return message_; }
    quint64 wParam() const { return wParam_; }
    qint64 lParam() const { return lParam_; }
    const QObject* control() const { return control_; }
    unsigned notifyCode() const { return notifyCode_; }

    // window + ":" + message name + detail + ", wParam=" + wParam + ", lParam=" + lParam;
    // the detail of WM_NOTIFY is " (control:code)", of WM_COMMAND " (control:high word of
    // wParam)".
    QString asString() const;
    // Does nothing.
    void trace() const {}

private:
    QPointer<const QObject> window_;
    unsigned message_ = 0;
    quint64 wParam_ = 0;
    qint64 lParam_ = 0;
    QPointer<const QObject> control_;
    unsigned notifyCode_ = 0;
};

// The run time's text of an object: "{" + its class + "}" (":" and its object name before
// "}" when it has one); "NULL_OBJECT" for none.
QString objectAsString(const QObject* object);

// width + "x" + height, x + "," + y; whole numbers without blanks.
QString dimensionAsString(const QSize& size);
QString pointAsString(const QPoint& point);

}  // namespace vs

Q_DECLARE_METATYPE(vs::Event)
