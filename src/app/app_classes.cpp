#include "airspace/airspace_classes.h"
#include "app/config.h"
#include "online/download.h"
#include "persistence/persistent.h"
#include "tracks/tracks_classes.h"

namespace vs {

void registerAppClasses() {
    // The settings hold thermal limits: their class must be known before the file is read.
    registerTracksClasses();
    registerClass<Config>();
    registerPlacesClasses();
    registerOnlineClasses();
}

}  // namespace vs
