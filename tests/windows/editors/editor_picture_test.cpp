// The standard editor alone with a flight of the shared IGC files, grabbed in its modes
// (VS_SCREENSHOT_DIR to look at the pictures).

#include <QApplication>
#include <QTemporaryDir>

#include "../../ui/ui_test_helpers.h"
#include "app/startup_tables.h"
#include "editor_fixture.h"
#include "windows/editors/info_panes.h"

namespace vs::test {
namespace {

// Loads one IGC flight into the standard editor, shows it in mode 2 with the barogram and then in
// mode 3 with the map, and checks that both inner windows hold that same flight. Without the IGC
// file the test is skipped.
class EditorPicture : public EditorFixture {};

TEST_F(EditorPicture, AnIgcFlightInTheDiagramAndMapModes) {
    setupCountryCodes();
    const FlightPtr igc = addIgcFlight("napret.igc");
    if (!igc) GTEST_SKIP() << "no shared IGC files beside the project";
    igc->setPilot("Jonas");
    // Set before the editor is built, which is how it comes up in mode 2 further down without a
    // call to setStatMode.
    config->statMode = 2;
    editorHost.current = igc;
    makeStandard();
    editor->resize(1280, editor->minimumHeight());
    editor->show();
    editor->reread(igc, true);
    QApplication::processEvents();
    EXPECT_EQ(editor->fieldGet("PILOT").toString(), "Jonas");
    EXPECT_EQ(editor->fieldGet("IGC").toString(), igc->igc());
    EXPECT_FALSE(editor->control("TIMESTART")->isEnabled());
    EXPECT_FALSE(editor->fieldGet("TIMESTARTUTC").toString().isEmpty());
    ASSERT_EQ(editor->statMode(), 2);
    EXPECT_EQ(editor->baroWindow()->flight(), igc);
    QTemporaryDir shots;
    const QImage baro = grabToPng(editor, shots.path(), "editor_barogram");
    EXPECT_EQ(baro.width(), editor->width());
    editor->setStatMode(3);
    // The mode is switched first, then the drawing is requested, so that the map receives the
    // flight.
    editor->drawData(true);
    QApplication::processEvents();
    EXPECT_EQ(editor->mapWindow()->flight(), igc);
    grabToPng(editor, shots.path(), "editor_map");
}

}  // namespace
}  // namespace vs::test
