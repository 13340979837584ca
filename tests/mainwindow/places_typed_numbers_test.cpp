// A place's altitude typed into the place editor of the places window as the pilot's language
// writes numbers ("1 150", "1.150", "1,150") is stored as that number, and the place's code
// follows it; what reads as no number, or as one no mountain reaches, is refused with a word
// and the editor stays open. Read back from the place list file as the program saves it.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_locations.h"
#include "places/places_classes.h"
#include "places_box_shots.h"
#include "places_window_fixture.h"
#include "../ui/ui_test_helpers.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs {
namespace {

class PlacesTypedNumbers : public test::PlacesWindowFixture {
protected:
    void afterPlacesClosed() override { window->switchToLanguage("ENGLISH"); }
    // The take-off of the report, as the program's list holds it.
    LocationPtr buchenberg() {
        const LocationPtr p = takeOff("Buchenberg", "Startplatz", 47.68, 10.25, 1140);
        p->shortName = "BUC";
        return p;
    }
    DlgLocations* programsWindow(const char* language) {
        window->switchToLanguage(language);
        setConstants();
        window->runCommand("EditLocations");
        return dialogNamed(QStringLiteral("DLGLOCATIONS"));
    }
    // The pilot's list as the program saves it, read back from its file.
    LocationListPtr stored() {
        window->runCommand("SaveForced");
        return readLocationListFile(dataDir() + "Locations.XML");
    }
    // The altitude typed into the field over what it shows, as the pilot does.
    static void typeAltitude(DlgAddLocation& dialog, const QString& text) {
        QLineEdit* edit = dialog.altitudeEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Key by key; a narrow blank as a French keyboard layout gives it.
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void addOrChange(DlgAddLocation& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("pshAdd"))->click();
    }
};

struct TypedAltitude {
    const char* language;
    QString typed;
};

class AltitudeAsTheLanguageWritesIt : public PlacesTypedNumbers, public ::testing::WithParamInterface<TypedAltitude> {};

TEST_P(AltitudeAsTheLanguageWritesIt, IsStoredWholeAndTheCodeFollowsIt) {
    const TypedAltitude c = GetParam();
    const LocationPtr place = buchenberg();
    DlgLocations* d = programsWindow(c.language);
    ASSERT_TRUE(d);
    const QString shots = program.path();
    test::whenShown<DlgAddLocation>([&](DlgAddLocation& dialog) {
        typeAltitude(dialog, c.typed);
        EXPECT_EQ(dialog.altitudeEdit()->text(), c.typed);  // nothing cut while typed
        test::grabToPng(&dialog, shots, QStringLiteral("place_altitude_typed_") + c.language);
        addOrChange(dialog);
        EXPECT_FALSE(dialog.isVisible());
    });
    d->mainListAdapter()->edit(place);
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();
    const LocationListPtr saved = stored();
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->count(), 1);
    EXPECT_EQ(saved->locations[0]->hoehe, 1150);
    EXPECT_EQ(saved->locations[0]->waypointName(), "BUC115");
}

INSTANTIATE_TEST_SUITE_P(Languages, AltitudeAsTheLanguageWritesIt,
                         ::testing::Values(TypedAltitude{"GERMAN", "1 150"}, TypedAltitude{"GERMAN", "1.150"},
                                           TypedAltitude{"ENGLISH", "1,150"}, TypedAltitude{"ENGLISH", "01150"},
                                           TypedAltitude{"FRENCH", QStringLiteral("1\u202F150")},
                                           TypedAltitude{"FRENCH", "1 150"}));

// What reads as no number ("1 15": a blank splitting digits other than as thousands; "1,5" in
// German: a decimal), or as an altitude above any mountain, is refused with a word naming the
// field, and the editor keeps what was typed for the pilot to mend.
TEST_F(PlacesTypedNumbers, AnAltitudeThatIsNoNumberIsRefusedWithAWord) {
    const LocationPtr place = buchenberg();
    DlgLocations* d = programsWindow("GERMAN");
    ASSERT_TRUE(d);
    const QString label = pdbTxt(13146);
    bool mended = false;
    test::whenShown<DlgAddLocation>([&](DlgAddLocation& dialog) {
        for (const QString& typed : {QStringLiteral("1 15"), QStringLiteral("1,5"), QStringLiteral("12.000"),
                                     QStringLiteral("1150 m")}) {
            ui.boxes.clear();
            typeAltitude(dialog, typed);
            addOrChange(dialog);
            EXPECT_TRUE(dialog.isVisible()) << typed.toStdString();
            ASSERT_EQ(ui.boxes.size(), 1) << typed.toStdString();
            EXPECT_EQ(ui.boxes[0].text, pdbTxt3(97200, label, "0", "9.999").replace("%4", typed));
            EXPECT_EQ(dialog.altitudeEdit()->text(), typed);
            EXPECT_EQ(dialog.focusWidget(), dialog.altitudeEdit());
        }
        {
            // The word as the pilot sees it.
            test::PlacesBoxShots shots(window, ui, program.path(), "place_altitude_refused_GERMAN");
            typeAltitude(dialog, "1 15");
            addOrChange(dialog);
            EXPECT_EQ(shots.texts.size(), 1);
        }
        typeAltitude(dialog, "1150");
        addOrChange(dialog);
        mended = !dialog.isVisible();
    });
    d->mainListAdapter()->edit(place);
    EXPECT_TRUE(mended);
    const LocationListPtr saved = stored();
    ASSERT_TRUE(saved && saved->count() == 1);
    EXPECT_EQ(saved->locations[0]->hoehe, 1150);
}

}  // namespace
}  // namespace vs
