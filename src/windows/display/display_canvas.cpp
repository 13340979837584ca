#include "windows/display/display_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "foundation/process.h"
#include "ui/window_snapping.h"
#include "windows/display/baro_controller.h"

namespace vs {

DisplayCanvas::DisplayCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    moveTimer_.setSingleShot(true);
    connect(&moveTimer_, &QTimer::timeout, this, [this] { forward(kMouseMove, pendingMove_); });
}

DisplayCanvas::~DisplayCanvas() {
    // The controller talks to the pane while it goes; it goes first.
    controller_.reset();
}

void DisplayCanvas::setUpController(bool mapOnly) {
    graphics_.setDeviceSize(size());
    controller_ = std::make_unique<BaroGraphicsController>(&graphics_, this, mapOnly);
    // A click gives the map the keys (a pane that asks for more sets its own policy).
    if (focusPolicy() == Qt::NoFocus) setFocusPolicy(Qt::ClickFocus);
}

QImage DisplayCanvas::render() {
    graphics_.end();
    QImage picture = graphics_.image().copy();
    if (picture.isNull()) return picture;
    if (controller_) {
        QPainter painter(&picture);
        controller_->paintOverlay(painter);
    }
    return picture;
}

void DisplayCanvas::invalidate(const DeviceBox& box) {
    update(Graphics::qtRect(box.x, box.y, box.width, box.height, height()).toAlignedRect());
}

void DisplayCanvas::invalidateAll() {
    update();
}

void DisplayCanvas::repaintDisplay() {
    if (controller_) controller_->onPaint();
}

void DisplayCanvas::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    graphics_.end();
    if (graphics_.image().isNull()) {
        painter.fillRect(rect(), background());
        return;
    }
    painter.setClipRegion(event->region());
    painter.drawImage(0, 0, graphics_.image());
    if (controller_) controller_->paintOverlay(painter);
}

void DisplayCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    graphics_.setDeviceSize(size());
    if (controller_) controller_->onPaint();
}

void DisplayCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (controller_ && graphics_.image().size() != size()) {
        graphics_.setDeviceSize(size());
        controller_->onPaint();
    }
}

void DisplayCanvas::forward(unsigned code, const QPoint& position) {
    if (controller_) controller_->onMouseAction(code, position.x(), position.y());
}

void DisplayCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) forward(kLeftButtonDown, p);
    if (event->button() == Qt::RightButton) forward(kRightButtonDown, p);
}

void DisplayCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) forward(kLeftButtonUp, p);
    if (event->button() == Qt::RightButton) forward(kRightButtonUp, p);
}

void DisplayCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) forward(kLeftDoubleClick, p);
    if (event->button() == Qt::RightButton) forward(kRightDoubleClick, p);
}

bool DisplayCanvas::zoomByWheel(QWheelEvent* event) {
    if (!controller_) return false;
    if (event->angleDelta().y() > 0)
        controller_->zoomIn();
    else
        controller_->zoomOut();
    repaintDisplay();
    event->accept();
    return true;
}

bool DisplayCanvas::steerByKey(QKeyEvent* event) {
    BaroGraphicsController* c = controller_.get();
    if (!c) return false;
    const double step = shiftPressed() ? 5 : ctrlPressed() ? 2 : 10;
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Plus:
        c->zoomIn();
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Minus:
        c->zoomOut();
        break;
    case Qt::Key_Left:
        c->panLeft(step);
        break;
    case Qt::Key_Right:
        c->panRight(step);
        break;
    case Qt::Key_Up:
        c->panUp(step);
        break;
    case Qt::Key_Down:
        c->panDown(step);
        break;
    default:
        return false;
    }
    repaintDisplay();
    event->accept();
    return true;
}

void DisplayCanvas::wheelEvent(QWheelEvent* event) {
    if (!zoomByWheel(event)) QWidget::wheelEvent(event);
}

void DisplayCanvas::keyPressEvent(QKeyEvent* event) {
    // Other keys (Escape, Space, Delete) are the window's.
    if (!steerByKey(event)) QWidget::keyPressEvent(event);
}

void DisplayCanvas::mouseMoveEvent(QMouseEvent* event) {
    pointerOver();
    const QPoint p = event->position().toPoint();
    if (p == lastMove_) return;
    lastMove_ = p;
    if (moveRest_ <= 0) {
        forward(kMouseMove, p);
        return;
    }
    pendingMove_ = p;
    moveTimer_.start(moveRest_);
}

}  // namespace vs
