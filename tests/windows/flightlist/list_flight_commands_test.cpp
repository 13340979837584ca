// The list's commands on whole flights: split of an IGC flight into byte-exact cuts,
// copy to the list's clipboard, deletion with exactly the flight's files, picture deletion,
// and the KML join.

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "flightlist_fixture.h"
#include "foundation/shell.h"
#include "foundation/time_builder.h"
#include "logbook/flight_files.h"
#include "tracks/barogram.h"
#include "tracks/optimized_igc.h"
#include "tracks/raw_flight.h"
#include "logbook/flight_images.h"
#include "windows/flightlist/list_flight_commands.h"

namespace vs::test {
namespace {

// A small IGC text: header, fixes one second apart from 10:00:00 climbing and gliding
// away, an L record, two security records.
QByteArray smallIgc(int fixes = 240) {
    QByteArray t = "AXXX001 test\r\nHFDTE010524\r\nHFPLTPILOTINCHARGE:Test Pilot\r\n";
    for (int i = 0; i < fixes; ++i) {
        const int s = 10 * 3600 + i;
        const int alt = i < 20 ? 500 : i < 120 ? 500 + (i - 20) * 5 : 1000 - (i - 120) * 4;
        const int minutes = 1000 + i * 3;  // thousandths of a minute of longitude
        t += QString::asprintf("B%02d%02d%02d4700000N011%02d%03dEA%05d%05d\r\n", s / 3600, s / 60 % 60, s % 60,
                               minutes / 1000, minutes % 1000, alt, alt)
                 .toLatin1();
    }
    t += "LXXXend of track\r\nG0123456789ABCDEF\r\nGFEDCBA9876543210\r\n";
    return t;
}

QByteArray bBlockOf(const QByteArray& text) {
    QByteArray b;
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith('B')) b += line + '\n';
    return b;
}

class ListFlightCommandsTest : public FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        setClipboardWriter([this](const QString& text) { clipboard << text; });
    }
    void TearDown() override {
        setClipboardWriter({});
        FlightListFixture::TearDown();
    }
    void write(const QString& name, const QByteArray& bytes = "x") {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool exists(const QString& name) const { return QFileInfo::exists(folder + name); }
    // A flight read from an IGC file of the flight-file folder, as the import reads it.
    FlightPtr igcFlight(const QString& name, const QByteArray& text, const QString& id) {
        write(name, text);
        const auto raw = RawFlightFromIgc::create();
        if (!raw->rereadFromIgcFile(folder + name, 0, false, false, {}, {}, true)) return nullptr;
        auto f = Flight::create();
        f->setIgc(name);
        readFromRawFlight(*f, raw);
        f->setId(id);
        logbook->addFlight(f, false, 0, true, false);
        return f;
    }
    void showOnly(const FlightPtr& current) {
        browser.setup();
        ASSERT_TRUE(browser.gotoFlight(current));
        for (const FlightPtr& f : logbook->flights()) f->setMarked(f == current);
    }

    FlightBrowser browser{&host};
    QStringList clipboard;
};

TEST(IgcSplitText, CutsAreByteExactAndCarryHeaderOwnEndAndNoSecurityRecords) {
    const QByteArray text = smallIgc(10);
    const auto parts = splitIgcText(text, QStringLiteral("10:00:04"), QStringLiteral("/x/flights/TRACK.IGC"));
    ASSERT_TRUE(parts);
    const QByteArray header = "AXXX001 test\r\nHFDTE010524\r\nHFPLTPILOTINCHARGE:Test Pilot\r\n";
    EXPECT_TRUE(parts->first.startsWith(header + "B100000"));
    EXPECT_TRUE(parts->second.startsWith(header + "B100004"));
    // The fix of the split second opens the second part only.
    EXPECT_TRUE(parts->first.contains("B100003"));
    EXPECT_FALSE(parts->first.contains("B100004"));
    EXPECT_TRUE(parts->first.endsWith("\r\nLXXXend of track\r\nL VSR split TRACK.IGC before 10:00:04 (UTC)"));
    EXPECT_TRUE(parts->second.endsWith("\r\nLXXXend of track\r\nL VSR split TRACK.IGC from 10:00:04 (UTC)"));
    EXPECT_FALSE(parts->first.contains("\r\nG"));
    EXPECT_FALSE(parts->second.contains("\r\nG"));
    // Together the two parts hold every fix of the source, byte for byte, once.
    EXPECT_EQ(bBlockOf(parts->first) + bBlockOf(parts->second), bBlockOf(text));
    const qsizetype cut = text.indexOf("B100004");
    EXPECT_EQ(parts->first.mid(header.size(), cut - header.size()), text.mid(header.size(), cut - header.size()));
}

