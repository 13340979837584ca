// Comparing two logbooks and synchronising them through the difference list: flights and
// their files both ways, IGC names without regard to letter case, nothing deleted or
// written outside the two logbooks.

#include "logbook/logbook_sync.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "test_support.h"

namespace vs {
namespace {

void writeSyncedFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readSyncedFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and folder below the folder with its size: what a run may not change.
QStringList tree(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out.append(it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()));
    }
    out.sort();
    return out;
}

FlightPtr syncedFlight(const QString& id, const QString& igc = {}, const QString& remarks = {}) {
    auto f = Flight::create();
    f->setId(id);
    f->setFlightDate(QDate::fromString(id.left(8), "yyyyMMdd"));
    f->setTimeStart(id.mid(8, 2) + ":" + id.mid(10, 2));
    f->setTimeLand(id.mid(12, 2) + ":" + id.mid(14, 2));
    f->setIgc(igc);
    f->setRemarks(remarks);
    return f;
}

// Copies a flight as the other logbook would hold it after a load (own objects).
FlightPtr copyOf(const FlightPtr& f) {
    auto c = syncedFlight(f->id(), f->igc(), f->remarks());
    c->setKml(f->kml());
    return c;
}

QStringList ids(const Logbuch& logbook) {
    QStringList out;
    for (const FlightPtr& f : logbook.flights()) out.append(f->id());
    out.sort();
    return out;
}

class LogbookSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTexts = currentTexts();
        ASSERT_TRUE(loadLanguage("ENG"));
        registerLogbookClasses();
        logbuchServices() = LogbuchServices();
        logbuchSettings().startupDate = QDate::currentDate();
        ASSERT_TRUE(QDir().mkpath(root.path() + "/here"));
        ASSERT_TRUE(QDir().mkpath(root.path() + "/stick/logbuch"));
        writeSyncedFile(root.path() + "/outside/Flugbuch/SENTINEL.IGC", "keep");
        here->setActualPath(root.path() + "/here/Flugbuch.XML");
        other->setActualPath(root.path() + "/stick/logbuch/Flugbuch.XML");
        hereFolder = here->extDataDir();
        otherFolder = root.path() + "/stick/logbuch/Flugbuch/";
        setMainLogbuch(here);
        setSyncDifferenceDialog([this](QList<SyncDifference>& records, const QString& kind) {
            ++dialogShown;
            shownKind = kind;
            shown = records;
            if (chooser) chooser(records);
            return !cancel;
        });
    }
    void TearDown() override {
        setSyncDifferenceDialog({});
        setMainLogbuch(nullptr);
        setCurrentTexts(savedTexts);
    }

    const SyncDifference* shownFor(const QString& id) const {
        for (const SyncDifference& r : shown)
            if ((r.here && r.here->id() == id) || (r.there && r.there->id() == id)) return &r;
        return nullptr;
    }

    test::TempProgramFolder program;
    test::ScriptedUi ui;
    TextTable savedTexts;
    QTemporaryDir root;
    LogbuchPtr here = Logbuch::create();
    LogbuchPtr other = Logbuch::create();
    QString hereFolder;
    QString otherFolder;
    int dialogShown = 0;
    QString shownKind;
    QList<SyncDifference> shown;
    std::function<void(QList<SyncDifference>&)> chooser;
    bool cancel = false;
};

TEST_F(LogbookSyncTest, IdenticalLogbooksNeedNoDialog) {
    for (const char* id : {"2024050110001130", "2024050214001500"}) {
        auto f = syncedFlight(id, QString(id) + ".IGC", "same");
        here->addFlight(f, false, 0, true, true);
        other->addFlight(copyOf(f), false, 0, true, true);
    }
    EXPECT_TRUE(compareWithLogbuch(*here, *other, syncaction::kCopyFromOther).isEmpty());
    bool otherChanged = true;
    QVariantList failed;
    EXPECT_EQ(syncWithLogbuchDiffBased(*here, *other, "USB", true, failed, nullptr, otherChanged,
                                       syncaction::kCopyFromOther),
              SyncResult::Done);
    EXPECT_EQ(dialogShown, 0);
    EXPECT_FALSE(otherChanged);
    EXPECT_FALSE(QFileInfo::exists(other->actualPath()));
}

