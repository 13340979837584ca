// Cut and paste in the main window's flight list: a flight cut and pasted is the same flight,
// with its identity, track files and contest result, also with a save between; a cut flight
// the clipboard lets go unpasted goes as a deleted one does (its track to its backup).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iostream>

#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "mainwindow/logbook_files.h"
#include "window_fixture.h"

namespace vs {
namespace {

class CutAndPaste : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
        window->resize(1200, 720);
        window->show();
    }
    FlightPtr dropFlight(const QString& name, const QDate& date) {
        window->drop({flightFile(name, date, QTime(10, 0))}, false);
        const int position = logbook->getFlightIndexByIgc(name);
        return position > 0 ? logbook->getFlight(position) : nullptr;
    }
    QString folder() const { return data("Flugbuch/"); }
    bool exists(const QString& name) const { return QFileInfo::exists(folder() + name); }
    bool save() { return LogbookFiles(*window).save(true); }
    FlightPtr byId(const QString& id) const {
        const int at = logbook->getFlightIndexById(id);
        return at > 0 ? logbook->getFlight(at) : nullptr;
    }
    // What a flight is, as the logbook file holds it.
    static QString stored(const Flight& f) { return f.writeTo(); }
    void shot(const QString& name) const {
        const QString shots = qEnvironmentVariable("VS_SHOTS");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        window->grab().save(shots + "/" + name + ".png");
    }
};

TEST_F(CutAndPaste, AFlightCutAndPastedKeepsItsTrackFilesAndValues) {
    enum Between { kNothing, kSave, kLanguage };
    struct Case {
        const char* what;
        QString track;  // the IGC file dropped
        Between between;
    };
    QList<Case> cases{
        {"pasted at once", flightFile("a.igc", QDate(2023, 7, 14), QTime(10, 0)), kNothing},
        {"saved between cut and paste", flightFile("b.igc", QDate(2023, 7, 18), QTime(10, 0)), kSave},
        {"the language switched between cut and paste", flightFile("c.igc", QDate(2023, 7, 22), QTime(10, 0)),
         kLanguage},
    };
    const QString shared = QStringLiteral(VS_SHARED_DATA "/igc/napret.igc");
    if (QFileInfo::exists(shared)) cases.append({"a public track, saved between", shared, kSave});
    else std::cout << "[   INFO   ] " << shared.toStdString() << " not there: our own tracks only\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<FlightPtr> earlier = logbook->flights();
        window->drop({c.track}, false);
        FlightPtr a;
        for (const FlightPtr& f : logbook->flights())
            if (!earlier.contains(f)) a = f;
        ASSERT_TRUE(a);
        listPane()->gotoFlight(a);
        ASSERT_TRUE(listPane()->runCommand("PSHOPTIMIZE"));
        ASSERT_GT(a->xcKm(), 0);
        a->setRemarks("Thermals over the ridge");
        ASSERT_TRUE(save());
        const QString id = a->id();
        const QString igc = a->igc();
        const QString kml = a->kml();
        ASSERT_TRUE(exists(igc) && !kml.isEmpty() && exists(kml));
        const QString before = stored(*a);
        const int count = logbook->count();

        listPane()->gotoFlight(a);
        ui.boxes.clear();
        window->runCommand("pshFlugAusschneiden");
        EXPECT_TRUE(ui.boxes.isEmpty()) << "a cut asks nothing";
        EXPECT_EQ(logbook->count(), count - 1);
        EXPECT_FALSE(byId(id));
        if (c.between == kSave) {
            // The logbook file no longer holds it, the folder still does: it waits to be pasted.
            ASSERT_TRUE(save());
            EXPECT_TRUE(exists(igc) && exists(kml));
            EXPECT_FALSE(exists(ohneExt(igc) + ".IBK"));
        }
        // The list made anew in the other language keeps the clipboard.
        if (c.between == kLanguage) window->runCommand("Switch2GERMAN");
        window->runCommand("pshFlugEinfuegen");
        const FlightPtr back = byId(id);
        ASSERT_TRUE(back) << "the pasted flight has the cut one's identity";
        EXPECT_EQ(logbook->count(), count);
        EXPECT_EQ(listPane()->currentFlight(), back);
        EXPECT_EQ(stored(*back), before);
        if (c.between != kSave) shot(c.between == kLanguage ? "cut_pasted_GERMAN" : "cut_pasted_ENGLISH");

        ASSERT_TRUE(save());
        EXPECT_TRUE(exists(igc) && exists(kml));
        EXPECT_FALSE(exists(ohneExt(igc) + ".IBK"));
        EXPECT_FALSE(exists(ohneExt(kml) + ".KBK"));
        const LogbuchPtr onDisk = Logbuch::readFile(data("Flugbuch.XML"));
        ASSERT_TRUE(onDisk);
        const int at = onDisk->getFlightIndexById(id);
        ASSERT_GT(at, 0);
        EXPECT_EQ(stored(*onDisk->getFlight(at)), before);

        // Pasted once more it is copied as any flight: the copy names no track.
        window->runCommand("pshFlugEinfuegen");
        EXPECT_EQ(logbook->count(), count + 1);
        const FlightPtr copy = listPane()->currentFlight();
        ASSERT_TRUE(copy && copy != back);
        EXPECT_TRUE(copy->igc().isEmpty());
        EXPECT_EQ(back->igc(), igc);
        listPane()->gotoFlight(copy);
        ui.answers = {mb::kIdYes};
        window->runCommand("pshFlugLoeschen");
        ASSERT_TRUE(save());
        EXPECT_TRUE(exists(igc));
    }
}

