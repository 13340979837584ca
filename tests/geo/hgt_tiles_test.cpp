#include <gtest/gtest.h>

#include <cmath>

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>

#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "geo/elevation.h"
#include "geo/hgt_tiles.h"
#include "geo/tile_lists.h"
#include "online/download_server.h"
#include "local_http_server.h"
#include "test_support.h"

namespace {

using vs::test::ScriptedUi;
using vs::test::TempProgramFolder;

using LocalServer = vs::test::LocalHttpServer;

// A whole tile whose samples come from the function (rows and columns from 1).
QByteArray hgtBytes(const std::function<qint16(int row, int column)>& sample) {
    QByteArray bytes(vs::kHgtFileSize, Qt::Uninitialized);
    char* p = bytes.data();
    for (int r = 1; r <= vs::kHgtSamples; ++r)
        for (int k = 1; k <= vs::kHgtSamples; ++k) {
            const quint16 v = static_cast<quint16>(sample(r, k));
            *p++ = static_cast<char>(v >> 8);
            *p++ = static_cast<char>(v & 0xFF);
        }
    return bytes;
}

qint16 rampSample(int r, int k) {
    return static_cast<qint16>(r * 10 + k);
}

void writeHgtFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A ZIP archive holding the named contents.
QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries) {
    QTemporaryDir dir;
    QVariantList names;
    for (const auto& e : entries) {
        writeHgtFile(dir.filePath(e.first), e.second);
        names << e.first;
    }
    const QString archive = dir.filePath("archive.zip");
    EXPECT_TRUE(vs::createZip(archive, dir.path(), names));
    QFile f(archive);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The question's and the progress steps' numbered texts for the life of the object.
class TextsWithQuestion {
public:
    TextsWithQuestion() : saved_(vs::currentTexts()) {
        vs::TextTable texts;
        texts.loadFromText(QStringLiteral("12218\tHöhendaten für %1 herunterladen?\n"
                                          "99787\t...wird einmalig heruntergeladen\n"
                                          "99788\t...wird entpackt"));
        vs::setCurrentTexts(texts);
    }
    ~TextsWithQuestion() { vs::setCurrentTexts(saved_); }

private:
    vs::TextTable saved_;
};

class HgtTiles : public ::testing::Test {
protected:
    void SetUp() override {
        vs::resetHgtCache();
        vs::resetHgtRunState();
        vs::resetTileLists();
        vs::downloadServer().downloadUrl = server.url(QStringLiteral("/downloads"));
    }
    void TearDown() override {
        vs::resetHgtCache();
        vs::resetHgtRunState();
        vs::resetTileLists();
        vs::downloadServer().downloadUrl.clear();
    }
    // A tile object as the elevation lookup sets it up.
    std::unique_ptr<vs::Hgt> tile(const QString& name, bool autoDownload = false) {
        auto t = std::make_unique<vs::Hgt>();
        t->setAutoDownload(autoDownload);
        t->setFullPath(vs::hgtDir() + name);
        return t;
    }
    int questions() const {
        int n = 0;
        for (const auto& b : ui.boxes) n += b.withTick ? 1 : 0;
        return n;
    }

    TempProgramFolder folder;
    ScriptedUi ui;
    LocalServer server;
};

TEST(HgtName, NamesTheCellToTheSouthWest) {
    struct Case {
        double laenge, breite;
        const char* name;
    } cases[] = {
        {11.4, 47.3, "N47E011.HGT"}, {-0.5, -0.3, "S01W001.HGT"},   {-1.0, 47.0, "N47W002.HGT"},
        {8.0, 46.0, "N46E008.HGT"},  {11.0, -1.0, "S02E011.HGT"},   {-179.5, 10.0, "N10W180.HGT"},
        {0.0, 0.0, "N00E000.HGT"},   {123.9, -33.2, "S34E123.HGT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vs::getHgtName(c.laenge, c.breite), QString::fromLatin1(c.name))
            << c.laenge << " " << c.breite;
}

TEST_F(HgtTiles, AnswersExactSamplesAndBilinearMeans) {
    writeHgtFile(vs::hgtDir() + "N47E011.HGT", hgtBytes(rampSample));
    auto t = tile("N47E011.HGT");
    ASSERT_TRUE(t->valid());
    EXPECT_TRUE(t->read());

    // The south-west corner is sample (1201, 1), with or without interpolation.
    EXPECT_EQ(t->getHoehe(11.0, 47.0, 0), rampSample(1201, 1));
    EXPECT_EQ(t->getHoehe(11.0, 47.0, 1), rampSample(1201, 1));
    // The north-east corner and a point on an inner sample.
    EXPECT_EQ(t->getHoehe(12.0, 48.0, 1), rampSample(1, 1201));
    EXPECT_EQ(t->getHoehe(11.0 + 100 / 1200.0, 47.0 + 300 / 1200.0, 0), rampSample(901, 101));
    // Decimal degrees on a sample row keep that row: 47.3 is row 1201 - 360.
    EXPECT_EQ(t->getHoehe(11.5, 47.3, 0), rampSample(841, 601));

    // The middle of a grid cell: the mean of its four corners; without interpolation its
    // south-west sample.
    const double laenge = 11.0 + 100.5 / 1200.0;
    const double breite = 47.0 + 300.5 / 1200.0;
    const double mean = (rampSample(901, 101) + rampSample(901, 102) + rampSample(900, 101) +
                         rampSample(900, 102)) /
                        4.0;
    EXPECT_EQ(t->getHoehe(laenge, breite, 1), std::lround(mean));
    EXPECT_EQ(t->getHoehe(laenge, breite, 0), rampSample(901, 101));
    // A quarter of the way: the weights follow the distances.
    const double q = 11.0 + 100.25 / 1200.0;
    EXPECT_EQ(t->getHoehe(q, 47.0 + 300 / 1200.0, 1),
              std::lround(0.75 * rampSample(901, 101) + 0.25 * rampSample(901, 102)));

    // Less than a step east of the western edge: the single sample even when interpolating.
    EXPECT_EQ(t->getHoehe(11.0 + 0.5 / 1200.0, breite, 1), rampSample(901, 1));
}

TEST_F(HgtTiles, PointsFarOutsideTheCellTakeItsEdgeAndNonNumbersHaveNoHeight) {
    writeHgtFile(vs::hgtDir() + "N47E011.HGT", hgtBytes(rampSample));
    auto t = tile("N47E011.HGT");
    ASSERT_TRUE(t->valid());
    for (const int mode : {0, 1}) {
        EXPECT_EQ(t->getHoehe(1e300, 47.5, mode), rampSample(601, 1201));
        EXPECT_EQ(t->getHoehe(-1e300, -1e300, mode), rampSample(1201, 1));
        EXPECT_EQ(t->getHoehe(11.5, 4e9, mode), rampSample(1, 601));
        EXPECT_EQ(t->getHoehe(std::nan(""), 47.5, mode), vs::kHgtVoid);
        EXPECT_EQ(t->getHoehe(11.5, HUGE_VAL, mode), vs::kHgtVoid);
    }
}

TEST_F(HgtTiles, SouthernAndWesternTilesCountFromTheirSouthWestCorner) {
    writeHgtFile(vs::hgtDir() + "S02W002.HGT", hgtBytes(rampSample));
    auto t = tile("S02W002.HGT");
    ASSERT_TRUE(t->valid());
    EXPECT_EQ(t->getHoehe(-2.0, -2.0, 0), rampSample(1201, 1));
    // On the northern edge (a negative whole degree) the point takes the edge row.
    EXPECT_EQ(t->getHoehe(-1.0, -1.0, 0), rampSample(1, 1201));
    EXPECT_EQ(t->getHoehe(-1.5, -1.5, 0), rampSample(601, 601));
}

TEST_F(HgtTiles, VoidSamplesAreReturnedButNeverAveraged) {
    writeHgtFile(vs::hgtDir() + "N47E011.HGT", hgtBytes([](int r, int k) -> qint16 {
                     return (r == 900 && k == 102) || (r == 500 && k == 500) ? vs::kHgtVoid : 1000;
                 }));
    auto t = tile("N47E011.HGT");
    ASSERT_TRUE(t->valid());
    EXPECT_EQ(t->getHoehe(11.0 + 499 / 1200.0, 47.0 + 701 / 1200.0, 0), vs::kHgtVoid);
    // The cell whose north-east corner is void keeps its south-west sample.
    EXPECT_EQ(t->getHoehe(11.0 + 100.5 / 1200.0, 47.0 + 300.5 / 1200.0, 1), 1000);
}

TEST_F(HgtTiles, OnlyTheFirstPathCountsAndBadFilesAreNotValid) {
    writeHgtFile(vs::hgtDir() + "N47E011.HGT", hgtBytes(rampSample));
    writeHgtFile(vs::hgtDir() + "N46E011.HGT", QByteArray(1000, '\0'));
    auto t = tile("N47E011.HGT");
    t->setFullPath(vs::hgtDir() + "N46E011.HGT");
    EXPECT_EQ(t->fullPath(), vs::hgtDir() + "N47E011.HGT");
    EXPECT_TRUE(t->valid());

    vs::setHgtListText("");
    auto shortFile = tile("N46E011.HGT");
    EXPECT_FALSE(shortFile->valid());
    EXPECT_EQ(shortFile->getHoehe(11.5, 46.5, 1), vs::kHgtNotValid);
}

TEST_F(HgtTiles, LocalArchivesAreUnpackedWithoutAsking) {
    writeHgtFile(vs::standardDataDir() + "HGT.ZIP/N47E011.HGT.ZIP",
                 zipOf({{"N47E011.hgt", hgtBytes(rampSample)}, {"extra.txt", "x"}}));
    writeHgtFile(
        vs::standardDataDir() + "HGT.LAT.ZIP/N46HGT.ZIP",
        zipOf({{"N46E010.HGT", hgtBytes(rampSample)}, {"N46E011.HGT", hgtBytes(rampSample)}}));
    vs::setHgtListText("N47E011 N46E011");

    auto single = tile("N47E011.HGT");
    EXPECT_TRUE(single->valid());
    EXPECT_EQ(single->getHoehe(11.0, 47.0, 0), rampSample(1201, 1));
    auto band = tile("N46E011.HGT");
    EXPECT_TRUE(band->valid());

    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(server.targets.isEmpty());
    // Only the asked entries left their archives.
    EXPECT_EQ(QDir(vs::hgtDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"N46E011.HGT", "N47E011.HGT"}));
}

TEST_F(HgtTiles, MissingTileIsDownloadedAfterConsentAskedOncePerRun) {
    server.handler = [](const QByteArray& target) {
        if (target.startsWith("/downloads/getfile.php?file=HGT.ZIP/N47E011.HGT.ZIP&"))
            return LocalServer::Answer{200, zipOf({{"N47E011.HGT", hgtBytes(rampSample)}})};
        return LocalServer::Answer{404, "not here"};
    };
    vs::setHgtListText("N46E011\nN47E011\n");
    ui.answers = {vs::mb::kIdYes, vs::mb::kIdNo};
    TextsWithQuestion texts;

    auto t = tile("N47E011.HGT");
    EXPECT_TRUE(t->valid());
    EXPECT_TRUE(t->read());
    EXPECT_EQ(t->getHoehe(11.5, 47.5, 0), rampSample(601, 601));
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Höhendaten für 47°N, 11°E herunterladen?"));
    EXPECT_EQ(ui.boxes[0].caption, vs::pdbTxt(99618));
    EXPECT_TRUE(ui.progressSteps.contains("...wird einmalig heruntergeladen"));
    EXPECT_TRUE(ui.progressSteps.contains("...wird entpackt"));
    ASSERT_EQ(server.targets.size(), 1);

    // The next missing tile of the run asks again (no remembered answer was ticked);
    // declined, it stays settled without a tile and is not asked about again.
    auto declined = tile("N46E011.HGT");
    EXPECT_EQ(questions(), 2);
    EXPECT_FALSE(declined->valid());
    EXPECT_TRUE(declined->read());
    declined->reload();
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(server.targets.size(), 1);

    // A tile that the list does not name: no question, no download.
    auto unlisted = tile("N45E011.HGT");
    EXPECT_FALSE(unlisted->valid());
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(server.targets.size(), 1);
    // The temporary archives are gone.
    EXPECT_TRUE(QDir(vs::tempDirectory()).entryList({"*.zip"}, QDir::Files).isEmpty());
}

TEST_F(HgtTiles, RememberedAnswerCountsOnlyAfterTheFirstQuestionOfTheRun) {
    server.handler = [](const QByteArray& target) {
        const QByteArray name = target.mid(target.indexOf("HGT.ZIP/") + 8, 7);
        return LocalServer::Answer{200, zipOf({{name + ".HGT", hgtBytes(rampSample)}})};
    };
    vs::setHgtListText("N47E011 N46E011 N45E011");
    // First question, ticked "do not ask again" with Yes.
    ui.answers = {vs::mb::kIdYes};
    ui.ticks = {true};
    EXPECT_TRUE(tile("N47E011.HGT")->valid());
    // Later in the run the remembered answer is taken.
    EXPECT_TRUE(tile("N46E011.HGT")->valid());
    EXPECT_EQ(questions(), 1);

    // A new run forgets the remembered answer at its first question.
    vs::resetHgtRunState();
    ui.answers = {vs::mb::kIdNo};
    EXPECT_FALSE(tile("N45E011.HGT")->valid());
    EXPECT_EQ(questions(), 2);
}

TEST_F(HgtTiles, EmptyListWarnsOnceAndLaterListBringsTheTile) {
    server.handler = [](const QByteArray&) {
        return LocalServer::Answer{200, zipOf({{"N47E011.HGT", hgtBytes(rampSample)}})};
    };
    auto first = tile("N47E011.HGT", true);
    auto second = tile("N46E011.HGT", true);
    EXPECT_FALSE(first->valid());
    EXPECT_FALSE(first->read());
    EXPECT_FALSE(second->valid());
    // Said once, beside the work, never as a box that stops it.
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.notices.size(), 1);
    EXPECT_TRUE(server.targets.isEmpty());

    // Once the online update has brought the list, the waiting tile fetches itself.
    vs::setHgtListText("N47E011");
    first->reload();
    EXPECT_TRUE(first->valid());
    EXPECT_EQ(server.targets.size(), 1);
    EXPECT_TRUE(ui.boxes.isEmpty());  // automatic download: no question
}

TEST_F(HgtTiles, FailedDownloadsAreReported) {
    server.handler = [](const QByteArray& target) {
        if (target.contains("N47E011")) return LocalServer::Answer{403, "denied"};
        return LocalServer::Answer{200, "this is no zip archive"};
    };
    vs::setHgtListText("N47E011 N46E011");
    auto refused = tile("N47E011.HGT", true);
    EXPECT_FALSE(refused->valid());
    EXPECT_TRUE(refused->read());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(vs::pdbTxt2(99621, QStringLiteral("N47E011.HGT"), QStringLiteral("47°N, 11°E")) +
                                            QStringLiteral("\r\n\r\nHTTP 403")))
        << ui.boxes[0].text.toStdString();

    auto broken = tile("N46E011.HGT", true);
    EXPECT_FALSE(broken->valid());
    // The archive layer says why, then the tile that it was not unpacked.
    ASSERT_EQ(ui.boxes.size(), 3);
    EXPECT_EQ(ui.boxes[1].caption, vs::pdbTxt(98004));
    EXPECT_TRUE(ui.boxes[1].text.startsWith(vs::pdbTxt1(98014, "19") + "\r\n")) << ui.boxes[1].text.toStdString();
    EXPECT_EQ(ui.boxes[2].text, vs::pdbTxt1(99620, QStringLiteral("N46E011.HGT")));
    EXPECT_TRUE(QDir(vs::tempDirectory()).entryList({"*.zip"}, QDir::Files).isEmpty());
}

}  // namespace
