#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/file_copy.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "local_http_server.h"
#include "online/download.h"
#include "online/download_server.h"
#include "persistence/object_writer.h"
#include "test_support.h"

namespace vs {
namespace {

using LocalDownloadServer = test::LocalHttpServer;

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage(QStringLiteral("ENG"));
        QDir().mkpath(dataDir());
        server_.handler = [this](const QByteArray& target) { return answer(target); };
        downloadServer().downloadUrl = server_.url(QStringLiteral("/downloads"));
    }
    void TearDown() override {
        downloadServer() = DownloadServer{};
        downloadServer().downloadError = [](const HttpReply& r) { return r.error; };
    }
    LocalDownloadServer::Answer answer(const QByteArray& target) {
        if (target == "/downloads/Locations.LOC") return {200, QByteArray(6000, 'L')};
        if (target == "/downloads/HGTLIST") return {200, "N46E011\nN47E011\n"};
        if (target == "/downloads/short") return {200, "ERROR 440: not here"};
        if (target == "/downloads/cut") return {200, QByteArray(9000, 'c'), false, {}, 100};
        return {404, "missing"};
    }
    static std::shared_ptr<Download> item(const QString& url, const QString& local) {
        auto d = std::make_shared<Download>();
        d->fullUrl = url;
        d->localFile = local;
        d->description = QStringLiteral("GeoDaten (Standard)");
        return d;
    }

    test::TempProgramFolder folder_;
    test::ScriptedUi ui_;
    LocalDownloadServer server_;
};

