// The editor base: the form's order and states, field conversions, the edited state with
// its derived times, change marks of a blank flight, group edit, save and reset.

#include <QCheckBox>
#include <QPushButton>

#include "editor_fixture.h"
#include "windows/editors/images_pane.h"
#include "windows/editors/standard_editor.h"

namespace vs::test {
namespace {

class EditorBase : public EditorFixture {};

QColor backgroundOf(QWidget* w) {
    return controlBackground(w);
}

TEST_F(EditorBase, TheStandardFormKeepsItsOrderStatesAndNoDefaultButton) {
    makeStandard();
    // Tab order follows the form's ids: date, area, take-off time, take-off place...
    QWidget* w = editor->control("FLIGHTDATE");
    ASSERT_TRUE(w);
    QStringList order;
    for (int i = 0; i < 5; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w && (w->objectName().isEmpty() || !editor->control(w->objectName()))) w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, QStringList({"FLIGHTDATE", "AREA", "TIMESTART", "START", "ALTSTART"}));
    for (const char* shownOnly : {"DAUER", "TIMESTARTUTC", "TIMELANDUTC"})
        EXPECT_FALSE(editor->control(shownOnly)->isEnabled()) << shownOnly;
    EXPECT_TRUE(editor->control("UTCOFFSETMODE")->isHidden());
    EXPECT_TRUE(editor->control("PSHONLINEMAP")->isHidden());
    // Enter in a field neither resets nor saves.
    for (QPushButton* b : editor->findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    const QWidget* stats = editor->control("PSHSTATISTIK");
    EXPECT_EQ(editor->initialWidth(), stats->x() + stats->width() + 10);
    // The form grows with its font: the same table with a larger font is wider.
    const DialogUnits small(QFont("Sans", 8));
    const DialogUnits large(QFont("Sans", 14));
    EXPECT_GT(large.x(420), small.x(420));
    EXPECT_GT(large.y(150), small.y(150));
    EXPECT_FALSE(editor->control<QPushButton>("PSHSAVE")->isEnabled());
}

TEST_F(EditorBase, FieldsConvertOnTheWayInAndOut) {
    makeStandard();
    editor->reread(nullptr, true);  // fills the value lists, the compass among them
    struct Case {
        const char* field;
        QVariant in;
        QVariant out;
    };
    const Case cases[] = {
        {"TIMESTART", "12:34", "12:34:00"},
        {"TIMESTART", "12:34:56", "12:34:00"},
        {"UTCOFFSET", "", "00:00:00"},
        {"UTCOFFSET", "02:00", "02:00:00"},
        {"DISTANCE", "12,5", 12.5},
        {"ALTSTART", "abc", 0.0},
        {"WINDBEARING", 90, 90.0},
        {"PILOT", "Anna", "Anna"},
        {"GLEITFLUG", true, true},
    };
    for (const Case& c : cases) {
        editor->fieldPut(c.field, c.in);
        EXPECT_EQ(editor->fieldGet(c.field), c.out) << c.field << " " << c.in.toString().toStdString();
    }
    EXPECT_EQ(editor->fieldPut("TIMESTART", "12:34:56").toString(), "12:34:00");
}

TEST_F(EditorBase, MarkingEditedDerivesDurationOrLanding) {
    const FlightPtr hand = addFlight({2023, 5, 1}, "10:00");
    makeStandard();
    editor->reread(hand, true);
    EXPECT_FALSE(editor->edited());
    EXPECT_TRUE(editor->control("TIMELAND")->isEnabled());
    editor->fieldPut("TIMESTART", "23:30");
    editor->fieldPut("TIMELAND", "00:15");
    editor->setEdited(true);
    EXPECT_EQ(editor->fieldGet("DAUER").toString(), "00:45:00");
    EXPECT_TRUE(editor->control<QPushButton>("PSHSAVE")->isEnabled());
    EXPECT_TRUE(editor->control<QPushButton>("PSHCANCEL")->isEnabled());
}

TEST_F(EditorBase, ABlankFlightMarksWhatTheUserChanged) {
    makeStandard();
    editor->reread(nullptr, true);
    ASSERT_TRUE(editor->flight());
    EXPECT_TRUE(editor->flight()->id().isEmpty());
    typeInto("START", "Wank");
    EXPECT_TRUE(editor->edited());
    EXPECT_EQ(editor->changedProperties(), QStringList{"START"});
    EXPECT_EQ(backgroundOf(editor->control("START")), QColor(160, 255, 160));
    EXPECT_TRUE(editor->groupEditAllowed("START"));
    typeInto("TIMESTART", "11:00");
    EXPECT_EQ(backgroundOf(editor->control("TIMESTART")), QColor(255, 200, 200));
    EXPECT_FALSE(editor->groupEditAllowed("TIMESTART"));
    // A write by the program is no change of the user's.
    editor->fieldPut("PILOT", "Anna");
    EXPECT_FALSE(editor->changedProperties().contains("PILOT"));
    // Reading again takes every mark away.
    editor->reread(nullptr, true);
    EXPECT_TRUE(editor->changedProperties().isEmpty());
    EXPECT_NE(backgroundOf(editor->control("START")), QColor(160, 255, 160));
    EXPECT_FALSE(editor->edited());
}

TEST_F(EditorBase, AStoredFlightIsEditedWithoutMarks) {
    const FlightPtr f = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    makeStandard();
    editor->reread(f, true);
    EXPECT_EQ(editor->fieldGet("PILOT").toString(), "Anna");
    EXPECT_EQ(editor->fieldGet("AREA").toString(), "Wank");
    EXPECT_EQ(editor->fieldGet("ID").toString(), f->id());
    typeInto("PILOT", "Jonas");
    EXPECT_TRUE(editor->edited());
    EXPECT_TRUE(editor->changedProperties().isEmpty());
    // The smoothing slider never marks the editor edited.
    editor->reread(f, true);
    editor->control<QSlider>("GLAETTUNG")->setValue(3);
    EXPECT_FALSE(editor->edited());
}

TEST_F(EditorBase, SaveWritesTheFlightAndResetRestores) {
    const FlightPtr f = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    editorHost.current = f;
    makeStandard();
    // Nothing to do while nothing changed.
    editor->pshSave();
    editor->pshCancel();
    EXPECT_FALSE(editorHost.changed);
    editor->reread(f, true);
    typeInto("PILOT", "Jonas");
    editor->pshCancel();
    EXPECT_EQ(editor->fieldGet("PILOT").toString(), "Anna");
    EXPECT_EQ(f->pilot(), "Anna");
    typeInto("PILOT", "Jonas");
    typeInto("TIMELAND", "14:10");
    click("THERMIKFLUG");
    editor->pshSave();
    EXPECT_EQ(f->pilot(), "Jonas");
    EXPECT_EQ(f->property("TIMELAND").toString().left(5), "14:10");
    EXPECT_EQ(f->property("DAUER").toString().left(5), "01:40");
    EXPECT_TRUE(f->property("THERMIKFLUG").toBool());
    EXPECT_TRUE(editorHost.changed);
    EXPECT_TRUE(editorHost.inserted.isEmpty());
    EXPECT_FALSE(editor->edited());
    EXPECT_EQ(editor->flight(), f);
}

TEST_F(EditorBase, GroupEditWritesOnlyChangedAllowedFieldsIntoTheTickedFlights) {
    const FlightPtr a = addFlight({2023, 5, 1}, "12:30", "Anna", "Delta 4", "Wank");
    const FlightPtr b = addFlight({2023, 5, 2}, "13:30", "Jonas", "Rush 6", "Brauneck");
    const FlightPtr other = addFlight({2023, 5, 3}, "14:30", "Eva", "Mentor", "Tegelberg");
    editorHost.current = a;
    editorHost.ticked = {a, b};
    a->setMarked(true);
    b->setMarked(true);
    makeStandard();
    editor->reread(a, true);
    EXPECT_TRUE(editor->flight()->id().isEmpty());  // a blank flight stands for the group
    typeInto("WING", "Ozone Zeno");
    typeInto("TIMESTART", "09:00");
    click("TANDEM");
    editor->pshSave();
    for (const FlightPtr& f : {a, b}) {
        EXPECT_EQ(f->wing(), "Ozone Zeno");
        EXPECT_TRUE(f->property("TANDEM").toBool());
    }
    EXPECT_EQ(a->property("TIMESTART").toString().left(5), "12:30");
    EXPECT_EQ(b->property("TIMESTART").toString().left(5), "13:30");
    EXPECT_EQ(a->pilot(), "Anna");
    EXPECT_EQ(b->pilot(), "Jonas");
    EXPECT_EQ(other->wing(), "Mentor");
    EXPECT_TRUE(editorHost.inserted.isEmpty());
    EXPECT_TRUE(a->marked());
    EXPECT_FALSE(b->marked());
}

TEST_F(EditorBase, LeavingAnEditedFlightAsksAndCommitsOnYes) {
    const FlightPtr f = addFlight({2023, 5, 1}, "12:30", "Anna");
    makeStandard();
    editor->reread(f, true);
    typeInto("PILOT", "Jonas");
    ui.answers = {mb::kIdNo};
    EXPECT_FALSE(commitEditor(*editor, {}, false));
    EXPECT_EQ(f->pilot(), "Anna");
    EXPECT_TRUE(editor->edited());
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(commitEditor(*editor, {}, false));
    EXPECT_EQ(f->pilot(), "Jonas");
    EXPECT_FALSE(editor->edited());
    ASSERT_FALSE(ui.boxes.isEmpty());
}

TEST_F(EditorBase, ANewFlightIsInsertedThroughTheHost) {
    makeStandard();
    editor->reread(nullptr, true);
    typeInto("PILOT", "Anna");
    typeInto("START", "Wank");
    editor->pshSave();
    ASSERT_EQ(editorHost.inserted.size(), 1);
    EXPECT_EQ(editorHost.inserted.first()->pilot(), "Anna");
    EXPECT_EQ(editorHost.inserted.first()->start(), "Wank");
}

TEST_F(EditorBase, InfoAreaModesShowTheirControls) {
    const FlightPtr f = addFlight({2023, 5, 1}, "12:30", "Anna");
    makeStandard();
    editor->show();
    editor->reread(f, true);
    editor->setStatMode(2);
    EXPECT_EQ(editor->statMode(), 2);
    EXPECT_TRUE(editor->baroWindow()->isVisible());
    EXPECT_TRUE(editor->control("CMBPRESET")->isVisible());
    EXPECT_FALSE(editor->control("CMBSTATISTICS")->isVisible());
    EXPECT_EQ(editor->baroWindow()->x(), editor->initialWidth());
    editor->setStatMode(4);
    EXPECT_FALSE(editor->baroWindow()->isVisible());
    EXPECT_TRUE(editor->chartBox()->isVisible());
    editor->setStatMode(3);
    EXPECT_TRUE(editor->mapWindow()->isVisible());
    EXPECT_LE(editor->mapWindow()->width(), 359);
    // The pictures mode: the images pane beside the fields with the editor's flight.
    editor->setStatMode(5);
    editor->drawData(true);
    EXPECT_FALSE(editor->mapWindow()->isVisible());
    EXPECT_TRUE(editor->imageWindow()->isVisible());
    EXPECT_EQ(editor->imageWindow()->x(), editor->initialWidth());
    EXPECT_EQ(editor->imageWindow()->flight(), f);
    editor->setStatMode(6);
    EXPECT_FALSE(editor->imageWindow()->isVisible());
    EXPECT_GT(editor->control("REMARKS")->x(), editor->initialWidth());
    editor->setStatMode(1);
    EXPECT_LT(editor->control("REMARKS")->x(), editor->initialWidth());
    // The mode buttons open their windows after setting their mode.
    click("PSHBARO");
    EXPECT_EQ(editor->statMode(), 2);
    EXPECT_EQ(editorHost.commands, QStringList{"SHOWDLGBAROMODAL"});
    EXPECT_FALSE(editor->edited());
    // The statistics heading.
    auto* stats = static_cast<StandardEditor*>(editor);
    EXPECT_TRUE(stats->statInfo().endsWith("; of 3 flights")) << stats->statInfo().toStdString();
    editorHost.filter = "Wank";
    EXPECT_TRUE(stats->statInfo().endsWith("; of 3/7 flights; Wank")) << stats->statInfo().toStdString();
}

TEST_F(EditorBase, TheCountryShowsAFlagOnlyForCodesOfTheTable) {
    const FlightPtr f = addFlight({2023, 7, 1}, "12:30");
    f->setProperty("COUNTRYCODE", "../../etc/passwd");
    auto* standard = static_cast<StandardEditor*>(makeStandard());
    editor->reread(f, true);
    ASSERT_TRUE(standard->flag());
    EXPECT_NE(editor->fieldGet("COUNTRYCODE").toString(), "../../etc/passwd");
}

}  // namespace
}  // namespace vs::test
