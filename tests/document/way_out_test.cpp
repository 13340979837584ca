// The one way out of the open logbook, without any window: every way of leaving it, every
// answer to its question (the buttons, and the codes Escape and the box's close give) and
// every thing at stake, with the files on the disk compared before the question, while it is
// up and after it. Nothing is created, written or dropped before the answer; Cancel leaves
// everything as it was, the edit in hand included; Save keeps what was at stake and Don't save
// gives it up, and only then does the way go on.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTime>
#include <cmath>

#include "app/config.h"
#include "app/language.h"
#include "app/startup_tables.h"
#include "document/igc_import.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "persistence/object_reader.h"
#include "places/location_list.h"
#include "places/places_settings.h"
#include "test_support.h"
#include "tracks/flight_analysis.h"
#include "tracks/igc_records.h"

namespace vs {
namespace {

enum class Way { End, EndDuringWork, EndQuiet, Open, New, TakeFlights, Restore };
enum class Stake { Import, EditText, EditList, EditDate, Cut, Places, WindowList };
enum class Answer { Save, DontSave, Cancel, Escape, Close };

const char* name(Way w) {
    static const char* names[] = {"End", "EndDuringWork", "EndQuiet", "Open", "New", "TakeFlights", "Restore"};
    return names[int(w)];
}
const char* name(Stake s) {
    static const char* names[] = {"Import", "EditText", "EditList", "EditDate", "Cut", "Places", "WindowList"};
    return names[int(s)];
}
const char* name(Answer a) {
    static const char* names[] = {"Save", "DontSave", "Cancel", "Escape", "Close"};
    return names[int(a)];
}

// A track of twenty minutes in the air with a quarter of an hour on the ground around it.
QByteArray igcTrack(const QDate& date) {
    QByteArray text = "AXXXVST flight\r\nHFDTE" + date.toString("ddMMyy").toLatin1() +
                      "\r\nHFPLTPILOTINCHARGE:Anna Test\r\nHFGTYGLIDERTYPE:Test Wing 3\r\n";
    double lat = 47.6;
    double lon = 11.5;
    double alt = 800;
    const QTime start(10, 0);
    for (int s = 0; s <= 2400; s += 4) {
        if (s > 600 && s < 1800) {
            alt += s < 1200 ? 7 : -6;
            lat += 0.00003 * std::cos(s / 20.0);
            lon += 0.0002;
        }
        alt = std::max(alt, 800.0);
        text += makeBRecord(lat, lon, qint32(alt) + 30, start.addSecs(s).toString("hh:mm:ss"), "A", qint32(alt))
                    .toLatin1() + "\r\n";
    }
    return text;
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every file below the folder by its place, with a checksum of its bytes.
QMap<QString, QByteArray> disk(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5));
    }
    return files;
}

QString differences(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
    QStringList lines;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key())) lines << "gone: " + it.key();
        else if (after.value(it.key()) != it.value()) lines << "changed: " + it.key();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!before.contains(it.key())) lines << "new: " + it.key();
    return lines.join(", ");
}

// What the flight editor does for the document: a value typed into one field of a flight and
// not yet written into it; and the place lists that only a places window holds.
class Windows : public DocumentHost, public IgcImportHost {
public:
    FlightPtr edited;
    QString property;
    QVariant value;
    bool pending = false;
    QStringList placeLists;
    bool quietSwitch = false;
    int logbooksShown = 0;

    QString describeEditInHand() const override { return pending ? infoZeile(*edited) : QString(); }
    void keepEditInHand() override {
        if (!pending) return;
        edited->setProperty(property, value);
        pending = false;
        logbookDocument().setChanged(true);
    }
    void dropEditInHand() override { pending = false; }
    QStringList placeListsHeld() const override { return placeLists; }
    void showLogbook(const std::shared_ptr<Logbuch>&) override { ++logbooksShown; }
    void changesShown() override {}
    void refreshBrowser(bool) override {}
    void prepareFlightList() override {}
    QString currentFlightId() const override { return {}; }
    void returnToFlight(const QString&, bool) override {}
    void setCaption() override {}
    FlightSet getSelectedFlights(const QString&, bool, bool, bool, bool) override { return FlightSet(); }
    void dropFiles(const QStringList& paths) override { LogbookFiles(logbookDocument()).openLogbookFile(paths.value(0)); }
    bool quiet() const override { return quietSwitch; }
    void showReport(const QString&, const QString&) override {}
    // The import's side.
    bool checkActualLogbuch() override { return true; }
    QStringList chooseIgcFiles(const QString&) override { return {}; }
    void openAddressDialog() override {}
    void importFinished(const QList<FlightPtr>&, const FlightPtr&) override {}
};

