#include "mainwindow/flight_windows.h"

#include <QComboBox>
#include <QPointer>

#include "foundation/trace.h"
#include "logbook/flight_from_raw.h"
#include "ui/dialog_window.h"
#include "ui/menus/command_registry.h"
#include "ui/tool_window_place.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/flight_editor.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"

namespace vs {

namespace {

// The map window uses the same limit.
constexpr int kMaxBaroFlights = 12;

// The chart preset the editor below the list shows: a new window starts with it.
QString editorPresetCaption(SdiLogbuch& window) {
    const auto* editor = window.editor() ? qobject_cast<FlightEditor*>(window.editor()->widget()) : nullptr;
    const auto* preset = editor ? editor->control<QComboBox>(QStringLiteral("CMBPRESET")) : nullptr;
    return preset ? preset->currentText() : QString();
}

}  // namespace

QRect baroWindowDefault(const QRect& frame, int frameWidth, const QSize& canvas, int editorY) {
    return QRect(frame.x() + frameWidth, frame.y() + editorY, canvas.width(),
                 std::min(canvas.height(), canvas.width() / 2));
}

void showBaro(SdiLogbuch& window, const FlightPtr& flight, bool mapOnly, bool focus) {
    VS_SCOPE("SDILOGBUCH:_SHOWBARO");
    const QList<FlightPtr> set = flight ? QList<FlightPtr>{flight} : window.checkedFlights();
    if (set.isEmpty() || set.size() >= kMaxBaroFlights) return;
    const FlightPtr first = set.first();
    if (!first) return;
    updateBarogram(*first, false);
    for (const bool kind : {false, true}) {
        BaroWindow* open = BaroWindow::instance(kind);
        if (!open && kind != mapOnly) continue;
        const bool isNew = !open;
        if (isNew) {
            const bool remembered = BaroWindow::rememberedGeometry(kind).has_value();
            open = BaroWindow::show(first, kind, &window, editorPresetCaption(window));
            if (!remembered) {
                // Beside the main window where the screen has room, else over the editor, clear
                // of the main window's menu and tool bars.
                const QWidget* canvas = window.centralWidget();
                const QWidget* editor = window.editor() ? window.editor()->widget() : nullptr;
                const int editorY = editor ? editor->mapTo(&window, QPoint(0, 0)).y() : 0;
                const QRect inner =
                    baroWindowDefault(window.geometry(), 0, canvas ? canvas->size() : window.size(), editorY);
                placeToolWindowBeside(open, &window, toolFrameAround(open, &window, inner));
            }
            if (focus && kind == mapOnly) bringToFront(open, true);
            continue;
        }
        if (open->flight() != first) open->setFlight(first);
        if (focus && kind == mapOnly) bringToFront(open, true);
    }
}

void showBaroCommand(SdiLogbuch& window, bool mapOnly) {
    const QPointer<BaroWindow> open = BaroWindow::instance(mapOnly);
    showBaro(window, nullptr, mapOnly, false);
    // Asked for again, an open window may lie behind another tool window: it comes up,
    // and the keyboard stays where the pilot works.
    if (open && open == BaroWindow::instance(mapOnly)) bringToFront(open, false);
}

}  // namespace vs
