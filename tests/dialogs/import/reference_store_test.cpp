// Reference flights from dropped IGC files: ids from file names (six-digit flight numbers
// scrambled), the reduced track text, a stored copy per file and one list row per id, and
// the stored copies used again on the next drop.

#include <QDir>
#include <QFile>

#include "app/reference_flights.h"
#include "dialogs/import/reference_store.h"
#include "dialogs/import/tracks_dialog.h"
#include "foundation/scrambler.h"
#include "import_fixture.h"

namespace vs {
namespace {

// The A, H and B records here survive the reduction, while the I, L and G lines do not, so one
// text covers both outcomes.
const QByteArray kStoredIgc =
    "AXCTABC\r\nHFDTE150623\r\nHFPLTPILOTINCHARGE:Anna\r\nIXYZ\r\n"
    "B1101355206343N00006198WA0058700558\r\nLXCT remark\r\nGABCDEF\r\n";

// The reader stands in for real IGC parsing and notes each path it is given, so a test can tell a
// parsed file from one served by its stored copy. The reference list is shared by the whole
// process and is therefore emptied on both sides of each test.
class ReferenceStoreTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        registerLogbookClasses();
        setupDhvReferenceFlights();
        referenceFlights().clear();
        QDir().mkpath(program.path() + "a");
        QDir().mkpath(program.path() + "b");
        // Two folders hold a file of the same name, so both lead to the id TRACK and the same
        // stored copy. The third has an upper-case extension.
        for (const char* name : {"a/Track.igc", "b/Track.igc", "a/other.IGC"}) {
            QFile f(program.file(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kStoredIgc);
        }
        // The path is noted before the id is built, so the first flight read gets
        // 2023061511001201, the next one ends in 202, and clearing the list starts the count
        // again. The lambda captures the fixture and must not be called after the test ends.
        reader = [this](const QString& path) {
            read << path;
            auto f = Flight::create();
            f->setId(QString::number(2023061511001200LL + read.size()));
            f->setPilot("Anna");
            return f;
        };
    }
    // Rows left in the global list would be found by id in the next test and change its counts.
    void TearDown() override {
        referenceFlights().clear();
        ImportFixture::TearDown();
    }
    ReferenceStore::IgcReader reader;
    QStringList read;
};

TEST_F(ReferenceStoreTest, IdsFromFileNames) {
    EXPECT_EQ(referenceIdFromFile("/x/123456.igc"), scrambleReferenceId("123456"));
    EXPECT_NE(referenceIdFromFile("/x/123456.igc"), "123456");
    EXPECT_EQ(referenceIdFromFile("/x/123456.igc").size(), 6);
    // Only names of exactly six digits are scrambled. Five digits, seven digits or six characters
    // with a letter give the upper-cased base name. A stored XML and its IGC file share one id.
    const QList<std::pair<QString, QString>> plain = {
        {"12345.igc", "12345"}, {"1234567.igc", "1234567"}, {"12345a.igc", "12345A"},
        {"/home/anna/Track.igc", "TRACK"}, {"/home/anna/REFERENCES/Track.XML", "TRACK"}};
    for (const auto& [file, id] : plain) EXPECT_EQ(referenceIdFromFile(file), id) << file.toStdString();
    // The stored file keeps the case of the dropped name, although the id is upper-cased.
    EXPECT_EQ(referenceFileOf("/x/Track.igc"), dataDir() + "REFERENCES/Track.XML");
}

TEST_F(ReferenceStoreTest, ReducedTrackKeepsAHAndB) {
    EXPECT_EQ(reducedTrackText(QString::fromLatin1(kStoredIgc)),
              "AXCTABC\r\nHFDTE150623\r\nHFPLTPILOTINCHARGE:Anna\r\n"
              "B1101355206343N00006198WA0058700558\r\nGdummy");
    // Without any A, H or B line just the closing line remains, so the result is never empty here.
    EXPECT_EQ(reducedTrackText("LXYZ\r\nGABC\r\n"), "Gdummy");
    // The extension is matched without regard to case, and a file merely called igc, with no dot,
    // does not count.
    EXPECT_EQ(droppedIgcFiles({"/a/x.IGC", "/a/y.igc", "/a/z.gpx", "/a/igc"}),
              QStringList({"/a/x.IGC", "/a/y.igc"}));
}

TEST_F(ReferenceStoreTest, DroppedFilesAreStoredListedAndReused) {
    ReferenceStore store(reader);
    const QStringList files = {program.file("a/Track.igc"), program.file("b/Track.igc"),
                               program.file("a/other.IGC")};
    const QList<FlightPtr> batch = store.addIgc(files, {});
    ASSERT_EQ(batch.size(), 3);
    // The second Track.igc comes from the copy the first has just stored.
    EXPECT_EQ(read, QStringList({files[0], files[2]}));
    EXPECT_TRUE(QFile::exists(dataDir() + "REFERENCES/Track.XML"));
    // The flight points to the dropped file, while its remarks carry the reduced track.
    EXPECT_EQ(batch[0]->igc(), files[0]);
    EXPECT_TRUE(batch[0]->remarks().endsWith("Gdummy"));
    // Three flights but two rows, because both Track.igc files share the id TRACK. A row has ten
    // fields with the id last, at index 9.
    ASSERT_EQ(referenceFlights().size(), 2);
    EXPECT_EQ(referenceFlights().at(0).toList().size(), 10);
    EXPECT_EQ(referenceFlights().at(0).toList().last().toString(), "TRACK");
    EXPECT_EQ(referenceFlights().at(1).toList().last().toString(), "OTHER");
    EXPECT_FALSE(store.listWriteFailed());
    EXPECT_TRUE(QFile::exists(referenceFlightsFileName()));

    // A second drop uses the stored copies; a file already on the map is skipped.
    read.clear();
    // A new store has no memory of the first drop, so only the files on disk can spare the reader.
    // Of three files, other.IGC is passed as already shown, which leaves the two Track.igc.
    const QList<FlightPtr> again = ReferenceStore(reader).addIgc(files, {batch[2]});
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(again.size(), 2);
    EXPECT_EQ(referenceFlights().size(), 2);
}

TEST_F(ReferenceStoreTest, AListedIdGivesPilotAndSite) {
    // The row is found by its last field, OTHER. Its pilot replaces the reader's Anna, and the
    // site can only come from here since the reader sets none. The count stays at one because the
    // id is already listed.
    referenceFlights().append(QVariant(QVariantList{QDate(2023, 6, 15), "Bert", "Brauneck", "?",
                                                    "01:10", 70, "", 0, 0, "OTHER"}));
    const QList<FlightPtr> batch = ReferenceStore(reader).addIgc({program.file("a/other.IGC")}, {});
    ASSERT_EQ(batch.size(), 1);
    EXPECT_EQ(batch[0]->pilot(), "Bert");
    EXPECT_EQ(batch[0]->start(), "Brauneck");
    EXPECT_EQ(referenceFlights().size(), 1);
}

TEST_F(ReferenceStoreTest, AStoredCopyThatCannotBeWrittenIsReported) {
    QDir().mkpath(dataDir() + "REFERENCES/other.XML");  // a folder where the file belongs
    // The reader is static in DlgTracks and captures this fixture, so it has to be reset before
    // the test ends.
    DlgTracks::setReferenceIgcReader(reader);
    DlgTracks d;
    d.addIgc({program.file("a/other.IGC")});
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes.front().text.contains("REFERENCES/other.XML"));
    DlgTracks::setReferenceIgcReader({});
}

