#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include "foundation/paths.h"
#include "foundation/scrambler.h"
#include "local_http_server.h"
#include "online/contest_server.h"
#include "online/online_settings.h"
#include "test_support.h"

namespace vs {
namespace {

using LocalContestServer = test::LocalHttpServer;

QString fixture(const char* name) {
    QFile file(QStringLiteral(VS_TEST_DATA "/online/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ContestServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = onlineSettings();
        OnlineSettings& s = onlineSettings();
        s.contestHost = QStringLiteral("xc.example.org");
        s.contestDownloadHost = QStringLiteral("igc.example.org");
        s.contestCheckPrefix = QStringLiteral("pre");
        s.contestCheckSuffix = QStringLiteral("post");
    }
    void TearDown() override { onlineSettings() = saved_; }

    static QString check(const char* number) {
        return QString::fromLatin1(
            QCryptographicHash::hash(QByteArray("pre") + number + "post", QCryptographicHash::Md5)
                .toHex());
    }

    OnlineSettings saved_;
    test::TempProgramFolder folder_;
};

TEST_F(ContestServerTest, ClipboardTextsBecomeAddressesToFetchOrNothing) {
    const QString list = QStringLiteral(
        "https://xc.example.org/xc/modules/leonardo/"
        "index.php?name=leonardo&op=list_flights&year=2019");
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"", ""},
        {"HTTP://files.example/Tracks/A.IGC", "HTTP://files.example/Tracks/A.IGC"},
        // The scheme the user copied is kept.
        {"https://files.example/a.igc\r\n", "https://files.example/a.igc"},
        {"https://xc.example.org/xc/modules/leonardo/index.php?name=leonardo&op=show_flight&"
         "flightID=1234567",
         "https://igc.example.org/xc/modules/leonardo/"
         "GUI_EXT_download_igc.php?flightID=1234567&cs=" +
             check("1234567")},
        {"http://xc.example.org/index.php?op=show_flight&flightid=", ""},
        {"http://xc.example.org/index.php?op=show_flight&x=1",
         "http://xc.example.org/index.php?op=show_flight&x=1"},
        {list, list},
        {"httqs" + list.mid(5), ""},
        {"ftp://files.example/a.igc", ""},
        {"just some text with .igc", ""},
        {"http://files.example/page.html", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        QString text = c.in;
        processIgcDownloadUrl(text);
        EXPECT_EQ(text, c.out);
    }
    EXPECT_TRUE(isDhvFlightListUrl(list.toUpper()));
    EXPECT_FALSE(isDhvFlightListUrl(QStringLiteral(
        "https://other.example/xc/modules/leonardo/index.php?name=leonardo&op=list_flights")));

    // Without the server's hosts nothing is turned into a download or taken as a list.
    onlineSettings() = OnlineSettings{};
    QString page = QStringLiteral(
        "https://xc.example.org/index.php?name=leonardo&op=show_flight&flightID=1234567");
    processIgcDownloadUrl(page);
    EXPECT_TRUE(page.isEmpty());
    EXPECT_FALSE(isDhvFlightListUrl(list));
}

TEST_F(ContestServerTest, DownloadNamesArePlainFilesInTheTemporaryFolder) {
    const QString folder = dataDir() + "TMP~/";
    struct Case {
        const char* address;
        QString name;
    };
    const Case cases[] = {
        {"http://files.example/tracks/2019-07-14-XCT-ABC-01.igc", "2019-07-14-XCT-ABC-01.igc"},
        {"HTTPS://files.example/A.IGC", "A.IGC"},
        {"http://x.example/GUI_EXT_download_igc.php?flightID=1234567&cs=ab", "1234567.IGC"},
        {"http://x.example/a.php?FLIGHTID=77", "77.IGC"},
        {"http://x.example/..%2F..%2Fetc%2Fpasswd.igc", ""},
        {"http://x.example/a%20b.igc", "a_20b.igc"},
        {"http://x.example/a.php?flightid=../../x&y", ""},  // no hidden names either
        {"http://x.example/a.php?flightid=&y", ""},
        {"http://x.example/..igc", ""},
        {"http://x.example/page.html", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QString file = tempFileFromUrl(QString::fromLatin1(c.address));
        if (c.name.isEmpty()) {
            EXPECT_TRUE(file.isEmpty()) << file.toStdString();
            continue;
        }
        EXPECT_EQ(file, folder + c.name);
        EXPECT_EQ(QFileInfo(file).absolutePath() + "/", folder);
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(ContestServerTest, FlightListPageGivesReferenceRows) {
    const QList<QVariantList> rows = parseDhvFlightList(fixture("flight_list.html"));
    ASSERT_EQ(rows.size(), 3);
    const QVariantList expected[] = {
        {QDate(2019, 7, 14), QString::fromUtf8("Jörg Müller"),
         QStringLiteral("Brauneck & Lenggries"), QStringLiteral("?"), QStringLiteral("05:42"), 342,
         QStringLiteral("BMPFAI"), 285.0, 142.5,
         verkrypt(QStringLiteral("1234567"), referenceKey())},
        {QDate(2019, 7, 14), QStringLiteral("Anna Huber"), QStringLiteral("Wallberg"),
         QStringLiteral("?"), QStringLiteral("00:48"), 48, QStringLiteral("BMPFST"), 27.9, 18.6,
         verkrypt(QStringLiteral("1234568"), referenceKey())},
        {QDate(2019, 7, 13), QStringLiteral("Li Wei"), QStringLiteral("Hochfelln"),
         QStringLiteral("?"), QStringLiteral("11:05"), 665, QStringLiteral("BMPFLD"), 351.8, 201.0,
         verkrypt(QStringLiteral("987654"), referenceKey())},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rows[i].size(), 10);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(rows[i][k], expected[i][k]) << "value " << k;
    }
}

TEST_F(ContestServerTest, MalformedPagesGiveNoMadeUpRows) {
    const QString cases[] = {
        QString(),
        QStringLiteral("<tr><td>14.07.19</td><td>1:00</td></tr>"),  // no flight number
        QStringLiteral("<tr><a href='x?op=show_flight&flightID=0'></a></tr>"),
        QStringLiteral("<tr <td class='distance'><td <td"),
        QStringLiteral("<html><body>ERROR 500</body>"),
    };
    for (const QString& page : cases)
        EXPECT_TRUE(parseDhvFlightList(page).isEmpty()) << page.toStdString();

    // A row cut short keeps what it has and invents nothing.
    const QList<QVariantList> cut = parseDhvFlightList(QStringLiteral(
        "<tr><td><a href='?op=show_flight&flightID=42'>x</a></td><td>99:99</td><td>45.13.2019"));
    ASSERT_EQ(cut.size(), 1);
    EXPECT_FALSE(cut[0][0].toDate().isValid());
    EXPECT_TRUE(cut[0][4].toString().isEmpty());
    EXPECT_EQ(cut[0][5].toInt(), 0);
}

TEST_F(ContestServerTest, FlightSelectionIsFetchedOnlyFromTheContestServer) {
    LocalContestServer server;
    const QString page = fixture("flight_list.html");
    server.handler = [&](const QByteArray& target) -> LocalContestServer::Answer {
        if (target.contains("op=list_flights&year=2019")) return {200, page.toUtf8()};
        return {500, "<html>broken</html>"};
    };
    onlineSettings().contestHost = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    test::ScriptedUi ui;
    const QString list = server.url(QString::fromLatin1(kFlightListPath) + "&year=2019");
    EXPECT_EQ(getDhvFlightSelectionAsArray(list).size(), 3);
    EXPECT_TRUE(
        getDhvFlightSelectionAsArray(server.url(QString::fromLatin1(kFlightListPath))).isEmpty());
    // Another server's page is not even asked for.
    const int asked = server.requests.size();
    EXPECT_TRUE(
        getDhvFlightSelectionAsArray(QStringLiteral("http://localhost:%1").arg(server.port()) +
                                     QString::fromLatin1(kFlightListPath))
            .isEmpty());
    EXPECT_EQ(server.requests.size(), asked);
}

}  // namespace
}  // namespace vs
