#include "windows/display/display_interfaces.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include "foundation/process.h"
#include "ui/window_snapping.h"
#include "windows/display/draw_objects.h"

namespace vs {

BaroControlWindow::~BaroControlWindow() = default;
MapEditHost::~MapEditHost() = default;
DisplayHost::~DisplayHost() = default;
DisplaySurface::~DisplaySurface() = default;

QSize DisplaySurface::sizeText(const QString& text, const QFont& font) const {
    const QFontMetrics m(font);
    return {m.horizontalAdvance(text), m.height()};
}

void DisplaySurface::invalidate(const DeviceBox&) {
    invalidateAll();
}

namespace {
MarkerChangeHandler& markerHandler() {
    static MarkerChangeHandler handler;
    return handler;
}
std::function<ModifierState()>& modifierQuery() {
    static std::function<ModifierState()> query;
    return query;
}
}  // namespace

void setMarkerChangeHandler(MarkerChangeHandler handler) {
    markerHandler() = std::move(handler);
}

void notifyMarkerChange(Flight& flight) {
    if (markerHandler()) markerHandler()(flight);
}

ModifierState currentModifiers() {
    if (modifierQuery()) return modifierQuery()();
    const bool ctrlKey = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                         QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    return {shiftPressed(), ctrlPressed() || ctrlKey};
}

void setModifierQuery(std::function<ModifierState()> query) {
    modifierQuery() = std::move(query);
}

}  // namespace vs
