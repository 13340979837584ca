#include "ui/tool_window_place.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "ui/boxes_in_front.h"
#include "ui/dialog_window.h"
#include "ui/geometry.h"
#include "ui/screen_fit.h"
#include "ui/window_manager.h"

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

QRect clearOfOpenWindows(const QRect& frame, const QList<QRect>& taken, const QRect& area, int step,
                         const QSize& least, const QRect& bars) {
    const auto samePlace = [&](const QRect& r) {
        return std::any_of(taken.begin(), taken.end(), [&](const QRect& other) {
            return std::abs(other.left() - r.left()) < step && std::abs(other.top() - r.top()) < step;
        });
    };
    // A window that lies wholly beneath the new one can be neither seen nor clicked.
    const auto hidesOne = [&](const QRect& r) {
        return std::any_of(taken.begin(), taken.end(), [&](const QRect& other) { return r.contains(other); });
    };
    // A window moved aside keeps a title bar's height clear below the bars: placed before its
    // frame is known, it may land a frame's border higher than asked.
    const QRect barsAndMargin = bars.isValid() ? bars.adjusted(0, 0, 0, step) : QRect();
    const auto blocked = [&](const QRect& r) { return samePlace(r) || hidesOne(r) || r.intersects(barsAndMargin); };
    if (step <= 0 || !(samePlace(frame) || hidesOne(frame))) return frame;
    // A title bar's strip at the left of a window's top, where the pilot takes it.
    const auto coversTitle = [&](const QRect& r) {
        return std::any_of(taken.begin(), taken.end(), [&](const QRect& other) {
            return r.intersects(QRect(other.topLeft(), QSize(std::min(200, other.width()), step)));
        });
    };
    for (int k = 1; k <= 12; ++k)
        for (const QPoint& direction : {QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1), QPoint(-1, -1)}) {
            const QRect candidate = frame.translated(direction * k * step);
            if (area.isValid() && !area.contains(candidate)) continue;
            if (!blocked(candidate) && !coversTitle(candidate)) return candidate;
        }
    if (!area.isValid()) return frame;
    // No room for it as large as it is: cascaded, a title bar lower and to the right of the
    // window it would cover, as much smaller as the screen asks (never below its least size),
    // so that each window's title bar or left edge stays in sight: from its place, else from
    // the area's left edge below the main window's bars, else sideways at its height.
    const QSize smallest = least.boundedTo(area.size());
    const int highest = barsAndMargin.isValid() ? std::max(area.top(), barsAndMargin.bottom() + 1) : area.top();
    const QList<std::pair<QPoint, QPoint>> cascades{{frame.topLeft() + QPoint(step, step), QPoint(step, step)},
                                                    {QPoint(area.left(), highest), QPoint(step, step)},
                                                    {QPoint(frame.left() + step, std::max(frame.top(), highest)), QPoint(step, 0)}};
    // Where every place hides one (a window whose least size leaves the screen no room), the
    // one that hides the fewest, at another window's place none.
    std::optional<QRect> fewest;
    qsizetype fewestHidden = taken.size() + 1;
    for (const auto& [start, by] : cascades)
        for (int k = 0; k <= 64; ++k) {
            const QPoint at = start + by * k;
            const QSize room(area.right() + 1 - at.x(), area.bottom() + 1 - at.y());
            if (room.width() < smallest.width() || room.height() < smallest.height()) break;
            const QRect candidate(at, frame.size().boundedTo(room).expandedTo(smallest));
            if (!blocked(candidate)) return candidate;
            if (samePlace(candidate) || candidate.intersects(barsAndMargin)) continue;
            const qsizetype hidden =
                std::count_if(taken.begin(), taken.end(), [&](const QRect& other) { return candidate.contains(other); });
            if (hidden < fewestHidden) {
                fewest = candidate;
                fewestHidden = hidden;
            }
        }
    return fewest ? *fewest : frame;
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

