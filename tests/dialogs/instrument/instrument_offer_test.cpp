// The instrument box on a machine without serial ports, cards or a Garmin unit: every
// instrument family stays choosable with mouse and keys, and each button either acts or
// says in the log box why it cannot.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "airspace/airspace_classes.h"
#include "app/config.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/instrument_offer.h"
#include "dialogs/instrument/serial_parameters_dialog.h"
#include "foundation/paths.h"
#include "foundation/registry.h"
#include "foundation/texts.h"
#include "grab.h"
#include "instrument_kit.h"
#include "instruments/drivers/competino_driver.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/filebased/drive_scan.h"
#include "instruments/filebased/filebased_drivers.h"
#include "instruments/transport/port_list.h"
#include "places/places_classes.h"

namespace vs {
namespace {

class NoPorts : public SerialPortProvider {
public:
    QList<SerialPortEntry> ports() const override { return {}; }
};

class NoDrives : public DriveProvider {
public:
    QList<LogicalDrive> drives() override { return {}; }
};

class NoGarminUnit : public FileBasedListHooks {
public:
    bool garminUsbPresent() override { return false; }
};

class InstrumentOfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage("ENG");
        registerPlacesClasses();
        registerCompetinoDrivers();
        registerGarminDrivers();
        registerFileBasedDrivers();
        setSerialPortProvider(&ports);
        setDriveProvider(&drives);
        setInstrumentListHooks(&hooks);
        config = Config::create();
        setCurrentConfig(config);
    }
    void TearDown() override {
        setCurrentConfig(nullptr);
        setInstrumentListHooks(nullptr);
        setDriveProvider(nullptr);
        setSerialPortProvider(nullptr);
    }
    NoPorts ports;
    NoDrives drives;
    NoGarminUnit hooks;
    std::shared_ptr<Config> config;
};

TEST_F(InstrumentOfferTest, EveryFamilyIsChoosableAndEachButtonSaysWhyItCannot) {
    CommDialogWindow dialog;  // the program's own instrument list
    dialog.setAutoConnect(false);
    auto* box = dialog.findChild<QComboBox*>("ODCVARIOLISTBOX");
    auto* port = dialog.findChild<QLabel*>("ODCFTCOMPORT");
    auto* connect = dialog.findChild<QPushButton*>("OCCBEGINBUTTON");
    auto* settings = dialog.findChild<QPushButton*>("ODCPORTSETTINGS");
    ASSERT_TRUE(box && port && connect && settings);
    QStringList symbols;
    for (int i = 0; i < box->count(); ++i) symbols << box->itemData(i).toString();
    for (const char* family : {"COMPETINO_BRAEUNIGER", "GARMINUSB", "SKYTRAXX2", "XCTRACK", "VARIOGPSDUMP"})
        EXPECT_TRUE(symbols.contains(QLatin1String(family))) << family << " in " << symbols.join(' ').toStdString();
    EXPECT_EQ(box->currentIndex(), -1);

    // Nothing chosen yet: both buttons say so.
    connect->click();
    EXPECT_EQ(dialog.logText(), pdbTxt(49203));
    settings->click();
    EXPECT_EQ(dialog.logText(), pdbTxt(49203));

    // Keys choose an instrument, which connects at once.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_FALSE(dialog.logText().isEmpty());

    const auto choose = [&](const char* symbol) {
        const int at = box->findData(QLatin1String(symbol));
        box->setCurrentIndex(at);
        emit box->activated(at);  // as the mouse does
    };
    // A serial instrument without a port: its port line and "Verbinden" say that none was found.
    choose("COMPETINO_BRAEUNIGER");
    EXPECT_EQ(port->text(), pdbTxt(49201));
    EXPECT_EQ(dialog.logText(), pdbTxt(13224));
    EXPECT_FALSE(dialog.connectedState());
    test::grabIfAsked(dialog, QStringLiteral("comm_dialog_no_port"));

    // A card instrument: looked for on connecting; not found, it says how to make it found.
    choose("SKYTRAXX2");
    EXPECT_EQ(port->text(), pdbTxt(49202));
    EXPECT_EQ(dialog.logText(), pdbTxt(14460));
    settings->click();
    EXPECT_EQ(dialog.logText(), pdbTxt(49204));
    test::grabIfAsked(dialog, QStringLiteral("comm_dialog_no_card"));

    // GPSDump without its program in the program folder.
    choose("VARIOGPSDUMP");
    EXPECT_TRUE(dialog.logText().contains("GPSDump")) << dialog.logText().toStdString();
    EXPECT_FALSE(dialog.connectedState());

    // A Garmin unit that is not plugged in: the USB port cannot be opened.
    choose("GARMINUSB");
    EXPECT_EQ(port->text(), "USB");
    EXPECT_TRUE(dialog.logText().startsWith(pdbTxt1(13225, "USB"))) << dialog.logText().toStdString();
}

