// What each serial driver does with the port when the pilot connects (speed and handshake of
// the line), how it paces its sentences, which ports it looks for, and the capabilities that
// decide what the instrument dialog offers (flights, waypoints, date range, pilot fields,
// direct reading, track editing, airspaces, clearing). One row a driver; the rules that hang
// on firmware or on the place list are tested with each driver.

#include <gtest/gtest.h>

#include <functional>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/flymaster_driver.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/drivers/iq_basic_driver.h"
#include "instruments/drivers/iq_competition_driver.h"
#include "instruments/drivers/iq_one_driver.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/drivers/xc_trainer_driver.h"

namespace vs {
namespace {

struct Row {
    const char* name;
    std::function<VarioPtr()> make;
    quint32 baud;
    bool crtscts, ixon, ixoff;
    int xonChar, xoffChar;  // with XON/XOFF only
    int sentenceDelay, airspaceSentenceDelay;
    const char* comNameMask;
    // What the dialog offers with the driver.
    bool generateIgc, softwareIgc, canFilterDate, hasManuell, needsValidFile, hasEditTrackPoints;
    bool airspaceSupport, canDeleteWaypoints, canDeleteAirspaces;
};

template <class Driver>
std::function<VarioPtr()> make() {
    return [] { return std::make_shared<Driver>(true); };
}

TEST(DriverLineAndOffers, EveryDriverSetsItsLineAndOffersWhatItCan) {
    loadLanguage("ENG");
    driverSettings().igcCode = "XXX";
    // clang-format off
    const Row rows[] = {
        // name, driver, baud, RTS/CTS, XON on output, XON on input, XON and XOFF characters,
        // sentence and airspace delays (ms), port names looked for; then what the dialog offers:
        // flights, pilot fields, dates, manual start, valid files, track editing, airspaces,
        // clearing waypoints, clearing airspaces
        {"Skytraxx1",     make<Skytraxx1>(),            38400, false, false, false,  0,  0,  200,  200, "BTHMODEM",
         true,  true,  true,  false, true,  true,  true,  false, false},
        {"IqComp",        make<IqComp>(),                9600, false, false, false,  0,  0,   50,   50, "PROLIFIC",
         false, false, false, true,  false, false, false, false, false},
        {"XcTrainer",     make<XcTrainer>(),            57600, false, false, false,  0,  0,   50,   50, "PROLIFIC",
         true,  true,  false, true,  true,  false, false, false, false},
        {"IqOne",         make<IqOne>(),                 9600, false, false, false,  0,  0,  250,  250, "PROLIFIC",
         true,  false, true,  false, false, false, true,  true,  true},
        {"IqBasic",       make<IqBasic>(),              57600, false, false, false,  0,  0,  250,  250, "PROLIFIC",
         true,  true,  true,  false, true,  false, true,  true,  true},
        {"Competino",     make<CompetinoBraeuniger>(),  57600, false, true,  true, 17, 19,  250,  250, "PROLIFIC",
         true,  false, true,  false, true,  false, true,  true,  true},
        {"FlymasterB1",   make<FlymasterB1Nav>(),       57600, false, false, true, 11, 13,  500, 2000, "VCP;SERIAL INTF;FDTI",
         false, true,  true,  false, true,  true,  true,  true,  false},
        {"FlymasterLive", make<FlymasterLive>(),        57600, false, false, true, 11, 13,  500, 2000, "VCP;SERIAL INTF;FDTI",
         false, true,  true,  false, true,  true,  true,  true,  false},
        {"Garmin",        make<Garmin>(),                9600, false, false, false,  0,  0,   50,   50, "PROLIFIC",
         false, true,  true,  false, true,  true,  false, false, false},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        kit::TestClock clock;
        kit::RecordingCommDialog dialog{&clock};
        const VarioPtr driver = r.make();
        auto port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
        for (int i = 0; i < 8; ++i) clock.processEvents();
        const LineSettings line = port->line();
        EXPECT_EQ(line.baud, r.baud);
        EXPECT_EQ(line.flow.crtscts, r.crtscts);
        EXPECT_EQ(line.flow.ixon, r.ixon);
        EXPECT_EQ(line.flow.ixoff, r.ixoff);
        if (r.ixon || r.ixoff) {
            EXPECT_EQ(line.flow.vstart, r.xonChar);
            EXPECT_EQ(line.flow.vstop, r.xoffChar);
        }
        EXPECT_EQ(driver->sentenceDelay(), r.sentenceDelay);
        EXPECT_EQ(driver->airspaceSentenceDelay(), r.airspaceSentenceDelay);
        EXPECT_EQ(driver->comNameMask().toStdString(), r.comNameMask);
        EXPECT_EQ(driver->generateIgc(), r.generateIgc);
        EXPECT_EQ(driver->softwareIgc(), r.softwareIgc);
        EXPECT_EQ(driver->canFilterDate(), r.canFilterDate);
        EXPECT_EQ(driver->hasManuell(), r.hasManuell);
        EXPECT_EQ(driver->needsValidFile(), r.needsValidFile);
        EXPECT_EQ(driver->hasEditTrackPoints(), r.hasEditTrackPoints);
        EXPECT_EQ(driver->airspaceSupport(), r.airspaceSupport);
        EXPECT_EQ(driver->canDeleteWaypoints(), r.canDeleteWaypoints);
        EXPECT_EQ(driver->canDeleteAirspaces(), r.canDeleteAirspaces);
    }
    driverSettings().igcCode.clear();
}

}  // namespace
}  // namespace vs
