// Which card tree is which instrument, the generation marks, and the device data read from
// the instruments' own files.

#include <QFile>

#include "card_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/filebased/oudie_driver.h"
#include "instruments/filebased/program_folder_drivers.h"
#include "instruments/filebased/skytraxx2_driver.h"

namespace vs::card {
namespace {

using Recognition = FileBasedTest;

TEST_F(Recognition, EachClassKnowsItsTreeAndNoOther) {
    const struct {
        const char* cls;
        QStringList folders;
        QStringList files;
        const char* root;  // below the card root; nullptr: not this instrument
    } cases[] = {
        {"SKYTRAXX2", {"flights", "Waypoints", "AIRSPACES", "firmware"}, {}, ""},
        {"SKYTRAXX2", {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FlightScreens"}, {}, ""},
        {"SKYTRAXX2", {"FLIGHTS", "WAYPOINTS", "AIRSPACES"}, {}, nullptr},
        {"LK8000", {"lk8000/_configuration", "lk8000/_LOGGER"}, {}, "lk8000/"},
        {"LK8000", {"LK8000"}, {}, nullptr},
        {"FLYTEC7000", {"Flights", "rt_wp", "Airspaces", "TOPO"}, {}, ""},
        {"FLYTEC7000", {"FLIGHTS", "RT_WP", "AIRSPACES"}, {}, nullptr},
        {"XCSOAR", {"xcsoardata/logs"}, {"xcsoardata/Repository"}, "xcsoardata/"},
        {"XCSOAR", {"XCSoarData/logs"}, {}, nullptr},
        {"OUDIE3", {"Flights", "2577"}, {}, ""},
        {"OUDIE3", {"FLIGHTS"}, {}, nullptr},
        {"HYPER", {"flights"}, {"system/HYPER.ICO"}, ""},
        {"HYPER", {"FLIGHTS", "SYSTEM"}, {}, nullptr},
        {"VOLIRIUM", {"LOG"}, {"Config/Galapagos.fcf"}, ""},
        {"VOLIRIUM", {"log", "config"}, {}, nullptr},
        {"XCTRACK", {"xctrack/log", "xctrack/Tracklogs"}, {}, "xctrack/"},
        {"XCTRACK", {"XCTrack"}, {}, nullptr},
        {"VARIOGPSDUMP", {"FLIGHTS", "2577", "LK8000/_Configuration"}, {}, nullptr},
        {"FILEBASED_FAMILY", {"FLIGHTS"}, {}, nullptr},
    };
    for (const auto& c : cases) {
        CardTree card;
        for (const QString& f : c.folders) card.mkdir(f);
        for (const QString& f : c.files) card.write(f, "x");
        const VarioPtr made = DriverRegistry::instance().create(c.cls);
        auto driver = std::dynamic_pointer_cast<FilebasedFamily>(made);
        ASSERT_TRUE(driver) << c.cls;
        const QString expected = c.root ? card.root() + c.root : QString();
        EXPECT_EQ(driver->getRoot(card.root()), expected) << c.cls << " " << c.folders.join(",").toStdString();
    }
}

TEST_F(Recognition, GenerationsAndCaptions) {
    Skytraxx2 skytraxx;
    EXPECT_EQ(skytraxx.modelCaption(), "Skytraxx 2/3");
    CardTree three;
    for (const char* f : {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FIRMWARE", "FLIGHTSCREENS", "Fanet"}) three.mkdir(f);
    EXPECT_FALSE(skytraxx.getRoot(three.root()).isEmpty());
    EXPECT_EQ(skytraxx.generation(), 3);
    EXPECT_EQ(skytraxx.modelCaption(), "Skytraxx 3.0 FANET+");
    EXPECT_TRUE(skytraxx.routeSubDir().isEmpty());

    CardTree two;
    for (const char* f : {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FIRMWARE"}) two.mkdir(f);
    Skytraxx2 second;
    second.getRoot(two.root());
    EXPECT_EQ(second.modelCaption(), "Skytraxx 2.0");
    EXPECT_EQ(second.routeSubDir(), "TASKS");
    // The first detection stays.
    second.getRoot(three.root());
    EXPECT_EQ(second.modelCaption(), "Skytraxx 2.0");

    Oudie3 oudie;
    EXPECT_EQ(oudie.modelCaption(), "Oudie 3/4");
    CardTree o3;
    o3.mkdir("FLIGHTS");
    o3.mkdir("2577");
    CardTree radar;
    for (const char* f : {"FLIGHTS", "2577", "Radar"}) radar.mkdir(f);
    CardTree manual;
    for (const char* f : {"FLIGHTS", "2577"}) manual.mkdir(f);
    manual.write("OUDIE4.PDF", "%PDF");
    EXPECT_EQ(oudie.getRoot(o3.root()), o3.root());
    EXPECT_EQ(oudie.modelCaption(), "Oudie 3");
    EXPECT_EQ(oudie.getRoot(radar.root()), radar.root());
    EXPECT_EQ(oudie.generation(), 3);  // kept from the first drive
    Oudie3 four, fourToo;
    four.getRoot(radar.root());
    fourToo.getRoot(manual.root());
    EXPECT_EQ(four.modelCaption(), "Oudie 4");
    EXPECT_EQ(fourToo.modelCaption(), "Oudie 4");
    Hyper hyper;
    EXPECT_EQ(hyper.modelCaption(), "Hyper");
    EXPECT_EQ(hyper.generation(), 0);
}

TEST_F(Recognition, ConnectedDetectsTheGenerationOfARootFoundLater) {
    CardTree card;
    for (const char* f : {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FLIGHTSCREENS"}) card.mkdir(f);
    Skytraxx2 driver;
    EXPECT_FALSE(driver.connected());  // no drive yet
    drives.add(card);
    EXPECT_TRUE(driver.connected());
    EXPECT_EQ(driver.root(), card.root());
    EXPECT_EQ(driver.generation(), 3);
}

TEST(SkytraxxHeaderLine, DeviceDataOfTheARecord) {
    const struct {
        const char* line;
        const char* model;
        const char* firmware;
        qint32 serial;
    } cases[] = {{"AXSX SKYTRAXX V3.01 012345", "Skytraxx 3.0", "3.01", 2345},
                 {"AXSX  SKYTRAXX   X2.5", "Skytraxx 2.0", "2.5", 0},
                 {"AXSX SKYTRAXX vX.9 SN:77", "Skytraxx 2.0", "X.9", 77},
                 {"AXSX004 SKYTRAXX", "", "", 0},
                 {"AXSX SKYTRAXX V4.1 ", "Skytraxx 3.0", "4.1", 0}};
    for (const auto& c : cases) {
        const IgcDeviceInfo info = getSkytraxxDeviceInfoFromHeaderLine(c.line);
        EXPECT_EQ(info.device, c.model) << c.line;
        EXPECT_EQ(info.firmware, c.firmware) << c.line;
        EXPECT_EQ(info.serial, c.serial) << c.line;
    }
    const IgcDeviceInfo xct = getXctDeviceInfoFromHeaderLine("AXCT XCTrack 0.9.8 x");
    EXPECT_EQ(xct.device, "XCTrack");
    EXPECT_EQ(xct.firmware, "0.9.8");
    EXPECT_EQ(getXctDeviceInfoFromHeaderLine("AXCT2ed9910f93d15acc").firmware, "");
}

using DeviceData = FileBasedTest;

TEST_F(DeviceData, SkytraxxFromTheNewestFlightAndTheFirmwareFolder) {
    CardTree card;
    for (const char* f : {"Flights/2023", "WAYPOINTS", "AIRSPACES", "Firmware"}) card.mkdir(f);
    card.write("Flights/old.IGC", "AXSX SKYTRAXX V2.10 00000111\r\n");
    card.write("Flights/2023/new.igc", "AXSX SKYTRAXX V2.25 00009876\r\n");
    QFile old(card.path("Flights/old.IGC"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    old.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
    old.close();
    auto driver = driverOn("SKYTRAXX2", card);
    driver->getVarioData();
    EXPECT_EQ(driver->firmware(), "2.25");
    EXPECT_EQ(driver->serial(), 9876);
    EXPECT_EQ(driver->model(), "Skytraxx 2.0");  // the caption

    // Without flights, a 2.0 takes the newest firmware file, never the placeholder.
    CardTree bare;
    for (const char* f : {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FIRMWARE"}) bare.mkdir(f);
    bare.write("FIRMWARE/vx.xx.skt", "");
    auto placeholderOnly = driverOn("SKYTRAXX2", bare);
    placeholderOnly->getVarioData();
    EXPECT_EQ(placeholderOnly->firmware(), "");
    bare.write("FIRMWARE/v2.05.SKT", "");
    bare.write("FIRMWARE/V2.11.skt", "");
    auto withFiles = driverOn("SKYTRAXX2", bare);
    withFiles->getVarioData();
    EXPECT_EQ(withFiles->firmware(), "V2.11");
}

TEST_F(DeviceData, ProgramsAndInstrumentsFromTheirFiles) {
    {
        CardTree card;
        card.mkdir("LK8000/_Configuration");
        card.write("LK8000/_System/VERSION.TXT", "  5.0  \r\nbuild 17\r\n");
        auto lk = driverOn("LK8000", card);
        lk->getVarioData();
        EXPECT_EQ(lk->firmware(), "5.0");
        QFile::remove(card.path("LK8000/_System/VERSION.TXT"));
        card.write("LK8000/runtime.log", "boot\r\n[00:01] started LK8000 V7.2 \r\nLK8000 again\r\n");
        lk->getVarioData();
        EXPECT_EQ(lk->firmware(), "V7.2");
        QFile::remove(card.path("LK8000/runtime.log"));
        lk->getVarioData();
        EXPECT_EQ(lk->firmware(), "");
    }
    {
        CardTree card;
        for (const char* f : {"FLIGHTS", "RT_WP", "AIRSPACES", "TOPO"}) card.mkdir(f);
        card.write("Settings.ini", "[Pilot]\r\nname=x\r\n[Device]\r\nserial-no=1234\r\nsw-version=1.08\r\n");
        auto flytec = driverOn("FLYTEC7000", card);
        flytec->getVarioData();
        EXPECT_EQ(flytec->serial(), 1234);
        EXPECT_EQ(flytec->firmware(), "1.08");
        EXPECT_EQ(flytec->model(), "FlyTec 7000");
    }
    {
        const struct {
            const char* log;
            const char* firmware;
        } cases[] = {{"x\r\n2023-08-15 [main] Starting XCSoar XCSoar V7.22.1.3\r\n", "7.22.1"},
                     {"[x] starting xcsoar xcsoar v7.22\r\n", "7.22"},
                     {"Starting XCSoar V7.22 without bracket\r\n", "old"},
                     {"[x] Starting XCSoar XCSoar 7.22\r\n", "old"},
                     {"nothing here\r\n", "old"}};
        for (const auto& c : cases) {
            CardTree card;
            card.write("XCSoarData/repository", "");
            card.write("XCSoarData/XCSOAR.LOG", c.log);
            auto xcsoar = driverOn("XCSOAR", card);
            xcsoar->setFirmware("old");
            xcsoar->getVarioData();
            EXPECT_EQ(xcsoar->firmware(), c.firmware) << c.log;
        }
    }
    {
        const struct {
            const char* log;
            const char* firmware;
        } cases[] = {{"2023 [I] Starting XCTrack XCTrack v0.9.8.1\n[I] STARTING again v1.0\n", "0.9.8"},
                     {"[I] STARTING XCTRACK XCTRACK V1.2\r\n", "1.2"},
                     {"[I] Starting XCTrack XCTrack 0.9.8\r\n", "old"},
                     {"Starting XCTrack XCTrack v0.9.8\r\n", "old"}};
        for (const auto& c : cases) {
            CardTree card;
            card.mkdir("XCTrack/Log");
            card.write("XCTrack/xctrack.log", c.log);
            auto xct = driverOn("XCTRACK", card);
            xct->setFirmware("old");
            xct->getVarioData();
            EXPECT_EQ(xct->firmware(), c.firmware) << c.log;
        }
    }
    {
        CardTree card;
        card.mkdir("log");
        card.write("config/galapagos.fcf", "");
        card.write("log/galapagos.log",
                   "ReadSerialNumber(): 4711\r\nGalapagos Version: \"1.0\"\r\n"
                   "Galapagos Version ReadSerialNumber(): \" 2.3.4 \"\r\n" +
                       QByteArray(600, 'x') + "\r\n");
        auto volirium = driverOn("VOLIRIUM", card);
        volirium->getVarioData();
        EXPECT_EQ(volirium->serial(), 4711);
        EXPECT_EQ(volirium->firmware(), "2.3.4");
    }
}

TEST_F(DeviceData, OudieFirmwareIsTheProductVersionOfItsProgram) {
    CardTree card;
    card.mkdir("FLIGHTS");
    card.mkdir("2577");
    auto oudie = driverOn("OUDIE3", card);
    oudie->getVarioData();
    EXPECT_EQ(oudie->firmware(), "unknown");
    card.write("2577/MSEEYOU.EXE", peWithProductVersion("9,12,3"));
    oudie->getVarioData();
    EXPECT_EQ(oudie->firmware(), "9.12.3");
    card.write("2577/MSEEYOU.EXE", "MZ not a program");
    oudie->getVarioData();
    EXPECT_EQ(oudie->firmware(), "");

    CardTree hyperCard;
    hyperCard.mkdir("FLIGHTS");
    hyperCard.write("SYSTEM/hyper.ico", "");
    auto hyper = driverOn("HYPER", hyperCard);
    hyper->setFirmware("kept");
    hyper->getVarioData();
    EXPECT_EQ(hyper->firmware(), "kept");  // no file
    hyperCard.write("HYP_device.XML",
                    "<device>\r\n    <SERIAL>1234</Serial>\n<version>2.1.0</VERSION>\r\n</device>");
    hyper->getVarioData();
    EXPECT_EQ(hyper->serial(), 1234);
    EXPECT_EQ(hyper->firmware(), "2.1.0");
}

}  // namespace
}  // namespace vs::card
