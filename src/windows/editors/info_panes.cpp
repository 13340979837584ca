// The barogram and map-only panes over the display engine's canvas.

#include "windows/editors/info_panes.h"

#include <QMouseEvent>

#include "app/config.h"
#include "windows/display/baro_controller.h"

namespace vs {

InfoPaneOwner::~InfoPaneOwner() = default;

BaroPane::BaroPane(InfoPaneOwner* owner, Kind kind, QWidget* parent)
    : DisplayCanvas(parent), owner_(owner), kind_(kind) {
    setObjectName(kind == Kind::Charts ? QStringLiteral("DTABARO") : QStringLiteral("DTABAROMAPONLY"));
    setMoveRest(20);
    setUpController(kind == Kind::MapOnly);
}

BaroPane::~BaroPane() = default;

void BaroPane::setFlight(const FlightPtr& flight) {
    flight_ = flight;
    if (controller()) controller()->setFlight(flight);
    repaintDisplay();
}

std::optional<bool> BaroPane::baroMap() const {
    if (owner_)
        if (const auto own = owner_->baroMap()) return own;
    if (const auto config = currentConfig()) return config->baroMap;
    return std::nullopt;
}

std::optional<QStringList> BaroPane::baroPreset() const {
    if (owner_) return owner_->baroPreset();
    return std::nullopt;
}

std::optional<bool> BaroPane::bmpAllowed() const {
    if (owner_) return owner_->bmpAllowed();
    return std::nullopt;
}

QList<LocationPtr>* BaroPane::locations() {
    return owner_ ? owner_->locations() : nullptr;
}

const QList<AirspacePtr>* BaroPane::airspaces() const {
    return owner_ ? owner_->airspaces() : nullptr;
}

std::optional<QList<FlightPtr>> BaroPane::tracks() const {
    if (kind_ != Kind::MapOnly || !flight_) return std::nullopt;
    return QList<FlightPtr>{flight_};
}

BaroControlWindow* BaroPane::controlWindow() const {
    return owner_ ? owner_->controlWindow() : nullptr;
}

void BaroPane::mouseDoubleClickEvent(QMouseEvent* event) {
    DisplayCanvas::mouseDoubleClickEvent(event);
    if (!owner_ || kind_ != Kind::Charts || !controller()) return;
    const QPointF p = event->position();
    const bool inCharts = controller()->inChartWorld(p.x(), p.y());
    if (event->button() == Qt::LeftButton)
        owner_->showBaroWindow(flight_, !inCharts);
    else if (event->button() == Qt::RightButton && inCharts)
        owner_->switchBaroMap();
}

}  // namespace vs
