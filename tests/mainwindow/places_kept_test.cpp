// What the pilot keeps in the place list stays as it is through the places window's editors:
// an airspace's limits through an untouched OK, a place's country code the country table does
// not know, and a neighbouring place that a new place of another name would overwrite. Each is
// read back from the pilot's place list file as the program saves it.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <tuple>

#include "airspace/airspace.h"
#include "airspace/airspace_class_table.h"
#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "foundation/yes_no_cancel.h"
#include "places/airspace_point.h"
#include "places/places_classes.h"
#include "ui/qt_ui_services.h"
#include "box_shots.h"
#include "places_window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

const QString kBuildFolder = QStringLiteral(VS_BUILD_DIR "/");

class PlacesKept : public test::PlacesWindowFixture {
protected:
    // The places window on the pilot's own list.
    DlgLocations* programsWindow() {
        window->runCommand("EditLocations");
        return dialogNamed(QStringLiteral("DLGLOCATIONS"));
    }
    // A place file opened through the main window: a places window of its own.
    DlgLocations* openFile(const QString& name, const QByteArray& text) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(test::writeFile(path, text));
        window->importFiles({path});
        return dialogNamed(QStringLiteral("DLGLOCATIONS1"));
    }
    // The pilot's list as the program saves it, read back from its file.
    LocationListPtr stored() {
        EXPECT_TRUE(window->placesChanged());
        window->runCommand("SaveForced");
        EXPECT_FALSE(window->placesChanged());
        return readLocationListFile(dataDir() + "Locations.XML");
    }
    static LocationPtr named(const LocationListPtr& list, const QString& name) {
        if (list)
            for (const LocationPtr& p : list->locations)
                if (p && p->name == name) return p;
        return nullptr;
    }
    static LocationPtr place(const QString& area, const QString& name, const QString& code, double lat,
                             double lon, int alt) {
        auto p = std::make_shared<Location>();
        p->area = area;
        p->name = name;
        p->shortName = code;
        p->breite = qRound(lat * 100000);
        p->laenge = qRound(lon * 100000);
        p->hoehe = alt;
        p->start = true;
        p->countryCode = QStringLiteral("GER");
        return p;
    }
    // The place editor on that place of the window's list, the work done in it before it
    // closes (by Add/Change, or by the work itself).
    static void editPlace(DlgLocations* d, const LocationPtr& p, std::function<void(DlgAddLocation&)> work) {
        test::whenShown<DlgAddLocation>(std::move(work));
        d->mainListAdapter()->edit(p);
    }
};

// ---- the airspace editor's limits ------------------------------------------------------------

// "1000ft AGL" and "4500ft AMSL" are longer than the eight characters the limit fields once
// held: an untouched OK stores them as written, still above ground; a limit the pilot types is
// taken whole ("1500FT GND" stays on the ground) or, when it does not fit, refused with a word
// and the dialog stays open.
TEST_F(PlacesKept, AnAirspaceKeepsItsLimitsUnlessThePilotTypesNewOnes) {
    DlgLocations* file = openFile("limits.txt", "AC D\nAN Kempten TMZ\nAL 1000ft AGL\nAH 4500ft AMSL\n"
                                                "DP 47:40:00 N 010:10:00 E\nDP 47:50:00 N 010:10:00 E\n"
                                                "DP 47:50:00 N 010:30:00 E\nDP 47:40:00 N 010:30:00 E\n");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->locationList()->count(), 1);
    const LocationPtr loaded = file->locationList()->locations[0];
    test::whenShown<DlgAddAirspace>([this](DlgAddAirspace& dialog) {
        EXPECT_EQ(dialog.floorEdit()->text(), "1000ft AGL");
        EXPECT_EQ(dialog.ceilingEdit()->text(), "4500ft AMSL");
        test::grabToPng(&dialog, program.path(), "airspace_limits_untouched");
        // Only the information changes: the limits stay as they were read.
        dialog.infoEdit()->setText("Langen Info 123.925");
        dialog.pshAdd();
    });
    file->mainListAdapter()->edit(loaded);

    // The edit reached the pilot's list, and its file holds the limits as they were read.
    LocationListPtr saved = stored();
    auto kept = std::dynamic_pointer_cast<Airspace>(named(saved, "Kempten TMZ"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->floor(), "1000ft AGL");
    EXPECT_EQ(kept->ceiling(), "4500ft AMSL");
    EXPECT_TRUE(kept->isUntergrenzeAgl());
    EXPECT_EQ(kept->untergrenze(), 1000);
    EXPECT_FALSE(kept->isObergrenzeAgl());
    EXPECT_EQ(kept->obergrenze(), 4500);

    // In the pilot's own list: a floor typed in full, a ceiling too long for the field.
    DlgLocations* own = programsWindow();
    ASSERT_TRUE(own);
    const LocationPtr mine = own->locationList()->getAirspaceByName("Kempten TMZ");
    ASSERT_TRUE(mine);
    const QString tooLong = QStringLiteral("4500FT AMSL MON-FRI 0800"); // 24 characters
    ui.boxes.clear();
    test::whenShown<DlgAddAirspace>([this, tooLong](DlgAddAirspace& dialog) {
        dialog.floorEdit()->clear();
        QTest::keyClicks(dialog.floorEdit(), "1500ft gnd");
        dialog.ceilingEdit()->clear();
        QTest::keyClicks(dialog.ceilingEdit(), tooLong.toLower());
        EXPECT_EQ(dialog.ceilingEdit()->text(), tooLong);  // nothing cut while typed
        dialog.pshAdd();
        EXPECT_FALSE(dialog.changed());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ui.boxTexts(), QStringList{pdbTxt2(99021, tooLong, "20")});
        dialog.ceilingEdit()->clear();
        QTest::keyClicks(dialog.ceilingEdit(), "fl95");
        dialog.pshAdd();
        EXPECT_TRUE(dialog.changed());
    });
    own->mainListAdapter()->edit(mine);

    saved = stored();
    kept = std::dynamic_pointer_cast<Airspace>(named(saved, "Kempten TMZ"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->floor(), "1500FT GND");
    EXPECT_TRUE(kept->fromGround());
    EXPECT_TRUE(kept->isUntergrenzeAgl());
    EXPECT_EQ(kept->untergrenze(), 1500);
    EXPECT_EQ(kept->ceiling(), "FL95");
    EXPECT_EQ(kept->obergrenze(), 9500);
}

