#pragma once
// What the place view tests share: a program folder of their own, the classes registered,
// English texts, a scripted user interface that also records choices and file dialogs, a
// global place list, and an owner window that records what the views ask of it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "airspace/airspace.h"
#include "airspace/airspace_classes.h"
#include "app/config.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "places/location_list.h"
#include "places/places_classes.h"
#include "places/places_settings.h"
#include "test_support.h"
#include "tracks/thermal.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_views_services.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace vs::test {

// The scripted interface, recording the choices offered and the file dialogs' folders.
class RecordingUi : public ScriptedUi {
public:
    struct Choice {
        QString prompt;
        QStringList options;
        int preselected = 0;
    };
    QList<Choice> offered;
    QStringList dialogFolders;
    QStringList dialogFilters;

    int choose(const QString& prompt, const QStringList& options, int preselected) override {
        offered.append({prompt, options, preselected});
        return ScriptedUi::choose(prompt, options, preselected);
    }
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override {
        dialogFolders.append(folder);
        dialogFilters.append(filter);
        return ScriptedUi::openFileName(caption, folder, filter);
    }
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override {
        dialogFolders.append(folder);
        dialogFilters.append(filter);
        return ScriptedUi::saveFileName(caption, folder, filter);
    }
};

// An owner window that offers what a test switches on and counts the calls.
class RecordingOwner : public PlaceListOwner {
public:
    QWidget* widget = nullptr;
    int shown = 0;
    int routeLists = 0;
    int menus = 0;
    int captions = 0;
    int autoSorts = 0;
    int selections = 0;
    int gets = 0;
    int oks = 0;
    std::optional<QString> mode;
    std::optional<GeoRectangle> area;
    bool maps = true;
    std::optional<QString> info;
    std::optional<bool> mapHasControl;
    std::optional<bool> drags;
    std::optional<QString> sym;
    bool waypoints = true;
    LocationListAdapter* main = nullptr;
    // Called inside the selection report (the owner may change the selection).
    std::function<void()> onSelect;

    QWidget* ownerWidget() override { return widget; }
    bool showSelectedLocations() override { return ++shown, true; }
    bool showRouteList() override { return ++routeLists, true; }
    void refreshMenu() override { ++menus; }
    void updateCaption() override { ++captions; }
    bool performAutoSort(bool) override { return ++autoSorts, true; }
    std::optional<QString> sortMode() const override { return mode; }
    void setSortMode(const QString& m) override { mode = m; }
    std::optional<GeoRectangle> visibleRectangle() override { return area; }
    bool mapsActive() const override { return maps; }
    std::optional<QString> listInfo() const override { return info; }
    void setListInfo(const QString& text) override {
        if (info) info = text;
    }
    bool onMainListBoxSelect() override {
        ++selections;
        if (onSelect) onSelect();
        return true;
    }
    bool waypointMode() const override { return waypoints; }
    void pshGet() override { ++gets; }
    void pshOk() override { ++oks; }
    std::optional<bool> mapControlled() const override { return mapHasControl; }
    void setMapControlled(bool on) override {
        if (mapHasControl) mapHasControl = on;
    }
    std::optional<bool> dragging() const override { return drags; }
    void setDragging(bool on) override {
        if (drags) drags = on;
    }
    std::optional<QString> symName() const override { return sym; }
    LocationListAdapter* mainListAdapter() override { return main; }
};

class PlaceViewsTest : public ::testing::Test {
protected:
    PlaceViewsTest() {
        registerPlacesClasses();
        loadLanguage(QStringLiteral("ENG"));
        reset();
        setUiServices(&ui);
        setCurrentConfig(Config::create());
        global = LocationList::create();
        LocationList::setGlobalList(global);
        window.resize(400, 500);
        owner.widget = &window;
    }
    ~PlaceViewsTest() override {
        setUiServices(nullptr);
        reset();
    }

    static void reset() {
        placesSettings() = PlacesSettings{};
        placesSettings().versionText = QStringLiteral("1.8.067");
        placesServices() = PlacesServices{};
        placeViewsServices() = PlaceViewsServices{};
        placeViewsSettings() = PlaceViewsSettings{};
        setPlacesChanged(false);
        LocationList::setGlobalList(nullptr);
        LocationListAdapter::setAirspaceToggleState(false);
        funGlobal(GlobalAction::Kill, QStringLiteral("LOCATIONCLIPBOARD"));
    }

    // A place at a position in degrees.
    static LocationPtr place(const QString& name, double lat, double lon, qint32 alt = 0,
                             const QString& area = {}, const QString& shortName = {}) {
        auto p = std::make_shared<Location>();
        p->name = name;
        p->area = area;
        p->shortName = shortName;
        p->breite = qRound(lat * 100000);
        p->laenge = qRound(lon * 100000);
        p->hoehe = alt;
        return p;
    }

    // An airspace of class and floor (metres) over the box in degrees.
    static std::shared_ptr<Airspace> airspace(const QString& name, const QString& klasse, double south, double west,
                                              double north, double east, int floorMetres = 0) {
        auto a = std::make_shared<Airspace>();
        a->name = name;
        a->shortName = name;
        a->setKlasse(klasse);
        a->setFloor(floorMetres == 0 ? QStringLiteral("GND") : QString::number(floorMetres) + QStringLiteral("m MSL"));
        a->setCeiling(QStringLiteral("FL100"));
        a->addPoint(std::make_shared<AirspacePoint>(south, west));
        a->addPoint(std::make_shared<AirspacePoint>(north, west));
        a->addPoint(std::make_shared<AirspacePoint>(north, east));
        a->addPoint(std::make_shared<AirspacePoint>(south, east));
        a->recalc();
        return a;
    }

    // A grid of the owner window, bound to the global list and filled from it.
    std::unique_ptr<LocationListView> grid(bool fill = true) {
        auto g = std::make_unique<LocationListView>(&owner, &window);
        g->setViewGeometry(QRect(0, 0, 380, 480));
        g->adapter()->setAirspaceFilter(QStringLiteral(",CTR,R,Q,A,B,C,D,E,F,W,FAI1,FAI2,FAI3,FAIC,"));
        if (fill) g->adapter()->getContents();
        return g;
    }

    // The names of the places in the rows as shown (display order).
    static QStringList shownNames(LocationListView& g) {
        QStringList names;
        QAbstractItemModel* m = g.model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const int record = m->index(r, 1).data(PlaceRowModel::RecordRole).toInt();
            names.append(g.getItemValue(record)->name);
        }
        return names;
    }

    static QString dataPath(const QString& name) { return QStringLiteral(VS_TEST_DATA "/") + name; }
    static QString sharedPath(const QString& name) { return QStringLiteral(VS_SHARED_DATA "/") + name; }

    // Lets the events of the given milliseconds run.
    static void runEvents(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Lets a running single-shot timer expire now, once (a handler may start it again with
    // its own delay).
    static void expire(QTimer& timer) {
        if (!timer.isActive()) return;
        timer.start(0);
        QElapsedTimer guard;
        guard.start();
        while (timer.isActive() && timer.interval() == 0 && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    TempProgramFolder folder;
    RecordingUi ui;
    QWidget window;
    RecordingOwner owner;
    LocationListPtr global;
};

}  // namespace vs::test
