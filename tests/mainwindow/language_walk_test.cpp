// The program walked in English and in French, as a pilot meets it: the main window with its
// menus, the editor with its chart pane, the places dialog, the instrument dialog, the sync
// dialogs and the settings. Every text they show speaks the chosen language; none is one of
// the German table's that the chosen language words otherwise. Each window is grabbed into a
// PNG (VS_SCREENSHOT_DIR to look at them).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "../ui/ui_test_helpers.h"
#include "shown_texts.h"
#include "dialogs/import/sync_dialogs.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/settings/config_dialog.h"
#include "window_fixture.h"
#include "windows/editors/flight_editor.h"

namespace vs {
namespace {

class LanguageWalk : public test::WindowFixture {
protected:
    // The texts of the other languages that this one words differently.
    QStringList foreignTexts(QWidget* root, const QString& code) const {
        return test::foreignTexts(test::shownTexts(root), code);
    }
    void look(QWidget* w, const QString& code, const QString& name) {
        SCOPED_TRACE(name.toStdString());
        w->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(foreignTexts(w, code).join(QStringLiteral(" | ")).toStdString(), "");
        EXPECT_FALSE(test::grabToPng(w, shots.path(), name + QLatin1Char('-') + code.toLower()).isNull());
    }
    QTemporaryDir shots;
};

TEST_F(LanguageWalk, EveryWindowSpeaksTheChosenLanguage) {
    IgcImportArguments args;
    args.files = {flightFile("a.igc", QDate(2023, 5, 1), QTime(11, 0)),
                  flightFile("b.igc", QDate(2023, 6, 2), QTime(12, 30), 47.3, 11.2)};
    ASSERT_EQ(window->importIgcs(args).added.size(), 2);
    window->resize(1280, 800);
    for (const char* language : {"ENGLISH", "FRENCH"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(language);
        // The program's tables of the language, which the application makes anew on a switch
        // before the list and the editor are.
        setConstants();
        window->setBrowser();
        window->setEditor();
        const QString code = currentLanguage();
        look(window, code, QStringLiteral("main-window"));
        // The editor beside the list, with its chart pane.
        FlightEditor* editor = editorPane()->editor();
        ASSERT_TRUE(editor);
        if (auto* charts = editor->findChild<QRadioButton*>(QStringLiteral("BARO"))) charts->click();
        QCoreApplication::processEvents();
        look(window, code, QStringLiteral("editor-charts"));

        DlgLocations places(nullptr, QStringLiteral("Germany"), QString(), 1200, 800, QStringLiteral("DLGLOCATIONS"));
        places.setAttribute(Qt::WA_DeleteOnClose, false);
        places.fillLocationsFrom(LocationList::globalList());
        look(&places, code, QStringLiteral("places"));
        places.hide();

        CommDialogWindow instrument;
        look(&instrument, code, QStringLiteral("instrument"));
        instrument.hide();

        DlgSync3 sync(nullptr, {});
        look(&sync, code, QStringLiteral("sync"));
        sync.hide();
        DlgSync3Diff differences;
        QList<SyncDifference> none;
        differences.setTarget(QStringLiteral("USB"));
        differences.fillUsing(&none);
        look(&differences, code, QStringLiteral("sync-differences"));
        differences.hide();

        DlgConfig settings;
        ConfigModel model(currentConfig()->copy());
        settings.setModelObject(&model);
        for (int i = 0; i < settings.tabs()->count(); ++i) {
            settings.tabs()->setCurrentIndex(i);
            look(&settings, code, QStringLiteral("settings-%1").arg(i));
        }
        settings.hide();
    }
    window->switchToLanguage("ENGLISH");
}

}  // namespace
}  // namespace vs
