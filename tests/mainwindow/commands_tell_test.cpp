// Commands end with a word: what they did, or why they did nothing (the airspace check with
// no flight marked and one that finds nothing, Optimise all over flights that have their
// results, the places' country codes with nothing to find, the places window's Import on the
// program's own list); the editor's form of a group edit says how many flights it edits; the
// import's progress says which flight of how many it reads, its summary comes once the list
// shows what it speaks of, and the logbook export's progress counts its files as a stage of
// their own.

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <memory>

#include "airspace/airspace.h"
#include "foundation/formats.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "local_http_server.h"
#include "logbook/logbuch.h"
#include "places/places_settings.h"
#include "places_window_fixture.h"
#include "windows/editors/flight_editor.h"

namespace vs {
namespace {

constexpr int kTextNoFlightMarked = 97701;
constexpr int kTextNoneEntered = 97702;
constexpr int kTextSomeEntered = 97703;
constexpr int kTextNotChecked = 97704;
constexpr int kTextAllOptimisedAlready = 97705;
constexpr int kTextNoCodeMissing = 97707;
constexpr int kTextNoPlaceTakesCode = 97708;
constexpr int kTextCodesNoAnswer = 97709;
constexpr int kTextCodesRefused = 97710;
constexpr int kTextCodesUnchanged = 97712;
constexpr int kTextImportOwnList = 97713;
constexpr int kTextGroupFlights = 97714;
constexpr int kTextImporting = 97715;
constexpr int kTextImportingFlight = 97716;

class CommandsTell : public test::PlacesWindowFixture {
protected:
    // Tracked flights of July 2023, imported and all ticked.
    QList<FlightPtr> trackedFlights(int count, double lat = 47.68) {
        QStringList files;
        for (int day = 1; day <= count; ++day)
            files << flightFile(QStringLiteral("2023-07-%1.igc").arg(day), QDate(2023, 7, day), QTime(10, 0), lat, 11.57);
        window->importFiles(files);
        EXPECT_EQ(logbook->count(), count);
        for (const FlightPtr& f : logbook->flights()) f->setMarked(true);
        window->refreshBrowser(true);
        ui.boxes.clear();
        return logbook->flights();
    }
    QString lastBox() const { return ui.boxes.isEmpty() ? QString() : ui.boxes.last().text; }
};

TEST_F(CommandsTell, TheAirspaceCheckSaysWhatItFoundOrWhyItCheckedNothing) {
    const QList<FlightPtr> flights = trackedFlights(3);
    airspaceAround(45.0, 7.0);  // far from the tracks

    // Nothing marked: nothing to check, and the pilot hears so.
    for (const FlightPtr& f : flights) f->setMarked(false);
    window->runCommand("TestAirspaces");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(lastBox(), pdbTxt(kTextNoFlightMarked));
    EXPECT_EQ(ui.boxes.last().caption, pdbTxt(11013));

    // A check that finds nothing says what it checked; a marked flight without its track is
    // named as not checked.
    const FlightPtr bare = addFlight(QDate(2023, 6, 1), true);
    for (const FlightPtr& f : flights) f->setMarked(true);
    window->refreshBrowser(true);
    ui.boxes.clear();
    window->runCommand("TestAirspaces");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(lastBox(), pdbTxt2(kTextNoneEntered, "3", pdbTxt(97407)) + "\r\n\r\n" + pdbTxt(97409));

    // One that finds some says how many.
    airspaceAround(47.68, 11.57);
    bare->setMarked(false);
    ui.boxes.clear();
    window->runCommand("TestAirspaces");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(lastBox(), pdbTxt3(kTextSomeEntered, "3", pdbTxt1(97408, "2"), "3"));
}

TEST_F(CommandsTell, OptimiseAllOverFlightsThatHaveTheirResultsSaysSo) {
    // Ctrl not held (it would optimise them again), whatever key state an earlier test left.
    setCtrlKeyQuery([] { return false; });
    trackedFlights(2);
    ui.choices = {1};  // all flights
    window->runCommand("OptimizeAll");
    EXPECT_TRUE(ui.boxes.isEmpty()) << "the new results speak for themselves in the list";
    for (const FlightPtr& f : logbook->flights()) ASSERT_TRUE(f->optimizedIgc());

    ui.choices = {1};
    window->runCommand("OptimizeAll");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(lastBox(), pdbTxt1(kTextAllOptimisedAlready, "2"));
    EXPECT_EQ(ui.boxes.last().caption, pdbTxt(12154));

    // Chosen flights without a track: none can be optimised.
    for (const FlightPtr& f : logbook->flights()) f->setMarked(false);
    const FlightPtr bare = addFlight(QDate(2023, 6, 1), true);
    window->refreshBrowser(true);
    listPane()->gotoFlight(bare);
    ui.boxes.clear();
    ui.choices = {2};  // the marked flights
    window->runCommand("OptimizeAll");
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(lastBox(), pdbTxt(12102));
}

// After the check over many ticked flights the editor shows the form of a group edit, as it
// does for them: it says how many flights it edits, not a number of a flight of its own.
TEST_F(CommandsTell, TheGroupFormAfterTheCheckSaysHowManyFlightsItEdits) {
    for (int day = 1; day <= 26; ++day) addFlight(QDate(2023, 5, day), true);
    window->refreshBrowser(true);
    airspaceAround(45.0, 7.0);
    const FlightPtr sixteenth = logbook->getFlight(16);
    ASSERT_TRUE(sixteenth);
    listPane()->gotoFlight(sixteenth);
    for (const FlightPtr& f : logbook->flights()) f->setMarked(true);
    window->runCommand("TestAirspaces");
    QTest::qWait(400);  // the editor follows the list a moment later
    EXPECT_EQ(listPane()->currentFlight(), sixteenth);
    auto* editor = window->findChild<FlightEditor*>();
    ASSERT_TRUE(editor);
    auto* number = qobject_cast<QLabel*>(editor->control(QStringLiteral("INDEX")));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->text(), pdbTxt1(kTextGroupFlights, "26"));

