#pragma once
// What many logbook tests start from: the English texts, no terrain data (reading a track
// must not reach for elevation tiles or warn about them), and a main logbook in a temporary
// folder with its flight-file folder. Everything is put back afterwards.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "test_support.h"
#include "tracks/flight_analysis.h"

namespace vs::test {

class LogbookFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedTexts_ = currentTexts();
        ASSERT_TRUE(loadLanguage("ENG"));
        registerLogbookClasses();
        setTerrainFunction([](double, double) { return 9999; });
        setMainLogbuch(logbook);
        logbook->setActualPath(dir.path() + "/Flugbuch.XML");
        folder = logbook->extDataDir();
    }
    void TearDown() override {
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
        setTerrainFunction({});
        setCurrentTexts(savedTexts_);
    }

    TempProgramFolder program;
    ScriptedUi ui;
    QTemporaryDir dir;
    LogbuchPtr logbook = Logbuch::create();
    QString folder;  // the logbook's flight-file folder, ending in "/"

private:
    TextTable savedTexts_;
};

}  // namespace vs::test
