// The logbook file: loading with its head line, numbering, writing newest first, the refusal
// of future flights, dated backups, the flight-file folder, running numbers, and a save that
// is killed half-way.

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "foundation/file_copy.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "persistence/json.h"
#include "persistence/object_reader.h"
#include "test_support.h"

namespace vs {
namespace {

FlightPtr timedFlight(const QString& id, const QDate& date, const QString& start,
                      const QString& land = QStringLiteral("13:00")) {
    auto f = Flight::create();
    f->setId(id);
    f->setFlightDate(date);
    f->setTimeStart(start);
    f->setTimeLand(land);
    return f;
}

// A logbook of n flights of the last years, in no particular order.
LogbuchPtr filledLogbook(int n) {
    auto logbook = Logbuch::create();
    const QDate first = QDate::currentDate().addDays(-n);
    for (int i = 0; i < n; ++i) {
        const QDate date = first.addDays((i * 7919) % n);
        auto f = timedFlight(QStringLiteral("F%1").arg(i, 6, 10, QLatin1Char('0')), date,
                             QStringLiteral("10:%1").arg(i % 60, 2, 10, QLatin1Char('0')));
        f->setRemarks(QStringLiteral("Thermals over the ridge, landed in the valley #%1").arg(i));
        f->setMaxA1(1500 + i % 1200);
        logbook->flights().append(f);
    }
    return logbook;
}

QStringList idsOf(const Logbuch& logbook) {
    QStringList ids;
    for (const FlightPtr& f : logbook.flights()) ids.append(f->id());
    return ids;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

class LogbuchTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerLogbookClasses();
        logbuchSettings().countStart = 0;
        logbuchSettings().startupDate = QDate::currentDate();
        logbuchServices() = LogbuchServices();
        logbuchServices().setChange = [this](bool) { ++changes; };
        setPendingLogbookChange(false);
    }
    void TearDown() override {
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
        logbuchSettings().countStart = 0;
    }
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    test::TempProgramFolder program;
    QTemporaryDir dir;
    test::ScriptedUi ui;
    int changes = 0;
};

TEST_F(LogbuchTest, SavedFileHasHeadLineAndLoadsBack) {
    auto logbook = Logbuch::create();
    logbook->flights() = {timedFlight("A", QDate(2023, 5, 1), "10:00"),
                          timedFlight("C", QDate(2024, 6, 2), "11:00"),
                          timedFlight("B", QDate(2023, 7, 3), "12:00")};
    const QString path = file("Flugbuch.XML");
    ASSERT_TRUE(logbook->writeToFile(path, false));

    // Newest first, and the head line tells what the file holds before it is parsed.
    EXPECT_EQ(idsOf(*logbook), (QStringList{"C", "B", "A"}));
    EXPECT_TRUE(logbook->sorted());
    const QByteArray text = readAll(path);
    ASSERT_TRUE(text.startsWith("<!--{"));
    const QByteArray head = text.left(text.indexOf('\n'));
    const QList<QByteArray> keys{"\"VERSION\"",    "\"TIMESTAMP\"",   "\"COUNT\"",
                                 "\"LASTFLIGHT\"", "\"FIRSTFLIGHT\"", "\"SORTED\""};
    qsizetype at = 0;
    for (const QByteArray& key : keys) {
        const qsizetype found = head.indexOf(key, at);
        EXPECT_GT(found, at - 1) << key.constData();
        at = found;
    }
    const auto meta = metadataFromXmlSerializedFile(path);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->get("COUNT").toInt(), 3);
    EXPECT_EQ(meta->get("LASTFLIGHT").toDate(), QDate(2024, 6, 2));
    EXPECT_EQ(meta->get("FIRSTFLIGHT").toDate(), QDate(2023, 5, 1));
    EXPECT_TRUE(meta->get("SORTED").toBool());
    EXPECT_EQ(meta->get("VERSION").toString(), logbuchSettings().versionText);

    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(idsOf(*loaded), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(loaded->version(), logbuchSettings().versionText);
    EXPECT_TRUE(loaded->actualPath().isEmpty());  // the writer did not store the target
}

// Older files stored the unknown area as the word of their language; it reads as unknown
// (empty), which every language then shows in its own word.
TEST_F(LogbuchTest, TheUnknownAreaOfOlderFilesReadsAsEmpty) {
    auto logbook = Logbuch::create();
    logbook->flights() = {
        timedFlight("A", QDate(2023, 5, 1), "10:00"), timedFlight("B", QDate(2023, 5, 2), "10:00"),
        timedFlight("C", QDate(2023, 5, 3), "10:00"), timedFlight("D", QDate(2023, 5, 4), "10:00")};
    const char* stored[] = {"AREAONE", "AREATWO", "AREATHREE", "Unbekannter Hang"};
    for (int i = 0; i < 4; ++i) logbook->flights()[i]->setArea(QString::fromLatin1(stored[i]));
    const QString path = file("Old.XML");
    ASSERT_TRUE(logbook->writeToFile(path, false));
    QByteArray text = readAll(path);
    text.replace("AREAONE", "unbekannt").replace("AREATWO", " Unknown ").replace("AREATHREE", "INCONNU");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(text), text.size());
    }

    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    QStringList areas;
    for (const FlightPtr& f : loaded->flights()) areas << f->area();
    EXPECT_EQ(areas, (QStringList{"Unbekannter Hang", "", "", ""}));
    // A pilot typing the word means the same.
    loaded->flights()[0]->setArea("Inconnu");
    EXPECT_TRUE(loaded->flights()[0]->area().isEmpty());
}