// The frames of the program's other open windows beside the main window (tool windows and
// reports such as the printed logbook), which a new one is placed beside.
QList<QRect> otherToolWindows(const QWidget* tool) {
    QList<QRect> frames;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != tool && w->isVisible() && !w->isModal() && !w->isMinimized() && !qobject_cast<const QMainWindow*>(w) &&
            !isNotice(w) && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog) && isOwnWindow(w))
            frames.append(frameRect(w));
    return frames;
}

// The main window the tool windows open beside.
const QWidget* mainWindowOf() {
    const WindowManager* manager = windowManager();
    return manager ? manager->mainWindow() : nullptr;
}

// The least frame of the tool window: its minimum size with its frame.
QSize leastFrame(const QWidget* tool, const QWidget* mainWindow) {
    const QMargins margins = toolFrameMargins(tool, mainWindow ? mainWindow : tool);
    return tool->minimumSize() + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// The available area of the screen the window is on.
QRect screenArea(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The height of a title bar: the tool window's own once framed, else that of another framed
// window of the program.
int titleBarHeight(const QWidget* tool) {
    QList<const QWidget*> framed{tool};
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != tool && w->isVisible()) framed.append(w);
    for (const QWidget* w : framed)
        if (!frameUnknown(w) && w->geometry().top() - frameRect(w).top() >= 8) return w->geometry().top() - frameRect(w).top();
    return 24;
}

// The main window's title bar, menu bar and tool bars, which a window moved aside keeps clear
// of; none while the main window is not on the screen.
QRect barsOf(const QWidget* mainWindow) {
    if (!mainWindow || !mainWindow->isVisible() || mainWindow->isMinimized()) return {};
    const QRect frame = frameRect(mainWindow);
    return {frame.topLeft(), QPoint(frame.right(), barsBottomOf(mainWindow) - 1)};
}

void placeFrame(QWidget* tool, const QRect& frame, const QSize& least) {
    placeQuietly(tool, [&] {
        const QRect clear = clearOfOpenWindows(frame, otherToolWindows(tool), screenArea(tool), titleBarHeight(tool),
                                               least, barsOf(mainWindowOf()));
        setOuterSize(tool, clear.size());
        setYUpOrigin(tool, toYUp(clear, canvasHeightOf(tool)).origin());
        // Moved aside by a frame it has not got yet: wholly on the screen with the one it gets.
        if (clear != frame) fitWhollyOnScreen(tool);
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
                                     otherToolWindows(tool)),
               tool->minimumSize() + decorations);
}

void placeToolWindowAt(QWidget* tool, const QWidget* mainWindow, const QRect& inner) {
    if (!tool || !mainWindow) return;
    const QRect area = screenArea(mainWindow);
    if (!area.isValid()) return;
    const QMargins margins = toolFrameMargins(tool, mainWindow);
    const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
    placeFrame(tool,
               clearOfBars(inner.marginsAdded(margins), frameRect(mainWindow), barsBottomOf(mainWindow), area,
                           tool->minimumSize() + decorations),
               tool->minimumSize() + decorations);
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
    placeFrame(tool, beside ? *beside : clearOfBars(elseFrame, mainFrame, barsBottomOf(mainWindow), area, least),
               least);
}

void placeToolWindowAgain(QWidget* tool, const QRect& frame) {
    if (!tool) return;
    placeQuietly(tool, [&] {
        // Another window of its kind open there already: beside it, where both can be seen.
        const QRect clear = clearOfOpenWindows(frame, otherToolWindows(tool), screenArea(tool), titleBarHeight(tool),
                                               leastFrame(tool, mainWindowOf()), barsOf(mainWindowOf()));
        setOuterSize(tool, clear.size());
        setYUpOrigin(tool, toYUp(clear, canvasHeightOf(tool)).origin());
        fitWhollyOnScreen(tool);
    });
}

}  // namespace vs
