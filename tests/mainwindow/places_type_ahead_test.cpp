// Type-ahead in the places window's list: the pilot clicks a row and types a name (small
// letters: the search ignores the case, and no Shift stays held between keys and clicks), blanks
// included; Space, Enter, Delete and the window's commands then act on the row the search
// highlights, never on the row clicked before.

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFileInfo>
#include <QTest>

#include "app/config.h"
#include "foundation/texts.h"
#include "places_window_fixture.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_row_model.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {
namespace {

// Small squares of airspace, one north of the other.
QByteArray airspaces(const QStringList& names) {
    QByteArray text;
    int n = 0;
    for (const QString& name : names) {
        const QByteArray south = "47:" + QByteArray::number(10 + 4 * n) + ":00 N ";
        const QByteArray north = "47:" + QByteArray::number(12 + 4 * n) + ":00 N ";
        text += "AC D\r\nAN " + name.toLatin1() + "\r\nAL GND\r\nAH 3000ft AMSL\r\n";
        text += "DP " + south + "011:00:00 E\r\nDP " + south + "011:30:00 E\r\n";
        text += "DP " + north + "011:30:00 E\r\nDP " + north + "011:00:00 E\r\n\r\n";
        ++n;
    }
    return text;
}

class PlacesTypeAhead : public test::PlacesWindowFixture {
protected:
    void SetUp() override {
        PlacesWindowFixture::SetUp();
        // The search runs 0.7 of this after the last key.
        currentConfig()->directInputDelay = 1000;
        // Get takes a place the clipboard describes before the row: none here.
        QGuiApplication::clipboard()->clear();
        placeViewsServices().editAirspace = [this](const PlaceEditRequest& request) -> std::optional<PlaceEditResult> {
            edited << (request.place ? request.place->name : QString());
            return std::nullopt;
        };
        placeViewsServices().editLocation = placeViewsServices().editAirspace;
    }
    DlgLocations* open(const QString& path) {
        window->importFiles({path});
        DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS1"));
        if (!d) return nullptr;
        d->runCommand(QStringLiteral("AirspaceFilter_All"));
        d->show();
        QTest::qWait(200);
        return d;
    }
    static LocationListView* grid(DlgLocations& d) { return d.mainListBox(); }
    static QString current(DlgLocations& d) {
        const LocationPtr p = d.mainListAdapter()->currentLocation();
        return p ? p->name : QString();
    }
    // A click on the row of that name, as the pilot chooses it; the choice is reported.
    static void click(DlgLocations& d, const QString& name) {
        QAbstractItemModel* rows = grid(d)->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex cell = rows->index(row, PlaceRowModel::kBezeichnung);
            if (rows->data(cell).toString().trimmed() != name) continue;
            grid(d)->scrollTo(cell);
            QTest::mouseClick(grid(d)->viewport(), Qt::LeftButton, {}, grid(d)->visualRect(cell).center());
            QTest::qWait(300);
            return;
        }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    static bool typeAheadDone(DlgLocations& d) { return d.mainListAdapter()->seek().isEmpty(); }

