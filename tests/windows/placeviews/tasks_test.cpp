// Tasks and flights by address from a local server: the clipboard's address offered once and
// fetched only when the pilot agrees, planner tasks numbered and made the route, a second
// task replacing the first, other GPX files, IGC flights, refusals on the global list, and
// answers that are no task or too large.

#include "local_http_server.h"
#include "places/place_import.h"
#include "windows/placeviews/placeviews_fixture.h"
#include "wiring/place_wiring.h"

namespace vs::test {
namespace {

QByteArray gpx(const QStringList& names, const QString& title) {
    QByteArray text = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"planner\">\n<metadata><name>" +
                      title.toUtf8() + "</name></metadata>\n";
    int i = 0;
    for (const QString& n : names) {
        text += "<wpt lat=\"47." + QByteArray::number(100000 + i * 7311) + "\" lon=\"11." +
                QByteArray::number(200000 + i * 5113) + "\"><ele>1200</ele><name>" + n.toUtf8() + "</name></wpt>\n";
        ++i;
    }
    return text + "</gpx>\n";
}

// A small flight: 150 fixes two seconds apart, climbing eastwards and gliding back down.
QByteArray igc() {
    QByteArray text = "AXXXtest\r\nHFDTE150823\r\nHFPLTPILOTINCHARGE:Test\r\n";
    for (int i = 0; i < 150; ++i) {
        const int seconds = 10 * 3600 + i * 2;
        const int alt = i < 100 ? 1000 + i * 5 : 1500 - (i - 100) * 8;
        const int minutesLon = 12000 + i * 10;  // thousandths of a minute
        text += QString::asprintf("B%02d%02d%02d4712000N011%05dEA%05d%05d\r\n", seconds / 3600, seconds / 60 % 60,
                                  seconds % 60, minutesLon, alt, alt)
                    .toLatin1();
    }
    return text + "GABCDEF\r\n";
}

class TasksTest : public PlaceViewsTest {
protected:
    TasksTest() {
        placeViewsServices().online = [] { return true; };
        placeViewsServices().isTopMostWindow = [](PlaceListOwner*) { return true; };
        placeViewsServices().clipboardText = [this] { return clipboard; };
        placeViewsSettings().plannerAddress = server.url(QStringLiteral("/planner"));
        server.handler = [this](const QByteArray& target) -> LocalHttpServer::Answer {
            const auto it = bodies.find(QString::fromLatin1(target));
            if (it == bodies.end()) return {404, "no such file"};
            return {200, it.value()};
        };
        g = grid();
        own->locations.append(place(QStringLiteral("Home"), 47.5, 11.5));
        g->adapter()->setLocationList(own);
        g->adapter()->getContents();
    }

    QStringList names() { return shownNames(*g); }

    LocalHttpServer server;
    QHash<QString, QByteArray> bodies;
    QString clipboard;
    LocationListPtr own = LocationList::create();
    std::unique_ptr<LocationListView> g;
};

TEST_F(TasksTest, ClipboardAddressOfferedOnceAndFetchedOnlyWhenAccepted) {
    bodies["/tasks/a.gpx"] = gpx({"Alpha", "Bravo"}, "a");
    bodies["/tasks/b.gpx"] = gpx({"Charlie"}, "b");
    clipboard = server.url("/tasks/a.gpx");
    ui.answers = {7};  // No
    g->adapter()->checkClipboard();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes.first().text.contains("127.0.0.1"));
    EXPECT_TRUE(server.targets.isEmpty());
    g->adapter()->checkClipboard();  // asked once only
    EXPECT_EQ(ui.boxes.size(), 1);

    clipboard = server.url("/tasks/b.gpx");
    ui.answers = {6};  // Yes
    g->adapter()->checkClipboard();
    EXPECT_EQ(server.targets, (QList<QByteArray>{"/tasks/b.gpx"}));
    EXPECT_EQ(names(), (QStringList{"Charlie", "Home"}));
    EXPECT_FALSE(own->hasRoutePoint());  // not a planner task: no route
    EXPECT_EQ(clipboard, server.url("/tasks/b.gpx"));  // the pilot's clipboard is left alone

