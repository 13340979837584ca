// The instrument window's read is work in hand: "Connect" clicked again while the instrument
// is being connected and read (the wait for the external program, a port that answers late)
// begins no second read inside the first, and the note beside the window says so; once the
// read is done the click connects again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "app/config.h"
#include "app/language.h"
#include "app/startup_tables.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "ui/choice_gate.h"

namespace vs {
namespace {

// A driver whose connection takes a while, the window's events going on meanwhile.
class SlowConnection : public Vario {
public:
    QString className() const override { return QStringLiteral("H38SLOWREAD"); }
    QString modelCaption() const override { return QStringLiteral("Slow"); }
    void requestInfo(const RawFlightPtr& = nullptr) override {
        ++connects;
        if (duringTheConnect) std::exchange(duringTheConnect, {})();
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        if (commDialog()) commDialog()->setConnected(true);
    }
    int connects = 0;
    std::function<void()> duringTheConnect;
};

bool noteShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("CHOICEREFUSED") && w->isVisible()) return true;
    return false;
}

TEST(CommDialogReadGate, ConnectClickedDuringTheReadBeginsNoSecondRead) {
    setLanguage("ENGLISH");
    setupCountryCodes();
    const std::shared_ptr<Config> config = Config::create();
    config->vario = QStringLiteral("H38SLOWREAD");
    setCurrentConfig(config);
    registerDriverClass<SlowConnection>("H38SLOWREAD", "VARIO");
    const auto driver = std::make_shared<SlowConnection>();
    driver->setPort(QStringLiteral("/dev/ttySlow"));
    kit::TestClock clock;
    CommDialogHooks hooks;
    hooks.makePort = [&clock](const QString&, SerialMle*) -> SerialPortPtr {
        return std::make_shared<kit::FakePort>(kit::InstrumentScript(), &clock);
    };
    hooks.instruments = [driver] {
        return QList<VarioListEntry>{{QStringLiteral("Slow"), QStringLiteral("H38SLOWREAD"), driver}};
    };
    installChoiceGate();
    {
        CommDialogWindow dialog(nullptr, hooks);
        dialog.setAutoConnect(false);
        dialog.show();
        auto* connect = dialog.findChild<QPushButton*>(QStringLiteral("OCCBEGINBUTTON"));
        ASSERT_TRUE(connect);
        bool noted = false;
        driver->duringTheConnect = [&] {
            QTimer::singleShot(50, &dialog, [&] {
                QTest::mouseClick(connect, Qt::LeftButton);
                noted = noteShown();
            });
        };
        dialog.begin();
        EXPECT_EQ(driver->connects, 1) << "a second read began inside the first";
        EXPECT_TRUE(noted) << "the click came to nothing without a word";
        EXPECT_TRUE(dialog.connected());

        // Done: the click connects again.
        QTest::mouseClick(connect, Qt::LeftButton);
        EXPECT_EQ(driver->connects, 2);
    }
    removeChoiceGate();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("CHOICEREFUSED")) delete w;
    setCurrentConfig(nullptr);
    DriverRegistry::instance().remove(QStringLiteral("H38SLOWREAD"));
}

}  // namespace
}  // namespace vs
