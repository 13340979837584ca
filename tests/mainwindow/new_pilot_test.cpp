// A new pilot's first hour with the program as main() builds it, on a desktop with a real
// window manager (Xvfb with openbox): the installation the build made, in a fresh program
// folder without terrain tiles, first-start boxes and notices on. The pilot answers every box,
// notice and file dialog as it comes, by clicks and keys through the X server: a new logbook,
// an import of several IGC files (the import's summary over the notice of missing terrain
// heights, answered by a click, and after a restart by Return; the notice after it), a KMZ
// export, the tool windows, the end of the program. Nothing ends the program but its end;
// the logbook on the disk holds the flights as the files give them.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <deque>
#include <utility>

#include "geo/tile_lists.h"
#include "logbook/logbuch.h"
#include "desktop_fixture.h"
#include "program_run.h"
#include "x_desktop.h"

namespace vs::test {
namespace {

const QString kBuiltProgram = QStringLiteral(VS_BUILD_DIR "/");

bool managed(const QWidget* w) { return wmState(w) == QLatin1String("Normal"); }

// The pilot at the screen: answers each box the program brings, as it comes, with a click on
// the button he means or a key, through the X server, and notes what he met.
class PilotAtTheScreen : public QObject {
public:
    struct Typed {
        QString folder;
        QString names;  // as typed into the file name field
    };
    PilotAtTheScreen() {
        look_.setInterval(100);
        connect(&look_, &QTimer::timeout, this, [this] { lookAtTheScreen(); });
        look_.start();
    }