// A limit the pilot types must be a height an airspace has, and the floor must not lie above
// the ceiling where the two count from the same thing (the ground, or sea level and flight
// levels; "UNL" above all): otherwise the editor names what is wrong and stays open. Limits that
// count from the ground and from sea level are not compared (the terrain decides), and a pair
// read from a file and left alone stays as it was written.
TEST_F(PlacesKept, AnAirspaceLimitNoAirspaceHasIsRefusedWithAWord) {
    DlgLocations* file = openFile("heights.txt", "AC D\nAN Kempten TMZ\nAL 1000ft AGL\nAH 4500ft AMSL\n"
                                                 "DP 47:40:00 N 010:10:00 E\nDP 47:50:00 N 010:10:00 E\n"
                                                 "DP 47:50:00 N 010:30:00 E\nDP 47:40:00 N 010:30:00 E\n"
                                                 "AC R\nAN Odd Area\nAL FL100\nAH FL50\n"
                                                 "DP 47:40:00 N 011:10:00 E\nDP 47:50:00 N 011:10:00 E\n"
                                                 "DP 47:50:00 N 011:30:00 E\n");
    ASSERT_TRUE(file);
    const struct {
        const char* floor;
        const char* ceiling;
        int text;         // 0: taken
        const char* arg;  // the limit named
    } cases[] = {
        {"FL99999999999", "FL999", 99934, "FL99999999999"},
        {"GND", "FL1000", 99935, "FL1000"},
        {"40000M", "UNL", 99934, "40000M"},
        {"XYZ", "FL95", 99932, "XYZ"},
        {"", "FL95", 99932, ""},
        {"GND", "FL", 99933, "FL"},
        {"FL100", "5000FT MSL", 99936, nullptr},
        {"3000M", "FL95", 99936, nullptr},
        {"UNL", "FL660", 99936, nullptr},
        {"2000FT AGL", "1000FT GND", 99936, nullptr},
        // Thousands written apart: the floor is 1500 feet, above the ceiling.
        {"1 500 FT MSL", "1 200 FT MSL", 99936, nullptr},
        {"1,500FT MSL", "1300FT MSL", 99936, nullptr},
        {"1 500 M MSL", "4 000 FT MSL", 99936, nullptr},
        // Digits a blank splits other than as thousands: read as the first group alone, such
        // a limit said something else than the pilot meant.
        {"1 50 FT MSL", "100 FT MSL", 97600, "1 50 FT MSL"},
        {"1 5000 FT", "FL100", 97600, "1 5000 FT"},
        {"GND", "12 50FT AGL", 97601, "12 50FT AGL"},
        {"5000FT AGL", "FL50", 0, nullptr},
        {"FL95", "FL95", 0, nullptr},
        {"GND", "UNL", 0, nullptr},
        {"1500FT GND", "FL999", 0, nullptr},
        {"2500FT", "3000M MSL", 0, nullptr},
        {"FL 95", "FL 120", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.floor) + " / " + c.ceiling);
        ui.boxes.clear();
        const LocationPtr airspace = named(file->locationList(), "Kempten TMZ");
        ASSERT_TRUE(airspace);
        bool taken = false;
        test::whenShown<DlgAddAirspace>([&](DlgAddAirspace& dialog) {
            dialog.floorEdit()->setText(QString::fromLatin1(c.floor));
            dialog.ceilingEdit()->setText(QString::fromLatin1(c.ceiling));
            dialog.pshAdd();
            taken = dialog.changed();
            if (!taken) dialog.reject();
        });
        file->mainListAdapter()->edit(airspace);
        if (c.text == 0) {
            EXPECT_TRUE(taken) << ui.boxTexts().join(" | ").toStdString();
            EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();
            auto kept = std::dynamic_pointer_cast<Airspace>(named(file->locationList(), "Kempten TMZ"));
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->floor(), c.floor);
            EXPECT_EQ(kept->ceiling(), c.ceiling);
            continue;
        }
        EXPECT_FALSE(taken);
        const QString expected = c.arg ? pdbTxt1(c.text, QString::fromLatin1(c.arg))
                                       : pdbTxt2(c.text, QString::fromLatin1(c.floor), QString::fromLatin1(c.ceiling));
        EXPECT_EQ(ui.boxTexts().join(" | ").toStdString(), expected.toStdString());
    }
    // Below its ceiling, such a floor counts as written wherever the heights are used.
    test::whenShown<DlgAddAirspace>([](DlgAddAirspace& dialog) {
        dialog.floorEdit()->setText(QStringLiteral("1 200 FT MSL"));
        dialog.ceilingEdit()->setText(QStringLiteral("12 500 FT MSL"));
        dialog.pshAdd();
        EXPECT_TRUE(dialog.changed());
    });
    file->mainListAdapter()->edit(named(file->locationList(), "Kempten TMZ"));
    if (auto kempten = std::dynamic_pointer_cast<Airspace>(named(file->locationList(), "Kempten TMZ"))) {
        EXPECT_EQ(kempten->untergrenze(), 1200);
        EXPECT_EQ(kempten->obergrenze(), 12500);
    } else {
        ADD_FAILURE() << "Kempten TMZ is gone";
    }
    // As the file wrote it, floor above ceiling: another change leaves the limits alone.
    ui.boxes.clear();
    const LocationPtr odd = named(file->locationList(), "Odd Area");
    ASSERT_TRUE(odd);
    test::whenShown<DlgAddAirspace>([](DlgAddAirspace& dialog) {
        dialog.infoEdit()->setText("Odd Info 123.450");
        dialog.pshAdd();
        EXPECT_TRUE(dialog.changed());
    });
    file->mainListAdapter()->edit(odd);
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();
    auto kept = std::dynamic_pointer_cast<Airspace>(named(file->locationList(), "Odd Area"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->floor(), "FL100");
    EXPECT_EQ(kept->telefon(), "Odd Info 123.450");
}

