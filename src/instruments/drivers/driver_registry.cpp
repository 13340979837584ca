#include "instruments/drivers/driver_registry.h"

#include "instruments/drivers/vario_mit_gps.h"

namespace vs {

DriverRegistry::DriverRegistry() {
    add(QStringLiteral("VARIO"), QString(), [] { return std::make_shared<Vario>(); });
    add(QStringLiteral("VARIOMITGPS"), QStringLiteral("VARIO"), [] { return std::make_shared<VarioMitGps>(); });
}

DriverRegistry& DriverRegistry::instance() {
    static DriverRegistry registry;
    return registry;
}

void DriverRegistry::add(const QString& className, const QString& baseName, std::function<VarioPtr()> create) {
    classes_.insert(className.toUpper(), {baseName.toUpper(), std::move(create)});
}

void DriverRegistry::remove(const QString& className) { classes_.remove(className.toUpper()); }

bool DriverRegistry::contains(const QString& className) const { return classes_.contains(className.toUpper()); }

bool DriverRegistry::derivesFrom(const QString& className, const QString& ancestor) const {
    QString current = className.toUpper();
    const QString wanted = ancestor.toUpper();
    // The depth bound keeps a mistaken cycle of bases from looping.
    for (int depth = 0; depth < 64 && !current.isEmpty(); ++depth) {
        if (current == wanted) return true;
        const auto it = classes_.constFind(current);
        if (it == classes_.constEnd()) return false;
        current = it->base;
    }
    return false;
}

VarioPtr DriverRegistry::create(const QString& className) const {
    const auto it = classes_.constFind(className.toUpper());
    return it == classes_.constEnd() || !it->create ? nullptr : it->create();
}

QStringList DriverRegistry::classNames() const {
    QStringList names = classes_.keys();
    names.sort();
    return names;
}

}  // namespace vs
