#include "x_input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QHash>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace vs::explore {

namespace {

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The key that makes a keysym, and whether it needs Shift (its second level).
struct Key {
    uint8_t code = 0;
    bool shift = false;
};

// The keyboard's keysyms, perCode to each of its keys from the lowest keycode on.
struct Mapping {
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&free)> reply{nullptr, &free};
    uint8_t lowest = 0;
    int count = 0;
    int perCode = 0;
    const xcb_keysym_t* syms = nullptr;
};

Mapping mappingOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    Mapping m;
    m.lowest = setup->min_keycode;
    m.count = setup->max_keycode - setup->min_keycode + 1;
    m.reply.reset(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(m.count)), nullptr));
    if (m.reply) {
        m.syms = xcb_get_keyboard_mapping_keysyms(m.reply.get());
        m.perCode = m.reply->keysyms_per_keycode;
    }
    return m;
}

std::optional<Key> keyOf(xcb_connection_t* c, xcb_keysym_t sym) {
    const Mapping m = mappingOf(c);
    if (!m.syms) return std::nullopt;
    for (int level = 0; level < qMin(m.perCode, 2); ++level)
        for (int i = 0; i < m.count; ++i)
            if (m.syms[i * m.perCode + level] == sym) return Key{static_cast<uint8_t>(m.lowest + i), level == 1};
    return std::nullopt;
}

void fake(xcb_connection_t* c, uint8_t type, uint8_t detail) {
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

constexpr xcb_keysym_t kShiftL = 0xffe1, kControlL = 0xffe3, kAltL = 0xffe9;

// The keysym of a key's name as the pilot writes it.
std::optional<xcb_keysym_t> symOf(const QString& name) {
    static const QHash<QString, xcb_keysym_t> named = {
        {"return", 0xff0d}, {"enter", 0xff0d},     {"escape", 0xff1b}, {"esc", 0xff1b},      {"tab", 0xff09},
        {"backspace", 0xff08}, {"delete", 0xffff}, {"del", 0xffff},    {"insert", 0xff63},   {"ins", 0xff63},
        {"home", 0xff50},   {"left", 0xff51},      {"up", 0xff52},     {"right", 0xff53},    {"down", 0xff54},
        {"pgup", 0xff55},   {"pageup", 0xff55},    {"pgdown", 0xff56}, {"pagedown", 0xff56}, {"end", 0xff57},
        {"space", 0x20},    {"menu", 0xff67},
    };
    const QString lower = name.toLower();
    if (const auto it = named.constFind(lower); it != named.constEnd()) return *it;
    if (lower.size() >= 2 && lower.startsWith(QLatin1Char('f'))) {
        bool ok = false;
        const int n = lower.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12) return static_cast<xcb_keysym_t>(0xffbe + n - 1);
    }
    if (name.size() == 1 && name.at(0).unicode() >= 0x20 && name.at(0).unicode() < 0x7f)
        return static_cast<xcb_keysym_t>(name.at(0).toLower().unicode());
    return std::nullopt;
}

bool xtest(xcb_connection_t* c) {
    static int known = -1;
    if (known < 0) {
        const std::unique_ptr<xcb_test_get_version_reply_t, decltype(&free)> version(
            xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr), &free);
        known = version ? 1 : 0;
    }
    return known == 1;
}

// Presses the modifier keys, then runs the body, then lets them go.
template <typename Body>
bool withModifiers(xcb_connection_t* c, Qt::KeyboardModifiers modifiers, Body body) {
    QList<uint8_t> held;
    for (const auto& [flag, sym] : {std::pair{Qt::ControlModifier, kControlL}, std::pair{Qt::ShiftModifier, kShiftL},
                                    std::pair{Qt::AltModifier, kAltL}})
        if (modifiers.testFlag(flag))
            if (const auto key = keyOf(c, sym)) {
                fake(c, XCB_KEY_PRESS, key->code);
                held.prepend(key->code);
            }
    const bool done = body();
    for (uint8_t code : held) fake(c, XCB_KEY_RELEASE, code);
    xcb_flush(c);
    return done;
}

}  // namespace

bool holdModifiers(Qt::KeyboardModifiers modifiers, bool down) {
    xcb_connection_t* c = connection();
    if (!c || !xtest(c)) return false;
    for (const auto& [flag, sym] : {std::pair{Qt::ControlModifier, kControlL}, std::pair{Qt::ShiftModifier, kShiftL},
                                    std::pair{Qt::AltModifier, kAltL}})
        if (modifiers.testFlag(flag))
            if (const auto key = keyOf(c, sym)) fake(c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key->code);
    xcb_flush(c);
    return true;
}

bool inputAvailable() {
    xcb_connection_t* c = connection();
    return c && xtest(c);
}

bool moveTo(const QPoint& global) {
    xcb_connection_t* c = connection();
    if (!c || !xtest(c)) return false;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, rootWindow(c), static_cast<int16_t>(global.x()),
                        static_cast<int16_t>(global.y()), 0);
    xcb_flush(c);
    return true;
}

bool clickAt(const QPoint& global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool twice) {
    xcb_connection_t* c = connection();
    if (!c || !xtest(c)) return false;
    const uint8_t number = button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1;
    return withModifiers(c, modifiers, [&] {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, rootWindow(c), static_cast<int16_t>(global.x()),
                            static_cast<int16_t>(global.y()), 0);
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            fake(c, XCB_BUTTON_PRESS, number);
            fake(c, XCB_BUTTON_RELEASE, number);
        }
        return true;
    });
}

bool mouseButton(Qt::MouseButton button, bool down) {
    xcb_connection_t* c = connection();
    if (!c || !xtest(c)) return false;
    fake(c, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button == Qt::RightButton ? 3 : button == Qt::MiddleButton ? 2 : 1);
    xcb_flush(c);
    return true;
}