    // Texts that are no task address are not offered.
    for (const QString& text : {QStringLiteral("ftp://127.0.0.1/a.gpx"), QStringLiteral("see http://x/a.gpx"),
                                QStringLiteral("http://127.0.0.1/readme.txt")}) {
        clipboard = text;
        g->adapter()->checkClipboard();
    }
    EXPECT_EQ(ui.boxes.size(), 2);
}

TEST_F(TasksTest, NothingOfferedOnTheGlobalListOrOffTop) {
    bodies["/f.igc"] = igc();
    clipboard = server.url("/f.igc");
    g->adapter()->setLocationList(global);
    g->adapter()->checkClipboard();
    g->adapter()->getIgc();
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text, pdbTxt(14124));
    g->adapter()->getGpx(server.url("/t.gpx"));
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(14118));
    EXPECT_TRUE(server.targets.isEmpty());

    g->adapter()->setLocationList(own);
    placeViewsServices().isTopMostWindow = [](PlaceListOwner*) { return false; };
    g->adapter()->checkClipboard();
    EXPECT_EQ(ui.boxes.size(), 2);
}

TEST_F(TasksTest, PlannerTriangleBecomesTheRouteAndASecondReplacesIt) {
    bodies["/planner/task.gpx"] = gpx({"TP0", "TP1", "TP2", "TP3", "TP4", "TPL"}, "FAI triangle");
    g->adapter()->getGpx(server.url("/planner/task.gpx"));
    const QString tp = pdbTxt(14122);
    QStringList expected{"FAI-Land", "FAI-Start", tp + " 1", tp + " 2", tp + " 3", "Home"};
    expected.sort();
    QStringList shown = names();
    shown.sort();
    EXPECT_EQ(shown, expected);
    ASSERT_EQ(own->routePoints->count(), 5);
    QStringList routeNames;
    for (const LocationPtr& p : own->routePoints->locations) routeNames << p->name;
    EXPECT_TRUE(routeNames.join(',').contains("Start")) << routeNames.join(',').toStdString();
    EXPECT_FALSE(routeNames.join(',').contains("FAI-"));
    EXPECT_EQ(g->selectedCount(), 1);
    EXPECT_TRUE(g->getItemValue(g->firstSelected())->turnPoint);

    // The next task: the pilot lets the old task's places go.
    bodies["/planner/next.gpx"] = gpx({"W1", "W2"}, "flat");
    ui.answers = {6};
    g->adapter()->getGpx(server.url("/planner/next.gpx"));
    shown = names();
    shown.sort();
    const QString other = pdbTxt(14123);
    EXPECT_EQ(shown, (QStringList{"Home", other + " 1", other + " 2"}));
    EXPECT_EQ(own->routePoints->count(), 2);

    // ... or keeps them: they stay as places of their own.
    bodies["/planner/third.gpx"] = gpx({"X1"}, "flat");
    ui.answers = {7};
    g->adapter()->getGpx(server.url("/planner/third.gpx"));
    EXPECT_EQ(g->itemCount(), 4);
    EXPECT_EQ(own->routePoints->count(), 1);
}

TEST_F(TasksTest, FlightByAddressGivesItsPlaces) {
    // The flight is read as the program reads it: through the main window's IGC import.
    installPlaceFileReaders();
    bodies["/flights/f.igc"] = igc();
    g->adapter()->getIgc(server.url("/flights/f.igc"));
    setIgcFlightReader({});
    EXPECT_EQ(server.targets.size(), 1);
    EXPECT_GE(g->itemCount(), 3) << names().join(',').toStdString();
    // No error of the download (the terrain layer may tell once that its tiles are missing).
    for (const ShownBox& b : ui.boxes) EXPECT_NE(b.caption, pdbTxt(14125)) << b.text.toStdString();
}

TEST_F(TasksTest, AnswersThatAreNoTaskOrTooLarge) {
    bodies["/page.gpx"] = "<html><body>not a task</body></html>";
    g->adapter()->getGpx(server.url("/page.gpx"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(g->itemCount(), 1);

    bodies["/page.igc"] = "<html>nope</html>";
    g->adapter()->getIgc(server.url("/page.igc"));
    EXPECT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(g->itemCount(), 1);

    placeViewsSettings().maxTaskBytes = 100;
    bodies["/big.gpx"] = gpx({"Alpha", "Bravo", "Charlie", "Delta"}, "big");
    g->adapter()->getGpx(server.url("/big.gpx"));
    EXPECT_EQ(g->itemCount(), 1);

    // A missing file: nothing pasted, no message of its own.
    g->adapter()->getGpx(server.url("/missing.gpx"));
    EXPECT_EQ(g->itemCount(), 1);
    EXPECT_EQ(ui.boxes.size(), 2);
}

}  // namespace
}  // namespace vs::test
