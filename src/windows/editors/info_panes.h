#pragma once
// The info panes that show a flight beside the editor or in a window of their own: the
// barogram pane (one to three charts with the map square) and the map-only pane, both over
// the display engine's canvas, the map preview pane of the editor's map mode (a stored map
// picture of the flight, or the web map page in the browser control), and what they ask
// of their owner (preset, map switch, places and airspaces to draw).
//
//   auto* pane = new BaroPane(owner, BaroPane::Kind::Charts, parent);
//   pane->setFlight(flight);
//
// User-interface thread only.

#include <QImage>
#include <QList>
#include <QStringList>
#include <QPointer>
#include <QTimer>
#include <optional>

#include "logbook/flight.h"
#include "windows/display/display_canvas.h"

namespace vs {

class Msizul;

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
    // The info mode of the editor the pane belongs to; nothing for a pane that a window
    // hosts (such a pane always takes the mouse).
    virtual std::optional<int> editorStatMode() const { return std::nullopt; }
    // MAPCONTROLLED: the mouse went over the map of this window; FALSE when the owner does
    // not follow it (the pane then does not take the keyboard focus either).
    virtual bool setMapControlled() { return false; }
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
    static constexpr int kMoveRestMs = 20;

    BaroPane(InfoPaneOwner* owner, Kind kind, QWidget* parent = nullptr);
    ~BaroPane() override;

    Kind kind() const { return kind_; }
    // FLIGHT: takes the flight, loads its barogram and track and repaints.
    void setFlight(const FlightPtr& flight);
    // The flight's values and markers drawn anew after they changed.
    void redrawFlight();
    FlightPtr flight() const { return flight_; }
    void setOwner(InfoPaneOwner* owner) { owner_ = owner; }
    InfoPaneOwner* owner() const { return owner_; }

    // MOUSECONTROLLED: the mouse buttons and moves reach the display; always in a window,
    // in the editor only while its charts show a flight that has chart values.
    bool mouseControlAllowed() const;
    // The deferred mouse move (tests fire it at once).
    QTimer& moveTimer() { return moveTimer_; }

    // DisplaySurface: what the controller asks.
    bool hasCharts() const override { return kind_ == Kind::Charts; }
    std::optional<bool> baroMap() const override;
    std::optional<QStringList> baroPreset() const override;
    std::optional<bool> bmpAllowed() const override;
    std::optional<bool> redrawOnMouseAction() const override { return kind_ == Kind::Charts; }
    QList<LocationPtr>* locations() override;
    const QList<AirspacePtr>* airspaces() const override;
    // The map-only pane draws its flight as the track of the map.
    std::optional<QList<FlightPtr>> tracks() const override;
    BaroControlWindow* controlWindow() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The tip on the charts in the current language.
    void retranslate();
    // The markers' tip for the pointer at that place of the pane: above it (below the value
    // box where there is no room above), so that the box under the pointer stays readable.
    void showMarkerTip(const QPoint& pointer);
    // The shown tip put back beside the pointer's place in the pane, after its window moved.
    void placeMarkerTip();
    void takeFocus();
    void mapOnlyAction(unsigned code, const QPoint& position);

    InfoPaneOwner* owner_;
    Kind kind_;
    FlightPtr flight_;
    QTimer moveTimer_;
    QPoint pendingMove_;
    bool destroying_ = false;
    // Where the pointer was in the pane when the markers' tip was shown; none while hidden.
    std::optional<QPoint> tipPointer_;
    QPointer<QWidget> watchedWindow_;
};

// What the map preview pane needs of its editor's host.
class MapPreviewHost {
public:
    virtual ~MapPreviewHost();
    virtual bool online() = 0;
    virtual bool closing() { return false; }
    virtual QList<FlightPtr> visibleAndCheckedFlights() = 0;
};

// DTAMAP: the flight's stored map picture when it has one of at least 10,000 bytes,
// otherwise the web map page of the flight (or of the ticked flights), or a local notice
// page when offline or without positions.
class MapPreviewPane : public QWidget {
    Q_OBJECT
public:
    enum PageState { kNoPage = 0, kMapPage = 1, kStoredPicture = 2 };
    static constexpr qint64 kMinPictureBytes = 10000;
    static constexpr int kBusyWaits = 10;
    static constexpr int kBusyWaitMs = 500;

    MapPreviewPane(MapPreviewHost& host, QWidget* parent = nullptr);
    ~MapPreviewPane() override;

    FlightPtr flight() const { return flight_; }
    // Takes the flight without repainting (the editor paints).
    void setFlight(const FlightPtr& flight) { flight_ = flight; }
    // PAINT: shows what belongs to the flight; the page is built again only for another
    // flight or after another page.
    void paintPane();
    // HARDCOPYTOFILE: the picture of the pane as a file, after the browser finished loading
    // (at most 10 waits of 500 ms); FALSE without name or when it stays busy.
    bool hardCopyToFile(const QString& fileName);

    Msizul* browser() const { return browser_; }
    // The display engine's map stands in for the web page when the browser cannot run it.
    BaroPane* mapStandIn() const { return standIn_; }
    static int pageState();
    static void resetShared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool browserRunsScripts() const;
    void showBrowser(bool on);

    MapPreviewHost& host_;
    FlightPtr flight_;
    Msizul* browser_;
    BaroPane* standIn_;
    QImage picture_;
    std::weak_ptr<Flight> builtFor_;
};

}  // namespace vs