// ---- the airspace editor's class ---------------------------------------------------------------

// A picture of the widget under the folder VS_SHOTS names, when it names one.
void keptShot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("VS_SHOTS");
    if (!folder.isEmpty()) widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Airspace files hold classes the editor's box does not offer: G and UNC, which the class
// table lacks, and RMZ, TMZ and F, which it knows but does not offer. Each shows in the box;
// an OK that changes nothing changes nothing, in the file's list and in the pilot's; an OK
// after a real change keeps the class, in both lists and in the OpenAir file written.
TEST_F(PlacesKept, AnAirspaceKeepsAClassTheEditorDoesNotOfferAndAnUntouchedOkChangesNothing) {
    const char* rows[][2] = {{"G", "AJDOVSCINA ATZ/RMZ"}, {"UNC", "BOVEC GLIDING"}, {"RMZ", "RMZ EDAB 120.605"},
                             {"TMZ", "TMZ KEMPTEN"},      {"F", "LJ F AREA"},        {"D", "LJMB CTA"}};
    QByteArray text;
    int n = 0;
    for (const auto& [klasse, name] : rows) {
        const QByteArray south = "45:" + QByteArray::number(50 + n) + ":00 N ";
        const QByteArray north = "45:" + QByteArray::number(50 + n) + ":40 N ";
        text += QByteArray("AC ") + klasse + "\nAN " + name + "\nAL GND\nAH 2300ft AMSL\nDP " + south +
                "013:50:00 E\nDP " + north + "013:50:00 E\nDP " + north + "013:55:00 E\nDP " + south + "013:55:00 E\n";
        ++n;
    }
    // The class table in the program's language, as the program sets it at start.
    app.setConstants();
    struct NoTableAfter {
        ~NoTableAfter() { setAirspaceClassTable({}); }
    } noTableAfter;
    DlgLocations* file = openFile("slovenia_classes.txt", text);
    ASSERT_TRUE(file);
    const LocationListPtr list = file->locationList();
    ASSERT_EQ(list->count(), 6);
    const LocationPtrList before = list->locations;
    ASSERT_FALSE(window->placesChanged());
    const int ownBefore = places->count();
    // G and UNC are no class of the table; RMZ, TMZ and F are, by their long text.
    const auto shownAs = [](const QString& klasse) {
        if (klasse == "G" || klasse == "UNC") return pdbTxt1(99350, klasse);
        EXPECT_NE(Airspace::klasseLang(klasse), klasse);
        return Airspace::klasseLang(klasse);
    };
    for (const LocationPtr& p : before) {
        SCOPED_TRACE(p->name.toStdString());
        const QString klasse = p->klasse();
        test::whenShown<DlgAddAirspace>([&](DlgAddAirspace& dialog) {
            EXPECT_EQ(dialog.classBox()->currentText(), shownAs(klasse));
            EXPECT_EQ(dialog.klasse(), klasse);
            dialog.pshAdd();
            EXPECT_FALSE(dialog.changed());
            EXPECT_FALSE(dialog.isVisible());
        });
        file->mainListAdapter()->edit(p);
        EXPECT_EQ(p->klasse(), klasse);
    }
    // Looked at, nothing more: the same airspaces, and the pilot's list as it was.
    EXPECT_EQ(list->locations, before);
    EXPECT_FALSE(window->placesChanged());
    EXPECT_EQ(places->count(), ownBefore);

    // A real change: the class stays, in the file's list, the pilot's list and the file written.
    const LocationPtr g = before[0];
    test::whenShown<DlgAddAirspace>([](DlgAddAirspace& dialog) {
        dialog.infoEdit()->setText("Ajdovscina Info 123.500");
        dialog.pshAdd();
        EXPECT_TRUE(dialog.changed());
        EXPECT_EQ(dialog.location()->klasse(), "G");
    });
    file->mainListAdapter()->edit(g);
    const AirspacePtr changed = list->getAirspaceByName("AJDOVSCINA ATZ/RMZ");
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->klasse(), "G");
    EXPECT_EQ(changed->telefon(), "Ajdovscina Info 123.500");
    const LocationListPtr saved = stored();
    ASSERT_TRUE(named(saved, "AJDOVSCINA ATZ/RMZ"));
    EXPECT_EQ(named(saved, "AJDOVSCINA ATZ/RMZ")->klasse(), "G");
    file->runCommand(QStringLiteral("AirspaceFilter_All"));
    ui.boxes.clear();
    ui.choices = {2};
    ui.fileNames = {dataDir() + "AIRSPACES/written.txt"};
    file->runCommand(QStringLiteral("SaveAllAsAirspaces"));
    QFile written(dataDir() + "AIRSPACES/written.txt");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray openAir = written.readAll();
    EXPECT_FALSE(openAir.contains("AC \r\n") || openAir.contains("AC \n")) << openAir.constData();
    EXPECT_TRUE(openAir.contains("AC G")) << openAir.constData();

    // Pictures of the editor on the class G airspace in each language.
    if (qEnvironmentVariable("VS_SHOTS").isEmpty()) return;
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        window->switchToLanguage(QString::fromLatin1(language));
        app.setConstants();
        test::whenShown<DlgAddAirspace>([language](DlgAddAirspace& dialog) {
            dialog.resize(dialog.sizeHint());
            keptShot(&dialog, QStringLiteral("airspace_class_G_") + QLatin1String(language));
            dialog.reject();
        });
        file->mainListAdapter()->edit(changed);
    }
    window->switchToLanguage(QStringLiteral("ENGLISH"));
    app.setConstants();
}

