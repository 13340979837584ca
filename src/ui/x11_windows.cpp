#include "ui/x11_windows.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

namespace vs {

namespace {

// The X connection while the program runs on X11 and the window has its X window.
xcb_connection_t* connectionFor(const QWidget* window) {
    if (!window || !window->isWindow() || !window->testAttribute(Qt::WA_WState_Created)) return nullptr;
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

void writeTransientFor(xcb_connection_t* connection, QWidget* window, xcb_window_t owner) {
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (owner == XCB_WINDOW_NONE)
        xcb_delete_property(connection, id, XCB_ATOM_WM_TRANSIENT_FOR);
    else
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner);
    xcb_flush(connection);
}

}  // namespace

void makeTransientForProgram(QWidget* window) {
    xcb_connection_t* connection = connectionFor(window);
    if (!connection) return;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (screens.rem) writeTransientFor(connection, window, screens.data->root);
}

void setTransientFor(QWidget* window, QWidget* owner) {
    if (!window || !window->isWindow() || !window->windowHandle()) return;
    QWidget* ownerWindow = owner ? owner->window() : nullptr;
    QWindow* ownerHandle = ownerWindow ? ownerWindow->windowHandle() : nullptr;
    window->windowHandle()->setTransientParent(ownerHandle);
    if (xcb_connection_t* connection = connectionFor(window))
        writeTransientFor(connection, window,
                          ownerHandle && ownerWindow->testAttribute(Qt::WA_WState_Created)
                              ? static_cast<xcb_window_t>(ownerWindow->winId())
                              : static_cast<xcb_window_t>(XCB_WINDOW_NONE));
}

}  // namespace vs
