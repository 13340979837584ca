// An upload to an instrument from the program's own place list with a route: the list box and
// the list hand the upload new wrappers of their places on every call, so the upload must tell
// places apart by the place itself.

#include <QMap>
#include <algorithm>

#include "instrument_kit.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/vario.h"
#include "places/route_point.h"
#include "windows/placeviews/location_list_box.h"
#include "windows/placeviews/placeviews_fixture.h"
#include "windows/placeviews/upload_list.h"

namespace vs::test {
namespace {

// Writes one sentence per place and the route as one sentence per point.
class RouteUploader : public Vario {
public:
    QString className() const override { return QStringLiteral("ROUTEUPLOADER"); }
    QString modelCaption() const override { return QStringLiteral("Route uploader"); }
    QByteArray openWaypointSequence(quint32 n) override { return "OPEN," + QByteArray::number(n) + "\r\n"; }
    QByteArray closeWaypointSequence() override { return "CLOSE\r\n"; }
    QByteArray location2WaypointSequence(const UploadPlace& p) override { return "WP," + p.name().toUtf8() + "\r\n"; }
    QList<RouteStep> getRouteSequence(const QList<SelectionEntry>& route, const QString&) override {
        QList<RouteStep> steps;
        for (const SelectionEntry& e : route) steps << RouteStep::sentence("RT," + e.place->name().toUtf8() + "\r\n");
        return steps;
    }
};

// The recording dialog, showing the program's list box in place of the kit's list.
class ListBoxCommDialog : public kit::RecordingCommDialog {
public:
    ListBoxCommDialog(kit::TestClock* clock, LocationListAdapter* places)
        : RecordingCommDialog(clock), upload_(places) {}
    UploadListAdapter* adapter() override { return &upload_; }
    UploadPlaceList* locationList() override { return upload_.locationList(); }

private:
    PlaceUploadList upload_;
};

class RouteUploadTest : public PlaceViewsTest {
protected:
    RouteUploadTest() {
        for (const char* n : {"Alpha", "Bravo", "Charlie"}) {
            global->locations.append(place(n, 47 + (n[0] - 'A') * 0.05, 11));
            places[n] = global->locations.last();
        }
        box = std::make_unique<LocationListBox>(&owner, &window);
        box->adapter()->setLocationList(global);  // as the instrument dialog binds its list
        box->adapter()->getContents();
        // A route Alpha, Bravo and Alpha again as the very same point (as a route read from a
        // file that refers to one point twice).
        global->addRoutePoint(*places["Alpha"]);
        global->addRoutePoint(*places["Bravo"]);
        global->routePoints->locations.append(global->routePoints->locations.first());
        global->calcRoute();
        dialog = std::make_unique<ListBoxCommDialog>(&clock, box->adapter());
    }
    QList<QByteArray> written() const {
        QList<QByteArray> out;
        for (const auto& w : port->writes) out << w.bytes;
        return out;
    }
    QStringList boxNames() const {
        QStringList names;
        for (int i = 1; i <= box->adapter()->itemCount(); ++i) names << box->adapter()->getItemValue(i)->name;
        return names;
    }

    QMap<QString, LocationPtr> places;
    std::unique_ptr<LocationListBox> box;
    kit::TestClock clock;
    std::unique_ptr<ListBoxCommDialog> dialog;
    std::shared_ptr<kit::FakePort> port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    std::shared_ptr<RouteUploader> driver = std::make_shared<RouteUploader>();
};

TEST_F(RouteUploadTest, RoutePointsAreWrittenOnceAndLeaveTheList) {
    ASSERT_TRUE(dialog->connectDriver(driver, port, "/dev/ttyUSB0"));
    port->writes.clear();
    ASSERT_EQ(boxNames(), (QStringList{"Alpha", "Bravo", "Charlie"}));
    box->selectItem(3);

    // One plain entry per point object, one route entry per visit.
    const QList<SelectionEntry> chosen = driver->getWaypoints(dialog.get(), false);
    ASSERT_EQ(chosen.size(), 1 + 2 + 2 + 1);
    EXPECT_EQ(std::count_if(chosen.begin(), chosen.end(), [](const SelectionEntry& e) { return e.routePoint; }), 3);

    EXPECT_TRUE(driver->writeWaypoints(dialog.get()));
    const QByteArray alpha = global->routePoints->locations[0]->name.toUtf8();  // "TPnnn Alpha"
    const QByteArray bravo = global->routePoints->locations[1]->name.toUtf8();
    EXPECT_EQ(written(), (QList<QByteArray>{"OPEN,3\r\n", "WP,Charlie\r\n", "WP," + alpha + "\r\n",
                                            "WP," + bravo + "\r\n", "CLOSE\r\n", "RT," + alpha + "\r\n",
                                            "RT," + bravo + "\r\n", "RT," + alpha + "\r\n"}));
    // The list keeps the places that were not written; no route point comes back into it.
    EXPECT_EQ(boxNames(), (QStringList{"Alpha", "Bravo"}));
    EXPECT_EQ(box->adapter()->getItemValue(1), places["Alpha"]);
}

// A place told apart by its record, however often it is wrapped; any other upload place by
// itself.
TEST_F(RouteUploadTest, PlacesAreTheSameByTheirRecord) {
    const LocationPtr alpha = places["Alpha"];
    EXPECT_EQ(placeIdentity(LocationUploadPlace(alpha)), placeIdentity(LocationUploadPlace(alpha)));
    EXPECT_NE(placeIdentity(LocationUploadPlace(alpha)), placeIdentity(LocationUploadPlace(places["Bravo"])));
    const kit::FakePlace fake(QStringLiteral("Alpha"));
    EXPECT_EQ(placeIdentity(fake), static_cast<const void*>(&fake));
}

}  // namespace
}  // namespace vs::test
