// Several files typed into the name field of the dialog that opens several: each name is
// taken, quoted as Qt writes them or not, and a name that is not there keeps the dialog open
// with a word naming it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/language.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "ui/file_dialogs.h"
#include "ui/qt_ui_services.h"
#include "qstring_printer.h"
#include "ui_test_helpers.h"

namespace vs {
namespace {

class TypedFileNames : public ::testing::Test {
protected:
    void SetUp() override {
        savedTexts_ = currentTexts();
        savedLanguage_ = currentLanguage();
        ASSERT_TRUE(setLanguage(QStringLiteral("ENGLISH")));
        setUiServices(&real_);
        ASSERT_TRUE(folder_.isValid());
        for (const char* name : {"a.igc", "b.igc", "c d.igc"}) {
            QFile file(folder_.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("AXXX\r\n");
        }
    }
    void TearDown() override {
        setUiServices(nullptr);
        setCurrentTexts(savedTexts_, savedLanguage_);
    }
    QString path(const char* name) const { return QDir(folder_.path()).absoluteFilePath(QString::fromLatin1(name)); }

    // The files the dialog answers with once that text is typed into its name field and
    // Return pressed. A box that comes instead is noted in told, and the dialog then left.
    QStringList typed(const QString& text) {
        told.clear();
        test::whenShown<QFileDialog>([this, text](QFileDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(edit);
            // The folder read, as the pilot sees it before he types.
            QTest::qWait(200);
            edit->setFocus();
            edit->setText(text);
            QPointer<QFileDialog> open(&dialog);
            // Return answers at once, or with a box over the dialog that is still open.
            QTimer::singleShot(50, [this, open] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                told = box->text();
                test::grabToPng(box, folder_.path(), QStringLiteral("typed-names-not-found"));
                box->accept();
                // The pilot corrects the names or leaves the dialog.
                QTimer::singleShot(50, [open] {
                    if (open && open->isVisible()) open->reject();
                });
            });
            QTest::keyClick(edit, Qt::Key_Return);
        });
        return chooseOpenFiles(nullptr, QStringLiteral("IGC"), folder_.path(), QStringLiteral("IGC (*.igc *.IGC)"));
    }

    QString told;
    QTemporaryDir folder_;
    QtUiServices real_;
    TextTable savedTexts_;
    QString savedLanguage_;
};

TEST_F(TypedFileNames, EveryNameTypedIsTakenOrTheMissingOneIsNamed) {
    const struct {
        const char* typed;
        QStringList files;
    } cases[] = {
        // Qt took the first and dropped the second without a word.
        {"\"a.igc\" b.igc", {path("a.igc"), path("b.igc")}},
        {"a.igc \"b.igc\"", {path("a.igc"), path("b.igc")}},
        // Qt looked for one file "a.igc b.igc".
        {"a.igc b.igc", {path("a.igc"), path("b.igc")}},
        {"a.igc, b.igc; \"c d.igc\"", {path("a.igc"), path("b.igc"), path("c d.igc")}},
        // As Qt writes several, and one name with a blank in it.
        {"\"a.igc\" \"b.igc\"", {path("a.igc"), path("b.igc")}},
        {"c d.igc", {path("c d.igc")}},
        {"a.igc", {path("a.igc")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(typed(QString::fromUtf8(c.typed)), c.files);
        EXPECT_EQ(told, QString());
    }
    // A name that is not there: nothing is taken, and the pilot reads which one.
    EXPECT_EQ(typed(QStringLiteral("\"a.igc\" x.igc")), QStringList());
    EXPECT_EQ(told, pdbTxt2(97429, QDir::toNativeSeparators(folder_.path()), QStringLiteral("x.igc")));
    EXPECT_EQ(typed(QStringLiteral("x.igc y.igc b.igc")), QStringList());
    EXPECT_EQ(told, pdbTxt2(97428, QDir::toNativeSeparators(folder_.path()), QStringLiteral("x.igc\ny.igc")));
}

}  // namespace
}  // namespace vs
