#include "ui/x11_windows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QString>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace vs {

namespace {

// The program's X connection; null off X11.
xcb_connection_t* programConnection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The root window of the connection's first screen; none where the server offers no screen.
xcb_window_t rootWindow(xcb_connection_t* connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The X connection while the program runs on X11 and the window has its X window.
xcb_connection_t* connectionFor(const QWidget* window) {
    if (!window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created)) return nullptr;
    return programConnection();
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<quint16>(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Sees the window manager's WM_DELETE_WINDOW (ICCCM 4.2.8.1) for the window before Qt, which
// drops it while a modal window blocks the window.
class BlockedCloseWatch : public QObject, public QAbstractNativeEventFilter {
public:
    BlockedCloseWatch(QWidget* window, xcb_connection_t* connection, std::function<void()> whenBlocked)
        : QObject(window), window_(window), whenBlocked_(std::move(whenBlocked)),
          protocols_(internAtom(connection, "WM_PROTOCOLS")), deleteWindow_(internAtom(connection, "WM_DELETE_WINDOW")) {
        qApp->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !window_ || !message) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* request = static_cast<const xcb_client_message_event_t*>(message);
        if (request->format != 32 || request->type != protocols_ || request->data.data32[0] != deleteWindow_ ||
            request->window != static_cast<xcb_window_t>(window_->internalWinId()))
            return false;
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->window() == window_) return false;
        // Not inside the window system's event: the handler may show and ask.
        QTimer::singleShot(0, this, [this] {
            if (whenBlocked_) whenBlocked_();
        });
        return false;
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> whenBlocked_;
    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
};

// Sees the window manager restack the windows: it writes the new order to the root window's
// _NET_CLIENT_LIST_STACKING (EWMH), which Qt watches for its own properties of the root.
class StackingWatch : public QObject, public QAbstractNativeEventFilter {
public:
    StackingWatch(QObject* receiver, xcb_connection_t* connection, xcb_window_t root, std::function<void()> changed)
        : QObject(receiver), root_(root), stacking_(internAtom(connection, "_NET_CLIENT_LIST_STACKING")),
          changed_(std::move(changed)) {
        qApp->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message || stacking_ == XCB_ATOM_NONE) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window != root_ || change->atom != stacking_) return false;
        // Not inside the window system's event: the receiver may raise and hand on windows.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (changed_) changed_();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    xcb_window_t root_;
    xcb_atom_t stacking_;
    std::function<void()> changed_;
};

// A window that is never shown, of which the server tells each change of a property with its
// time; none where the server offers no screen.
xcb_window_t clockWindow(xcb_connection_t* connection) {
    const xcb_window_t root = rootWindow(connection);
    if (root == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    const xcb_window_t window = xcb_generate_id(connection);
    const quint32 events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

// Asks the server for its time: it tells the change (an empty append) of the window's property.
void touchClock(xcb_connection_t* connection, xcb_window_t window) {
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection);
}

// A connection of its own to the program's X server with a window that is never shown: the
// server's clock is read as the time the server gives a change of that window's property. It
// belongs to the application and goes with it.
class ServerClock : public QObject {
public:
    explicit ServerClock(QObject* application) : QObject(application) {
        setObjectName(QStringLiteral("serverClock"));
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            connection_ = nullptr;
            return;
        }
        window_ = clockWindow(connection_);
    }
    ~ServerClock() override {
        if (connection_) xcb_disconnect(connection_);
    }
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;

    std::optional<quint32> now() {
        if (!connection_ || window_ == XCB_WINDOW_NONE) return std::nullopt;
        touchClock(connection_, window_);
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const bool changed = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
            const quint32 time = changed ? reinterpret_cast<const xcb_property_notify_event_t*>(event)->time : 0;
            std::free(event);
            if (changed) return time;
        }
        return std::nullopt;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

// The server's clock asked over the program's own connection, with a window of its own that is
// never shown: the server stamps the change of that window's property with its time and tells
// it among the program's other events, after every event it sent before. Nothing waits for the
// answer. It belongs to the application and goes with it, while the connection still stands.
class ServerTimeAsker : public QObject, public QAbstractNativeEventFilter {
public:
    ServerTimeAsker(QObject* application, xcb_connection_t* connection)
        : QObject(application), connection_(connection) {
        setObjectName(QStringLiteral("serverTimeAsker"));
        window_ = clockWindow(connection_);
        if (window_ == XCB_WINDOW_NONE) return;
        xcb_flush(connection_);
        qApp->installNativeEventFilter(this);
    }
    ~ServerTimeAsker() override {
        if (window_ == XCB_WINDOW_NONE) return;
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
    ServerTimeAsker(const ServerTimeAsker&) = delete;
    ServerTimeAsker& operator=(const ServerTimeAsker&) = delete;

    bool ask(QObject* context, std::function<void(quint32)> then) {
        if (window_ == XCB_WINDOW_NONE || !context || !then) return false;
        asked_.append({context, std::move(then)});
        touchClock(connection_, window_);
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !message || asked_.isEmpty()) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->window != window_) return false;
        // One answer for each question, in the order asked.
        const Asked answered = asked_.takeFirst();
        if (answered.context) answered.then(change->time);
        return false;
    }

private:
    struct Asked {
        QPointer<QObject> context;
        std::function<void(quint32)> then;
    };
    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    QList<Asked> asked_;
};

}  // namespace

