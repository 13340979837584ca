// A value the pilot typed into the flight editor and did not yet save there is one of the
// logbook's changes at every end: the program's close and the switch to another logbook ask
// about it, keep it with "Save", and drop it only when the pilot says so.

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "mainwindow/logbook_files.h"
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
        window->show();
        window->refreshBrowser();
        listPane()->gotoFlight(flight);
        listPane()->listWindow()->browser().editorTimerFired();
        QCoreApplication::processEvents();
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
    ASSERT_EQ(ui.boxTexts(), QStringList{pdbTxt(12141)}) << "the end did not ask about the edit";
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
    LogbookFiles(*window).openXml(data("Zweit.XML"), true);
    EXPECT_EQ(ui.boxTexts().value(0), pdbTxt(12169)) << "the switch did not ask about the edit";
    EXPECT_TRUE(logbookFile().contains("windy")) << "the edit was dropped with the logbook";
}

}  // namespace
}  // namespace vs
