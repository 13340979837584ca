#pragma once
// The program's instrument driver classes by class symbol: whether one derives from
// another (a class derives from itself) and a new port-less driver of a class. The
// instrument list visits it; driver libraries register their classes once:
//
//   registerDriverClass<Competino>("COMPETINO_FAMILY", "VARIOMITGPS");
//
// User-interface thread only.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "instruments/drivers/vario.h"

namespace vs {

class DriverRegistry {
public:
    static DriverRegistry& instance();

    // Adding a name again replaces it. The base must be registered (VARIO has none).
    void add(const QString& className, const QString& baseName, std::function<VarioPtr()> create);
    void remove(const QString& className);
    bool contains(const QString& className) const;
    bool derivesFrom(const QString& className, const QString& ancestor) const;
    // Null for an unknown class.
    VarioPtr create(const QString& className) const;
    // Sorted, for a repeatable order.
    QStringList classNames() const;

private:
    DriverRegistry();
    struct Entry {
        QString base;
        std::function<VarioPtr()> create;
    };
    QHash<QString, Entry> classes_;
};

template <class T>
void registerDriverClass(const char* className, const char* baseName) {
    DriverRegistry::instance().add(QString::fromLatin1(className), QString::fromLatin1(baseName),
                                   [] { return std::make_shared<T>(); });
}

}  // namespace vs
