#include "x_desktop.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/types.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace vs::test {

namespace {

// ICCCM 4.1.3.1
constexpr quint32 kNormalState = 1;
constexpr quint32 kIconicState = 3;

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    return xcb_setup_roots_iterator(setup).data->root;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr), &free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

QString atomName(xcb_connection_t* c, xcb_atom_t a) {
    const std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&free)> reply(
        xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr), &free);
    if (!reply) return {};
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

// The 32-bit values of a property of the window.
QList<quint32> windowProperty(xcb_connection_t* c, xcb_window_t window, const char* name) {
    QList<quint32> values;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(c, name), XCB_ATOM_ANY, 0, 1024), nullptr), &free);
    if (!reply || reply->format != 32) return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) values.append(data[i]);
    return values;
}

// A client message about the window to the window manager, as other clients send it (to the
// root window).
void askWindowManager(const QWidget* window, const char* request, quint32 first, quint32 second = 0) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(c, request);
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

}  // namespace

QString wmState(const QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return {};
    const QList<quint32> state = windowProperty(c, static_cast<xcb_window_t>(window->winId()), "WM_STATE");
    if (state.isEmpty()) return {};
    switch (state.first()) {
        case kNormalState: return QStringLiteral("Normal");
        case kIconicState: return QStringLiteral("Iconic");
        default: return QStringLiteral("Withdrawn");
    }
}

namespace {

// The names of the atoms a property of the window lists.
QStringList atomNamesOf(const QWidget* window, const char* property) {
    QStringList names;
    xcb_connection_t* c = connection();
    if (!c || !window) return names;
    for (quint32 a : windowProperty(c, static_cast<xcb_window_t>(window->winId()), property)) names << atomName(c, a);
    return names;
}

}  // namespace

QStringList allowedActions(const QWidget* window) {
    return atomNamesOf(window, "_NET_WM_ALLOWED_ACTIONS");
}

QStringList netWmState(const QWidget* window) {
    return atomNamesOf(window, "_NET_WM_STATE");
}

void askToMinimise(const QWidget* window) {
    askWindowManager(window, "WM_CHANGE_STATE", kIconicState);
}

void askToClose(const QWidget* window) {
    // The time of the request, and its source: a pager or task bar, the pilot's own request.
    askWindowManager(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, 2);
}

QList<const QWidget*> stackingOrder() {
    QList<const QWidget*> order;
    xcb_connection_t* c = connection();
    if (!c) return order;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (quint32 id : windowProperty(c, rootWindow(c), "_NET_CLIENT_LIST_STACKING"))
        for (const QWidget* w : windows)
            if (w->testAttribute(Qt::WA_WState_Created) && static_cast<quint32>(w->winId()) == id) order.append(w);
    return order;
}

const QWidget* topmostWindow() {
    const QList<const QWidget*> order = stackingOrder();
    for (qsizetype i = order.size() - 1; i >= 0; --i)
        if (order.at(i)->isVisible() && wmState(order.at(i)) == QLatin1String("Normal")) return order.at(i);
    return nullptr;
}

namespace {

// The X button number of the mouse button: 1 left, 2 middle, 3 right.
uint8_t buttonNumber(Qt::MouseButton button) {
    return button == Qt::MiddleButton ? 2 : button == Qt::RightButton ? 3 : 1;
}

bool clickButtonAt(const QPoint& global, Qt::MouseButton button) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const std::unique_ptr<xcb_test_get_version_reply_t, decltype(&free)> version(
        xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr), &free);
    if (!version) return false;
    const xcb_window_t root = rootWindow(c);
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(global.x()),
                        static_cast<int16_t>(global.y()), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, buttonNumber(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, buttonNumber(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    return true;
}

}  // namespace

bool clickAt(const QPoint& global) {
    return clickButtonAt(global, Qt::LeftButton);
}

namespace {

// The key code that gives the key symbol on this server; 0 when none does.
uint8_t keyCodeOf(xcb_connection_t* c, xcb_keysym_t symbol) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> mapping(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)),
                                       nullptr),
        &free);
    if (!mapping) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < perCode; ++k)
            if (syms[i * perCode + k] == symbol) return static_cast<uint8_t>(setup->min_keycode + i);
    return 0;
}

bool withXTest(xcb_connection_t* c) {
    const std::unique_ptr<xcb_test_get_version_reply_t, decltype(&free)> version(
        xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr), &free);
    return version != nullptr;
}

// The keys pressed in order and let go in the reverse order.
bool pressSymbols(const QList<xcb_keysym_t>& symbols) {
    xcb_connection_t* c = connection();
    if (!c || !withXTest(c)) return false;
    QList<uint8_t> codes;
    for (const xcb_keysym_t symbol : symbols) {
        const uint8_t code = keyCodeOf(c, symbol);
        if (code == 0) return false;
        codes << code;
    }
    for (const uint8_t code : codes) xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (qsizetype i = codes.size() - 1; i >= 0; --i)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, codes[i], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    return true;
}

}  // namespace

bool dragFromTo(const QPoint& from, const QPoint& to) {
    xcb_connection_t* c = connection();
    if (!c) return false;
    const xcb_window_t root = rootWindow(c);
    const auto moveTo = [&](const QPoint& p) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(p.x()),
                            static_cast<int16_t>(p.y()), 0);
        xcb_flush(c);
        QTest::qWait(30);
    };
    moveTo(from);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    QTest::qWait(100);
    for (int step = 1; step <= 10; ++step) moveTo(from + (to - from) * step / 10);
    QTest::qWait(100);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    return true;
}

bool clickAt(const QPoint& global, Qt::KeyboardModifiers held) {
    return clickAt(global, held, Qt::LeftButton);
}