// The classes of the public OpenAir files the editor does not offer come back from an
// untouched OK as they went in.
TEST_F(PlacesKept, ThePublicFilesAirspacesKeepTheirClassThroughAnUntouchedOk) {
    for (const char* name : {"openair.txt", "openair_2.txt"}) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(VS_SHARED_DATA "/openair/") + QLatin1String(name);
        if (!QFileInfo::exists(path)) GTEST_SKIP() << "the public OpenAir files are not here: " << path.toStdString();
        window->importFiles({path});
        DlgLocations* file = dialogNamed(QStringLiteral("DLGLOCATIONS1"));
        ASSERT_TRUE(file);
        const LocationPtrList read = file->locationList()->locations;
        int unoffered = 0;
        for (const LocationPtr& p : read) {
            if (!p->isAirspace()) continue;
            const QString klasse = p->klasse();
            if (!airspaceDialogClasses().contains(klasse)) ++unoffered;
            test::whenShown<DlgAddAirspace>([klasse](DlgAddAirspace& dialog) {
                EXPECT_EQ(dialog.klasse(), klasse);
                EXPECT_FALSE(dialog.classBox()->currentText().isEmpty()) << klasse.toStdString();
                dialog.pshAdd();
                EXPECT_FALSE(dialog.changed());
            });
            file->mainListAdapter()->edit(p);
            EXPECT_EQ(p->klasse(), klasse);
        }
        EXPECT_GT(unoffered, 0);
        EXPECT_EQ(file->locationList()->locations, read);
        EXPECT_FALSE(window->placesChanged());
        delete file;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- a changed list at the program's end -------------------------------------------------------

// A place list read from a file and changed in a places window is kept by nothing else: the main
// window's close box asks about it as the places window's own close box does, before its own
// question and before anything is saved or dropped. No keeps the program, the window and the
// change; Yes to it and Cancel to the logbook's question keeps them too, and the next close asks
// again; a list saved whole, or only looked at, is not asked about; Yes ends the program.
TEST_F(PlacesKept, AChangedListOfAFileIsAskedAboutWhenTheProgramEnds) {
    const QByteArray text = "AC D\nAN LJMB CTA\nAL GND\nAH 2300ft AMSL\nDP 46:30:00 N 015:30:00 E\n"
                            "DP 46:40:00 N 015:30:00 E\nDP 46:40:00 N 015:50:00 E\nDP 46:30:00 N 015:50:00 E\n";
    const QString path = program.path() + "incoming/slovenia.txt";
    ASSERT_TRUE(test::writeFile(path, text));
    window->show();
    // As the pilot changes the ceiling: Space on the airspace, a new ceiling, OK.
    const auto changeTheCeiling = [](DlgLocations& d) {
        test::whenShown<DlgAddAirspace>([](DlgAddAirspace& dialog) {
            dialog.ceilingEdit()->setText(QStringLiteral("FL95"));
            dialog.pshAdd();
            EXPECT_TRUE(dialog.changed());
        });
        QTest::keyClick(d.mainListBox(), Qt::Key_Space);
    };
    const auto ceiling = [](DlgLocations& d) {
        const AirspacePtr a = d.locationList() ? d.locationList()->getAirspaceByName("LJMB CTA") : nullptr;
        return a ? a->ceiling() : QString();
    };
    const auto namesTheList = [](const QString& question) {
        return question.contains(pdbTxt1(97108, "@").section('@', 0, 0));
    };
    for (const bool intoProgramsList : {false, true}) {
        SCOPED_TRACE(intoProgramsList ? "loaded into the program's places window" : "opened in a window of its own");
        DlgLocations* d = openPlaceFile(path, intoProgramsList);
        ASSERT_TRUE(d);
        d->show();
        const QPointer<DlgLocations> places(d);

        // Only looked at: the program ends without a word about it (and stays for the test).
        ui.boxes.clear();
        ui.answers = {};
        ASSERT_FALSE(d->listUnsaved());
        EXPECT_TRUE(window->placeListsHeld().isEmpty());
        EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();

        changeTheCeiling(*d);
        ASSERT_EQ(ceiling(*d), "FL95");
        ASSERT_TRUE(d->listUnsaved());
        // The end's one question names the list beside the logbook's changes; Cancel (also
        // Escape): the program, the window and the change stay, nothing is taken as answered.
        window->setChange(true);
        ui.boxes.clear();
        ui.answers = {mb::kIdCancel};
        EXPECT_FALSE(window->close());
        ASSERT_EQ(ui.boxTexts().size(), 1) << ui.boxTexts().join(" | ").toStdString();
        EXPECT_TRUE(test::isEndQuestion(ui.boxTexts().value(0)));
        EXPECT_TRUE(namesTheList(ui.boxTexts().value(0))) << ui.boxTexts().value(0).toStdString();
        EXPECT_TRUE(window->isVisible());
        ASSERT_TRUE(places && places->isVisible());
        EXPECT_EQ(ceiling(*d), "FL95");
        EXPECT_TRUE(window->changed());
        window->setChange(false);
        // The places window's own close box still asks.
        ui.boxes.clear();
        ui.answers = {mb::kIdNo};
        EXPECT_FALSE(d->close());
        EXPECT_TRUE(askedAsUnsaved());

        // Saved whole as an OpenAir file: nothing is left to ask about.
        ui.boxes.clear();
        ui.choices = {2};
        ui.fileNames = {dataDir() + (intoProgramsList ? "AIRSPACES/slovenia_own.txt" : "AIRSPACES/slovenia_file.txt")};
        d->runCommand(QStringLiteral("SaveAllAsAirspaces"));
        EXPECT_FALSE(d->listUnsaved());
        ui.boxes.clear();
        EXPECT_TRUE(window->placeListsHeld().isEmpty());
        EXPECT_FALSE(askedAsUnsaved()) << ui.boxTexts().join(" | ").toStdString();
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Changed once more, Yes: the program ends.
    DlgLocations* d = openPlaceFile(path, false);
    ASSERT_TRUE(d);
    d->show();
    changeTheCeiling(*d);
    ASSERT_TRUE(d->listUnsaved());
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(window->close());
    ASSERT_EQ(ui.boxTexts().size(), 1) << ui.boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(namesTheList(ui.boxTexts().value(0))) << ui.boxTexts().value(0).toStdString();
    EXPECT_FALSE(window->isVisible());
}

// An airspace changed with Space in the program's places window gets its KML file in the data
// folder's AIRSPACES once the place list is saved with the change; a change given up at the end
// of the program leaves the file as the saved list has it, never with the ceiling discarded.
TEST_F(PlacesKept, TheKmlFileOfAnEditedAirspaceNeverHoldsADiscardedChange) {
    auto ctr = std::make_shared<Airspace>();
    ctr->name = QStringLiteral("Kempten TMZ");
    ctr->shortName = QStringLiteral("KEMPTEN");
    ctr->setKlasse(QStringLiteral("D"));
    ctr->setFloor(QStringLiteral("GND"));
    ctr->setCeiling(QStringLiteral("4500FT MSL"));
    for (const auto& [lat, lon] : {std::pair{47.6, 10.2}, {47.8, 10.2}, {47.8, 10.5}, {47.6, 10.5}})
        ctr->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    ctr->recalc();
    places->locations.append(ctr);
    ASSERT_TRUE(places->writeToFile(places->fullPath()));
    const QString kml = dataDir() + "AIRSPACES/" + ctr->kmlFileName();
    window->show();
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    d->show();
    const auto changeTheCeiling = [&](const QString& ceiling) {
        d->mainListAdapter()->moveToLocation(places->getAirspaceByName("Kempten TMZ"), true);
        test::whenShown<DlgAddAirspace>([ceiling](DlgAddAirspace& dialog) {
            dialog.ceilingEdit()->setText(ceiling);
            dialog.pshAdd();
            EXPECT_TRUE(dialog.changed());
        });
        QTest::keyClick(d->mainListBox(), Qt::Key_Space);
        const AirspacePtr now = places->getAirspaceByName("Kempten TMZ");
        EXPECT_TRUE(now && now->ceiling() == ceiling);
    };

    changeTheCeiling(QStringLiteral("FL95"));
    EXPECT_FALSE(QFileInfo::exists(kml)) << "written before the list was saved";
    stored();
    QFile saved(kml);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << kml.toStdString();
    const QByteArray withFl95 = saved.readAll();
    saved.close();
    EXPECT_EQ(withFl95, places->getAirspaceByName("Kempten TMZ")->toKml().toUtf8());

    // Changed again, and the program ends without saving: the file is the saved list's.
    changeTheCeiling(QStringLiteral("FL120"));
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    EXPECT_TRUE(window->close());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), withFl95);
}

