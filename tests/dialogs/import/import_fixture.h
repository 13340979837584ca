#pragma once
// What the tests of the import, tracks and synchronisation dialogs start from: English
// texts, a temporary program folder with settings of their own (written once), a main
// logbook for the value lists, and a helper that works a modal dialog while it is open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/config.h"
#include "app/language.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "test_support.h"
#include "../../ui/ui_test_helpers.h"
#include "ui/menus/pictures.h"

namespace vs::test {

class ImportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedTexts_ = currentTexts();
        resetLanguages();
        setLanguageFileLookup(
            [](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
        ASSERT_TRUE(setLanguage(QStringLiteral("ENGLISH")));
        installMenuResources();
        QDir().mkpath(dataDir());
        config = Config::create();
        setCurrentConfig(config);
        ASSERT_TRUE(config->writeToFile());
        logbook = Logbuch::create();
        setMainLogbuch(logbook);
    }
    void TearDown() override {
        setMainLogbuch(nullptr);
        setCurrentConfig(nullptr);
        resetLanguages();
        setCurrentTexts(savedTexts_);
    }

    QByteArray settingsFile() const {
        QFile f(config->fullPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs work on the first modal dialog of type T once it is shown; the dialog must end
    // itself through work. Fails the test when none appears.
    template <typename T>
    static void whenShown(std::function<void(T&)> work) {
        test::whenShown<T>(std::move(work));
    }

    TempProgramFolder program;
    ScriptedUi ui;
    std::shared_ptr<Config> config;
    LogbuchPtr logbook;

private:
    TextTable savedTexts_;
};

}  // namespace vs::test
