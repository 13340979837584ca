// Names typed into the program's own save dialog: a new logbook is made under the name as
// typed or refused with a word why, and a logbook's ZIP archive finds the archive of that name
// whatever the letter case of its ending.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "foundation/texts.h"
#include "ui/choice_dialog.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"

namespace vs {
namespace {

// Answers the real dialogs as they come up: each save dialog takes the next name (none left:
// cancelled); each box keeps its text and takes the next answer (none left: Yes, or its one
// button); a choice takes its preselected entry. With VS_SHOTS set, each box is grabbed there.
class Answerer {
public:
    Answerer(QString shot, QStringList names, QList<QMessageBox::StandardButton> answers)
        : shot_(std::move(shot)), names_(std::move(names)), answers_(std::move(answers)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
        timer_.start(10);
    }
    QStringList boxes;
    int saveDialogs = 0;

private:
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || answered_.contains(modal)) return;
        answered_.append(modal);
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            ++saveDialogs;
            if (names_.isEmpty()) {
                QTimer::singleShot(0, files, &QFileDialog::reject);
                return;
            }
            files->selectFile(names_.takeFirst());
            // As the Save button does it.
            QTimer::singleShot(0, files, [files] { QMetaObject::invokeMethod(files, "accept"); });
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->text();
            const QString shots = qEnvironmentVariable("VS_SHOTS");
            if (!shots.isEmpty()) box->grab().save(shots + QStringLiteral("/%1_%2.png").arg(shot_).arg(boxes.size()));
            QAbstractButton* button = answers_.isEmpty() ? nullptr : box->button(answers_.takeFirst());
            if (!button) button = box->button(QMessageBox::Yes);
            if (!button) button = box->buttons().value(0);
            QTimer::singleShot(0, button, &QAbstractButton::click);
        } else if (auto* choice = qobject_cast<DlgAuswahl*>(modal)) {
            QTimer::singleShot(0, choice, [choice] { choice->pshOk(); });
        }
    }

    QString shot_;
    QStringList names_;
    QList<QMessageBox::StandardButton> answers_;
    QList<QPointer<QWidget>> answered_;
    QTimer timer_;
};

class TypedNames : public test::WindowFixture {
protected:
    void SetUp() override {
        test::WindowFixture::SetUp();
        setUiServices(&real);
    }
    void TearDown() override {
        setUiServices(&ui);
        test::WindowFixture::TearDown();
    }
    QStringList dataFiles() const {
        return QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QtUiServices real;
};

// "Tour.2023.XML" is the logbook Tour.2023, not Tour; a name with nothing before the ending
// or one that begins with a dot is refused by name and the dialog comes back.
TEST_F(TypedNames, ANewLogbookTakesTheNameAsTypedOrSaysWhyNot) {
    const QStringList before = dataFiles();
    const QStringList refused = {"..XML", ".XML", ".Tour.XML"};
    {
        Answerer refusing("new_logbook_refused", refused, {});
        window->runCommand("New");
        EXPECT_EQ(refusing.saveDialogs, 4);  // the last one cancelled
        QStringList expected;
        for (const QString& name : refused) expected << pdbTxt1(99080, name);
        EXPECT_EQ(refusing.boxes, expected) << refusing.boxes.join(" | ").toStdString();
    }
    EXPECT_EQ(dataFiles(), before);
    EXPECT_EQ(mainLogbuch(), logbook);

    for (const QString& typed : {QString("Tour.2023.XML"), QString("Alpen.2024")}) {
        SCOPED_TRACE(typed.toStdString());
        const QString name = typed.endsWith(".XML") ? typed.chopped(4) : typed;
        Answerer creating("new_logbook_created", {typed}, {});
        window->runCommand("New");
        EXPECT_TRUE(creating.boxes.isEmpty()) << creating.boxes.join(" | ").toStdString();
        EXPECT_EQ(mainLogbuch()->actualPath(), data(name + ".XML"));
        EXPECT_TRUE(QFileInfo(data(name)).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(data("Tour.XML")));
    EXPECT_FALSE(QFileInfo::exists(data("Alpen.XML")));
}

// An archive "Book.ZIP" is the one the pilot means by "Book" or "Book.zip": asked about once,
// and replaced on Yes; no second archive appears beside it.
TEST_F(TypedNames, TheZipExportSeesAnArchiveWhateverTheCaseOfItsEnding) {
    addFlight(QDate(2023, 5, 1), true);
    window->refreshBrowser();
    const QString archive = program.path() + "Book.ZIP";
    ASSERT_TRUE(test::writeFile(archive, "the pilot's old archive"));
    const QStringList folderBefore = QDir(program.path()).entryList(QDir::Files);

    {
        // No keeps it as it was.
        Answerer no("zip_kept", {program.path() + "Book.zip"}, {QMessageBox::No});
        window->runCommand("ExportAsZIP");
        EXPECT_EQ(no.boxes, QStringList({pdbTxt1(10074, archive)})) << no.boxes.join(" | ").toStdString();
        EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), folderBefore);
        EXPECT_EQ(QFile(archive).size(), qint64(sizeof("the pilot's old archive") - 1));
    }
    {
        // Yes replaces it, under its own name.
        Answerer yes("zip_replaced", {program.path() + "Book"}, {QMessageBox::Yes});
        window->runCommand("ExportAsZIP");
        ASSERT_EQ(yes.boxes.size(), 2) << yes.boxes.join(" | ").toStdString();
        EXPECT_EQ(yes.boxes.first(), pdbTxt1(10074, archive));
        EXPECT_TRUE(yes.boxes.last().endsWith(": " + archive)) << yes.boxes.last().toStdString();
        EXPECT_EQ(QDir(program.path()).entryList(QDir::Files), folderBefore);
    }
    QFile written(archive);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(4) == QByteArray("PK\x03\x04", 4)) << "a ZIP archive now";
}

}  // namespace
}  // namespace vs
