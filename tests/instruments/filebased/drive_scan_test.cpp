// The drive scan: every removable drive and every folder of the setting offered to every
// instrument class; the roots found, the save targets and the instrument list's entries.

#include <QDir>

#include "card_kit.h"
#include "foundation/core_settings.h"
#include "foundation/texts.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/instrument_list.h"
#include "instruments/transport/port_list.h"

namespace vs::card {
namespace {

class Scan : public FileBasedTest {
protected:
    ~Scan() override { coreSettings().additionalDrivesToTest.clear(); }

    static QStringList found(const QList<FilebasedFamilyPtr>& drivers) {
        QStringList out;
        for (const FilebasedFamilyPtr& d : drivers) {
            EXPECT_EQ(d->port(), "FILE");
            out << d->className() + " " + d->root();
        }
        return out;
    }
};

TEST_F(Scan, EveryInstrumentClassOnTheDrivesThatQualify) {
    // One card per instrument, all removable, and a second Skytraxx.
    QList<std::shared_ptr<CardTree>> cards;
    const QList<QStringList> trees{{"Flights", "waypoints", "Airspaces", "FIRMWARE"},
                                   {"LK8000/_Configuration"},
                                   {"FLIGHTS", "RT_WP", "AIRSPACES", "TOPO"},
                                   {"XCSoarData"},
                                   {"FLIGHTS", "2577"},
                                   {"FLIGHTS", "SYSTEM"},
                                   {"log", "config"},
                                   {"XCTrack/Log"},
                                   {"FLIGHTS", "WAYPOINTS", "AIRSPACES", "FlightScreens"}};
    for (const QStringList& tree : trees) {
        auto card = std::make_shared<CardTree>();
        for (const QString& f : tree) card->mkdir(f);
        cards << card;
    }
    cards[3]->write("XCSoarData/repository", "");
    cards[5]->write("SYSTEM/hyper.ico", "");
    cards[6]->write("config/galapagos.fcf", "");
    for (const auto& c : cards) drives.add(*c);
    const QList<FilebasedFamilyPtr> all = collectVarioFileSystems();
    QStringList classes;
    for (const FilebasedFamilyPtr& d : all) classes << d->className();
    classes.sort();
    EXPECT_EQ(classes, (QStringList{"FLYTEC7000", "HYPER", "LK8000", "OUDIE3", "SKYTRAXX2", "SKYTRAXX2", "VOLIRIUM",
                                    "XCSOAR", "XCTRACK"}));
    // The lower root first for two of one class.
    const QStringList skytraxx = found(collectVarioFileSystems("SKYTRAXX2"));
    ASSERT_EQ(skytraxx.size(), 2);
    EXPECT_LT(skytraxx[0], skytraxx[1]);
    EXPECT_EQ(getRootOfClass("SKYTRAXX2"), skytraxx[0].mid(10));
    EXPECT_EQ(getRootOfClass("XCTRACK"), cards[7]->root() + "XCTrack/");
    EXPECT_EQ(getRootOfClass("LK8000"), cards[1]->root() + "LK8000/");
    EXPECT_EQ(getRootOfClass("VARIOGPSDUMP"), "");
    EXPECT_EQ(getRootOfClass("NOSUCHCLASS"), "");
}

TEST_F(Scan, FixedDrivesAndFoldersOnlyWhenTheSettingListsThem) {
    CardTree stick, disk, phone;
    stick.mkdir("XCTrack/Log");
    disk.mkdir("XCTrack/Log");
    phone.mkdir("Android/XCTrack/Log");
    // One volume holding two instruments' trees.
    stick.mkdir("LK8000/_Configuration");
    drives.add(stick, true);
    drives.add(disk, false);
    EXPECT_EQ(found(collectVarioFileSystems()),
              (QStringList{"LK8000 " + stick.root() + "LK8000/", "XCTRACK " + stick.root() + "XCTrack/"}));
    coreSettings().additionalDrivesToTest = disk.root() + "; " + phone.path("Android") + ";/no/such/folder;";
    const QStringList roots = qualifyingDriveRoots();
    EXPECT_EQ(roots.size(), 3);
    EXPECT_TRUE(roots.contains(phone.root() + "Android/"));
    EXPECT_EQ(found(collectVarioFileSystems("XCTRACK")).size(), 3);
    drives.list.clear();
    // Drive letters of an older setting and relative names name no folder, wherever the
    // program runs.
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(disk.root()));
    coreSettings().additionalDrivesToTest = "DE;.;XCTrack";
    EXPECT_TRUE(qualifyingDriveRoots().isEmpty());
    QDir::setCurrent(current);
    coreSettings().additionalDrivesToTest.clear();
    EXPECT_TRUE(collectVarioFileSystems().isEmpty());
    EXPECT_EQ(getRootOfClass("XCTRACK"), "");
}

TEST_F(Scan, SaveTargetsAndTheInstrumentList) {
    CardTree card;
    card.mkdir("XCTrack/Log");
    for (const char* f : {"FLIGHTS", "2577"}) card.mkdir(f);
    drives.add(card);
    SpecialTargets targets;
    EXPECT_EQ(targets.asString(), "SPECIALTARGETS");
    ASSERT_EQ(targets.varios().size(), 2);
    EXPECT_EQ(targets.getRoot("OUDIE3"), card.root());
    EXPECT_EQ(targets.getRoot("HYPER"), "");
    targets.setVarios({});
    EXPECT_EQ(targets.getRoot("OUDIE3"), "");
    targets.refresh();
    EXPECT_EQ(targets.varios().size(), 2);

    // The instrument list offers them after every other instrument.
    class NoPorts : public SerialPortProvider {
    public:
        NoPorts() { setSerialPortProvider(this); }
        ~NoPorts() override { setSerialPortProvider(nullptr); }
        QList<SerialPortEntry> ports() const override { return {}; }
    } noPorts;
    setupVarioList();
    const QString volume = QDir(card.root()).dirName();
    QStringList captions;
    for (const VarioListEntry& e : globalVarioList()) captions << e.caption;
    EXPECT_EQ(captions, (QStringList{"» Oudie 3, " + volume, "» XCTrack, XCTrack"}));
    EXPECT_EQ(globalVarioList().first().driver->port(), "FILE");
}

TEST_F(Scan, AConnectWithoutAnInstrumentRequestsNothing) {
    auto driver = std::dynamic_pointer_cast<FilebasedFamily>(DriverRegistry::instance().create("VOLIRIUM"));
    ASSERT_TRUE(driver);
    EXPECT_FALSE(connect(driver, true));
    EXPECT_FALSE(driver->readMode());
    EXPECT_TRUE(dialog.calls().isEmpty());
    EXPECT_EQ(driver->defaultProblemHintText(), pdbTxt(14494));
    // The family itself is never found anywhere.
    CardTree card;
    card.mkdir("FLIGHTS");
    drives.add(card);
    FilebasedFamily family;
    EXPECT_FALSE(family.connected());
    EXPECT_EQ(family.getRoot(card.root()), "");
}

}  // namespace
}  // namespace vs::card
