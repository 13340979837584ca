#include "ui/geometry.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vs {

YUpRect toYUp(const QRect& rect, int canvasHeight) {
    return {rect.x(), canvasHeight - (rect.y() + rect.height()), rect.width(), rect.height()};
}

QRect fromYUp(const QPoint& origin, const QSize& size, int canvasHeight) {
    return {origin.x(), canvasHeight - origin.y() - size.height(), size.width(), size.height()};
}

int canvasHeightOf(const QWidget* widget) {
    if (!widget->isWindow() && widget->parentWidget()) return widget->parentWidget()->height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

namespace {
QRect outerRect(const QWidget* widget) {
    return widget->isWindow() ? widget->frameGeometry() : widget->geometry();
}
}  // namespace

YUpRect yUpGeometry(const QWidget* widget) {
    return toYUp(outerRect(widget), canvasHeightOf(widget));
}

void setYUpOrigin(QWidget* widget, const QPoint& origin) {
    // move() places a window's frame and a child's geometry: the outer rectangle either way.
    const QRect target = fromYUp(origin, outerSize(widget), canvasHeightOf(widget));
    widget->move(target.topLeft());
}

QSize outerSize(const QWidget* widget) { return outerRect(widget).size(); }

void setOuterSize(QWidget* widget, const QSize& size) {
    // The frame's decorations keep their size: the client area takes the whole change.
    const QSize decorations = outerSize(widget) - widget->size();
    widget->resize(size - decorations);
}

QSize dialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    static const QString sample =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int average = (fm.horizontalAdvance(sample) / 26 + 1) / 2;
    return {average, fm.height()};
}

int dluToPixelsX(int units, const QFont& font) {
    return (units * dialogBaseUnits(font).width() + 2) / 4;
}

int dluToPixelsY(int units, const QFont& font) {
    return (units * dialogBaseUnits(font).height() + 4) / 8;
}

QRect dluRect(int x, int y, int width, int height, const QFont& font) {
    return {dluToPixelsX(x, font), dluToPixelsY(y, font), dluToPixelsX(width, font),
            dluToPixelsY(height, font)};
}

}  // namespace vs
