// What the import's summary says of the files it took, as the main window shows it: fixes no
// glider can have recorded are named and count for nothing, whatever way the track came in
// (dropped, converted from GPX, taken over from the instrument); a file of nothing real is no
// flight; the closing sentence says what the window then shows; a skipped file names the
// number its flight has once the import is done.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/config.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "igc_samples.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_reimport.h"
#include "logbook/logbuch.h"
#include "tracks/barogram.h"
#include "tracks/fix_screen.h"
#include "tracks/raw_flight.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"
#include "wiring/instrument_wiring.h"
#include "dialogs/instrument/read_device.h"

namespace vs {
namespace {

// The fixture's flight with, among its fixes, one of an altitude no glider reaches and one
// 333 km off, each 2 s after a real fix, and a last record cut short as a broken-off copy
// leaves it. The line of that record comes back in cutLine.
QByteArray brokenFlight(const QDate& date, int* cutLine = nullptr) {
    QList<QByteArray> lines = test::igcFlight(date, QTime(10, 0), 47.68, 11.57).split('\n');
    const auto later = [](const QByteArray& fix) {
        const QTime t = QTime::fromString(QString::fromLatin1(fix.mid(1, 6)), "hhmmss").addSecs(2);
        return t.toString("hhmmss").toLatin1();
    };
    int fixes = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith('B')) continue;
        ++fixes;
        const QByteArray fix = lines[i].trimmed();
        if (fixes == 300)  // in the climb
            lines.insert(++i, "B" + later(fix) + fix.mid(7, 18) + "9999999999\r");
        if (fixes == 500)  // in the glide
            lines.insert(++i, "B" + later(fix) + "5041000N" + fix.mid(15, 10) + fix.mid(25, 10) + "\r");
    }
    QByteArray text = lines.join('\n');
    if (cutLine) *cutLine = static_cast<int>(text.count('\n')) + 1;
    return text + "B1326224555319N";
}

// A file of random B records, each well formed: times, positions and altitudes anywhere.
// answers the number whose altitude no glider reaches.
QByteArray randomRecords(int count, int* impossibleAltitudes) {
    QRandomGenerator random(8111);
    QByteArray text = "AXXXrandom\r\nHFDTE150725\r\n";
    *impossibleAltitudes = 0;
    const auto digits = [&](int bound, int width) {
        return QByteArray::number(random.bounded(bound)).rightJustified(width, '0');
    };
    for (int i = 0; i < count; ++i) {
        const int pressure = random.bounded(100000);
        const int gps = random.bounded(100000);
        if (pressure > kHighestPossibleAltitude || gps > kHighestPossibleAltitude) ++*impossibleAltitudes;
        text += "B" + digits(24, 2) + digits(60, 2) + digits(60, 2) + digits(90, 2) + digits(60000, 5) +
                (random.bounded(2) ? "N" : "S") + digits(180, 3) + digits(60000, 5) + (random.bounded(2) ? "E" : "W") +
                (random.bounded(2) ? "A" : "V") + QByteArray::number(pressure).rightJustified(5, '0') +
                QByteArray::number(gps).rightJustified(5, '0') + "\r\n";
    }
    return text;
}

// A GPX track of the fixture's flight, with one point of an altitude no glider reaches.
QByteArray gpxOf(const QByteArray& igc, const QDate& date) {
    QByteArray gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
                     "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n";
    int n = 0;
    for (const test::IgcFix& fix : test::fixesOfIgc(igc)) {
        const QByteArray ele = ++n == 300 ? "50000" : QByteArray::number(fix.pressure + 30);
        gpx += "<trkpt lat=\"" + QByteArray::number(fix.breite / 100000.0, 'f', 6) + "\" lon=\"" +
               QByteArray::number(fix.laenge / 100000.0, 'f', 6) + "\"><ele>" + ele + "</ele><time>" +
               date.toString("yyyy-MM-dd").toLatin1() + "T" + fix.utc.toString("hh:mm:ss").toLatin1() +
               "Z</time></trkpt>\n";
    }
    return gpx + "</trkseg></trk></gpx>\n";
}

class ImportSummary : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }
    FlightPtr flightOn(const QDate& date) const {
        for (const FlightPtr& f : logbook->flights())
            if (f->flightDate() == date) return f;
        return nullptr;
    }
    // The values the list and the editor show of two flights of the same shape agree.
    static void expectSameValues(const Flight& a, const Flight& b) {
        EXPECT_EQ(a.maxA1(), b.maxA1());
        EXPECT_EQ(a.maxA2(), b.maxA2());
        EXPECT_EQ(a.altStart(), b.altStart());
        EXPECT_EQ(a.altLand(), b.altLand());
        EXPECT_EQ(a.timeStart(), b.timeStart());
        EXPECT_EQ(a.timeLand(), b.timeLand());
        EXPECT_EQ(a.minutes(), b.minutes());
        EXPECT_DOUBLE_EQ(a.distance(), b.distance());
        EXPECT_EQ(a.speed(), b.speed());
        EXPECT_DOUBLE_EQ(a.maxAscent(), b.maxAscent());
    }
    QString oddLine(const QString& name, const QStringList& found) const {
        return name + ": " + found.join("; ");
    }
};

