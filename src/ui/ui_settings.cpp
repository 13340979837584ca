#include "ui/ui_settings.h"

namespace vs {

UiSettings::~UiSettings() = default;

namespace {
UiSettings* gInstalled = nullptr;
int gMagneticRange = 90;
}  // namespace

UiSettings& uiSettings() {
    static MemoryUiSettings fallback;
    return gInstalled ? *gInstalled : fallback;
}

void setUiSettings(UiSettings* settings) { gInstalled = settings; }

int globalMagneticRange() { return gMagneticRange; }
void setGlobalMagneticRange(int pixels) { gMagneticRange = pixels; }

}  // namespace vs