    // A flight of its own shows its number again.
    for (const FlightPtr& f : logbook->flights()) f->setMarked(f == sixteenth);
    editor->reread(sixteenth, true);
    EXPECT_EQ(number->text().trimmed(), "16");
}

// Data > Determine country codes: what it found, or why it found nothing.
TEST_F(CommandsTell, TheCountryCodesSayWhyNothingChanged) {
    test::LocalHttpServer server;
    QByteArray answer = "AT\r\n";
    server.handler = [&answer](const QByteArray&) {
        test::LocalHttpServer::Answer a;
        a.body = answer;
        return a;
    };
    setCountryCodeTable({{"AT", "A"}});
    const QString savedHost = placesSettings().geoNamesHost;
    const QString savedUser = placesSettings().geoNamesUser;
    placesSettings().geoNamesHost = server.url(QString());
    placesSettings().geoNamesUser = "pilot";
    auto place = [](const QString& name, const QString& code) {
        auto p = std::make_shared<Location>();
        p->name = name;
        p->breite = 4750000;
        p->laenge = 1114000;
        p->countryCode = code;
        return p;
    };
    places->locations.append(place("Wank", "A"));
    places->locations.append(place("Kampenwand", "A"));
    window->runCommand("EditLocations");
    DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(d);

    struct Case {
        const char* what;
        int choice;
        QByteArray answer;
        QString told;
    };
    const QList<Case> cases{
        {"every code there", 1, "AT", pdbTxt(kTextNoCodeMissing)},
        {"the same codes found", 2, "AT", pdbTxt1(kTextCodesUnchanged, "2")},
        {"no answer (offline)", 2, "", pdbTxt1(kTextCodesNoAnswer, "2")},
        {"a refusal", 2, "the daily limit for a commercial service", pdbTxt1(kTextCodesRefused, "2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answer = c.answer;
        ui.boxes.clear();
        ui.choices = {c.choice};
        d->runCommand(QStringLiteral("RefreshCountryCodes"));
        ASSERT_EQ(ui.boxes.size(), 1);
        EXPECT_EQ(lastBox(), c.told);
        EXPECT_EQ(ui.boxes.last().caption, pdbTxt(14143));
    }
    // Nothing that takes a code.
    places->locations.clear();
    d->runCommand(QStringLiteral("LoadAll"));
    ui.boxes.clear();
    ui.choices = {2};
    d->runCommand(QStringLiteral("RefreshCountryCodes"));
    EXPECT_EQ(lastBox(), pdbTxt(kTextNoPlaceTakesCode));

    placesSettings().geoNamesHost = savedHost;
    placesSettings().geoNamesUser = savedUser;
    setCountryCodeTable({});
}

TEST_F(CommandsTell, ImportOnTheProgramsOwnListSaysWhyItTakesNothing) {
    window->runCommand("EditLocations");
    DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(d);
    ui.boxes.clear();
    d->runCommand(QStringLiteral("Import"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(lastBox(), pdbTxt(kTextImportOwnList));
    EXPECT_EQ(ui.boxes.last().caption, pdbTxt(14095));
}

TEST_F(CommandsTell, TheImportSaysWhichFlightOfHowManyAndSummarisesWhatTheListShows) {
    const QString twice = flightFile("2023-07-01.igc", QDate(2023, 7, 1), QTime(10, 0));
    window->importFiles({twice});
    ASSERT_EQ(logbook->count(), 1);
    QStringList files{twice};
    for (int day = 2; day <= 4; ++day)
        files << flightFile(QStringLiteral("2023-07-0%1.igc").arg(day), QDate(2023, 7, day), QTime(10, 0));
    ui.progressSteps.clear();
    ui.progressSpecs.clear();
    ui.boxes.clear();
    // What the list shows while the summary stands.
    QString countWhileTold;
    ui.whileShowing = [&] { countWhileTold = window->statusText("COUNT"); };
    window->importFiles(files);
    ui.whileShowing = {};
    ASSERT_EQ(logbook->count(), 4);

    ASSERT_FALSE(ui.progressSpecs.isEmpty());
    EXPECT_EQ(ui.progressSpecs.first().lines, QStringList{pdbTxt1(kTextImporting, "3")});
    QStringList steps;
    for (int i = 0; i < 3; ++i)
        steps << pdbTxt3(kTextImportingFlight, QString::number(i + 1), "3",
                         QStringLiteral("2023-07-0%1.igc").arg(i + 2));
    EXPECT_EQ(ui.progressSteps.mid(0, 3), steps);

    // "... the newest of them is shown and marked": the list shows them as the box says it.
    ASSERT_EQ(ui.boxes.size(), 1) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(lastBox().endsWith(pdbTxt(12030))) << lastBox().toStdString();
    EXPECT_EQ(countWhileTold, "4 / 4 [1]");
}

// A progress as the program's window shows it: the share of its steps done at each text.
class ProgressShares : public Progress {
public:
    ProgressShares(qint64 steps, QList<std::pair<int, QString>>& shown) : steps_(steps), shown_(shown) {}
    void update(const QString& step) override {
        ++done_;
        shown_.append({static_cast<int>(done_ > steps_ ? 100 : done_ * 100 / steps_), step});
    }
    void advance(qint64) override {}
    void end() override {}
    void reset(qint64 steps) override {
        steps_ = std::max<qint64>(1, steps);
        done_ = 0;
    }
private:
    qint64 steps_;
    qint64 done_ = 0;
    QList<std::pair<int, QString>>& shown_;
};

class SharesUi : public test::RecordingUi {
public:
    QList<std::pair<int, QString>> shown;
    std::unique_ptr<Progress> startProgress(const ProgressSpec& spec) override {
        return std::make_unique<ProgressShares>(std::max<qint64>(1, spec.steps), shown);
    }
};

TEST_F(CommandsTell, TheLogbookZipCountsItsFilesAsAStageOfTheirOwn) {
    trackedFlights(3);
    for (const FlightPtr& f : logbook->flights()) f->setMarked(false);
    SharesUi shares;
    setUiServices(&shares);
    shares.fileNames = {data("Export.zip")};
    shares.choices = {1};  // all flights
    window->runCommand("ExportAsZIP");
    setUiServices(&ui);
    ASSERT_TRUE(QFileInfo::exists(data("Export.zip")));
    // No name changes under a bar standing at 100 %: each stage ends at its last step.
    QStringList namesAtTheEnd;
    for (qsizetype i = 0; i + 1 < shares.shown.size(); ++i)
        if (shares.shown[i].first == 100 && shares.shown[i + 1].first == 100)
            namesAtTheEnd << shares.shown[i + 1].second;
    EXPECT_TRUE(namesAtTheEnd.isEmpty()) << namesAtTheEnd.join(" | ").toStdString();
    bool filesShown = false;
    for (const auto& [share, text] : shares.shown) filesShown = filesShown || text.endsWith(".igc", Qt::CaseInsensitive);
    EXPECT_TRUE(filesShown);
}

}  // namespace
}  // namespace vs
