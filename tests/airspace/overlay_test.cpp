/*
 * Checks overlays on real files: a source in the overlay folder is read into a place list, a copy
 * goes to CACHE/ below it, and a later object takes that copy while the file times allow it. The
 * first tests drive single overlay objects, where initialized() does the reading and the other
 * getters are asked afterwards. The last ones drive the manager, which lists files first, reads
 * them in a second step, and copies or deletes them after a question. The fixture sets the
 * process-wide texts, trace and overlay settings and puts them back; tests that hook
 * placesServices() clear the hook themselves.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "airspace/airspace_classes.h"
#include "airspace/overlay_manager.h"
#include "qstring_printer.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "persistence/object_writer.h"
#include "places/location_list.h"
#include "places/places_classes.h"
#include "places/thermal_places.h"
#include "test_support.h"
#include "tracks/thermal.h"

namespace vs::test {
namespace {

// A CUP file of that many waypoints.
QByteArray cupText(int count) {
    QByteArray text = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n";
    // Names, codes and elevations differ for each i, while the latitude minutes run from 10 to 49
    // and then repeat, so they stay below 60. For i = 41 the line reads "Point
    // 41",P41,AT,4711.000N,01130.000E,541.0m.
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("\"Point %1\",P%1,AT,47%2.000N,01130.000E,%3.0m,1,,,,\r\n")
                    .arg(i)
                    .arg(10 + i % 40, 2, 10, QLatin1Char('0'))
                    .arg(500 + i)
                    .toLatin1();
    return text;
}

// A data folder of its own, the overlay folder in it, English texts and the trace caught.
class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before loadLanguage replaces the table, because TearDown puts this copy back even
        // when an assertion ends SetUp early.
        saved_ = currentTexts();
        ASSERT_TRUE(loadLanguage("ENG"));
        registerPlacesClasses();
        folder = dataDir() + "OVERLAYS/";
        ASSERT_TRUE(QDir().mkpath(folder));
        setTraceSwitch(true);
        setTraceSink([this](const QString& line) { trace.append(line); });
        // Starts from default settings, so that nothing an earlier test changed has an effect
        // here.
        overlaySettings() = OverlaySettings();
        // The hook reads the member when it is called, not now, so a test can change the enabled
        // names later and have them picked up.
        overlaySettings().enabledOverlays = [this] { return enabled; };
    }
    void TearDown() override {
        // The trace sink and the enabledOverlays hook both hold this fixture's address, so both
        // have to go before its members are destroyed.
        setTraceSink({});
        setTraceSwitch(false);
        overlaySettings() = OverlaySettings();
        setCurrentTexts(saved_);
    }
    void write(const QString& name, const QByteArray& bytes) {
        // A failed assertion in a helper leaves just the helper; the test goes on and reports its
        // own failures after it.
        ASSERT_TRUE(string2File(bytes, folder + name));
    }
    // Moves the file's modification time by the seconds.
    static void shiftTime(const QString& file, int seconds) {
        QFile f(file);
        // Setting a file time needs an open file, and ReadWrite opens an existing one without
        // cutting its content.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QFileInfo(file).lastModified().addSecs(seconds),
                                  QFileDevice::FileModificationTime));
    }
    // Gives a new object at each call, so nothing passes from one to the next but the files on
    // disk. A second call for the same name therefore plays the next program run.
    LocationListOverlayPtr overlay(const QString& name) {
        auto o = std::make_shared<LocationListOverlay>();
        o->setFile(name, folder, folder + "CACHE/");
        return o;
    }
    // Searches all lines since the last trace.clear(), so a test clears the trace before the step
    // whose lines it wants to judge.
    bool traced(const QString& text) const {
        return std::any_of(trace.begin(), trace.end(), [&](const QString& l) { return l.contains(text); });
    }
    // A place list file of the program's own form with thermal markers and places.
    void writeList(const QString& name, int thermals, int places) {
        // Thermals come first and get latitudes from 4700000 up, places follow from 4600000 up.
        // With the numbers used here no two entries share a name or a position, so none can be
        // lost as a repeat.
        auto list = LocationList::create();
        for (int i = 0; i < thermals; ++i) {
            auto t = std::make_shared<Thermal>();
            t->hoeheMin = 1000 + i;
            const LocationPtr p = thermalAsLocation(t);
            p->breite = 4700000 + i;
            p->laenge = 1100000;
            p->name = QStringLiteral("T%1").arg(i);
            list->locations.append(p);
        }
        for (int i = 0; i < places; ++i) {
            auto p = std::make_shared<Location>();
            p->name = QStringLiteral("Place %1").arg(i);
            p->breite = 4600000 + i;
            p->laenge = 1000000;
            list->locations.append(p);
        }
        ASSERT_TRUE(string2File(objectToXmlSerializedString(list, true, false, 50, false, false, true)
                                    .toUtf8(),
                                folder + name));
    }

    TempProgramFolder program;
    // Answers the dialogs: a test puts the button numbers into answers beforehand and reads what
    // was shown from boxes and progressSteps.
    ScriptedUi ui;
    QString folder;
    QStringList trace;
    // Names that the settings report as switched on, in capitals as the overlays give them:
    // "B.CUP" switches on the file b.cup.
    QStringList enabled;

private:
    TextTable saved_;
};

// Follows one source through its life: first read, read from the cache, change, removal. What
// decides between cache and source is the file time, which is why the cache must carry the time of
// its source.
TEST_F(OverlayTest, TheFirstReadWritesTheCacheTheNextReadsIt) {
    write("alps.cup", cupText(5));
    LocationListOverlayPtr first = overlay("alps.cup");
    // The name is turned to capitals, and the cache name adds .XML to the whole name, extension
    // included, so alps.cup gives ALPS.CUP.XML.
    EXPECT_EQ(first->file(), "ALPS.CUP");
    EXPECT_EQ(first->cacheFile(), folder + "CACHE/ALPS.CUP.XML");
    // This call does the reading. The source mode, the list and the info text below are its
    // results, so it has to come first.
    ASSERT_TRUE(first->initialized());
    EXPECT_EQ(first->sourceMode(), "from Basefile");
    EXPECT_TRUE(traced("ALPS.CUP from Basefile written")) << trace.join("\n").toStdString();
    EXPECT_EQ(first->locationList()->count(), 5);
    // Compared in whole seconds, so that a file system or a copy step that drops the fractions
    // does not fail the test.
    EXPECT_EQ(QFileInfo(first->cacheFile()).lastModified().toSecsSinceEpoch(),
              QFileInfo(folder + "alps.cup").lastModified().toSecsSinceEpoch());
    const QString stamp = first->locationList()->locations[0]->overlayId;
    // Two hex digits for each byte make eight bytes.
    EXPECT_EQ(stamp.size(), 16);
    EXPECT_EQ(first->info(), "5 Elemente");
    EXPECT_EQ(first->asString(), "ALPS.CUP (5), valid");

    // The next run reads the cache.
    trace.clear();
    LocationListOverlayPtr next = overlay("alps.cup");
    ASSERT_TRUE(next->initialized());
    EXPECT_EQ(next->sourceMode(), "from Cache");
    EXPECT_TRUE(traced("ALPS.CUP from Cache,"));
    EXPECT_EQ(next->locationList()->count(), 5);
    EXPECT_EQ(next->locationList()->locations[0]->overlayId, stamp);
    // Read once: nothing more to do.
    trace.clear();
    EXPECT_TRUE(next->initialized());
    EXPECT_FALSE(traced("ALPS.CUP"));

    // A newer source, also one changed the same day, is read again.
    write("alps.cup", cupText(7));
    // Both versions may be written within the same second, which would leave the change invisible
    // to a comparison of times. A minute added makes the source surely newer than its cache.
    shiftTime(folder + "alps.cup", 60);
    // The same object that has already read its places looks at the source again at this call, so
    // a change during a run is noticed without a new object.
    ASSERT_TRUE(next->initialized());
    EXPECT_EQ(next->sourceMode(), "from Basefile");
    EXPECT_EQ(next->locationList()->count(), 7);
    // Holds because the second read renewed the cache too; the first one would now be a minute too
    // old.
    EXPECT_TRUE(next->isCacheValid());

    // The source gone: invalid.
    QFile::remove(folder + "alps.cup");
    // The cache still lies in its folder, but without its source it does not count.
    EXPECT_FALSE(next->initialized());
    EXPECT_FALSE(next->valid());
}

// A stamp is the hash's bytes in hex: the hash of "ALPS" begins with the byte 0x80, which
// as a character is "€" and must still give "80", as older overlay copies carry it.
TEST_F(OverlayTest, StampsAreTheHashBytesAlsoAbove0x7F) {
    write("alps.cup", cupText(3));
    LocationListOverlayPtr alps = overlay("alps.cup");
    ASSERT_TRUE(alps->initialized());
    QStringList stamps;
    for (const LocationPtr& p : alps->locationList()->locations) stamps << p->overlayId;
    // The expected values are literals on purpose: computed ones would change along with the hash
    // and hide that older copies no longer match. The extra parentheses keep the preprocessor from
    // splitting the list at its commas.
    EXPECT_EQ(stamps, (QStringList{"80C8001382F558B7", "80C80013CA4E3EB8", "80C8001312A724B9"}));
}

TEST_F(OverlayTest, SourcesOfOneNameKeepTheirOwnCaches) {
    write("ALPS.CUP", cupText(3));
    writeList("ALPS.XML", 0, 4);
    LocationListOverlayPtr cup = overlay("ALPS.CUP");
    LocationListOverlayPtr xml = overlay("ALPS.XML");
    // Both sources are read before either is read again. With one common cache file the second
    // would have replaced the first, and the CUP overlay would come back with 4 places instead of
    // 3.
    ASSERT_TRUE(cup->initialized());
    ASSERT_TRUE(xml->initialized());
    EXPECT_NE(cup->cacheFile(), xml->cacheFile());
    LocationListOverlayPtr cupAgain = overlay("ALPS.CUP");
    ASSERT_TRUE(cupAgain->initialized());
    EXPECT_EQ(cupAgain->sourceMode(), "from Cache");
    EXPECT_EQ(cupAgain->locationList()->count(), 3);
    LocationListOverlayPtr xmlAgain = overlay("ALPS.XML");
    ASSERT_TRUE(xmlAgain->initialized());
    EXPECT_EQ(xmlAgain->locationList()->count(), 4);
}

TEST_F(OverlayTest, AnUnreadableCacheGivesWayToTheSource) {
    write("alps.cup", cupText(4));
    // A passing object reads the source, just so that a cache file exists to be spoilt.
    ASSERT_TRUE(overlay("alps.cup")->initialized());
    const QString cache = folder + "CACHE/ALPS.CUP.XML";
    // Text that is no XML at all, so the cache has to fail when its content is read.
    ASSERT_TRUE(string2File(QByteArray(200, 'x'), cache));
    // One hour newer than it was puts the cache past its source, so a check of the times alone
    // would accept it.
    shiftTime(cache, 3600);  // valid by its time
    LocationListOverlayPtr o = overlay("alps.cup");
    ASSERT_TRUE(o->initialized());
    EXPECT_EQ(o->sourceMode(), "from Basefile");
    EXPECT_EQ(o->locationList()->count(), 4);
    LocationListOverlayPtr again = overlay("alps.cup");
    ASSERT_TRUE(again->initialized());
    EXPECT_EQ(again->sourceMode(), "from Cache");  // written anew
}

TEST_F(OverlayTest, ThermalsAreLimitedAndAlmostOnlyThermalsAreNotCached) {
    // Two thermals above the limit and 50 other places after them, 5052 entries in the file.
    writeList("THERMALS.XML", kOverlayThermalLimit + 2, 50);
    LocationListOverlayPtr o = overlay("THERMALS.XML");
    ASSERT_TRUE(o->initialized());
    // The limit cuts thermals alone: 5000 of the 5002 stay, and all 50 places that follow them in
    // the file are still read, which gives the 5050 of the info text.
    EXPECT_EQ(o->locationList()->count(), kOverlayThermalLimit + 50);
    // The counter stands one above the limit here although the file holds 5002. It tells that
    // something was cut, not how many thermals the source has.
    EXPECT_EQ(o->thermals(), kOverlayThermalLimit + 1);
    EXPECT_EQ(o->info(), "5050 Elemente (auf max.5000 Thermiken reduziert)");
    // The cache file is still made, but holds this marker instead of places. It is what
    // isSmallCache() reports, and the reason why the next object goes back to the source.
    EXPECT_EQ(file2String(o->cacheFile()), "NO CACHE");
    EXPECT_TRUE(o->isSmallCache());
    EXPECT_TRUE(traced("THERMALS.XML from Basefile,"));
    // Each run reads the source again.
    LocationListOverlayPtr next = overlay("THERMALS.XML");
    ASSERT_TRUE(next->initialized());
    EXPECT_EQ(next->sourceMode(), "from Basefile");

    // Few thermals: a real cache.
    writeList("MIXED.XML", 2, 20);
    LocationListOverlayPtr mixed = overlay("MIXED.XML");
    ASSERT_TRUE(mixed->initialized());
    EXPECT_FALSE(mixed->isSmallCache());
    EXPECT_EQ(mixed->info(), "22 Elemente");
}

TEST_F(OverlayTest, AnOverlayFileBuildsOnlyWhatAPlaceListHolds) {
    auto list = LocationList::create();
    for (const char* n : {"A", "B"}) {
        auto p = std::make_shared<Location>();
        p->name = n;
        p->breite = 4700000;
        p->laenge = 1100000;
        list->locations.append(p);
    }
    QString text = objectToXmlSerializedString(list, true, false, 50, false, false, true);
    // Replaces the first match alone, so A gets the foreign class and B stays a place. The closing
    // quote belongs to the search text, which is 20 characters long, and keeps longer class names
    // that begin alike from matching.
    text.replace(text.indexOf("CLASSNAME=\"LOCATION\""), 20, "CLASSNAME=\"FILELIST\"");
    write("FOREIGN.XML", text.toUtf8());
    LocationListOverlayPtr o = overlay("FOREIGN.XML");
    ASSERT_TRUE(o->initialized());
    // The foreign entry is left out and B remains; one bad entry does not make the whole overlay
    // invalid.
    EXPECT_EQ(o->locationList()->count(), 1);
    EXPECT_EQ(ui.boxes.size(), 1);  // told, and the file kept aside
}

TEST_F(OverlayTest, DisplayValues) {
    // A class D triangle of three corners; the closing point is not repeated.
    write("AIRSPACE.TXT", "AC D\r\nAN Box\r\nAL GND\r\nAH FL100\r\nDP 47:00:00 N 011:00:00 E\r\n"
                          "DP 47:10:00 N 011:00:00 E\r\nDP 47:10:00 N 011:10:00 E\r\n");
    LocationListOverlayPtr o = overlay("AIRSPACE.TXT");
    ASSERT_TRUE(o->initialized());
    EXPECT_TRUE(o->isOpenAir());
    EXPECT_FALSE(o->outdated());
    EXPECT_EQ(o->dynamicColor3(), QColor(0, 148, 0));
    EXPECT_EQ(o->dynamicBitmap().symbol, "BMPDYNAIRSPACE");
    // 731 days back is more than two years even when one of them is a leap year, so the age limit
    // is passed whatever today's date is.
    shiftTime(folder + "AIRSPACE.TXT", -731 * 86400);
    // The same object now answers differently, so the age is judged at the call, and the colour
    // turns from green to grey with it.
    EXPECT_TRUE(o->outdated());
    EXPECT_EQ(o->dynamicColor3(), QColor(148, 148, 148));
    EXPECT_FALSE(o->stand().isEmpty());
}

// Every place of an overlay keeps a stamp of its own, also for names that differ only at
// the end and for an area given in two sectors of one name; so the extended list keeps them
// all, from the source and from the cache.
TEST_F(OverlayTest, EveryPlaceOfAnOverlayKeepsAStampOfItsOwn) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(VS_TEST_DATA) + "/airspace/restricted.txt", folder + "restricted.txt"));
    // Keeps the order of the list, so comparing two results also proves that the places come in
    // the same order.
    const auto stamps = [](const LocationListPtr& list) {
        QStringList s;
        for (const LocationPtr& p : list->locations) s.append(p->overlayId);
        return s;
    };
    // Counts the places that an otherwise empty list shows with this one overlay switched on. All
    // of them come from the overlay, so a number below its own count means that places were taken
    // for repeats of each other.
    const auto extendedCount = [](const LocationListOverlayPtr& o) {
        auto entry = std::make_shared<OverlayEntry>(OverlayEntry{o, true});
        placesServices().overlays = [entry] { return OverlayEntries{entry}; };
        auto own = LocationList::create();
        own->getOverlays(false);
        const qsizetype n = own->extendedLocations(true, false).size();
        // The hook is process-wide and keeps the entry alive through its captured pointer, so it
        // is cleared before the result goes back.
        placesServices().overlays = nullptr;
        return n;
    };
    LocationListOverlayPtr first = overlay("restricted.txt");
    ASSERT_TRUE(first->initialized());
    ASSERT_EQ(first->locationList()->count(), 5);
    const QStringList fromSource = stamps(first->locationList());
    // A set drops repeats, so five entries left of five mean that no two stamps are equal.
    EXPECT_EQ(QSet<QString>(fromSource.begin(), fromSource.end()).size(), 5) << fromSource.join(' ').toStdString();
    EXPECT_EQ(extendedCount(first), 5);

    LocationListOverlayPtr cached = overlay("restricted.txt");
    ASSERT_TRUE(cached->initialized());
    EXPECT_EQ(cached->sourceMode(), "from Cache");
    EXPECT_EQ(stamps(cached->locationList()), fromSource);
    EXPECT_EQ(extendedCount(cached), 5);

    // A cache written before stamps were unique: one stamp for all, read and stamped anew.
    for (const LocationPtr& p : cached->locationList()->locations) p->overlayId = "4142434445464748";
    ASSERT_TRUE(cached->locationList()->writeToFile(cached->cacheFile(), true));
    QFile cache(cached->cacheFile());
    ASSERT_TRUE(cache.open(QIODevice::ReadWrite));
    // Writing gave the cache the current time; it gets the time of the source, as a cache written
    // by the overlay itself would have.
    ASSERT_TRUE(cache.setFileTime(QFileInfo(folder + "restricted.txt").lastModified(), QFileDevice::FileModificationTime));
    cache.close();
    LocationListOverlayPtr old = overlay("restricted.txt");
    ASSERT_TRUE(old->initialized());
    EXPECT_EQ(old->sourceMode(), "from Cache");
    // The places come from the cache, yet the one common stamp in it is gone: stamps are worked
    // out again from the places and match those of the first read.
    EXPECT_EQ(stamps(old->locationList()), fromSource);
    EXPECT_EQ(extendedCount(old), 5);
}

TEST_F(OverlayTest, SharedOpenAirOverlayLosesNoAirspace) {
    const QString source = QStringLiteral(VS_SHARED_DATA) + "/openair/sample.txt";
    // The skip leaves the test at once, so nothing below runs without the file.
    if (!QFileInfo::exists(source)) GTEST_SKIP() << "shared data not found: " << source.toStdString();
    ASSERT_TRUE(QFile::copy(source, folder + "sample.txt"));
    LocationListOverlayPtr o = overlay("sample.txt");
    ASSERT_TRUE(o->initialized());
    const LocationListPtr list = o->locationList();
    QStringList names;
    for (const LocationPtr& p : list->locations) names.append(p->name);
    for (const char* name : {"R-4810", "R-4811", "R-4813"}) EXPECT_TRUE(names.contains(name)) << name;
    auto entry = std::make_shared<OverlayEntry>(OverlayEntry{o, true});
    // Feeds this overlay alone into a list without places of its own. The hook must be cleared
    // after the call, or later tests would see the overlay too.
    placesServices().overlays = [entry] { return OverlayEntries{entry}; };
    auto own = LocationList::create();
    own->getOverlays(false);
    const LocationPtrList extended = own->extendedLocations(true, false);
    placesServices().overlays = nullptr;
    QStringList seen;
    for (const LocationPtr& p : extended) seen.append(p->name);
    for (const char* name : {"R-4810", "R-4811", "R-4813"}) EXPECT_TRUE(seen.contains(name)) << name;
    // Only exact repeats of a name and place may go.
    QSet<QString> distinct;
    for (const LocationPtr& p : list->locations) distinct.insert(p->waypointNameListId());
    // The expected size is the number of different ids, not of places, since two entries with the
    // same id may be merged into one.
    EXPECT_EQ(extended.size(), distinct.size());
}

// ---- the manager -------------------------------------------------------------------------------

TEST_F(OverlayTest, ManagerListsTheFolderAndDropsWhatCannotBeRead) {
    OverlayManager m;
    EXPECT_EQ(m.dir(), folder);
    // An empty folder, no progress receiver and a timer that was not started: all three have to be
    // accepted.
    m.initialize(nullptr, QElapsedTimer());
    EXPECT_TRUE(m.overlays().isEmpty());
    m.initializeAllOverlays();
    EXPECT_TRUE(ui.progressSteps.isEmpty());

    write("b.cup", cupText(2));
    write("a.cup", cupText(3));
    write("notes.doc", "no places");
    // Set before initialize, which takes the flags from the settings as it builds the entries.
    enabled = {"B.CUP"};
    QElapsedTimer started;
    started.start();
    // Records the step texts that initialize reports to its caller. This is apart from the
    // progress display of the dialogs, which initializeAllOverlays uses and ui.progressSteps
    // records.
    struct Steps : Progress {
        QStringList lines;
        void update(const QString& step) override { lines.append(step); }
        void advance(qint64) override {}
        void end() override {}
    } steps;
    m.initialize(&steps, started);
    // Listing does not look into the files, so notes.doc has an entry as well. The entries are
    // sorted by name although b.cup was written first: A.CUP, B.CUP, then the notes.
    ASSERT_EQ(m.overlays().size(), 3);
    ASSERT_EQ(steps.lines.size(), 3);
    // The last digit of the seconds is left open, so a slow machine has almost ten seconds before
    // this fails.
    EXPECT_TRUE(steps.lines[0].startsWith("Loading overlays (A.CUP) 00:00:0"));
    EXPECT_FALSE(OverlayManager::overlayOf(m.overlays()[0])->read());
    EXPECT_FALSE(m.overlays()[0]->enabled);
    EXPECT_TRUE(m.overlays()[1]->enabled);
    // Kept because the display collects its steps over the whole test; what counts is whether the
    // number grows.
    const qsizetype shown = ui.progressSteps.size();
    m.initializeAllOverlays();
    ASSERT_EQ(m.overlays().size(), 2);  // notes.doc is gone
    EXPECT_GT(ui.progressSteps.size(), shown);
    const qsizetype after = ui.progressSteps.size();
    m.initializeAllOverlays();
    EXPECT_EQ(ui.progressSteps.size(), after);  // all read: no progress display

    enabled = {"A.CUP"};
    // Asks the settings again and changes the flags of the existing entries, without listing the
    // folder or reading files anew.
    m.refreshFlags();
    EXPECT_TRUE(m.overlays()[0]->enabled);
    EXPECT_FALSE(m.overlays()[1]->enabled);

    // With this setting the list ends up empty although both files still lie in the folder.
    overlaySettings().suppressOverlays = true;
    m.initialize(nullptr, started);
    EXPECT_TRUE(m.overlays().isEmpty());
}

TEST_F(OverlayTest, ManagerCopiesFilesIn) {
    QTemporaryDir outside;
    const QString source = outside.filePath("alps.cup");
    ASSERT_TRUE(string2File(cupText(3), source));
    // Takes the folder away that SetUp made, so that update has to make it.
    QDir(folder).removeRecursively();

    OverlayManager m;
    // A missing folder is made.
    EXPECT_TRUE(m.update(source, false));
    EXPECT_TRUE(QFile::exists(folder + "alps.cup"));
    ASSERT_EQ(m.overlays().size(), 1);
    const LocationListOverlayPtr o = OverlayManager::overlayOf(m.overlays()[0]);
    ASSERT_TRUE(o->initialized());
    // Without a cache at this point, the later check that replacing the file erases it would prove
    // nothing.
    ASSERT_TRUE(QFile::exists(o->cacheFile()));
    // Switched on by hand, to see that replacing the file does not reset it.
    m.overlays()[0]->enabled = true;

    // A file already in the folder: nothing copied, nothing asked.
    EXPECT_FALSE(m.update(folder + "alps.cup", false));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(m.overlays().size(), 1);

    // The same name again from outside: asked; no keeps the file.
    ASSERT_TRUE(string2File(cupText(6), source));
    ui.answers = {7};  // No
    EXPECT_FALSE(m.update(source, false));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(99623, folder + "alps.cup"));
    EXPECT_EQ(ui.boxes[0].caption, "Overlays");
    EXPECT_EQ(file2String(folder + "alps.cup"), cupText(3));
    // Without the question: replaced, its cache erased, the entry and its flag kept.
    EXPECT_TRUE(m.update(source, true));
    EXPECT_EQ(file2String(folder + "alps.cup"), cupText(6));
    // A cache newer than the copied file would count as valid and keep showing the 3 old places,
    // so replacing the source has to remove it.
    EXPECT_FALSE(QFile::exists(o->cacheFile()));
    ASSERT_EQ(m.overlays().size(), 1);
    // The very same object, so whoever holds the pointer sees the new content after the next
    // initialized().
    EXPECT_EQ(OverlayManager::overlayOf(m.overlays()[0]), o);
    EXPECT_TRUE(m.overlays()[0]->enabled);
    ASSERT_TRUE(o->initialized());
    EXPECT_EQ(o->locationList()->count(), 6);

    // A copy that fails keeps the old file and answers FALSE.
    EXPECT_FALSE(m.update(outside.filePath("missing.cup"), true));
    // The entry may be listed, but no empty or partial file is left behind.
    EXPECT_FALSE(QFile::exists(folder + "missing.cup"));
    EXPECT_EQ(file2String(folder + "alps.cup"), cupText(6));
    // A name that is no file name brings nothing.
    EXPECT_FALSE(m.update(outside.path() + "/..", true));
    EXPECT_EQ(m.overlays().size(), 2);  // the entry of missing.cup, dropped when read
    m.initializeAllOverlays();
    EXPECT_EQ(m.overlays().size(), 1);
}

TEST_F(OverlayTest, ManagerDeletesWithItsQuestion) {
    write("alps.cup", cupText(2));
    OverlayManager m;
    // Listing and reading are two steps; the second one writes the cache whose removal is checked
    // at the end.
    m.initialize(nullptr, QElapsedTimer());
    m.initializeAllOverlays();
    // Held beyond the deletion, because the entry is gone from the list then and the cache path is
    // still needed.
    const LocationListOverlayPtr o = OverlayManager::overlayOf(m.overlays()[0]);
    EXPECT_FALSE(m.deleteOverlay("other.cup", false));
    // What counts is the file name after the last slash, with its extension: alps.txt is not
    // alps.cup, so nothing matches and no question comes.
    EXPECT_FALSE(m.deleteOverlay("../../alps.txt", false));
    EXPECT_TRUE(ui.boxes.isEmpty());
    ui.answers = {7};
    EXPECT_FALSE(m.deleteOverlay("alps.cup", false));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(99624, folder + "alps.cup"));
    EXPECT_TRUE(QFile::exists(folder + "alps.cup"));
    // 6 is the button Yes, as 7 above is No.
    ui.answers = {6};
    // The folder in the argument is ignored and the case of the name does not matter, so the file
    // removed is alps.cup in the overlay folder.
    EXPECT_TRUE(m.deleteOverlay("/elsewhere/ALPS.CUP", false));
    EXPECT_TRUE(m.overlays().isEmpty());
    EXPECT_FALSE(QFile::exists(folder + "alps.cup"));
    EXPECT_FALSE(QFile::exists(o->cacheFile()));
}

}  // namespace
}  // namespace vs::test
