// The question before an existing file, with the program's own dialogs as the pilot meets
// them: the save dialog leaves it to the command, which asks once about the file it writes.

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "dialogs/places/dlg_locations.h"
#include "foundation/texts.h"
#include "online/download_watcher.h"
#include "ui/choice_dialog.h"
#include "ui/qt_ui_services.h"
#include "window_fixture.h"
#include "windows/placeviews/export_targets.h"
#include "windows/placeviews/location_list_adapter.h"

namespace vs {
namespace {

// Answers the real dialogs as they come up: each save dialog takes the next name (none left:
// cancelled), each box is answered Yes (or its one button) and its text kept, each choice
// takes its preselected entry.
class DialogAnswerer {
public:
    explicit DialogAnswerer(QStringList names) : names_(std::move(names)) {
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
            // A look at the boxes as the pilot meets them, when asked for.
            const QString shots = qEnvironmentVariable("VS_SHOTS");
            if (!shots.isEmpty()) box->grab().save(shots + QStringLiteral("/save_question_%1.png").arg(boxes.size()));
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            QAbstractButton* button = yes ? yes : box->buttons().value(0);
            QTimer::singleShot(0, button, &QAbstractButton::click);
        } else if (auto* choice = qobject_cast<DlgAuswahl*>(modal)) {
            QTimer::singleShot(0, choice, [choice] { choice->pshOk(); });
        }
    }

    QStringList names_;
    QList<QPointer<QWidget>> answered_;
    QTimer timer_;
};

class SaveQuestion : public test::WindowFixture {
protected:
    void SetUp() override {
        test::WindowFixture::SetUp();
        setUiServices(&real);
    }
    void TearDown() override {
        setUiServices(&ui);
        test::WindowFixture::TearDown();
    }
    QtUiServices real;
};

TEST_F(SaveQuestion, AnExportAsksOnceBeforeItReplacesAFile) {
    addFlight(QDate(2023, 5, 1), true);
    window->refreshBrowser();
    const QString target = program.path() + "list.csv";
    ASSERT_TRUE(test::writeFile(target, "old"));
    DialogAnswerer answerer({target});
    window->runCommand("ExportAsCSV");
    EXPECT_EQ(answerer.saveDialogs, 1);
    // The question about the file written, then the message that names it: nothing more.
    ASSERT_EQ(answerer.boxes.size(), 2) << answerer.boxes.join(" | ").toStdString();
    EXPECT_EQ(answerer.boxes[0], pdbTxt1(10074, target));
    EXPECT_TRUE(answerer.boxes[1].endsWith(": " + target)) << answerer.boxes[1].toStdString();
}

TEST_F(SaveQuestion, ThePlacesExportAsksOnceBeforeItReplacesAFile) {
    DlgLocations::downloadWatchFactory() = nullptr;
    auto list = LocationList::create();
    for (const auto& [name, breite] : {std::pair{"Kampenwand", 4775000}, std::pair{"Hochries", 4774000}}) {
        auto p = std::make_shared<Location>();
        p->name = QString::fromLatin1(name);
        p->breite = breite;
        p->laenge = 1221000;
        list->locations.append(p);
    }
    auto places = std::make_unique<DlgLocations>(nullptr, QStringLiteral("Germany"), QString(), 1000, 700,
                                                 QStringLiteral("DLGLOCATIONS1"));
    places->setAttribute(Qt::WA_DeleteOnClose, false);
    places->fillLocationsFrom(list);
    places->mainListAdapter()->selectAll();
    currentConfig()->lastLocationExportMode = exportkind::kCup;
    const QString target = program.path() + "alps.cup";
    ASSERT_TRUE(test::writeFile(target, "old"));
    DialogAnswerer answerer({target});
    places->runCommand(QStringLiteral("SaveAsWayPoints"));
    EXPECT_EQ(answerer.saveDialogs, 1);
    // The question about the file written, then the message that names it: nothing more.
    ASSERT_EQ(answerer.boxes.size(), 2) << answerer.boxes.join(" | ").toStdString();
    EXPECT_EQ(answerer.boxes[0], pdbTxt1(10074, program.path() + "alps"));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Kampenwand"));
    places.reset();
    DlgLocations::downloadWatchFactory() = [](QObject* owner) { return startDownloadWatch(owner); };
}

TEST_F(SaveQuestion, ANewLogbookOnAnExistingNameIsRefusedWithoutAskingToReplaceIt) {
    const QString existing = data("Flugbuch.XML");
    DialogAnswerer answerer({existing});
    window->runCommand("New");
    // Refused, then the dialog again, which the pilot cancels.
    EXPECT_EQ(answerer.saveDialogs, 2);
    EXPECT_EQ(answerer.boxes, QStringList({pdbTxt1(93002, "Flugbuch")})) << answerer.boxes.join(" | ").toStdString();
    EXPECT_EQ(mainLogbuch(), logbook);
}

}  // namespace
}  // namespace vs
