// The instrument list over a fake port provider, GPSDump models and file-based entries.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "foundation/named_globals.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/instrument_list.h"
#include "instruments/drivers/vario_mit_gps.h"
#include "instruments/transport/port_list.h"

namespace vs {
namespace {

class FakeProvider : public SerialPortProvider {
public:
    FakeProvider() { setSerialPortProvider(this); }
    ~FakeProvider() override { setSerialPortProvider(nullptr); }
    QList<SerialPortEntry> ports() const override { return entries; }
    QList<SerialPortEntry> entries;
};

template <int N>
class Listed : public VarioMitGps {
public:
    static inline QString cls, caption, mask;
    QString className() const override { return cls; }
    QString modelCaption() const override { return caption; }
    QString comNameMask() const override { return mask; }
    QVariantList validProps() const override { return N == 1 ? QVariantList{"MAXA1"} : QVariantList{}; }
    QVariantList editAllowedProps() const override { return N == 1 ? QVariantList{"PILOT"} : QVariantList{}; }
};

class GpsDump : public Vario, public GpsDumpModel, public FileBasedInstrument {
public:
    QString className() const override { return QStringLiteral("VARIOGPSDUMP"); }
    QString modelCaption() const override { return name; }
    void setGpsDumpModel(const QString& n, const QString& s, quint32 t) override {
        name = n;
        subType = s;
        timeout = t;
    }
    QString root() const override { return rootFolder; }
    QString name, subType, rootFolder;
    quint32 timeout = 0;
};

class Hooks : public InstrumentListHooks {
public:
    Hooks() { setInstrumentListHooks(this); }
    ~Hooks() override { setInstrumentListHooks(nullptr); }
    bool garminUsbPresent() override {
        ++probes;
        return usb;
    }
    QString gpsDumpExe() override { return exe; }
    QString gpsDumpIni() override { return ini; }
    QList<VarioPtr> collectVarioFileSystems() override { return fileBased; }
    QString exe, ini;
    QList<VarioPtr> fileBased;
    bool usb = false;
    int probes = 0;
};

struct List : ::testing::Test {
    FakeProvider provider;
    Hooks hooks;
    void SetUp() override {
        provider.entries = {{"/dev/ttyUSB1", "VCP1 FTDI FT232R USB UART"},
                            {"/dev/rfcomm0", "BTHMODEM0"},
                            {"/dev/ttyUSB0", "PROLIFICSERIAL0"},
                            {"/dev/ttyS0", "SERIAL0"}};
        Listed<1>::cls = "TESTPROLIFIC";
        Listed<1>::caption = "Competino";
        Listed<1>::mask = "PROLIFIC";
        Listed<2>::cls = "TESTFTDI";
        Listed<2>::caption = "Flymaster B1";
        Listed<2>::mask = "VCP;SERIAL INTF;FDTI";
        Listed<3>::cls = "TESTBT";
        Listed<3>::caption = "Skytraxx 1";
        Listed<3>::mask = "BTHMODEM";
        Listed<4>::cls = "TESTABSTRACT";
        Listed<4>::caption = "TESTABSTRACT";
        Listed<4>::mask = "PROLIFIC";
        registerDriverClass<Listed<1>>("TESTPROLIFIC", "VARIOMITGPS");
        registerDriverClass<Listed<2>>("TESTFTDI", "VARIOMITGPS");
        registerDriverClass<Listed<3>>("TESTBT", "VARIOMITGPS");
        registerDriverClass<Listed<4>>("TESTABSTRACT", "VARIOMITGPS");
    }
    void TearDown() override {
        for (const char* c : {"TESTPROLIFIC", "TESTFTDI", "TESTBT", "TESTABSTRACT", "VARIOGPSDUMP", "FILEBASED_FAMILY"})
            DriverRegistry::instance().remove(c);
    }
    QStringList shown() const {
        QStringList out;
        for (const auto& e : globalVarioList()) out << e.caption + " @" + e.driver->port();
        return out;
    }
};

TEST_F(List, SortedCaptionsWithThePortsTheirMasksPick) {
    setupVarioList();
    EXPECT_EQ(shown(), (QStringList{"Competino @/dev/ttyUSB0", "Flymaster B1 @/dev/ttyUSB1",
                                    "Skytraxx 1 @/dev/rfcomm0"}));
    EXPECT_EQ(globalVarioList()[0].symbol, "TESTPROLIFIC");
    EXPECT_TRUE(getGlobal("TESTPROLIFIC").isValid());  // its flight properties
    provider.entries.clear();
    setupVarioList();
    EXPECT_EQ(shown(), (QStringList{"Competino @", "Flymaster B1 @", "Skytraxx 1 @"}));
}

TEST_F(List, PortsSortByNumberAndTheFirstMaskWordWins) {
    provider.entries = {{"/dev/ttyUSB10", "X"}, {"/dev/ttyUSB3", "SERIAL INTF"}, {"/dev/ttyUSB2", "Y"},
                        {"/dev/ttyUSB5", "VCP5 FTDI"}};
    const QList<ComPortPair> ports = getValidComPorts();
    ASSERT_EQ(ports.size(), 4);
    EXPECT_EQ(ports[0].port, "/dev/ttyUSB2");
    EXPECT_EQ(ports[3].port, "/dev/ttyUSB10");
    EXPECT_EQ(choosePortByMask("VCP;SERIAL INTF;FDTI", ports), "/dev/ttyUSB5");
    EXPECT_EQ(choosePortByMask("serial intf", ports), "/dev/ttyUSB3");
    EXPECT_TRUE(choosePortByMask("", ports).isEmpty());
    EXPECT_TRUE(choosePortByMask("BTHMODEM", ports).isEmpty());
}

TEST_F(List, GpsDumpModelsFromTheFileAndBuiltIn) {
    registerDriverClass<GpsDump>("VARIOGPSDUMP", "FILEBASED_FAMILY");
    DriverRegistry::instance().add("FILEBASED_FAMILY", "VARIO", nullptr);
    QTemporaryDir dir;
    hooks.ini = dir.filePath("logbuch.gpsdump.ini");
    QFile f(hooks.ini);
    f.open(QIODevice::WriteOnly);
    f.write("[SYRIDENAV]\r\nname=SysNav file\r\ngps=syride\r\nTIMEOUTSEC=5\r\n"
            "[EVIL]\r\nname=Evil\r\ngps=x; rm -rf\r\n"
            "[NOPORT]\r\nname=Lonely\r\ngps=other\r\ncomMask=NOSUCH\r\n"
            "[NONAME]\r\ngps=syride\r\n");
    f.close();
    setupVarioList();
    EXPECT_TRUE(shown().filter("GPSDump").isEmpty());  // no GPSDump program: none listed
    hooks.exe = "/opt/gpsdump";
    setupVarioList();
    const QStringList dumps = shown().filter("(via GPSDump)");
    EXPECT_EQ(dumps, (QStringList{"DigiFly Air (via GPSDump) @/dev/ttyUSB1", "SyRide SYS'GPS (via GPSDump) @/dev/ttyS0",
                                  "SyRide SysEvolution (via GPSDump) @/dev/ttyS0",
                                  "SysNav file (via GPSDump) @/dev/ttyS0"}));
    for (const auto& e : globalVarioList())
        if (e.symbol == "VARIOGPSDUMP_SYRIDENAV") {
            EXPECT_EQ(static_cast<GpsDump*>(e.driver.get())->timeout, 5u);
        }
}

TEST_F(List, GarminUsbIsListedOnlyWhenAUnitAnswers) {
    Listed<5>::cls = "TESTGARMINUSB";
    Listed<5>::caption = "Garmin GPS - USB";
    Listed<5>::mask = "PROLIFIC";
    DriverRegistry::instance().add("GARMINUSB", "VARIOMITGPS", nullptr);
    registerDriverClass<Listed<5>>("TESTGARMINUSB", "GARMINUSB");
    setupVarioList();
    EXPECT_TRUE(shown().filter("Garmin").isEmpty());
    hooks.usb = true;
    setupVarioList();
    EXPECT_EQ(shown().filter("Garmin"), QStringList{"Garmin GPS - USB @USB"});
    EXPECT_EQ(hooks.probes, 2);
    DriverRegistry::instance().remove("TESTGARMINUSB");
    DriverRegistry::instance().remove("GARMINUSB");
}

TEST_F(List, FileBasedInstrumentsComeLast) {
    auto instrument = std::make_shared<GpsDump>();
    instrument->name = "Flytec 6030";
    instrument->rootFolder = "/media/pilot/FLYTEC/";
    instrument->setPort("FILE");
    hooks.fileBased = {instrument};
    setupVarioList();
    ASSERT_FALSE(globalVarioList().isEmpty());
    EXPECT_EQ(globalVarioList().last().caption, "» Flytec 6030, FLYTEC");
    EXPECT_EQ(globalVarioList().last().driver->port(), "FILE");
}

}  // namespace
}  // namespace vs
