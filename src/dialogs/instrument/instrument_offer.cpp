#include "dialogs/instrument/instrument_offer.h"

#include <algorithm>

#include "dialogs/instrument/comm_dialog_window.h"
#include "foundation/texts.h"
#include "instruments/drivers/driver_registry.h"

namespace vs {

namespace {

constexpr int kTextPortLineNoPort = 49201;
constexpr int kTextDriveOnConnect = 49202;

const QString kFamily = QStringLiteral("FILEBASED_FAMILY");
const QString kGpsDump = QStringLiteral("VARIOGPSDUMP");

bool isFound(const VarioListEntry& e) { return e.caption.startsWith(QStringLiteral("» ")); }

}  // namespace

QList<VarioListEntry> offeredInstruments(QList<VarioListEntry> listed) {
    listed.erase(std::remove_if(listed.begin(), listed.end(), [](const VarioListEntry& e) { return !e.driver; }),
                 listed.end());
    QStringList present;
    for (const VarioListEntry& e : listed)
        present << CommDialogWindow::classFromVarioSymbol(e.symbol) << e.driver->className();
    const DriverRegistry& registry = DriverRegistry::instance();
    QList<VarioListEntry> head, found;
    for (const VarioListEntry& e : listed) (isFound(e) ? found : head).append(e);
    for (const QString& cls : registry.classNames()) {
        if (cls == kFamily || present.contains(cls) || !registry.derivesFrom(cls, QStringLiteral("VARIO"))) continue;
        const VarioPtr driver = registry.create(cls);
        if (!driver) continue;
        QString caption = driver->modelCaption();
        if (cls == kGpsDump) caption = QStringLiteral("GPSDump");
        if (caption.isEmpty() || caption == cls) continue;
        if (registry.derivesFrom(cls, QStringLiteral("GARMINUSB"))) driver->setPort(QStringLiteral("USB"));
        else if (registry.derivesFrom(cls, kFamily) && cls != kGpsDump) driver->setPort(QStringLiteral("FILE"));
        head.append({caption, cls, driver});
    }
    std::stable_sort(head.begin(), head.end(), [](const VarioListEntry& a, const VarioListEntry& b) {
        return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
    });
    return head + found;
}

QString portLineText(const Vario& driver) {
    const QString port = driver.port();
    if (port == QLatin1String("FILE")) {
        const auto* card = dynamic_cast<const FileBasedInstrument*>(&driver);
        return card && !card->root().isEmpty() ? card->root() : pdbTxt(kTextDriveOnConnect);
    }
    return port.isEmpty() ? pdbTxt(kTextPortLineNoPort) : port;
}

}  // namespace vs