TEST_F(DownloadTest, TargetsStayInsideTheProgramsFolders) {
    struct Case {
        const char* local;
        QString expected;
    };
    const Case cases[] = {
        {"%datadir%Locations.ONLINE.LOC", dataDir() + "Locations.ONLINE.LOC"},
        {"%DATADIR%OVERLAYS\\Alps.LOC", dataDir() + "OVERLAYS/Alps.LOC"},
        {"%workdir%LB.pdf", QDir::cleanPath(programFolder()) + "/LB.pdf"},
        {"%standarddatadir%x.xml", standardDataDir() + "x.xml"},
        {"%datadir%../../.config/autostart/x.desktop", {}},
        {"%datadir%OVERLAYS/../../x", {}},
        {"%datadir%/etc/passwd", {}},
        {"%datadir%C:\\x", {}},
        {"%datadir%", {}},
        {"/etc/passwd", {}},
        {"Locations.LOC", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        EXPECT_EQ(item({}, QString::fromLatin1(c.local))->localPath(), c.expected);
    }
}

TEST_F(DownloadTest, AddressesStayBelowTheDownloadServer) {
    const QString base = server_.url(QStringLiteral("/downloads"));
    EXPECT_EQ(item("%download%/LB.pdf", {})->address(), base + "/LB.pdf");
    EXPECT_EQ(item(base + "/HGT.ZIP/N46E011.zip", {})->address(), base + "/HGT.ZIP/N46E011.zip");
    EXPECT_TRUE(item("http://evil.example/downloads/LB.pdf", {})->address().isEmpty());
    EXPECT_TRUE(item(base + "x/LB.pdf", {})->address().isEmpty());
    EXPECT_TRUE(item(base + "/../secret", {})->address().isEmpty());
    EXPECT_TRUE(item("%download%?file=x", {})->address().isEmpty());  // no file named
    EXPECT_TRUE(item("%download%/", {})->address().isEmpty());
    EXPECT_TRUE(item("file:///etc/passwd", {})->address().isEmpty());
    downloadServer().downloadUrl.clear();
    EXPECT_TRUE(item("%download%/LB.pdf", {})->address().isEmpty());
}

struct Owner : DownloadOwner {
    QStringList texts;
    int chunks = 0;
    void setDownloadText(const QString& text) override { texts << text; }
    bool advance(const QByteArray&) override { return ++chunks > 0; }
};

TEST_F(DownloadTest, RunFetchesBesideTheTargetAndProcessPutsItInPlace) {
    const QString target = dataDir() + "Locations.ONLINE.LOC";
    ASSERT_TRUE(string2File(QByteArray("old"), target));
    auto d = item("%download%/Locations.LOC", "%datadir%Locations.ONLINE.LOC");
    d->forceTimestamp = QStringLiteral("20240315143000");
    Owner owner;
    ASSERT_TRUE(d->run(&owner)) << d->lastErr().toStdString();
    EXPECT_EQ(owner.texts, (QStringList{"GeoDaten (Standard)", ""}));
    EXPECT_EQ(owner.chunks, 3);
    EXPECT_EQ(file2String(target), "old");  // nothing replaced before processDownload
    EXPECT_TRUE(QFile::exists(d->fetchedFile()));

    ASSERT_TRUE(d->processDownload());
    EXPECT_EQ(file2String(target), QByteArray(6000, 'L'));
    EXPECT_EQ(fileTimeStamp(target), QStringLiteral("20240315143000"));
    EXPECT_TRUE(d->fetchedFile().isEmpty());
    EXPECT_TRUE(d->lastErr().isEmpty());
}

TEST_F(DownloadTest, FailuresLeaveTheTargetAndSayWhy) {
    const QString target = dataDir() + "kept.LOC";
    ASSERT_TRUE(string2File(QByteArray("old"), target));
    downloadServer().downloadError = [](const HttpReply& r) {
        return r.body.startsWith("ERROR ") ? QStringLiteral("(ERROR 440)") : QString();
    };
    struct Case {
        const char* url;
        const char* local;
        const char* inError;
    };
    const Case cases[] = {
        {"%download%/missing", "%datadir%kept.LOC", "HTTP 404"},
        {"%download%/short", "%datadir%kept.LOC", "(ERROR 440)"},
        {"%download%/cut", "%datadir%kept.LOC", ""},
        {"http://elsewhere.example/x", "%datadir%kept.LOC", "elsewhere.example"},
        {"%download%/Locations.LOC", "%datadir%../kept.LOC", "../kept.LOC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto d = item(QString::fromLatin1(c.url), QString::fromLatin1(c.local));
        EXPECT_FALSE(d->run());
        EXPECT_FALSE(d->lastErr().isEmpty());
        EXPECT_TRUE(d->lastErr().contains(QString::fromLatin1(c.inError)))
            << d->lastErr().toStdString();
        EXPECT_FALSE(d->processDownload());
        EXPECT_EQ(file2String(target), "old");
        EXPECT_FALSE(QFile::exists(target + ".download"));
    }
    downloadServer().downloadUrl.clear();
    auto d = item("%download%/Locations.LOC", "%datadir%kept.LOC");
    EXPECT_FALSE(d->requestDownload());
    EXPECT_FALSE(d->run());
    EXPECT_FALSE(d->lastErr().isEmpty());
}

TEST_F(DownloadTest, NewerItemsAreOfferedOnlyWhenTheLocalCopyIsOlderOrMissing) {
    const QString local = dataDir() + "LB.pdf";
    auto d = std::make_shared<DownloadNewer>();
    d->fullUrl = QStringLiteral("%download%/LB.pdf");
    d->localFile = QStringLiteral("%datadir%LB.pdf");
    EXPECT_TRUE(d->requestDownload());  // missing
    ASSERT_TRUE(string2File(QByteArray("pdf"), local));
    touchFile(local, QDate(2024, 3, 15), QStringLiteral("12:00:00"));
    struct Case {
        const char* version;
        const char* stamp;
        bool offered;
    };
    const Case cases[] = {
        {"20240316", "", true},        {"20240315", "", false}, {"", "20240315120001", true},
        {"", "20240315120000", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + "/" + c.stamp);
        d->version = QString::fromLatin1(c.version);
        d->forceTimestamp = QString::fromLatin1(c.stamp);
        EXPECT_EQ(d->requestDownload(), c.offered);
    }
}

TEST_F(DownloadTest, ListItemsHandTheirTextToTheTileLists) {
    QString received;
    setHgtListReceiver([&](const QString& text) { received = text; });
    auto d = std::make_shared<DownloadHgtList>();
    d->fullUrl = QStringLiteral("%download%/HGTLIST");
    d->localFile = QStringLiteral("%datadir%HGTLIST");
    ASSERT_TRUE(d->run()) << d->lastErr().toStdString();
    ASSERT_TRUE(d->processDownload());
    setHgtListReceiver({});
    EXPECT_EQ(received, QStringLiteral("N46E011\nN47E011\n"));
}

TEST_F(DownloadTest, ProgramItemIsStoredAndNeverStarted) {
    auto d = std::make_shared<DownloadProgram>();
    d->fullUrl = QStringLiteral("%download%/HGTLIST");
    d->localFile = QStringLiteral("%workdir%renewlogbuch.exe");
    d->description = QStringLiteral("Volatiscriptor Version 1.8.070");
    ASSERT_TRUE(d->run());
    ASSERT_TRUE(d->processDownload());
    const QFileInfo stored(d->localPath());
    EXPECT_TRUE(stored.exists());
    EXPECT_FALSE(stored.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    ASSERT_EQ(ui_.boxes.size(), 1);
    EXPECT_TRUE(ui_.boxes[0].text.contains(d->localPath()));
}

TEST_F(DownloadTest, ItemListsReadOnlyDownloadItems) {
    registerOnlineClasses();
    auto program = std::make_shared<DownloadProgram>();
    program->fullUrl = QStringLiteral("%download%/LogbuchUpdate18070.exe");
    program->localFile = QStringLiteral("%workdir%renewlogbuch.exe");
    program->version = QStringLiteral("1.8.070");
    auto newer = std::make_shared<DownloadNewer>();
    newer->fullUrl = QStringLiteral("%download%/LB.pdf");
    newer->optional = true;
    const QString file = dataDir() + "list.xml";
    ASSERT_TRUE(arrayToXmlSerializedFile(
        {makeObject(program), makeObject(newer), QStringLiteral("stray text")}, file, true, false,
        false, 1, false, true));
    const auto items = readDownloadItems(file2Text(file));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2);
    ASSERT_TRUE(std::dynamic_pointer_cast<DownloadProgram>(items->at(0)));
    EXPECT_EQ(items->at(0)->version, QStringLiteral("1.8.070"));
    ASSERT_TRUE(std::dynamic_pointer_cast<DownloadNewer>(items->at(1)));
    EXPECT_TRUE(items->at(1)->optional);

    EXPECT_FALSE(readDownloadItems(QStringLiteral("ERROR 440: no list")));
    EXPECT_FALSE(readDownloadItems(QString()));
    const auto empty = readDownloadItems(QStringLiteral("<SERIALIZEDARRAY></SERIALIZEDARRAY>"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
}

}  // namespace
}  // namespace vs
