// The barogram window's CSV export: the text of the samples, the file name by smoothing
// and zoom, the write into the chosen file and a failed write told.

#include <QComboBox>
#include <QKeyEvent>
#include <QFile>
#include <QSlider>
#include <QTemporaryDir>

#include "editor_fixture.h"
#include "tracks/barogram.h"
#include "windows/display/baro_controller.h"
#include "windows/editors/baro_window.h"
#include "places/location_list.h"
#include "logbook/flight_columns.h"

namespace vs::test {
namespace {

TEST(BaroCsv, TheSamplesAsLinesWithShortSeriesLeftEmpty) {
    GraphValues v;
    v.altitude = {{0, 1000}, {60, 1012.5}};
    v.vario = {{0, 0.5}, {60, -1}};
    v.speed = {{0, 31}};
    v.gLoad = {{0, 1}, {60, 1.2}};
    v.distance = {{0, 0}, {60, 0.75}};
    const QByteArray text = baroCsvText(v, "23:59:30");
    EXPECT_EQ(text,
              "FlightTime;LocalTime;Alti;Vario;G-Force;Speed;Dist;\"L/D\"\r\n"
              "00:00:00;23:59:30;1000;0.5;1;31;0;\r\n"
              "00:01:00;00:00:30;1012.5;-1;1.2;;0.75;\r\n");
}

TEST(BaroCsv, TheFileNameTellsSmoothingAndZoom) {
    EXPECT_EQ(baroCsvName("/x/flight.csv", 3, 2, 50), "/x/flight.average3s.partial-50.CSV");
    EXPECT_EQ(baroCsvName("/x/flight.csv", 1, 1, 50), "/x/flight.CSV");
}

class BaroExport : public EditorFixture {};

TEST_F(BaroExport, WritesTheChosenFileAndRemembersIt) {
    const FlightPtr igc = addIgcFlight("napret.igc");
    if (!igc) GTEST_SKIP() << "no shared IGC files beside the project";
    QTemporaryDir dir;
    config->glaettung = 1;
    auto owned = std::make_unique<BaroWindow>(nullptr, false);
    BaroWindow* window = owned.get();
    window->setFlight(igc);
    window->pane()->controller()->updateGraphValues();
    ui.fileNames = {dir.path() + "/napret.csv"};
    ASSERT_FALSE(window->pane()->controller()->graphValues().altitude.isEmpty());
    ASSERT_TRUE(window->pshExport()) << (ui.boxes.isEmpty() ? std::string() : ui.boxes.last().text.toStdString());
    QFile file(dir.path() + "/napret.CSV");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    EXPECT_TRUE(lines.first().startsWith("FlightTime;LocalTime;Alti;"));
    EXPECT_GT(lines.size(), 100);
    EXPECT_EQ(config->lastCsvExport, dir.path() + "/napret.CSV");
    // A folder that cannot be written: told, and the setting stays.
    ui.fileNames = {"/proc/volatiscriptor-nowhere/napret.csv"};
    ui.boxes.clear();
    EXPECT_FALSE(window->pshExport());
    EXPECT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(config->lastCsvExport, dir.path() + "/napret.CSV");
    // Smoothing and zoom go into the name.
    window->findChild<QSlider*>("GLAETTUNG")->setValue(3);
    window->pshZoomIn();
    ui.fileNames = {dir.path() + "/napret.csv"};
    ASSERT_TRUE(window->pshExport());
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/napret.average3s.partial-%1.CSV")
                                               .arg(window->pane()->controller()->flightPosition())));
}

class BaroWindows : public EditorFixture {
protected:
    void TearDown() override {
        LocationList::setGlobalList(nullptr);
        EditorFixture::TearDown();
    }
    FlightPtr ownIgcFlight(const QString& name) {
        const QString target = folder + name.toUpper();
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(VS_TEST_DATA "/igc/") + name, target)) return nullptr;
        const auto raw = RawFlightFromIgc::create();
        if (!raw->rereadFromIgcFile(target, 0, false, false, {}, {}, true)) return nullptr;
        auto f = Flight::create();
        f->setIgc(name.toUpper());
        readFromRawFlight(*f, raw);
        f->setId(QStringLiteral("20240301-1-igc"));
        logbook->addFlight(f, false, 0, true, false);
        return f;
    }
    static LocationPtr place(const QString& name, qint32 breite, qint32 laenge) {
        auto p = std::make_shared<Location>();
        p->name = name;
        p->breite = breite;
        p->laenge = laenge;
        return p;
    }
};

