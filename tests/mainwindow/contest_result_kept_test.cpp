// A flight's contest result as the logbook file holds it is written back unchanged after a
// restart: by a save, by Save As and by the ZIP export, also the result of a short track
// worth no points. Whole runs of the program on one data folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>

#include "app/config.h"
#include "foundation/zip_archive.h"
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
// one, a number written as 0 the same as none (the file leaves out what is 0).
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
            if (v.captured(3) == QLatin1String("R8") && v.captured(4).toDouble() == 0) continue;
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
    EXPECT_TRUE(saved.value("still.igc").contains("_XCMODE=BMPFST")) << saved.value("still.igc").toStdString();

    // The second: the same logbook written by Save As and by the ZIP export.
    runProgram([&](SdiLogbuch& window) {
        ui.fileNames = {data("Export.zip")};
        ui.choices = {1};
        window.runCommand("ExportAsZIP");
        ui.fileNames = {data("Copy.XML")};
        window.runCommand("SaveAs");
        window.close();
    });
    QTemporaryDir out;
    ASSERT_TRUE(unzipSingleFile(data("Export.zip"), out.path() + "/Flugbuch.XML"));
    for (const auto& [what, file] : {std::pair{"Save As", data("Copy.XML")}, {"ZIP export", out.path() + "/Flugbuch.XML"}}) {
        SCOPED_TRACE(what);
        const QMap<QString, QString> written = contestResults(readLogbookXml(file));
        for (auto it = saved.begin(); it != saved.end(); ++it)
            EXPECT_EQ(written.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    }
}

}  // namespace
}  // namespace vs::test
