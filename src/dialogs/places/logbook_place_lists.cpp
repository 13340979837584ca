#include "dialogs/places/logbook_place_lists.h"

#include "places/location_list.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

void updateLogbookPlaceLists() {
    if (const LocationListPtr global = LocationList::globalList()) {
        for (const LocationPtr& place : global->locations)
            if (place) place->updateLists(false, false);
        // Once more with the first place, forced, so the lists are sorted a single time.
        if (!global->locations.isEmpty() && global->locations.first())
            global->locations.first()->updateLists(true, true);
    }
    if (const auto& refill = placeViewsServices().refillEditorLists) refill();
}

}  // namespace vs