TEST_F(LogbookSyncTest, CompareListsChangedPairsOnceWhateverTheLetterCase) {
    auto same = syncedFlight("2024050110001130", "A.IGC", "x");
    auto edited = syncedFlight("2024050210001130", "B.IGC", "before");
    auto renamed = syncedFlight("2024050310001130", "24531AB1.IGC");  // its ID changed there
    auto onlyHere = syncedFlight("2024050410001130", "D.IGC");
    for (const auto& f : {same, edited, renamed, onlyHere}) here->addFlight(f, false, 0, true, true);
    other->addFlight(copyOf(same), false, 0, true, true);
    other->addFlight(syncedFlight("2024050210001130", "B.IGC", "after"), false, 0, true, true);
    other->addFlight(syncedFlight("2024050310051135", "24531ab1.igc"), false, 0, true, true);
    other->addFlight(syncedFlight("2024050510001130", "E.IGC"), false, 0, true, true);

    const auto records = compareWithLogbuch(*here, *other, syncaction::kRemoveBoth);
    ASSERT_EQ(records.size(), 4);
    // Changed first (edited remarks, and the pair matched by the IGC name alone), then only
    // here, then only there; the renamed flight is not listed a second time.
    EXPECT_EQ(records[0].order, 0);
    EXPECT_EQ(records[1].order, 0);
    for (int i : {0, 1}) {
        EXPECT_EQ(records[i].action, syncaction::kRemoveBoth);
        ASSERT_TRUE(records[i].here && records[i].there);
        EXPECT_TRUE(records[i].here->igc().compare(records[i].there->igc(), Qt::CaseInsensitive) ==
                    0);
    }
    EXPECT_EQ(records[2].here, onlyHere);
    EXPECT_EQ(records[2].action, syncaction::kCopyToOther);
    EXPECT_EQ(records[2].order, 1);
    ASSERT_TRUE(records[3].there);
    EXPECT_EQ(records[3].there->id(), "2024050510001130");
    EXPECT_EQ(records[3].action, syncaction::kCopyFromOther);
    EXPECT_EQ(records[3].order, 2);
}

TEST_F(LogbookSyncTest, BothDirectionsWithFilesAndNothingElseTouched) {
    // Unchanged, edited there, only here (with files), only there (with files), removed on
    // both sides, and a pair whose IGC names differ only in letter case (left alone).
    auto same = syncedFlight("2024050110001130", "24511AA1.IGC", "x");
    auto edited = syncedFlight("2024050210001130", "24521AA1.IGC", "before");
    auto mine = syncedFlight("2024050310001130", "24531AA1.IGC");
    mine->setKml("24531AA1.KML");
    auto gone = syncedFlight("2024050610001130", "24561AA1.IGC");
    auto cased = syncedFlight("2024050710001130", "24571aa1.igc");
    for (const auto& f : {same, edited, mine, gone, cased}) here->addFlight(f, false, 0, true, true);
    writeSyncedFile(hereFolder + "24521AA1.IGC", "old track");
    writeSyncedFile(hereFolder + "24521AA1.IGC.keep", "not a flight file");
    writeSyncedFile(hereFolder + "24531AA1.IGC", "track C");
    writeSyncedFile(hereFolder + "24531AA1.KML", "kml C");
    writeSyncedFile(hereFolder + "2024050310001130.SUMMIT.JPG", "photo C");
    writeSyncedFile(hereFolder + "24561AA1.IGC", "track gone");

    other->addFlight(copyOf(same), false, 0, true, true);
    auto editedThere = syncedFlight("2024050210001130", "24521AA1.IGC", "after");
    other->addFlight(editedThere, false, 0, true, true);
    auto theirs = syncedFlight("2024050410001130", "24541AA1.IGC");
    other->addFlight(theirs, false, 0, true, true);
    other->addFlight(copyOf(gone), false, 0, true, true);
    other->addFlight(syncedFlight("2024050710051135", "24571AA1.IGC"), false, 0, true, true);
    gone->setRemarks("changed here");
    writeSyncedFile(otherFolder + "24521AA1.IGC", "new track, longer");
    writeSyncedFile(otherFolder + "24541AA1.IGC", "track D");
    writeSyncedFile(otherFolder + "2024050410001130.PILOT.JPG", "photo D");
    // A picture that exists only at the target is never deleted by a copy.
    writeSyncedFile(otherFolder + "2024050310001130.OLD.JPG", "theirs");
    writeSyncedFile(otherFolder + "24561AA1.IGC", "track gone there");

    const QStringList outsideBefore = tree(root.path() + "/outside");
    chooser = [](QList<SyncDifference>& records) {
        for (SyncDifference& r : records) {
            const QString id = (r.here ? r.here : r.there)->id();
            if (id == "2024050610001130") r.action = syncaction::kRemoveBoth;
            if (id == "2024050710001130") r.action = syncaction::kNothing;
        }
    };
    bool otherChanged = false;
    QVariantList failed;
    ASSERT_EQ(syncWithLogbuchDiffBased(*here, *other, "USB", true, failed, nullptr, otherChanged,
                                       syncaction::kCopyFromOther),
              SyncResult::Done);
    EXPECT_EQ(dialogShown, 1);
    EXPECT_EQ(shownKind, "USB");
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(ui.boxes.isEmpty());

    // This logbook: the edited flight from there, their flight added, the removed one gone.
    EXPECT_EQ(ids(*here), QStringList({"2024050110001130", "2024050210001130", "2024050310001130",
                                       "2024050410001130", "2024050710001130"}));
    EXPECT_EQ(here->getFlight(here->getFlightIndexById("2024050210001130"))->remarks(), "after");
    EXPECT_EQ(readSyncedFile(hereFolder + "24521AA1.IGC"), "new track, longer");
    EXPECT_EQ(readSyncedFile(hereFolder + "24541AA1.IGC"), "track D");
    EXPECT_EQ(readSyncedFile(hereFolder + "2024050410001130.PILOT.JPG"), "photo D");
    EXPECT_EQ(here->getFlight(here->getFlightIndexById("2024050410001130"))->index(), 4);

    // The other logbook: written to its own path, with our flight and its files.
    EXPECT_TRUE(otherChanged);
    const LogbuchPtr written = Logbuch::readFile(other->actualPath());
    ASSERT_TRUE(written);
    EXPECT_EQ(ids(*written), QStringList({"2024050110001130", "2024050210001130",
                                          "2024050310001130", "2024050410001130",
                                          "2024050710051135"}));
    EXPECT_EQ(readSyncedFile(otherFolder + "24531AA1.IGC"), "track C");
    EXPECT_EQ(readSyncedFile(otherFolder + "24531AA1.KML"), "kml C");
    EXPECT_EQ(readSyncedFile(otherFolder + "2024050310001130.SUMMIT.JPG"), "photo C");
    EXPECT_EQ(readSyncedFile(otherFolder + "2024050310001130.OLD.JPG"), "theirs");

    // Removing flights leaves their files; nothing else was touched or added.
    EXPECT_EQ(readSyncedFile(hereFolder + "24561AA1.IGC"), "track gone");
    EXPECT_EQ(readSyncedFile(otherFolder + "24561AA1.IGC"), "track gone there");
    EXPECT_EQ(readSyncedFile(hereFolder + "24521AA1.IGC.keep"), "not a flight file");
    EXPECT_EQ(tree(root.path() + "/outside"), outsideBefore);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"here", "outside", "stick"}));
    EXPECT_EQ(QDir(otherFolder).entryList(QDir::Files).filter("24571", Qt::CaseInsensitive),
              QStringList());
}