// A flight with an altitude no glider reaches, a jump no glider flies and a last record cut
// short: the summary names each, the flight comes in, and its values are those of the same
// flight without them, its highest altitude the highest of its real fixes.
TEST_F(ImportSummary, ImpossibleFixesAreNamedAndCountForNothing) {
    const QString clean = write("clean.igc", test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57));
    int cutLine = 0;
    const QByteArray broken = brokenFlight(QDate(2023, 7, 15), &cutLine);
    const QString path = write("broken.igc", broken);
    window->drop({clean}, false);
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join("\n").toStdString();
    window->drop({path}, false);
    ASSERT_EQ(logbook->count(), 2);
    const FlightPtr reference = flightOn(QDate(2023, 7, 14));
    const FlightPtr flight = flightOn(QDate(2023, 7, 15));
    ASSERT_TRUE(reference && flight);
    expectSameValues(*flight, *reference);
    // The highest real fix, read here from the file: the pressure altitude lifted by the
    // fixture's 30 m to the GPS altitude.
    int highest = 0;
    for (const test::IgcFix& fix : test::fixesOfIgc(broken))
        if (fix.pressure < kHighestPossibleAltitude) highest = std::max(highest, fix.pressure);
    EXPECT_EQ(flight->maxA1(), highest + 30);
    // After a restart the track is read again from its file: the same highest altitude.
    ASSERT_TRUE(logbook->writeToFile({}, false));
    const LogbuchPtr again = Logbuch::readFile(logbook->actualPath());
    ASSERT_TRUE(again);
    const FlightPtr stored = again->getFlight(again->getFlightIndexByIgc("broken.igc"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->maxA1(), highest + 30);
    updateBarogram(*stored, false);
    ASSERT_TRUE(flightBaro(*stored));
    EXPECT_EQ(flightBaro(*stored)->altMax(), highest + 30);

    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text.trimmed(),
              pdbTxt(99213) + "\r\n" +
                  oddLine("broken.igc", {pdbTxt3(99450, "1", "20000", "-1000"), pdbTxt2(99452, "1", "500"),
                                         pdbTxt2(99455, QString::number(cutLine), "B1326224555319N")}));
}

// The same broken flight through the other ways a track comes in: a GPX track with an
// impossible altitude, and the instrument's download taken over.
TEST_F(ImportSummary, TheOtherWaysInNameTheSame) {
    const QByteArray clean = test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57);
    window->drop({write("clean.igc", clean)}, false);
    const FlightPtr reference = flightOn(QDate(2023, 7, 14));
    ASSERT_TRUE(reference);

    const QString gpx = write("track.gpx", gpxOf(test::igcFlight(QDate(2023, 7, 16), QTime(10, 0), 47.68, 11.57),
                                                 QDate(2023, 7, 16)));
    window->importGpx({gpx});
    const FlightPtr converted = flightOn(QDate(2023, 7, 16));
    ASSERT_TRUE(converted) << ui.boxTexts().join("\n").toStdString();
    EXPECT_EQ(converted->maxA1(), reference->maxA1());
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes.last().text.contains(oddLine("track.GPX.IGC", {pdbTxt3(99450, "1", "20000", "-1000")})))
        << ui.boxes.last().text.toStdString();

    ui.boxes.clear();
    int cutLine = 0;
    auto raw = RawFlight::create();
    raw->setFlightDate(QDate(2023, 7, 15));
    raw->setTimeStart("10:00");
    raw->setTimeLand("10:30");
    raw->setExtFileName("37FXABC1.IGC");
    raw->setExtFileDate(QDate(2023, 7, 15));
    raw->setIgcBuffer(QString::fromLatin1(brokenFlight(QDate(2023, 7, 15), &cutLine)));
    readDeviceHooks(*window).dialog.importIgcs({raw}, true);
    const FlightPtr taken = flightOn(QDate(2023, 7, 15));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->maxA1(), reference->maxA1());
    EXPECT_DOUBLE_EQ(taken->distance(), reference->distance());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(oddLine("37FXABC1.IGC", {pdbTxt3(99450, "1", "20000", "-1000"),
                                                                    pdbTxt2(99452, "1", "500")})))
        << ui.boxes[0].text.toStdString();
}

