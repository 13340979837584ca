// The barogram window's CSV export: the text of the samples, the file name by smoothing
// and zoom, the write into the chosen file and a failed write told.

#include <QFile>
#include <QSlider>
#include <QTemporaryDir>

#include "editor_fixture.h"
#include "tracks/barogram.h"
#include "windows/display/baro_controller.h"
#include "windows/editors/baro_window.h"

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

}  // namespace
}  // namespace vs::test
