#pragma once
// The graphics kit's window: a widget that owns a display controller and its drawing object,
// keeps the backing picture in step with its size, shows the picture with the draw objects
// over it, and hands mouse actions to the controller as mouse codes in its own coordinates
// (y from the top edge). The wheel and keys steer the display: the wheel zooms in (turned
// away from the pilot) or out, Page Up or plus zooms in, Page Down or minus out, the arrow
// keys pan by 10 (5 with Shift, 2 with Ctrl). A map takes the keys once it has the focus:
// a click gives it, and a pane whose window follows the pointer takes it when the pointer
// goes over it (pointerOver). The panes of the flight editor and the barogram and map windows
// derive from it and answer the DisplaySurface questions they offer.
//
//   class BaroPane : public DisplayCanvas { bool hasCharts() const override { return true; } … };
//   BaroPane pane;  pane.setUpController();  pane.controller()->setFlight(flight);
//
// User-interface thread only.

#include <QTimer>
#include <QWidget>
#include <memory>

#include "windows/display/display_interfaces.h"
#include "windows/display/graphics.h"

namespace vs {

class BaroGraphicsController;

class DisplayCanvas : public QWidget, public DisplaySurface {
    Q_OBJECT
public:
    explicit DisplayCanvas(QWidget* parent = nullptr);
    ~DisplayCanvas() override;

    // Creates the controller; called once the pane answers its questions (after its own
    // construction, since the controller asks the pane at once).
    void setUpController(bool mapOnly = false);
    BaroGraphicsController* controller() const { return controller_.get(); }
    Graphics& graphics() { return graphics_; }
    // Mouse moves reach the controller only after the pointer rested that long (0: every
    // move that changes the position).
    void setMoveRest(int milliseconds) { moveRest_ = milliseconds; }

    // The picture the pane shows: the backing picture with the draw objects over it.
    QImage render();

    // The wheel's and the keys' steering; TRUE when the event was one of them.
    bool zoomByWheel(QWheelEvent* event);
    bool steerByKey(QKeyEvent* event);

    // DisplaySurface: the drawing side.
    void invalidate(const DeviceBox& box) override;
    void invalidateAll() override;
    void repaintDisplay() override;
    QWidget* widget() override { return this; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The pointer moves over the pane (before the move is handled): a pane whose window
    // hands it the keyboard then takes it here. Nothing by default.
    virtual void pointerOver() {}

private:
    void forward(unsigned code, const QPoint& position);
    Graphics graphics_;
    std::unique_ptr<BaroGraphicsController> controller_;
    QTimer moveTimer_;
    QPoint lastMove_{-1, -1};
    QPoint pendingMove_;
    int moveRest_ = 0;
};

}  // namespace vs