bool wheelAt(const QPoint& global, int notches) {
    xcb_connection_t* c = connection();
    if (!c || !xtest(c) || !moveTo(global)) return false;
    for (int i = 0; i < qAbs(notches); ++i) {
        fake(c, XCB_BUTTON_PRESS, notches > 0 ? 5 : 4);
        fake(c, XCB_BUTTON_RELEASE, notches > 0 ? 5 : 4);
    }
    xcb_flush(c);
    return true;
}

namespace {

// The drop's side of a file manager (XDND, version 5): enter, position, drop once the window
// accepts, and the files' addresses on the window's request; over a connection of its own.
void dropFrom(quint32 target, QPoint at, QByteArray uris) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const auto atom = [c](const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr), &free);
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    const xcb_atom_t selection = atom("XdndSelection"), uriList = atom("text/uri-list");
    const xcb_window_t source = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, rootWindow(c), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, source, selection, XCB_CURRENT_TIME);
    const auto tell = [&](const char* message, uint32_t d1, uint32_t d2, uint32_t d3, uint32_t d4) {
        xcb_client_message_event_t event;
        memset(&event, 0, sizeof(event));
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = target;
        event.type = atom(message);
        event.data.data32[0] = source;
        event.data.data32[1] = d1;
        event.data.data32[2] = d2;
        event.data.data32[3] = d3;
        event.data.data32[4] = d4;
        xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    };
    tell("XdndEnter", 5u << 24, uriList, 0, 0);
    tell("XdndPosition", 0, (uint32_t(at.x()) << 16) | uint32_t(at.y()), XCB_CURRENT_TIME, atom("XdndActionCopy"));
    const xcb_atom_t status = atom("XdndStatus"), finished = atom("XdndFinished");
    bool dropped = false;
    for (int waited = 0; waited < 8000; waited += 20) {
        std::unique_ptr<xcb_generic_event_t, decltype(&free)> event(xcb_poll_for_event(c), &free);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const uint8_t type = event->response_type & ~0x80;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            if (message->type == status && !dropped) {
                // Taken or not: the window answered where the files are to go.
                if (message->data.data32[1] & 1) tell("XdndDrop", 0, XCB_CURRENT_TIME, 0, 0);
                else tell("XdndLeave", 0, 0, 0, 0);
                if (!(message->data.data32[1] & 1)) break;
                dropped = true;
            } else if (message->type == finished) {
                break;
            }
        } else if (type == XCB_SELECTION_REQUEST) {
            const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
            xcb_selection_notify_event_t notify;
            memset(&notify, 0, sizeof(notify));
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = XCB_ATOM_NONE;
            if (request->target == uriList) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, request->property, uriList, 8,
                                    uint32_t(uris.size()), uris.constData());
                notify.property = request->property;
            }
            xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
            xcb_flush(c);
        }
    }
    xcb_destroy_window(c, source);
    xcb_disconnect(c);
}

}  // namespace

bool dropFiles(quint32 window, const QPoint& global, const QStringList& paths) {
    QByteArray uris;
    for (const QString& path : paths) uris += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    std::thread(dropFrom, window, global, uris).detach();
    return true;
}

bool pressKeys(const QString& combination) {
    xcb_connection_t* c = connection();
    if (!c || !xtest(c)) return false;
    QStringList parts = combination.split(QLatin1Char('+'));
    // "Ctrl++" names the plus key.
    if (combination.endsWith(QLatin1String("++"))) {
        parts.removeLast();
        parts.last() = QStringLiteral("+");
    }
    Qt::KeyboardModifiers modifiers;
    const QString keyName = parts.takeLast();
    for (const QString& m : parts) {
        const QString lower = m.toLower();
        if (lower == QLatin1String("ctrl") || lower == QLatin1String("strg")) modifiers |= Qt::ControlModifier;
        else if (lower == QLatin1String("shift") || lower == QLatin1String("umschalt")) modifiers |= Qt::ShiftModifier;
        else if (lower == QLatin1String("alt")) modifiers |= Qt::AltModifier;
        else return false;
    }
    const auto sym = symOf(keyName);
    if (!sym) return false;
    const auto key = keyOf(c, *sym);
    if (!key) return false;
    if (key->shift) modifiers |= Qt::ShiftModifier;
    return withModifiers(c, modifiers, [&] {
        fake(c, XCB_KEY_PRESS, key->code);
        fake(c, XCB_KEY_RELEASE, key->code);
        return true;
    });
}

int typeText(const QString& text) {
    xcb_connection_t* c = connection();
    if (!c || !xtest(c)) return 0;
    // A text with a character the keyboard does not make (an accent, another alphabet, a narrow
    // blank) comes as a pilot brings it from a web page or a mail: copied, and pasted.
    const bool typeable = std::all_of(text.begin(), text.end(), [c](QChar ch) {
        return ch.unicode() < 0x20 || ch.unicode() == 0x7f || (ch.unicode() < 0x7f && keyOf(c, ch.unicode()));
    });
    if (!typeable) {
        QGuiApplication::clipboard()->setText(text);
        return pressKeys(QStringLiteral("Ctrl+V")) ? int(text.size()) : 0;
    }
    int typed = 0;
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() >= 0x7f) continue;
        const auto key = keyOf(c, ch.unicode());
        if (!key) continue;
        withModifiers(c, key->shift ? Qt::ShiftModifier : Qt::NoModifier, [&] {
            fake(c, XCB_KEY_PRESS, key->code);
            fake(c, XCB_KEY_RELEASE, key->code);
            return true;
        });
        ++typed;
    }
    return typed;
}

}  // namespace vs::explore
