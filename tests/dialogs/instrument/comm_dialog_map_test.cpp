// The instrument dialog's map column: the map button of waypoint mode, the map taking the
// log's place only when wished and the list holds places, the chosen places and the route on
// the own map and the web map, and what flight mode and the end of an upload bring back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "airspace/airspace_classes.h"
#include "app/config.h"
#include "dialogs/instrument/comm_dialog_map.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/places/web_map_surface.h"
#include "foundation/texts.h"
#include "grab.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/instrument_place.h"
#include "places/location.h"
#include "places/location_list.h"
#include "places/places_classes.h"
#include "places/route_point.h"
#include "windows/display/baro_controller.h"
#include "windows/placeviews/upload_list.h"

namespace vs {
namespace {

class MapProbe : public Vario {
public:
    QString className() const override { return QStringLiteral("H36MAPPROBE"); }
    QString modelCaption() const override { return QStringLiteral("Map probe"); }
    bool wptEnabled() const override { return true; }
    void requestInfo(const RawFlightPtr& = nullptr) override {
        if (commDialog()) commDialog()->setConnected(true);
    }
};

LocationPtr place(const QString& name, double lat, double lon) {
    auto p = std::make_shared<Location>();
    p->name = name;
    p->area = QStringLiteral("DE");
    p->breite = qRound(lat * 100000);
    p->laenge = qRound(lon * 100000);
    p->hoehe = 1000;
    return p;
}

class CommDialogMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage("ENG");
        registerPlacesClasses();
        config = Config::create();
        config->vario = QStringLiteral("H36MAPPROBE");
        setCurrentConfig(config);
        registerDriverClass<MapProbe>("H36MAPPROBE", "VARIO");
        probe->setPort(QStringLiteral("/dev/ttyMapProbe"));
        // Three places near Füssen, one far away in Spain; a two-point route.
        list = LocationList::create();
        for (const LocationPtr& p : {place("Buchenberg", 47.60, 10.75), place("Tegelberg", 47.57, 10.76),
                                     place("Breitenberg", 47.56, 10.60), place("Ager", 42.00, 0.76)})
            list->addLocation(p, false, false);
        uploadList = std::make_unique<LocationUploadList>(list);
    }
    void TearDown() override {
        setCurrentConfig(nullptr);
        DriverRegistry::instance().remove(QStringLiteral("H36MAPPROBE"));
    }
    std::unique_ptr<CommDialogWindow> openInWaypointMode() {
        CommDialogHooks h;
        h.makePort = [this](const QString&, SerialMle*) -> SerialPortPtr {
            return std::make_shared<kit::FakePort>(kit::InstrumentScript(), &clock);
        };
        h.instruments = [this] { return QList<VarioListEntry>{{QStringLiteral("Map probe"), QStringLiteral("H36MAPPROBE"), probe}}; };
        h.places = [this] {
            QList<UploadPlacePtr> places;
            for (const LocationPtr& p : list->locations) places.append(std::make_shared<LocationUploadPlace>(p));
            return places;
        };
        h.placeList = [this]() -> UploadPlaceList* { return uploadList.get(); };
        auto dialog = std::make_unique<CommDialogWindow>(nullptr, h);
        dialog->setAutoConnect(false);
        dialog->show();
        dialog->begin();
        EXPECT_FALSE(dialog->mapButtonShown());  // flight mode: the progress bar's column
        dialog->wptButton();
        EXPECT_TRUE(dialog->waypointMode());
        return dialog;
    }
    // The list box rows (sorted by long name) chosen as the pilot would.
    static void choose(CommDialogWindow& dialog, const QStringList& names) {
        auto* box = dialog.findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS");
        box->clearSelection();
        for (int i = 0; i < box->count(); ++i)
            for (const QString& n : names)
                if (box->item(i)->text().contains(n)) {
                    box->setCurrentRow(i, QItemSelectionModel::Select);
                }
    }
    // The places handed to the map (painting may add stand-ins for missing relief tiles
    // behind them); route points carry their "TPnnn " prefix.
    static QStringList names(const QList<LocationPtr>& places, qsizetype count) {
        QStringList out;
        for (const LocationPtr& p : places.mid(0, count)) out << p->name;
        return out;
    }

    kit::TestClock clock;
    std::shared_ptr<Config> config;
    std::shared_ptr<MapProbe> probe = std::make_shared<MapProbe>();
    LocationListPtr list;
    std::unique_ptr<LocationUploadList> uploadList;
};

