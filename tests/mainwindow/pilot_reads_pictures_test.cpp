// Pictures of what the pilot reads, in German, English and French, for the review: the list
// filtered after Optimise all, the choice of flights with none ticked, the words commands end
// with, the group edit's form, the import's progress, the logbook names, the merge report, the
// receiver test, the country choice, the chart and map windows' titles, the help. Only with
// VS_SHOTS naming the folder they go to.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/application.h"
#include "dialogs/settings/country_code_dialog.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "mainwindow/flight_windows.h"
#include "airspace/airspace.h"
#include "ui/html_dialog.h"
#include "ui/progress_dialog.h"
#include "ui/qt_ui_services.h"
#include "windows/editors/baro_window.h"
#include "wiring/instrument_wiring.h"
#include "places_window_fixture.h"

namespace vs {
namespace {

// The program's own boxes and dialogs: each modal one that comes up is grabbed into
// "<folder>/<name>_<n>.png" and answered as a pilot would (its first button, or closed); the
// choices are answered by the entry of `choice` (0: closed) after their picture.
class ShotServices : public QtUiServices {
public:
    explicit ShotServices(QString folder) : folder_(std::move(folder)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal == last_ || qobject_cast<DlgProcess*>(modal)) return;
            last_ = modal;
            QTest::qWait(250);  // laid out and painted
            modal->grab().save(folder_ + "/" + name + "_" + QString::number(++shot_) + ".png");
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                if (QAbstractButton* button = box->buttons().value(0)) button->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        timer_.start(150);
    }
    int choose(const QString& prompt, const QStringList& choices, int preselected) override {
        // Shown, grabbed and closed: the answer is the entry chosen here.
        const int shown = QtUiServices::choose(prompt, choices, preselected);
        return choice != 0 ? choice : shown;
    }
    // The program's progress box, grabbed as it shows its second step.
    std::unique_ptr<Progress> startProgress(const ProgressSpec& spec) override {
        class Grabbing : public Progress {
        public:
            Grabbing(std::unique_ptr<Progress> inner, std::function<void()> grab)
                : inner_(std::move(inner)), grab_(std::move(grab)) {}
            void update(const QString& step) override {
                inner_->update(step);
                if (++steps_ == 2) grab_();
            }
            void advance(qint64 units) override { inner_->advance(units); }
            bool cancelled() const override { return inner_->cancelled(); }
            void end() override { inner_->end(); }
            bool enableCancel(bool enable) override { return inner_->enableCancel(enable); }
            void showTimes(bool on) override { inner_->showTimes(on); }
            void reset(qint64 steps) override { inner_->reset(steps); }

        private:
            std::unique_ptr<Progress> inner_;
            std::function<void()> grab_;
            int steps_ = 0;
        };
        return std::make_unique<Grabbing>(QtUiServices::startProgress(spec), [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<DlgProcess*>(w); progress && progress->isVisible())
                    progress->grab().save(folder_ + "/" + name + "_progress.png");
        });
    }
    QString saveFileNameUnasked(const QString&, const QString&, const QString&) override { return fileName; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return fileName; }
    QString openFileName(const QString&, const QString&, const QString&) override { return fileName; }

    QString name;
    int choice = 0;
    QString fileName;

private:
    QString folder_;
    QTimer timer_;
    QPointer<QWidget> last_;
    int shot_ = 0;
};

class PilotReadsPictures : public test::PlacesWindowFixture {};

