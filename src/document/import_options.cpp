#include "document/import_options.h"

#include "app/config.h"
#include "tracks/raw_flight.h"

namespace vs {

IgcImportOptions igcImportDefaults(const Config& config) {
    IgcImportOptions o;
    o.utcOffset = config.utcOffset;
    o.utcOffsetMode = config.utcOffsetMode;
    o.countryCode = config.igcCountryCode;
    o.startArt = config.igcStartArt;
    o.area = config.igcArea;
    o.start = config.igcStart;
    o.land = config.igcLand;
    o.pilot = config.igcPilot;
    o.wing = config.igcWing;
    o.harness = config.igcHarness;
    o.climate = config.igcClimate;
    o.thermikFlug = config.igcThermikFlug;
    o.tandem = config.igcTandem;
    o.walkAndFly = config.igcWalkAndFly;
    return o;
}

std::optional<IgcImportOptions> askIgcImportOptions(const IgcImportOptionsDialog& dialog,
                                                    const IgcImportOptionsRequest& request) {
    if (dialog) return dialog(request);
    // The stand-in: the settings' defaults, preset from the instrument's first flight as
    // the dialog would be.
    IgcImportOptions options = igcImportDefaults(*currentConfig());
    if (request.firstRawFlight) {
        options.utcOffset = request.firstRawFlight->utcOffset();
        options.utcOffsetMode = request.firstRawFlight->utcOffsetMode();
        options.countryCode = request.firstRawFlight->countryCode();
    }
    return options;
}

}  // namespace vs
