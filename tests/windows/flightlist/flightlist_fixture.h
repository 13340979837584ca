#pragma once
// What the flight list's tests start from: English texts and menus, settings of their own,
// a main logbook in a temporary program folder with its flight-file folder, no terrain,
// Ctrl and Shift as the test holds them, a fixed today, a host that records what the list
// asks of the main window, and helpers that add flights by hand or from the shared IGC
// files. Everything is put back afterwards.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/config.h"
#include "app/language.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "test_support.h"
#include "tracks/flight_analysis.h"
#include "tracks/raw_flight_from_igc.h"
#include "ui/menus/pictures.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/list_environment.h"
#include "windows/flightlist/list_filters.h"
#include "windows/flightlist/list_statistics.h"

namespace vs::test {

struct HeldKeys {
    bool ctrl = false;
    bool shift = false;
};

class TestKeys : public KeyState {
public:
    explicit TestKeys(const HeldKeys& keys) : keys_(keys) {}
    bool ctrl() const override { return keys_.ctrl; }
    bool shift() const override { return keys_.shift; }

private:
    const HeldKeys& keys_;
};

// The main window as the list sees it: every request recorded.
class RecordingHost : public FlightListHost {
public:
    void refreshStatusBarCount(int visible) override { counts.append(visible); }
    void setStatusFilterText(const QString& text) override { statusTexts.append(text); }
    void refreshMenu() override { ++menuRefreshes; }
    void setChange(bool c) override { changed = changed || c; }
    void loadEditor(const FlightPtr& flight) override { loaded.append(flight); }
    bool commitEditor(const QList<FlightPtr>& selection, bool ignore, bool /*mayStay*/) override {
        commits.append({selection, ignore});
        return false;
    }
    QList<std::pair<QString, QString>> editorComboBoxList() const override { return comboList; }
    bool setEditorValue(const QString& property, const QVariant& value) override {
        editorValues.append({property, value});
        return true;
    }
    bool runShellCommand(const QString& name) override {
        shellCommands.append(name);
        return true;
    }
    void showMap() override { shellCommands.append(QStringLiteral("_SHOWMAP")); }
    void editLocations(const FlightPtr&) override { shellCommands.append(QStringLiteral("EDITLOCATIONS")); }
    void showImages() override { shellCommands.append(QStringLiteral("SHOWDLGIMAGES")); }
    void importImages() override { shellCommands.append(QStringLiteral("IMPORTIMAGES")); }

    QList<int> counts;
    QStringList statusTexts;
    int menuRefreshes = 0;
    bool changed = false;
    QList<FlightPtr> loaded;
    QList<std::pair<QList<FlightPtr>, bool>> commits;
    QList<std::pair<QString, QString>> comboList;
    QList<std::pair<QString, QVariant>> editorValues;
    QStringList shellCommands;
};

class FlightListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedTexts_ = currentTexts();
        resetLanguages();
        setLanguageFileLookup([](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
        ASSERT_TRUE(setLanguage(QStringLiteral("ENGLISH")));
        registerLogbookClasses();
        setTerrainFunction([](double, double) { return 9999; });
        QDir().mkpath(dataDir());
        config = Config::create();
        setCurrentConfig(config);
        logbook = Logbuch::create();
        setMainLogbuch(logbook);
        logbook->setActualPath(dataDir() + QStringLiteral("Flugbuch.XML"));
        folder = logbook->extDataDir();
        flightBrowserUpdateLayout({});
        FlightBrowser::resetRunState();
        setKeyState(std::make_unique<TestKeys>(keys));
        setTodayFunction([this] { return today; });
        setCurrentFilterCaption({});
        setStatisticDefinitions({});
        setStatisticGroupings({});
        installMenuResources();
    }
    void TearDown() override {
        setKeyState(nullptr);
        setTodayFunction({});
        setCurrentFilterCaption({});
        flightBrowserUpdateLayout({});
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
        setCurrentConfig(nullptr);
        setTerrainFunction({});
        resetLanguages();
        setCurrentTexts(savedTexts_);
    }

    // A flight entered by hand, added to the logbook.
    FlightPtr addFlight(const QDate& date, const QString& start, const QString& pilot = {},
                        const QString& wing = {}, const QString& area = {}) {
        auto f = Flight::create();
        f->setFlightDate(date);
        f->setTimeStart(start);
        f->setTimeLand(start.left(2) == QLatin1String("23") ? QStringLiteral("23:59")
                                                            : QString::number(start.left(2).toInt() + 1).rightJustified(2, '0') +
                                                                  start.mid(2));
        f->setPilot(pilot);
        f->setWing(wing);
        f->setArea(area);
        f->setId(date.toString(QStringLiteral("yyyyMMdd")) + QString(start).remove(':') +
                 QString::number(++serial_) + QStringLiteral("-test"));
        logbook->addFlight(f, false, 0, true, false);
        return f;
    }

    // A shared IGC file read as the import reads it, copied into the flight-file folder;
    // null (and the test skipped by the caller) when the shared data are not here.
    FlightPtr addIgcFlight(const QString& name) {
        const QString source = QStringLiteral(VS_SHARED_DATA "/igc/") + name;
        if (!QFile::exists(source)) return nullptr;
        const QString target = folder + name.toUpper();
        QFile::remove(target);
        if (!QFile::copy(source, target)) return nullptr;
        return addIgcFile(name.toUpper());
    }

    // An IGC text of the test's own written into the flight-file folder and read as the
    // import reads it.
    FlightPtr addIgcText(const QString& name, const QByteArray& igc) {
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(igc) != igc.size()) return nullptr;
        file.close();
        return addIgcFile(name);
    }

    // A file already in the flight-file folder, read as the import reads it.
    FlightPtr addIgcFile(const QString& name) {
        const QString target = folder + name;
        const auto raw = RawFlightFromIgc::create();
        if (!raw->rereadFromIgcFile(target, 0, false, false, {}, {}, true)) return nullptr;
        auto f = Flight::create();
        f->setIgc(name);
        readFromRawFlight(*f, raw);
        f->setId(f->flightDate().toString(QStringLiteral("yyyyMMdd")) + QString::number(++serial_) +
                 QStringLiteral("-igc"));
        logbook->addFlight(f, false, 0, true, false);
        return f;
    }

    TempProgramFolder program;
    ScriptedUi ui;
    std::shared_ptr<Config> config;
    LogbuchPtr logbook;
    QString folder;
    HeldKeys keys;
    QDate today = QDate(2024, 3, 1);
    RecordingHost host;

private:
    TextTable savedTexts_;
    int serial_ = 0;
};

}  // namespace vs::test