std::optional<quint32> serverTimeNow() {
    if (!programConnection()) return std::nullopt;
    static QPointer<ServerClock> clock;
    if (!clock) clock = new ServerClock(qApp);
    return clock->now();
}

bool askServerTime(QObject* context, std::function<void(quint32 time)> then) {
    xcb_connection_t* connection = programConnection();
    if (!connection) return false;
    static QPointer<ServerTimeAsker> asker;
    if (!asker) asker = new ServerTimeAsker(qApp, connection);
    return asker->ask(context, std::move(then));
}

void watchStacking(QObject* receiver, std::function<void()> changed) {
    xcb_connection_t* connection = programConnection();
    if (!receiver || !connection) return;
    const xcb_window_t root = rootWindow(connection);
    if (root == XCB_WINDOW_NONE) return;
    new StackingWatch(receiver, connection, root, std::move(changed));
}

void watchBlockedCloseRequests(QWidget* window, std::function<void()> whenBlocked) {
    xcb_connection_t* connection = programConnection();
    if (!window || !connection) return;
    new BlockedCloseWatch(window, connection, std::move(whenBlocked));
}

QWindow* programWindow() {
    static QPointer<QWindow> root;
    if (root) return root;
    xcb_connection_t* connection = programConnection();
    if (!connection) return nullptr;
    const xcb_window_t rootId = rootWindow(connection);
    if (rootId == XCB_WINDOW_NONE) return nullptr;
    // A window of the X server's, never shown or ended by the program; it goes with the
    // application.
    root = QWindow::fromWinId(rootId);
    if (root) QObject::connect(qApp, &QObject::destroyed, root, [] { delete root.data(); });
    return root;
}

QString windowManagerName() {
    xcb_connection_t* connection = programConnection();
    if (!connection) return {};
    const xcb_window_t root = rootWindow(connection);
    if (root == XCB_WINDOW_NONE) return {};
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t manager = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        manager = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    if (manager == XCB_WINDOW_NONE) return {};
    reply = xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, manager, internAtom(connection, "_NET_WM_NAME"),
                                                    internAtom(connection, "UTF8_STRING"), 0, 64),
                                   nullptr);
    QString name;
    if (reply && reply->format == 8)
        name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
    std::free(reply);
    return name;
}

std::optional<QMargins> declaredFrameExtents(const QWidget* window) {
    xcb_connection_t* connection = connectionFor(window);
    if (!connection) return std::nullopt;
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()), extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> margins;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // left, right, top, bottom
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(reply));
        margins = QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
    }
    std::free(reply);
    return margins;
}

QList<QWidget*> stackedWindows() {
    QList<QWidget*> order;
    xcb_connection_t* connection = programConnection();
    if (!connection) return order;
    const xcb_atom_t stacking = internAtom(connection, "_NET_CLIENT_LIST_STACKING");
    const xcb_window_t root = rootWindow(connection);
    if (stacking == XCB_ATOM_NONE || root == XCB_WINDOW_NONE) return order;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, stacking, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
        QHash<xcb_window_t, QWidget*> own;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_WState_Created)) own.insert(static_cast<xcb_window_t>(w->winId()), w);
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i)
            if (QWidget* w = own.value(windows[i])) order.append(w);
    }
    std::free(reply);
    return order;
}

bool stackedAbove(const QWidget* upper, const QWidget* lower) {
    xcb_connection_t* connection = connectionFor(upper);
    if (!connection || !connectionFor(lower)) return false;
    const xcb_atom_t stacking = internAtom(connection, "_NET_CLIENT_LIST_STACKING");
    if (stacking == XCB_ATOM_NONE) return false;
    const xcb_window_t root = rootWindow(connection);
    if (root == XCB_WINDOW_NONE) return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, stacking, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    int upperAt = -1;
    int lowerAt = -1;
    if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
        // Bottom to top.
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count; ++i) {
            if (windows[i] == static_cast<xcb_window_t>(upper->winId())) upperAt = i;
            if (windows[i] == static_cast<xcb_window_t>(lower->winId())) lowerAt = i;
        }
    }
    std::free(reply);
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

void giveKeyboardAsThePilotWould(const QWidget* window) {
    xcb_connection_t* connection = connectionFor(window);
    if (!connection) return;
    const xcb_window_t root = rootWindow(connection);
    if (root == XCB_WINDOW_NONE) return;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = static_cast<xcb_window_t>(window->winId());
    request.type = internAtom(connection, "_NET_ACTIVE_WINDOW");
    request.data.data32[0] = 2;  // the pilot's own request, as from a task bar
    request.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

}  // namespace vs