// ---- a place's country -----------------------------------------------------------------------

// The shipped place list gives its places the country table's code: the editor shows the
// country, and an untouched Add/Change keeps it. A code the table lacks (an older list's "D")
// is shown as it stands and kept too.
TEST_F(PlacesKept, APlaceKeepsItsCountryThroughAnUntouchedAddChange) {
    const QString shipped = kBuildFolder + "DATA/Locations.LOC";
    if (!QFileInfo::exists(shipped)) GTEST_SKIP() << "the build has not made " << shipped.toStdString();
    QStringList tableCodes;
    for (const CountryListRow& row : countryList()) tableCodes << row.code;
    // As the first start takes the shipped list into the pilot's empty one.
    window->importLocationList(shipped);
    ASSERT_EQ(places->count(), 6);
    for (const LocationPtr& p : places->locations)
        EXPECT_TRUE(tableCodes.contains(p->countryCode)) << p->name.toStdString() << ": " << p->countryCode.toStdString();
    // The demo logbook's flights name their country the same way.
    const LogbuchPtr demo = Logbuch::readFile(kBuildFolder + "DATA/demo.XML");
    ASSERT_TRUE(demo);
    for (const FlightPtr& f : demo->flights()) EXPECT_TRUE(tableCodes.contains(f->countryCode())) << f->countryCode().toStdString();

    const LocationPtr older = place("Wank", "Gipfel", "WAN", 47.5074, 11.1432, 1755);
    older->countryCode = QStringLiteral("D");
    // A place of the pilot's own from an older version, not saved yet.
    places->locations.append(older);
    window->setChangeLocations(true);
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    const LocationPtr ost = named(places, "Startplatz Ost");
    ASSERT_TRUE(ost);
    const QString code = ost->countryCode;
    QString germany;
    for (const CountryListRow& row : countryList())
        if (row.code == code) germany = row.name;
    editPlace(d, ost, [&](DlgAddLocation& dialog) {
        EXPECT_EQ(dialog.countryBox()->currentText(), germany);
        dialog.resize(dialog.sizeHint());
        test::grabToPng(&dialog, program.path(), "place_shipped_country");
        dialog.pshAdd();
    });
    editPlace(d, named(places, "Gipfel"), [this](DlgAddLocation& dialog) {
        EXPECT_EQ(dialog.countryBox()->currentText(), pdbTxt1(99022, "D"));
        EXPECT_EQ(dialog.countryCode(), "D");
        dialog.resize(dialog.sizeHint());
        test::grabToPng(&dialog, program.path(), "place_unknown_country");
        dialog.pshAdd();
    });

    const LocationListPtr saved = stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->count(), 7);
    ASSERT_TRUE(named(saved, "Startplatz Ost"));
    EXPECT_EQ(named(saved, "Startplatz Ost")->countryCode, code);
    ASSERT_TRUE(named(saved, "Gipfel"));
    EXPECT_EQ(named(saved, "Gipfel")->countryCode, "D");
}

