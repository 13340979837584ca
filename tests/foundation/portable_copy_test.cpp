#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "foundation/portable_copy.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "test_support.h"

namespace vs {
namespace {

class CountingProgress : public Progress {
public:
    void update(const QString& step) override { steps << step; }
    void advance(qint64 units) override { total += units; }
    void end() override {}
    QStringList steps;
    qint64 total = 0;
};

// A fake install tree; the program is a small script that leaves a mark in its data folder.
class PortableCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        put("volatiscriptor", "#!/bin/sh\necho started > \"$(dirname \"$0\")/DATA/started\"\n");
        QFile::setPermissions(
            program_.file("volatiscriptor"),
            QFile::permissions(program_.file("volatiscriptor")) | QFile::ExeOwner);
        put("LB.GER", "1\tJa\n");
        put("LB.ENG", "1\tYes\n");
        put("LB.FRA", "1\tOui\n");
        put("DATA/MAPLIST", "maps");  // DATA/HGTLIST is missing, and optional
        target_ = stick_.path() + QStringLiteral("/Logbuch");
    }
    void TearDown() override { setProgramFilesList({}); }

    void put(const QString& relative, const QByteArray& bytes) {
        ASSERT_TRUE(string2File(bytes, program_.file(relative)));
    }
    QString copied(const QString& relative) const { return target_ + QLatin1Char('/') + relative; }

    test::TempProgramFolder program_;
    test::ScriptedUi ui_;
    QTemporaryDir stick_;
    QString target_;
};

TEST_F(PortableCopyTest, CopiesTheInstallTreeAndSkipsMissingOptionalFiles) {
    QString failed;
    ASSERT_TRUE(copyProgramFiles(target_, failed));
    EXPECT_EQ(failed, QString());
    for (const char* name : {"volatiscriptor", "LB.GER", "LB.ENG", "LB.FRA", "DATA/MAPLIST"})
        EXPECT_EQ(file2String(copied(name)), file2String(program_.file(name))) << name;
    EXPECT_FALSE(QFileInfo::exists(copied("DATA/HGTLIST")));
    EXPECT_TRUE(QFileInfo(copied("DATA/SRTM")).isDir());
    EXPECT_TRUE(QFileInfo(copied("volatiscriptor")).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(copied("volatiscriptor.sh")));
    // No autorun file anywhere: it means nothing here.
    EXPECT_FALSE(QFileInfo::exists(stick_.filePath("autorun.inf")));
    EXPECT_FALSE(QFileInfo::exists(copied("autorun.inf")));
    EXPECT_EQ(ui_.progressSteps, programFilesList());
    EXPECT_TRUE(ui_.boxes.isEmpty());
}

TEST_F(PortableCopyTest, ReplacesAnEarlierReadOnlyCopy) {
    ASSERT_TRUE(string2File(QByteArray("old"), copied("LB.GER")));
    QFile::setPermissions(copied("LB.GER"), QFile::ReadOwner | QFile::ReadGroup);
    QString failed;
    ASSERT_TRUE(copyProgramFiles(target_ + QLatin1Char('/'), failed));
    EXPECT_EQ(file2String(copied("LB.GER")), QByteArray("1\tJa\n"));
}

TEST_F(PortableCopyTest, StopsAtAMissingRequiredFile) {
    ASSERT_TRUE(QFile::remove(program_.file("LB.ENG")));
    QString failed;
    EXPECT_FALSE(copyProgramFiles(target_, failed));
    EXPECT_EQ(failed, QStringLiteral("LB.ENG"));
    EXPECT_TRUE(QFileInfo::exists(copied("LB.GER")));   // copied before: left in place
    EXPECT_FALSE(QFileInfo::exists(copied("LB.FRA")));  // after: not copied
    EXPECT_FALSE(QFileInfo::exists(copied("volatiscriptor.sh")));
    ASSERT_EQ(ui_.boxes.size(), 1);
    EXPECT_EQ(ui_.boxes[0].text, pdbTxt1(14213, program_.file("LB.ENG")));
    EXPECT_EQ(ui_.boxes[0].caption, pdbTxt(14212));

    // With the caller's progress the caller reports; no box.
    ui_.boxes.clear();
    CountingProgress progress;
    failed.clear();
    EXPECT_FALSE(copyProgramFiles(target_, failed, &progress));
    EXPECT_EQ(failed, QStringLiteral("LB.ENG"));
    EXPECT_TRUE(ui_.boxes.isEmpty());
}

TEST_F(PortableCopyTest, ProgressBySizeOrByFile) {
    CountingProgress bySize;
    QString failed;
    ASSERT_TRUE(copyProgramFiles(target_, failed, &bySize, true, 2));
    qint64 expected = 0;
    for (const QString& name : programFilesList())
        expected += QFileInfo(program_.file(name)).size() / 2;
    EXPECT_EQ(bySize.total, expected);
    EXPECT_TRUE(bySize.steps.isEmpty());

    CountingProgress byFile;
    ASSERT_TRUE(copyProgramFiles(target_, failed, &byFile));
    EXPECT_EQ(byFile.steps, programFilesList());
}

TEST_F(PortableCopyTest, OptionalFiles) {
    struct Case {
        const char* entry;
        bool optional;
    };
    for (const Case& c :
         {Case{"LB.pdf", true}, Case{"DATA/MAPLIST", true}, Case{"data/hgtlist", true},
          Case{"DATA/DEMO/demo.igc", true}, Case{"DATA\\DEMO\\demo.igc", true},
          Case{"volatiscriptor", false}, Case{"LB.GER", false}, Case{"DATA/Locations.LOC", false},
          Case{"DATA/MAPLIST.bak", false}})
        EXPECT_EQ(isOptionalProgramFile(QString::fromUtf8(c.entry)), c.optional) << c.entry;

    setProgramFilesList({QStringLiteral("LB.GER"), QStringLiteral("DATA/DEMO/demo.igc"),
                         QStringLiteral("DATA/Locations.LOC")});
    QString failed;
    EXPECT_FALSE(copyProgramFiles(target_, failed));
    EXPECT_EQ(failed, QStringLiteral("DATA/Locations.LOC"));
}

// FAT drives keep no run bit: the script runs the program also when it is not runnable.
TEST_F(PortableCopyTest, StartScriptRunsTheCopiedProgram) {
    QString failed;
    ASSERT_TRUE(copyProgramFiles(target_, failed));
    for (bool runnable : {true, false}) {
        QFile::remove(copied("DATA/started"));
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (runnable) p |= QFile::ExeOwner;
        ASSERT_TRUE(QFile::setPermissions(copied("volatiscriptor"), p));
        QProcess sh;
        sh.setWorkingDirectory(stick_.path());
        sh.start(QStringLiteral("sh"), {QStringLiteral("Logbuch/volatiscriptor.sh")});
        ASSERT_TRUE(sh.waitForFinished(30000));
        EXPECT_EQ(sh.exitCode(), 0) << runnable << sh.readAllStandardError().toStdString();
        EXPECT_EQ(file2String(copied("DATA/started")), QByteArray("started\n")) << runnable;
    }
    EXPECT_EQ(
        QDir(target_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        (QStringList{"DATA", "LB.ENG", "LB.FRA", "LB.GER", "volatiscriptor", "volatiscriptor.sh"}));
}

}  // namespace
}  // namespace vs
