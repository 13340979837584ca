#include "input_watch.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <chrono>
#include <cstring>
#include <deque>
#include <utility>
#include <xcb/xcb.h>

namespace vs::explore {

namespace {

constexpr int kEveryMs = 250;

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

xcb_connection_t* programConnection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

// Sees the pilot's keys among the program's X events, where the program takes them; the keys
// carry their number in their time.
class InputWatch::Filter : public QAbstractNativeEventFilter {
public:
    Filter(quint32 window, std::atomic<quint32>& taken) : window_(window), taken_(taken) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS) return false;
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        if (key->event != window_) return false;
        taken_ = key->time;
        return true;
    }

private:
    const quint32 window_;
    std::atomic<quint32>& taken_;
};

InputWatch::InputWatch(int limitMs, std::function<void(qint64)> broken)
    : limitMs_(limitMs), broken_(std::move(broken)) {}

InputWatch::~InputWatch() { stop(); }

bool InputWatch::start() {
    xcb_connection_t* c = programConnection();
    if (!c || running_) return false;
    // A window nobody sees: a key sent to it with no event mask goes to the client that made
    // it, the program, whatever has the keyboard.
    window_ = xcb_generate_id(c);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(c);
    filter_ = std::make_unique<Filter>(window_, taken_);
    QCoreApplication::instance()->installNativeEventFilter(filter_.get());
    taken_ = 0;
    running_ = true;
    sender_ = std::thread([this] { run(); });
    return true;
}

void InputWatch::stop() {
    if (!filter_) return;
    running_ = false;
    if (sender_.joinable()) sender_.join();
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(filter_.get());
    filter_.reset();
    if (xcb_connection_t* c = programConnection()) {
        xcb_destroy_window(c, window_);
        xcb_flush(c);
    }
}

void InputWatch::run() {
    // A connection of the watch's own, as another program's: the program's may be held by the
    // very loop the watch is to see.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    std::deque<std::pair<quint32, qint64>> sent;
    quint32 number = 0;
    while (running_) {
        xcb_key_press_event_t key;
        memset(&key, 0, sizeof(key));
        key.response_type = XCB_KEY_PRESS;
        key.event = window_;
        key.time = ++number;
        key.same_screen = 1;
        xcb_send_event(c, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&key));
        xcb_flush(c);
        sent.emplace_back(number, nowMs());
        while (!sent.empty() && sent.front().first <= taken_) sent.pop_front();
        if (!sent.empty() && nowMs() - sent.front().second > limitMs_) {
            broken_(nowMs() - sent.front().second);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kEveryMs));
    }
    xcb_disconnect(c);
}

}  // namespace vs::explore