// ---- a new place beside a known one ----------------------------------------------------------

// A map position 170 m north of "Startplatz Ost" becomes "Startplatz Nord": the 300 m rule
// would overwrite Ost. The pilot is told Ost's name and the distance, and adds Nord beside it
// (the default), replaces Ost, or goes back to the editor, also when Nord keeps the code the
// editor offered from Ost. A place of the same name, and the place being edited, are the same place and change
// without a question.
TEST_F(PlacesKept, ANearPlaceOfAnotherNameIsReplacedOnlyWhenThePilotSaysSo) {
    struct Case {
        const char* what;
        const char* name;
        const char* code;
        int answer;  // 0: no question is expected
        QStringList names;
        const char* inOstsSlot;
    };
    const QStringList both = {"Startplatz Ost", "Landeplatz Talstation", "Startplatz Nord"};
    const QStringList one = {"Startplatz Nord", "Landeplatz Talstation"};
    const QStringList before = {"Startplatz Ost", "Landeplatz Talstation"};
    const Case cases[] = {
        {"added beside", "Startplatz Nord", "TEN", mb::kIdYes, both, "Startplatz Ost"},
        {"replaced", "Startplatz Nord", "", mb::kIdNo, one, "Startplatz Nord"},
        {"gone back", "Startplatz Nord", "TEN", mb::kIdCancel, before, "Startplatz Ost"},
        // the editor offers Ost's code with the map point; a new name alone makes another place
        {"code left as offered", "Startplatz Nord", nullptr, mb::kIdYes, both, "Startplatz Ost"},
        {"same code typed", "Startplatz Nord", "teg", mb::kIdNo, one, "Startplatz Nord"},
        {"same name", "startplatz ost", "TEO", 0, {"startplatz ost", "Landeplatz Talstation"}, "startplatz ost"},
    };
    const double north = 0.00153;  // degrees of latitude: 170 m on the program's earth
    const QString metres = QString::number(std::lround(north * M_PI / 180 * 6371000));
    ASSERT_EQ(metres, "170");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        places->locations = {place("Tegelberg", "Startplatz Ost", "TEG", 47.5625, 10.7740, 1710),
                             place("Tegelberg", "Landeplatz Talstation", "TGL", 47.5785, 10.7575, 810)};
        DlgLocations* d = programsWindow();
        ASSERT_TRUE(d);
        QGuiApplication::clipboard()->setText(QString::number(47.5625 + north, 'f', 5) + ", 10.77400");
        ui.boxes.clear();
        ui.answers = {c.answer};
        test::whenShown<DlgAddLocation>([&c](DlgAddLocation& dialog) {
            dialog.areaBox()->setCurrentText("Tegelberg");
            dialog.nameBox()->setCurrentText(QString::fromUtf8(c.name));
            if (c.code) dialog.waypointEdit()->setText(QString::fromUtf8(c.code));
            dialog.pshAdd();
            // Gone back: the editor again, with what was typed, until the pilot cancels it.
            EXPECT_EQ(dialog.isVisible(), c.answer == mb::kIdCancel);
            if (!dialog.isVisible()) return;
            EXPECT_EQ(dialog.nameBox()->currentText(), QString::fromUtf8(c.name));
            EXPECT_EQ(dialog.waypointEdit()->text(), QString::fromUtf8(c.code));
            dialog.reject();
        });
        d->runCommand("GetLocationFromWebMap");
        if (c.answer == 0) {
            EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join('\n').toStdString();
        } else {
            ASSERT_EQ(ui.boxes.size(), 1);
            EXPECT_EQ(ui.boxes[0].text,
                      pdbTxt3(99023, "Tegelberg, Startplatz Ost", metres, "Tegelberg, Startplatz Nord"));
            EXPECT_EQ(ui.boxes[0].style & 0xF, mb::kYesNoCancel);
            EXPECT_EQ(ui.boxes[0].buttons,
                      QStringList({pdbTxt(99024), pdbTxt1(99025, "Tegelberg, Startplatz Ost"), pdbTxt(10076)}));
        }
        QStringList names;
        for (const LocationPtr& p : places->locations) names << p->name;
        EXPECT_EQ(names, c.names);
        if (c.answer != mb::kIdCancel) {
            const LocationListPtr saved = stored();
            ASSERT_TRUE(saved);
            ASSERT_EQ(saved->count(), c.names.size());
            EXPECT_EQ(saved->locations[0]->name, QString::fromUtf8(c.inOstsSlot));
            EXPECT_EQ(saved->locations[0]->breite, c.answer == mb::kIdYes ? 4756250 : 4756403);
        }
    }

    // The place being edited is the one it replaces: renamed in its editor without a question.
    places->locations = {place("Tegelberg", "Startplatz Ost", "TEG", 47.5625, 10.7740, 1710),
                         place("Tegelberg", "Landeplatz Talstation", "TGL", 47.5785, 10.7575, 810)};
    const LocationPtr ost = places->locations[0];
    ui.boxes.clear();
    editPlace(programsWindow(), ost, [](DlgAddLocation& dialog) {
        dialog.nameBox()->setCurrentText("Startplatz Nord");
        dialog.waypointEdit()->setText("TEN");
        dialog.pshAdd();
    });
    EXPECT_TRUE(ui.boxes.isEmpty());
    ASSERT_EQ(places->count(), 2);
    EXPECT_EQ(places->locations[0], ost);
    EXPECT_EQ(ost->name, "Startplatz Nord");
}

