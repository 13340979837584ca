// What a driver reaches of the instrument dialog through the dialog it holds: every
// operation on the real dialog, seen in the dialog's own controls.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>

#include "app/config.h"
#include "app/language.h"
#include "app/startup_tables.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "ui/time_edit.h"

namespace vs {
namespace {

// A driver that connects at once and notes what the dialog answers while it connects.
class ServicesProbe : public Vario {
public:
    QString className() const override { return QStringLiteral("H38SERVICES"); }
    QString modelCaption() const override { return QStringLiteral("Services"); }
    bool wptEnabled() const override { return true; }
    bool generateIgc() const override { return true; }
    void requestInfo(const RawFlightPtr& = nullptr) override {
        if (!commDialog()) return;
        readingWhileConnecting = commDialog()->reading();
        commDialog()->setConnected(true);
    }
    bool readingWhileConnecting = false;
};

class CommDialogServices : public ::testing::Test {
protected:
    void SetUp() override {
        setLanguage("ENGLISH");
        setupCountryCodes();
        config = Config::create();
        config->vario = QStringLiteral("H38SERVICES");
        config->igcCode = QStringLiteral("ABCD");
        setCurrentConfig(config);
        registerDriverClass<ServicesProbe>("H38SERVICES", "VARIO");
        probe->setPort(QStringLiteral("/dev/ttyServices"));
        other->setPort(QStringLiteral("/dev/ttyOther"));
        CommDialogHooks hooks;
        hooks.makePort = [this](const QString&, SerialMle*) -> SerialPortPtr {
            return std::make_shared<kit::FakePort>(kit::InstrumentScript(), &clock);
        };
        hooks.instruments = [this] {
            return QList<VarioListEntry>{{QStringLiteral("Other"), QStringLiteral("H38OTHER"), other},
                                         {QStringLiteral("Services"), QStringLiteral("H38SERVICES"), probe}};
        };
        dialog = std::make_unique<CommDialogWindow>(nullptr, hooks);
        dialog->setAutoConnect(false);
        dialog->begin();
    }
    void TearDown() override {
        dialog.reset();
        setCurrentConfig(nullptr);
        DriverRegistry::instance().remove(QStringLiteral("H38SERVICES"));
    }
    // The dialog as the driver holds it.
    CommDialog& driversView() {
        EXPECT_TRUE(dialog->vario());
        EXPECT_EQ(dialog->vario()->commDialog(), dialog.get());
        return *dialog->vario()->commDialog();
    }
    RawFlightPtr flight(int number, const QDate& date) {
        auto f = RawFlight::create();
        f->setNumber(number);
        f->setFlightDate(date);
        f->setTimeStart(QStringLiteral("10:00"));
        f->setTimeLand(QStringLiteral("11:00"));
        return f;
    }

    kit::TestClock clock;
    std::shared_ptr<Config> config;
    std::shared_ptr<ServicesProbe> probe = std::make_shared<ServicesProbe>();
    std::shared_ptr<ServicesProbe> other = std::make_shared<ServicesProbe>();
    std::unique_ptr<CommDialogWindow> dialog;
};

TEST_F(CommDialogServices, StateAndChecksThroughTheDriversView) {
    CommDialog& d = driversView();
    EXPECT_TRUE(probe->readingWhileConnecting);
    EXPECT_FALSE(d.reading());
    EXPECT_TRUE(d.connected());
    EXPECT_TRUE(dialog->wptEnabledButton());
    d.setConnected(false);
    EXPECT_FALSE(d.connected());
    EXPECT_FALSE(dialog->wptEnabledButton());
    EXPECT_FALSE(dialog->flightsEnabledButton());

    auto* direkt = dialog->findChild<QCheckBox*>("ODCCHKREADDIRECT");
    ASSERT_TRUE(direkt);
    d.setAutoCommit(true);
    EXPECT_TRUE(direkt->isChecked());
    EXPECT_TRUE(d.autoCommit());
    d.setAutoCommit(false);
    EXPECT_FALSE(d.autoCommit());
    dialog->setAutoImportChecked(true);
    EXPECT_TRUE(d.autoImport());
    dialog->setAutoImportChecked(false);
    EXPECT_FALSE(d.autoImport());

    QStringList names;
    for (const QObject* control : d.ownIgcControls()) names << (control ? control->objectName() : QString());
    EXPECT_EQ(names, QStringList({"ODCPILOT", "ODCWING", "ODCSLEID", "ODCCMBCLASS", "ODCAREA", "ODCSLECONTEST"}));

    d.updateVarioComboBoxContent(QStringLiteral("H38OTHER"));
    EXPECT_EQ(dialog->currentSymbol(), "H38OTHER");
    d.updateVarioComboBoxContent(QStringLiteral("H38SERVICES"));
    EXPECT_EQ(dialog->currentSymbol(), "H38SERVICES");
}

// The mode also sets the time control: inactive for automatic, red for a negative offset.
TEST_F(CommDialogServices, UtcOffsetModeAndCountry) {
    CommDialog& d = driversView();
    auto* time = dialog->findChild<SleTime*>("ODCUTCOFFSET");
    ASSERT_TRUE(time);
    const struct {
        int mode;
        bool active, negativ;
    } cases[] = {{-1, true, true}, {1, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        d.setUtcOffsetMode(c.mode);
        EXPECT_EQ(d.utcOffsetMode(), c.mode);
        EXPECT_EQ(time->active(), c.active) << c.mode;
        EXPECT_EQ(time->negativ(), c.negativ) << c.mode;
    }

    const QList<CountryListRow> countries = countryList();
    ASSERT_GT(countries.size(), 10);
    auto* box = dialog->findChild<QComboBox*>("ODCCOUNTRYCODE");
    d.setCountryCode(countries[3].code);
    EXPECT_EQ(d.countryCode(), countries[3].code);
    EXPECT_EQ(box->currentText(), countries[3].name);
    // A code the table lacks stays as it is.
    d.setCountryCode(QStringLiteral("QQ"));
    EXPECT_EQ(d.countryCode(), "QQ");
    // The flights committed take what the driver set.
    d.setUtcOffsetMode(-1);
    auto f = flight(1, QDate(2024, 6, 1));
    d.addFlight(f, false);
    d.exitButton();
    EXPECT_EQ(f->countryCode(), "QQ");
    EXPECT_EQ(f->utcOffsetMode(), -1);
}

TEST_F(CommDialogServices, FlightsNamesAndWaypointMode) {
    CommDialog& d = driversView();
    const auto first = flight(1, QDate(2024, 6, 1)), second = flight(2, QDate(2024, 6, 1));
    d.setValidIgcName(first, false);
    d.addFlight(first, true);
    d.setValidIgcName(second, false);
    d.addFlight(second, false);
    EXPECT_TRUE(first->extFileName().endsWith(".IGC"));
    EXPECT_NE(first->extFileName(), second->extFileName());
    EXPECT_EQ(dialog->flightListTexts().size(), 2);
    d.removeFlight(first);
    ASSERT_EQ(d.flights().size(), 1);
    EXPECT_EQ(d.flights().first(), second);
    EXPECT_EQ(dialog->flightListTexts().size(), 1);

    d.setWaypointMode(true);
    EXPECT_TRUE(d.waypointMode());
    EXPECT_TRUE(dialog->mapButtonShown());
    EXPECT_TRUE(dialog->mapTimerActive());
    d.setWaypointMode(false);
    EXPECT_FALSE(d.waypointMode());
    EXPECT_FALSE(dialog->mapButtonShown());
    EXPECT_FALSE(dialog->mapTimerActive());
}

}  // namespace
}  // namespace vs