TEST(IgcSplitText, NoFixAtThatSecondOrNoFixesAtAllIsNoSplit) {
    EXPECT_FALSE(splitIgcText(smallIgc(10), QStringLiteral("10:00:30"), QStringLiteral("T.IGC")));
    EXPECT_FALSE(splitIgcText("AXXX\r\nHFDTE010524\r\n", QStringLiteral("10:00:00"), QStringLiteral("T.IGC")));
    // A security record right after the last fix goes as well.
    QByteArray bare = smallIgc(5);
    bare.replace("LXXXend of track\r\n", "");
    const auto parts = splitIgcText(bare, QStringLiteral("10:00:02"), QStringLiteral("T.IGC"));
    ASSERT_TRUE(parts);
    EXPECT_FALSE(parts->second.contains("G0123"));
    EXPECT_TRUE(parts->second.endsWith("B100004" + bare.mid(bare.indexOf("B100004") + 7, 28) +
                                       "\r\nL VSR split T.IGC from 10:00:02 (UTC)"));
}

TEST_F(ListFlightCommandsTest, SplitImportsTwoByteExactPartsAndRemovesTheFlightOnYes) {
    const QByteArray text = smallIgc();
    const FlightPtr f = igcFlight(QStringLiteral("TRACK.IGC"), text, QStringLiteral("20240501-igc"));
    ASSERT_TRUE(f);
    ASSERT_FALSE(f->timeStartUtc().isEmpty());
    f->setLandUtc(QStringLiteral("00:01:00"));
    TimeBuilder at(f->timeStartUtc());
    at.add(f->landUtc());
    const QString splitTime = at.dayTime();
    QList<QByteArray> imported;
    QString remark;
    int refreshes = 0;
    ListFlightHooks hooks;
    hooks.importIgcs = [&](const QStringList& files, const QString& r, const FlightPtr& templ) {
        EXPECT_EQ(templ, f);
        remark = r;
        for (const QString& file : files) {
            EXPECT_TRUE(QFileInfo(file).fileName().endsWith(files.indexOf(file) == 0 ? "TRACKa.IGC" : "TRACKb.IGC"));
            QFile in(file);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly));
            imported << in.readAll();
        }
        return true;
    };
    hooks.refreshBrowser = [&] { ++refreshes; };
    browser.setFlightHooks(hooks);
    showOnly(f);
    ui.answers = {mb::kIdYes, mb::kIdYes};
    pshSplit(browser);
    ASSERT_EQ(imported.size(), 2);
    const auto expected = splitIgcText(text, splitTime, QStringLiteral("TRACK.IGC"));
    ASSERT_TRUE(expected);
    EXPECT_EQ(imported[0], expected->first);
    EXPECT_EQ(imported[1], expected->second);
    EXPECT_EQ(bBlockOf(imported[0]) + bBlockOf(imported[1]), bBlockOf(text));
    EXPECT_EQ(remark, QStringLiteral("Split from TRACK.IGC at ") + splitTime + QStringLiteral(" (UTC)"));
    EXPECT_EQ(logbook->getFlightIndexById(QStringLiteral("20240501-igc")), 0);
    EXPECT_TRUE(exists(QStringLiteral("TRACK.IGC")));  // the source file stays
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ListFlightCommandsTest, SplitKeepsTheFlightWhenItsPartsWereNotImported) {
    const FlightPtr f = igcFlight(QStringLiteral("TRACK.IGC"), smallIgc(), QStringLiteral("20240501-igc"));
    ASSERT_TRUE(f);
    f->setLandUtc(QStringLiteral("00:01:00"));
    ListFlightHooks hooks;
    hooks.importIgcs = [](const QStringList&, const QString&, const FlightPtr&) { return false; };
    browser.setFlightHooks(hooks);
    showOnly(f);
    ui.answers = {mb::kIdYes, mb::kIdYes};
    pshSplit(browser);
    EXPECT_GE(logbook->getFlightIndexById(QStringLiteral("20240501-igc")), 1);
}