TEST_F(CommDialogMapTest, TheMapButtonPutsTheChosenPlacesAndTheRouteOnTheOwnMapInTheLogsPlace) {
    config->ownMaps = true;
    list->addRoutePoint(*list->locations[0]);
    list->addRoutePoint(*list->locations[2]);
    const auto dialog = openInWaypointMode();
    CommDialogMap* map = dialog->mapArea();
    auto* progress = dialog->findChild<QProgressBar*>("ODCPROGRESSBAR");

    // Waypoint mode: the map button (and the route button) instead of the progress bar; the
    // map is not yet wished, so the log stays.
    EXPECT_TRUE(dialog->mapButtonShown());
    EXPECT_TRUE(dialog->routeButtonShown());
    EXPECT_TRUE(progress->isHidden());
    EXPECT_EQ(dialog->mapButtonText(), "<");
    EXPECT_EQ(dialog->findChild<QPushButton*>("_OPSHMAP")->toolTip(), pdbTxt(13228));
    EXPECT_TRUE(dialog->logShown());
    EXPECT_EQ(map->mode(), CommDialogMap::kNoMap);

    choose(*dialog, {"Tegelberg", "Ager"});
    dialog->findChild<QPushButton*>("_OPSHMAP")->click();
    EXPECT_EQ(dialog->mapButtonText(), ">");
    EXPECT_FALSE(dialog->logShown());
    EXPECT_EQ(map->mode(), CommDialogMap::kOwnMap);
    EXPECT_FALSE(map->mapPane()->isHidden());
    EXPECT_TRUE(map->webMap()->widget()->isHidden());
    // With a route: the chosen places, then the route's points, all of them (no distance cut).
    EXPECT_EQ(names(map->locations(), 4), (QStringList{"Ager", "Tegelberg", "TP001 Buchenberg", "TP002 Breitenberg"}));
    ASSERT_EQ(map->routePoints().size(), 2);
    EXPECT_EQ(map->routePoints()[0]->breite, 4760000);
    // The display engine drew the places and the route line.
    map->mapPane()->repaintDisplay();
    BaroGraphicsController* c = map->graphicsController();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->getDrawObject("LOC1"), nullptr);
    EXPECT_NE(c->getDrawObject("ROUTE"), nullptr);
    QCoreApplication::sendPostedEvents();  // the layout gives the map the log's room
    EXPECT_EQ(map->mapPane()->height(), dialog->findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS")->height());

    // The end of an upload brings the log and the progress bar back; the wish stays, and the
    // pilot's next choice shows the map again after the pause.
    dialog->enableMap(false);
    EXPECT_TRUE(dialog->logShown());
    EXPECT_FALSE(progress->isHidden());
    EXPECT_FALSE(dialog->mapButtonShown());
    EXPECT_EQ(map->mode(), CommDialogMap::kNoMap);
    EXPECT_TRUE(dialog->mapWished());
    choose(*dialog, {"Tegelberg"});
    EXPECT_TRUE(dialog->mapTimerActive());
    EXPECT_EQ(map->mode(), CommDialogMap::kOwnMap);
    dialog->showSelectedLocationsNow();
    EXPECT_EQ(names(map->locations(), 3), (QStringList{"Tegelberg", "TP001 Buchenberg", "TP002 Breitenberg"}));
    QCoreApplication::sendPostedEvents();
    test::grabIfAsked(*dialog, QStringLiteral("comm_dialog_map_own"));

    // Back to the flights: map and its buttons go; the wish survives the switch, and the map
    // button in flight mode (never visible there) would drop it.
    dialog->wptButton();
    EXPECT_FALSE(dialog->waypointMode());
    EXPECT_FALSE(dialog->mapButtonShown());
    EXPECT_FALSE(dialog->routeButtonShown());
    EXPECT_TRUE(dialog->logShown());
    EXPECT_EQ(map->mode(), CommDialogMap::kNoMap);
    EXPECT_TRUE(dialog->mapWished());
    dialog->wptButton();
    EXPECT_EQ(map->mode(), CommDialogMap::kOwnMap);
    EXPECT_FALSE(dialog->logShown());
    dialog->wptButton();
    dialog->toggleMap();
    EXPECT_FALSE(dialog->mapWished());
}

TEST_F(CommDialogMapTest, WithoutARouteTheOwnMapKeepsNearPlacesAndTheWebMapAll) {
    const auto dialog = openInWaypointMode();
    CommDialogMap* map = dialog->mapArea();
    EXPECT_FALSE(dialog->routeButtonShown());
    choose(*dialog, {"Buchenberg", "Ager", "Breitenberg"});
    dialog->findChild<QListWidget*>("COMMDIALOGLISTBOXFLIGHTS")->setCurrentRow(
        2, QItemSelectionModel::NoUpdate);  // Buchenberg, the current row, is the reference

    // Web map (own maps not preferred): every chosen place, the current one first.
    dialog->toggleMap();
    EXPECT_EQ(map->mode(), CommDialogMap::kWebMap);
    EXPECT_FALSE(map->webMap()->widget()->isHidden());
    QStringList labels;
    for (const WebMapPlace& p : map->webMap()->markers()) labels << p.label.section(QStringLiteral(" ["), 0, 0);
    EXPECT_EQ(labels, (QStringList{"DE-Buchenberg", "DE-Ager", "DE-Breitenberg"}));
    QCoreApplication::sendPostedEvents();
    test::grabIfAsked(*dialog, QStringLiteral("comm_dialog_map_web"));

    // Own map: Ager, 650 km from the reference place, is left out.
    config->ownMaps = true;
    dialog->toggleMap();
    dialog->toggleMap();
    EXPECT_EQ(map->mode(), CommDialogMap::kOwnMap);
    EXPECT_EQ(names(map->locations(), 2), (QStringList{"Buchenberg", "Breitenberg"}));
    EXPECT_FALSE(names(map->locations(), 100).contains("Ager"));
    EXPECT_TRUE(map->routePoints().isEmpty());

    // Every place deleted from the list: the map gives way to the log though it is wished.
    dialog->markAll();
    dialog->deleteSelectedPlaces();
    EXPECT_TRUE(dialog->mapWished());
    EXPECT_EQ(dialog->mapButtonText(), "<");
    EXPECT_TRUE(dialog->logShown());
    EXPECT_EQ(map->mode(), CommDialogMap::kNoMap);
}

}  // namespace
}  // namespace vs