// Random B records are no flight: nothing comes in, and the summary says why. Fixes all
// marked invalid at 0°N 0°E, and a flight whose landing lies past midnight, come in named.
TEST_F(ImportSummary, WhatCannotBeAFlightStaysOutAndTheOddIsNamed) {
    int altitudes = 0;
    const QString random = write("random.igc", randomRecords(20000, &altitudes));
    window->drop({random}, false);
    EXPECT_EQ(logbook->count(), 0);
    EXPECT_FALSE(QFileInfo::exists(data("Flugbuch/random.igc")));
    ASSERT_EQ(ui.boxes.size(), 1);
    const QString text = ui.boxes[0].text;
    EXPECT_TRUE(text.startsWith(pdbTxt(12028))) << text.toStdString();
    const QString noFlight = pdbTxt2(99457, "%1", "20000");
    EXPECT_TRUE(text.contains("random.igc (" + pdbTxt(10061) + ": " + noFlight.section("%1", 0, 0)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(noFlight.section("%1", 1))) << text.toStdString();
    EXPECT_TRUE(text.contains(pdbTxt3(99450, QString::number(altitudes), "20000", "-1000"))) << text.toStdString();
    EXPECT_TRUE(text.contains(pdbTxt2(99452, "%1", "500").section("%1", 0, 0))) << text.toStdString();

    // Sixteen fixes marked invalid, all at 0°N 0°E: a flight of no valid fix, said so.
    QByteArray corrupt = "AXXXcorrupt\r\nHFDTE010124\r\n";
    for (int s = 0; s < 16; ++s)
        corrupt += "B1200" + QByteArray::number(s).rightJustified(2, '0') + "0000000N00000000EV0050000000\r\n";
    ui.boxes.clear();
    window->drop({write("corrupt.igc", corrupt)}, false);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(pdbTxt1(99454, "16"))) << ui.boxes[0].text.toStdString();

    // Take-off at 23:50, landing after midnight (Central European summer time).
    ui.boxes.clear();
    window->drop({write("night.igc", test::igcFlight(QDate(2023, 7, 20), QTime(21, 50), 47.68, 11.57))}, false);
    const FlightPtr night = flightOn(QDate(2023, 7, 20));
    ASSERT_TRUE(night);
    EXPECT_LT(night->timeLand(), night->timeStart());
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(
        oddLine("night.igc", {pdbTxt2(99453, night->timeStart().left(5), night->timeLand().left(5))})))
        << ui.boxes[0].text.toStdString();
}

// The closing sentence says what the window shows after the import: the newest new flight,
// marked alone.
TEST_F(ImportSummary, TheClosingSentenceSaysWhatIsMarked) {
    const QString broken = write("broken.igc", "not an igc file at all");
    window->drop({write("a.igc", test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57)),
                  write("b.igc", test::igcFlight(QDate(2023, 7, 15), QTime(10, 0), 47.68, 11.57)), broken},
                 false);
    ASSERT_EQ(logbook->count(), 2);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.trimmed().endsWith(
        "The other files were imported; the newest of their flights is shown and marked."))
        << ui.boxes[0].text.toStdString();
    const FlightPtr newest = flightOn(QDate(2023, 7, 15));
    EXPECT_EQ(listPane()->currentFlight(), newest);
    for (const FlightPtr& f : logbook->flights()) EXPECT_EQ(f->marked(), f == newest) << f->igc().toStdString();

    ui.boxes.clear();
    window->drop({write("c.igc", test::igcFlight(QDate(2023, 7, 16), QTime(10, 0), 47.68, 11.57)), broken}, false);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.trimmed().endsWith("The other file was imported; its flight is shown and marked."))
        << ui.boxes[0].text.toStdString();
    const FlightPtr shown = flightOn(QDate(2023, 7, 16));
    EXPECT_EQ(listPane()->currentFlight(), shown);
    for (const FlightPtr& f : logbook->flights()) EXPECT_EQ(f->marked(), f == shown) << f->igc().toStdString();
}

// A file whose flight the logbook holds under another file name is skipped; the flight's
// number in the summary is the one it has once the earlier flight of the same run came in.
TEST_F(ImportSummary, ASkippedFileNamesItsFlightsNumberAfterTheImport) {
    const QByteArray july = test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57);
    window->drop({write("july.igc", july)}, false);
    ASSERT_EQ(logbook->count(), 1);
    const FlightPtr held = logbook->flights().first();
    ASSERT_EQ(held->index(), 1);
    ui.boxes.clear();
    window->drop({write("copy.igc", july),
                  write("june.igc", test::igcFlight(QDate(2023, 6, 1), QTime(10, 0), 47.68, 11.57))},
                 false);
    ASSERT_EQ(logbook->count(), 2);
    EXPECT_EQ(held->index(), 2);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains("copy.igc " + pdbTxt2(95500, "2", flightReference(*held))))
        << ui.boxes[0].text.toStdString();
}

