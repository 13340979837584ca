/*
 * Puts the process-wide state the places dialog depends on into a known condition before each test
 * and takes parts of it out again afterwards. PlacesTest installs texts, config, view services, a
 * scripted user interface and an empty global list, and offers builders for places and airspaces.
 * FakeWebMap records what the dialog sends to its map and answers from public fields which a test
 * can set; report() calls the handler the dialog installed, as the page would.
 */
#pragma once
// What the places dialog tests share: a program folder of their own, the classes
// registered, English texts, a scripted user interface, a global place list, and a web
// map that records what it was given.

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "airspace/airspace.h"
#include "airspace/airspace_classes.h"
#include "app/config.h"
#include "app/startup_tables.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "places/location_list.h"
#include "places/places_classes.h"
#include "places/places_settings.h"
#include "test_support.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/place_views_services.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the global namespace,
// where QString is declared.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vs::test {

class FakeWebMap : public WebMapSurface {
public:
    // The parent widget owns the new widget through Qt, so this class does not delete it.
    explicit FakeWebMap(QWidget* parent) : widget_(new QWidget(parent)) {}
    QWidget* widget() override { return widget_; }
    void showBlank() override { ++blanks; }
    void showAddress(const QUrl& address) override { addresses.append(address); }
    void showHtml(const QString& html) override { pages.append(html); }
    void showPlaces(const QList<WebMapPlace>& places) override {
        // Each call replaces the former places, and markers() then gives back this same list; the
        // counter tells repeated displays apart.
        shown = places;
        ++displays;
    }
    std::optional<GeoRectangle> bounds() const override { return area; }
    QList<WebMapPlace> markers() const override { return shown; }
    QString markerText() const override { return marked; }
    bool scripted() const override { return runsPage; }
    void showMapData(const QString& text) override { data.append(text); }
    void setReportHandler(std::function<void(const QString& name)> handler) override { reportTo = std::move(handler); }
    // The page reports, as the program's map page does when the pilot acts on it.
    void report(const QString& name) {
        if (reportTo) reportTo(name);
    }

    QWidget* widget_;
    bool runsPage = false;  // as the map page on the web engine
    QStringList data;       // the map data texts handed over
    QString marked;         // the page's "locations"
    std::function<void(const QString&)> reportTo;
    int blanks = 0;
    int displays = 0;
    QList<QUrl> addresses;
    QStringList pages;
    QList<WebMapPlace> shown;
    // Empty until a test sets it, so bounds() reports no visible region by default.
    std::optional<GeoRectangle> area;
};

class PlacesTest : public ::testing::Test {
protected:
    PlacesTest() {
        registerPlacesClasses();
        loadLanguage(QStringLiteral("ENG"));
        setConstants();
        setUiServices(&ui);
        setCurrentConfig(Config::create());
        // Replacing the whole structure drops callbacks left by an earlier test, which may have
        // captured a fixture that no longer exists.
        placeViewsServices() = PlaceViewsServices{};
        // No watcher threads on the tester's download folder.
        DlgLocations::downloadWatchFactory() = nullptr;
        global = LocationList::create();
        LocationList::setGlobalList(global);
    }
    ~PlacesTest() override {
        // The interface object is a member and dies right after this body, so the global pointer
        // to it must be cleared first.
        setUiServices(nullptr);
        LocationList::setGlobalList(nullptr);
        // Places copied in one test would otherwise still be on offer in the next.
        funGlobal(GlobalAction::Kill, QStringLiteral("LOCATIONCLIPBOARD"));
    }

    static LocationPtr place(const QString& name, double lat, double lon, qint32 alt = 0) {
        auto p = std::make_shared<Location>();
        p->name = name;
        // Coordinates are whole numbers of 1/100000 degree: 47.66 becomes 4766000. Rounding keeps
        // a product just below the whole number from losing one unit.
        p->breite = qRound(lat * 100000);
        p->laenge = qRound(lon * 100000);
        p->hoehe = alt;
        return p;
    }
    static std::shared_ptr<Airspace> airspace(const QString& name, double south, double west, double north,
                                              double east) {
        auto a = std::make_shared<Airspace>();
        a->name = name;
        a->shortName = name;
        a->setKlasse(QStringLiteral("D"));
        a->setFloor(QStringLiteral("GND"));
        a->setCeiling(QStringLiteral("FL100"));
        // The corners run south-west, north-west, north-east, south-east, without repeating the
        // first. recalc() comes after them because it works on the finished outline.
        a->addPoint(std::make_shared<AirspacePoint>(south, west));
        a->addPoint(std::make_shared<AirspacePoint>(north, west));
        a->addPoint(std::make_shared<AirspacePoint>(north, east));
        a->addPoint(std::make_shared<AirspacePoint>(south, east));
        a->recalc();
        return a;
    }
    // The macro must expand to a string literal, since it is joined to "/" at compile time.
    static QString dataPath(const QString& name) { return QStringLiteral(VS_TEST_DATA "/") + name; }

    TempProgramFolder folder;
    ScriptedUi ui;
    LocationListPtr global;
};

}  // namespace vs::test
