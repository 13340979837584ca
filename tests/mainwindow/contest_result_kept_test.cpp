// A flight's contest result as the logbook file holds it is written back unchanged after a
// restart: by a save after another flight changed, by Save As, by the ZIP export and after a
// later Optimise all, also the result of a short track worth no points, whose distances and
// points stand as 0.00. Whole runs of the program on one data folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>

#include "app/config.h"
#include "foundation/zip_archive.h"
#include "logbook/flight.h"
#include "program_run.h"
#include "tracks/igc_records.h"

namespace vs::test {
namespace {

// Fixes a second apart from that time, moving north-east by about that many metres each;
// moving less than a record can tell (a thousandth of a minute), they stand still until the
// last fix, which goes one step north.
QByteArray igcTrack(const QTime& start, int fixes, double stepMetres) {
    QByteArray text = "AXXXVST short\r\nHFDTE140723\r\nHFPLTPILOTINCHARGE:Anna Test\r\nHFGTYGLIDERTYPE:Test Wing 3\r\n";
    const double step = 1.0 / 60000.0;
    double lat = 47.68, lon = 11.57;
    for (int n = 0; n < fixes; ++n) {
        if (stepMetres < 2 && n == fixes - 1) lat += step;
        const QTime t = start.addSecs(n);
        text += makeBRecord(lat, lon, 1200 - n, t.toString("hh:mm:ss"), "A", 1200 - n).toLatin1() + "\r\n";
        if (stepMetres >= 2) {
            lat += stepMetres / 111200.0;
            lon += stepMetres / 75000.0;
        }
    }
    return text + "LXXX end\r\n";
}

QByteArray readLogbookXml(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each flight's contest result as written, by the flight's IGC file name: its values one by
// one as the file holds them.
QMap<QString, QString> contestResults(const QByteArray& logbookText) {
    QMap<QString, QString> results;
    static const QRegularExpression igc(QStringLiteral("<IVAR NAME=\"_CIGC\" TYPE=\"ST\">([^<]*)</IVAR>"));
    static const QRegularExpression result(QStringLiteral("<IVAR NAME=\"_OOPTIMIZEDIGC\">(.*?)</OBJECT></IVAR>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression value(QStringLiteral("<IVAR NAME=\"([^\"]+)\"( TYPE=\"([^\"]+)\")?>(.*?)</IVAR>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // The flights one after the other: a result belongs to the flight it stands in.
    const QStringList flights = QString::fromLatin1(logbookText).split(QStringLiteral("<OBJECT CLASSNAME=\"FLIGHT\""));
    for (qsizetype n = 1; n < flights.size(); ++n) {
        const QRegularExpressionMatch name = igc.match(flights[n]);
        if (!name.hasMatch()) continue;
        QStringList values;
        const QRegularExpressionMatch kept = result.match(flights[n]);
        for (auto it = value.globalMatch(kept.captured(1)); it.hasNext();) {
            const QRegularExpressionMatch v = it.next();
            values << v.captured(1) + '=' + v.captured(4).simplified();
        }
        results.insert(name.captured(1), kept.hasMatch() ? values.join(QStringLiteral("; ")) : QStringLiteral("(none)"));
    }
    return results;
}

class ContestResultKept : public ProgramRuns {
protected:
    void SetUp() override {
        ProgramRuns::SetUp();
        makeLogbook();
    }
};

TEST_F(ContestResultKept, AResultReadIsWrittenBackUnchangedAfterARestart) {
    QStringList tracks;
    const auto own = [&](const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        tracks << path;
    };
    // Fourteen fixes, two metres in all: a free distance worth no points.
    own("still.igc", igcTrack(QTime(10, 0), 14, 0));
    own("short.igc", igcTrack(QTime(14, 0), 14, 40));
    for (const char* name : {"igc/example.igc", "igc/bad-line.igc"}) {
        const QString shared = QStringLiteral(VS_SHARED_DATA "/") + QLatin1String(name);
        if (QFileInfo::exists(shared)) tracks << shared;
        else std::cout << "[   INFO   ] " << shared.toStdString() << " not there: our own tracks only\n";
    }

    // The first run: imported, optimised, saved.
    runProgram([&](SdiLogbuch& window) {
        currentConfig()->igcAutoImport = true;
        window.drop(tracks, false);
        ui.choices = {1};  // all flights
        window.runCommand("OptimizeAll");
        ui.choices = {1};
        window.runCommand("SaveForced");
        window.close();
    });
    const QMap<QString, QString> saved = contestResults(readLogbookXml(data("Flugbuch.XML")));
    ASSERT_EQ(saved.size(), tracks.size()) << saved.keys().join(", ").toStdString();
    // The short track's result as the file holds it: its kind, distance and points of 0.00.
    for (const char* value : {"FSTKM=0.00", "FSTXC=0.00", "_BESTKM=0.00", "_XCMODE=BMPFST", "_XCPT=0.00", "_XCKM=0.00"})
        EXPECT_TRUE(saved.value("still.igc").split("; ").contains(value)) << value << " in " << saved.value("still.igc").toStdString();
    const auto expectWrittenAsSaved = [&](const QString& file) {
        const QMap<QString, QString> written = contestResults(readLogbookXml(file));
        for (auto it = saved.begin(); it != saved.end(); ++it)
            EXPECT_EQ(written.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    };

    // The second: another flight changed and saved; the same logbook written by the ZIP
    // export and by Save As.
    runProgram([&](SdiLogbuch& window) {
        for (const FlightPtr& f : mainLogbuch()->flights())
            if (f->igc() == QLatin1String("short.igc")) f->setProperty("PILOT", QStringLiteral("Berta Test"));
        window.setChange(true);
        ui.choices = {1};
        window.runCommand("SaveForced");
        ui.fileNames = {data("Export.zip")};
        ui.choices = {1};
        window.runCommand("ExportAsZIP");
        ui.fileNames = {data("Copy.XML")};
        window.runCommand("SaveAs");
        window.close();
    });
    ASSERT_TRUE(readLogbookXml(data("Flugbuch.XML")).contains("Berta Test")) << "the change was not saved";
    QTemporaryDir out;
    ASSERT_TRUE(unzipSingleFile(data("Export.zip"), out.path() + "/Flugbuch.XML"));
    for (const auto& [what, file] : {std::pair{"Save", data("Flugbuch.XML")},
                                     {"ZIP export", out.path() + "/Flugbuch.XML"},
                                     {"Save As", data("Copy.XML")}}) {
        SCOPED_TRACE(what);
        expectWrittenAsSaved(file);
    }

    // The third: Optimise all keeps the results the flights have, and the save after it
    // writes them as they were.
    runProgram([&](SdiLogbuch& window) {
        ui.choices = {1};
        window.runCommand("OptimizeAll");
        window.setChange(true);
        ui.choices = {1};
        window.runCommand("SaveForced");
        window.close();
    });
    SCOPED_TRACE("Optimise all");
    expectWrittenAsSaved(data("Flugbuch.XML"));
}

}  // namespace
}  // namespace vs::test
