// Airspace files as the places window opens them: every airspace they hold can be shown,
// whatever its class (G, UNC and others the class table lacks), an export of all airspaces
// writes every one shown and names what it leaves out, and a list that is as its file holds
// it is never asked about as "not saved".

#include <QComboBox>
#include <deque>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "airspace/openair_import.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "ui/small_controls.h"
#include "box_shots.h"
#include "places_window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "windows/placeviews/export_targets.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

// The outline of the n-th airspace (n < 10): a box of 4' by 6', 6' north of the one before.
QByteArray square(int n) {
    const QByteArray south = "46:" + QByteArray::number(n * 6).rightJustified(2, '0') + ":00 N ";
    const QByteArray north = "46:" + QByteArray::number(n * 6 + 4).rightJustified(2, '0') + ":00 N ";
    return "DP " + south + "014:00:00 E\nDP " + north + "014:00:00 E\nDP " + north + "014:06:00 E\nDP " + south +
           "014:06:00 E\n";
}

// Seven airspaces: a control zone, the prohibited, restricted and danger areas, classes G and
// UNC that the class table lacks, and one of class X that no airspace file takes.
QByteArray airspaceFile() {
    const char* rows[][2] = {{"CTR", "LJLJ CTR"},     {"P", "LJP1 Krsko"}, {"R", "LJR2 Kocevje"},
                             {"Q", "LJD3 Postojna"}, {"G", "LJ Radovljica G"}, {"UNC", "LJ Bovec Gliding"},
                             {"X", "Drawn area"}};
    QByteArray text;
    int n = 0;
    for (const auto& [klasse, name] : rows)
        text += QByteArray("AC ") + klasse + "\nAN " + name + "\nAL GND\nAH 3000ft AMSL\n" + square(n++);
    return text;
}

class PlacesAllAirspaces : public test::PlacesWindowFixture {
protected:
    // A place file opened through the main window: a places window of its own.
    DlgLocations* openFile(const QString& path) {
        window->importFiles({path});
        return dialogNamed(QStringLiteral("DLGLOCATIONS1"));
    }
    DlgLocations* openFile(const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, text));
        return openFile(path);
    }
    // The classes of the rows shown, in alphabetical order.
    static std::string shownClasses(DlgLocations& d) {
        QStringList classes;
        for (int n = 1; n <= d.mainListAdapter()->itemCount(); ++n) classes << d.mainListAdapter()->getItemValue(n)->klasse();
        classes.sort();
        return classes.join(',').toStdString();
    }
    // The row of the airspace of that class alone chosen, as a click chooses it.
    static void choose(DlgLocations& d, const QString& klasse) {
        LocationListAdapter* a = d.mainListAdapter();
        a->clearSelection();
        for (int n = 1; n <= a->itemCount(); ++n)
            if (a->getItemValue(n)->klasse() == klasse) {
                a->setCurrentItemNo(n);
                a->selectItem(n);
            }
    }
    // "Save all as airspaces" into the airspace file (the second target) of that name; the
    // classes written, in alphabetical order.
    std::string saveAllAsAirspaceFile(DlgLocations& d, const QString& name) {
        ui.boxes.clear();
        ui.choices = {2};
        ui.fileNames = {dataDir() + "AIRSPACES/" + name};
        d.runCommand(QStringLiteral("SaveAllAsAirspaces"));
        QFile file(dataDir() + "AIRSPACES/" + name);
        if (!file.open(QIODevice::ReadOnly)) return "no file";
        QStringList classes;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("AC ")) classes << QString::fromLatin1(line.mid(3).trimmed());
        classes.sort();
        return classes.join(',').toStdString();
    }
    QString lastBox() const { return ui.boxes.isEmpty() ? QString() : ui.boxes.last().text; }
};