TEST_F(LogbuchTest, EmptyLogbookHeadLineHasNoFlightDates) {
    auto logbook = Logbuch::create();
    const QString path = file("Empty.XML");
    ASSERT_TRUE(logbook->writeToFile(path, false));
    const auto meta = metadataFromXmlSerializedFile(path);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->get("COUNT").toInt(), 0);
    EXPECT_FALSE(meta->has("LASTFLIGHT"));
    EXPECT_FALSE(meta->has("FIRSTFLIGHT"));
    EXPECT_FALSE(logbook->sorted());

    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->count(), 0);
    EXPECT_EQ(loaded->tandemLast90D(), 0);
    EXPECT_EQ(loaded->checkLast3Y(), 0);
    EXPECT_EQ(loaded->checkDate(), QDate::currentDate());
}

TEST_F(LogbuchTest, UnsortedFileIsSortedAndNumberedFromCountStart) {
    logbuchSettings().countStart = 100;
    auto logbook = Logbuch::create();
    logbook->flights() = {timedFlight("late", QDate(2024, 3, 1), "10:05"),
                          timedFlight("first", QDate(2023, 1, 1), "12:00"),
                          timedFlight("early", QDate(2024, 3, 1), "09:30")};
    const QString path = file("Unsorted.XML");
    // Stored as it stands: the base writer neither sorts nor marks.
    ASSERT_TRUE(logbook->SerializableBusinessObject::writeToFile(path, false));

    const LogbuchPtr loaded = Logbuch::readFile(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(idsOf(*loaded), (QStringList{"first", "early", "late"}));
    EXPECT_EQ(loaded->countStart(), 100);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->flights()[i]->index(), 101 + i);

    // A sorted file keeps its order and its stored numbers.
    loaded->flights()[0]->setIndex(7);
    ASSERT_TRUE(loaded->writeToFile(path, false));
    const LogbuchPtr again = Logbuch::readFile(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(idsOf(*again), (QStringList{"late", "early", "first"}));
    EXPECT_EQ(again->flights()[2]->index(), 7);
}

TEST_F(LogbuchTest, FlightInTheFutureBlocksTheSave) {
    logbuchSettings().startupDate = QDate(2024, 5, 3);
    auto logbook = Logbuch::create();
    logbook->flights() = {timedFlight("old", QDate(2024, 5, 1), "10:00"),
                          timedFlight("future", QDate(2024, 5, 4), "10:00")};
    const QString path = file("Flugbuch.XML");
    EXPECT_FALSE(logbook->writeToFile(path, false));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(logbook->sorted());
    EXPECT_EQ(idsOf(*logbook), (QStringList{"old", "future"}));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(99628, QStringLiteral("03.05.2024")));

    // A flight on the start-up date itself is fine.
    logbook->flights()[1]->setFlightDate(QDate(2024, 5, 3));
    EXPECT_TRUE(logbook->writeToFile(path, false));
}

TEST_F(LogbuchTest, UnreadableLogbookIsNeverWrittenOver) {
    const QString path = file("Flugbuch.XML");
    const QByteArray garbage = "<!--{\"COUNT\":3}-->\r\n<not an object file";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    EXPECT_FALSE(Logbuch::readFile(path));
    EXPECT_FALSE(Logbuch::readFile(file("missing.XML")));

    // What start-up goes on with: an empty logbook that never got the path.
    auto standIn = Logbuch::create();
    standIn->flights().append(timedFlight("new", QDate(2024, 1, 1), "10:00"));
    EXPECT_FALSE(standIn->writeToFile(QString(), false));
    EXPECT_EQ(readAll(path), garbage);
}