TEST_F(ListFlightCommandsTest, SplitNeedsALandingLimitAndKeepsTheFlightOnNo) {
    const FlightPtr f = igcFlight(QStringLiteral("TRACK.IGC"), smallIgc(), QStringLiteral("20240501-igc"));
    ASSERT_TRUE(f);
    int imports = 0;
    ListFlightHooks hooks;
    hooks.importIgcs = [&](const QStringList&, const QString&, const FlightPtr&) {
        ++imports;
        return true;
    };
    browser.setFlightHooks(hooks);
    showOnly(f);
    pshSplit(browser);  // no landing limit: not splittable, nothing asked
    EXPECT_TRUE(ui.boxes.isEmpty());
    f->setLandUtc(QStringLiteral("00:01:00"));
    ui.answers = {mb::kIdNo};
    pshSplit(browser);  // No to the first question
    EXPECT_EQ(imports, 0);
    ui.answers = {mb::kIdYes, mb::kIdNo};
    pshSplit(browser);  // parts imported, the flight stays
    EXPECT_EQ(imports, 1);
    EXPECT_NE(logbook->getFlightIndexById(QStringLiteral("20240501-igc")), 0);
}

TEST_F(ListFlightCommandsTest, DeleteRemovesExactlyTheFlightsFilesAndBacksUpItsTrack) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"));
    const FlightPtr b = addFlight(QDate(2024, 5, 2), QStringLiteral("11:00"));
    a->setId(QStringLiteral("20240501-1"));
    b->setId(QStringLiteral("20240501-10"));
    a->setIgc(QStringLiteral("A.IGC"));
    b->setIgc(QStringLiteral("B.IGC"));
    for (const char* name : {"A.IGC", "A.IBK", "B.IGC", "20240501-1.SUMMIT.JPG", "20240501-1.mapsmall.jpg",
                             "20240501-1.extimages", "20240501-10.jpg", "20240501-10.extimages", "20240501-1X.jpg"})
        write(QString::fromLatin1(name), "new");
    showOnly(a);
    browser.setFlightInBuffer(a);
    ui.answers = {mb::kIdYes};
    pshFlugLoeschen(browser);
    EXPECT_EQ(logbook->getFlightIndexById(QStringLiteral("20240501-1")), 0);
    // The files stay until the logbook is saved without the flight.
    EXPECT_TRUE(exists(QStringLiteral("A.IGC")));
    EXPECT_TRUE(exists(QStringLiteral("20240501-1.SUMMIT.JPG")));
    ASSERT_TRUE(logbook->writeToFile({}, false));
    EXPECT_FALSE(exists(QStringLiteral("A.IGC")));
    QFile backup(folder + QStringLiteral("A.IBK"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), QByteArray("new"));  // the older backup was replaced
    for (const char* gone : {"20240501-1.SUMMIT.JPG", "20240501-1.mapsmall.jpg", "20240501-1.extimages"})
        EXPECT_FALSE(exists(QString::fromLatin1(gone))) << gone;
    for (const char* kept : {"B.IGC", "20240501-10.jpg", "20240501-10.extimages", "20240501-1X.jpg"})
        EXPECT_TRUE(exists(QString::fromLatin1(kept))) << kept;
    EXPECT_FALSE(browser.flightInBuffer());
    EXPECT_TRUE(host.changed);
}

