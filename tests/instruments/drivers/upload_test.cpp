// Writing places, airspaces, proximity points and a route to an instrument, choosing the
// places, clearing an instrument.

#include <gtest/gtest.h>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/vario.h"

namespace vs {
namespace {

class Uploader : public Vario {
public:
    QString className() const override { return QStringLiteral("UPLOADER"); }
    QString modelCaption() const override { return QStringLiteral("Uploader"); }
    bool airspaceSupport() const override { return airspaces; }
    int maxWaypointsAtOnce() const override { return limit; }
    bool canDeleteWaypoints() const override { return deleteWaypoints; }
    bool canDeleteAirspaces() const override { return deleteAirspaces; }
    bool canDeleteRoutes() const override { return deleteRoutes; }
    quint32 locationCount() const override { return waypointCount; }
    quint32 airspaceCount() const override { return airspaceCountValue; }
    QByteArray openWaypointSequence(quint32 n) override { return "OPEN," + QByteArray::number(n) + "\r\n"; }
    QByteArray closeWaypointSequence() override { return "CLOSE\r\n"; }
    QByteArray openAirspaceSequence(quint32 n) override { return "AOPEN," + QByteArray::number(n) + "\r\n"; }
    QByteArray openPrxWaypointSequence(quint32 n) override { return "POPEN," + QByteArray::number(n) + "\r\n"; }
    QByteArray location2WaypointSequence(const UploadPlace& p) override { return "WP," + p.name().toLatin1() + "\r\n"; }
    QByteArray location2PrxWaypointSequence(const UploadPlace& p) override {
        return "PRX," + p.name().toLatin1() + "\r\n";
    }
    QList<QByteArray> airspace2WaypointSequence(const UploadPlace& p) override {
        return {"AS1," + p.name().toLatin1() + "\r\n", "AS2\r\n"};
    }
    QList<RouteStep> getRouteSequence(const QList<SelectionEntry>& route, const QString& name) override {
        routeSeen = route.size();
        routeName = name;
        return {RouteStep::sentence("RT1\r\n"), RouteStep::pause(500), RouteStep::sentence("RT2\r\n")};
    }
    bool clearWaypoints() override {
        cleared << "waypoints";
        return true;
    }
    bool clearAirspaces() override {
        cleared << "airspaces";
        return true;
    }
    bool clearRoutes() override {
        cleared << "routes";
        return true;
    }
    bool airspaces = true, deleteWaypoints = false, deleteAirspaces = false, deleteRoutes = false;
    int limit = 0;
    quint32 waypointCount = 0, airspaceCountValue = 0;
    int routeSeen = 0;
    QString routeName;
    QStringList cleared;
};

struct Upload : ::testing::Test {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    std::shared_ptr<Uploader> driver = std::make_shared<Uploader>();
    kit::FakePlaceList list;

