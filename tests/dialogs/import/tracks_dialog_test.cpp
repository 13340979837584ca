// The tracks dialog: one at a time, the button row right to left along the bottom with the
// map above it, the caption from the display switches, the temporary folder (where the
// open-by-address dialog keeps its downloads) left as it is, and the main window's track
// points.

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "dialogs/import/tracks_dialog.h"
#include "import_fixture.h"

namespace vs {
namespace {

class TracksDialogTest : public test::ImportFixture {};

TEST_F(TracksDialogTest, RowLayoutCaptionAndLifetime) {
    const QString download = dataDir() + "TMP~/kept.igc";
    ASSERT_TRUE(QDir().mkpath(dataDir() + "TMP~"));
    {
        QFile file(download);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("AXXX\r\nHFDTE150623\r\n");
    }
    {
        DlgTracks d(nullptr, 900, 640);
        EXPECT_TRUE(QFile::exists(download));
        EXPECT_EQ(DlgTracks::instance(), &d);
        d.show();
        const QList<QPushButton*> row = d.buttons();
        ASSERT_EQ(row.size(), 5);
        EXPECT_EQ(row.first()->text(), "+IGC");
        EXPECT_EQ(row.last()->objectName(), "pshOk");
        EXPECT_EQ(row.first()->geometry().right() + 1, d.width() - 20);
        for (int i = 1; i < row.size(); ++i) {
            EXPECT_EQ(row[i - 1]->geometry().left() - row[i]->geometry().right() - 1, 30);
            EXPECT_EQ(row[i]->geometry().top(), row[0]->geometry().top());
            EXPECT_EQ(row[i]->height(), row.last()->height());
        }
        EXPECT_EQ(d.mapPane()->geometry().bottom() + 1, d.height() - row.last()->height() - 6);

        d.setModus(1);
        d.updateCaptions();
        EXPECT_TRUE(d.windowTitle().startsWith("0 flights"));
        EXPECT_TRUE(d.windowTitle().endsWith(", no places or airspaces"));
        d.setModus(4);
        d.updateCaptions();
        EXPECT_TRUE(d.windowTitle().endsWith(", nearby waypoints, airspaces below"));

        d.addFlightSet({}, true, DlgTracks::trackPointsFor(1, 0), true, false);
        EXPECT_EQ(d.map().flightSet().count(), 0);
    }
    EXPECT_EQ(DlgTracks::instance(), nullptr);
    EXPECT_TRUE(QFile::exists(download));
    {
        // Asked for less than its row needs: OK stays whole at the row's left end.
        DlgTracks narrow(nullptr, 300, 300);
        narrow.show();
        EXPECT_GE(narrow.width(), 512);
        EXPECT_GE(narrow.buttons().last()->geometry().left(), 0);
    }
}

TEST_F(TracksDialogTest, TrackPointsByModeAndCount) {
    const QList<std::pair<int, int>> cases = {{0, 75}, {1, 500}, {2, 200}, {6, 200},
                                              {7, 100}, {9, 100}, {10, 75}};
    for (const auto& [n, points] : cases) EXPECT_EQ(DlgTracks::trackPointsFor(1, n), points) << n;
    EXPECT_EQ(DlgTracks::trackPointsFor(5, 1), 0);
}

}  // namespace
}  // namespace vs
