// The CSV export from its menu entry: the chosen name gets ".csv" when it lacks it, the header and one
// line per flight in Windows-1252 with CR LF, values that cannot break a line or a column,
// the question before replacing a file, and a folder that cannot take the file.

#include <QFile>

#include "foundation/codec.h"
#include "foundation/texts.h"
#include "window_fixture.h"
#include "mainwindow/csv_export.h"

namespace vs {
namespace {

QByteArray readCsvFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class CsvExport : public test::WindowFixture {
protected:
    QStringList linesOf(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = fromWin1252(f.readAll());
        EXPECT_TRUE(text.endsWith("\r\n"));
        QStringList lines = text.split("\r\n");
        lines.removeLast();
        return lines;
    }
};

TEST_F(CsvExport, OneLinePerFlightWithSafeValues) {
    const FlightPtr a = addFlight(QDate(2023, 5, 1));
    a->setRemarks("Thermik; stark\r\nzweite Zeile, Föhn");
    a->setAltStart(0);
    a->setWing("");
    a->setFavorite(false);
    addFlight(QDate(2023, 5, 2));
    window->refreshBrowser();

    ui.fileNames = {program.path() + "out"};
    ui.choices = {1};  // all flights
    window->runCommand("ExportAsCSV");
    const QStringList lines = linesOf(program.path() + "out.csv");
    ASSERT_EQ(lines.size(), 3);
    const QStringList header = lines[0].split(';');
    EXPECT_EQ(header.size(), 60);
    EXPECT_EQ(header.first(), "ID");
    EXPECT_EQ(header.last(), "DOARAMAID");
    const int remarks = header.indexOf("REMARKS");
    const int altStart = header.indexOf("ALTSTART");
    const int wing = header.indexOf("WING");
    const int favourite = header.indexOf("FAVORITE");
    bool seen = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList values = lines[i].split(';');
        ASSERT_EQ(values.size(), 60) << lines[i].toStdString();
        EXPECT_TRUE(values[0].startsWith("'"));
        if (values[remarks].isEmpty()) continue;
        seen = true;
        EXPECT_EQ(values[remarks], "Thermik: stark zweite Zeile, Föhn");
        EXPECT_TRUE(values[altStart].isEmpty());
        EXPECT_TRUE(values[wing].isEmpty());
        EXPECT_TRUE(values[favourite].isEmpty());
    }
    EXPECT_TRUE(seen);
    // As the other exports, it names the file it wrote.
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, "2" + fluegeVerarbeitet() + ": " + program.path() + "out.csv");
}

TEST_F(CsvExport, AnExistingFileIsReplacedOnlyAfterYes) {
    addFlight(QDate(2023, 5, 1));
    window->refreshBrowser();
    const QString target = program.path() + "list.csv";
    ASSERT_TRUE(test::writeFile(target, "old"));
    // No: another name is asked for; cancelling it writes nothing.
    ui.fileNames = {program.path() + "list", QString()};
    ui.answers = {mb::kIdNo};
    window->runCommand("ExportAsCSV");
    EXPECT_EQ(readCsvFile(target), "old");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(10074, target));

    ui.fileNames = {program.path() + "list.csv"};
    ui.answers = {mb::kIdYes};
    ui.choices = {1};
    window->runCommand("ExportAsCSV");
    EXPECT_EQ(linesOf(target).size(), 2);
}

TEST_F(CsvExport, AFolderThatCannotTakeTheFileIsReported) {
    addFlight(QDate(2023, 5, 1));
    EXPECT_FALSE(writeCsvFile(program.path() + "missing/folder/x.csv", logbook->flights()));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(12133, program.path() + "missing/folder/x.csv"));
    EXPECT_EQ(csvFileName("/a/b.c/name"), "/a/b.c/name.csv");
    EXPECT_EQ(csvFileName("/a/b.c/Tour.2023"), "/a/b.c/Tour.2023.csv");
    EXPECT_EQ(csvFileName("/a/b.c/name.CSV"), "/a/b.c/name.CSV");
}

}  // namespace
}  // namespace vs