TEST_F(ListFlightCommandsTest, DeleteAsksAndLeavesASharedTrackFileAlone) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"));
    const FlightPtr b = addFlight(QDate(2024, 5, 2), QStringLiteral("11:00"));
    a->setIgc(QStringLiteral("SAME.IGC"));
    b->setIgc(QStringLiteral("same.igc"));
    write(QStringLiteral("SAME.IGC"));
    showOnly(a);
    ui.answers = {mb::kIdNo};
    pshFlugLoeschen(browser);
    EXPECT_EQ(logbook->flights().size(), 2);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(12503));
    ui.answers = {mb::kIdYes};
    pshFlugLoeschen(browser);
    EXPECT_EQ(logbook->flights().size(), 1);
    EXPECT_TRUE(exists(QStringLiteral("SAME.IGC")));
    EXPECT_FALSE(exists(QStringLiteral("SAME.IBK")));
}

TEST_F(ListFlightCommandsTest, DeleteOfSeveralMarkedFlightsGoesThroughTheChoiceAndTheCount) {
    QList<FlightPtr> flights;
    for (int i = 1; i <= 3; ++i) flights << addFlight(QDate(2024, 5, i), QStringLiteral("10:00"));
    QList<FlightPtr> offered;
    ListFlightHooks hooks;
    hooks.chooseFlights = [&](const QString& title, const QList<FlightPtr>& set) {
        EXPECT_EQ(title, pdbTxt(12502));
        offered = set;
        return QList<FlightPtr>{set[0], set[1]};
    };
    browser.setFlightHooks(hooks);
    browser.setup();
    ASSERT_TRUE(browser.gotoFlight(flights[2]));
    for (const FlightPtr& f : flights) f->setMarked(true);
    ui.answers = {mb::kIdYes};
    pshFlugLoeschen(browser);
    EXPECT_EQ(offered.size(), 3);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(12534, QStringLiteral("2")));
    ASSERT_EQ(logbook->flights().size(), 1);
    EXPECT_TRUE(logbook->flights().contains(offered[2]));
}

TEST_F(ListFlightCommandsTest, CopyFillsTheListsClipboardAndPutsTheTrackPathOnTheDesktopsOne) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"));
    const FlightPtr b = addFlight(QDate(2024, 5, 2), QStringLiteral("10:00"));
    a->setIgc(QStringLiteral("A.IGC"));
    write(QStringLiteral("A.IGC"));
    showOnly(a);
    pshFlugKopieren(browser);
    EXPECT_EQ(browser.flightInBuffer(), a);
    ASSERT_EQ(clipboard.size(), 1);
    EXPECT_EQ(clipboard[0], folder + QStringLiteral("A.IGC"));
    showOnly(b);
    pshFlugKopieren(browser);  // no track file: the desktop's clipboard is emptied
    EXPECT_EQ(browser.flightInBuffer(), b);
    EXPECT_EQ(clipboard.last(), QString());
}

TEST_F(ListFlightCommandsTest, PictureDeletionKeepsWhatItsOptionSpares) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"));
    a->setId(QStringLiteral("F1"));
    const QStringList all = {QStringLiteral("F1.A.JPG"), QStringLiteral("F1.mapsmall.jpg"),
                             QStringLiteral("F1.extimages"), QStringLiteral("F10.JPG")};
    struct Case {
        int option;
        QStringList kept;
    } cases[] = {
        {1, {QStringLiteral("F1.mapsmall.jpg"), QStringLiteral("F1.extimages"), QStringLiteral("F10.JPG")}},
        {2, {QStringLiteral("F1.A.JPG"), QStringLiteral("F1.mapsmall.jpg"), QStringLiteral("F10.JPG")}},
        {3, {QStringLiteral("F1.mapsmall.jpg"), QStringLiteral("F10.JPG")}},
        {4, all},
    };
    showOnly(a);
    for (const Case& c : cases) {
        for (const QString& n : all) write(n);
        ui.choices = {c.option};
        pshKillImages(browser);
        for (const QString& n : all) EXPECT_EQ(exists(n), c.kept.contains(n)) << c.option << n.toStdString();
    }
}