TEST_F(PlacesAllAirspaces, EveryClassOfAFileCanBeShownTheOnesTheTableLacksUnderTheirOwnEntry) {
    currentConfig()->ownMaps = true;  // the airspaces drawn, for the picture
    DlgLocations* d = openFile("slovenia.txt", airspaceFile());
    ASSERT_TRUE(d);
    ASSERT_EQ(d->locationList()->count(), 7);

    // "All airspaces" is all of them.
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    EXPECT_EQ(shownClasses(*d), "CTR,G,P,Q,R,UNC,X");
    EXPECT_EQ(d->mainListBox()->countBoxes().value(1)->text(), "7");

    // The settings' classes leave G and UNC out; the filter list offers them as one entry of
    // their own, last, which the pilot picks to show them.
    d->runCommand(QStringLiteral("AirspaceFilter_Config"));
    EXPECT_EQ(shownClasses(*d), "CTR,P,Q,R");
    QComboBox* classes = d->airspaceFilterCombo();
    const int others = classes->count() - 1;
    ASSERT_EQ(classes->itemText(others), "   " + pdbTxt(99040));
    classes->setCurrentIndex(others);
    emit classes->activated(others);
    EXPECT_EQ(shownClasses(*d), "CTR,G,P,Q,R,UNC");
    EXPECT_TRUE(classes->itemText(0).endsWith("," + pdbTxt(99040))) << classes->itemText(0).toStdString();
    EXPECT_EQ(classes->itemText(classes->count() - 1), "+ " + pdbTxt(99040));
    // Picked again: hidden again.
    classes->setCurrentIndex(classes->count() - 1);
    emit classes->activated(classes->count() - 1);
    EXPECT_EQ(shownClasses(*d), "CTR,P,Q,R");

    const QString shots = qEnvironmentVariable("VS_SHOTS");
    if (shots.isEmpty()) return;
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    d->runCommand(QStringLiteral("SelectAll"));
    d->showSelectedLocationsNow();
    d->show();
    d->resize(1100, 700);
    QTest::qWait(300);  // the count boxes follow the choice a moment later
    d->grab().save(shots + "/places_all_airspaces_shown.png");
}

// A file loaded in the places window is marked whole and drawn; the settings' classes hide G,
// UNC and X. "All airspaces" shows them marked and drawn too, as does the entry of the other
// classes; a choice of the pilot's own stays as it is.
TEST_F(PlacesAllAirspaces, AllAirspacesMarksAndDrawsEveryAirspaceOfAListLoadedWhole) {
    currentConfig()->ownMaps = true;
    window->runCommand("EditLocations");
    DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(d);
    LocationListAdapter* a = d->mainListAdapter();
    const QString path = program.path() + "incoming/slovenia.txt";
    ASSERT_TRUE(test::writeFile(path, airspaceFile()));
    const auto load = [&](const QString& file) {
        ui.answers = {mb::kIdYes};
        ui.fileNames = {file};
        d->runCommand(QStringLiteral("LoadWayPointList"));
        d->runCommand(QStringLiteral("AirspaceFilter_Config"));
    };
    const auto drawn = [&] {
        d->showSelectedLocationsNow();
        QStringList classes;
        for (const AirspacePtr& s : d->airspaces()) classes << s->klasse();
        classes.sort();
        return classes.join(',').toStdString();
    };
    load(path);
    ASSERT_EQ(d->locationList()->count(), 7);
    EXPECT_EQ(a->selectedCount(), 4);
    EXPECT_EQ(drawn(), "CTR,P,Q,R");

    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    EXPECT_EQ(a->itemCount(), 7);
    EXPECT_EQ(a->selectedCount(), 7);
    EXPECT_EQ(drawn(), "CTR,G,P,Q,R,UNC,X");
    // The count boxes follow the choice a moment later (longer on a busy machine).
    const QString counted = "7 " + pdbTxt(98860) + " 7";
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->mainListBox()->countBoxes().value(0)->text() == counted; }, 5000))
        << d->mainListBox()->countBoxes().value(0)->text().toStdString();

    // None shown, then all: still the whole list.
    d->runCommand(QStringLiteral("AirspaceFilter_None"));
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    EXPECT_EQ(a->selectedCount(), 7);

    // The entry of the other classes shows G and UNC marked too.
    load(path);
    ASSERT_EQ(a->selectedCount(), 4);
    QComboBox* classes = d->airspaceFilterCombo();
    const int others = classes->count() - 1;
    classes->setCurrentIndex(others);
    emit classes->activated(others);
    EXPECT_EQ(a->itemCount(), 6);
    EXPECT_EQ(a->selectedCount(), 6);

    // One airspace chosen by the pilot: the others shown are not marked for it.
    load(path);
    choose(*d, "CTR");
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    EXPECT_EQ(a->itemCount(), 7);
    EXPECT_EQ(a->selectedCount(), 1);
    EXPECT_EQ(drawn(), "CTR");

    const QString shots = qEnvironmentVariable("VS_SHOTS");
    if (shots.isEmpty()) return;
    load(path);
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    d->show();
    d->resize(1100, 700);
    QTest::qWait(300);
    d->showSelectedLocationsNow();
    QTest::qWait(700);
    d->grab().save(shots + "/places_all_airspaces_marked.png");
}