    void SetUp() override {
        loadLanguage("ENG");
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
        port->writes.clear();
        clock.clearSleeps();
        dialog.listAdapter.list = &list;
    }
    std::shared_ptr<kit::FakePlace> place(const QString& name, bool airspace = false, double warn = 0) {
        auto p = std::make_shared<kit::FakePlace>(name, "DE", airspace, warn);
        dialog.listAdapter.places.append(p);
        return p;
    }
    QList<QByteArray> written() const {
        QList<QByteArray> out;
        for (const auto& w : port->writes) out << w.bytes;
        return out;
    }
};

TEST_F(Upload, OneWaypointIsFramedAndReported) {
    place("Brauneck");
    place("Wallberg");
    dialog.listAdapter.selected = {1};
    EXPECT_TRUE(driver->writeWaypoints(&dialog));
    EXPECT_EQ(written(), (QList<QByteArray>{"OPEN,1\r\n", "WP,Brauneck\r\n", "CLOSE\r\n"}));
    for (const auto& w : port->writes) EXPECT_FALSE(w.purgeFirst);
    EXPECT_EQ(clock.sleeps(), QList<int>{100});
    EXPECT_FALSE(driver->receiveMode());
    EXPECT_TRUE(dialog.log.textValue().contains("place Brauneck"));
    // The list keeps what was not written.
    ASSERT_EQ(dialog.listAdapter.filled.size(), 1);
    EXPECT_EQ(dialog.listAdapter.filled[0].label, "DE-Wallberg");
    EXPECT_EQ(dialog.listAdapter.currentItem, 1);
    EXPECT_TRUE(dialog.called("enableMap(0)"));
}

TEST_F(Upload, BlocksInOrderWithPacedAirspacesAndProximityTwice) {
    place("Brauneck", false, 400);
    place("TMA Munich", true);
    place("Wallberg");
    dialog.listAdapter.selected = {1, 2, 3};
    EXPECT_TRUE(driver->writeWaypoints(&dialog));
    EXPECT_EQ(written(), (QList<QByteArray>{"OPEN,2\r\n", "WP,Brauneck\r\n", "WP,Wallberg\r\n", "CLOSE\r\n",
                                            "AOPEN,1\r\n", "AS1,TMA Munich\r\n", "AS2\r\n", "POPEN,1\r\n",
                                            "PRX,Brauneck\r\n"}));
    EXPECT_TRUE(port->writes[5].purgeFirst);  // the first sentence of an airspace purges
    EXPECT_FALSE(port->writes[6].purgeFirst);
    EXPECT_EQ(dialog.rangeMax, 4);
    EXPECT_EQ(clock.sleeps(), (QList<int>{100, 100, 50, 100, 50, 50, 100}));
    EXPECT_EQ(dialog.progressValue, 0);
    EXPECT_TRUE(dialog.called("setValue(4)"));
}

TEST_F(Upload, AirspacesStayOutWithoutSupport) {
    driver->airspaces = false;
    place("TMA Munich", true);
    place("Brauneck");
    dialog.listAdapter.selected = {1, 2};
    EXPECT_EQ(driver->getWaypoints(&dialog, false).size(), 1);
    EXPECT_EQ(driver->getWaypoints(&dialog, true).size(), 1);
}

TEST_F(Upload, TooManyWaypointsWritesNothing) {
    kit::ScriptedChooser ui;
    driver->limit = 2;
    place("A1");
    place("A2");
    place("A3");
    dialog.listAdapter.selected = {1, 2, 3};
    driver->writeWaypoints(&dialog);
    EXPECT_TRUE(port->writes.isEmpty());
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(dialog.listAdapter.fillCalls, 0);
    dialog.listAdapter.selected = {1, 2};
    driver->writeWaypoints(&dialog);
    EXPECT_EQ(port->writes.size(), 4);
}

TEST_F(Upload, RouteSentencesWithPausesCountAsOneItem) {
    auto a = place("Start"), b = place("Turn");
    a->routeInfo = std::make_shared<UploadRoutePoint>();
    b->routeInfo = std::make_shared<UploadRoutePoint>();
    list.routePoints_ = {a, b, a};
    dialog.listAdapter.selected = {};
    const QList<SelectionEntry> chosen = driver->getWaypoints(&dialog, false);
    ASSERT_EQ(chosen.size(), 5);  // one plain entry per point, one route entry per visit
    EXPECT_TRUE(driver->writeWaypoints(&dialog));
    EXPECT_EQ(driver->routeSeen, 3);
    EXPECT_EQ(driver->routeName, "Alps");
    const QList<QByteArray> w = written();
    ASSERT_GE(w.size(), 2);
    EXPECT_EQ(w[w.size() - 2], "RT1\r\n");
    EXPECT_EQ(w.last(), "RT2\r\n");
    EXPECT_TRUE(port->writes[w.size() - 2].purgeFirst);
    EXPECT_FALSE(port->writes.last().purgeFirst);
    EXPECT_EQ(clock.sleeps().mid(clock.sleeps().size() - 4), (QList<int>{100, 50, 500, 50}));
    EXPECT_EQ(dialog.rangeMax, 1 + 2);
}

TEST_F(Upload, FailedWriteStopsReportsAndKeepsTheList) {
    place("Brauneck");
    place("Wallberg");
    dialog.listAdapter.selected = {1, 2};
    port->failWriteAt = 1;
    EXPECT_FALSE(driver->writeWaypoints(&dialog));
    EXPECT_EQ(written().size(), 2);  // nothing after the failed one
    EXPECT_EQ(dialog.listAdapter.fillCalls, 0);
    EXPECT_TRUE(dialog.log.textValue().contains("WriteFile failed in Serial:Write."));
    EXPECT_FALSE(driver->busy());
}

TEST_F(Upload, LabelsAndEmptySelections) {
    place("Brauneck");
    auto longName = std::make_shared<kit::FakePlace>("Hochfelln Nord", "DE");
    dialog.listAdapter.places.append(longName);
    const auto all = driver->getWaypoints(&dialog, true);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].label, "DE-Brauneck");
    EXPECT_EQ(all[1].label, "Hochfelln Nord");
    EXPECT_TRUE(driver->getWaypoints(&dialog, false).isEmpty());
    EXPECT_TRUE(driver->writeWaypoints(&dialog));
    EXPECT_TRUE(port->writes.isEmpty());
    EXPECT_EQ(dialog.listAdapter.fillCalls, 0);
}

TEST_F(Upload, ClearingOffersOnlyWhatTheDriverCanDelete) {
    kit::ScriptedChooser ui;
    driver->clearInstrument(&dialog);
    EXPECT_TRUE(ui.offers.isEmpty());  // nothing to delete: no choice at all
    driver->deleteWaypoints = true;
    driver->deleteRoutes = true;
    driver->waypointCount = 12;
    driver->airspaceCountValue = 3;
    ui.choices = {3};
    driver->setReceiveMode(true);
    driver->clearInstrument(&dialog);
    ASSERT_EQ(ui.offers.size(), 1);
    EXPECT_EQ(ui.offers[0].choices.size(), 3);
    EXPECT_EQ(ui.offers[0].preselected, 1);
    EXPECT_EQ(driver->cleared, QStringList{"routes"});
    EXPECT_FALSE(driver->receiveMode());
    driver->deleteAirspaces = true;
    ui.choices = {5};
    driver->clearInstrument(&dialog);
    EXPECT_EQ(ui.offers[1].choices.size(), 5);
    EXPECT_EQ(driver->cleared, (QStringList{"routes", "airspaces", "routes", "waypoints"}));
    driver->waypointCount = 0;
    ui.choices = {0};
    driver->clearInstrument(&dialog);
    EXPECT_EQ(ui.offers[2].choices.size(), 3);  // no waypoints: neither their entry nor "all"
}

}  // namespace
}  // namespace vs
