#include "places/airspace_kind.h"

namespace vs {

namespace {
AirspaceKind*& installed() {
    static AirspaceKind* kind = nullptr;
    return kind;
}
}  // namespace

AirspaceKind* airspaceKind() {
    return installed();
}

void setAirspaceKind(AirspaceKind* kind) {
    installed() = kind;
}

}  // namespace vs