// The instrument names of places, as an instrument takes them: three letters and the altitude
// in decametres.
QStringList instrumentNames(const LocationListPtr& list) {
    QStringList names;
    for (const LocationPtr& p : list->locations)
        names << Location::createWaypointName(QString(), p->name, p->shortName, p->hoehe);
    return names;
}

// "Get" 170 m north of "Startplatz Ost" (TEG, 1710 m) offers Ost's code; added as a new place
// at 1715 m it would go to an instrument as TEG171 beside Ost's TEG171, and an instrument keeps
// one of them. A new place gets a code of its own, also the next one, and a copy made with
// "without geo check"; a place that replaces Ost keeps the code.
TEST_F(PlacesKept, ANewPlaceBesideAKnownOneGetsAnInstrumentNameOfItsOwn) {
    places->locations = {place("Tegelberg", "Startplatz Ost", "TEG", 47.5625, 10.7740, 1710),
                         place("Tegelberg", "Landeplatz Talstation", "TGL", 47.5785, 10.7575, 810)};
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    // "Get" on a position the pilot copied from Google Earth.
    const auto get = [&](double lat, const char* name, int answer) {
        QGuiApplication::clipboard()->setText("<Placemark><name>Punkt</name><Point><coordinates>10.77400," +
                                              QString::number(lat, 'f', 5) + ",0</coordinates></Point></Placemark>");
        ui.boxes.clear();
        ui.answers = {answer};
        test::whenShown<DlgAddLocation>([name](DlgAddLocation& dialog) {
            EXPECT_EQ(dialog.waypointEdit()->text(), "TEG");  // offered with Ost's name
            dialog.areaBox()->setCurrentText("Tegelberg");
            dialog.nameBox()->setCurrentText(QString::fromUtf8(name));
            dialog.altitudeEdit()->setText("1715");
            dialog.pshAdd();
        });
        d->runCommand("pshGet");
        EXPECT_EQ(ui.boxes.size(), 1);
    };
    get(47.56403, "Startplatz Nord", mb::kIdYes);
    EXPECT_EQ(instrumentNames(places), QStringList({"TEG171", "TGL081", "TEN171"}));
    get(47.56200, "Startplatz Sued", mb::kIdYes);
    EXPECT_EQ(instrumentNames(places), QStringList({"TEG171", "TGL081", "TEN171", "TES171"}));

    // Replacing Ost is no new place: the code stays.
    get(47.56251, "Startplatz West", mb::kIdNo);
    EXPECT_EQ(places->count(), 4);
    EXPECT_EQ(places->locations[0]->name, "Startplatz West");
    EXPECT_EQ(places->locations[0]->shortName, "TEG");

    // A copy of West "without geo check": another place, another code.
    editPlace(d, places->locations[0], [](DlgAddLocation& dialog) {
        dialog.nameBox()->setCurrentText("Startplatz West alt");
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text() == pdbTxt(13155)) box->setChecked(true);
        dialog.pshAdd();
    });
    ASSERT_EQ(places->count(), 5);
    const QStringList names = instrumentNames(places);
    EXPECT_EQ(names.mid(0, 4), QStringList({"TEG171", "TGL081", "TEN171", "TES171"}));
    EXPECT_EQ(places->locations[0]->name, "Startplatz West");
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 5) << names.join(' ').toStdString();

    // As saved: each with its code.
    const LocationListPtr saved = stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(instrumentNames(saved), instrumentNames(places));
}

// Cancel in the question about a near place goes back to the editor with all that was typed;
// a second Add/Change asks again and adds the place as typed.
TEST_F(PlacesKept, CancelInTheNearPlaceQuestionGoesBackToTheEditorWithWhatWasTyped) {
    places->locations = {place("Tegelberg", "Startplatz Ost", "TEG", 47.5625, 10.7740, 1710)};
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    QGuiApplication::clipboard()->setText(
        "<Placemark><name>Punkt</name><Point><coordinates>10.77400,47.56403,0</coordinates></Point></Placemark>");
    ui.boxes.clear();
    ui.answers = {mb::kIdCancel, mb::kIdYes};
    int asked = 0;
    test::whenShown<DlgAddLocation>([&](DlgAddLocation& dialog) {
        dialog.areaBox()->setCurrentText("Tegelberg");
        dialog.nameBox()->setCurrentText("Startplatz Nord");
        dialog.waypointEdit()->setText("TNO");
        dialog.altitudeEdit()->setText("1690");
        dialog.pshAdd();
        asked = int(ui.boxes.size());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.changed());
        EXPECT_EQ(dialog.areaBox()->currentText(), "Tegelberg");
        EXPECT_EQ(dialog.nameBox()->currentText(), "Startplatz Nord");
        EXPECT_EQ(dialog.waypointEdit()->text(), "TNO");
        EXPECT_EQ(dialog.altitudeEdit()->text(), "1690");
        EXPECT_EQ(places->count(), 1);
        dialog.resize(dialog.sizeHint());
        keptShot(&dialog, "place_editor_after_going_back");
        dialog.pshAdd();
    });
    d->runCommand("pshGet");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ui.boxes.size(), 2);
    ASSERT_EQ(places->count(), 2);
    EXPECT_EQ(places->locations[0]->name, "Startplatz Ost");
    EXPECT_EQ(places->locations[1]->name, "Startplatz Nord");
    EXPECT_EQ(places->locations[1]->shortName, "TNO");
    EXPECT_EQ(places->locations[1]->hoehe, 1690);
}