// The public OpenAir files loaded in the places window: "All airspaces" marks every airspace.
TEST_F(PlacesAllAirspaces, AllAirspacesOfThePublicFilesAreMarked) {
    window->runCommand("EditLocations");
    DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(d);
    for (const char* name : {"openair.txt", "openair_2.txt", "sample.txt"}) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(VS_SHARED_DATA "/openair/") + QLatin1String(name);
        if (!QFileInfo::exists(path)) GTEST_SKIP() << "the public OpenAir files are not here: " << path.toStdString();
        ui.answers = {mb::kIdYes};
        ui.fileNames = {path};
        d->runCommand(QStringLiteral("LoadWayPointList"));
        d->runCommand(QStringLiteral("AirspaceFilter_Config"));
        const int read = d->locationList()->countAirspaces();
        ASSERT_GT(read, d->mainListAdapter()->itemCount());
        d->runCommand(QStringLiteral("AirspaceFilter_All"));
        EXPECT_EQ(d->mainListAdapter()->itemCount(), read);
        EXPECT_EQ(d->mainListAdapter()->selectedCount(), read);
    }
}

TEST_F(PlacesAllAirspaces, SavingAllAirspacesWritesEveryOneShownAndNamesWhatItLeavesOutAndWhy) {
    DlgLocations* d = openFile("slovenia.txt", airspaceFile());
    ASSERT_TRUE(d);
    // All shown: all written but the one of class X, which is named with its reason.
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    EXPECT_EQ(saveAllAsAirspaceFile(*d, "all.txt"), "CTR,G,P,Q,R,UNC");
    EXPECT_TRUE(lastBox().startsWith(pdbTxt2(99610, "6", dataDir() + "AIRSPACES/all.txt")))
        << lastBox().toStdString();
    EXPECT_TRUE(lastBox().contains(pdbTxt(99042) + "\n" + pdbTxt2(99043, "1", "X"))) << lastBox().toStdString();
    EXPECT_FALSE(lastBox().contains(pdbTxt(99041)));

    // The settings' classes: what the filters hide is named with its classes, not passed over.
    d->runCommand(QStringLiteral("AirspaceFilter_Config"));
    EXPECT_EQ(saveAllAsAirspaceFile(*d, "shown.txt"), "CTR,P,Q,R");
    EXPECT_TRUE(lastBox().contains(pdbTxt(99041) + "\n" + pdbTxt2(99043, "3", "G, UNC, X"))) << lastBox().toStdString();
}

