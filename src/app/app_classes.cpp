#include "app/config.h"
#include "app/stand_ins.h"
#include "persistence/persistent.h"

namespace vs {

void registerAppClasses() {
    registerClass<Config>();
    registerClass<PlaceListStandIn>();
}

}  // namespace vs
