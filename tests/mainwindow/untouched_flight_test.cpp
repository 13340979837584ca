// A flight the pilot never touched is never taken for an edited one: choosing flights,
// switching the language and opening another logbook ask nothing and change nothing, while
// a value the pilot picks in one of the editor's boxes still counts as an edit.

#include <QComboBox>
#include <QDir>
#include <QTest>

#include <memory>

#include "foundation/texts.h"
#include "window_fixture.h"
#include "windows/editors/flight_editor.h"

namespace vs {
namespace {

class UntouchedFlight : public test::WindowFixture {
protected:
    static FlightPtr flight(const QDate& date, const QString& pilot, const QString& wing, const QString& area) {
        auto f = Flight::create();
        f->setFlightDate(date);
        f->setTimeStart("10:00");
        f->setTimeLand("11:00");
        f->setId(date.toString("yyyyMMdd") + "10001100");
        f->setPilot(pilot);
        f->setWing(wing);
        f->setArea(area);
        f->setProperty("STARTART", "W");
        f->setProperty("COUNTRYCODE", "A");
        return f;
    }
    FlightEditor* editor() const { return editorPane() ? editorPane()->editor() : nullptr; }
    void show(const FlightPtr& f) {
        listPane()->gotoFlight(f);
        listPane()->listWindow()->browser().editorTimerFired();
        QCoreApplication::processEvents();
    }
    // The question whether to save the flight, in the language of the moment.
    int saveQuestions() const { return static_cast<int>(ui.boxTexts().count(pdbTxt(12531))); }
    // Every flight of the main logbook shown in turn, as the pilot goes down the list.
    void walk(const char* where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(editor());
        for (const FlightPtr& f : mainLogbuch()->flights()) {
            show(f);
            EXPECT_FALSE(editor()->edited()) << f->id().toStdString();
        }
        EXPECT_EQ(saveQuestions(), 0);
    }
};

TEST_F(UntouchedFlight, NothingButThePilotsChoiceMarksAFlightEdited) {
    // A logbook on disk beside the empty one the program starts with.
    auto alpen = Logbuch::create();
    alpen->setActualPath(data("Alpen.XML"));
    for (const FlightPtr& f : {flight({2023, 5, 1}, "Anna", "Delta 4", "Wank"),
                               flight({2023, 5, 2}, "Jonas", "Rush 6", "Brauneck"), flight({2023, 5, 3}, "Anna", "Rush 6", "")})
        alpen->addFlight(f, false, 0, true, true);
    QDir().mkpath(data("Alpen"));
    ASSERT_TRUE(alpen->writeToFile({}, false));
    window->show();
    QCoreApplication::processEvents();

    // A new editor, as the program makes one for either kind of logbook, holds no edit
    // before it shows a flight.
    for (const char* flightClass : {"", "FLIGHTJAR"}) {
        SCOPED_TRACE(flightClass);
        std::unique_ptr<FlightEditorPane> pane(createFlightEditorPane(panes.flightEditor, *window, flightClass));
        auto* made = dynamic_cast<MainFlightEditorPane*>(pane.get());
        ASSERT_TRUE(made && made->editor());
        EXPECT_FALSE(made->editor()->edited());
        EXPECT_FALSE(made->editor()->control("PSHSAVE")->isEnabled());
    }

    // As at the first start: nothing shown yet, the language switched, then a logbook opened.
    EXPECT_FALSE(editor()->edited());
    window->switchToLanguage("FRENCH");
    EXPECT_FALSE(editor()->edited());
    ui.choices = {1};  // "Alpen", the first of the data folder's logbooks
    window->runCommand("Open");
    ASSERT_EQ(mainLogbuch()->actualPath().toStdString(), data("Alpen.XML").toStdString());
    walk("in French");
    window->switchToLanguage("ENGLISH");
    walk("back in English");
    window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
    EXPECT_EQ(saveQuestions(), 0);
    window->activateLogbuch(Logbuch::readFile(data("Alpen.XML")));
    walk("in the logbook opened again");
    EXPECT_FALSE(window->changed());
    // The flight as the pilot left it: its save and undo buttons stay greyed.
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        window->grab().save(shots + "/untouched-flight.png");
    }

    // The pilot's own choice in a box is an edit, and leaving the flight asks.
    show(mainLogbuch()->flights().first());
    for (const char* name : {"WING", "COUNTRYCODE"}) {
        SCOPED_TRACE(name);
        auto* box = editor()->control<QComboBox>(name);
        ASSERT_TRUE(box && box->count() > 1);
        box->setFocus();
        const int before = box->currentIndex();
        QTest::keyClick(box, before + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(box->currentIndex(), before);
        EXPECT_TRUE(editor()->edited());
        ui.answers = {mb::kIdNo};
        show(mainLogbuch()->flights().last());
        EXPECT_EQ(saveQuestions(), 1);
        editor()->reread(mainLogbuch()->flights().first(), true);
        ui.boxes.clear();
    }
}

}  // namespace
}  // namespace vs
