/*
 * Checks how the lists of offered terrain and map tiles and the download sites are read at start,
 * when a pilot is told that terrain data is missing, and how a tile is taken out of an archive.
 * initMapsAndHgt reads HGTLIST, MAPLIST and HGTSITES.XML from the data directory and fills lists
 * that the accessors return. Those lists and the server address are global, so the fixture resets
 * them before and after a test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "geo/tile_lists.h"
#include "online/download_server.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "test_support.h"

namespace {

using vs::test::ScriptedUi;
using vs::test::TempProgramFolder;

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TileLists : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(vs::dataDir());  // start-up has made it
        vs::resetTileLists();
        // The default download site is built from this address, so it must be set before
        // initMapsAndHgt.
        vs::downloadServer().downloadUrl = QStringLiteral("https://server.example/downloads");
    }
    void TearDown() override {
        vs::resetTileLists();
        vs::downloadServer().downloadUrl.clear();
    }
    TempProgramFolder folder;
    ScriptedUi ui;
};

TEST_F(TileLists, FirstStartWritesDefaultSitesAndStaysQuiet) {
    vs::initMapsAndHgt();
    const QVariantList expected{
        QVariant(QVariantList{"https://server.example/downloads/HGT.ZIP/", ".HGT.ZIP"})};
    EXPECT_EQ(vs::downloadSites(), expected);
    // Reading the file back shows that the default was also saved, not just held in memory.
    EXPECT_EQ(vs::arrayFromXmlSerializedFile(vs::dataDir() + "HGTSITES.XML", 20), expected);
    // Nothing is missing yet for a pilot without flights: the first missing tile says so.
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.notices.isEmpty());
    EXPECT_TRUE(vs::hgtListText().isEmpty());
    EXPECT_TRUE(vs::mapListText().isEmpty());
}

TEST_F(TileLists, OneMissingListLoadsNeither) {
    // MAPLIST is missing, so the list that does exist must not be loaded either.
    writeFile(vs::dataDir() + "HGTLIST", "N47E011\n");
    vs::initMapsAndHgt();
    EXPECT_TRUE(vs::hgtListText().isEmpty());
    EXPECT_TRUE(vs::mapListText().isEmpty());
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(TileLists, MissingTerrainIsNotedOnceARunInThePilotsLanguage) {
    const vs::TextTable saved = vs::currentTexts();
    const QString savedLanguage = vs::currentLanguage();
    for (const char* language : {"GER", "ENG", "FRA"}) {
        SCOPED_TRACE(language);
        // The reset stands for a new run of the program, so the notice may appear once more for
        // the next language.
        vs::resetTileLists();
        ui.notices.clear();
        vs::loadLanguage(QString::fromLatin1(language));
        vs::noteMissingTerrainData();
        vs::noteMissingTerrainData();
        // A language switch starts no new run.
        vs::initMapsAndHgt();
        vs::noteMissingTerrainData();
        ASSERT_EQ(ui.notices.size(), 1);
        EXPECT_EQ(ui.notices[0], vs::pdbTxt(94961));
        // A missing text would be equal on both sides of the comparison above; the length shows
        // that a real sentence was found.
        EXPECT_GT(ui.notices[0].size(), 80);
        EXPECT_TRUE(ui.boxes.isEmpty());
    }
    vs::setCurrentTexts(saved, savedLanguage);
}

TEST_F(TileLists, PresentFilesAreLoaded) {
    const QVariantList sites{QVariant(QVariantList{"http://mirror.example/hgt/", ".zip"})};
    // The site file exists before the start, so it must win over the default site.
    ASSERT_TRUE(vs::arrayToXmlSerializedFile(sites, vs::dataDir() + "HGTSITES.XML", true, false,
                                             false, 20, false, false));
    writeFile(vs::dataDir() + "HGTLIST", "N47E011.HGT.ZIP\r\nN46E011.HGT.ZIP\r\n");
    writeFile(vs::dataDir() + "MAPLIST", "SRTM_39_03.ZIP");
    vs::initMapsAndHgt();
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(vs::downloadSites(), sites);
    EXPECT_EQ(vs::hgtListText(), "N47E011.HGT.ZIP\r\nN46E011.HGT.ZIP\r\n");
    // Offered means: the name occurs anywhere in the list.
    EXPECT_TRUE(vs::hgtListText().contains("N46E011"));
    EXPECT_TRUE(vs::mapListText().contains("39_03"));
}

TEST_F(TileLists, ArchivesGiveOnlyTheExpectedEntryInAnySpelling) {
    QTemporaryDir src;
    writeFile(src.filePath("srtm_39_03.asc"), "grid");
    writeFile(src.filePath("N47E011.hgt"), "tile");
    writeFile(src.filePath("readme.txt"), "other");
    const QString lower = src.filePath("lower.zip");
    const QString mixed = src.filePath("mixed.zip");
    ASSERT_TRUE(vs::createZip(lower, src.path(), {"readme.txt", "srtm_39_03.asc"}));
    ASSERT_TRUE(vs::createZip(mixed, src.path(), {"N47E011.hgt", "readme.txt"}));

    QTemporaryDir out;
    const QString target = out.path() + "/SRTM_39_03.ASC";
    // The entry is srtm_39_03.asc, yet the file written takes the capital letters of the target.
    EXPECT_TRUE(vs::unzipTileFile(lower, target));
    EXPECT_TRUE(vs::unzipTileFile(mixed, out.path() + "/N47E011.HGT"));
    EXPECT_FALSE(vs::unzipTileFile(mixed, out.path() + "/N46E011.HGT"));
    // Neither readme.txt nor a leftover of the failed N46E011 request may be there.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"N47E011.HGT", "SRTM_39_03.ASC"}));

    // The name is matched without regard to case and returned as it stands on disk; no match gives
    // an empty text.
    EXPECT_EQ(vs::existingSpelling(src.path() + "/SRTM_39_03.ASC"), src.filePath("srtm_39_03.asc"));
    EXPECT_EQ(vs::existingSpelling(src.path() + "/other.txt"), "");
    EXPECT_EQ(vs::existingSpelling(src.path() + "/Readme.txt"), src.filePath("readme.txt"));
}

}  // namespace
