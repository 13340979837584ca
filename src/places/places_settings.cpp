#include "places/places_settings.h"

namespace vs {

namespace {
bool gPlacesChanged = false;
std::unique_ptr<LocationPtrList>& cacheStore() {
    static std::unique_ptr<LocationPtrList> cache;
    return cache;
}
}  // namespace

PlacesSettings& placesSettings() {
    static PlacesSettings settings = [] {
        PlacesSettings s;
        s.versionText = QStringLiteral(VS_VERSION_TEXT);
        return s;
    }();
    return settings;
}

PlaceOverlay::~PlaceOverlay() = default;

PlacesServices& placesServices() {
    static PlacesServices services;
    return services;
}

bool placesChanged() {
    return gPlacesChanged;
}

void setPlacesChanged(bool changed) {
    gPlacesChanged = changed;
}

const LocationPtrList* extendedPlacesCache() {
    return cacheStore().get();
}

void setExtendedPlacesCache(std::unique_ptr<LocationPtrList> places) {
    cacheStore() = std::move(places);
}

}  // namespace vs
