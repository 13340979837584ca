#include "screen_rules.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

#include "foundation/texts.h"
#include "ui/boxes_in_front.h"
#include "ui/html_dialog.h"
#include "ui/progress_dialog.h"
#include "mainwindow/main_window.h"

namespace vs::explore {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr), &free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

QList<quint32> property(xcb_connection_t* c, xcb_window_t window, const char* name) {
    QList<quint32> values;
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(c, name), XCB_ATOM_ANY, 0, 4096), nullptr), &free);
    if (!reply || reply->format != 32) return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i) values.append(data[i]);
    return values;
}

QWidget* widgetOf(xcb_window_t id) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->testAttribute(Qt::WA_WState_Created) && static_cast<xcb_window_t>(w->winId()) == id) return w;
    return nullptr;
}

// The window's frame as the window manager draws it: the window's place on the screen and
// the frame's extents round it.
QRect frameOf(xcb_connection_t* c, xcb_window_t id) {
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr), &free);
    const Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, rootWindow(c), 0, 0), nullptr), &free);
    if (!geometry || !at) return {};
    QRect inner(at->dst_x, at->dst_y, geometry->width, geometry->height);
    const QList<quint32> extents = property(c, id, "_NET_FRAME_EXTENTS");
    if (extents.size() == 4)
        inner.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    return inner;
}

bool normalState(xcb_connection_t* c, xcb_window_t id) {
    const QList<quint32> state = property(c, id, "WM_STATE");
    return !state.isEmpty() && state.first() == 1;
}

bool viewable(xcb_connection_t* c, xcb_window_t id) {
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr), &free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

QString nameOf(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), w->windowTitle());
}

bool isBox(const QWidget* w) {
    return w->isModal() || qobject_cast<const DlgProcess*>(w) || isNotice(w) || qobject_cast<const QMessageBox*>(w);
}

// What the pilot is to answer before he goes on: a box, a notice, the news of a new version.
// A progress box only waits; what he chooses beside it meanwhile is refused with a note.
bool awaitsAnswer(const QWidget* w) {
    if (qobject_cast<const DlgProcess*>(w)) return false;
    return isBox(w) || (qobject_cast<const DlgHtml*>(w) && w->windowTitle() == pdbTxt(12190));
}

}  // namespace

QList<ShownWindow> stackedWindows() {
    QList<ShownWindow> windows;
    xcb_connection_t* c = connection();
    if (!c) return windows;
    for (quint32 id : property(c, rootWindow(c), "_NET_CLIENT_LIST_STACKING"))
        if (QWidget* w = widgetOf(id))
            windows.append({w, frameOf(c, id), normalState(c, id) && viewable(c, id)});
    return windows;
}

QWidget* keyboardWindow() {
    xcb_connection_t* c = connection();
    if (!c) return nullptr;
    const QList<quint32> active = property(c, rootWindow(c), "_NET_ACTIVE_WINDOW");
    return active.isEmpty() ? nullptr : widgetOf(active.first());
}

QRect screenRect() {
    xcb_connection_t* c = connection();
    if (!c) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

void askToActivate(const QWidget* window) {
    xcb_connection_t* c = connection();
    if (!c || !window) return;
    xcb_client_message_event_t event;
    memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;  // a pager or task bar: the pilot's own request
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

QString brokenScreenRule() {
    const QList<ShownWindow> stack = stackedWindows();
    const QRect screen = screenRect();
    for (const ShownWindow& w : stack)
        if (w.shown && !screen.contains(w.frame))
            return QStringLiteral("%1 lies partly off the screen: %2,%3 %4x%5 on %6x%7")
                .arg(nameOf(w.widget))
                .arg(w.frame.x())
                .arg(w.frame.y())
                .arg(w.frame.width())
                .arg(w.frame.height())
                .arg(screen.width())
                .arg(screen.height());
    // The window that holds the keyboard, and a modal box: nothing of the program above them
    // covers them.
    QList<const QWidget*> uncovered;
    QWidget* keyboard = keyboardWindow();
    if (keyboard && !qobject_cast<SdiLogbuch*>(keyboard)) uncovered << keyboard;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !uncovered.contains(modal)) uncovered << modal;
    for (const QWidget* held : uncovered) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < stack.size(); ++i)
            if (stack[i].widget == held) at = i;
        if (at < 0 || !stack[at].shown) continue;
        for (qsizetype i = at + 1; i < stack.size(); ++i) {
            const ShownWindow& above = stack[i];
            if (!above.shown) continue;
            // The progress box of the window's own work stands over it while the pilot clicks
            // into the window; what he chooses there meanwhile is refused with a note.
            if (held == keyboard && qobject_cast<const DlgProcess*>(above.widget) && above.widget->windowHandle() &&
                held->windowHandle() && above.widget->windowHandle()->transientParent() == held->windowHandle())
                continue;
            const QRect overlap = above.frame.intersected(stack[at].frame);
            if (overlap.width() <= 2 || overlap.height() <= 2) continue;
            return QStringLiteral("%1 %2 lies under %3, which covers %4x%5 of it")
                .arg(held == keyboard ? QStringLiteral("the window with the keyboard,") : QStringLiteral("the modal box"),
                     nameOf(held), nameOf(above.widget) + (isBox(above.widget) ? QStringLiteral(" (a box)") : QString()))
                .arg(overlap.width())
                .arg(overlap.height());
        }
    }
    // While something awaits the pilot's answer, the keyboard is in the topmost of what does,
    // or in a window above it: the main window too, which the rule above leaves to the tool
    // windows it carries. A menu he opened holds it above them all.
    if (QWidget* menu = QApplication::activePopupWidget(); menu && menu->isVisible()) return {};
    qsizetype keyAt = -1, answerAt = -1;
    for (qsizetype i = 0; i < stack.size(); ++i) {
        if (stack[i].widget == keyboard) keyAt = i;
        if (stack[i].shown && awaitsAnswer(stack[i].widget)) answerAt = i;
    }
    if (keyAt >= 0 && keyAt < answerAt)
        return QStringLiteral("the window with the keyboard, %1, lies under %2, which awaits the pilot's answer")
            .arg(nameOf(keyboard), nameOf(stack[answerAt].widget));
    return {};
}

QString describeScreen() {
    QStringList lines;
    const QWidget* keyboard = keyboardWindow();
    for (const ShownWindow& w : stackedWindows()) {
        // Whom the window manager was told it belongs to: it keeps a window above its owner.
        const QWindow* owner = w.widget->windowHandle() ? w.widget->windowHandle()->transientParent() : nullptr;
        QString ownerName;
        for (const ShownWindow& o : stackedWindows())
            if (owner && o.widget->windowHandle() == owner) ownerName = QStringLiteral(" (owned by %1)").arg(nameOf(o.widget));
        lines << QStringLiteral("  %1 %2,%3 %4x%5%6%7%8")
                     .arg(nameOf(w.widget))
                     .arg(w.frame.x())
                     .arg(w.frame.y())
                     .arg(w.frame.width())
                     .arg(w.frame.height())
                     .arg(w.shown ? QString() : QStringLiteral(" (not shown)"))
                     .arg(w.widget == keyboard ? QStringLiteral(" (keyboard)") : QString())
                     .arg(ownerName);
    }
    return QStringLiteral("windows, bottom to top:\n") + lines.join(QLatin1Char('\n'));
}

}  // namespace vs::explore