// The fixture's flight with its date line replaced by another (none when empty).
QByteArray withDateLine(const QByteArray& flight, const QByteArray& line) {
    QList<QByteArray> lines = flight.split('\n');
    lines.removeIf([](const QByteArray& l) { return l.startsWith("HFDTE"); });
    if (!line.isEmpty()) lines.insert(1, line + "\r");
    return lines.join('\n');
}

// A date line that holds no date gives a flight of no date: it stays out and the summary names
// its line, as it names a file without one. The two forms of a date stay flights, and the same
// fixes under a true date come in afterwards, no longer taken for the same flight.
TEST_F(ImportSummary, AFileOfNoDateIsNamedAndStaysOut) {
    const QByteArray fixes = test::igcFlight(QDate(2019, 7, 15), QTime(10, 0), 47.68, 11.57);
    const struct {
        const char* line;
        QDate date;  // none: refused
    } cases[] = {
        {"HFDTE999999", {}},          {"HFDTE320719", {}},  {"HFDTE151319", {}},
        {"HFDTE000719", {}},          {"HFDTE150019", {}},  {"HFDTEDATE:999999,01", {}},
        {"", {}},                     {"HFDTE150719", QDate(2019, 7, 15)},
        {"HFDTEDATE:160719,01", QDate(2019, 7, 16)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString name = QStringLiteral("dated%1.igc").arg(++n);
        const int before = logbook->count();
        ui.boxes.clear();
        window->drop({write(name, withDateLine(fixes, c.line))}, false);
        if (c.date.isValid()) {
            ASSERT_EQ(logbook->count(), before + 1) << ui.boxTexts().join("\n").toStdString();
            EXPECT_TRUE(flightOn(c.date));
            EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join("\n").toStdString();
            continue;
        }
        EXPECT_EQ(logbook->count(), before);
        EXPECT_FALSE(QFileInfo::exists(data("Flugbuch/") + name));
        const QString why = *c.line ? pdbTxt1(99930, QString::fromLatin1(c.line)) : pdbTxt(99931);
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(ui.boxes[0].text.trimmed(),
                  pdbTxt(12028) + "\r\n\r\n" + name + " (" + pdbTxt(10061) + ": " + why + ")");
    }
    for (const FlightPtr& f : logbook->flights()) EXPECT_TRUE(f->flightDate().isValid());
}

// Pictures of the summaries and of the boxes of what cannot be written or opened, in the three
// languages: only with VS_SHOTS naming the folder.
TEST_F(ImportSummary, PicturesOfTheSummaries) {
    const QString shots = qEnvironmentVariable("VS_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    window->resize(1200, 720);
    window->show();
    window->drop({write("july.igc", test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57))}, false);
    setDefaultProgramQuery([](const QString&) -> std::optional<QString> { return QString(); });
    // The program's boxes; the choice of flights and layouts takes the first entry.
    struct Boxes : QtUiServices {
        int choose(const QString&, const QStringList&, int) override { return 1; }
    } real;
    real.setOwner(window);
    setUiServices(&real);
    QString name;
    int shot = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        QTest::qWait(200);
        box->grab().save(shots + "/" + name + "_" + QString::number(++shot) + ".png");
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        (yes ? yes : box->buttons().value(0))->click();
    });
    answerer.start(300);
    int day = 1;
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        name = QStringLiteral("import_odd_") + QLatin1String(language);
        const QString folder = QLatin1String(language) + "/";
        window->drop({write(folder + "broken.igc", brokenFlight(QDate(2023, 8, day++)))}, false);
        name = QStringLiteral("import_refused_") + QLatin1String(language);
        int altitudes = 0;
        window->drop({write(folder + "random.igc", randomRecords(2000, &altitudes)),
                      write(folder + "undated.igc",
                            withDateLine(test::igcFlight(QDate(2023, 6, 30), QTime(10, 0), 47.68, 11.57),
                                         "HFDTE999999")),
                      write(folder + "copy.igc", test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57)),
                      write(folder + "june.igc", test::igcFlight(QDate(2023, 6, day++), QTime(10, 0), 47.68, 11.57))},
                     false);
        // No program for KML files; a print page and a site file that cannot be written.
        name = QStringLiteral("kml_no_program_") + QLatin1String(language);
        listPane()->gotoFlight(flightOn(QDate(2023, 7, 14)));
        window->runCommand("StartKML");
        name = QStringLiteral("unwritable_") + QLatin1String(language);
        test::BlockedTemporaryFolder blocked;
        window->runCommand("Print");
        window->runCommand("ShowSitesInGoogleEarth");
    }
    answerer.stop();
    setUiServices(&ui);
    setDefaultProgramQuery({});
}

}  // namespace
}  // namespace vs
