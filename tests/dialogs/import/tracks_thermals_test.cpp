// Thermals on the tracks map come from the barogram analysis, which finds them only with
// detection limits that are not all zero; the dialog's own limits then only choose among
// them. Uses the shared napret.igc (a flight with thermals).

#include <QDir>
#include <QFile>

#include "dialogs/import/reference_browser.h"
#include "dialogs/import/tracks_dialog.h"
#include "import_fixture.h"
#include "logbook/flight_from_raw.h"
#include "places/location_list.h"
#include "tracks/raw_flight_from_igc.h"
#include "tracks/thermal.h"
#include "tracks/thermal_limits.h"

namespace vs {
namespace {

class TracksThermalsTest : public test::ImportFixture {
protected:
    void TearDown() override {
        installThermalDetection({});
        ImportFixture::TearDown();
    }
    static FlightPtr flightOf(const QString& path) {
        auto raw = RawFlightFromIgc::create();
        if (!raw->rereadFromIgcFile(path, 1, false, false, {}, {}, true)) return nullptr;
        auto flight = Flight::create();
        readFromRawFlight(*flight, raw);
        flight->setIgc(path);
        return flight;
    }
    static qsizetype thermalsShown(const QString& path) {
        const FlightPtr flight = flightOf(path);
        if (!flight) return -1;
        DlgTracks d;
        d.map().thermalLimits = [](const SerializableBusinessObject&) { return true; };
        d.addFlightSet({flight}, true, 500, true, false);
        if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty()) {
            d.show();
            d.grab().save(dir + "/tracks.png");
        }
        return d.map().thermalPlaces().count();
    }
};

TEST_F(TracksThermalsTest, ThermalsNeedDetectionLimits) {
    const QString path = QStringLiteral(VS_SHARED_DATA "/igc/napret.igc");
    if (!QFile::exists(path)) GTEST_SKIP() << "shared data not found: " << path.toStdString();
    // Limits of all zeros switch detection off: nothing to show whatever the dialog lets in.
    installThermalDetection([] { return std::make_shared<const ThermalLimits>(); });
    EXPECT_EQ(thermalsShown(path), 0);
    installThermalDetection([] {
        auto limits = std::make_shared<ThermalLimits>();
        limits->minGain = 100;
        limits->minSeconds = 30;
        limits->minClimbRate = 1.0;
        return std::shared_ptr<const ThermalLimits>(limits);
    });
    EXPECT_GT(thermalsShown(path), 0);
}

}  // namespace
}  // namespace vs