// Pictures of the question and of the refused limit as the program shows them: only with
// VS_SCREENSHOT_DIR naming the folder they go to.
TEST_F(PlacesKept, PicturesOfTheReplaceQuestionAndTheRefusedLimit) {
    const QString shots = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VS_SCREENSHOT_DIR names no folder";
    places->locations = {place("Tegelberg", "Startplatz Ost", "TEG", 47.5625, 10.7740, 1710)};
    auto airspace = std::make_shared<Airspace>();
    airspace->name = airspace->shortName = QStringLiteral("KEMPTEN TMZ");
    airspace->setKlasse(QStringLiteral("D"));
    airspace->setFloor(QStringLiteral("1000ft AGL"));
    airspace->setCeiling(QStringLiteral("4500ft AMSL"));
    airspace->addPoint(std::make_shared<AirspacePoint>(47.6, 10.1));
    airspace->addPoint(std::make_shared<AirspacePoint>(47.7, 10.1));
    airspace->addPoint(std::make_shared<AirspacePoint>(47.7, 10.3));
    airspace->recalc();
    places->locations.append(airspace);
    DlgLocations* d = programsWindow();
    ASSERT_TRUE(d);
    d->show();
    QtUiServices real;
    real.setOwner(d);
    setUiServices(&real);
    QString name;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        QTest::qWait(200);
        box->grab().save(shots + "/" + name + ".png");
        box->button(QMessageBox::Cancel) ? box->button(QMessageBox::Cancel)->click() : box->buttons().value(0)->click();
    });
    answerer.start(300);
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        window->runCommand(QStringLiteral("Switch2") + QLatin1String(language));
        name = QStringLiteral("replace_question_") + QLatin1String(language);
        QGuiApplication::clipboard()->setText("47.56403, 10.77400");
        test::whenShown<DlgAddLocation>([](DlgAddLocation& dialog) {
            dialog.areaBox()->setCurrentText("Tegelberg");
            dialog.nameBox()->setCurrentText("Startplatz Nord");
            dialog.pshAdd();
        });
        d->runCommand("GetLocationFromWebMap");
        name = QStringLiteral("limit_refused_") + QLatin1String(language);
        test::whenShown<DlgAddAirspace>([&](DlgAddAirspace& dialog) {
            dialog.ceilingEdit()->setText("4500FT AMSL MON-FRI 0800");
            dialog.pshAdd();
            test::grabToPng(&dialog, shots, QStringLiteral("airspace_dialog_") + QLatin1String(language));
            dialog.reject();
        });
        d->mainListAdapter()->edit(airspace);
    }
    answerer.stop();
    setUiServices(&ui);
    EXPECT_EQ(places->count(), 2);
}

// Pictures of the editor refusing a height no airspace has and a floor above its ceiling, with
// the boxes that say so, in the three languages: only with VS_SHOTS naming the folder.
TEST_F(PlacesKept, PicturesOfLimitsTheEditorRefuses) {
    const QString folder = qEnvironmentVariable("VS_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    DlgLocations* file = openFile("heights.txt", "AC D\nAN Kempten TMZ\nAL 1000ft AGL\nAH 4500ft AMSL\n"
                                                 "DP 47:40:00 N 010:10:00 E\nDP 47:50:00 N 010:10:00 E\n"
                                                 "DP 47:50:00 N 010:30:00 E\n");
    ASSERT_TRUE(file);
    const LocationPtr airspace = named(file->locationList(), "Kempten TMZ");
    ASSERT_TRUE(airspace);
    test::BoxShots shots(file, ui, folder);
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        window->switchToLanguage(QString::fromLatin1(language));
        app.setConstants();
        for (const auto& [floor, ceiling, shot] : {std::tuple{"FL99999999999", "FL999", "airspace_too_high_"},
                                                   std::tuple{"FL100", "5000FT MSL", "airspace_floor_above_"},
                                                   std::tuple{"1 50 FT MSL", "100FT MSL", "airspace_digits_split_"}}) {
            const QString name = QLatin1String(shot) + QLatin1String(language);
            shots.name = name;
            test::whenShown<DlgAddAirspace>([&, floor = floor, ceiling = ceiling](DlgAddAirspace& dialog) {
                dialog.resize(dialog.sizeHint());
                dialog.floorEdit()->setText(QLatin1String(floor));
                dialog.ceilingEdit()->setText(QLatin1String(ceiling));
                keptShot(&dialog, QStringLiteral("airspace_dialog_") + name);
                dialog.pshAdd();
                dialog.reject();
            });
            file->mainListAdapter()->edit(airspace);
        }
    }
    window->switchToLanguage(QStringLiteral("ENGLISH"));
    app.setConstants();
}

}  // namespace
}  // namespace vs