    std::deque<Typed> typed;   // what goes into the file dialogs, in their order
    bool byKey = false;        // the import's summary answered by Return, else by a click
    int choice = 0;            // the option he picks where the program offers one: its text's number
    QStringList met;           // every box: its caption
    QStringList troubles;      // what kept a box from its answer
    int pairs = 0;             // summaries met with the notice beside them

private:
    static QWidget* terrainNotice() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w);
                box && box->isVisible() && !box->isModal() && box->windowTitle() == pdbTxt(94960))
                return box;
        return nullptr;
    }
    static QAbstractButton* okOf(QWidget* dialog) {
        for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
            for (const auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Open, QDialogButtonBox::Save})
                if (QAbstractButton* b = buttons->button(which); b && b->isVisible()) return b;
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QLatin1String("OK")) return b;
        return nullptr;
    }

    void lookAtTheScreen() {
        if (busy_) return;
        const QScopedValueRollback<bool> busy(busy_, true);
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* notice = terrainNotice();
        if (notice != lone_) {
            lone_ = notice;
            loneFor_.start();
        }
        if (modal && modal->isVisible() && managed(modal)) {
            answer(modal);
        } else if (notice && managed(notice) && loneFor_.elapsed() > 10000) {
            // A notice that came while the program was at work is read once the work is
            // done; one that stays alone is answered then.
            met << notice->windowTitle();
            press(notice, qobject_cast<QMessageBox*>(notice)->button(QMessageBox::Ok));
        }
    }

    void answer(QWidget* modal) {
        met << modal->windowTitle();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (typed.empty()) {
                troubles << QStringLiteral("a file dialog nobody expected: ") + modal->windowTitle();
                modal->close();
                return;
            }
            const Typed answer = typed.front();
            typed.pop_front();
            files->setDirectory(answer.folder);
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(answer.names);
            QAbstractButton* accept = okOf(files);
            desktopWaitFor([accept] { return accept && accept->isEnabled(); }, 5000);
            press(files, accept);
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->windowTitle() == pdbTxt(10070)) {
            // The import's summary: the notice comes with the first import of a run.
            QWidget* notice = nullptr;
            desktopWaitFor([&notice] { return (notice = terrainNotice()) && managed(notice); }, 3000);
            if (!notice) {
                press(box, box->button(QMessageBox::Ok));
                return;
            }
            ++pairs;
            met << notice->windowTitle();
            // The summary has the keyboard and lies over the notice, which waits beneath it.
            const QPointer<QWidget> summary(box);
            if (!desktopWaitFor([&summary] { return QApplication::activeWindow() == summary; }, 5000))
                troubles << QStringLiteral("the summary has not the keyboard");
            if (byKey) {
                if (!desktopWaitFor([&summary] { return !summary || topmostWindow() == summary; }, 5000))
                    troubles << QStringLiteral("the summary lies under ") + QString::fromStdString(nameOf(topmostWindow()));
                pressReturn();
                if (!desktopWaitFor([&summary] { return !summary || !summary->isVisible(); }, 5000))
                    troubles << QStringLiteral("Return did not answer the summary");
            } else {
                press(summary, box->button(QMessageBox::Ok));
            }
            QTest::qWait(300);
            if (!notice->isVisible()) troubles << QStringLiteral("the notice went with the summary");
            else press(notice, qobject_cast<QMessageBox*>(notice)->button(QMessageBox::Ok));
            return;
        }
        if (box) {
            // The end of the run: save and end. Else the box's own default.
            QAbstractButton* button = box->windowTitle() == pdbTxt(12142) ? box->button(QMessageBox::Yes) : nullptr;
            if (!button) button = box->defaultButton();
            if (!button) button = box->button(QMessageBox::Ok);
            press(box, button);
            return;
        }
        // A choice: the one the pilot means, if he means one.
        if (choice != 0)
            for (auto* option : modal->findChildren<QAbstractButton*>())
                if (option->isVisible() && option->isCheckable() && option->text() == pdbTxt(choice)) {
                    settle(modal);
                    clickAt(option->mapToGlobal(option->rect().center()));
                    if (!desktopWaitFor([option] { return option->isChecked(); }, 3000))
                        troubles << QStringLiteral("the click did not choose ") + pdbTxt(choice);
                }
        press(modal, okOf(modal));
    }

    // Until the box stops moving: the program keeps it on the screen once it is framed.
    static void settle(QWidget* box) {
        const QPointer<QWidget> open(box);
        QRect last;
        QElapsedTimer still;
        still.start();
        desktopWaitFor([&] {
            if (!open) return true;
            if (open->frameGeometry() != last) {
                last = open->frameGeometry();
                still.restart();
            }
            return still.elapsed() > 300;
        }, 5000);
    }
    // A click on the button where the pilot sees it; the box must be on top and its
    // button in sight.
    void press(QWidget* box, QAbstractButton* button) {
        const QPointer<QWidget> open(box);
        if (!button) {
            troubles << QStringLiteral("no button to answer ") + box->windowTitle();
            box->close();
            return;
        }
        settle(box);
        if (!open) return;
        if (!desktopWaitFor([&open] { return !open || topmostWindow() == open; }, 5000))
            troubles << open->windowTitle() + QStringLiteral(" lies under ") +
                            QString::fromStdString(nameOf(topmostWindow()));
        const QPoint at = button->mapToGlobal(button->rect().center());
        if (seenAt(at) != open)
            troubles << QStringLiteral("the button of ") + open->windowTitle() + QStringLiteral(" lies under ") +
                            QString::fromStdString(nameOf(seenAt(at)));
        clickAt(at);
        if (!desktopWaitFor([&open] { return !open || !open->isVisible(); }, 5000)) {
            troubles << QStringLiteral("the click did not answer ") + open->windowTitle();
            if (open) open->close();
        }
    }

    QTimer look_;
    bool busy_ = false;
    QPointer<QWidget> lone_;  // the notice up, and since when
    QElapsedTimer loneFor_;
};

class NewPilot : public ProgramRuns {
protected:
    void SetUp() override {
        ProgramRuns::SetUp();
        if (!onRealDesktop()) return;
        installBuiltProgram(kBuiltProgram);
        arguments.clear();  // no logbook named
        watchdogMs = 400000;
    }
    // Flights of our own in a folder outside the data folder: each name, its day.
    QString flights(const QString& folder, const QList<std::pair<QString, QDate>>& named) {
        const QString path = program.path() + folder + QLatin1Char('/');
        QDir().mkpath(path);
        for (const auto& [name, day] : named)
            EXPECT_TRUE(writeFile(path + name, igcFlight(day, QTime(11, 0), 47.68, 11.57)));
        return path;
    }
    // The days of the flights of the logbook file, as the file holds them.
    static QStringList daysIn(const QString& logbookFile) {
        QStringList days;
        if (const LogbuchPtr kept = Logbuch::readFile(logbookFile))
            for (const FlightPtr& f : kept->flights()) days << f->flightDate().toString(Qt::ISODate);
        days.sort();
        return days;
    }
};

