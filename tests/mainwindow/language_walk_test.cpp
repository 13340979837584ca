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
#include "dialogs/import/sync_dialogs.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/places/dlg_locations.h"
#include "dialogs/settings/config_dialog.h"
#include "window_fixture.h"
#include "windows/editors/flight_editor.h"

namespace vs {
namespace {

// The texts of a table, as a pilot reads them (no mnemonic "&", no blanks around).
QSet<QString> tableTexts(const QString& code) {
    QFile file(QStringLiteral(":/lang/LB.") + code);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QString> texts;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.contains(QLatin1Char('\t'))) texts.insert(line.section(QLatin1Char('\t'), 1).remove(QLatin1Char('&')).trimmed());
    return texts;
}

QString asRead(QString text) {
    return text.remove(QLatin1Char('&')).trimmed();
}

// What a window shows in words: its title, captions, items, headings, tips and menus.
QStringList shownTexts(QWidget* root) {
    QStringList texts{root->windowTitle()};
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->headerData(c, Qt::Horizontal).toString()
                      << view->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        for (QAction* a : w->actions()) texts << a->text() << a->toolTip();
    }
    for (QMenu* menu : root->findChildren<QMenu*>())
        for (QAction* a : menu->actions()) texts << a->text() << a->toolTip();
    QStringList plain;
    for (const QString& t : texts)
        if (!asRead(t).isEmpty()) plain << asRead(t);
    plain.removeDuplicates();
    return plain;
}

class LanguageWalk : public test::WindowFixture {
protected:
    // The texts of the other languages that this one words differently.
    QStringList foreignTexts(QWidget* root, const QString& code) const {
        const QSet<QString> own = tableTexts(code);
        QSet<QString> foreign = tableTexts(QStringLiteral("GER"));
        if (code == QLatin1String("FRA")) foreign.unite(tableTexts(QStringLiteral("ENG")));
        QStringList found;
        for (const QString& text : shownTexts(root))
            if (foreign.contains(text) && !own.contains(text)) found << text;
        return found;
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
