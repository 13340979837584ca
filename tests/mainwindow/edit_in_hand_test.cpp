// A value the pilot typed into the flight editor and did not yet save there is one of the
// logbook's changes at every end: the program's close and the switch to another logbook ask
// about it, keep it with "Save", and drop it only when the pilot says so.

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"
#include "logbook/flight_text.h"
#include "window_fixture.h"
#include "windows/editors/flight_editor.h"

namespace vs {
namespace {

class EditInHand : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        flight = addFlight(QDate(2023, 7, 15));
        ASSERT_TRUE(logbook->writeToFile({}, false));
        window->setChange(false);
        showInEditor(flight);
        ASSERT_EQ(editor()->flight(), flight);
        // The pilot types into the weather field: Save and Reset light up.
        auto* weather = editor()->control<QLineEdit>(QStringLiteral("CLIMATE"));
        ASSERT_TRUE(weather);
        weather->setFocus();
        QTest::keyClicks(weather, QStringLiteral("windy"));
        ASSERT_TRUE(editor()->edited());
        ASSERT_FALSE(window->changed());
    }
    FlightEditor* editor() const { return editorPane()->editor(); }
    QByteArray logbookFile() const {
        QFile file(data("Flugbuch.XML"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    FlightPtr flight;
};

struct EndCase {
    const char* name;
    int button;
    bool ends;
    bool kept;
};
class EditInHandAtTheEnd : public EditInHand, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EditInHandAtTheEnd, TheEndAsksAndTheButtonDoesWhatItSays) {
    const EndCase c = GetParam();
    ui.answers = {c.button};
    EXPECT_EQ(window->close(), c.ends);
    ASSERT_EQ(ui.boxTexts().size(), 1) << "the end asked more than once";
    ASSERT_TRUE(test::isEndQuestion(ui.boxTexts().value(0))) << "the end did not ask";
    EXPECT_TRUE(ui.boxTexts().value(0).contains(test::questionLine(97105, infoZeile(*flight))))
        << "the question does not name the edit: " << ui.boxTexts().value(0).toStdString();
    EXPECT_EQ(logbookFile().contains("windy"), c.kept);
    if (!c.ends) {
        EXPECT_TRUE(editor()->edited()) << "staying dropped the edit";
        EXPECT_EQ(editor()->control<QLineEdit>(QStringLiteral("CLIMATE"))->text(), "windy");
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, EditInHandAtTheEnd,
                         ::testing::Values(EndCase{"SaveAndEnd", mb::kIdYes, true, true},
                                           EndCase{"EndWithoutSaving", mb::kIdNo, true, false},
                                           EndCase{"Cancel", mb::kIdCancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditInHand, AnotherLogbookOpenedAsksAboutTheEditAndKeepsIt) {
    Logbuch other;
    other.setActualPath(data("Zweit.XML"));
    ASSERT_TRUE(other.writeToFile({}, false));
    ui.answers = {mb::kIdYes};
    ui.choices = {1};  // open it, and save the logbook (not the places) before
    LogbookFiles(logbookDocument()).openXml(data("Zweit.XML"), true);
    EXPECT_TRUE(test::isOpenQuestion(ui.boxTexts().value(0), "Zweit")) << "the switch did not ask";
    EXPECT_TRUE(ui.boxTexts().value(0).contains(test::questionLine(97105, infoZeile(*flight))))
        << "the question does not name the edit: " << ui.boxTexts().value(0).toStdString();
    EXPECT_TRUE(logbookFile().contains("windy")) << "the edit was dropped with the logbook";
}

// The pilot types into the flight shown, then ticks it and another (Ctrl+A): the editor still
// shows that flight, not the form of a group edit. Saved at the end, the value goes into the
// flight he typed it into, and into no other (it was dropped: the commit took the ticks for a
// group edit, which writes only what was typed into the group's form).
TEST_F(EditInHand, AnEditOfTheFlightShownIsKeptWhenSeveralFlightsAreTicked) {
    // A second flight in the list (the weather typed so far saved on the way).
    ui.answers = {mb::kIdYes};
    const FlightPtr other = addFlight(QDate(2023, 7, 16));
    window->refreshBrowser();
    showInEditor(flight);
    ASSERT_FALSE(editor()->edited());
    auto* task = editor()->control<QLineEdit>(QStringLiteral("TASK"));
    ASSERT_TRUE(task);
    task->setFocus();
    QTest::keyClicks(task, QStringLiteral("Out and return"));
    ASSERT_TRUE(editor()->edited());
    for (const FlightPtr& f : logbook->flights()) f->setMarked(true);
    ASSERT_EQ(editor()->flight(), flight);
    ui.answers = {mb::kIdYes};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(flight->property(QStringLiteral("TASK")).toString(), "Out and return");
    EXPECT_EQ(other->property(QStringLiteral("TASK")).toString(), QString());
    EXPECT_TRUE(logbookFile().contains("Out and return"));
}

// A logbook without flights: the editor is blank, and what the pilot types there is a new
// flight. Kept at the end it is one flight with his values, asked about once; a "No" adds none.
class EditInHandOfNoFlight : public test::WindowFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EditInHandOfNoFlight, TheEndKeepsOneNewFlightOrNone) {
    const EndCase c = GetParam();
    ASSERT_TRUE(logbook->writeToFile({}, false));
    window->setChange(false);
    ASSERT_EQ(logbook->count(), 0);
    FlightEditor* editor = editorPane()->editor();
    auto* weather = editor->control<QLineEdit>(QStringLiteral("CLIMATE"));
    ASSERT_TRUE(weather);
    weather->setFocus();
    QTest::keyClicks(weather, QStringLiteral("windy"));
    ASSERT_TRUE(editor->edited());
    ui.answers = {c.button, mb::kIdYes, mb::kIdYes, mb::kIdYes};
    EXPECT_EQ(window->close(), c.ends);
    ASSERT_EQ(ui.boxTexts().size(), 1) << "the end asked more than once";
    EXPECT_TRUE(test::isEndQuestion(ui.boxTexts().value(0)));
    EXPECT_EQ(logbook->count(), c.kept ? 1 : 0);
    QFile file(data("Flugbuch.XML"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(written.contains("windy"), c.kept);
}

// Saved with the editor's Save, the new flight is the list's: typed into again and saved, it
// changes, and no second flight comes.
TEST_F(EditInHandOfNoFlight, ASecondSaveChangesTheNewFlight) {
    FlightEditor* editor = editorPane()->editor();
    auto* weather = editor->control<QLineEdit>(QStringLiteral("CLIMATE"));
    ASSERT_TRUE(weather);
    for (const QString& typed : {QStringLiteral("windy"), QStringLiteral("calm")}) {
        weather->setFocus();
        weather->selectAll();
        QTest::keyClicks(weather, typed);
        ASSERT_TRUE(editor->edited());
        editor->pshSave();
        ASSERT_EQ(logbook->count(), 1) << typed.toStdString();
        EXPECT_EQ(logbook->flights().first()->property(QStringLiteral("CLIMATE")).toString(), typed);
        EXPECT_EQ(editor->flight(), logbook->flights().first());
    }
    EXPECT_TRUE(ui.boxTexts().isEmpty()) << ui.boxTexts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Buttons, EditInHandOfNoFlight,
                         ::testing::Values(EndCase{"SaveAndEnd", mb::kIdYes, true, true},
                                           EndCase{"EndWithoutSaving", mb::kIdNo, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vs
