// The public IGC and GPX files of the shared test data imported through the main window:
// every readable track becomes a flight with its analysis, a second import adds nothing,
// and the window with the logbook is grabbed into a PNG (VS_SCREENSHOT_DIR to look at it).

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"
#include "../ui/ui_test_helpers.h"
#include "window_fixture.h"

namespace vs {
namespace {

QStringList sharedIgcFiles() {
    QStringList files;
    QDirIterator it(QStringLiteral(VS_SHARED_DATA) + "/igc", {"*.igc"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

class SharedFlights : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
    }
};

TEST_F(SharedFlights, EveryTrackBecomesAFlightOnceAndTheWindowShowsThem) {
    const QStringList files = sharedIgcFiles();
    if (files.isEmpty()) GTEST_SKIP() << "no shared IGC files beside the project";
    IgcImportArguments args;
    args.files = files;
    const IgcImportResult first = window->importIgcs(args);
    // A file that gives no flight is named in the summary with its reason; the files imported
    // with something odd about them follow under a heading of their own.
    const int refused = static_cast<int>(first.report.section(pdbTxt(99213), 0, 0).count("\r\n"));
    EXPECT_EQ(first.added.size() + refused, files.size()) << first.report.toStdString();
    EXPECT_GE(first.added.size(), files.size() - 3);
    FlightPtr newest;
    for (const FlightPtr& f : first.added) {
        EXPECT_TRUE(f->flightDate().isValid()) << f->igc().toStdString();
        EXPECT_TRUE(hasIgc(*f)) << f->igc().toStdString();
        if (!newest || f->flightDate() > newest->flightDate()) newest = f;
    }
    // The newest flight is the list's, ticked alone, so that the editor shows it.
    for (const FlightPtr& f : first.added) EXPECT_EQ(f->marked(), f == newest) << f->igc().toStdString();
    const int count = logbook->count();
    EXPECT_EQ(window->statusText("COUNT"), QStringLiteral("%1 / %1 [1]").arg(count));

    // The same files again add nothing; the summary names each of them (a file refused
    // the first time is tried and refused again).
    ui.boxes.clear();
    const IgcImportResult again = window->importIgcs(args);
    EXPECT_TRUE(again.added.isEmpty());
    EXPECT_EQ(logbook->count(), count);
    ASSERT_FALSE(ui.boxes.isEmpty());
    for (const FlightPtr& f : first.added)
        EXPECT_TRUE(ui.boxes.last().text.contains(f->igc() + " " + pdbTxt(12025))) << f->igc().toStdString();

    // A public GPX track, converted beside a copy of it.
    QTemporaryDir gpx;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VS_SHARED_DATA) + "/gpx/igc1.gpx", gpx.path() + "/igc1.gpx"));
    QFile(gpx.path() + "/igc1.gpx").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    window->importGpx({gpx.path() + "/igc1.gpx"});
    EXPECT_TRUE(QFileInfo::exists(gpx.path() + "/igc1.GPX.IGC"));
    EXPECT_EQ(logbook->count(), count + 1);

    window->resize(1280, 800);
    window->show();
    const QImage image = test::grabToPng(window, gpx.path(), "main_window_shared_flights");
    EXPECT_EQ(image.width(), window->width());
}

}  // namespace
}  // namespace vs