TEST_F(LogbuchTest, FirstOpeningOfADayKeepsADatedBackup) {
    const QString path = file("Flugbuch.XML");
    auto logbook = filledLogbook(5);
    ASSERT_TRUE(logbook->writeToFile(path, false));
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    setModified(path, yesterday);
    const QString backup = file("Flugbuch." + yesterday.date().toString("yyyyMMdd") + ".XML");

    auto opened = Logbuch::readFile(path);
    setMainLogbuch(opened);
    opened->setActualPath(path);
    EXPECT_EQ(opened->actualPath(), path);
    ASSERT_TRUE(QFileInfo::exists(backup));
    EXPECT_EQ(readAll(backup), readAll(path));

    // Written today and opened again: nothing new.
    ASSERT_TRUE(opened->writeToFile(QString(), false));
    QFile::remove(backup);
    opened->setActualPath(path);
    EXPECT_FALSE(QFileInfo::exists(backup));
    EXPECT_TRUE(QDir(dir.path()).entryList({"Flugbuch.*.XML"}).isEmpty());
}

TEST_F(LogbuchTest, FirstSaveOfANewDayKeepsTheLastDaysFile) {
    const QString path = file("Flugbuch.XML");
    auto logbook = filledLogbook(3);
    setMainLogbuch(logbook);
    logbook->setActualPath(path);
    ASSERT_TRUE(logbook->writeToFile(QString(), false));
    const QByteArray lastDay = readAll(path);
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    setModified(path, yesterday);  // the program ran past midnight

    logbook->flights().append(filledLogbook(1)->flights().first());
    ASSERT_TRUE(logbook->writeToFile(QString(), false));
    const QString backup = file("Flugbuch." + yesterday.date().toString("yyyyMMdd") + ".XML");
    EXPECT_EQ(readAll(backup), lastDay);
    ASSERT_TRUE(logbook->writeToFile(QString(), false));
    EXPECT_EQ(QDir(dir.path()).entryList({"Flugbuch.*.XML"}).size(), 1);
}

