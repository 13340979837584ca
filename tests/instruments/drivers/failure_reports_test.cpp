// What the drivers tell when things go wrong, over a pseudo-terminal: a deletion whose
// command never reached the instrument or was never confirmed, "delete everything" on
// instruments with and without routes, an airspace too long for the Skytraxx 1, a flight
// list that arrived damaged each time, and a date range that leaves every flight out.

#include <gtest/gtest.h>

#include <cmath>

#include "airspace/airspace.h"
#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/iq_basic_driver.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/transport/serial_port.h"

namespace vs {
namespace {

QByteArray pbr(const QString& body) {
    quint8 sum = 0;
    for (const QChar c : body.mid(1)) sum ^= static_cast<quint8>(c.unicode());
    return body.toLatin1() + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

const QByteArray kCompetinoTrackList = "$PBRTL,*74\r\n";

// A driver on the real serial port, the instrument on the pseudo-terminal's master.
struct OverPty : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    std::unique_ptr<kit::PtyInstrument> instrument;
    kit::RecordingCommDialog dialog{&clock};

    void SetUp() override {
        loadLanguage("ENG");
        driverSettings().igcCode = "XXX";
    }
    void TearDown() override { driverSettings().igcCode.clear(); }
    void connect(const VarioPtr& driver, bool readFlights = false) {
        instrument = std::make_unique<kit::PtyInstrument>(script, &clock);
        ASSERT_TRUE(instrument->isOpen());
        ASSERT_TRUE(dialog.connectDriver(driver, std::make_shared<Serial>(&dialog.log), instrument->slaveName(),
                                         readFlights));
        instrument->poll();
    }
    QString log() const { return dialog.log.textValue(); }
    // The Competino's flight list goes quiet after each attempt: it is asked for again, or
    // given up after the last.
    void letTheListGoQuietEachTime() {
        for (int attempt = 1; attempt <= 1 + CompetinoFamily::kDamagedAttempts; ++attempt) {
            ASSERT_TRUE(instrument->waitFor([&] { return dialog.timerRunning(); })) << attempt;
            clock.advance(2000);
            instrument->waitFor(
                [&] { return instrument->received().count(kCompetinoTrackList) > attempt || !log().isEmpty(); });
        }
    }
    // A confirmation crosses the pseudo-terminal in real time while the driver waits for it
    // on the test clock: each look for it gives the terminal a moment.
    void confirmationsTakeRealTime() {
        clock.onProcessEvents = [this] {
            if (instrument) instrument->waitFor([] { return false; }, 2);
        };
    }
};

const QByteArray kCompetinoIdentity = pbr("$PBRSNP,Competino+,Hans Muster,6125,3.09");

// Each driver that deletes: the report of a deletion is shown only when its command went
// out; with the instrument gone the pilot reads that the deletion failed.
TEST_F(OverPty, ADeletionThatNeverWentOutIsReportedAsFailed) {
    script.on(pbr("$PBRWPX,,"), kCompetinoIdentity);  // the Competino confirms its deletion
    confirmationsTakeRealTime();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VarioMitGps>()> make;
        int choice;          // 2: the waypoints
        QByteArray command;  // what a deletion sends
        QString report;      // deleted where the instrument confirms it, else sent
    };
    const QString sent = pdbTxt1(99462, "1") + "\r\n" + pdbTxt(99466);
    const Case cases[] = {
        {"Competino", [] { return std::make_shared<CompetinoBraeuniger>(true); }, 2, pbr("$PBRWPX,,"),
         pdbTxt1(14421, "1")},
        {"IQ Basic", [] { return std::make_shared<IqBasic>(true); }, 2, "ACT_30_00\r\n", sent},
        {"Skytraxx 1", [] { return std::make_shared<Skytraxx1>(true); }, 2, pbr("$PSTAWPD"), sent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto driver = c.make();
        connect(driver);
        driver->setFirmware("3.50");  // deletes from firmware 3.43 on (Skytraxx 1)
        driver->wptList() << std::make_shared<kit::FakePlace>("Brauneck", "DE");
        kit::ScriptedChooser ui;
        ui.choices = {c.choice};
        driver->clearInstrument(&dialog);
        ASSERT_TRUE(instrument->waitFor([&] { return instrument->received().contains(c.command); }));
        EXPECT_TRUE(log().startsWith(c.report + "\r\n\r\n")) << log().toStdString();

        instrument->closeMaster();  // unplugged
        ui.choices = {c.choice};
        driver->clearInstrument(&dialog);
        EXPECT_FALSE(log().contains(c.report)) << log().toStdString();
        EXPECT_TRUE(log().startsWith("Deleting in the " + driver->modelCaption() + " failed")) << log().toStdString();
        EXPECT_FALSE(driver->busy());
        dialog.closeDevice();
    }
}

// "Delete everything" deletes what the instrument holds (routes only where it keeps them)
// and says so once every deletion went out and, where the instrument confirms, was
// confirmed; a deletion the instrument does not confirm is told as sent, and a deletion that
// was not confirmed in time as failed.
TEST_F(OverPty, DeletingEverythingDeletesWhatTheInstrumentHoldsAndWaitsForItsConfirmation) {
    const QByteArray wpx = pbr("$PBRWPX,,"), rtx = pbr("$PBRRTX,,"), ctrd = pbr("$PBRCTRD,,");
    struct Case {
        const char* name;
        bool skytraxx;
        const char* firmware;
        bool confirms;
        int choice;         // of the choices offered
        int offered;
        QByteArray sent;    // everything the deletion sent
        QString report;     // how the log begins
    };
    const Case cases[] = {
        {"Skytraxx 1, no routes", true, "3.50", false, 4, 4, pbr("$PSTASPD") + pbr("$PSTAWPD") + pbr("$PSTAWPD"),
         pdbTxt(99464) + "\r\n" + pdbTxt1(99462, "1") + "\r\n" + pdbTxt(99466)},
        // The confirmed waypoint deletion makes the Competino delete its routes once more; its
        // airspaces it deletes without a word.
        {"Competino with routes", false, "3.09", true, 5, 5, ctrd + rtx + wpx + rtx,
         pdbTxt1(99463, "2") + "\r\n" + pdbTxt(14423) + "\r\n" + pdbTxt1(14421, "1") + "\r\n" + pdbTxt(99466)},
        {"Competino without route deletion", false, "3.08", true, 4, 4, ctrd + wpx + rtx,
         pdbTxt1(99463, "2") + "\r\n" + pdbTxt1(14421, "1") + "\r\n" + pdbTxt(99466)},
        {"Competino that never confirms", false, "3.09", false, 2, 5, wpx,
         QString::fromUtf8("Deleting in the Bräuniger Competino[+]/Compeo[+] failed: no confirmation from the "
                           "instrument within 5 seconds")},
    };
    confirmationsTakeRealTime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script = {};
        std::shared_ptr<VarioMitGps> driver;
        if (c.skytraxx) {
            driver = std::make_shared<Skytraxx1>(true);
        } else {
            script.on("$PBRSNP,*21\r\n", pbr(QString("$PBRSNP,Competino+,Hans Muster,6125,") + c.firmware), 0, 1);
            script.on("$PBRCTRI,*60\r\n", pbr("$PBRCTRI,2,100,40"));
            if (c.confirms) {
                script.on(wpx, kCompetinoIdentity);
                script.on(rtx, kCompetinoIdentity);
            }
            driver = std::make_shared<CompetinoBraeuniger>(true);
        }
        connect(driver);
        if (c.skytraxx) {
            driver->setFirmware(c.firmware);
        } else {
            ASSERT_TRUE(instrument->waitFor([&] { return driver->airspaceCount() == 2; }));
            clock.advance(CompetinoFamily::kWaypointQuietSeconds * 1000);  // no waypoint list
        }
        driver->wptList() << std::make_shared<kit::FakePlace>("Brauneck", "DE");
        instrument->waitFor([] { return false; }, 20);
        const qsizetype before = instrument->received().size();
        kit::ScriptedChooser ui;
        ui.choices = {c.choice};
        driver->clearInstrument(&dialog);
        ASSERT_EQ(ui.offers.size(), 1);
        EXPECT_EQ(ui.offers[0].choices.size(), c.offered);
        instrument->waitFor([&] { return instrument->received().size() >= before + c.sent.size(); });
        EXPECT_EQ(instrument->received().mid(before), c.sent);
        EXPECT_TRUE(log().startsWith(c.report)) << log().toStdString();
        EXPECT_FALSE(driver->busy());
        EXPECT_FALSE(driver->receiveMode());
        dialog.closeDevice();
    }
}

// An outline of more points than the Skytraxx 1 numbers is never sent: it is not counted as
// written, stays in the list with the places that were not chosen, and the pilot is told.
TEST_F(OverPty, AnAirspaceTooLongForTheSkytraxxStaysInTheList) {
    const auto driver = std::make_shared<Skytraxx1>(true);
    connect(driver);
    auto place = std::make_shared<Location>();
    place->name = "Brauneck";
    place->area = "DE";
    place->breite = 4750000;
    place->laenge = 1150000;
    const auto outline = [](const QString& name, int points) {
        auto airspace = std::make_shared<Airspace>();
        airspace->name = name;
        airspace->setFloor("GND");
        airspace->setCeiling("FL100");
        AirspacePointList list;
        for (int i = 0; i < points; ++i)
            list << std::make_shared<AirspacePoint>(47.0 + 0.5 * std::sin(i * 0.006), 11.0 + 0.5 * std::cos(i * 0.006));
        airspace->setPoints(list);
        return std::make_shared<LocationUploadPlace>(airspace);
    };
    const auto big = outline("TMA Big", Skytraxx1::kMaxOutlinePoints + 1);
    const auto small = outline("CTR Small", 4);
    const auto left = std::make_shared<kit::FakePlace>("Wallberg", "DE");
    dialog.listAdapter.places = {std::make_shared<LocationUploadPlace>(place), big, small, left};
    dialog.listAdapter.selected = {1, 2, 3};
    kit::ScriptedChooser ui;
    EXPECT_FALSE(driver->writeWaypoints(&dialog));
    ASSERT_TRUE(instrument->waitFor([&] { return instrument->received().contains("CTR Small"); }));
    EXPECT_FALSE(instrument->received().contains("TMA Big"));
    EXPECT_TRUE(log().contains("cannot be written to the Skytraxx 1")) << log().toStdString();
    EXPECT_TRUE(log().contains("TMA Big"));
    EXPECT_TRUE(log().contains(pdbTxt3(14406, "1", "1", "Skytraxx 1"))) << log().toStdString();
    ASSERT_EQ(dialog.listAdapter.fillCalls, 1);
    EXPECT_EQ(dialog.listAdapter.places, (QList<UploadPlacePtr>{big, left}));
}

// A flight list that arrives damaged at every attempt is damage, not an empty instrument; the
// damage is told once, and a date range that leaves every flight out is told as such.
TEST_F(OverPty, ADamagedListIsDamageAndAFilteredListIsFiltered) {
    QByteArray bad = pbr("$PBRTL,1,0,15.06.12,10:00:00,00:10:00");
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    script.on(kCompetinoTrackList, bad, 0, 1 + CompetinoFamily::kDamagedAttempts);
    script.on(kCompetinoTrackList,
              pbr("$PBRTL,2,0,15.06.12,10:00:00,00:10:00") + pbr("$PBRTL,2,1,16.06.12,11:00:00,00:10:00"));
    const auto driver = std::make_shared<CompetinoBraeuniger>(true);
    dialog.fullReadValue = false;
    connect(driver, true);
    ASSERT_NO_FATAL_FAILURE(letTheListGoQuietEachTime());
    EXPECT_TRUE(dialog.flights().isEmpty());
    EXPECT_EQ(instrument->received().count(kCompetinoTrackList), 1 + CompetinoFamily::kDamagedAttempts);
    EXPECT_TRUE(log().startsWith(pdbTxt(14582))) << log().toStdString();
    EXPECT_TRUE(log().contains(pdbTxt(98882))) << log().toStdString();
    EXPECT_FALSE(log().contains(pdbTxt1(14476, QString()))) << log().toStdString();

    // The next read: whole this time, but the dates leave both flights out.
    dialog.vonValue = QDate(2012, 7, 1);
    dialog.bisValue = QDate(2012, 7, 31);
    driver->requestInfo();
    ASSERT_TRUE(instrument->waitFor([&] { return log().contains("chosen dates"); })) << log().toStdString();
    EXPECT_EQ(log(), pdbTxt1(98881, "01.07.2012-31.07.2012") + "\r\n\r\n" + driver->defaultInfoText());
    EXPECT_TRUE(dialog.flights().isEmpty());
}


// A line of the flight list that arrives damaged at every attempt: the flights whose lines came
// whole are listed, and the pilot reads which flight the list is missing, not only that an
// answer was dropped.
TEST_F(OverPty, AListLineDamagedAtEveryTryNamesTheFlightItMisses) {
    QByteArray bad = pbr("$PBRTL,3,1,14.06.12,10:00:00,00:10:00");
    bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';
    script.on(kCompetinoTrackList, pbr("$PBRTL,3,0,15.06.12,10:00:00,00:10:00") + bad +
                                       pbr("$PBRTL,3,2,13.06.12,11:00:00,00:10:00"));
    const auto driver = std::make_shared<CompetinoBraeuniger>(true);
    dialog.fullReadValue = false;
    connect(driver, true);
    ASSERT_NO_FATAL_FAILURE(letTheListGoQuietEachTime());
    EXPECT_EQ(instrument->received().count(kCompetinoTrackList), 1 + CompetinoFamily::kDamagedAttempts);
    instrument->waitFor([&] { return !dialog.flights().isEmpty(); });  // given up after the last attempt
    ASSERT_EQ(dialog.flights().size(), 2) << log().toStdString();
    EXPECT_TRUE(log().startsWith(pdbTxt1(97610, "2"))) << log().toStdString();
}

}  // namespace
}  // namespace vs
