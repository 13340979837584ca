/*
 * Checks how the list of reference flights is loaded at start-up when its file is missing, has an
 * older column layout, is up to date or is damaged. Each test prepares the XML file in a temporary
 * program folder, runs setupDhvReferenceFlights and then looks at the list, the message boxes and
 * the file. The list and the active texts are shared by the whole process, so the fixture clears
 * the one and restores the other.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/reference_flights.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "persistence/object_writer.h"
#include "test_support.h"

namespace vs {
namespace {

// Consecutive numbers make a shifted or lost column visible: row(100, 11) holds 100 to 110.
QVariantList row(int first, int columns) {
    QVariantList r;
    for (int i = 0; i < columns; ++i) r << first + i;
    return r;
}

class ReferenceFlightsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = currentTexts();
        TextTable texts;
        // Own texts keep the expected messages independent of any language file; %1 takes the file
        // name.
        texts.loadFromText("12612\tThe file %1 could not be read.\n12613\tReference flights\n");
        setCurrentTexts(texts);
    }
    void TearDown() override {
        referenceFlights().clear();
        setCurrentTexts(saved_);
    }
    QString file() const { return dataDir() + "REFERENCES/ReferenceFlights.XML"; }
    void store(const QVariantList& rows) {
        QDir().mkpath(dataDir() + "REFERENCES");
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(arrayToXmlSerializedFile(rows, file(), true, false, false, 20, false, false));
    }

    test::TempProgramFolder program;
    test::ScriptedUi ui;

private:
    TextTable saved_;
};

TEST_F(ReferenceFlightsTest, NoFileGivesTheFolderAndAnEmptyListSilently) {
    setupDhvReferenceFlights();
    EXPECT_EQ(referenceFlightsFileName(), file());
    EXPECT_TRUE(QFileInfo(dataDir() + "REFERENCES").isDir());
    EXPECT_TRUE(referenceFlights().isEmpty());
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(ReferenceFlightsTest, OlderLayoutIsConvertedOnceAndWrittenBack) {
    store({row(0, 12), row(100, 11)});
    setupDhvReferenceFlights();
    ASSERT_EQ(referenceFlights().size(), 2);
    // The 12 columns 0 to 11 become 1 to 10, losing the first and the last. The second row, 100 to
    // 110, loses only its first and keeps 101 to 110.
    EXPECT_EQ(referenceFlights()[0].toList(), row(1, 10));
    EXPECT_EQ(referenceFlights()[1].toList(), row(101, 10));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(99636));
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(99637));

    setupDhvReferenceFlights();  // the next start finds 10 columns and says nothing
    EXPECT_EQ(referenceFlights()[0].toList(), row(1, 10));
    EXPECT_EQ(ui.boxes.size(), 1);
}

TEST_F(ReferenceFlightsTest, TenColumnsFirstLeavesEveryRowAlone) {
    // The first row decides for the whole file: it has 10 columns, so the 13 of the second are not
    // cut.
    store({row(0, 10), row(50, 13)});
    const QDateTime written = QFileInfo(file()).lastModified();
    setupDhvReferenceFlights();
    ASSERT_EQ(referenceFlights().size(), 2);
    EXPECT_EQ(referenceFlights()[1].toList(), row(50, 13));
    EXPECT_TRUE(ui.boxes.isEmpty());
    // An unchanged time stamp shows that the file was not written again.
    EXPECT_EQ(QFileInfo(file()).lastModified(), written);
}

TEST_F(ReferenceFlightsTest, AnUnreadableFileIsReportedAndLeftAsItIs) {
    QDir().mkpath(dataDir() + "REFERENCES");
    // The text breaks off after one cell, with ARRAY and ROOT still open.
    const QByteArray damaged = "<?xml version=\"1.0\"?><ROOT><ARRAY><DW>1</DW>";
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    setupDhvReferenceFlights();
    EXPECT_TRUE(referenceFlights().isEmpty());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "The file " + file() + " could not be read.");
    EXPECT_EQ(ui.boxes[0].caption, "Reference flights");
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), damaged);
}

}  // namespace
}  // namespace vs