// A Garmin unit that cannot be used on USB says why in the pilot's language, whatever the
// machine lacks: no USB at all or no unit plugged in.
TEST_F(InstrumentOfferTest, AGarminUnitThatCannotBeOpenedSaysWhyInThePilotsLanguage) {
    for (const char* language : {"ENG", "FRA", "GER"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(loadLanguage(QString::fromLatin1(language)));
        CommDialogWindow dialog;
        dialog.setAutoConnect(false);
        dialog.resize(700, 500);
        dialog.show();
        auto* box = dialog.findChild<QComboBox*>("ODCVARIOLISTBOX");
        ASSERT_TRUE(box);
        const int at = box->findData(QStringLiteral("GARMINUSB"));
        ASSERT_GE(at, 0);
        box->setCurrentIndex(at);
        emit box->activated(at);
        const QStringList lines = dialog.logText().split(QRegularExpression(QStringLiteral("[\\r\\n]+")));
        ASSERT_GE(lines.size(), 2) << dialog.logText().toStdString();
        EXPECT_EQ(lines[0], pdbTxt1(13225, QStringLiteral("USB")));
        const QString why = lines[1];
        EXPECT_TRUE(why == pdbTxt(99641) || why.startsWith(pdbTxt(99640).section(QStringLiteral("%1"), 0, 0)))
            << why.toStdString();
        test::grabIfAsked(dialog, QStringLiteral("comm_dialog_garmin_usb_") + QString::fromLatin1(language).toLower());
    }
    loadLanguage("ENG");
}

// A serial instrument without a port says so in red; once the pilot chose a port in its
// settings, that word goes and the guide to connecting takes its place.
TEST_F(InstrumentOfferTest, ChoosingAPortEndsTheWordThatNoneWasFound) {
    test::TempProgramFolder program;
    QDir().mkpath(dataDir());
    setRegistryFile(program.file("registry.ini"));
    reloadRegistry();
    kit::PtyInstrument instrument;  // a port the pilot can type
    ASSERT_TRUE(instrument.isOpen());
    CommDialogWindow dialog;
    dialog.setAutoConnect(false);
    auto* box = dialog.findChild<QComboBox*>("ODCVARIOLISTBOX");
    auto* port = dialog.findChild<QLabel*>("ODCFTCOMPORT");
    auto* log = dialog.findChild<QPlainTextEdit*>("ODCCOMMEDIT");
    ASSERT_TRUE(box && port && log);
    const int at = box->findData(QStringLiteral("COMPETINO_BRAEUNIGER"));
    box->setCurrentIndex(at);
    emit box->activated(at);
    ASSERT_EQ(dialog.logText(), pdbTxt(13224));
    EXPECT_EQ(log->palette().color(QPalette::Text), QColor(Qt::red));

    // Cancelled without a port: the word stays.
    QTimer::singleShot(0, &dialog, [] {
        if (QWidget* settings = QApplication::activeModalWidget()) qobject_cast<QDialog*>(settings)->reject();
    });
    dialog.configButton();
    EXPECT_EQ(dialog.logText(), pdbTxt(13224));

    QTimer::singleShot(0, &dialog, [&] {
        auto* settings = qobject_cast<DlgSerialParameters*>(QApplication::activeModalWidget());
        ASSERT_TRUE(settings);
        settings->findChild<QComboBox*>("ODCPORT")->setEditText(instrument.slaveName());
        EXPECT_TRUE(settings->pshSave());
        if (settings->isVisible()) settings->reject();
    });
    dialog.configButton();
    EXPECT_TRUE(port->text().contains(instrument.slaveName())) << port->text().toStdString();
    EXPECT_FALSE(dialog.logText().contains(pdbTxt(13224))) << dialog.logText().toStdString();
    EXPECT_FALSE(dialog.logText().isEmpty());
    EXPECT_NE(log->palette().color(QPalette::Text), QColor(Qt::red));
    test::grabIfAsked(dialog, QStringLiteral("comm_dialog_port_chosen"));
    setRegistryFile({});
    reloadRegistry();
}

TEST_F(InstrumentOfferTest, TheListAsFoundComesFirstInItsPlaceAndIsNotDoubled) {
    auto found = DriverRegistry::instance().create("SKYTRAXX2");
    found->setPort(QStringLiteral("FILE"));
    auto serial = DriverRegistry::instance().create("COMPETINO_BRAEUNIGER");
    serial->setPort(QStringLiteral("/dev/ttyUSB0"));
    const QList<VarioListEntry> offered = offeredInstruments(
        {{serial->modelCaption(), "COMPETINO_BRAEUNIGER", serial}, {"» Skytraxx, CARD", "SKYTRAXX2", found}});
    EXPECT_EQ(offered.last().driver, found);  // the card found stays last, not offered twice
    int skytraxx = 0, competino = 0;
    for (const VarioListEntry& e : offered) {
        skytraxx += e.symbol == "SKYTRAXX2";
        competino += e.symbol == "COMPETINO_BRAEUNIGER";
    }
    EXPECT_EQ(skytraxx, 1);
    EXPECT_EQ(competino, 1);
    for (int i = 1; i + 1 < offered.size(); ++i)
        EXPECT_LE(offered[i - 1].caption.compare(offered[i].caption, Qt::CaseInsensitive), 0);
    EXPECT_EQ(portLineText(*serial), "/dev/ttyUSB0");
}

}  // namespace
}  // namespace vs