// The public OpenAir files: each airspace read shows with "all airspaces", and the airspace
// file written holds each one but those the message names.
// More places selected than the map shows: the note says what they are, airspaces, places or
// both, by the ones the map counted, in each language.
TEST_F(PlacesAllAirspaces, TheNoteOnTooManySelectedNamesAirspacesAsAirspaces) {
    currentConfig()->ownMaps = true;
    currentConfig()->maxElements = 3;
    // The pilot's list: six airspaces and six take-off places among them.
    const QString path = program.path() + "incoming/six.txt";
    QByteArray text;
    for (int n = 0; n < 6; ++n) text += "AC R\nAN Area " + QByteArray::number(n) + "\nAL GND\nAH FL95\n" + square(n);
    ASSERT_TRUE(test::writeFile(path, text));
    importOpenAirspaceFile(*places, path, true);
    for (int n = 0; n < 6; ++n) {
        auto p = std::make_shared<Location>();
        p->name = QStringLiteral("Site %1").arg(n);
        p->breite = 4610000 + n * 1000;
        p->laenge = 1420000;
        p->start = true;
        places->addLocationDirect(p, false);
    }
    window->runCommand("EditLocations");
    DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
    ASSERT_TRUE(d);
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    LocationListAdapter* a = d->mainListAdapter();
    ASSERT_EQ(a->itemCount(), 12);
    // The note shown for the rows chosen: all airspaces, all places, or three of each.
    const auto noteFor = [&](int airspaces, int sites) {
        a->clearSelection();
        for (int n = 1; n <= a->itemCount(); ++n) {
            const LocationPtr p = a->getItemValue(n);
            int& left = p->isAirspace() ? airspaces : sites;
            if (left-- <= 0) continue;
            if (a->selectedCount() == 0) a->setCurrentItemNo(n);
            a->selectItem(n);
        }
        ui.boxes.clear();
        d->showSelectedLocationsNow();
        return ui.boxTexts().join(" | ").toStdString();
    };
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(QString::fromLatin1(language));
        const auto note = [](int number) { return pdbTxt(number).replace("%1", "3").toStdString(); };
        EXPECT_EQ(noteFor(6, 0), note(99937));
        EXPECT_EQ(noteFor(0, 6), note(13473));
        EXPECT_EQ(noteFor(3, 3), note(99938));
        EXPECT_NE(pdbTxt(99937), pdbTxt(13473));
    }
    // Pictures of the notes, only with VS_SHOTS naming the folder.
    if (const QString folder = qEnvironmentVariable("VS_SHOTS"); !folder.isEmpty()) {
        d->show();
        test::BoxShots shots(d, ui, folder);
        for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
            window->switchToLanguage(QString::fromLatin1(language));
            shots.name = QStringLiteral("places_note_airspaces_") + QLatin1String(language);
            noteFor(6, 0);
            shots.name = QStringLiteral("places_note_both_") + QLatin1String(language);
            noteFor(3, 3);
        }
    }
    window->switchToLanguage(QStringLiteral("ENGLISH"));
}