TEST_F(LogbuchTest, AtMostTenBackupsRemain) {
    const QString path = file("Flugbuch.XML");
    ASSERT_TRUE(filledLogbook(2)->writeToFile(path, false));
    for (int day = 1; day <= 10; ++day) {
        const QString name =
            file(QStringLiteral("Flugbuch.201901%1.XML").arg(day, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(QFile::copy(path, name));
    }
    // Names that only look like backups are no backups and stay.
    for (const char* other :
         {"Flugbuch.2019010.XML", "Flugbuch.2019x101.XML", "Flugbuch1.20190101.XML"})
        ASSERT_TRUE(QFile::copy(path, file(other)));
    setModified(path, QDateTime(QDate(2024, 5, 3), QTime(12, 0)));

    auto logbook = Logbuch::create();
    setMainLogbuch(logbook);
    logbook->setActualPath(path);

    QStringList backups;
    for (const QString& n : QDir(dir.path()).entryList(QDir::Files))
        if (QRegularExpression("^Flugbuch\\.\\d{8}\\.XML$").match(n).hasMatch()) backups.append(n);
    EXPECT_EQ(backups.size(), 10);
    EXPECT_FALSE(backups.contains("Flugbuch.20190101.XML"));
    EXPECT_TRUE(backups.contains("Flugbuch.20190102.XML"));
    EXPECT_TRUE(backups.contains("Flugbuch.20240503.XML"));
    for (const char* other :
         {"Flugbuch.2019010.XML", "Flugbuch.2019x101.XML", "Flugbuch1.20190101.XML"})
        EXPECT_TRUE(QFileInfo::exists(file(other))) << other;
}

TEST_F(LogbuchTest, BackupRulesForEmptyFilesAndOtherLogbooks) {
    const QString path = file("Flugbuch.XML");
    const QDateTime lastWeek = QDateTime::currentDateTime().addDays(-7);
    const QString backup = file("Flugbuch." + lastWeek.date().toString("yyyyMMdd") + ".XML");

    // A logbook that is not the main one gets no backup.
    ASSERT_TRUE(filledLogbook(2)->writeToFile(path, false));
    setModified(path, lastWeek);
    auto other = Logbuch::create();
    other->setActualPath(path);
    EXPECT_EQ(other->actualPath(), path);
    EXPECT_FALSE(QFileInfo::exists(backup));

    // An empty logbook file of an earlier day is deleted, not kept.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    setModified(path, lastWeek);
    auto main = Logbuch::create();
    setMainLogbuch(main);
    main->setActualPath(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(backup));
}

TEST_F(LogbuchTest, FlightFileFolderBesideTheFile) {
    auto logbook = Logbuch::create();
    bool created = true;
    EXPECT_TRUE(logbook->extDataDir(&created).isEmpty());  // no path, no folder
    EXPECT_FALSE(created);

    QDir(dir.path()).mkpath("Daten.2024");
    logbook->setActualPath(file("Daten.2024/Flugbuch.XML"));
    EXPECT_EQ(logbook->extDataDir(&created), file("Daten.2024/Flugbuch/"));
    EXPECT_TRUE(created);
    EXPECT_EQ(logbook->extDataDir(&created), file("Daten.2024/Flugbuch/"));
    EXPECT_FALSE(created);
    EXPECT_EQ(logbook->id(), QStringLiteral("Flugbuch(0)"));
}

// A logbook file without an extension would name its folder after itself: the folder gets a
// name of its own, and the file stays where it is and can be saved again.
TEST_F(LogbuchTest, ALogbookWithoutExtensionKeepsItsFile) {
    const struct {
        const char* file;
        const char* folder;
    } cases[] = {
        {"Flugbuch", "Flugbuch_files/"},
        {"Daten.2024/Flugbuch", "Daten.2024/Flugbuch_files/"},
        {".xml", ".xml_files/"},  // never the data folder itself
        {"Tours.xml", "Tours/"},
    };
    QDir(dir.path()).mkpath("Daten.2024");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = file(QString::fromUtf8(c.file));
        auto written = Logbuch::create();
        written->flights() = {timedFlight("A", QDate(2023, 5, 1), "10:00")};
        ASSERT_TRUE(written->writeToFile(path, false));

        const LogbuchPtr logbook = Logbuch::readFile(path);
        ASSERT_TRUE(logbook);
        setMainLogbuch(logbook);
        logbook->setActualPath(path);
        bool created = false;
        EXPECT_EQ(logbook->extDataDir(&created), file(QString::fromUtf8(c.folder)));
        EXPECT_TRUE(created);
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_TRUE(QDir(dir.path()).entryList({"*.moved-*"}, QDir::AllEntries).isEmpty());

        logbook->flights().append(timedFlight("B", QDate(2023, 5, 2), "11:00"));
        ASSERT_TRUE(logbook->writeToFile(QString(), false));
        const LogbuchPtr again = Logbuch::readFile(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->count(), 2);
        setMainLogbuch(nullptr);
    }
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(LogbuchTest, PlainFileInTheWayOfTheFolderIsMovedAsideNotDeleted) {
    const TextTable previous = currentTexts();
    TextTable texts;
    texts.loadFromText("12680\t%1 was in the way and is now %2");
    setCurrentTexts(texts);
    auto logbook = Logbuch::create();
    logbook->setActualPath(file("Flugbuch.XML"));
    {
        QFile blocker(file("Flugbuch"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("the pilot's notes");
    }
    bool created = false;
    EXPECT_EQ(logbook->extDataDir(&created), file("Flugbuch/"));
    EXPECT_TRUE(created);
    EXPECT_TRUE(QFileInfo(file("Flugbuch")).isDir());

    const QStringList aside = QDir(dir.path()).entryList({"Flugbuch.moved-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(file(aside[0])), QByteArray("the pilot's notes"));
    setCurrentTexts(previous);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, file("Flugbuch") + " was in the way and is now " + file(aside[0]));
}

TEST_F(LogbuchTest, CountStartAdoptsTheSettingAndMarksOnlyRealChanges) {
    auto logbook = Logbuch::create();
    setMainLogbuch(logbook);
    logbuchSettings().countStart = 40;
    EXPECT_EQ(logbook->countStart(), 40);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(logbook->setCountStart(40), 40);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(logbook->setCountStart(12), 12);
    EXPECT_EQ(changes, 2);
    logbuchSettings().countStart = 30;
    EXPECT_EQ(logbook->setCountStart(0), 30);
    EXPECT_EQ(logbook->countStart(), 30);

    // Another logbook adopts the value silently.
    auto other = Logbuch::create();
    EXPECT_EQ(other->countStart(), 30);
    EXPECT_EQ(changes, 3);
}

TEST_F(LogbuchTest, TandemAndCheckFlightCounts) {
    const QDate today(2024, 6, 30);
    auto logbook = Logbuch::create();
    for (int i = 0; i < 3; ++i)
        logbook->flights().append(
            timedFlight(QString::number(i), today.addDays(-40 * i), "10:00", "10:30"));
    auto tooShort = timedFlight("short", today, "10:00", "10:03");
    auto check = timedFlight("check", today.addYears(-2), "10:00", "10:30");
    check->setTandem(true);
    check->setCheckflug(true);
    logbook->flights() << tooShort << check;

    logbook->checkTandem(today);
    EXPECT_EQ(logbook->checkDate(), today);
    EXPECT_EQ(logbook->tandemLast90D(), 3);
    EXPECT_TRUE(logbook->tandemOk());
    EXPECT_EQ(logbook->checkLast3Y(), 1);
    EXPECT_TRUE(logbook->checkOk());

    logbook->checkTandem(today.addDays(15));
    EXPECT_EQ(logbook->tandemLast90D(), 2);
    EXPECT_FALSE(logbook->tandemOk());
    EXPECT_FALSE(logbook->checkOk());
}

TEST_F(LogbuchTest, DestroyEmptiesTheListsButNotTheFlights) {
    auto logbook = Logbuch::create();
    auto flight = timedFlight("A", QDate(2024, 1, 1), "10:00");
    logbook->flights().append(flight);
    logbook->valueList("PILOT")->append("Anna");
    logbook->destroy();
    EXPECT_EQ(logbook->count(), 0);
    EXPECT_TRUE(logbook->valueList("PILOT")->isEmpty());
    EXPECT_EQ(flight->id(), QStringLiteral("A"));
}

// ---- A save killed half-way ---------------------------------------------------------------

constexpr char kChildEnv[] = "VS_LOGBUCH_SAVE_CHILD";
constexpr char kChildReady[] = "LOGBUCH-CHILD-SAVING";
constexpr int kFlights = 1000;

// Run only as the child of the test below: saves a bigger logbook over the file, again and
// again, until it is killed.
TEST(LogbuchSaveChild, DISABLED_SaveUntilKilled) {
    const QString path = qEnvironmentVariable(kChildEnv);
    if (path.isEmpty()) GTEST_SKIP();
    registerLogbookClasses();
    // Long remarks make the file large, so that writing it takes a while.
    auto logbook = filledLogbook(kFlights + 1);
    for (const FlightPtr& f : logbook->flights()) f->setRemarks(QString(2000, QLatin1Char('r')));
    std::printf("%s\n", kChildReady);
    std::fflush(stdout);
    for (;;) logbook->writeToFile(path, false);
}

// True when the process has a file open in the folder: the save's temporary file.
bool writesInto(qint64 pid, const QByteArray& folder) {
    const QByteArray fds = "/proc/" + QByteArray::number(pid) + "/fd";
    DIR* dir = ::opendir(fds.constData());
    if (!dir) return false;
    bool found = false;
    char target[4096];
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray link = fds + '/' + entry->d_name;
        const ssize_t n = ::readlink(link.constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, n).startsWith(folder + '/')) found = true;
    }
    ::closedir(dir);
    return found;
}

TEST_F(LogbuchTest, SaveKilledHalfWayLeavesThePreviousFileWhole) {
    const QString path = file("Flugbuch.XML");
    ASSERT_TRUE(filledLogbook(kFlights)->writeToFile(path, false));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildEnv, path);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=LogbuchSaveChild.DISABLED_SaveUntilKilled"});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains(kChildReady) && child.state() == QProcess::Running) {
        child.waitForReadyRead(1000);
        output += child.readAll();
    }
    ASSERT_TRUE(output.contains(kChildReady)) << output.constData();

    // Kill it while it writes: its temporary file is open in the logbook's folder.
    const qint64 pid = child.processId();
    QElapsedTimer waited;
    waited.start();
    bool caught = false;
    while (!caught && waited.elapsed() < 120000) {
        caught = writesInto(pid, QFile::encodeName(dir.path()));
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    child.waitForFinished();
    EXPECT_TRUE(caught) << "the child was never seen writing";

    // Whole: the previous file, or a complete later one, never a part.
    const LogbuchPtr reloaded = Logbuch::readFile(path);
    ASSERT_TRUE(reloaded);
    EXPECT_TRUE(reloaded->count() == kFlights || reloaded->count() == kFlights + 1)
        << reloaded->count();
    const auto meta = metadataFromXmlSerializedFile(path);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->get("COUNT").toInt(), reloaded->count());
}

}  // namespace
}  // namespace vs
