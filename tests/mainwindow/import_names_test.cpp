// Track files whose names meet a name of the flight-file folder on the way into the logbook:
// another flight under a name a logbook flight carries gets a free name of its own, the same
// flight stays out, and an instrument's flight is written from its downloaded text when an
// old file of its name lies in the folder.

#include <gtest/gtest.h>

#include <QFile>
#include <iostream>

#include "app/config.h"
#include "dialogs/instrument/read_device.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "tracks/raw_flight.h"
#include "window_fixture.h"
#include "wiring/instrument_wiring.h"

namespace vs {
namespace {

class ImportNames : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
    }
    // The flight of that day as a file in a folder of its own, dropped on the window.
    QString dropped(const QString& folderName, const QString& name, const QDate& date,
                    const QString& pilot = QStringLiteral("Anna Test")) {
        const QString path = program.path() + folderName + "/" + name;
        EXPECT_TRUE(test::writeFile(path, test::igcFlight(date, QTime(10, 0), 47.68, 11.57, 30, pilot)));
        window->drop({path}, false);
        return path;
    }
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString folder() const { return data("Flugbuch/"); }
};

TEST_F(ImportNames, AnotherFlightUnderATakenNameGetsAFreeNameTheSameFlightStaysOut) {
    const QString first = dropped("stick", "fai.igc", QDate(2023, 7, 14));
    ASSERT_EQ(logbook->count(), 1);

    // Another flight, also "fai.igc": imported under the next flight-of-day name.
    const QString other = dropped("card", "fai.igc", QDate(2023, 7, 15));
    ASSERT_EQ(logbook->count(), 2);
    const FlightPtr second = logbook->getFlight(logbook->getFlightIndexByIgc("FAJ.IGC"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->flightDate(), QDate(2023, 7, 15));
    EXPECT_EQ(read(folder() + "FAJ.IGC"), read(other));
    EXPECT_EQ(read(folder() + "fai.igc"), read(first));
    EXPECT_EQ(second->kml(), "FAJ.KML");
    EXPECT_TRUE(QFileInfo::exists(folder() + "FAJ.KML"));

    // The same flight again, as the same file or in another file: it is in the logbook already.
    struct Case {
        const char* folder;
        const char* pilot;
        int text;
    };
    for (const Case& c : {Case{"stick", "Anna Test", 12025}, Case{"copy", "Anna Test", 12025},
                          Case{"edited", "Anna Tester", 12024}}) {
        SCOPED_TRACE(c.folder);
        dropped(c.folder, "fai.igc", QDate(2023, 7, 14), c.pilot);
        EXPECT_EQ(logbook->count(), 2);
        EXPECT_TRUE(ui.boxTexts().last().contains("fai.igc " + pdbTxt(c.text))) << ui.boxTexts().last().toStdString();
        EXPECT_EQ(read(folder() + "fai.igc"), read(first));
    }

    // A name whose flight-of-day character is the last one has no free name after it.
    dropped("stick", "faz.igc", QDate(2023, 7, 16));
    ASSERT_EQ(logbook->count(), 3);
    dropped("card", "faz.igc", QDate(2023, 7, 17));
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_TRUE(ui.boxTexts().last().contains("faz.igc " + pdbTxt(98702))) << ui.boxTexts().last().toStdString();
}

// A track stored under a free name is told, with both names, in the import's summary; a
// real flight as well as one of our own.
TEST_F(ImportNames, TheSummaryNamesTheFreeNameATrackWasStoredUnder) {
    dropped("stick", "fai.igc", QDate(2023, 7, 14));
    ASSERT_EQ(logbook->count(), 1);
    QByteArray other = test::igcFlight(QDate(2023, 7, 15), QTime(10, 0), 47.68, 11.57);
    QFile shared(QStringLiteral(VS_SHARED_DATA "/igc/20180427.igc"));
    if (shared.open(QIODevice::ReadOnly))
        other = shared.readAll();
    else
        std::cout << "[   INFO   ] " << shared.fileName().toStdString() << " not there: our own flight only\n";
    const QString path = program.path() + "card/fai.igc";
    ASSERT_TRUE(test::writeFile(path, other));
    ui.boxes.clear();
    window->drop({path}, false);
    ASSERT_EQ(logbook->count(), 2);
    ASSERT_TRUE(logbook->getFlight(logbook->getFlightIndexByIgc("FAJ.IGC")));
    EXPECT_EQ(read(folder() + "FAJ.IGC"), other);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes.first().text.trimmed(), pdbTxt2(99140, "fai.igc", "FAJ.IGC"));
}

// The instrument's flight comes with its file date set while an old file of its name lies in
// the folder: the old file goes to its backup and the downloaded text becomes the track.
TEST_F(ImportNames, AnInstrumentsFlightIsWrittenOverAnOldFileOfItsName) {
    test::writeFile(folder() + "37EXABC1.IGC", "old leftover");
    const QByteArray text = test::igcFlight(QDate(2023, 7, 14), QTime(10, 0), 47.68, 11.57);
    auto raw = RawFlight::create();
    raw->setFlightDate(QDate(2023, 7, 14));
    raw->setTimeStart("10:00");
    raw->setTimeLand("10:30");
    raw->setExtFileName("37EXABC1.IGC");
    raw->setExtFileDate(QDate(2023, 7, 14));
    raw->setIgcBuffer(QString::fromLatin1(text));

    readDeviceHooks(*window).dialog.importIgcs({raw}, true);
    ASSERT_EQ(logbook->count(), 1);
    EXPECT_EQ(logbook->flights().first()->igc(), "37EXABC1.IGC");
    EXPECT_EQ(read(folder() + "37EXABC1.IGC"), text);
    EXPECT_EQ(read(folder() + "37EXABC1.IBK"), "old leftover");
}

}  // namespace
}  // namespace vs
