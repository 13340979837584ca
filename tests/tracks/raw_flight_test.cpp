/*
 * Exercises RawFlight from setting single values to storing and deleting its IGC file. Each test
 * builds its own flight with create(), drives it through setters or through fields looked up by
 * name, and reads the result back. File tests need a FakeLogbook alive first, because the flight
 * finds its folder and the names in use through one global logbook pointer. Barogram tests hand
 * over a MeasuredBarogram with fixed values and then call getBaroValues(). Prompts are answered by
 * a scripted UI, so overwriting can be accepted or refused without a user.
 */
#include "tracks/raw_flight.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "test_support.h"
#include "tracks/barogram.h"
#include "tracks/tracks_classes.h"

namespace vs {
namespace {

// The open logbook: a flight-file folder and the IGC names its flights hold.
class FakeLogbook : public RawFlightLogbook {
public:
    // Registers itself globally, and the destructor resets the pointer to null, so the logbook is
    // open for just the lifetime of this object. Two alive at once would clash: the one destroyed
    // first would close the logbook for the other.
    FakeLogbook() { setRawFlightLogbook(this); }
    ~FakeLogbook() override { setRawFlightLogbook(nullptr); }
    // The trailing slash is part of the result, so a file name can be appended directly.
    QString extDataDir() override { return dir.path() + QLatin1Char('/'); }
    // Indices are 1-based and 0 means not found: indexOf() gives -1 for a missing name. With the
    // names other.igc and f.igc, f.igc gives 2. The comparison is exact, including case.
    int getFlightIndexByIgc(const QString& igcName) override {
        return static_cast<int>(names.indexOf(igcName)) + 1;
    }
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    QTemporaryDir dir;
    QStringList names;
};

// A barogram with measured values as an analysis leaves them.
class MeasuredBarogram : public Barogram {
public:
    // The numbers differ from one another so that a value copied into the wrong field shows up.
    // The height gained above the start follows from two of them: 2900 - 1650 = 1250, which the
    // tests expect in maxA2() and ueberhoehung().
    explicit MeasuredBarogram(bool overriding) {
        nAltStart_ = 1650;
        nAltLand_ = 480;
        nAltMax_ = 2900;
        nVMax_ = 61;
        nDistance_ = 23.5;
        nA3_ = 2100;
        nInterval_ = 2;
        fMaxAscent_ = 4.2;
        fMaxDescent_ = -3.1;
        cTimeStart_ = QStringLiteral("12:05:31");
        cTimeLand_ = QStringLiteral("14:40:02");
        cTimeStartUtc_ = QStringLiteral("10:05:31");
        cTimeLandUtc_ = QStringLiteral("12:40:02");
        nBreiteStart_ = 4720000;
        nLaengeStart_ = 1130000;
        nBreiteLand_ = 4710000;
        nLaengeLand_ = 1120000;
        // Decides whether getBaroValues(false) may replace the values of the flight; a forced call
        // copies them with either setting.
        lOverrideRawFlight_ = overriding;
    }
};

// An unknown name yields an invalid QVariant, which converts to 0 or an empty string instead of
// stopping the test.
QVariant property(const RawFlight& r, const char* name) {
    const FieldInfo* f = r.classInfo().field(QString::fromLatin1(name));
    return f ? f->get(r) : QVariant();
}

// The name must belong to a field of the class, because the lookup result is dereferenced without
// a check.
void setProperty(RawFlight& r, const char* name, const QVariant& v) {
    r.classInfo().field(QString::fromLatin1(name))->set(r, v);
}

TEST(RawFlightTest, TimesAndNumbersFollowTheirRules) {
    auto r = RawFlight::create();
    r->setTimeStart(QStringLiteral("1234"));
    EXPECT_EQ(r->timeStart(), QStringLiteral("12:34"));
    // Writing by name has to go through the same shortening to hours and minutes as the setter.
    // The raw and UTC times below keep their seconds.
    setProperty(*r, "TIMELAND", QStringLiteral("12:34:56"));
    EXPECT_EQ(property(*r, "TIMELAND").toString(), QStringLiteral("12:34"));
    r->setTimeStartRaw(QStringLiteral("12:34:56"));
    EXPECT_EQ(r->timeStartRaw(), QStringLiteral("12:34:56"));
    r->setTimeStartUtc(QStringLiteral("10:34:56"));
    EXPECT_EQ(r->timeStartUtc(), QStringLiteral("10:34:56"));
    r->setUtcOffset(QStringLiteral("2"));
    EXPECT_EQ(r->utcOffset(), QStringLiteral("20:00"));  // the cut as it is: digits first
    r->setUtcOffset(QStringLiteral("02:00:00"));
    EXPECT_EQ(r->utcOffset(), QStringLiteral("02:00"));

    // Values above 10000 count as wrapped negatives and have 65536 subtracted: 65500 becomes -36
    // and 10001 becomes -55535. 10000 is the last one kept as given, and values already negative
    // pass through unchanged.
    const struct {
        qint32 in;
        qint32 stored;
    } maxA2[] = {{65500, -36}, {10000, 10000}, {10001, -55535}, {65535, -1}, {-20, -20}};
    for (const auto& c : maxA2) {
        r->setMaxA2(c.in);
        EXPECT_EQ(r->maxA2(), c.stored) << c.in;
    }

    // ALTMAX reaches MAXA1 only with the override, and always reads 0.
    r->setMaxA1(1000);
    r->setAltMax(2000);
    EXPECT_EQ(r->maxA1(), 1000);
    r->setOverrideA1FromBaro(true);
    setProperty(*r, "ALTMAX", 2000);
    EXPECT_EQ(r->maxA1(), 2000);
    EXPECT_EQ(property(*r, "ALTMAX").toInt(), 0);

    // Decimals written by name into whole numbers are rounded.
    setProperty(*r, "VMAX", 47.6);
    EXPECT_EQ(r->vMax(), 48);
}

TEST(RawFlightTest, IdentityTexts) {
    auto r = RawFlight::create();
    r->setFlightDate(QDate(2023, 6, 2));
    r->setTimeStart(QStringLiteral("12:05"));
    r->setTimeLand(QStringLiteral("13:40:10"));
    r->setTimeStartRaw(QStringLiteral("12:05:31"));
    r->setAltStart(1650);
    r->setAltLand(480);
    // The id joins the date, start and landing as digits: 20230602, 1205 and 1340. The seconds of
    // the landing time given as 13:40:10 are already gone.
    EXPECT_EQ(r->id(), QStringLiteral("2023060212051340"));
    EXPECT_EQ(property(*r, "ID").toString(), r->id());
    // Built from the two-digit year, month and day plus the raw start time, since only that one
    // still has the seconds: 230602 and 120531.
    EXPECT_EQ(r->timestamp12(), QStringLiteral("230602120531"));
    EXPECT_EQ(r->infoString(), QStringLiteral("02.06.2023 12:05-13:40; 1650 > 480"));
}

TEST(RawFlightTest, MinutesAndTrackPointTimes) {
    auto r = RawFlight::create();
    r->setMinutes(7);
    r->setTimeStart(QStringLiteral("12:05"));
    r->setTimeLand(QStringLiteral("12:05"));
    r->setMinutes();
    EXPECT_EQ(r->minutes(), 7);  // no duration: left as it was
    r->setTimeLand(QStringLiteral("13:40"));
    // Without an argument, setMinutes() derives the duration from start and landing, here 12:05 to
    // 13:40, and returns the flight so that calls can be chained.
    EXPECT_EQ(r->setMinutes().minutes(), 95);
    r->setTimeStart(QStringLiteral("23:30"));
    r->setTimeLand(QStringLiteral("00:45"));
    // A landing earlier than the start counts as the next day: 30 minutes to midnight plus 45
    // after it.
    EXPECT_EQ(r->setMinutes().minutes(), 75);  // across midnight

    // The start time is the reference for the track: the first point, 10:05:00, is matched to
    // 12:05, a shift of two hours. The third point, 11:10:05, therefore reads 13:10:05.
    r->setTimeStart(QStringLiteral("12:05"));
    r->setFlightDate(QDate(2023, 6, 2));
    for (const char* t : {"10:05:00", "10:06:30", "11:10:05"}) {
        auto p = std::make_shared<GarminTrackPoint>();
        p->trackTime = QString::fromLatin1(t);
        r->addGarminTrackPoint(p);
    }
    // A null point is ignored, so the size stays at three.
    r->addGarminTrackPoint(nullptr);
    ASSERT_EQ(r->trackPoints().size(), 3);
    // The points were created without a date; it comes from the flight, whose date was set before
    // they were added.
    EXPECT_EQ(r->trackPoints()[1]->trackDate, QDate(2023, 6, 2));
    EXPECT_EQ(r->getTrackPointTime(*r->trackPoints()[0]), QStringLiteral("12:05:00"));
    EXPECT_EQ(r->getTrackPointTime(*r->trackPoints()[2]), QStringLiteral("13:10:05"));
    r->clearTrackPoints();
    EXPECT_EQ(r->getTrackPointTime(GarminTrackPoint()), QString());
}

TEST(RawFlightTest, DisplayColours) {
    FakeLogbook logbook;
    auto r = RawFlight::create();
    r->setFlightDate(QDate(2023, 6, 2));
    r->setTimeStart(QStringLiteral("12:05"));
    r->setTimeLand(QStringLiteral("13:40"));
    // Nothing to write and nothing written.
    EXPECT_TRUE(r->displayYellow());
    EXPECT_FALSE(r->displayGreen() || r->displayGrey() || r->displayRed());

    // A written file, no track left, no third extra value: none of the three.
    r->setExtFileName(QStringLiteral("flight.igc"));
    // The date is what marks a file as written. hasValidFile() turns true here although nothing is
    // on disk yet, while validFileName() also looks for the file itself.
    r->setExtFileDate(QDate(2023, 6, 3));
    EXPECT_TRUE(r->hasValidFile());
    EXPECT_FALSE(r->displayGreen() || r->displayGrey() || r->displayYellow());
    // The description is the name without its extension, brought to exactly eight characters:
    // flight gets two spaces, and the long name further down is cut to a_long_f.
    EXPECT_EQ(r->validFileDescr(), QStringLiteral("flight  "));
    EXPECT_EQ(r->validFileName(), QString());  // the file is not there
    ASSERT_TRUE(string2File(QStringLiteral("x"), logbook.file(QStringLiteral("flight.igc"))));
    EXPECT_EQ(r->validFileName(), QStringLiteral("flight.igc"));

    // Green depends on the third entry, index 2, being filled; the first two are left empty to
    // show that they don't matter.
    r->setZusatz({QVariant(), QVariant(), QStringLiteral("new")});
    EXPECT_TRUE(r->displayGreen());
    r->setIgcBuffer(QStringLiteral("ERROR"));
    EXPECT_TRUE(r->displayGrey());
    EXPECT_TRUE(r->displayRed());
    // Clears the error text first, so that red can now come only from equal start and landing
    // times.
    r->setIgcBuffer(QString());
    r->setTimeLand(QStringLiteral("12:05"));
    EXPECT_TRUE(r->displayRed());  // no flight time
    EXPECT_FALSE(r->displaySpecial() || r->displaySpecial2Color());

    r->setExtFileName(QStringLiteral("a_long_file_name.igc"));
    EXPECT_EQ(r->validFileDescr(), QStringLiteral("a_long_f"));
}

TEST(RawFlightTest, BaroValuesOnlyWhenForcedOrOverriding) {
    auto r = RawFlight::create();
    r->setAltStart(1);
    r->setBaro(std::make_shared<MeasuredBarogram>(false));
    // Neither forced nor overriding, so the altitude set by hand survives.
    r->getBaroValues(false);
    EXPECT_EQ(r->altStart(), 1);

    // The ignore list is a pair of parallel lists: names first, then the replacement value at the
    // same position.
    r->setIgnoreBaroValues(
        {QVariantList{makeSymbol(QStringLiteral("ALTSTART"))}, QVariantList{1111}});
    r->getBaroValues(true);  // force takes every value, the ignore list too
    EXPECT_EQ(r->altStart(), 1650);
    EXPECT_EQ(r->altLand(), 480);
    EXPECT_EQ(r->maxA1(), 0);  // ALTMAX only under the override
    EXPECT_EQ(r->maxA2(), 1250);
    EXPECT_EQ(r->vMax(), 61);
    EXPECT_DOUBLE_EQ(r->distance(), 23.5);
    EXPECT_EQ(r->gewinn(), 2100);
    EXPECT_EQ(r->interval(), 2);
    EXPECT_DOUBLE_EQ(r->maxAscent(), 4.2);
    EXPECT_DOUBLE_EQ(r->maxDescent(), -3.1);
    // Local times pass through the usual cut, 12:05:31 to 12:05, whereas the UTC ones below stay
    // complete.
    EXPECT_EQ(r->timeStart(), QStringLiteral("12:05"));
    EXPECT_EQ(r->timeLand(), QStringLiteral("14:40"));
    EXPECT_EQ(r->timeStartUtc(), QStringLiteral("10:05:31"));
    EXPECT_EQ(r->timeLandUtc(), QStringLiteral("12:40:02"));
    EXPECT_EQ(r->breiteStart(), 4720000);
    EXPECT_EQ(r->laengeLand(), 1120000);
    EXPECT_EQ(r->ueberhoehung(), 1250);

    // An overriding barogram, not forced: listed names take their listed values.
    auto r2 = RawFlight::create();
    r2->setOverrideA1FromBaro(true);
    r2->setBaro(std::make_shared<MeasuredBarogram>(true));
    // Names may be symbols or plain strings, in lower case too. The listed replacements still
    // follow the field's own rules, so 15:00:59 ends up as 15:00.
    r2->setIgnoreBaroValues(
        {QVariantList{makeSymbol(QStringLiteral("ALTSTART")), QStringLiteral("timeland")},
         QVariantList{1111, QStringLiteral("15:00:59")}});
    r2->getBaroValues(false);
    EXPECT_EQ(r2->altStart(), 1111);
    EXPECT_EQ(r2->timeLand(), QStringLiteral("15:00"));
    EXPECT_EQ(r2->altLand(), 480);
    EXPECT_EQ(r2->maxA1(), 2900);
}

TEST(RawFlightTest, BufferMovesToTheIgcFile) {
    test::ScriptedUi ui;
    FakeLogbook logbook;
    auto r = RawFlight::create();
    r->setExtFileName(QStringLiteral("2023-06-02.igc"));
    EXPECT_FALSE(r->moveBufferToIgc());  // nothing to write

    const QString track = QStringLiteral("AXYZ\r\nB1200004730000N00815000EA0123401250\r\n");
    r->setIgcBuffer(track);
    EXPECT_TRUE(r->wantsValidFile());
    ASSERT_TRUE(r->moveBufferToIgc());
    EXPECT_EQ(file2Text(logbook.file(QStringLiteral("2023-06-02.igc"))), track);
    EXPECT_EQ(r->igcBuffer(), QString());
    EXPECT_TRUE(r->hasValidFile());
    EXPECT_EQ(r->extFileDate(), QDate::currentDate());
    // A new file is written without asking; the question comes only when one would be replaced.
    EXPECT_TRUE(ui.boxes.isEmpty());

    // An existing file is replaced only when the pilot agrees; until the new file is in
    // place the buffer keeps the download.
    const QString second = track + QStringLiteral("B1200014730000N00815000EA0123401250\r\n");
    r->setIgcBuffer(second);
    ui.answers = {mb::kIdNo};
    EXPECT_FALSE(r->moveBufferToIgc());
    EXPECT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(r->igcBuffer(), second);
    EXPECT_EQ(file2Text(logbook.file(QStringLiteral("2023-06-02.igc"))), track);
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(r->moveBufferToIgc());
    EXPECT_EQ(file2Text(logbook.file(QStringLiteral("2023-06-02.igc"))), second);
    EXPECT_EQ(r->igcBuffer(), QString());
}

TEST(RawFlightTest, BufferStaysWhenTheFileCannotBeWritten) {
    test::ScriptedUi ui;
    FakeLogbook logbook;
    auto r = RawFlight::create();
    const QString track = QStringLiteral("B1200004730000N00815000EA0123401250\r\n");

    // A name an instrument supplies must be a bare file name.
    for (const char* name : {"../outside.igc", "sub/x.igc", "..", "", "C:\\x\\y.igc"}) {
        r->setExtFileName(QString::fromLatin1(name));
        r->setIgcBuffer(track);
        EXPECT_FALSE(r->moveBufferToIgc()) << name;
        // Refusing the name must leave the download in the buffer, which at this point holds the
        // sole copy of the track.
        EXPECT_EQ(r->igcBuffer(), track);
    }
    EXPECT_FALSE(QFileInfo::exists(logbook.dir.path() + QStringLiteral("/../outside.igc")));

    // A folder where the file should be: the write fails and nothing is lost.
    ASSERT_TRUE(QDir(logbook.dir.path()).mkdir(QStringLiteral("taken.igc")));
    r->setExtFileName(QStringLiteral("taken.igc"));
    // Agreeing to a replacement makes sure that the failure comes from the write and not from a
    // refused prompt.
    ui.answers = {mb::kIdYes};
    EXPECT_FALSE(r->moveBufferToIgc());
    EXPECT_EQ(r->igcBuffer(), track);
    // The file date may be set only after a successful write, or the flight would claim a file it
    // doesn't have.
    EXPECT_FALSE(r->hasValidFile());

    // Without an open logbook there is no folder to write to.
    setRawFlightLogbook(nullptr);
    r->setExtFileName(QStringLiteral("ok.igc"));
    EXPECT_FALSE(r->moveBufferToIgc());
    EXPECT_EQ(r->igcBuffer(), track);
    setRawFlightLogbook(&logbook);
}

TEST(RawFlightTest, RemoveValidFileSaysWhatItDid) {
    FakeLogbook logbook;
    auto r = RawFlight::create();
    r->setExtFileName(QStringLiteral("f.igc"));
    EXPECT_TRUE(r->removeValidFile());  // never written: nothing to delete

    const QString path = logbook.file(QStringLiteral("f.igc"));
    ASSERT_TRUE(string2File(QStringLiteral("B"), path));
    // Without a date the flight counts as never written, and removal would succeed without
    // touching the disk, as in the first check.
    r->setExtFileDate(QDate::currentDate());
    logbook.names = {QStringLiteral("other.igc"), QStringLiteral("f.igc")};
    EXPECT_FALSE(r->removeValidFile());  // a logbook flight still names it
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(r->hasValidFile());

    logbook.names.clear();
    EXPECT_TRUE(r->removeValidFile());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(r->hasValidFile());

    // The removal above also cleared the written state, so both the file and the date have to be
    // set up again.
    ASSERT_TRUE(string2File(QStringLiteral("B"), path));
    r->setExtFileDate(QDate::currentDate());
    logbook.names = {QStringLiteral("f.igc")};
    // Passing true skips the question whether a logbook flight still uses the name.
    EXPECT_TRUE(r->removeValidFile(true));
    EXPECT_FALSE(QFileInfo::exists(path));

    // A name with a folder part deletes nothing outside the folder.
    QTemporaryDir outside;
    const QString victim = outside.path() + QStringLiteral("/victim.igc");
    ASSERT_TRUE(string2File(QStringLiteral("B"), victim));
    // Both temporary folders share a parent, so this relative name really leads from the logbook
    // folder to the victim. The forced call rules out the logbook check as the reason for the
    // refusal.
    r->setExtFileName(QStringLiteral("../") + QDir(outside.path()).dirName() +
                      QStringLiteral("/victim.igc"));
    r->setExtFileDate(QDate::currentDate());
    EXPECT_FALSE(r->removeValidFile(true));
    EXPECT_TRUE(QFileInfo::exists(victim));
}

TEST(RawFlightTest, StoredFormKeepsValuesButNotTheExtras) {
    registerTracksClasses();
    auto r = RawFlight::create();
    r->setNumber(3);
    r->setDevice(QStringLiteral("Flytec 6030"));
    r->setPilot(QStringLiteral("Jo Muster"));
    r->setFlightDate(QDate(2023, 6, 2));
    r->setTimeStart(QStringLiteral("12:05"));
    r->setTimeStartRaw(QStringLiteral("12:05:31"));
    // Stored as -36. Reading it back must not shift it again, which holds because values up to
    // 10000 are kept.
    r->setMaxA2(65500);
    r->setDistance(23.25);
    r->setVarioType(Symbol(QStringLiteral("VARIOFLYTEC")));
    r->setUtcOffsetMode(-1);
    r->setSpeedMeasure(true);
    r->setZusatz({1, 2, 3});
    r->setIgnoreBaroValues(
        {QVariantList{makeSymbol(QStringLiteral("PILOT"))}, QVariantList{QStringLiteral("x")}});
    auto p = std::make_shared<GarminTrackPoint>();
    p->trackTime = QStringLiteral("10:05:31");
    p->breite = 47.5;
    p->hoehe = 1650;
    r->addGarminTrackPoint(p);

    const QString text = objectToXmlSerializedString(r, true, false, 1, false, false, true);
    EXPECT_FALSE(text.contains(QStringLiteral("_AZUSATZ")));
    // The cast gives null if the text yields another class, and the assertion below stops the test
    // before anything is dereferenced.
    const auto back =
        std::dynamic_pointer_cast<RawFlight>(objectFromXmlSerializedString(text, false));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->number(), 3);
    EXPECT_EQ(back->device(), QStringLiteral("Flytec 6030"));
    EXPECT_EQ(back->pilot(), QStringLiteral("Jo Muster"));
    EXPECT_EQ(back->id(), r->id());
    EXPECT_EQ(back->timeStartRaw(), QStringLiteral("12:05:31"));
    EXPECT_EQ(back->maxA2(), -36);
    EXPECT_DOUBLE_EQ(back->distance(), 23.25);
    EXPECT_EQ(back->varioType().name, QStringLiteral("VARIOFLYTEC"));
    EXPECT_EQ(back->utcOffsetMode(), -1);
    EXPECT_TRUE(back->speedMeasure());
    // Either outcome is accepted: no list at all, or one whose third entry is empty. value(2)
    // returns an invalid QVariant when the list is shorter.
    EXPECT_TRUE(back->zusatz().isEmpty() || isEmptyValue(back->zusatz().value(2)));
    EXPECT_EQ(back->ignoreBaroValues(), r->ignoreBaroValues());
    ASSERT_EQ(back->trackPoints().size(), 1);
    EXPECT_EQ(back->trackPoints()[0]->trackTime, QStringLiteral("10:05:31"));
    EXPECT_EQ(back->trackPoints()[0]->trackDate, QDate(2023, 6, 2));
    EXPECT_DOUBLE_EQ(back->trackPoints()[0]->breite, 47.5);
    EXPECT_EQ(back->trackPoints()[0]->hoehe, 1650);
}

TEST(RawFlightTest, DestroyReleasesEverything) {
    auto r = RawFlight::create();
    r->setBaro(std::make_shared<MeasuredBarogram>(false));
    r->setZusatz({1, 2, 3});
    r->addGarminTrackPoint(std::make_shared<GarminTrackPoint>());
    r->destroy();
    EXPECT_FALSE(r->baro());
    EXPECT_TRUE(r->zusatz().isEmpty());
    EXPECT_TRUE(r->trackPoints().isEmpty());
    // The flight remains usable after destroy(): a new point starts a fresh track.
    r->addGarminTrackPoint(std::make_shared<GarminTrackPoint>());
    EXPECT_EQ(r->trackPoints().size(), 1);
}

TEST(RawFlightTest, DebugTexts) {
    auto r = RawFlight::create();
    r->setPilot(QStringLiteral("Jo"));
    r->setZusatz({1, 2, 3});
    const QString text = *r->asString();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QStringList names;
    // The name is the text before the first space, which works because of the padding that follows
    // it.
    for (const QString& l : lines) names.append(l.section(QLatin1Char(' '), 0, 0));
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_FALSE(names.contains(QStringLiteral("ZUSATZ")));
    EXPECT_FALSE(names.contains(QStringLiteral("ASSTRING")));
    EXPECT_TRUE(names.contains(QStringLiteral("ID")));
    for (const QString& name : names) EXPECT_FALSE(name.startsWith(QLatin1Char('_')));
    // Names are padded to one more than the longest, then "= ".
    const qsizetype width = lines[0].indexOf(QStringLiteral("= "));
    for (const QString& l : lines)
        EXPECT_EQ(l.indexOf(QStringLiteral("= ")), width) << l.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PILOT")));

    QStringList traced;
    // The sink holds a reference to the local list, so it has to be removed before the test ends.
    // Each status call is expected to add exactly one line.
    setTraceSink([&](const QString& line) { traced.append(line); });
    setTraceSwitch(true);
    r->debOutBaroStatus();
    // A barogram with values but no graph gives a different status from having no barogram at all.
    r->setBaro(std::make_shared<MeasuredBarogram>(false));
    r->debOutBaroStatus();
    setTraceSwitch(false);
    setTraceSink({});
    ASSERT_EQ(traced.size(), 2);
    EXPECT_TRUE(traced[0].contains(QStringLiteral(" - noBaro"))) << traced[0].toStdString();
    EXPECT_TRUE(traced[1].contains(QStringLiteral(" - noGraph"))) << traced[1].toStdString();
}

}  // namespace
}  // namespace vs