// The scripted boxes: the one question is answered as the case says, and the disk is looked at
// while it is up; every other box is answered Yes, every choice with the case's entry.
class Boxes : public test::ScriptedUi {
public:
    std::function<void()> whileAsked;
    QStringList asked;  // the one question's texts
    int reply = mb::kIdCancel;
    int messageBoxWithButtons(const QString& text, const QString& caption, int style,
                              const QStringList& buttonTexts) override {
        if (buttonTexts.size() != 3) return test::ScriptedUi::messageBoxWithButtons(text, caption, style, buttonTexts);
        asked << text;
        if (whileAsked) whileAsked();
        return reply;
    }
};

class WayOut : public ::testing::Test {
protected:
    void SetUp() override {
        savedTexts_ = currentTexts();
        resetLanguages();
        setLanguageFileLookup([](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
        ASSERT_TRUE(setLanguage("ENGLISH"));
        registerAppClasses();
        registerLogbookClasses();
        setConstants();
        QDir().mkpath(dataDir());
        auto config = Config::create();
        config->noPing = true;
        config->igcAutoImport = true;
        config->varioAutoOptimize = false;
        setCurrentConfig(config);
        setTerrainFunction([](double, double) { return 9999; });
        places = LocationList::create();
        places->setFullPath(dataDir() + "Locations.XML");
        ASSERT_TRUE(places->writeToFile(places->fullPath()));
        LocationList::setGlobalList(places);
        installPlaceListLookup();
        setUiServices(&boxes);
        logbookDocument().reset();
        logbookDocument().setHost(&windows);
        logbook = logbookWith("Flugbuch", {QDate(2023, 5, 1), QDate(2023, 5, 2)});
        setMainLogbuch(logbook);
        currentConfig()->logbuchPath = logbook->actualPath();
        logbookWith("Zweit", {QDate(2022, 6, 1)});
        // A dated backup of the logbook, as a restore opens one.
        ASSERT_TRUE(QFile::copy(logbook->actualPath(), dataDir() + "Flugbuch.20230101.XML"));
    }
    void TearDown() override {
        logbookDocument().windowsClosed();
        logbookDocument().reset();
        setUiServices(nullptr);
        setMainLogbuch(nullptr);
        LocationList::setGlobalList(nullptr);
        setPlacesChanged(false);
        setTerrainFunction({});
        setCurrentConfig(nullptr);
        resetLanguages();
        setCurrentTexts(savedTexts_);
    }

    // A saved logbook of the data folder with a flight of each date and its track.
    LogbuchPtr logbookWith(const QString& name, const QList<QDate>& dates) {
        LogbuchPtr made = Logbuch::create();
        made->setActualPath(dataDir() + name + ".XML");
        QDir().mkpath(dataDir() + name);
        for (const QDate& d : dates) {
            auto f = Flight::create();
            f->setFlightDate(d);
            f->setTimeStart("10:00");
            f->setTimeLand("10:30");
            f->setId(d.toString("yyyyMMdd") + "10001030");
            const QString igc = d.toString("yyyy-MM-dd") + ".IGC";
            EXPECT_TRUE(writeBytes(dataDir() + name + "/" + igc, igcTrack(d)));
            f->setIgc(igc);
            made->addFlight(f, false, 0, true, true);
        }
        EXPECT_TRUE(made->writeToFile({}, false));
        return made;
    }

    // What is at stake, made as the pilot makes it.
    void make(Stake stake) {
        const FlightPtr first = logbook->getFlight(1);
        switch (stake) {
        case Stake::Import: {
            const QString file = program.path() + "incoming/new.igc";
            ASSERT_TRUE(writeBytes(file, igcTrack(QDate(2023, 6, 3))));
            IgcImportArguments args;
            args.files = {file};
            ASSERT_EQ(importIgcs(windows, args).added.size(), 1);
            logbookDocument().setChanged(true);
            break;
        }
        case Stake::EditText: edit(first, "CLIMATE", QStringLiteral("probe9 föhnig")); break;
        case Stake::EditList: edit(first, "AREA", QStringLiteral("Allgäu")); break;
        case Stake::EditDate: edit(first, "FLIGHTDATE", QDate(2023, 4, 30)); break;
        case Stake::Cut: {
            const auto kept = std::dynamic_pointer_cast<Flight>(safeClone(first));
            ASSERT_TRUE(kept);
            logbook->removeFilesWhenWritten(*first);
            logbook->removeFlight(first, true);
            logbookDocument().held().hold(kept, true);
            logbookDocument().setChanged(true);
            break;
        }
        case Stake::Places: {
            auto p = std::make_shared<Location>();
            p->name = QStringLiteral("Tegelberg");
            p->breite = 4758000;
            p->laenge = 1072000;
            places->locations.append(p);
            logbookDocument().setPlacesChanged(true);
            break;
        }
        case Stake::WindowList: windows.placeLists = {QStringLiteral("alps.cup")}; break;
        }
    }
    void edit(const FlightPtr& flight, const char* property, const QVariant& value) {
        windows.edited = flight;
        windows.property = QLatin1String(property);
        windows.value = value;
        windows.pending = true;
    }
    // The stake is still in hand, as it was made.
    bool stillInHand(Stake stake) {
        switch (stake) {
        case Stake::Import: return logbookDocument().changed() && logbook->count() == 3;
        case Stake::EditText:
        case Stake::EditList:
        case Stake::EditDate:
            // Still in the editor, or written into its flight (the quiet end does that before its
            // save) with the logbook marked changed: in hand either way.
            return windows.pending ? windows.edited->property(windows.property) != windows.value
                                   : windows.edited->property(windows.property) == windows.value &&
                                         logbookDocument().changed();
        case Stake::Cut: return logbookDocument().held().cut() && logbook->count() == 1;
        case Stake::Places: return logbookDocument().placesChanged() && places->count() == 1;
        case Stake::WindowList: return windows.placeLists.size() == 1;
        }
        return false;
    }
    // Whether leaving that way loses the stake at all (another logbook leaves the place lists).
    static bool atStake(Way way, Stake stake) {
        if (way == Way::TakeFlights) return false;
        const bool end = way == Way::End || way == Way::EndDuringWork || way == Way::EndQuiet;
        return end || (stake != Stake::Places && stake != Stake::WindowList);
    }
    // The way, with the choices it makes before the question (the file, the name).
    void take(Way way) {
        LogbookFiles files(logbookDocument());
        switch (way) {
        case Way::End: ended = logbookDocument().leave(Leaving::End); break;
        case Way::EndDuringWork: {
            const LeaveAnswer a = logbookDocument().ask(Leaving::End, {}, pdbTxt(99950));
            // The work stops at its safe point, then the answer is carried out.
            ended = logbookDocument().carryOut(a, Leaving::End);
            break;
        }
        case Way::EndQuiet:
            windows.quietSwitch = true;
            ended = logbookDocument().leave(Leaving::End);
            break;
        case Way::Open:
            boxes.choices = {1};
            files.openXml(dataDir() + "Zweit.XML", false);
            break;
        case Way::New:
            boxes.fileNames = {dataDir() + "Neu.XML"};
            files.newLogbook();
            break;
        case Way::TakeFlights:
            boxes.choices = {2};
            files.openXml(dataDir() + "Zweit.XML", false);
            break;
        case Way::Restore:
            boxes.choices = {1};
            files.openLogbookFile(dataDir() + "Flugbuch.20230101.XML");
            break;
        }
    }
    static int code(Answer a) {
        switch (a) {
        case Answer::Save: return mb::kIdYes;
        case Answer::DontSave: return mb::kIdNo;
        case Answer::Cancel: return mb::kIdCancel;
        case Answer::Escape: return 0;  // the box dismissed without a button
        case Answer::Close: return mb::kIdCancel;
        }
        return 0;
    }

    test::TempProgramFolder program;
    Boxes boxes;
    Windows windows;
    LocationListPtr places;
    LogbuchPtr logbook;
    bool ended = false;

private:
    TextTable savedTexts_;
};

class EveryWayOut : public WayOut, public ::testing::WithParamInterface<std::tuple<Way, Stake, Answer>> {};

TEST_P(EveryWayOut, NothingGoesBeforeTheAnswerAndCancelKeepsAll) {
    const auto [way, stake, answer] = GetParam();
    make(stake);
    ASSERT_TRUE(stillInHand(stake));
    const LogbuchPtr open = mainLogbuch();
    const QString editedId = windows.edited ? windows.edited->id() : QString();
    // The question names what it is about, as it was when asked.
    const QString line = stake == Stake::Cut          ? pdbTxt1(97106, "@").section('@', 0, 0)
                         : stake == Stake::WindowList ? pdbTxt1(97108, "alps.cup")
                         : windows.edited             ? pdbTxt1(97105, infoZeile(*windows.edited))
                                                      : QString();
    const QMap<QString, QByteArray> before = disk(dataDir());
    boxes.reply = code(answer);
    QString whileUp;
    boxes.whileAsked = [&] { whileUp = differences(before, disk(dataDir())); };
    take(way);

    const bool end = way == Way::End || way == Way::EndDuringWork || way == Way::EndQuiet;
    // Quietly the end saves as Save does, which asks where (the test's dialog is cancelled):
    // only what that could not keep is asked about; the place list is saved quietly.
    const bool asks = atStake(way, stake) && (way != Way::EndQuiet || stake != Stake::Places);
    ASSERT_EQ(boxes.asked.size(), asks ? 1 : 0) << boxes.asked.join(" | ").toStdString();
    EXPECT_TRUE(whileUp.isEmpty()) << "written before the answer: " << whileUp.toStdString();
    if (way == Way::EndQuiet && stake != Stake::WindowList && asks)
        EXPECT_EQ(boxes.asked.first(), pdbTxt(98761));
    if (way == Way::TakeFlights) return;  // its own test below
    if (asks && !line.isEmpty() && (way != Way::EndQuiet || stake == Stake::WindowList))
        EXPECT_TRUE(boxes.asked.first().contains(line)) << boxes.asked.first().toStdString();
    const bool stays = asks && (answer == Answer::Cancel || answer == Answer::Escape || answer == Answer::Close);
    if (stays) {
        // All as it was: the files, the open logbook, and what was at stake.
        EXPECT_EQ(differences(before, disk(dataDir())), QString());
        EXPECT_EQ(mainLogbuch(), open);
        EXPECT_TRUE(stillInHand(stake));
        EXPECT_FALSE(ended);
        return;
    }
    if (end) EXPECT_TRUE(ended);
    else EXPECT_NE(mainLogbuch(), open) << "the way did not go on";
    if (!atStake(way, stake)) return;
    // Kept where Save was answered or the quiet switch saves without a question.
    const bool keep = asks ? answer == Answer::Save : way == Way::EndQuiet;
    const LogbuchPtr saved = Logbuch::readFile(dataDir() + "Flugbuch.XML");
    ASSERT_TRUE(saved);
    switch (stake) {
    case Stake::Import: EXPECT_EQ(saved->count(), keep ? 3 : 2); break;
    case Stake::EditText:
    case Stake::EditList:
    case Stake::EditDate: {
        const FlightPtr f = saved->getFlight(saved->getFlightIndexById(editedId));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->property(windows.property) == windows.value, keep);
        break;
    }
    case Stake::Cut: EXPECT_EQ(saved->count(), keep ? 1 : 2); break;
    case Stake::Places: {
        const LocationListPtr read =
            std::dynamic_pointer_cast<LocationList>(objectFromXmlSerializedFile(dataDir() + "Locations.XML", 50));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->count(), keep ? 1 : 0);
        break;
    }
    case Stake::WindowList: break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryWayOut,
    ::testing::Combine(::testing::Values(Way::End, Way::EndDuringWork, Way::EndQuiet, Way::Open, Way::New,
                                         Way::TakeFlights, Way::Restore),
                       ::testing::Values(Stake::Import, Stake::EditText, Stake::EditList, Stake::EditDate, Stake::Cut,
                                         Stake::Places, Stake::WindowList),
                       ::testing::Values(Answer::Save, Answer::DontSave, Answer::Cancel, Answer::Escape, Answer::Close)),
    [](const auto& info) {
        return std::string(name(std::get<0>(info.param))) + "_" + name(std::get<1>(info.param)) + "_" +
               name(std::get<2>(info.param));
    });

// Taking another logbook's flights leaves nothing: it asks no question, the edit in hand goes
// into its flight, and the cut flight stays on the clipboard.
TEST_F(WayOut, TakingAnotherLogbooksFlightsKeepsWhatIsInHand) {
    make(Stake::EditText);
    make(Stake::Cut);
    boxes.choices = {2};
    LogbookFiles(logbookDocument()).openXml(dataDir() + "Zweit.XML", false);
    EXPECT_TRUE(boxes.asked.isEmpty());
    EXPECT_EQ(mainLogbuch(), logbook);
    EXPECT_EQ(logbook->count(), 2);  // one cut, one taken
    EXPECT_FALSE(windows.pending);
    EXPECT_EQ(windows.edited->property("CLIMATE").toString(), "probe9 föhnig");
    EXPECT_TRUE(logbookDocument().held().cut());
}

}  // namespace
}  // namespace vs