TEST_F(ListFlightCommandsTest, DeletedReferenceListIsReportedAndNotWrittenBack) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"));
    a->setId(QStringLiteral("F1"));
    write(QStringLiteral("F1.extimages"));
    imageRefs(*a);  // read once, as the pictures pane does
    ASSERT_TRUE(a->imageRefsField());
    showOnly(a);
    ui.choices = {2};
    pshKillImages(browser);
    EXPECT_FALSE(exists(QStringLiteral("F1.extimages")));
    EXPECT_FALSE(a->imageRefsField());
    EXPECT_EQ(ui.boxes.size(), 1);
}

TEST_F(ListFlightCommandsTest, RecomputeReadsTheTrackAgainAndAsksOnceAboutTheLimits) {
    const FlightPtr f = igcFlight(QStringLiteral("TRACK.IGC"), smallIgc(), QStringLiteral("20240501-igc"));
    ASSERT_TRUE(f);
    const int altStart = f->altStart();
    f->setAltStart(altStart + 777);  // the pilot's edit
    f->setLandUtc(QStringLiteral("00:01:00"));
    showOnly(f);
    ui.answers = {mb::kIdNo};  // keep the limits
    pshVerwerfeFlugAenderungen(browser);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Discard all barogram limits set by hand?"));
    EXPECT_EQ(f->altStart(), altStart);
    EXPECT_EQ(f->landUtc(), QStringLiteral("00:01:00"));
    EXPECT_TRUE(host.changed);
    showOnly(f);
    ui.answers = {mb::kIdYes};
    pshVerwerfeFlugAenderungen(browser);
    EXPECT_EQ(ui.boxes.size(), 2);
    EXPECT_TRUE(f->landUtc().isEmpty()) << f->landUtc().toStdString();
    // A flight without any track is passed over without a word.
    const FlightPtr bare = addFlight(QDate(2024, 5, 3), QStringLiteral("10:00"));
    showOnly(bare);
    ui.boxes.clear();
    pshVerwerfeFlugAenderungen(browser);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(ListFlightCommandsTest, InstrumentFlightSplitsItsPointsAtTheLandingLimit) {
    const FlightPtr f = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"));
    auto baro = std::make_shared<Barogram>();
    BaroPointList points;
    for (int i = 0; i < 200; ++i) {
        BaroPoint p;
        p.seconds = i;
        p.altitude = 1000 + (i < 100 ? i : 200 - i);
        p.valid = true;
        points << p;
    }
    baro->setPointList(points);
    f->setBarogram(baro);
    f->setIgc(QStringLiteral("OLD.IGC"));
    f->setXcKm(12.5);
    f->setStart(QStringLiteral("Hill"));
    f->setLand(QStringLiteral("Valley"));
    f->setLandUtc(QStringLiteral("00:01:39"));  // the 100th point
    f->setRemarks(QStringLiteral("windy"));
    showOnly(f);
    ui.answers = {mb::kIdYes};
    pshSplit(browser);
    ASSERT_EQ(logbook->flights().size(), 2);
    const FlightPtr second = logbook->flights()[0] == f ? logbook->flights()[1] : logbook->flights()[0];
    const auto firstBaro = flightBaro(*f);
    const auto secondBaro = flightBaro(*second);
    ASSERT_TRUE(firstBaro && secondBaro);
    ASSERT_EQ(firstBaro->size(), 100);
    EXPECT_EQ(firstBaro->pointList().last().seconds, 99);
    ASSERT_EQ(secondBaro->size(), 101);
    EXPECT_EQ(secondBaro->pointList().first().seconds, 0);
    EXPECT_EQ(secondBaro->pointList().first().altitude, 1099);
    EXPECT_TRUE(f->land().isEmpty());
    EXPECT_TRUE(f->landUtc().isEmpty());
    EXPECT_EQ(f->start(), QStringLiteral("Hill"));
    EXPECT_TRUE(f->remarks().startsWith(QStringLiteral("windy\r\n\r\n")));
    EXPECT_TRUE(second->start().isEmpty());
    EXPECT_TRUE(second->startUtc().isEmpty());
    EXPECT_TRUE(second->igc().isEmpty());
    EXPECT_EQ(second->xcKm(), 0);
    EXPECT_EQ(second->remarks(), pdbTxt3(12516, f->id(), QStringLiteral("10:01:39"), QStringLiteral("00:01:39")) +
                                     QStringLiteral("\r\n\r\n") + f->remarks());
}

TEST_F(ListFlightCommandsTest, KmlFilesOfTheMarkedFlightsOpenAloneJoinedOrNotAtAll) {
    QStringList opened;
    setUrlOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    // The test machine has no desktop database: a program for KML files is the test's.
    setDefaultProgramQuery([](const QString&) -> std::optional<QString> { return QStringLiteral("marble.desktop"); });

    QList<FlightPtr> flights;
    for (int i = 1; i <= 6; ++i) {
        flights << addFlight(QDate(2024, 5, i), QStringLiteral("10:00"));
        flights.last()->setKml(QStringLiteral("F%1.KML").arg(i));
        write(QStringLiteral("F%1.KML").arg(i),
              QStringLiteral("<?xml?>\r\n<kml>\r\n<Document>\r\n<P>%1</P>\r\n</Document></kml>\r\n").arg(i).toLatin1());
    }
    flights[1]->setKml(QStringLiteral("MISSING.KML"));
    browser.setup();
    const auto mark = [&](const QList<int>& which) {
        ASSERT_TRUE(browser.gotoFlight(flights[which.first()]));
        for (int i = 0; i < flights.size(); ++i) flights[i]->setMarked(which.contains(i));
    };
    mark({0});
    pshStartKml(browser);
    EXPECT_EQ(opened, QStringList{folder + "F1.KML"});
    EXPECT_FALSE(exists(QStringLiteral("flights.kml")));
    mark({0, 1, 2});  // the one without its file drops out
    pshStartKml(browser);
    EXPECT_EQ(opened.last(), folder + "flights.kml");
    QFile joined(folder + "flights.kml");
    ASSERT_TRUE(joined.open(QIODevice::ReadOnly));
    EXPECT_EQ(joined.readAll(), QByteArray("<?xml?>\r\n<kml>\r\n<Document>\r\n<P>1</P>\r\n<P>3</P>\r\n</Document></kml>\r\n"));
    opened.clear();
    mark({0, 2, 3, 4, 5});  // five: refused
    pshStartKml(browser);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_TRUE(ui.boxes.last().text.startsWith(QStringLiteral("At most 4 flights")));
    setUrlOpener({});
    setDefaultProgramQuery({});
}

TEST_F(ListFlightCommandsTest, InstrumentNamesGoIntoRawFlightsOnlyWhereEmptyUnlessOverwritten) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"));
    const FlightPtr b = addFlight(QDate(2024, 5, 2), QStringLiteral("10:00"));
    const FlightPtr c = addFlight(QDate(2024, 5, 3), QStringLiteral("10:00"));
    auto rawA = std::make_shared<RawFlight>();
    rawA->setDevice(QStringLiteral("Old vario"));
    a->setRawFlight(rawA);
    auto rawB = std::make_shared<RawFlight>();
    b->setRawFlight(rawB);
    browser.setup();
    ASSERT_TRUE(browser.gotoFlight(a));
    for (const FlightPtr& f : {a, b, c}) f->setMarked(true);
    ui.texts = {QStringLiteral("New vario")};
    ui.answers = {mb::kIdNo};  // do not overwrite
    pshEnterDeviceInfo(browser);
    EXPECT_EQ(rawA->device(), QStringLiteral("Old vario"));
    EXPECT_EQ(rawB->device(), QStringLiteral("New vario"));
    EXPECT_EQ(c->device(), QStringLiteral("New vario"));  // no raw flight: its own name
    for (const FlightPtr& f : {a, b, c}) f->setMarked(true);
    ui.texts = {QStringLiteral("Third")};
    ui.answers = {mb::kIdYes};
    pshEnterDeviceInfo(browser);
    EXPECT_EQ(rawA->device(), QStringLiteral("Third"));
    ui.texts = {};  // cancelled: nothing changes
    for (const FlightPtr& f : {a, b, c}) f->setMarked(true);
    pshEnterDeviceInfo(browser);
    EXPECT_EQ(rawB->device(), QStringLiteral("Third"));
}

