#include "persistence/object_set.h"

namespace vs {

ObjectSetAbstract::~ObjectSetAbstract() {
    destroy();
}

ObjectPtr ObjectSetAbstract::addObject(ObjectPtr object) {
    aData_.append(object);
    return object;
}

bool ObjectSetAbstract::deleteObject(const ObjectPtr& object) {
    const qsizetype at = aData_.indexOf(object);
    if (at < 0) return false;
    aData_.removeAt(at);
    return true;
}

void ObjectSetAbstract::destroy() {
    aData_.clear();
}

}  // namespace vs
