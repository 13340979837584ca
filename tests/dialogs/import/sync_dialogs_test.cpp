// The synchronisation dialogs: targets refused by disabling their buttons, the direction
// cycle, settings stored only by a target button; the difference list's rows, their
// action cycles and the set-all commands, and a whole synchronisation of two logbooks in
// temporary folders through the list.

#include <QAction>
#include <QCheckBox>
#include <QToolBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "dialogs/import/sync_dialogs.h"
#include "foundation/texts.h"
#include "ui/menus/menu_toolbar.h"
#include "import_fixture.h"
#include "logbook/logbuch.h"

namespace vs {
namespace {

// The id must have 16 digits, since date and times are cut from it: 2024050110001130 becomes 1 May
// 2024, 10:00 to 11:30.
FlightPtr flight(const QString& id, const QString& remarks) {
    auto f = Flight::create();
    f->setId(id);
    f->setFlightDate(QDate::fromString(id.left(8), "yyyyMMdd"));
    f->setTimeStart(id.mid(8, 2) + ":" + id.mid(10, 2));
    f->setTimeLand(id.mid(12, 2) + ":" + id.mid(14, 2));
    f->setRemarks(remarks);
    return f;
}

// Sorted, so that comparisons do not depend on the order in which flights were added or copied.
QStringList ids(const Logbuch& logbook) {
    QStringList out;
    for (const FlightPtr& f : logbook.flights()) out.append(f->id());
    out.sort();
    return out;
}

// No real target is touched: the probe answers from a member and the hooks only note which
// synchronisation was asked for.
class SyncDialogTest : public test::ImportFixture {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        // The probe reads the member at each call, so a test can change the targets after SetUp.
        // It captures the fixture, which is why TearDown has to remove it.
        setSyncTargetProbe([this] { return targets; });
        hooks.synchDropbox = [this] { calls << "dropbox"; };
        hooks.synchPath = [this] { calls << "path"; };
        hooks.synchUsb = [this] { calls << "usb"; };
    }
    // Both settings are global and would otherwise reach into the next test.
    void TearDown() override {
        setSyncTargetProbe({});
        setSyncDifferenceDialog({});
        ImportFixture::TearDown();
    }
    // With these values each of the three targets can be used. The first flag set, or the second
    // cleared, disables USB; the third cleared disables Dropbox.
    SyncTargets targets{false, true, true};
    SyncDialogHooks hooks;
    QStringList calls;
};

TEST_F(SyncDialogTest, TargetsThatCannotWorkAreDisabled) {
    struct Case {
        SyncTargets t;
        bool usb, dropbox;
    };
    for (const Case& c : {Case{{false, true, true}, true, true}, Case{{true, true, true}, false, true},
                          Case{{false, false, true}, false, true},
                          Case{{false, true, false}, true, false}}) {
        // Set before the dialog is built, and each case gets a dialog of its own.
        targets = c.t;
        DlgSync3 d(nullptr, hooks);
        EXPECT_EQ(d.usbButton()->isEnabled(), c.usb);
        EXPECT_EQ(d.dropboxButton()->isEnabled(), c.dropbox);
        EXPECT_TRUE(d.folderButton()->isEnabled());
    }
}

TEST_F(SyncDialogTest, ModeCyclesAndOddValuesStay) {
    config->syncModeFlights = 1;
    DlgSync3 d(nullptr, hooks);
    EXPECT_EQ(d.modusButton()->property("picture").toString(), "bmpArrowRight");
    QList<int> seen;
    for (int i = 0; i < 3; ++i) {
        d.pshModus();
        seen << d.modus();
    }
    // Starting from 1 the cycle runs 2, 0, 1.
    EXPECT_EQ(seen, QList<int>({2, 0, 1}));
    // A value outside 0 to 2 has no picture, and a click leaves it alone instead of forcing it
    // into the cycle.
    d.setModus(7);
    EXPECT_EQ(d.modusButton()->property("picture").toString(), "bmpNone");
    d.pshModus();
    EXPECT_EQ(d.modus(), 7);
}

TEST_F(SyncDialogTest, CloseBoxStoresNothingATargetStoresAndSynchronises) {
    config->syncImages = true;
    // The file's content is kept, so the comparison after closing also notices a write that left
    // the config object unchanged.
    const QByteArray before = settingsFile();
    {
        DlgSync3 d(nullptr, hooks);
        EXPECT_TRUE(d.copyImagesBox()->isChecked());
        d.copyOverlaysBox()->setChecked(true);
        d.pshModus();
        // Both a changed box and a changed direction are dropped here.
        d.reject();
    }
    EXPECT_FALSE(config->syncOverlays);
    EXPECT_EQ(settingsFile(), before);
    EXPECT_TRUE(calls.isEmpty());

    DlgSync3 d(nullptr, hooks);
    d.copyOverlaysBox()->setChecked(true);
    d.copyImagesBox()->setChecked(false);
    d.pshModus();  // 0 -> 1
    d.pshUsb();
    EXPECT_TRUE(d.copyImages());  // as read at opening
    EXPECT_EQ(calls, QStringList({"usb"}));
    // The one direction button sets the mode for flights and for locations alike.
    EXPECT_EQ(config->syncModeFlights, 1);
    EXPECT_EQ(config->syncModeLocations, 1);
    EXPECT_TRUE(config->syncOverlays);
    EXPECT_FALSE(config->syncImages);
    EXPECT_NE(settingsFile(), before);
}

TEST_F(SyncDialogTest, RowsCycleByTheirKind) {
    // One row of each kind: a pair, a flight only here, a flight only there. The first number in
    // each row is the action it starts with. The dialog works on this list through a pointer, so
    // the list is declared first and outlives it.
    QList<SyncDifference> list;
    list.append({flight("2024050110001130", "a"), flight("2024050110001130", "b"), 1, 0});
    list.append({flight("2024050210001130", "only here"), nullptr, 1, 1});
    list.append({nullptr, flight("2024050310001130", "only there"), 2, 2});
    DlgSync3Diff d;
    d.setTarget("USB");
    d.fillUsing(&list);
    EXPECT_EQ(d.windowTitle(), "Sync with a USB stick");
    EXPECT_EQ(d.model()->rowCount(), 3);
    EXPECT_EQ(SyncDifferenceModel::background(list[1]), QColor(220, 255, 220));
    EXPECT_EQ(SyncDifferenceModel::background(list[2]), QColor(255, 200, 200));
    EXPECT_EQ(SyncDifferenceModel::background(list[0]), QColor(Qt::white));

    // A click without Shift advances the action in the list itself, so the result can be read
    // there directly.
    auto cycle = [&](int row, int clicks) {
        QList<int> out;
        for (int i = 0; i < clicks; ++i) {
            d.cellClick(row, false);
            out << list[row].action;
        }
        return out;
    };
    // Each row returns to its starting action: the pair runs 1, 2, 5, 0, a flight only here 1, 3,
    // 0, and one only there 2, 4, 0.
    EXPECT_EQ(cycle(0, 4), QList<int>({2, 5, 0, 1}));
    EXPECT_EQ(cycle(1, 3), QList<int>({3, 0, 1}));
    EXPECT_EQ(cycle(2, 3), QList<int>({4, 0, 2}));
    list[1].action = 4;  // off its cycle
    d.cellClick(1, false);
    EXPECT_EQ(list[1].action, 4);

    // Action 2 belongs to the cycles of rows 0 and 2 but not to that of row 1, which keeps its 4.
    d.pshSetMode(2);
    EXPECT_EQ(list[0].action, 2);
    EXPECT_EQ(list[2].action, 2);
    EXPECT_EQ(list[1].action, 4);
    // Repeating the command changes no row, and the call answers false.
    EXPECT_FALSE(d.model()->setAll(2));

    // Shift: both sides shown, local green, other dark red; the action unchanged.
    const HtmlTableBuilder table = d.propertiesTable(0);
    EXPECT_EQ(table.title(), "Differences for flight 2024050110001130");
    bool remarksSeen = false;
    // Stops one line early because each match also reads the line after it, where the other side's
    // value stands.
    for (qsizetype i = 0; i + 1 < table.table().size(); ++i) {
        const auto& line = table.table().at(i);
        if (line.at(0).text == "REMARKS") {
            remarksSeen = true;
            EXPECT_EQ(line.at(1).text, "a");
            EXPECT_EQ(line.at(1).colour, "008000");
            EXPECT_EQ(table.table().at(i + 1).at(0).text, "is replaced by");
            EXPECT_EQ(table.table().at(i + 1).at(1).colour, "800000");
        }
    }
    // Without this the test would pass even if the table had no REMARKS line at all.
    EXPECT_TRUE(remarksSeen);
    // With only one side there is nothing to compare, so the title speaks of properties instead of
    // differences.
    EXPECT_EQ(d.propertiesTable(2).title(), "Properties of flight 2024050310001130");
}

TEST_F(SyncDialogTest, TwoLogbooksSynchroniseThroughTheList) {
    QTemporaryDir root;
    auto here = Logbuch::create();
    auto other = Logbuch::create();
    here->setActualPath(root.path() + "/here/Flugbuch.XML");
    other->setActualPath(root.path() + "/stick/Flugbuch.XML");
    QDir().mkpath(root.path() + "/here");
    QDir().mkpath(root.path() + "/stick");
    setMainLogbuch(here);
    // The sets overlap in one flight whose remarks differ; one more exists only here and two only
    // there.
    here->addFlight(flight("2024050110001130", "mine, edited"), false, 0, true, true);
    here->addFlight(flight("2024050210001130", "only here"), false, 0, true, true);
    other->addFlight(flight("2024050110001130", "old"), false, 0, true, true);
    other->addFlight(flight("2024050310001130", "only there"), false, 0, true, true);
    other->addFlight(flight("2024050410001130", "to go"), false, 0, true, true);

    installSyncDifferenceDialog();
    QList<int> initial;
    // Registered before the synchronisation starts, since that call returns only after the dialog
    // has been closed.
    whenShown<DlgSync3Diff>([&initial](DlgSync3Diff& d) {
        EXPECT_EQ(d.windowTitle(), "Sync with another folder");
        for (const SyncDifference& r : *d.model()->list()) initial << r.action;
        // The toolbar is the menu's: copy to target for the pair.
        QAction* copy = nullptr;
        if (d.toolBar())
            for (QAction* a : d.toolBar()->actions())
                if (a->objectName().compare(QLatin1String("pshSetmode1"), Qt::CaseInsensitive) == 0) copy = a;
        // The dialog is closed even on failure, so that the synchronisation can return and the
        // test can end.
        if (!copy) {
            ADD_FAILURE() << "no copy button";
            d.reject();
            return;
        }
        // The menu text may carry a shortcut after a tab, so only the part before it is compared.
        EXPECT_EQ(copy->text().section(QLatin1Char('\t'), 0, 0), pdbTxt(40261));
        // Turns the pair from 2 to 1. The flights found only there stay at 2, as 1 is not in their
        // cycle.
        copy->trigger();
        d.cellClick(3, false);  // "to go": 2 -> 4, removed there
        d.okButton()->click();
    });
    bool otherChanged = false;
    QVariantList failed;
    EXPECT_EQ(syncWithLogbuchDiffBased(*here, *other, "FOLDER", false, failed, nullptr, otherChanged,
                                       syncaction::kCopyFromOther),
              SyncResult::Done);
    // Copying from the other side is the default direction, yet the flight found only here starts
    // with 1, since the other side has nothing to copy.
    EXPECT_EQ(initial, QList<int>({2, 1, 2, 2}));
    EXPECT_EQ(ids(*here), QStringList({"2024050110001130", "2024050210001130", "2024050310001130"}));
    // Read back from disk to show that the other logbook was saved and not just changed in memory.
    const LogbuchPtr written = Logbuch::readFile(other->actualPath());
    ASSERT_TRUE(written);
    EXPECT_EQ(ids(*written),
              QStringList({"2024050110001130", "2024050210001130", "2024050310001130"}));
    // The edited remarks replaced "old", so the toolbar's choice won over the default direction.
    EXPECT_EQ(written->getFlight(written->getFlightIndexById("2024050110001130"))->remarks(),
              "mine, edited");

    // Cancel: nothing changes.
    whenShown<DlgSync3Diff>([](DlgSync3Diff& d) { d.reject(); });
    // After the first run both sides hold the same flights, so a new one is needed to give the
    // list a difference to show.
    here->addFlight(flight("2024050510001130", "new"), false, 0, true, true);
    EXPECT_EQ(syncWithLogbuchDiffBased(*here, *other, "USB", false, failed, nullptr, otherChanged,
                                       syncaction::kCopyFromOther),
              SyncResult::Cancelled);
    // The new flight did not reach the other logbook, which still has the three from before.
    EXPECT_EQ(other->count(), 3);
}

}  // namespace
}  // namespace vs
