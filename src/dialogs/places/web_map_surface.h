#pragma once
// The web side of the map dialogs: what the browser surface shows (a blank page, a web
// address, a notice, or the places on the web map) and what it knows of the map (its
// visible bounds and the markers the pilot set or moved), kept in a cache that the
// dialogs read at once.
//
// BrowserWebMap is the surface on the program's browser control. With the web engine it
// shows the program's map page: the dialog hands it the map data text (showMapData, through
// the engine, never the desktop's clipboard) and reads back what the page last reported:
// the visible bounds (its "result") and the markers the pilot set or moved (its
// "locations"); the page also tells when the pilot pressed the space bar on it ("key"). Where no engine runs, the control is a text browser: the places
// show as a list with a link to the web map of their area in the desktop's browser, and the
// area reported is the box around them.
//
//   auto map = std::make_unique<BrowserWebMap>(dialog);
//   if (map->scripted()) map->showMapData(text); else map->showPlaces(places);
//   map->bounds();  map->markerText();
//
// User-interface thread only.

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "geo/geo_point.h"
#include "places/location.h"

class QWidget;

namespace vs {

class Msizul;

// Where the web map lives: the map page of the tile server, "%1" the zoom, "%2" and "%3"
// latitude and longitude (OpenStreetMap's by default).
struct WebMapSettings {
    QString mapAddress = QStringLiteral("https://www.openstreetmap.org/#map=%1/%2/%3");
};
WebMapSettings& webMapSettings();

// One place as the web map receives it.
struct WebMapPlace {
    QString label;      // the tool tip's first line
    QString tooltip;    // every line of the tool tip
    double latitude = 0;
    double longitude = 0;
    qint32 altitude = 0;
    bool routePoint = false;
    bool airspace = false;
    QList<QPair<double, double>> outline;  // airspaces: their points, degrees
    bool operator==(const WebMapPlace& other) const = default;
};
WebMapPlace webMapPlace(const Location& place, bool routePoint = false);

class WebMapSurface {
public:
    virtual ~WebMapSurface();
    virtual QWidget* widget() = 0;
    virtual void showBlank() = 0;
    virtual void showAddress(const QUrl& address) = 0;
    // A page made by the program (notices).
    virtual void showHtml(const QString& html) = 0;
    // The web map with the places, the first one centred.
    virtual void showPlaces(const QList<WebMapPlace>& places) = 0;
    // The cache: the area the map shows (nothing before a map was shown), the places it
    // holds as markers, and the marker text of places the pilot set or moved.
    virtual std::optional<GeoRectangle> bounds() const = 0;
    virtual QList<WebMapPlace> markers() const = 0;
    virtual QString markerText() const { return {}; }
    // TRUE when the surface runs the program's map page.
    virtual bool scripted() const { return false; }
    // The map page with the map data text (records joined by form feeds); an empty text
    // shows the map without places, ready for the pilot's first marker.
    virtual void showMapData(const QString& /*text*/) {}
    // The map data text replaced while the page stays as it is: the page reads it again for
    // its hint when the language changes.
    virtual void replaceMapData(const QString& /*text*/) {}
    // Told the name of each report of the map page ("locations", "key", ...) as it comes.
    virtual void setReportHandler(std::function<void(const QString& name)> /*handler*/) {}
    // The print preview of what the surface shows.
    virtual void printPreview() {}
};

class BrowserWebMap : public WebMapSurface {
public:
    explicit BrowserWebMap(QWidget* parent);
    ~BrowserWebMap() override;
    QWidget* widget() override;
    void showBlank() override;
    void showAddress(const QUrl& address) override;
    void showHtml(const QString& html) override;
    void showPlaces(const QList<WebMapPlace>& places) override;
    std::optional<GeoRectangle> bounds() const override;
    QList<WebMapPlace> markers() const override { return markers_; }
    QString markerText() const override;
    bool scripted() const override;
    void showMapData(const QString& text) override;
    void replaceMapData(const QString& text) override;
    void setReportHandler(std::function<void(const QString& name)> handler) override;
    void printPreview() override;
    Msizul* browser() const { return browser_; }
    // The page's text as last given (for tests and the print preview).
    QString html() const { return html_; }

private:
    Msizul* browser_;
    QString html_;
    QString tempPage_;  // the page file of the last notice, deleted with the next one
    std::optional<GeoRectangle> bounds_;
    QList<WebMapPlace> markers_;
    std::function<void(const QString& name)> reportHandler_;
};

// The box around the places (airspace outlines included); nothing without places.
std::optional<GeoRectangle> boxOfPlaces(const QList<WebMapPlace>& places);
// The web map of the box (or of one point) in the desktop's browser: the tile server's
// map page from the settings, the centre and a zoom that holds the box.
QUrl webMapAddress(const std::optional<GeoRectangle>& box);

// The map page's bounds text "((south, west), (north, east))" as a rectangle; nothing for
// any other text.
std::optional<GeoRectangle> rectangleFromBoundsText(const QString& text);

// PROPERHTML: a fragment wrapped into document and body tags unless its first 40
// characters hold "<BODY>" (any case).
QString properHtml(const QString& text);
// FULLURL: the web map service's search address for one place; the label and name are
// passed as encoded query text.
QString fullUrl(const QString& location, const QString& name = {}, const QString& label = {});
// The notices of the browser surface.
QString offlineText();
QString noLocationText();

}  // namespace vs