TEST_F(BaroWindows, TheCaptionTellsDatePlacesTimesAndDistance) {
    const FlightPtr f = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    f->setStart(" Wank Ost ");
    f->setLand("Garmisch");
    f->setProperty("DISTANCE", 12.5);
    EXPECT_EQ(BaroWindow::captionOf(*f).toStdString(),
              (flightvalues::valueText(f->property("FLIGHTDATE")) + " (Wank; Wank Ost-Garmisch) " +
               f->property("TIMESTART").toString() + " - " + f->property("TIMELAND").toString() + ", 12.5 km " +
               f->xcMode()).toStdString());
    // Missing places and times leave no empty brackets or dashes behind.
    const FlightPtr bare = Flight::create();
    bare->setFlightDate(QDate(2023, 5, 2));
    const QString caption = BaroWindow::captionOf(*bare);
    EXPECT_FALSE(caption.contains("(") || caption.contains(";")) << caption.toStdString();
    // No space before a comma, none at the end.
    EXPECT_FALSE(caption.contains(" ,") || caption.endsWith(' ')) << caption.toStdString();
    bare->setLand("Garmisch");
    EXPECT_TRUE(BaroWindow::captionOf(*bare).contains(" (Garmisch)")) << BaroWindow::captionOf(*bare).toStdString();
}

TEST_F(BaroWindows, AFlightStartsUnzoomedAndTheWindowKeepsItsPlaceForTheRun) {
    const FlightPtr f = ownIgcFlight("no_pressure.igc");
    ASSERT_TRUE(f);
    config->baroMap = false;
    auto* window = new BaroWindow(nullptr, false);
    window->setFlight(f);
    window->pshZoomIn();
    window->pshZoomIn();
    EXPECT_EQ(window->factor(), 4);
    window->setFlightPosition(130);
    EXPECT_EQ(window->pane()->controller()->flightPosition(), 100);
    window->setFlightPosition(-5);
    EXPECT_EQ(window->pane()->controller()->flightPosition(), 0);
    window->setFlight(f);
    EXPECT_EQ(window->factor(), 1);
    EXPECT_EQ(window->pane()->controller()->flightPosition(), 50);
    window->pshZoomOut();
    EXPECT_EQ(window->factor(), 1);
    EXPECT_TRUE(window->analysisMode());
    window->QDialog::show();
    window->setGeometry(40, 50, 760, 480);
    const QRect kept = window->geometry();
    window->close();  // deletes itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(BaroWindow::rememberedGeometry(false));
    EXPECT_EQ(*BaroWindow::rememberedGeometry(false), kept);
    BaroWindow again(nullptr, false);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(again.size(), kept.size());
    // Escape ends it too, and its place is kept as well.
    again.QDialog::show();
    again.setGeometry(60, 70, 780, 500);
    const QRect moved = again.geometry();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&again, &escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(*BaroWindow::rememberedGeometry(false), moved);
    // A new window takes the editor's preset when the flight offers it, else the first.
    const QVariantList offered = presets(*f);
    ASSERT_GE(offered.size(), 2);
    const QString second = offered[1].toList().value(0).toString();
    BaroWindow* chosen = BaroWindow::show(f, false, nullptr, second);
    EXPECT_EQ(chosen->findChild<QComboBox*>("CMBPRESET")->currentText(), second);
    chosen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    chosen = BaroWindow::show(f, false, nullptr, "no such preset");
    EXPECT_EQ(chosen->findChild<QComboBox*>("CMBPRESET")->currentIndex(), 0);
    chosen->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The map-only window is no analysis window and offers none of the strip.
    BaroWindow map(nullptr, true);
    map.setFlight(f);
    EXPECT_FALSE(map.analysisMode());
    for (const char* name : {"CMBPRESET", "GLAETTUNG", "CHKMAP", "CHKBMPALLOWED"})
        EXPECT_TRUE(map.findChild<QWidget*>(name)->isHidden()) << name;
}

TEST_F(BaroWindows, PlacesAndForbiddenAirspacesWithinAHundredKilometresOfTheTrack) {
    const FlightPtr f = ownIgcFlight("no_pressure.igc");
    ASSERT_TRUE(f);
    const auto baro = f->barogramAs<Barogram>();
    ASSERT_TRUE(baro && !baro->graphValues().track.isEmpty());
    const TrackRow first = baro->graphValues().track.first();
    auto list = std::make_shared<LocationList>();
    const LocationPtr nearWaypoint = place("Near", first.breite + 50000, first.laenge);  // about 55 km
    const LocationPtr farWaypoint = place("Far", first.breite + 300000, first.laenge);   // about 330 km
    const LocationPtr nearArea = place("Area take-off", first.breite + 1000, first.laenge);
    nearArea->area = "Somewhere";
    nearArea->fromFlight = true;
    for (const LocationPtr& p : {nearWaypoint, farWaypoint, nearArea}) list->locations.append(p);
    LocationList::setGlobalList(list);
    BaroWindow window(nullptr, false);
    window.setFlight(f);
    const QList<LocationPtr>* shown = window.locations();
    EXPECT_TRUE(shown->contains(nearWaypoint));
    EXPECT_FALSE(shown->contains(farWaypoint));
    // A place of an area made from a flight is no map symbol of its own.
    EXPECT_FALSE(shown->contains(nearArea));
}

}  // namespace
}  // namespace vs::test
