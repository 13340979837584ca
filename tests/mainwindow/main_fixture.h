#pragma once
// What the main window's tests start from: a temporary program folder with its data folder,
// English texts, settings that never reach the network, an empty place list, no terrain
// data, a main logbook "Flugbuch.XML" in the data folder, scripted dialogs that also record
// the choices offered, and helpers that write small IGC flights. Everything is put back
// afterwards.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cmath>
#include <memory>

#include "app/config.h"
#include "app/debug_flags.h"
#include "app/language.h"
#include "app/secrets_store.h"
#include "app/startup_tables.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "places/location_list.h"
#include "places/places_settings.h"
#include "test_support.h"
#include "tracks/flight_analysis.h"
#include "tracks/igc_records.h"
#include "ui/menus/pictures.h"
#include "mainwindow/connection_probe.h"
#include "mainwindow/settings_wiring.h"

namespace vs::test {

class MemorySecretsStore : public SecretsStore {
public:
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool write(const QString&, const QString&) override { return true; }
};

// The scripted dialogs, recording what each choice offered.
class RecordingUi : public ScriptedUi {
public:
    struct Offer {
        QString prompt;
        QStringList choices;
        int preselected = 0;
    };
    QList<Offer> offers;
    QStringList fileDialogs;  // captions of the file dialogs shown

    int choose(const QString& prompt, const QStringList& choices, int preselected) override {
        offers.append({prompt, choices, preselected});
        return ScriptedUi::choose(prompt, choices, preselected);
    }
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override {
        fileDialogs << caption;
        return ScriptedUi::openFileName(caption, folder, filter);
    }
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override {
        fileDialogs << caption;
        return ScriptedUi::saveFileName(caption, folder, filter);
    }
    QStringList boxTexts() const {
        QStringList texts;
        for (const ShownBox& b : boxes) texts << b.text;
        return texts;
    }
};

// One flight as IGC text: ten minutes on the ground, a climb, a glide and ten minutes on
// the ground again, one fix every 4 seconds.
inline QByteArray igcFlight(const QDate& date, const QTime& start, double lat, double lon,
                            int minutes = 30, const QString& pilot = QStringLiteral("Anna Test")) {
    QByteArray text = "AXXXVST flight\r\nHFDTE" + date.toString("ddMMyy").toLatin1() +
                      "\r\nHFPLTPILOTINCHARGE:" + pilot.toLatin1() +
                      "\r\nHFGTYGLIDERTYPE:Test Wing 3\r\n";
    const int air = minutes * 60;
    const int total = air + 1200;
    double alt = 800;
    for (int s = 0; s <= total; s += 4) {
        const QTime t = start.addSecs(s - 600);
        const bool flying = s > 600 && s < 600 + air;
        if (flying) {
            const int into = s - 600;
            if (into < air / 2) {
                alt += 4 * 1.8;
                lat += 0.00003 * std::cos(into / 20.0);
                lon += 0.00004 * std::sin(into / 20.0);
            } else {
                alt -= 4 * 1.6;
                lon += 0.00025;
            }
            if (alt < 800) alt = 800;
        }
        text += makeBRecord(lat, lon, qint32(alt) + 30, t.toString("hh:mm:ss"), "A", qint32(alt))
                    .toLatin1() +
                "\r\n";
    }
    text += "LXXX end\r\n";
    return text;
}

// The one question before the open logbook is left, as the program's end asks it (the end
// asked while a command is at work begins with that instead), and as another logbook's opening
// asks it. Its lines name what is not saved.
inline bool isEndQuestion(const QString& text) {
    return text.startsWith(pdbTxt(97100));
}
inline bool isOpenQuestion(const QString& text, const QString& logbook) {
    return text.startsWith(pdbTxt1(97101, logbook));
}
// A question as the tests of work in hand record it: the end asked while a command is at work
// by its first paragraph (the rest names what is not saved, as every end does).
inline QString askedAs(const QString& text) {
    const QString duringWork = pdbTxt(99950);
    return text.startsWith(duringWork) ? duringWork : text;
}
// The line of the question for that text of the table with its "%1".
inline QString questionLine(int number, const QString& value = {}) {
    return value.isEmpty() ? pdbTxt(number) : pdbTxt1(number, value);
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(bytes) == bytes.size();
}

// The program's temporary folder gone and a file in its place, as a full or lost disk leaves
// it: nothing can be written there until the end of the scope.
class BlockedTemporaryFolder {
public:
    BlockedTemporaryFolder() : path_(QDir::cleanPath(tempDirectory())) {
        QDir(path_).removeRecursively();
        QFile file(path_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ~BlockedTemporaryFolder() {
        QFile::remove(path_);
        QDir().mkpath(path_);
    }
    BlockedTemporaryFolder(const BlockedTemporaryFolder&) = delete;
    BlockedTemporaryFolder& operator=(const BlockedTemporaryFolder&) = delete;

private:
    QString path_;
};

class MainFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedTexts_ = currentTexts();
        resetLanguages();
        setLanguageFileLookup([](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
        ASSERT_TRUE(setLanguage("ENGLISH"));
        setSecretsStore(std::make_unique<MemorySecretsStore>());
        registerAppClasses();
        registerLogbookClasses();
        registerWindowClasses();
        // The lists of terrain tiles and maps: without them start-up asks for an update.
        writeFile(dataDir() + "HGTLIST", "");
        writeFile(dataDir() + "MAPLIST", "");
        setConstants();
        QDir().mkpath(dataDir());
        auto config = Config::create();
        config->noPing = true;
        config->fastStart = true;
        setCurrentConfig(config);
        setTerrainFunction([](double, double) { return 9999; });
        ConnectionProbe::setTest([] { return false; });
        places = LocationList::create();
        places->setFullPath(dataDir() + "Locations.XML");
        LocationList::setGlobalList(places);
        installPlaceListLookup();
        logbook = Logbuch::create();
        setMainLogbuch(logbook);
        logbook->setActualPath(dataDir() + "Flugbuch.XML");
        ASSERT_TRUE(logbook->writeToFile({}, false));
        QDir().mkpath(dataDir() + "Flugbuch");
        logbuchSettings().startupDate = QDate::currentDate();
        installMenuResources();
        installWindowServices();
    }
    void TearDown() override {
        uninstallWindowServices();
        axitGlobal();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConnectionProbe::setTest({});
        setMainLogbuch(nullptr);
        logbuchServices() = LogbuchServices();
        placesServices() = PlacesServices();
        setPlacesChanged(false);
        LocationList::setGlobalList(nullptr);
        setTerrainFunction({});
        setCurrentConfig(nullptr);
        runFlags() = RunFlags();
        setDebugFlags(nullptr);
        setSecretsStore(nullptr);
        resetLanguages();
        setCurrentTexts(savedTexts_);
    }

    // A flight file somewhere outside the data folder.
    QString flightFile(const QString& name, const QDate& date, const QTime& start,
                       double lat = 47.68, double lon = 11.57) {
        const QString path = program.path() + "incoming/" + name;
        EXPECT_TRUE(writeFile(path, igcFlight(date, start, lat, lon)));
        return path;
    }
    QString data(const QString& relative = QString()) const { return dataDir() + relative; }

    TempProgramFolder program;
    RecordingUi ui;
    LocationListPtr places;
    LogbuchPtr logbook;

private:
    TextTable savedTexts_;
};

}  // namespace vs::test