TEST_F(ReferenceStoreTest, DropsOnTheTracksDialogGoToTheMap) {
    DlgTracks::setReferenceIgcReader(reader);
    DlgTracks d;
    // notes.txt is never created; the filter goes by the name alone.
    d.addIgc(droppedIgcFiles({program.file("a/Track.igc"), program.file("b/Track.igc"),
                              program.file("a/other.IGC"), program.file("a/notes.txt")}));
    // The second Track.igc is the stored copy of the first: one flight per IGC name.
    EXPECT_EQ(d.map().flightSet().count(), 2);
    EXPECT_EQ(d.shownTracks().size(), 2);
    read.clear();
    // A file already on the map is neither read nor added a second time.
    d.addIgc({program.file("a/other.IGC")});
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(d.map().flightSet().count(), 2);
    DlgTracks::setReferenceIgcReader({});
}

TEST_F(ReferenceStoreTest, OptimisingStoresAgainAndBringsAShownFlightBack) {
    QStringList optimised;
    // The source is noted because it differs by case: the track text for a stored flight, the file
    // path for a new one.
    const ReferenceStore::Optimizer optimizer = [&optimised](Flight& f, const QString& source) {
        optimised << source;
        f.setXcKm(42.5);
        return true;
    };
    // Stored without an optimiser first, so the flight has no distance yet and qualifies for the
    // next step.
    const QList<FlightPtr> batch = ReferenceStore(reader).addIgc({program.file("a/other.IGC")}, {});
    ASSERT_EQ(batch.size(), 1);
    ASSERT_EQ(referenceFlights().size(), 1);

    // Shown without a distance: optimised over its stored track, written and listed anew.
    ReferenceStore store(reader, optimizer);
    const QList<FlightPtr> again = store.addIgc({program.file("a/other.IGC")}, batch, true);
    ASSERT_EQ(again.size(), 1);
    // The very same object comes back, not a copy, and takenOut() names it as removed from the
    // shown ones.
    EXPECT_EQ(again[0], batch[0]);
    EXPECT_EQ(store.takenOut(), batch);
    ASSERT_EQ(optimised.size(), 1);
    EXPECT_TRUE(optimised[0].endsWith("Gdummy"));
    // Index 8 of a row holds the distance. The row is replaced in place, so it is still at index
    // 0.
    EXPECT_DOUBLE_EQ(referenceFlights().at(0).toList().value(8).toDouble(), 42.5);

    // Optimised already: shown, so left out.
    EXPECT_TRUE(ReferenceStore(reader, optimizer).addIgc({program.file("a/other.IGC")}, batch, true).isEmpty());
    EXPECT_EQ(optimised.size(), 1);

    // A new file is optimised over the file itself.
    const QList<FlightPtr> fresh =
        ReferenceStore(reader, optimizer).addIgc({program.file("a/Track.igc")}, {}, true);
    ASSERT_EQ(fresh.size(), 1);
    EXPECT_EQ(optimised.last(), program.file("a/Track.igc"));
    // TRACK was listed after OTHER, hence row 1.
    EXPECT_DOUBLE_EQ(referenceFlights().at(1).toList().value(8).toDouble(), 42.5);
}

}  // namespace
}  // namespace vs