bool clickAt(const QPoint& global, Qt::KeyboardModifiers held, Qt::MouseButton button) {
    if (!holdModifiers(held, true)) return false;
    clickButtonAt(global, button);
    return holdModifiers(held, false);
}

bool holdModifiers(Qt::KeyboardModifiers held, bool down) {
    xcb_connection_t* c = connection();
    if (!c || !withXTest(c)) return false;
    QList<uint8_t> codes;
    if (held.testFlag(Qt::ControlModifier)) codes << keyCodeOf(c, 0xffe3);  // Control_L
    if (held.testFlag(Qt::ShiftModifier)) codes << keyCodeOf(c, 0xffe1);    // Shift_L
    if (codes.contains(0)) return false;
    for (const uint8_t code : codes)
        xcb_test_fake_input(c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    return true;
}

bool pressReturn() {
    return pressSymbols({0xff0d});
}

bool pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QList<xcb_keysym_t> symbols;
    if (modifiers.testFlag(Qt::ControlModifier)) symbols << 0xffe3;  // Control_L
    if (modifiers.testFlag(Qt::ShiftModifier)) symbols << 0xffe1;    // Shift_L
    if (modifiers.testFlag(Qt::AltModifier)) symbols << 0xffe9;      // Alt_L
    // Letters and digits are their lower-case Latin-1 symbols.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) symbols << static_cast<xcb_keysym_t>('a' + (key - Qt::Key_A));
    else if (key >= Qt::Key_0 && key <= Qt::Key_9) symbols << static_cast<xcb_keysym_t>(key);
    else if (key == Qt::Key_Return) symbols << 0xff0d;
    else if (key == Qt::Key_Delete) symbols << 0xffff;
    else return false;
    return pressSymbols(symbols);
}

bool pressEscape() {
    return pressSymbols({0xff1b});
}

void requestInnerSize(const QWidget* window, const QSize& size) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    const quint32 values[] = {static_cast<quint32>(size.width()), static_cast<quint32>(size.height())};
    xcb_configure_window(c, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(c);
}

struct FrameInTheMaking::Connection {
    xcb_connection_t* c = nullptr;
};

namespace {

// Where a window stands, as a window manager tells it (ICCCM 4.1.5).
void tellWhereItStands(xcb_connection_t* c, xcb_window_t window, const QRect& inner) {
    xcb_configure_notify_event_t event;
    memset(&event, 0, sizeof(event));
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = window;
    event.window = window;
    event.x = static_cast<int16_t>(inner.x());
    event.y = static_cast<int16_t>(inner.y());
    event.width = static_cast<uint16_t>(inner.width());
    event.height = static_cast<uint16_t>(inner.height());
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

}  // namespace

FrameInTheMaking::FrameInTheMaking(const QWidget* window, const QMargins& margins) : margins_(margins) {
    if (!window || !connection()) return;
    xcb_connection_t* c = xcb_connect(qgetenv("DISPLAY").constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return;
    }
    connection_ = new Connection{c};
    client_ = static_cast<quint32>(window->winId());
    // The frame where the window stood, the window in it below the title bar.
    const QPoint at = window->geometry().topLeft();
    frame_ = xcb_generate_id(c);
    // Requests of other clients to configure the windows in the frame come here, and stay.
    const quint32 events = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame_, rootWindow(c), static_cast<int16_t>(at.x()),
                      static_cast<int16_t>(at.y()), 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &events);
    xcb_map_window(c, frame_);
    xcb_reparent_window(c, client_, frame_, static_cast<int16_t>(margins.left()), static_cast<int16_t>(margins.top()));
    tellWhereItStands(c, client_, QRect(at + QPoint(margins.left(), margins.top()), window->size()));
}

FrameInTheMaking::~FrameInTheMaking() {
    if (!connection_) return;
    xcb_disconnect(connection_->c);  // the frame goes with the connection, the window back to the root
    delete connection_;
}

void FrameInTheMaking::finish() {
    if (!connection_) return;
    xcb_connection_t* c = connection_->c;
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> inner(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, client_), nullptr), &free);
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> frame(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, frame_), nullptr), &free);
    if (!inner || !frame) return;
    const quint32 size[] = {static_cast<quint32>(inner->width + margins_.left() + margins_.right()),
                            static_cast<quint32>(inner->height + margins_.top() + margins_.bottom())};
    xcb_configure_window(c, frame_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    tellWhereItStands(c, client_,
                      QRect(frame->x + margins_.left(), frame->y + margins_.top(), inner->width, inner->height));
}

BusyWindowManager::BusyWindowManager() {
    xcb_connection_t* c = connection();
    if (!c) return;
    const QList<quint32> pid = windowProperty(c, rootWindow(c), "_OPENBOX_PID");
    if (pid.isEmpty() || pid.first() == 0) return;
    xcb_flush(c);
    if (::kill(static_cast<pid_t>(pid.first()), SIGSTOP) == 0) pid_ = pid.first();
}

BusyWindowManager::~BusyWindowManager() { resume(); }

void BusyWindowManager::stutter(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (pid_ > 0 && clock.elapsed() < ms) {
        if (xcb_connection_t* c = connection()) xcb_flush(c);
        ::kill(static_cast<pid_t>(pid_), SIGCONT);
        QTest::qWait(50);
        ::kill(static_cast<pid_t>(pid_), SIGSTOP);
        QTest::qWait(130);
    }
    if (pid_ <= 0) QTest::qWait(ms);
}

void BusyWindowManager::resume() {
    if (pid_ <= 0) return;
    if (xcb_connection_t* c = connection()) xcb_flush(c);
    ::kill(static_cast<pid_t>(pid_), SIGCONT);
    pid_ = 0;
}

}  // namespace vs::test
