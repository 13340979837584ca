// Columns and boxes wide enough for their longest text in each language: the file dialog's
// headers, sizes, kinds and dates, and the places window's sort box for each of its rows, also
// when the pilot switches the language while the window is open.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QCheckBox>
#include <QHeaderView>
#include <QSettings>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "ui/qt_ui_services.h"
#include "places_window_fixture.h"

namespace vs {
namespace {

const char* const kFitLanguages[] = {"ENGLISH", "FRENCH", "GERMAN"};

// A picture of the widget, only where VS_SHOTS names a folder.
void shotOf(QWidget* widget, const QString& name) {
    const QString shots = qEnvironmentVariable("VS_SHOTS");
    if (!shots.isEmpty() && widget) widget->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class TextsFit : public test::PlacesWindowFixture {
protected:
    // The next test starts in English.
    void afterPlacesClosed() override {
        window->switchToLanguage("ENGLISH");
        setConstants();
    }
    void switchTo(const char* language) {
        window->switchToLanguage(QString::fromLatin1(language));
        setConstants();
        QCoreApplication::processEvents();
    }
};

// What the open file dialog's list cuts: each header or entry wider than its column, with the
// room it needs and the room it has. Empty once the folder's entries are all listed whole.
QStringList cutInFileList(QFileDialog& dialog, int entries) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return {QStringLiteral("no list")};
    const QAbstractItemModel* model = view->model();
    const auto listed = [&] {
        const QModelIndex root = view->rootIndex();
        if (model->rowCount(root) < entries) return false;
        for (int r = 0; r < model->rowCount(root); ++r)
            if (model->index(r, 3, root).data().toString().isEmpty()) return false;
        return true;
    };
    if (!QTest::qWaitFor(listed, 5000)) return {QStringLiteral("the folder was not listed")};
    QTest::qWait(50);
    QHeaderView* header = view->header();
    // A header's text has the style's margin on each side; an entry's the focus frame's and one.
    const int headerMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int entryMargin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const QFontMetrics headerMetrics(header->font());
    const QFontMetrics entryMetrics(view->font());
    QStringList cut;
    const auto check = [&](int column, const QString& text, int needed) {
        if (header->sectionSize(column) < needed)
            cut << QStringLiteral("%1: \"%2\" needs %3, has %4").arg(column).arg(text).arg(needed).arg(header->sectionSize(column));
    };
    for (int c = 0; c < 4; ++c) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        check(c, title, headerMetrics.horizontalAdvance(title) + headerMargin);
    }
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
        for (int c = 1; c < 4; ++c) {
            const QString text = model->index(r, c, root).data().toString();
            check(c, text, entryMetrics.horizontalAdvance(text) + entryMargin);
        }
    return cut;
}

TEST_F(TextsFit, TheFileDialogShowsItsHeadersSizesKindsAndDatesWholeInEachLanguage) {
    // A folder, a file of some hundred kilobytes and a text file, written late in a year.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Fluege")));
    const QDateTime stamp(QDate(2023, 12, 28), QTime(23, 58));
    for (const auto& [name, size] : {std::pair{"flight.igc", 227900}, std::pair{"notes.txt", 1200}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    // Qt keeps the dialog's column widths among its own settings: a first run has none.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QtUiServices real;
    real.setOwner(window);
    for (const char* language : kFitLanguages) {
        SCOPED_TRACE(language);
        switchTo(language);
        QStringList cut;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                cut << QStringLiteral("no file dialog");
                return;
            }
            dialog->setViewMode(QFileDialog::Detail);
            cut = cutInFileList(*dialog, 3);
            shotOf(dialog, QStringLiteral("file_dialog_") + QString::fromLatin1(language).toLower());
            dialog->reject();
        });
        EXPECT_EQ(real.openFileName(QStringLiteral("IGC"), folder.path() + QLatin1Char('/'), QString()), QString());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

TEST_F(TextsFit, ThePlacesSortBoxShowsEachOfItsRowsWholeInEachLanguage) {
    window->runCommand("EditLocations");
    auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    ASSERT_TRUE(d);
    d->resize(1000, 600);
    d->show();
    auto* sort = d->findChild<QComboBox*>(QStringLiteral("CMBSORT"));
    auto* maps = d->findChild<QCheckBox*>(QStringLiteral("CHKMAPS"));
    ASSERT_TRUE(sort && maps);
    // Switched while the window is open, as the pilot does from the menu.
    for (const char* language : kFitLanguages) {
        SCOPED_TRACE(language);
        switchTo(language);
        // The box's room for a row's text: its field beside the row's icon.
        QStyleOptionComboBox option;
        option.initFrom(sort);
        const QRect field = sort->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, sort);
        const int room = field.width() - sort->iconSize().width() - 4;
        const QFontMetrics metrics(sort->font());
        for (int i = 0; i < sort->count(); ++i) {
            sort->setCurrentIndex(i);
            EXPECT_LE(metrics.horizontalAdvance(sort->itemText(i)), room) << sort->itemText(i).toStdString();
        }
        // The row beside it keeps its place right of the box.
        EXPECT_LT(sort->geometry().right(), maps->geometry().left());
        sort->setCurrentIndex(sort->count() - 1);
        shotOf(d, QStringLiteral("places_sort_box_") + QString::fromLatin1(language).toLower());
    }
}

}  // namespace
}  // namespace vs
