#include "ui/tool_window_place.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

#include "ui/dialog_window.h"
#include "ui/geometry.h"

namespace vs {

std::optional<QRect> besideMainWindow(const QRect& mainFrame, const QRect& area, const QSize& size,
                                      const QList<QRect>& taken) {
    const int top = std::clamp(mainFrame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
    std::optional<QRect> level;
    for (const int x : {mainFrame.left() - size.width(), mainFrame.right() + 1}) {
        if (x < area.left() || x + size.width() - 1 > area.right()) continue;
        if (!level) level = QRect(QPoint(x, top), size);
        const QRect column(x, area.top(), size.width(), area.height());
        QList<int> tops{top};
        for (const QRect& other : taken)
            if (other.intersects(column) && other.bottom() + 1 > top) tops.append(other.bottom() + 1);
        std::sort(tops.begin(), tops.end());
        for (const int y : tops) {
            const QRect spot(QPoint(x, y), size);
            if (spot.bottom() > area.bottom()) break;
            if (std::none_of(taken.begin(), taken.end(), [&](const QRect& other) { return other.intersects(spot); }))
                return spot;
        }
    }
    return level;
}

QRect toolWindowPlace(const QRect& mainFrame, int barsBottom, const QRect& area, const QSize& wanted,
                      const QSize& least, const QList<QRect>& taken) {
    QSize size = wanted.boundedTo(area.size()).expandedTo(least);
    if (const std::optional<QRect> beside = besideMainWindow(mainFrame, area, size, taken)) return *beside;
    int y = std::max(barsBottom, area.top());
    size.setHeight(std::max(least.height(), std::min(size.height(), area.bottom() + 1 - y)));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
    const int x = std::clamp(mainFrame.left(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
    return {QPoint(x, y), size};
}

QRect clearOfBars(const QRect& frame, const QRect& mainFrame, int barsBottom, const QRect& area, const QSize& least) {
    QRect r(frame.topLeft(), frame.size().boundedTo(area.size()).expandedTo(least));
    const bool overBars = r.right() >= mainFrame.left() && r.left() <= mainFrame.right() && r.top() < barsBottom &&
                          r.bottom() >= mainFrame.top();
    if (overBars) r.moveTop(barsBottom);
    if (r.bottom() > area.bottom()) r.setHeight(std::max(least.height(), area.bottom() + 1 - r.top()));
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.top() < area.top()) r.moveTop(area.top());
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.left() < area.left()) r.moveLeft(area.left());
    return r;
}

int barsBottomOf(const QWidget* mainWindow) {
    int bottom = mainWindow->mapToGlobal(QPoint(0, 0)).y();
    const auto* main = qobject_cast<const QMainWindow*>(mainWindow);
    if (!main) return bottom;
    const auto lowerEdge = [](const QWidget* bar) { return bar->mapToGlobal(QPoint(0, bar->height())).y(); };
    if (const QWidget* menu = main->menuWidget(); menu && menu->isVisible()) bottom = std::max(bottom, lowerEdge(menu));
    for (const QToolBar* bar : main->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && main->toolBarArea(const_cast<QToolBar*>(bar)) == Qt::TopToolBarArea)
            bottom = std::max(bottom, lowerEdge(bar));
    return bottom;
}

namespace {

// The tool window's frame round its inner area as it has or will have it: before the window
// system frames it, the main window's stands in.
QMargins toolFrameMargins(const QWidget* tool, const QWidget* mainWindow) {
    const QWidget* framed = !frameUnknown(tool) ? tool : !frameUnknown(mainWindow) ? mainWindow : nullptr;
    if (!framed) return {};
    const QRect frame = frameRect(framed);
    const QRect inner = framed->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The frames of the program's other open tool windows, which a new one is placed beside.
QList<QRect> otherToolWindows(const QWidget* tool) {
    QList<QRect> frames;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != tool && qobject_cast<const DlgDialogWindow*>(w) && w->isVisible() && !w->isModal() && !w->isMinimized())
            frames.append(frameRect(w));
    return frames;
}

QRect screenArea(const QWidget* mainWindow) {
    const QScreen* screen = mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void placeFrame(QWidget* tool, const QRect& frame) {
    placeQuietly(tool, [&] {
        setOuterSize(tool, frame.size());
        setYUpOrigin(tool, toYUp(frame, canvasHeightOf(tool)).origin());
    });
}

}  // namespace

void placeToolWindow(QWidget* tool, const QWidget* mainWindow) {
    if (!tool || !mainWindow) return;
    const QRect area = screenArea(mainWindow);
    if (!area.isValid()) return;
    const QMargins margins = toolFrameMargins(tool, mainWindow);
    const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
    placeFrame(tool, toolWindowPlace(frameRect(mainWindow), barsBottomOf(mainWindow), area,
                                     tool->size() + decorations, tool->minimumSize() + decorations,
                                     otherToolWindows(tool)));
}

void placeToolWindowAt(QWidget* tool, const QWidget* mainWindow, const QRect& inner) {
    if (!tool || !mainWindow) return;
    const QRect area = screenArea(mainWindow);
    if (!area.isValid()) return;
    const QMargins margins = toolFrameMargins(tool, mainWindow);
    const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
    placeFrame(tool, clearOfBars(inner.marginsAdded(margins), frameRect(mainWindow), barsBottomOf(mainWindow),
                                 area, tool->minimumSize() + decorations));
}

QRect toolFrameAround(const QWidget* tool, const QWidget* mainWindow, const QRect& inner) {
    return tool && mainWindow ? inner.marginsAdded(toolFrameMargins(tool, mainWindow)) : inner;
}

void placeToolWindowBeside(QWidget* tool, const QWidget* mainWindow, const QRect& elseFrame) {
    if (!tool || !mainWindow) return;
    const QRect area = screenArea(mainWindow);
    if (!area.isValid()) return;
    const QMargins margins = toolFrameMargins(tool, mainWindow);
    const QSize least = tool->minimumSize() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize size = elseFrame.size().boundedTo(area.size()).expandedTo(least);
    const QRect mainFrame = frameRect(mainWindow);
    const std::optional<QRect> beside = besideMainWindow(mainFrame, area, size, otherToolWindows(tool));
    placeFrame(tool, beside ? *beside : clearOfBars(elseFrame, mainFrame, barsBottomOf(mainWindow), area, least));
}

void placeToolWindowAgain(QWidget* tool, const QRect& frame) {
    if (!tool) return;
    placeQuietly(tool, [&] {
        setOuterSize(tool, frame.size());
        setYUpOrigin(tool, toYUp(frame, canvasHeightOf(tool)).origin());
        fitWhollyOnScreen(tool);
    });
}

}  // namespace vs
