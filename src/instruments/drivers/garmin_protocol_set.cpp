#include "instruments/drivers/garmin_protocol_set.h"

namespace vs {

QList<GarminProtocolPtr> GarminProtocolSet::protocols() const {
    QList<GarminProtocolPtr> out;
    out.reserve(aData().size());
    // addObject() takes any object; only protocol descriptions count here.
    for (const ObjectPtr& o : aData())
        if (auto p = std::dynamic_pointer_cast<GarminProtocol>(o)) out.append(std::move(p));
    return out;
}

GarminProtocolPtr GarminProtocolSet::addProtocol(const QString& name) {
    auto protocol = std::make_shared<GarminProtocol>(name);
    addObject(protocol);
    return protocol;
}

bool GarminProtocolSet::knows(const QString& name) const {
    for (const GarminProtocolPtr& p : protocols())
        if (p->name() == name) return true;
    return false;
}

QStringList GarminProtocolSet::names() const {
    QStringList out;
    for (const GarminProtocolPtr& p : protocols()) out << p->name();
    return out;
}

}  // namespace vs