TEST_F(PilotReadsPictures, InGermanEnglishAndFrench) {
    const QString shots = qEnvironmentVariable("VS_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    QDir().mkpath(shots);
    installReadDevice(*window);
    installCountryCodeDialog();
    window->resize(1200, 760);
    window->show();
    QStringList files;
    for (const int year : {2020, 2021})
        for (int day = 10; day < 13; ++day)
            files << flightFile(QStringLiteral("%1-07-%2.igc").arg(year).arg(day), QDate(year, 7, day), QTime(10, 0),
                                47.68 + 0.01 * day, 11.57);
    window->importFiles(files);
    ASSERT_EQ(logbook->count(), 6);
    const QString first = files.first();
    ui.choices = {1};
    window->runCommand("SaveForced");

    // Two more logbooks of the data folder, for the list that opens them.
    for (const auto& [name, count] : {std::pair{"Zweit", 1}, {"JahrKopie", 2}}) {
        auto book = Logbuch::create();
        for (int day = 1; day <= count; ++day) {
            auto f = Flight::create();
            f->setFlightDate(QDate(2021, 6, day));
            f->setTimeStart("10:00");
            f->setTimeLand("11:00");
            f->setId(QStringLiteral("2021060%1").arg(day) + "10001100");
            book->addFlight(f, false, 0, true, true);
        }
        ASSERT_TRUE(book->writeToFile(data(QLatin1String(name) + ".XML"), false));
        QDir().mkpath(data(QLatin1String(name)));
    }

    ShotServices real(shots);
    real.setOwner(window);
    setUiServices(&real);
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        const QString l = QLatin1String(language);
        window->switchToLanguage(l);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);

        // 6: an import of three flights and one the logbook holds: which flight of how many, and
        // the summary over the list that shows them.
        const int month = l == QLatin1String("GERMAN") ? 8 : l == QLatin1String("ENGLISH") ? 9 : 10;
        QStringList more{first};
        for (int day = 1; day <= 3; ++day)
            more << flightFile(QStringLiteral("2022-%1-0%2.igc").arg(month).arg(day), QDate(2022, month, day),
                               QTime(10, 0));
        real.name = "import_" + l;
        window->importFiles(more);

        // 1: filtered to 2020, Optimise all over the filter; the list keeps the filter.
        filterList("2020");
        real.name = "optimise_filtered_" + l;
        real.choice = 1;
        window->runCommand("OptimizeAll");
        real.choice = 0;
        QTest::qWait(300);
        window->grab().save(shots + "/list_filtered_after_optimise_" + l + ".png");
        // 4: Optimise all again: every flight has its result.
        real.name = "optimise_nothing_" + l;
        real.choice = 1;
        window->runCommand("OptimizeAll");
        real.choice = 0;
        // 3: no flight ticked: the choice offers the current flight.
        filterList("");
        listPane()->gotoFlight(logbook->getFlight(3));
        for (const FlightPtr& f : logbook->flights()) f->setMarked(false);
        window->refreshStatusBarCount(static_cast<int>(listPane()->visibleFlights().size()));
        real.name = "choice_current_flight_" + l;
        real.fileName = data("flights.kmz");
        real.choice = 0;
        window->runCommand("ExportAsKML");
        // 4: the airspace check, nothing marked, then over the six.
        real.name = "check_nothing_marked_" + l;
        window->runCommand("TestAirspaces");
        const std::shared_ptr<Airspace> ctr = airspaceAround(45.0, 7.0);
        for (const FlightPtr& f : logbook->flights()) f->setMarked(true);
        window->refreshBrowser(true);
        real.name = "check_found_nothing_" + l;
        window->runCommand("TestAirspaces");
        QTest::qWait(400);
        // 5: the group form after the check.
        window->grab().save(shots + "/group_form_after_check_" + l + ".png");
        places->locations.removeAll(ctr);
        // 4: the places window's Import on the program's own list, the country codes offline.
        window->runCommand("EditLocations");
        DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
        ASSERT_TRUE(d);
        real.name = "places_import_own_list_" + l;
        d->runCommand(QStringLiteral("Import"));
        real.name = "country_codes_choice_" + l;
        real.choice = 2;
        d->runCommand(QStringLiteral("RefreshCountryCodes"));
        real.choice = 0;
        // 9: the country choice, its title whole.
        real.name = "country_choice_" + l;
        d->runCommand(QStringLiteral("SetCountryCode"));
        // 9: the receiver test.
        real.name = "receiver_test_" + l;
        window->runCommand("ReceiverTest");
        // 9: the chart and the map window.
        showBaro(*window, logbook->getFlight(1), false, false);
        showBaro(*window, logbook->getFlight(1), true, false);
        QTest::qWait(300);
        if (BaroWindow* chart = BaroWindow::instance(false)) chart->grab().save(shots + "/chart_window_" + l + ".png");
        if (BaroWindow* map = BaroWindow::instance(true)) map->grab().save(shots + "/map_window_" + l + ".png");
        delete BaroWindow::instance(false);
        delete BaroWindow::instance(true);
        // 9: the logbooks to open, named as their files.
        real.name = "open_logbooks_" + l;
        real.choice = 0;
        window->runCommand("Open");
        // 9: the help in the pilot's language alone.
        QFile page(QStringLiteral(VS_SOURCE_DIR "/../resources/help/LB.html"));
        if (page.open(QIODevice::ReadOnly)) {
            test::writeFile(helpFilePath(), page.readAll());
            window->runCommand("Help");
            QTest::qWait(400);
            for (DlgHtml* help : window->findChildren<DlgHtml*>())
                if (help->isVisible()) {
                    help->grab().save(shots + "/help_" + l + ".png");
                    delete help;
                }
        }
    }
    setUiServices(&ui);
}

}  // namespace
}  // namespace vs