TEST_F(NewPilot, TheFirstHourEndsOnlyWhenThePilotEndsIt) {
    VS_ON_REAL_DESKTOP(QSize(1366, 768));
    const QDate d1(2023, 7, 14), d2(2023, 7, 15), d3(2023, 8, 2), d4(2024, 5, 1), d5(2024, 5, 3);
    // The same flight twice in a batch: the import's summary says so.
    const QString first = flights("first", {{"a.igc", d1}, {"b.igc", d2}, {"c.igc", d3}, {"a again.igc", d1}});
    const QString second = flights("second", {{"d.igc", d4}, {"e.igc", d5}, {"e again.igc", d5}});
    const QString exports = program.path() + "exports/";
    QDir().mkpath(exports);
    QtUiServices boxes;

    {
        SCOPED_TRACE("the first start");
        PilotAtTheScreen pilot;
        pilot.choice = 12090;  // all flights, in the program's language
        pilot.typed = {{data(), QStringLiteral("Flights")},
                       {first, QStringLiteral("\"a.igc\" \"b.igc\" \"c.igc\" \"a again.igc\"")},
                       {exports, QStringLiteral("flights")}};
        int imported = -1;
        const int rc = runProgram([&](SdiLogbuch& window) {
            window.runCommand(QStringLiteral("New"));
            window.runCommand(QStringLiteral("ImportIGCs"));
            imported = mainLogbuch() ? int(mainLogbuch()->count()) : -1;
            window.runCommand(QStringLiteral("ExportAsKML"));
            for (const char* tool : {"SHOWDLGBAROMODAL", "SHOWDLGSTATMODAL", "SHOWDLGTOTALMODAL"})
                window.runCommand(QLatin1String(tool));
            QTest::qWait(500);
            grabScreen(QStringLiteral("new_pilot_tool_windows"));
            window.close();
        }, &boxes);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(imported, 3);
        EXPECT_EQ(pilot.pairs, 1) << "the summary came without the notice: " << pilot.met.join(" | ").toStdString();
        EXPECT_TRUE(pilot.troubles.isEmpty()) << pilot.troubles.join("\n").toStdString();
        EXPECT_TRUE(pilot.typed.empty()) << "a file dialog did not come";
        EXPECT_EQ(daysIn(data("Flights.XML")), (QStringList{"2023-07-14", "2023-07-15", "2023-08-02"}));
        // The archive holds the KML with a track of each flight.
        QProcess list;
        list.start(QStringLiteral("unzip"), {QStringLiteral("-p"), exports + "flights.kmz"});
        ASSERT_TRUE(list.waitForFinished(30000));
        const QByteArray kml = list.readAllStandardOutput();
        EXPECT_TRUE(kml.contains("<kml")) << "no KML in the KMZ archive";
        for (const QDate& day : {d1, d2, d3})
            EXPECT_TRUE(kml.contains(day.toString("dd.MM.yyyy").toLatin1())) << "no track of " << day.toString().toStdString();
    }
    {
        SCOPED_TRACE("the restart");
        PilotAtTheScreen pilot;
        pilot.byKey = true;
        pilot.typed = {{second, QStringLiteral("\"d.igc\" \"e.igc\" \"e again.igc\"")}};
        arguments = {QStringLiteral("/lbFlights")};
        resetTileLists();  // a new run of the program: the notice not given yet
        const int rc = runProgram([&](SdiLogbuch& window) {
            window.runCommand(QStringLiteral("ImportIGCs"));
            window.close();
        }, &boxes);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(pilot.pairs, 1) << "the summary came without the notice: " << pilot.met.join(" | ").toStdString();
        EXPECT_TRUE(pilot.troubles.isEmpty()) << pilot.troubles.join("\n").toStdString();
        EXPECT_EQ(daysIn(data("Flights.XML")),
                  (QStringList{"2023-07-14", "2023-07-15", "2023-08-02", "2024-05-01", "2024-05-03"}));
    }
    // The flight folder holds the flights' files, nothing left over by an import.
    const QStringList left = QDir(data("Flights")).entryList({"*.IBK", "*.KBK"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    EXPECT_EQ(QDir(data("Flights")).entryList({"*.igc", "*.IGC"}, QDir::Files).size(), 5);
}

}  // namespace
}  // namespace vs::test