TEST_F(PlacesAllAirspaces, EveryAirspaceOfThePublicFilesShowsAndIsWrittenOrNamed) {
    const QString shared = QStringLiteral(VS_SHARED_DATA "/openair/");
    for (const char* name : {"openair.txt", "openair_2.txt", "sample.txt"}) {
        SCOPED_TRACE(name);
        const QString path = shared + QLatin1String(name);
        if (!QFileInfo::exists(path)) {
            GTEST_SKIP() << "the public OpenAir files are not here: " << path.toStdString();
        }
        DlgLocations* d = openFile(path);
        ASSERT_TRUE(d);
        const int read = d->locationList()->countAirspaces();
        ASSERT_GT(read, 0);
        d->runCommand(QStringLiteral("AirspaceFilter_All"));
        EXPECT_EQ(d->mainListAdapter()->itemCount(), read);
        const std::string written = saveAllAsAirspaceFile(*d, QStringLiteral("copy_") + QLatin1String(name));
        int leftOut = 0;
        for (const LocationPtr& p : d->locationList()->locations)
            if (!LocationList::writesToOpenAir(*p, false, true, false)) ++leftOut;
        EXPECT_EQ(QString::fromStdString(written).split(',').size() + leftOut, read) << written;
        EXPECT_FALSE(lastBox().contains(pdbTxt(99041)));
        EXPECT_EQ(lastBox().contains(pdbTxt(99042)), leftOut > 0) << lastBox().toStdString();
        ui.answers = {mb::kIdYes};
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "Save all as airspaces" into the program's own place list format shows the saved list at
// once: the changed list it replaces went into that file whole, so nothing asks whether to
// drop it.
TEST_F(PlacesAllAirspaces, AListSavedWholeMakesWayForItsFileWithoutAQuestion) {
    DlgLocations* d = openFile("slovenia.txt", airspaceFile());
    ASSERT_TRUE(d);
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    // The drawn area taken out: the list is no longer what its file holds.
    choose(*d, "X");
    d->runCommand(QStringLiteral("Remove"));
    ASSERT_EQ(d->locationList()->count(), 6);
    ui.boxes.clear();
    ui.choices = {1};
    ui.fileNames = {dataDir() + "WAYPOINTS/Slovenia.XML"};
    d->runCommand(QStringLiteral("SaveAllAsAirspaces"));
    EXPECT_FALSE(askedAsUnsaved()) << ui.boxTexts().join(" | ").toStdString();
    ASSERT_TRUE(d->locationList()->hasOwnFile());
    EXPECT_EQ(d->locationList()->count(), 6);
    EXPECT_TRUE(QFileInfo(d->locationList()->fullPath()).fileName().compare("Slovenia.xml", Qt::CaseInsensitive) == 0)
        << d->locationList()->fullPath().toStdString();
}

// A list read from a place file is what that file holds until the pilot changes it: another
// list replaces it without a question, a numbered route the program read from it included.
// Changed, it is asked about.
TEST_F(PlacesAllAirspaces, OnlyAChangedListReadFromAFileIsAskedAboutAsNotSaved) {
    const QByteArray header = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n";
    const QString next = program.path() + "incoming/next.cup";
    ASSERT_TRUE(test::writeFile(next, header + "\"Brauneck\",\"BRA\",DE,4740.000N,01131.000E,1500.0m,1,,,,\r\n"));
    const struct {
        const char* name;
        QByteArray text;
        bool route;
    } files[] = {
        {"alps.cup", header + "\"Kampenwand\",\"KAM\",DE,4745.000N,01221.000E,1460.0m,1,,,,\r\n"
                              "\"Hochfelln\",\"HFE\",DE,4745.800N,01234.000E,1670.0m,1,,,,\r\n", false},
        {"task.cup", header + "\"WP001\",\"WP001\",A,4739.600N,01224.000E,930.0m,1,,,,\r\n"
                              "\"WP002\",\"WP002\",A,4740.800N,01227.000E,1200.0m,1,,,,\r\n"
                              "\"WP003\",\"WP003\",A,4738.400N,01219.200E,660.0m,1,,,,\r\n", true},
        {"slovenia.txt", airspaceFile(), false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        DlgLocations* d = openFile(QString::fromLatin1(f.name), f.text);
        ASSERT_TRUE(d);
        ASSERT_EQ(d->locationList()->hasRoutePoint(), f.route);
        const LocationListPtr read = d->locationList();
        // Unchanged: replaced without a question.
        ui.boxes.clear();
        ui.answers = {mb::kIdNo};
        ui.fileNames = {next};
        d->runCommand(QStringLiteral("LoadWayPointList"));
        EXPECT_FALSE(askedAsUnsaved()) << ui.boxTexts().join(" | ").toStdString();
        EXPECT_TRUE(d->locationList() != read);
        // Changed (a place taken out): asked, and "No" keeps it.
        d->mainListAdapter()->clearSelection();
        d->mainListAdapter()->setCurrentItemNo(1);
        d->mainListAdapter()->selectItem(1);
        d->runCommand(QStringLiteral("Remove"));
        ASSERT_EQ(d->locationList()->count(), 0);
        ui.boxes.clear();
        ui.answers = {mb::kIdNo};
        ui.fileNames = {next};
        d->runCommand(QStringLiteral("LoadWayPointList"));
        EXPECT_TRUE(askedAsUnsaved());
        ui.answers = {mb::kIdYes};
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An export of airspaces counts airspaces, not places, in each language, and one of places
// and airspaces together counts each kind on a line of its own.
TEST_F(PlacesAllAirspaces, AnExportCountsAirspacesAsAirspacesInEachLanguage) {
    DlgLocations* d = openFile("slovenia.txt", airspaceFile());
    ASSERT_TRUE(d);
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    const struct {
        const char* language;
        const char* counted;  // six airspaces written
    } cases[] = {{"FRENCH", "6 espaces aériens exportés"}, {"GERMAN", "6 Lufträume exportiert"},
                 {"ENGLISH", "6 airspaces exported"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(window->runCommand(QStringLiteral("Switch2") + QLatin1String(c.language)));
        const QString name = QStringLiteral("all_") + currentLanguage().toLower() + QStringLiteral(".txt");
        EXPECT_EQ(saveAllAsAirspaceFile(*d, name), "CTR,G,P,Q,R,UNC");
        ASSERT_FALSE(ui.boxes.isEmpty());
        EXPECT_TRUE(lastBox().startsWith(QString::fromUtf8(c.counted))) << lastBox().toStdString();
        EXPECT_FALSE(lastBox().contains(pdbTxt(14060), Qt::CaseInsensitive)) << lastBox().toStdString();
        EXPECT_EQ(ui.boxes.last().caption, pdbTxt(99615));
        // One airspace alone: "1 airspace".
        choose(*d, QStringLiteral("CTR"));
        ui.boxes.clear();
        ui.choices = {2};
        ui.fileNames = {dataDir() + "AIRSPACES/one_" + name};
        d->runCommand(QStringLiteral("SaveAsAirspaces"));
        EXPECT_TRUE(lastBox().startsWith(pdbTxt1(99611, dataDir() + "AIRSPACES/one_" + name))) << lastBox().toStdString();
    }
    // Places and airspaces into the program's own file: each kind counted.
    auto start = std::make_shared<Location>();
    start->name = QStringLiteral("Dobrca");
    start->breite = 4635000;
    start->laenge = 1420000;
    start->start = true;
    d->locationList()->addLocation(start, false, false);
    d->fillLocationsFrom(d->locationList());
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    ui.boxes.clear();
    ui.answers = {mb::kIdYes, mb::kIdYes};
    ui.choices = {1};
    ui.fileNames = {dataDir() + "WAYPOINTS/both.XML"};
    d->runCommand(QStringLiteral("SaveAllAsArea"));
    // The file as written (its ending in the case the export gives it).
    const QStringList written = QDir(dataDir() + "WAYPOINTS").entryList({"both.*"});
    ASSERT_EQ(written.size(), 1);
    const QString told = pdbTxt1(99612, dataDir() + "WAYPOINTS/" + written.first()) + "\n" + pdbTxt1(99044, "1") + "\n" +
                         pdbTxt1(99613, "7");
    EXPECT_TRUE(ui.boxTexts().contains(told)) << ui.boxTexts().join(" | ").toStdString();
}

// A list changed since its file and written whole into a CUP or an OziExplorer file is saved
// there: another list replaces it without a question, and written again unchanged the file is
// the same to the byte. A list the file holds only in part (an airspace in a CUP) is still asked
// about.
TEST_F(PlacesAllAirspaces, AListWrittenWholeToACupOrWaypointFileIsSavedThere) {
    const QByteArray header = "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n";
    const QByteArray alps = header + "\"Kampenwand\",\"KAM\",DE,4745.000N,01221.000E,1460.0m,1,,,,\r\n"
                                     "\"Hochfelln\",\"HFE\",DE,4745.800N,01234.000E,1670.0m,1,,,,\r\n"
                                     "\"Rossfeld\",\"ROS\",DE,4737.000N,01303.000E,1540.0m,1,,,,\r\n";
    const QString next = program.path() + "incoming/next.cup";
    ASSERT_TRUE(test::writeFile(next, header + "\"Brauneck\",\"BRA\",DE,4740.000N,01131.000E,1500.0m,1,,,,\r\n"));
    // The place of the target of that kind among the waypoint targets the export offers.
    const auto targetOf = [](int kind, bool airspaces = false) {
        const QList<ExportTarget> targets = fileTargets(ExportFlags{false, true, airspaces}, pdbTxt(14060));
        for (qsizetype i = 0; i < targets.size(); ++i)
            if (targets.at(i).kind == kind) return int(i) + 1;
        return 0;
    };
    const struct {
        const char* what;
        int kind;
        std::deque<int> more;  // the format's own choices: the waypoints alone, short names
        const char* ending;
    } formats[] = {{"CUP", exportkind::kCup, {}, ".cup"}, {"OziExplorer", exportkind::kOzi, {1, 1}, ".wpt"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.what);
        DlgLocations* d = openFile("alps.cup", alps);
        ASSERT_TRUE(d);
        d->mainListAdapter()->clearSelection();
        d->mainListAdapter()->setCurrentItemNo(1);
        d->mainListAdapter()->selectItem(1);
        d->runCommand(QStringLiteral("Remove"));
        ASSERT_EQ(d->locationList()->count(), 2);
        ASSERT_TRUE(d->listUnsaved());
        const QString written = dataDir() + "WAYPOINTS/alps_saved" + f.ending;
        const auto save = [&] {
            ui.boxes.clear();
            ui.choices = {targetOf(f.kind)};
            for (const int c : f.more) ui.choices.push_back(c);
            ui.answers = {mb::kIdYes};  // replacing the file of the first write
            ui.fileNames = {written};
            d->runCommand(QStringLiteral("SaveAllAsWaypoints"));
        };
        save();
        ASSERT_TRUE(QFileInfo::exists(written)) << ui.boxTexts().join(" | ").toStdString();
        EXPECT_FALSE(d->listUnsaved());
        const auto bytes = [&written] {
            QFile file(written);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray first = bytes();
        save();
        EXPECT_EQ(bytes(), first);
        EXPECT_FALSE(d->listUnsaved());
        ui.boxes.clear();
        ui.answers = {mb::kIdNo};
        ui.fileNames = {next};
        d->runCommand(QStringLiteral("LoadWayPointList"));
        EXPECT_FALSE(askedAsUnsaved()) << ui.boxTexts().join(" | ").toStdString();
        EXPECT_EQ(d->locationList()->count(), 1);
        ui.answers = {mb::kIdYes};
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // An airspace beside the places: the CUP holds the places alone.
    DlgLocations* d = openFile("slovenia.txt", airspaceFile());
    ASSERT_TRUE(d);
    d->runCommand(QStringLiteral("AirspaceFilter_All"));
    auto extra = std::make_shared<Location>();
    extra->name = "Kobala";
    extra->breite = 4617000;
    extra->laenge = 1374000;
    d->locationList()->addLocation(extra, true, true, QString());
    d->mainListAdapter()->refreshAll();
    ASSERT_TRUE(d->listUnsaved());
    ui.choices = {targetOf(exportkind::kCup, true)};
    ui.fileNames = {dataDir() + "WAYPOINTS/mixed.cup"};
    d->runCommand(QStringLiteral("SaveAllAsArea"));
    EXPECT_TRUE(d->listUnsaved());
    ui.answers = {mb::kIdYes};
}

}  // namespace
}  // namespace vs

namespace vs {
namespace {
// The public CUP files read, looked through (rows chosen, the map drawn) and left unchanged:
// an OpenAir file replaces them without a question, and the window closes without one.
TEST_F(PlacesAllAirspaces, APublicCupFileLookedThroughIsNotAskedAboutAsNotSaved) {
    const QString shared = QStringLiteral(VS_SHARED_DATA "/");
    const QString openAir = shared + "openair/openair.txt";
    for (const char* name : {"waypoints/waypoints.cup", "waypoints/waypoints3.cup", "waypoints/simple.cup"}) {
        SCOPED_TRACE(name);
        const QString path = shared + QLatin1String(name);
        if (!QFileInfo::exists(path) || !QFileInfo::exists(openAir))
            GTEST_SKIP() << "the public files are not here: " << path.toStdString();
        for (const bool fromMenu : {false, true}) {
            SCOPED_TRACE(fromMenu ? "loaded in the program's places window" : "opened as a file");
            DlgLocations* d = openPlaceFile(path, fromMenu);
            ASSERT_TRUE(d);
            ASSERT_GT(d->locationList()->count(), 0);
            d->show();
            QTest::qWait(200);
            LocationListAdapter* a = d->mainListAdapter();
            d->autoSortCheck()->setChecked(true);
            for (int n = 1; n <= a->itemCount(); ++n) {
                a->clearSelection();
                a->setCurrentItemNo(n);
                a->selectItem(n);
                d->onMainListBoxSelect();
                d->showSelectedLocationsNow();
            }
            d->runCommand(QStringLiteral("AirspaceFilter_All"));
            expectLeftWithoutQuestion(d, openAir);
        }
    }
}
}  // namespace
}  // namespace vs
