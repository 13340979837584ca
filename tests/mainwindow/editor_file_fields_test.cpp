// The flight editor's file fields as the program builds them: a track chosen with the IGC
// field's "…" in another folder lies in the flight folder with the flight once the edit is
// kept, goes again when the logbook is given up unsaved, and a file whose name a different
// file of the flight folder has is refused with a word.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "ui/file_name_edit.h"
#include "window_fixture.h"
#include "windows/editors/flight_editor.h"

namespace vs {
namespace {

class EditorFileFields : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        flight = addFlight(QDate(2023, 7, 15));
        showInEditor(flight);
        ASSERT_EQ(editor()->flight(), flight);
        ASSERT_TRUE(test::writeFile(outside.filePath("h.igc"), test::igcFlight(QDate(2023, 7, 15), QTime(10, 0), 47.1, 11.2)));
    }
    FlightEditor* editor() const { return editorPane()->editor(); }
    SleFile* igcField() const { return editor()->control<SleFile>(QStringLiteral("IGC")); }
    // The pilot's "…" and his choice in the file dialog.
    void choose(const QString& path) {
        ui.fileNames.push_back(path);
        igcField()->button()->click();
    }
    void saveEdit() { editor()->control<QPushButton>(QStringLiteral("PSHSAVE"))->click(); }
    QString inFlightFolder(const QString& name) const { return logbook->extDataDir() + name; }

    QTemporaryDir outside;
    FlightPtr flight;
};

TEST_F(EditorFileFields, ATrackFromAnotherFolderComesIntoTheFlightFolderWithTheFlight) {
    choose(outside.filePath("h.igc"));
    EXPECT_EQ(igcField()->text(), "h.igc");
    saveEdit();
    EXPECT_EQ(flight->igc(), "h.igc");
    ASSERT_TRUE(QFileInfo::exists(inFlightFolder("h.igc"))) << "the flight names a track its folder lacks";
    QFile copy(inFlightFolder("h.igc")), original(outside.filePath("h.igc"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    // Saved, the logbook names it, and it stays.
    ASSERT_TRUE(LogbookFiles(logbookDocument()).saveAllChanged());
    QFile written(logbook->actualPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("h.igc"));
    window->close();
    EXPECT_TRUE(QFileInfo::exists(inFlightFolder("h.igc")));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("h.igc"))) << "the pilot's own file stays where it was";
}

TEST_F(EditorFileFields, ACopyForAnEditGivenUpUnsavedGoesAgain) {
    choose(outside.filePath("h.igc"));
    saveEdit();
    ASSERT_TRUE(QFileInfo::exists(inFlightFolder("h.igc")));
    ui.answers.push_back(mb::kIdNo);  // "End without saving"
    window->close();
    EXPECT_FALSE(QFileInfo::exists(inFlightFolder("h.igc"))) << "a file of no saved flight stays in the flight folder";
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("h.igc")));
}

TEST_F(EditorFileFields, AFileWhoseNameAnotherFileOfTheFlightFolderHasIsRefusedWithAWord) {
    ASSERT_TRUE(test::writeFile(inFlightFolder("h.igc"), "another flight's track\r\n"));
    choose(outside.filePath("h.igc"));
    EXPECT_TRUE(igcField()->text().isEmpty()) << "the field took the name of another file";
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(99976).arg("h.igc", logbook->extDataDir()));
    QFile kept(inFlightFolder("h.igc"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "another flight's track\r\n");

    // The same file there already is no conflict: it is taken as it is.
    ASSERT_TRUE(QFile::remove(inFlightFolder("h.igc")));
    ASSERT_TRUE(QFile::copy(outside.filePath("h.igc"), inFlightFolder("h.igc")));
    const qsizetype boxes = ui.boxes.size();
    choose(outside.filePath("h.igc"));
    saveEdit();
    EXPECT_EQ(ui.boxes.size(), boxes);
    EXPECT_EQ(flight->igc(), "h.igc");
}

}  // namespace
}  // namespace vs