TEST_F(LogbookSyncTest, FileNamesMatchWithoutRegardToCase) {
    // The stick keeps the names in another letter case: the file there is replaced, not
    // joined by a second one.
    auto mine = syncedFlight("2024050310001130", "24531AA1.IGC");
    writeSyncedFile(hereFolder + "24531AA1.IGC", "new track");
    writeSyncedFile(otherFolder + "24531aa1.igc", "old");
    QVariantList failed;
    copyFlightFilesForSync(*mine, hereFolder, otherFolder, true, true, failed, nullptr);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(QDir(otherFolder).entryList(QDir::Files), QStringList({"24531aa1.igc"}));
    EXPECT_EQ(readSyncedFile(otherFolder + "24531aa1.igc"), "new track");

    // And a flight whose IGC name has another case than its file still finds it.
    auto theirs = syncedFlight("2024050410001130", "24541aa1.igc");
    writeSyncedFile(otherFolder + "24541AA1.IGC", "track");
    copyFlightFilesForSync(*theirs, otherFolder, hereFolder, true, false, failed, nullptr);
    EXPECT_EQ(readSyncedFile(hereFolder + "24541AA1.IGC"), "track");
}

TEST_F(LogbookSyncTest, AFileThatCannotBeCopiedIsReportedAndTheRestGoesOn) {
    auto blocked = syncedFlight("2024050310001130", "24531AA1.IGC");
    auto fine = syncedFlight("2024050410001130", "24541AA1.IGC");
    here->addFlight(blocked, false, 0, true, true);
    here->addFlight(fine, false, 0, true, true);
    writeSyncedFile(hereFolder + "24531AA1.IGC", "track C");
    writeSyncedFile(hereFolder + "24541AA1.IGC", "track D");
    // A folder in the way of the copy.
    ASSERT_TRUE(QDir().mkpath(otherFolder + "24531AA1.IGC"));

    bool otherChanged = false;
    QVariantList failed;
    ASSERT_EQ(syncWithLogbuchDiffBased(*here, *other, "FOLDER", false, failed, nullptr,
                                       otherChanged, syncaction::kCopyFromOther),
              SyncResult::Done);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].toList().value(0).toString(), hereFolder + "24531AA1.IGC");
    ASSERT_EQ(ui.boxes.size(), 1) << ui.boxes.value(1).text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains("24531AA1.IGC")) << ui.boxes[0].text.toStdString();
    EXPECT_EQ(readSyncedFile(otherFolder + "24541AA1.IGC"), "track D");
    ASSERT_TRUE(Logbuch::readFile(other->actualPath()));
    EXPECT_EQ(Logbuch::readFile(other->actualPath())->count(), 2);
}

