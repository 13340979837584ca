#pragma once
// The info panes that show a flight beside the editor or in a window of their own: the
// barogram pane (one to three charts with the map square), the map-only pane, both over
// the display engine's canvas, and what they ask of their owner (preset, map switch,
// places and airspaces to draw).
//
//   auto* pane = new BaroPane(owner, BaroPane::Kind::Charts, parent);
//   pane->setFlight(flight);

#include <QList>
#include <QStringList>
#include <optional>

#include "logbook/flight.h"
#include "windows/display/display_canvas.h"

namespace vs {

// What a pane asks of the window or editor that owns it; nothing means the pane's own
// default.
class InfoPaneOwner {
public:
    virtual ~InfoPaneOwner();
    // BAROPRESET: the chart kinds to draw (one to three).
    virtual std::optional<QStringList> baroPreset() const { return std::nullopt; }
    // BAROMAP: the map square beside the charts.
    virtual std::optional<bool> baroMap() const { return std::nullopt; }
    virtual std::optional<bool> bmpAllowed() const { return std::nullopt; }
    virtual QList<LocationPtr>* locations() { return nullptr; }
    virtual const QList<AirspacePtr>* airspaces() const { return nullptr; }
    virtual BaroControlWindow* controlWindow() { return nullptr; }
    // A left double click: the barogram window of the flight (mapOnly: the click was on
    // the map).
    virtual void showBaroWindow(const FlightPtr& /*flight*/, bool /*mapOnly*/) {}
    // A right double click in the charts: the editor switches between charts and map.
    virtual void switchBaroMap() {}
};

class BaroPane : public DisplayCanvas {
    Q_OBJECT
public:
    enum class Kind { Charts, MapOnly };
    BaroPane(InfoPaneOwner* owner, Kind kind, QWidget* parent = nullptr);
    ~BaroPane() override;

    Kind kind() const { return kind_; }
    // FLIGHT: takes the flight, loads its barogram and track and repaints.
    void setFlight(const FlightPtr& flight);
    FlightPtr flight() const { return flight_; }
    void setOwner(InfoPaneOwner* owner) { owner_ = owner; }

    // DisplaySurface: what the controller asks.
    bool hasCharts() const override { return kind_ == Kind::Charts; }
    std::optional<bool> baroMap() const override;
    std::optional<QStringList> baroPreset() const override;
    std::optional<bool> bmpAllowed() const override;
    std::optional<bool> redrawOnMouseAction() const override { return true; }
    QList<LocationPtr>* locations() override;
    const QList<AirspacePtr>* airspaces() const override;
    // The map-only pane draws its flight as the track of the map.
    std::optional<QList<FlightPtr>> tracks() const override;
    BaroControlWindow* controlWindow() const override;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    InfoPaneOwner* owner_;
    Kind kind_;
    FlightPtr flight_;
};

}  // namespace vs