// Let go unpasted (another cut, a new flight, the end of the run), a cut flight's track goes
// to its backup as a deleted one's does: at once when the logbook was saved without it,
// else with the next save; the logbook given up unsaved keeps it where its file names it.
TEST_F(CutAndPaste, ACutFlightNeverPastedGoesAsADeletedOneDoes) {
    const FlightPtr a = dropFlight("a.igc", QDate(2023, 7, 14));
    const FlightPtr b = dropFlight("b.igc", QDate(2023, 7, 15));
    const FlightPtr c = dropFlight("c.igc", QDate(2023, 7, 16));
    ASSERT_TRUE(a && b && c);
    ASSERT_TRUE(save());

    listPane()->gotoFlight(a);
    window->runCommand("pshFlugAusschneiden");
    ASSERT_TRUE(save());
    EXPECT_TRUE(exists("a.igc"));
    // Another cut lets the first go: the file was saved without it, so its track goes now.
    listPane()->gotoFlight(b);
    window->runCommand("pshFlugAusschneiden");
    EXPECT_FALSE(exists("a.igc"));
    EXPECT_TRUE(exists("a.IBK"));
    EXPECT_TRUE(exists("b.igc"));
    // A new flight empties the clipboard: b goes with the next save.
    window->runCommand("pshFlugNeu");
    EXPECT_TRUE(exists("b.igc"));
    ASSERT_TRUE(save());
    EXPECT_FALSE(exists("b.igc"));
    EXPECT_TRUE(exists("b.IBK"));

    // Cut, saved, and the run ends without a paste.
    listPane()->gotoFlight(c);
    window->runCommand("pshFlugAusschneiden");
    ASSERT_TRUE(save());
    EXPECT_TRUE(exists("c.igc"));
    delete window;
    window = nullptr;
    EXPECT_FALSE(exists("c.igc"));
    EXPECT_TRUE(exists("c.IBK"));
}

TEST_F(CutAndPaste, ACutFlightOfALogbookEndedUnsavedKeepsItsTrack) {
    const FlightPtr a = dropFlight("a.igc", QDate(2023, 7, 14));
    ASSERT_TRUE(a);
    ASSERT_TRUE(save());
    listPane()->gotoFlight(a);
    window->runCommand("pshFlugAusschneiden");
    delete window;
    window = nullptr;
    EXPECT_TRUE(exists("a.igc"));
    EXPECT_FALSE(exists("a.IBK"));
    const LogbuchPtr onDisk = Logbuch::readFile(data("Flugbuch.XML"));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->count(), 1);
}

}  // namespace
}  // namespace vs
