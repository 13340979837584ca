// The watch of the download folder: a place file saved there is handed to the places window
// and then removed; other files stay; the tablet mode keeps the watch off.

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/config.h"
#include "online/download_watcher.h"
#include "ui/window_manager.h"
#include "windows/editors/baro_window.h"
#include "window_fixture.h"

namespace vs {
namespace {

class DownloadWatch : public test::WindowFixture {
protected:
    void TearDown() override {
        window->setFileImporter("SHOWLOCATIONS", {});
        test::WindowFixture::TearDown();
    }
};

TEST_F(DownloadWatch, WhichFilesQualify) {
    for (const auto& [name, kind, expected] :
         {std::tuple{"route.cup", "+", true}, {"ROUTE.CUP", "?", true}, {"a.wpt", "+", true},
          {"sUP.W", "+", false}, {"file.P.WP", "?", false}, {"x.cupx", "+", false},
          {"cup", "+", false}, {"Tour.2023.Wpt", "+", true}, {"route.cup", "-", false}, {"track.gpx", "+", false},
          {"f.igc", "+", false}, {"up", "+", false}, {"..\\route.cup", "+", false},
          {"a/route.cup", "?", false}, {".route.cup", "+", false}})
        EXPECT_EQ(isDownloadedPlaceFile(name, kind), expected) << name;
}

TEST_F(DownloadWatch, ASavedPlaceFileIsImportedAndRemoved) {
    QTemporaryDir downloads;
    const QString folder = downloads.path() + "/";
    QStringList imported;
    window->setFileImporter("SHOWLOCATIONS", [&imported](const QStringList& files) {
        imported += files;
        return true;
    });
    window->setDownloadFolder(folder);
    EXPECT_FALSE(window->download());
    window->notifyDownloadClick();
    ASSERT_TRUE(window->download());
    EXPECT_EQ(window->statusIcon("DOWNLOAD"), "ICODOWNLOAD");

    ASSERT_TRUE(test::writeFile(folder + "track.gpx", "<gpx/>"));
    // The file goes after its import, so only a name of a file in the folder is taken: one
    // that reads as a path is neither imported nor deleted. Listed in descending order, it
    // comes before the plain one.
    const QString hostile = folder + "x\\..\\..\\route.cup";
    ASSERT_TRUE(test::writeFile(hostile, "name,code,country,lat,lon,elev,style\r\n"));
    ASSERT_TRUE(test::writeFile(folder + "route.cup", "name,code,country,lat,lon,elev,style\r\n"));
    for (int i = 0; i < 250 && imported.isEmpty(); ++i) {
        QTest::qWait(20);
        window->processDownloadChanges();
    }
    ASSERT_EQ(imported, QStringList({folder + "route.cup"}));
    EXPECT_FALSE(QFileInfo::exists(folder + "route.cup"));
    EXPECT_TRUE(QFileInfo::exists(folder + "track.gpx"));
    EXPECT_TRUE(QFileInfo::exists(hostile));

    window->notifyDownloadClick();
    EXPECT_FALSE(window->download());
    EXPECT_EQ(window->statusIcon("DOWNLOAD"), "ICONODOWNLOAD");
}

// The watch stands still while a tool window is in front (it has a watch of its own): the
// tool windows take that place when activated, the main window takes it back.
TEST_F(DownloadWatch, AToolWindowInFrontTakesThePlaceTheMainWindowTakesItBack) {
    window->show();
    addFlight(QDate(2024, 5, 1));
    window->refreshBrowser();
    window->runCommand("SHOWDLGBAROMODAL");
    QPointer<QWidget> tool = BaroWindow::instance(false);
    ASSERT_TRUE(tool);
    QApplication::setActiveWindow(tool);
    ASSERT_TRUE(tool->isActiveWindow());
    EXPECT_EQ(window->windowManager()->topmostWindow(), tool);
    QApplication::setActiveWindow(window);
    EXPECT_EQ(window->windowManager()->topmostWindow(), nullptr);
    QApplication::setActiveWindow(tool);
    delete tool;
    EXPECT_EQ(window->windowManager()->topmostWindow(), nullptr);
}

TEST_F(DownloadWatch, WithoutThePlacesWindowTheFileStays) {
    QTemporaryDir downloads;
    const QString folder = downloads.path() + "/";
    ASSERT_TRUE(test::writeFile(folder + "route.cup", "x"));
    EXPECT_FALSE(window->importPlaceFile(folder + "route.cup"));
    EXPECT_TRUE(QFileInfo::exists(folder + "route.cup"));
    ASSERT_EQ(ui.boxes.size(), 1);
}

TEST_F(DownloadWatch, TabletModeKeepsTheWatchOff) {
    QTemporaryDir downloads;
    window->setDownloadFolder(downloads.path());
    currentConfig()->tablet = true;
    window->notifyDownloadClick();
    EXPECT_FALSE(window->download());
    EXPECT_EQ(window->statusIcon("DOWNLOAD"), "ICONODOWNLOAD");
}

}  // namespace
}  // namespace vs