TEST_F(LogbookSyncTest, CancelChangesNothing) {
    auto mine = syncedFlight("2024050310001130", "24531AA1.IGC");
    here->addFlight(mine, false, 0, true, true);
    writeSyncedFile(hereFolder + "24531AA1.IGC", "track");
    other->addFlight(syncedFlight("2024050410001130"), false, 0, true, true);
    cancel = true;
    bool otherChanged = true;
    QVariantList failed;
    EXPECT_EQ(syncWithLogbuchDiffBased(*here, *other, "CLOUD", true, failed, nullptr, otherChanged,
                                       syncaction::kCopyFromOther),
              SyncResult::Cancelled);
    EXPECT_FALSE(otherChanged);
    EXPECT_EQ(ids(*here), QStringList({"2024050310001130"}));
    EXPECT_EQ(ids(*other), QStringList({"2024050410001130"}));
    EXPECT_FALSE(QFileInfo::exists(otherFolder));
    EXPECT_FALSE(QFileInfo::exists(other->actualPath()));
}

TEST_F(LogbookSyncTest, ChangesOnlyHereLeaveTheOtherFileAlone) {
    other->addFlight(syncedFlight("2024050410001130"), false, 0, true, true);
    writeSyncedFile(other->actualPath(), "their file");
    bool otherChanged = true;
    QVariantList failed;
    EXPECT_EQ(syncWithLogbuchDiffBased(*here, *other, "CLOUD", true, failed, nullptr, otherChanged,
                                       syncaction::kCopyFromOther),
              SyncResult::Done);
    EXPECT_FALSE(otherChanged);
    EXPECT_EQ(ids(*here), QStringList({"2024050410001130"}));
    EXPECT_EQ(readSyncedFile(other->actualPath()), "their file");
}

TEST_F(LogbookSyncTest, AnOtherLogbookThatCannotBeWrittenIsNotReportedAsDone) {
    here->addFlight(syncedFlight("2024050310001130"), false, 0, true, true);
    // A flight after the start-up date makes the logbook refuse to be written.
    other->addFlight(
        syncedFlight(QDate::currentDate().addDays(2).toString("yyyyMMdd") + "10001130"), false, 0,
        true, true);
    chooser = [](QList<SyncDifference>& records) {
        for (SyncDifference& r : records) r.action = syncaction::kCopyToOther;
    };
    bool otherChanged = false;
    QVariantList failed;
    EXPECT_EQ(syncWithLogbuchDiffBased(*here, *other, "CLOUD", false, failed, nullptr,
                                       otherChanged, syncaction::kCopyFromOther),
              SyncResult::OtherNotWritten);
    EXPECT_TRUE(otherChanged);
    EXPECT_FALSE(QFileInfo::exists(other->actualPath()));
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_TRUE(ui.boxes[1].text.contains(other->actualPath()));
}

TEST_F(LogbookSyncTest, CopyAllTakesEveryFlightWithItsFiles) {
    auto a = syncedFlight("2024050310001130", "24531AA1.IGC");
    auto b = syncedFlight("2024050410001130", "24541AA1.IGC");
    here->addFlight(a, false, 0, true, true);
    here->addFlight(b, false, 0, true, true);
    writeSyncedFile(hereFolder + "24531AA1.IGC", "track A");
    writeSyncedFile(hereFolder + "24541AA1.IGC", "track B");
    other->addFlight(copyOf(b), false, 0, true, true);
    QVariantList failed;
    synchWithLogbuch(*here, *other, false, false, failed, nullptr);
    EXPECT_EQ(ids(*other), QStringList({"2024050310001130", "2024050410001130"}));
    EXPECT_EQ(other->getFlight(other->getFlightIndexById("2024050410001130"))->index(), 2);
    // Also the refused duplicate gets its missing file.
    EXPECT_EQ(readSyncedFile(otherFolder + "24541AA1.IGC"), "track B");
    EXPECT_EQ(readSyncedFile(otherFolder + "24531AA1.IGC"), "track A");
    EXPECT_FALSE(QFileInfo::exists(other->actualPath()));
}

}  // namespace
}  // namespace vs
