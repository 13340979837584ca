// The portable copy of the installation the build made: every file the program names copied
// by the menu command onto a folder that stands for a removable volume, and the copy started
// there through its start script.

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <iostream>

#include "foundation/drives.h"
#include "foundation/portable_copy.h"
#include "persistence/object_reader.h"
#include "window_fixture.h"
#include "mainwindow/main_window_sync.h"

namespace vs::test {
namespace {

const QString kBuild = QStringLiteral(VS_BUILD_DIR "/");

QByteArray digest(const QString& path) {
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f)) return {};
    return hash.result();
}

class PortableInstall : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_TRUE(volume.isValid());
        setRunningFromRemovableQuery([] { return false; });
    }
    void TearDown() override {
        setUsbStickChooser({});
        setRunningFromRemovableQuery({});
        setProgramFilesList({});
        WindowFixture::TearDown();
    }
    QTemporaryDir volume;  // stands for the mounted stick
};

TEST_F(PortableInstall, TheBuiltInstallationIsCopiedToAStickAndStartsThere) {
    // The list of the installation in the build folder.
    setProgramFolder(kBuild);
    setupProgramFilesList();
    QStringList files = programFilesList();
    // The map pages come with the web pages of the program; until a build has them, they
    // are the only required files that may be missing.
    QStringList webPages = {"maps.html", "maps.js", "maps.css", "nogps.html", "offline.html",
                            "notice.js"};
    for (const QString& entry : files)
        if (entry.startsWith("leaflet/")) webPages << entry;
    for (const QString& page : webPages)
        if (!QFileInfo::exists(kBuild + page)) {
            std::cerr << "[ NOTE     ] not built yet: " << page.toStdString() << '\n';
            files.removeAll(page);
        }
    setProgramFilesList(files);
    for (const QString& entry : files)
        if (!isOptionalProgramFile(entry)) {
            EXPECT_TRUE(QFileInfo(kBuild + entry).isFile()) << "not shipped: " << entry.toStdString();
        }

    UsbInfo stick;
    stick.drive = volume.path() + "/";
    stick.friendlyName = "Test Stick";
    stick.shortUsbId = "STICK";
    setUsbStickChooser([&stick](bool, bool) { return std::optional<UsbInfo>(stick); });
    window->runCommand("CopyToUSB");
    setProgramFolder(program.path());
    EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt1(12072, "STICK")});

    const QString copy = volume.path() + "/volatiscriptor/";
    for (const QString& entry : files) {
        if (!QFileInfo::exists(kBuild + entry)) continue;  // an optional file not built
        EXPECT_EQ(digest(copy + entry), digest(kBuild + entry)) << entry.toStdString();
    }
    EXPECT_TRUE(QFileInfo(copy + "volatiscriptor").isExecutable());
    EXPECT_TRUE(QFileInfo(copy + "DATA/SRTM").isDir());
    ASSERT_TRUE(QFileInfo::exists(copy + kStartScriptName));

    // Started from the stick, the program uses the stick's data folder. The lists of terrain
    // tiles and maps stand there as an online update leaves them: without them the first
    // start asks for that update in a box.
    ASSERT_TRUE(writeFile(copy + "DATA/HGTLIST", ""));
    ASSERT_TRUE(writeFile(copy + "DATA/MAPLIST", ""));
    ASSERT_FALSE(QFileInfo::exists(copy + "DATA/HGTSITES.XML"));
    QProcess run;
    run.setWorkingDirectory(volume.path());
    run.setProcessChannelMode(QProcess::SeparateChannels);
    run.start("sh", {"volatiscriptor/" + kStartScriptName, "/PF"});
    ASSERT_TRUE(run.waitForStarted());
    QByteArray trace;
    QElapsedTimer waited;
    waited.start();
    while (!trace.contains("LocationListImport") && run.state() == QProcess::Running &&
           waited.elapsed() < 300000) {
        run.waitForReadyRead(1000);
        trace += run.readAllStandardError();
    }
    const bool running = run.state() == QProcess::Running;
    run.kill();
    run.waitForFinished();
    EXPECT_TRUE(running) << trace.right(2000).toStdString();
    EXPECT_TRUE(trace.contains("LocationListImport")) << trace.right(2000).toStdString();
    // The start wrote its terrain sites beside the copy's place list, not elsewhere.
    EXPECT_TRUE(QFileInfo::exists(copy + "DATA/HGTSITES.XML"));
    EXPECT_FALSE(QFileInfo::exists(kBuild + "DATA/HGTSITES.XML") &&
                 QFileInfo(kBuild + "DATA/HGTSITES.XML").lastModified() >
                     QFileInfo(copy + "DATA/HGTLIST").lastModified());
}