    QStringList edited;
};

TEST_F(PlacesTypeAhead, SpaceEnterDeleteAndCommandsActOnTheRowTheSearchHighlights) {
    const QString path = program.path() + "incoming/germany.txt";
    ASSERT_TRUE(test::writeFile(path, airspaces({"ATZ-high Alpha", "ATZ-high Bravo", "RMZ EDAB Schoenhagen",
                                                 "RMZ ETMN Nordholz", "TMZ EDDH"})));
    DlgLocations* d = open(path);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->mainListAdapter()->itemCount(), 5);
    LocationListView* list = grid(*d);
    struct Case {
        const char* typed;
        std::function<void()> then;  // right after the last key
        QString highlighted;         // the row the search ends on
        QStringList edited;          // editors opened, by name
    };
    const QList<Case> cases{
        // The blank is part of the name; Space once the search is done opens its editor.
        {"rmz edab", [&] {
             ASSERT_TRUE(QTest::qWaitFor([&] { return typeAheadDone(*d); }, 5000));
             QTest::keyClick(list, Qt::Key_Space);
         },
         "RMZ EDAB Schoenhagen", {"RMZ EDAB Schoenhagen"}},
        // Space with the search still waiting is a blank of the name.
        {"rmz", [&] { QTest::keyClicks(list, " etmn"); }, "RMZ ETMN Nordholz", {}},
        // Enter runs the search at once.
        {"tmz", [&] { QTest::keyClick(list, Qt::Key_Return); }, "TMZ EDDH", {}},
        // A click while the search waits: the row clicked stays the pilot's choice.
        {"tmz", [&] { click(*d, "ATZ-high Alpha"); }, "ATZ-high Alpha", {}},
        // A command of the window acts on the row the search finds.
        {"atz-high a", [&] { d->runCommand(QStringLiteral("Edit")); }, "ATZ-high Alpha", {"ATZ-high Alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        click(*d, "ATZ-high Bravo");
        ASSERT_EQ(current(*d), "ATZ-high Bravo");
        edited.clear();
        QTest::keyClicks(list, c.typed);
        c.then();
        EXPECT_TRUE(QTest::qWaitFor([&] { return typeAheadDone(*d) && current(*d) == c.highlighted; }, 5000))
            << current(*d).toStdString();
        QTest::qWait(900);  // no search left to move the row afterwards
        EXPECT_EQ(current(*d).toStdString(), c.highlighted.toStdString());
        EXPECT_EQ(edited.join(", ").toStdString(), c.edited.join(", ").toStdString());
        EXPECT_EQ(d->locationList()->count(), 5);
    }
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty())
        d->grab().save(shots + "/places_type_ahead.png");

    // Delete right after the name: the row found leaves the view, the one clicked stays.
    click(*d, "ATZ-high Bravo");
    QTest::keyClicks(list, "tmz");
    QTest::keyClick(list, Qt::Key_Delete);
    QStringList rows;
    for (int n = 1; n <= d->mainListAdapter()->itemCount(); ++n) rows << d->mainListAdapter()->getItemValue(n)->name;
    EXPECT_FALSE(rows.contains("TMZ EDDH")) << rows.join(", ").toStdString();
    EXPECT_TRUE(rows.contains("ATZ-high Bravo")) << rows.join(", ").toStdString();
}

// Shift for a capital (or a digit) types nothing of its own: the name goes on with the letter
// it makes. Space is Get, unless a name of the list goes on with a blank there: after
// "leipzig b" it opens the row the name finds, nothing is left searched for.
TEST_F(PlacesTypeAhead, ShiftGoesOnWithTheNameAndSpaceAfterItGetsTheRowFound) {
    const QString path = program.path() + "incoming/saxony.txt";
    ASSERT_TRUE(test::writeFile(path, airspaces({"Berlin TMZ", "Leipzig Altes Messegelaende", "Leipzig Brandis",
                                                 "Leipzig 2", "Dresden"})));
    DlgLocations* d = open(path);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->mainListAdapter()->itemCount(), 5);
    LocationListView* list = grid(*d);
    struct Case {
        const char* what;
        std::function<void()> type;
        QString highlighted;
        QStringList edited;
    };
    const QList<Case> cases{
        {"a capital after a blank",
         [&] {
             QTest::keyClicks(list, "leipzig ");
             QTest::keyClick(list, Qt::Key_B, Qt::ShiftModifier);
         },
         "Leipzig Brandis", {}},
        {"a digit by Shift",
         [&] {
             QTest::keyClicks(list, "leipzig ");
             QTest::keyPress(list, Qt::Key_Shift);
             QTest::keyClick(list, '2', Qt::ShiftModifier);
             QTest::keyRelease(list, Qt::Key_Shift);
         },
         "Leipzig 2", {}},
        {"Space after the name",
         [&] {
             QTest::keyClicks(list, "leipzig b");
             QTest::keyClick(list, Qt::Key_Space);
         },
         "Leipzig Brandis", {"Leipzig Brandis"}},
        {"Space after a name no other goes on from", [&] { QTest::keyClicks(list, "dresden "); }, "Dresden", {"Dresden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click(*d, "Berlin TMZ");
        ASSERT_EQ(current(*d), "Berlin TMZ");
        edited.clear();
        c.type();
        EXPECT_TRUE(QTest::qWaitFor([&] { return typeAheadDone(*d) && current(*d) == c.highlighted; }, 5000))
            << current(*d).toStdString();
        QTest::qWait(900);  // no search left to move the row afterwards
        EXPECT_EQ(current(*d).toStdString(), c.highlighted.toStdString());
        EXPECT_EQ(edited.join(", ").toStdString(), c.edited.join(", ").toStdString());
    }
}

// The public OpenAir file: "Radio-Test 2 (AF without MHz)" typed after a click on another row.
TEST_F(PlacesTypeAhead, APublicFilesNameWithABlankIsFoundAndTakenBySpace) {
    const QString path = QStringLiteral(VS_SHARED_DATA "/openair/openair.txt");
    if (!QFileInfo::exists(path)) GTEST_SKIP() << "the public file is not here: " << path.toStdString();
    DlgLocations* d = open(path);
    ASSERT_TRUE(d);
    click(*d, "Arc-Test");
    ASSERT_EQ(current(*d), "Arc-Test");
    QTest::keyClicks(grid(*d), "radio-test 2");
    EXPECT_TRUE(edited.isEmpty()) << edited.join(", ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return typeAheadDone(*d); }, 5000));
    EXPECT_EQ(current(*d).toStdString(), "Radio-Test 2 (AF without MHz)");
    QTest::keyClick(grid(*d), Qt::Key_Space);
    EXPECT_EQ(edited.join(", ").toStdString(), "Radio-Test 2 (AF without MHz)");
}

}  // namespace
}  // namespace vs
