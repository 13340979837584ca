// The tracks dialog: one at a time, the button row right to left along the bottom with the
// map above it, the caption from the display switches, a download folder of its own (other
// windows' downloads left as they are), the clipboard left alone while the program closes,
// and the main window's track points.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <memory>

#include "dialogs/import/tracks_dialog.h"
#include "foundation/download_folders.h"
#include "import_fixture.h"

namespace vs {
namespace {

class TracksDialogTest : public test::ImportFixture {};

TEST_F(TracksDialogTest, RowLayoutCaptionAndLifetime) {
    // Another window's downloads stay; what an earlier run left loose in TMP~ goes.
    const auto other = std::make_unique<DownloadFolder>();
    const QString kept = other->path() + "kept.igc";
    const QString loose = downloadsRoot() + "loose.igc";
    for (const QString& path : {kept, loose}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("AXXX\r\nHFDTE150623\r\n");
    }
    QString own;
    {
        DlgTracks d(nullptr, 900, 640);
        EXPECT_TRUE(QFile::exists(kept));
        EXPECT_FALSE(QFile::exists(loose));
        own = d.downloadFolder();
        EXPECT_TRUE(own.startsWith(downloadsRoot()) && own != downloadsRoot() && own != other->path());
        EXPECT_TRUE(QDir(own).exists());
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
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QDir(own).exists());
    {
        // Asked for less than its row needs: OK stays whole at the row's left end.
        DlgTracks narrow(nullptr, 300, 300);
        narrow.show();
        EXPECT_GE(narrow.width(), 512);
        EXPECT_GE(narrow.buttons().last()->geometry().left(), 0);
    }
}

// While the main window closes, activating the map leaves the clipboard alone and claims
// nothing; otherwise a copied address is taken off it.
TEST_F(TracksDialogTest, ActivationLeavesTheClipboardAloneWhileTheProgramCloses) {
    bool closing = true;
    DlgTracks::setClosingState([&closing] { return closing; });
    DlgTracks d;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("HTTP://example.org/flight.igc");
    d.activated();
    EXPECT_EQ(clipboard->text(), "HTTP://example.org/flight.igc");
    EXPECT_FALSE(d.topMost());
    closing = false;
    d.activated();
    EXPECT_TRUE(clipboard->text().isEmpty());
    EXPECT_TRUE(d.topMost());
    DlgTracks::setClosingState({});
}

TEST_F(TracksDialogTest, TrackPointsByModeAndCount) {
    const QList<std::pair<int, int>> cases = {{0, 75}, {1, 500}, {2, 200}, {6, 200},
                                              {7, 100}, {9, 100}, {10, 75}};
    for (const auto& [n, points] : cases) EXPECT_EQ(DlgTracks::trackPointsFor(1, n), points) << n;
    EXPECT_EQ(DlgTracks::trackPointsFor(5, 1), 0);
}

}  // namespace
}  // namespace vs
