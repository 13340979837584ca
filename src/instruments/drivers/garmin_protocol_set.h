#pragma once
// The protocols a Garmin unit announces in its protocol array: one description per entry
// ("A010", "D304", ...), kept in the order the unit listed them.
//
//   GarminProtocolSet set;
//   set.addProtocol(QStringLiteral("A100"));
//   set.knows(QStringLiteral("A100"));   // TRUE

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "persistence/object_set.h"

namespace vs {

// One protocol of the unit: its tag letter ("P", "L", "A", "D") and three-digit number.
class GarminProtocol : public Object {
public:
    explicit GarminProtocol(QString name) : name_(std::move(name)) {}
    QString className() const override { return QStringLiteral("GARMINPROTOCOL"); }
    std::optional<QString> asString() const override { return name_; }
    const QString& name() const { return name_; }

private:
    QString name_;
};
using GarminProtocolPtr = std::shared_ptr<GarminProtocol>;

class GarminProtocolSet : public ObjectSetAbstract {
public:
    // PROTOCOLS: the descriptions, in the order they were added.
    QList<GarminProtocolPtr> protocols() const;
    // ADDPROTOCOL: appends a description of the named protocol; answers it.
    GarminProtocolPtr addProtocol(const QString& name);
    // TRUE when a description of that name is in the set.
    bool knows(const QString& name) const;
    // The names, in order.
    QStringList names() const;
    bool isEmpty() const { return aData().isEmpty(); }
};

}  // namespace vs
