/*
 * Checks the flight record on its own, without a logbook or recordings of real flights. Flights
 * are built by hand, written to serialized text and read back, and changed through setters and
 * through properties addressed by name; others are held against the raw flight attached to them,
 * which decides which values count as changed. Several tests work through process-wide state: the
 * owner of the value lists, the trace sink, a named global and the folder provider. A test that
 * sets one of these has to take it back, or later tests see it.
 */
#include "logbook/flight.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "logbook/value_lists.h"
#include "persistence/file_list.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "tracks/optimized_igc.h"
#include "tracks/raw_flight.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {
namespace {

QString writeFlight(const std::shared_ptr<Flight>& f) {
    return objectToXmlSerializedString(std::static_pointer_cast<Object>(f), true, false, 1, false,
                                       false, true);
}

// The class names have to be registered before the reader can turn FLIGHT into an object. The call
// is repeated for each read, so registering twice has to be harmless. Text that yields no Flight
// gives null, which callers check before they use the result.
std::shared_ptr<Flight> readFlight(const QString& text) {
    registerLogbookClasses();
    return std::dynamic_pointer_cast<Flight>(objectFromXmlSerializedString(text, false));
}

// Every stored field's value, by field name.
QHash<QString, QVariant> storedFields(const Flight& f) {
    // Built from the class description, so a field added to Flight joins the comparisons without a
    // change here.
    QHash<QString, QVariant> values;
    for (const FieldInfo* field : f.classInfo().allFields()) values[field->name] = field->get(f);
    return values;
}

std::shared_ptr<OptimizedIgc> freeDistanceResult() {
    auto result = std::make_shared<OptimizedIgc>();
    result->fstKm = 52.3;
    result->fstXc = 78.45;
    result->deserialize();
    return result;
}

// Plays the part of the main logbook. valueList hands out pointers to its own lists, so names are
// added in place and a test can read them here; an unknown name gives null. With flightClass set,
// LAND shares the list of START.
struct TestLists : ValueListOwner {
    QVariantList pilots, jobs, wings, areas, starts, lands, registrations, passengers, harnesses;
    bool flightClass = false;
    QVariantList* valueList(const QString& s) override {
        if (s == "PILOT") return &pilots;
        if (s == "PILOTJOB") return &jobs;
        if (s == "WING") return &wings;
        if (s == "AREA") return &areas;
        if (s == "START") return &starts;
        if (s == "LAND") return flightClass ? &starts : &lands;
        if (s == "REGISTRATION") return &registrations;
        if (s == "PASSENGER") return &passengers;
        if (s == "HARNESS") return &harnesses;
        return nullptr;
    }
    bool hasFlightClass() const override { return flightClass; }
};

// Installs the lists for the length of a scope. The destructor takes the pointer back before lists
// goes away, also when a failed ASSERT leaves the test early.
struct MainTestLists {
    TestLists lists;
    MainTestLists() { setMainValueListOwner(&lists); }
    ~MainTestLists() { setMainValueListOwner(nullptr); }
};

TEST(FlightRecord, NewFlightStoresNoFieldAndReadsBackEqual) {
    auto f = Flight::create();
    const QString text = writeFlight(f);
    EXPECT_TRUE(text.contains("FLIGHT"));
    // Values at their defaults are not written, so a new flight has no IVAR entry and the reader
    // has to arrive at the same defaults.
    EXPECT_FALSE(text.contains("IVAR")) << text.toStdString();
    auto back = readFlight(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(storedFields(*back), storedFields(*f));
}

TEST(FlightRecord, EveryStoredFieldSurvivesSaveAndLoadReferencesStayOut) {
    // A field left at its default would compare equal even if it were lost on the way, so a field
    // added to the record needs a value of its own here.
    auto f = Flight::create();
    f->setId("201907141230141 5");
    f->setSerial(4711);
    f->setDevice("Vario X");
    f->setPilot("Anna");
    f->setPilot2("Ben");
    f->setPilotJob("PIC");
    f->setPilot2Job("Student");
    f->setRegistration("D-MABC");
    f->setMaxA1(2850);
    f->setMaxA2(1200);
    f->setMaxAgl(900);
    f->setFlightDate(QDate(2019, 7, 14));
    f->setMinutes(105);
    f->setMaxAscent(4.5);
    f->setDateRead(QDate(2019, 7, 15));
    f->setTimeStart("12:30");
    f->setTimeLand("14:15");
    f->setTimeOffBlock("12:20");
    f->setTimeOnBlock("14:25");
    f->setTimeSpecial("00:10");
    f->setWing("Advance Sigma");
    f->setRemarks("good <day> & \"wind\"\r\nline 2");
    f->setTask("FAI");
    f->setArea("Alpen");
    f->setClimate("sunny");
    f->setStart("Hang");
    f->setLand("Wiese");
    f->setAltStart(1800);
    f->setAltLand(600);
    f->setMaxDescent(-3.25);
    f->setDistance(41.5);
    f->setWindBearing(270);
    f->setWindSpeed(15);
    f->setSpeed(65);
    f->setStartArt("Winde");
    f->setXcPunkte(78.5);
    f->setXcKm(52.25);
    f->setLandungen(2);
    f->setEngine("SE");
    f->setRules("VFR");
    f->setCountryCode("AUT");
    f->setPassenger("Carl");
    f->setHarness("Genie");
    f->setFlugInfo(2304);
    f->setGewinn(1100);
    f->setUeberhoehung(1050);
    f->setIgc("flight.igc");
    f->setKml("flight.kml");
    f->setMaxG(3.5);
    f->setFavorite(true);
    f->setLandUtc("12:15:03");
    f->setStartUtc("10:30:17");
    f->setUtcOffset("02:00");
    f->setUtcOffsetMode(1);
    f->setMarked(true);
    f->setNumber(12);
    f->setIndex(345);
    f->setIdDhv(4000000000LL);
    f->setFileSize(12345.0);
    f->setFileCount(3);
    f->setAirspaces({QString("CTR Innsbruck")});
    f->setAirspaceTest(true);
    f->setViolationPoints({17, 18});
    f->setDoaramaId("abc");
    auto raw = RawFlightFromIgc::create();
    raw->setPilot("Anna");
    f->setRawFlight(raw);
    f->setBarogram(Barogram::create());
    f->setOptimizedIgc(freeDistanceResult());
    // The references are kept out of the text: neither the field name nor the file may appear, and
    // the loaded flight has none.
    auto refs = std::make_shared<FileList>();
    refs->init();
    refs->addFile("/tmp/a.jpg");
    f->setImageRefsField(refs);

    const QString text = writeFlight(f);
    EXPECT_FALSE(text.contains("_OREFERENCES"));
    EXPECT_FALSE(text.contains("a.jpg"));
    for (const char* nested : {"RAWFLIGHTFROMIGC", "BAROGRAM", "OPTIMIZEDIGC"})
        EXPECT_TRUE(text.contains(nested)) << nested;

    auto back = readFlight(text);
    ASSERT_TRUE(back);
    const auto before = storedFields(*f);
    const auto after = storedFields(*back);
    for (const FieldInfo* field : f->classInfo().allFields()) {
        const QString& name = field->name;
        if (name == "_OREFERENCES") {
            EXPECT_FALSE(toObject(after[name])) << "references must stay out";
        } else if (kindOf(before[name]) == Kind::Object) {
            auto a = std::dynamic_pointer_cast<SerializableBusinessObject>(toObject(before[name]));
            auto b = std::dynamic_pointer_cast<SerializableBusinessObject>(toObject(after[name]));
            ASSERT_TRUE(b) << name.toStdString();
            EXPECT_EQ(a->className(), b->className());
        } else {
            EXPECT_EQ(after[name], before[name]) << name.toStdString();
        }
    }
    EXPECT_TRUE(back->igcBased());
    EXPECT_EQ(back->idDhv(), 4000000000LL);
}

TEST(FlightRecord, DistanceIsFixedWhileAContestResultIsPresent) {
    auto f = Flight::create();
    f->setDistance(52.3);
    f->setOptimizedIgc(freeDistanceResult());
    // setProperty returns the value in force afterwards. While the result is there the 40 is
    // refused and 52.3 stays; once resetXc() has dropped the result the same call takes effect.
    EXPECT_DOUBLE_EQ(f->setProperty("DISTANCE", 40).toDouble(), 52.3);
    EXPECT_DOUBLE_EQ(f->distance(), 52.3);
    f->resetXc();
    EXPECT_DOUBLE_EQ(f->setProperty("DISTANCE", 40).toDouble(), 40.0);
}

TEST(FlightRecord, PropertiesWithRulesOfTheirOwn) {
    auto f = Flight::create();
    EXPECT_EQ(f->property("MAXDESCENT").toDouble(), 0.0);
    // Sink is kept negative: the property turns 3.1 into -3.1 and leaves -2.5 as it is.
    f->setProperty("MAXDESCENT", 3.1);
    EXPECT_DOUBLE_EQ(f->property("MAXDESCENT").toDouble(), -3.1);
    f->setProperty("MAXDESCENT", -2.5);
    EXPECT_DOUBLE_EQ(f->maxDescent(), -2.5);
    // The start type is stored in a short form, here W for Winde, and the call returns what was
    // stored.
    EXPECT_EQ(f->setProperty("STARTART", "Winde").toString(), "W");
    EXPECT_EQ(f->property("STARTART").toString(), "W");
    f->setProperty("SPEED", 65);
    EXPECT_EQ(f->property("VMAX").toInt(), 65);
    // Written values are converted to the field's type.
    EXPECT_EQ(f->setProperty("MAXA1", "2850").toInt(), 2850);
    // Rounded to the nearest whole number, not cut off: 1200.6 gives 1201.
    EXPECT_EQ(f->setProperty("ALTSTART", 1200.6).toInt(), 1201);
    EXPECT_EQ(f->setProperty("FAVORITE", 1).toBool(), true);
    EXPECT_EQ(f->setProperty("INDEX", -5).toLongLong(), 0);
    EXPECT_EQ(f->chunks(), 5);
    f->setId("2019071412301415");
    EXPECT_EQ(f->toString(), "2019071412301415");
    EXPECT_EQ(f->toStringDump(false).value(), "2019071412301415");
    // Unknown names answer nothing.
    EXPECT_FALSE(f->property("NOSUCHTHING").isValid());
    EXPECT_FALSE(f->setProperty("NOSUCHTHING", 1).isValid());
}

TEST(FlightRecord, ContestModeNeedsAResultAndKilometres) {
    auto f = Flight::create();
    f->setOptimizedIgc(freeDistanceResult());
    EXPECT_EQ(f->xcModeAsSymbol(), "");
    EXPECT_EQ(f->xcMode(), pdbTxt(10034));
    f->setXcKm(52.3);
    EXPECT_EQ(f->xcModeAsSymbol(), "BMPFST");
    EXPECT_EQ(f->xcMode(), pdbTxt(10033));
}

TEST(FlightRecord, WrittenNamesFeedTheMainLogbookLists) {
    MainTestLists main;
    auto f = Flight::create();
    f->setProperty("PILOT2", "Anna");
    // The second pilot goes into the same list as the first. The calls of setLand() below show
    // that a direct setter feeds the lists as setProperty does.
    EXPECT_EQ(main.lists.pilots, QVariantList{"Anna"});
    EXPECT_TRUE(main.lists.wings.isEmpty());
    f->setLand("Wiese");
    EXPECT_EQ(main.lists.lands, QVariantList{"Wiese"});
    main.lists.flightClass = true;
    f->setLand("Acker");
    EXPECT_EQ(main.lists.starts, QVariantList{"Acker"});
    EXPECT_EQ(main.lists.lands, QVariantList{"Wiese"});
    // Without a main logbook the value is stored all the same.
    setMainValueListOwner(nullptr);
    EXPECT_EQ(f->setPilot("Zoe"), "Zoe");
}

TEST(FlightRecord, IdentityChangesAreTracedOnlyWhenASetIdentityChanges) {
    QStringList lines;
    // The switch and the sink are global. The sink holds a reference to lines, so it has to be
    // removed before lines ends; EXPECT is used throughout because an ASSERT could return before
    // that.
    const bool wasOn = traceSwitch();
    setTraceSwitch(true);
    setTraceSink([&lines](const QString& line) { lines.append(line); });
    auto f = Flight::create();
    f->setId("2019071412301415");
    // Neither the first id of a new flight nor the same id once more is a change. Only the next
    // call replaces one id with another, and its trace names the old one.
    f->setId("2019071412301415");
    EXPECT_TRUE(lines.isEmpty());
    f->setId("2019071412301420");
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.join("\n").contains("2019071412301415"));
    setTraceSink({});
    setTraceSwitch(wasOn);
    EXPECT_EQ(f->id(), "2019071412301420");
}

TEST(FlightRecord, DestroyReleasesAnalysisObjectsAndKeepsPlainFields) {
    auto f = Flight::create();
    f->setPilot("Anna");
    f->setRawFlight(RawFlightFromIgc::create());
    f->setBarogram(Barogram::create());
    f->setOptimizedIgc(freeDistanceResult());
    f->setAirspaces({QString("CTR")});
    f->destroy();
    EXPECT_FALSE(f->rawFlight());
    EXPECT_FALSE(f->hasBaro());
    EXPECT_FALSE(f->optimizedIgc());
    EXPECT_TRUE(f->airspaces().isEmpty());
    EXPECT_EQ(f->pilot(), "Anna");
}

TEST(FlightRecord, BareFileNameKeepsOnlyTheLastPart) {
    // Both kinds of slash end a folder part. A last part of .. names no file and gives an empty
    // result, as does a name with a zero character in it.
    EXPECT_EQ(bareFileName("2019.igc"), "2019.igc");
    EXPECT_EQ(bareFileName("../../etc/passwd"), "passwd");
    EXPECT_EQ(bareFileName("C:\\logs\\a.kml"), "a.kml");
    EXPECT_EQ(bareFileName(".."), "");
    EXPECT_EQ(bareFileName("a/.."), "");
    EXPECT_EQ(bareFileName(QString("a") + QChar(0) + "b"), "");
}

// ---- Validity ------------------------------------------------------------------------------

struct RecordingControl : ValidStateControl {
    // getValidState() reads fileEdit and text as input and leaves its answer in tip and brush,
    // which the tests then read.
    QString tip;
    QString brush;
    bool fileEdit = false;
    QString text;
    void setToolTipText(const QString& t) override { tip = t; }
    void setBackground(const QString& b) override { brush = b; }
    bool isFileEdit() const override { return fileEdit; }
    QString textValue() const override { return text; }
};

// An IGC flight whose landing time was changed by hand: the raw flight says 14:15.
std::shared_ptr<Flight> igcFlightWithChangedLanding() {
    // Holds different cases in one flight: the landing time must match the recording and does not
    // (14:45 against 14:15), the pilot may be edited (Anna B. against Anna), and the remarks are
    // not judged. Date and start time are equal on both sides, so TIMELAND is the only invalid
    // property.
    auto f = Flight::create();
    f->setFlightDate(QDate(2019, 7, 14));
    f->setTimeStart("12:30");
    f->setTimeLand("14:45");
    f->setPilot("Anna B.");
    f->setRemarks("mine");
    auto raw = RawFlightFromIgc::create();
    raw->setFlightDate(QDate(2019, 7, 14));
    raw->setTimeStart("12:30");
    raw->setTimeLand("14:15");
    auto baro = BarogramFromIgc::create();
    baro->setPilot("Anna");  // an IGC raw flight takes its pilot from the IGC header
    raw->setBaro(baro);
    f->setRawFlight(raw);
    return f;
}

TEST(FlightValidity, HandMadeFlightIsNeverValid) {
    auto f = Flight::create();
    EXPECT_TRUE(f->validProps().isEmpty());
    EXPECT_TRUE(f->editAllowedProps().isEmpty());
    EXPECT_FALSE(f->valid());
    // The second pair follows the barogram: B- without one, Bv with one, while the first pair, for
    // the raw flight, stays R-.
    EXPECT_EQ(f->state(), "R-B-V-");
    f->setBarogram(Barogram::create());
    EXPECT_EQ(f->state(), "R-BvV-");
    EXPECT_EQ(f->editAllowedProps().first(), "MAXASCENT");
}

TEST(FlightValidity, ChangedLandingTimeOfAnIgcFlight) {
    auto f = igcFlightWithChangedLanding();
    EXPECT_FALSE(f->valid());
    EXPECT_EQ(f->invalidProps(), QVariantList{makeSymbol("TIMELAND")});
    EXPECT_EQ(f->state(), "Ri" + QString("B-") + "V-");
    // The three answers: -1 for a value that contradicts the recording, 1 for a permitted change,
    // 0 for nothing to report.
    EXPECT_EQ(f->getValidState("TIMELAND"), -1);
    EXPECT_EQ(f->getValidState("PILOT"), 1);
    EXPECT_EQ(f->getValidState("REMARKS"), 0);
    EXPECT_EQ(f->getValidStateUntyped(QString("TIMELAND")), f->getValidState("TIMELAND"));
    EXPECT_EQ(f->getValidStateUntyped(makeSymbol("PILOT")), 1);
    // Writing the landing time on an IGC flight passes it to the raw flight: valid again.
    f->setProperty("TIMELAND", "14:15:59");
    // The seconds are cut off, and raw flight and record now hold the same 14:15, which is why
    // TIMELAND drops out of the invalid ones.
    EXPECT_EQ(f->rawFlightAs<RawFlight>()->timeLand(), "14:15");
    EXPECT_TRUE(f->valid());
    EXPECT_TRUE(f->invalidProps().isEmpty());
}

TEST(FlightValidity, EmptyRecordedValueNeverInvalidates) {
    auto f = Flight::create();
    f->setMaxA1(2000);
    auto raw = RawFlightFromIgc::create();  // MAXA1 0 = empty
    // The times are copied over so that they cannot differ and MAXA1 is the value under test: 2000
    // against a recorded 0, which counts as not recorded.
    raw->setTimeStart(f->timeStart());
    raw->setTimeLand(f->timeLand());
    f->setRawFlight(raw);
    EXPECT_TRUE(f->checkRawData("MAXA1"));
    EXPECT_EQ(f->getValidState("MAXA1"), 0);
}

TEST(FlightValidity, DriverListsComeFromTheNamedGlobal) {
    auto f = Flight::create();
    auto raw = RawFlight::create();
    raw->setVarioType(Symbol("TESTVARIODRIVER"));
    raw->setPilot("Someone");
    f->setRawFlight(raw);
    EXPECT_EQ(f->validProps().first(), "FLIGHTDATE");  // no global: rule 4
    // The global carries the name of the vario type and holds two lists: first the properties that
    // must match the recording, then those that may be edited. PILOT is invalid here since the
    // flight's is empty and the recorded one is Someone.
    addGlobal("TESTVARIODRIVER", QVariantList{QVariant(QVariantList{makeSymbol("PILOT")}),
                                              QVariant(QVariantList{makeSymbol("WING")})});
    EXPECT_EQ(f->validProps(), QStringList{"PILOT"});
    EXPECT_EQ(f->editAllowedProps(), QStringList{"WING"});
    EXPECT_FALSE(f->valid());
    EXPECT_EQ(f->invalidProps(), QVariantList{makeSymbol("PILOT")});
    funGlobal(GlobalAction::Kill, "TESTVARIODRIVER");
}

TEST(FlightValidity, PropertyListsHaveTheirFixedContent) {
    const QStringList import = Flight::importProps();
    EXPECT_EQ(import.size(), 26);
    EXPECT_EQ(import.first(), "ID");
    EXPECT_EQ(import.last(), "WINDSPEED");
    EXPECT_EQ(Flight::recalcProperties().size(), 9);
    auto f = Flight::create();
    EXPECT_EQ(f->property("IMPORTPROPS").toList().size(), 26);
}

TEST(FlightValidity, ControlsGetToolTipAndBrush) {
    auto f = igcFlightWithChangedLanding();
    RecordingControl c;
    EXPECT_EQ(f->getValidState("TIMELAND", &c), -1);
    EXPECT_EQ(c.brush, "BRUSHERROR");
    EXPECT_TRUE(c.tip.startsWith("14:15 " + pdbTxt(10024) + " " + pdbTxt(11006)));
    RecordingControl same;
    EXPECT_EQ(f->getValidState("TIMESTART", &same), 0);
    EXPECT_EQ(same.brush, "BRUSHWHITE");
    EXPECT_TRUE(same.tip.startsWith("(12:30 ")) << same.tip.toStdString();
    EXPECT_TRUE(same.tip.endsWith(")"));
    RecordingControl allowed;
    EXPECT_EQ(f->getValidState("PILOT", &allowed), 1);
    EXPECT_EQ(allowed.brush, "BRUSHLIGHTYELLOW");
}

TEST(FlightValidity, FileControlsLookInTheFlightFileFolderOnly) {
    QTemporaryDir outer;
    // Ends with a slash because the name is joined on directly, as the expected tip shows.
    const QString folder = outer.path() + "/Flugbuch/";
    QDir().mkpath(folder);
    QFile present(folder + "there.igc");
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    QFile outside(outer.path() + "/secret.igc");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    // Set after the ASSERTs, so an early return cannot leave a provider behind that points to a
    // deleted folder.
    Flight::setFlightFileFolderProvider([folder] { return folder; });

    auto f = Flight::create();  // no recorded values at all
    RecordingControl c;
    c.fileEdit = true;
    c.text = "missing.igc";
    // For a file control a missing file alone gives -1, though this flight has no raw flight to
    // compare with.
    EXPECT_EQ(f->getValidState("IGC", &c), -1);
    EXPECT_EQ(c.brush, "BRUSHERROR");
    EXPECT_EQ(c.tip, folder + "missing.igc " + pdbTxt(10023) + "!");
    c.text = "there.igc";
    EXPECT_EQ(f->getValidState("IGC", &c), 0);
    EXPECT_EQ(c.brush, "BRUSHWHITE");
    EXPECT_TRUE(c.tip.isEmpty());
    // A name that climbs out of the folder does not find the file outside it.
    c.text = "../secret.igc";
    EXPECT_EQ(f->getValidState("IGC", &c), -1);
    c.text = "";
    EXPECT_EQ(f->getValidState("IGC", &c), 0);
    Flight::setFlightFileFolderProvider({});
}

// ---- Copying and comparing -------------------------------------------------------------------

TEST(FlightCompare, PastingCopiesOnlyNonEmptyValues) {
    MainTestLists main;
    auto source = Flight::create();
    source->setPilot("Anna");
    // Setting the source's pilot already put Anna in the list. Cleared, the list shows that
    // pasting adds the name too.
    main.lists.pilots.clear();
    auto target = Flight::create();
    target->setWing("Sigma");
    target->replaceAttributesFromFlight(source.get(), {"PILOT", "WING"});
    EXPECT_EQ(target->pilot(), "Anna");
    EXPECT_EQ(target->wing(), "Sigma");
    EXPECT_EQ(main.lists.pilots, QVariantList{"Anna"});
    target->replaceAttributesFromFlight(nullptr, {"PILOT"});
    EXPECT_EQ(target->pilot(), "Anna");
}

TEST(FlightCompare, PastingTheOffsetModeRederivesTimesOfIgcFlights) {
    auto source = Flight::create();
    source->setUtcOffsetMode(1);
    source->setUtcOffset("03:00");

    auto plain = Flight::create();
    plain->setTimeStart("12:30");
    plain->replaceAttributesFromFlight(source.get(), {"UTCOFFSETMODE"});
    EXPECT_EQ(plain->utcOffsetMode(), 1);
    EXPECT_EQ(plain->timeStart(), "12:30");

    auto igc = Flight::create();
    igc->setFlightDate(QDate(2019, 7, 14));
    igc->setUtcOffset("02:00");
    auto raw = RawFlightFromIgc::create();
    raw->setTimeStartUtc("10:30:00");
    raw->setTimeLandUtc("12:15:00");
    igc->setRawFlight(raw);
    // Only the mode is taken, not the source's 03:00: with its own 02:00 the flight gets 10:30 +
    // 2:00 = 12:30 and 12:15 + 2:00 = 14:15. The start time is passed on to the raw flight, so the
    // two still agree.
    igc->replaceAttributesFromFlight(source.get(), {"UTCOFFSETMODE"});
    EXPECT_EQ(igc->timeStart(), "12:30");
    EXPECT_EQ(igc->timeLand(), "14:15");
    EXPECT_EQ(raw->timeStart(), "12:30");
}

TEST(FlightCompare, CopyInfo) {
    auto f = Flight::create();
    f->setArea("Alpen");
    f->setStart("Hang");
    f->setFlightDate(QDate(2019, 7, 14));
    f->setTimeStart("12:30");
    EXPECT_EQ(f->copyInfo(), "Alpen-Hang, 14.07.2019 12:30");
    f->setStart("");
    EXPECT_EQ(f->copyInfo(), "Alpen, 14.07.2019 12:30");
}

TEST(FlightCompare, HashFollowsExportedValuesButNotTheIndex) {
    auto f = Flight::create();
    f->setId("2019071412301415");
    f->setFlightDate(QDate(2019, 7, 14));
    f->setRemarks("calm");
    const QString hash = f->getHash();
    EXPECT_EQ(hash.size(), 16);
    // INDEX is not among the exported rows, so renumbering leaves the hash as it is.
    f->setIndex(99);
    EXPECT_EQ(f->getHash(), hash);
    f->setRemarks("windy");
    EXPECT_NE(f->getHash(), hash);
    f->setRemarks("calm");
    EXPECT_EQ(f->getHash(), hash);
    f->setTandem(true);
    EXPECT_NE(f->getHash(), hash);

    // A separate flight with the same id, date and remarks has the same hash though its index
    // differs. It is compared with the hash taken before TANDEM was set.
    auto twin = Flight::create();
    twin->setId("2019071412301415");
    twin->setFlightDate(QDate(2019, 7, 14));
    twin->setRemarks("calm");
    twin->setIndex(3);
    EXPECT_EQ(twin->getHash(), hash);
    const auto rows = twin->exportRows();
    EXPECT_EQ(rows.first().first, "ID");
    for (const auto& row : rows) EXPECT_NE(row.first, "INDEX");
}

}  // namespace
}  // namespace vs