TEST_F(ListFlightCommandsTest, OptimisationBoxPointsAndUploadsNeedWhatTheyWorkOn) {
    const FlightPtr a = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"));
    const FlightPtr b = addFlight(QDate(2024, 5, 2), QStringLiteral("10:00"));
    QList<std::pair<FlightPtr, int>> uploads;
    ListFlightHooks hooks;
    hooks.uploadSingleFlight = [&](const FlightPtr& f, int target) { uploads.append({f, target}); };
    browser.setFlightHooks(hooks);
    showOnly(a);
    pshShowOptimize(browser);  // no result: no box
    pshUpload(browser, 0);     // no IGC name: no upload
    leonardoUpload(browser);
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(uploads.isEmpty());
    auto result = std::make_shared<OptimizedIgc>();
    result->fstKm = 40;
    result->faiKm = 30;
    result->deserialize();
    a->setOptimizedIgc(result);
    a->setIgc(QStringLiteral("A.IGC"));
    pshShowOptimize(browser);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(12154));
    EXPECT_TRUE(ui.boxes[0].text.contains(pdbTxt(10033) + QStringLiteral(": \r\n40.00km ("))) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.contains(pdbTxt(10031) + QStringLiteral(": \r\n30.00km (")));
    pshUpload(browser, 1);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0], std::make_pair(a, 1));
    // Points only for flights with a track name.
    b->setXcPunkte(7);
    browser.setup();
    ASSERT_TRUE(browser.gotoFlight(a));
    a->setMarked(true);
    b->setMarked(true);
    pshRecalcPoints(browser);
    EXPECT_EQ(b->xcPunkte(), 7);
    EXPECT_TRUE(host.changed);
}

TEST(KmlJoin, FirstKeepsItsHeadLastItsTailMiddleNeither) {
    const QByteArray one = "<?xml?>\r\n<kml>\r\n<Document>\r\n<Placemark>1</Placemark>\r\n\r\n</Document></kml>\r\n";
    const QByteArray two = "<?xml?>\n<kml>\n<Document>\n<Placemark>2</Placemark>\n</Document></kml>\n";
    const QByteArray three = "<?xml?>\r\n<kml>\r\n<Document>\r\n<Placemark>3</Placemark>\r\n</Document></kml>";
    EXPECT_EQ(joinKmlTexts({one, two, three}),
              QByteArray("<?xml?>\r\n<kml>\r\n<Document>\r\n<Placemark>1</Placemark>\r\n<Placemark>2</Placemark>\r\n"
                         "<Placemark>3</Placemark>\r\n</Document></kml>\r\n"));
    // Too short to have a head and a tail: it gives nothing.
    EXPECT_EQ(joinKmlTexts({one, "<kml/>"}), QByteArray("<?xml?>\r\n<kml>\r\n<Document>\r\n<Placemark>1</Placemark>\r\n"));
}

}  // namespace
}  // namespace vs::test
