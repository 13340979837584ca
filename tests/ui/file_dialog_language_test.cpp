// Qt's own file dialog writes its list in the pilot's language: the date column, the sizes
// and the type of a folder follow the chosen language, not the system's locale.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "app/language.h"
#include "foundation/texts.h"
#include "test_support.h"
#include "ui_test_helpers.h"
#include "ui/qt_ui_services.h"

namespace vs {
namespace {

// Cell texts as the list displays them, not raw values. The fields stand in the order of the
// list's columns 1, 2 and 3, because rowOf fills them by position.
struct Row {
    QString size, type, date;
};

// The texts of a row of the open file dialog's list, once the folder is read.
Row rowOf(QFileDialog& dialog, const QString& name) {
    // Qt's own dialog names its detail list "treeView". When it is not found, an empty Row comes
    // back and the caller's comparisons fail.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) return {};
    Row row;
    (void)QTest::qWaitFor(
        [&] {
            // Model and root are fetched again on each poll, since the dialog reads the folder in
            // the background and rows can appear while qWaitFor handles events.
            const QAbstractItemModel* model = view->model();
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < model->rowCount(root); ++r) {
                if (model->index(r, 0, root).data().toString() != name) continue;
                row = {model->index(r, 1, root).data().toString(), model->index(r, 2, root).data().toString(),
                       model->index(r, 3, root).data().toString()};
                // A row without a date counts as not yet read, so polling goes on. After 5 seconds
                // the last texts seen are returned, or empty ones if the name never turned up.
                return !row.date.isEmpty();
            }
            return false;
        },
        5000);
    return row;
}

TEST(FileDialogLanguageTest, TheListWritesSizesDatesAndFoldersInThePilotsLanguage) {
    // Texts, language and default locale are shared by the whole process, so they are kept here
    // and put back at the end. Each ASSERT stands before the loop that changes them, so an early
    // return leaves nothing to restore.
    const TextTable savedTexts = currentTexts();
    const QString savedLanguage = currentLanguage();
    const QLocale savedLocale;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir(QStringLiteral("Fluege"));
    QFile file(folder.filePath(QStringLiteral("flight.igc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 5000 / 1024 is about 4.88, so the size text contains a decimal separator and shows which
    // locale wrote it.
    file.write(QByteArray(5000, 'x'));
    file.close();
    const QDateTime stamp(QDate(2023, 12, 13), QTime(16, 5));
    // The time is set in a second opening, after the data is written and closed, as a later write
    // would move it again. ReadWrite keeps the 5000 bytes, where WriteOnly would empty the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    const struct {
        const char* code;
        QLocale locale;
        const char* folderType;
    } cases[] = {
        {"GER", QLocale(QLocale::German, QLocale::Germany), "Ordner"},
        {"FRA", QLocale(QLocale::French, QLocale::France), "Dossier"},
    };
    QtUiServices ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        loadLanguage(QString::fromLatin1(c.code));
        QLocale::setDefault(c.locale);  // as the language switch sets it
        // Here file is the row read from the dialog and hides the QFile above. Both rows start
        // empty for each language, so German texts cannot satisfy the French checks.
        Row file, sub;
        // openFileName blocks until its dialog closes. The zero timer is queued beforehand and
        // fires inside the dialog's own event loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->setViewMode(QFileDialog::Detail);
            file = rowOf(*dialog, QStringLiteral("flight.igc"));
            sub = rowOf(*dialog, QStringLiteral("Fluege"));
            test::grabToPng(dialog, folder.path(), QStringLiteral("file-dialog-") + QString::fromLatin1(c.code).toLower());
            // Rejecting ends the modal loop; a cancelled choice returns the empty string expected
            // below.
            dialog->reject();
        });
        EXPECT_EQ(ui.openFileName(QStringLiteral("IGC"), folder.path() + QLatin1Char('/'), QString()), QString());
        EXPECT_EQ(file.date, c.locale.toString(stamp, QLocale::ShortFormat));
        EXPECT_EQ(file.size, c.locale.formattedDataSize(5000));
        EXPECT_EQ(sub.type, QString::fromUtf8(c.folderType));
        EXPECT_EQ(sub.size, QString());
    }
    QLocale::setDefault(savedLocale);
    setCurrentTexts(savedTexts, savedLanguage);
}

// At 624 pixels wide, in each language, the file dialog's side bar shows its places' whole
// names ("Ordinateur", not "Ordinat…") and its list shows the date column without scrolling
// sideways; the name column gives up the room.
TEST(FileDialogLanguageTest, ANarrowDialogShowsTheWholeSideBarAndTheDateColumn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // With 65 characters the name wants more width than the dialog has, which puts the other
    // columns under pressure.
    QFile file(folder.filePath(QStringLiteral("2023-12-13-XCT-ABC-01-lac-d-annecy-planfait-col-de-la-forclaz.igc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(5000, 'x'));
    file.close();
    QtUiServices ui;
    for (const char* language : {"FRENCH", "GERMAN", "ENGLISH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(setLanguage(QString::fromLatin1(language)));
        // Findings are collected as text with their measurements and compared after the dialog has
        // closed, so a failure message shows the widths.
        QString problems;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                problems = QStringLiteral("no dialog");
                return;
            }
            dialog->setViewMode(QFileDialog::Detail);
            dialog->resize(624, 420);
            // The texts are not needed here; the call waits until the row is filled, because the
            // width the date column asks for depends on its contents.
            rowOf(*dialog, QStringLiteral("2023-12-13-XCT-ABC-01-lac-d-annecy-planfait-col-de-la-forclaz.igc"));
            QTest::qWait(100);  // the columns and the side bar fit themselves a moment later
            auto* side = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            if (!side || !view) {
                problems = QStringLiteral("no side bar or list");
            } else {
                if (side->viewport()->width() < side->sizeHintForColumn(0))
                    problems += QStringLiteral("side bar %1 < %2; ").arg(side->viewport()->width()).arg(side->sizeHintForColumn(0));
                QHeaderView* header = view->header();
                // The viewport position includes sideways scrolling. A date column at 380 that is
                // 100 wide ends at 480, which must not exceed the viewport's width.
                const int dateEnd = header->sectionViewportPosition(3) + header->sectionSize(3);
                if (dateEnd > view->viewport()->width())
                    problems += QStringLiteral("date column ends at %1 of %2; ").arg(dateEnd).arg(view->viewport()->width());
                // QTreeView declares sizeHintForColumn protected and QAbstractItemView declares it
                // public. Called through the base pointer, the virtual function still measures
                // with the tree's version.
                const QAbstractItemView* rows = view;  // the tree's measure, offered as an item view's
                // Ending inside the viewport is not enough: a column narrower than its contents
                // would shorten the date.
                if (header->sectionSize(3) < rows->sizeHintForColumn(3))
                    problems += QStringLiteral("date column cut; ");
            }
            test::grabToPng(dialog, folder.path(), QStringLiteral("file-dialog-624-") + currentLanguage().toLower());
            dialog->reject();
        });
        EXPECT_EQ(ui.openFileName(QStringLiteral("IGC"), folder.path() + QLatin1Char('/'), QString()), QString());
        EXPECT_EQ(problems.toStdString(), "");
    }
    setLanguage(QStringLiteral("ENGLISH"));
}

}  // namespace
}  // namespace vs