// A machine on which no USB stick shows: the pilot picks a folder of a mounted volume.
TEST_F(PortableInstall, WithoutAStickThePilotPicksAFolderForTheCopy) {
    QTemporaryDir noSticks;
    setSystemRoot(noSticks.path());
    ASSERT_TRUE(writeFile(program.file("volatiscriptor"), "#!/bin/sh\n"));
    ASSERT_TRUE(writeFile(program.file("LB.ENG"), "1\tYes\n"));
    setProgramFilesList({"volatiscriptor", "LB.ENG"});
    ui.answers = {mb::kIdYes};
    ui.fileNames = {volume.path()};
    window->runCommand("InstallOnUSB");
    setSystemRoot(QString());
    EXPECT_EQ(ui.boxTexts(), QStringList({pdbTxt(95007), pdbTxt1(12077, volume.path() + "/")}));
    const QString copy = volume.path() + "/volatiscriptor/";
    EXPECT_TRUE(QFileInfo(copy + "volatiscriptor").isFile());
    EXPECT_TRUE(QFileInfo(copy + "LB.ENG").isFile());
    EXPECT_TRUE(QFileInfo(copy + kStartScriptName).isFile());
}

// What the build made with the program's own code reads back with it.
TEST_F(PortableInstall, TheShippedDemoLogbookPlacesAndPicturesAreReadable) {
    const QString data = kBuild + "DATA/";
    LogbuchPtr demo = Logbuch::readFile(data + "demo.XML");
    ASSERT_TRUE(demo);
    ASSERT_EQ(demo->count(), 2);
    int tracks = 0;
    for (const FlightPtr& f : demo->flights()) {
        EXPECT_LT(f->flightDate(), QDate::currentDate());
        if (f->igc().isEmpty()) continue;
        ++tracks;
        EXPECT_EQ(f->area(), "Tegelberg");  // named from the shipped place list
        EXPECT_TRUE(QFileInfo(flightFileFolderOf(data + "demo.XML") + "/" + f->igc()).isFile());
        EXPECT_TRUE(QFileInfo(flightFileFolderOf(data + "demo.XML") + "/" + f->kml()).isFile());
        EXPECT_GT(f->minutes(), 20);
    }
    EXPECT_EQ(tracks, 1);

    auto places = std::dynamic_pointer_cast<LocationList>(
        objectFromXmlSerializedFile(data + "Locations.LOC", 50));
    ASSERT_TRUE(places);
    EXPECT_EQ(places->count(), 6);

    for (const char* picture : {"lb_earth.bmp", "lb_igc.bmp", "LB_plot.bmp", "LB_vario.bmp",
                                "LB_varioRed.bmp", "LB.JPG", "ocean.jpg"}) {
        const QImage image(data + picture);
        EXPECT_FALSE(image.isNull()) << picture;
        // Drawn, not blank.
        bool varied = false;
        for (int y = 0; y < image.height() && !varied; ++y)
            for (int x = 0; x < image.width() && !varied; ++x)
                varied = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_EQ(varied, QByteArray(picture) != "ocean.jpg") << picture;
    }
    EXPECT_NE(QImage(data + "LB_vario.bmp"), QImage(data + "LB_varioRed.bmp"));
}

}  // namespace
}  // namespace vs::test
