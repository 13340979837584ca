#include "tracks/xc_settings.h"

namespace vs {

namespace {

XcSettings& current() {
    static XcSettings settings;
    return settings;
}

}  // namespace

const XcSettings& xcSettings() {
    return current();
}

void setXcSettings(const XcSettings& settings) {
    current() = settings;
}

}  // namespace vs
