#pragma once
// The values an IGC import gives the flights that their files do not carry: time zone,
// country, launch type and the default texts and flags (DLGIGCIMPORT). The import asks
// once per run through the options dialog its host hands it; without one a stand-in
// answers the settings' import defaults without showing anything.
//
//   askIgcImportOptions(host.igcImportOptionsDialog(), request);

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vs {

class Config;
class RawFlight;

struct IgcImportOptions {
    QString utcOffset;      // "hh:mm", the size of the offset
    int utcOffsetMode = 0;  // 0 none given, 1 added to UTC, -1 subtracted
    QString countryCode;
    QString startArt;  // "W" winch
    QString area;
    QString start;
    QString land;
    QString pilot;
    QString wing;
    QString harness;
    QString climate;
    int windBearing = 0;
    int windSpeed = 0;
    bool thermikFlug = false;
    bool tandem = false;
    bool walkAndFly = false;
};

// What the dialog is opened with.
struct IgcImportOptionsRequest {
    int remaining = 0;  // files left after screening
    int given = 0;      // files given
    // The first raw flight of an instrument's list, which presets the time zone; null for
    // files.
    std::shared_ptr<RawFlight> firstRawFlight;
};

// The settings' defaults of an import (IGC... settings, the import's UTC offset).
IgcImportOptions igcImportDefaults(const Config& config);

// Answers the options, nothing when the user cancelled.
using IgcImportOptionsDialog =
    std::function<std::optional<IgcImportOptions>(const IgcImportOptionsRequest& request)>;
// The dialog's answer; with no dialog, the stand-in's.
std::optional<IgcImportOptions> askIgcImportOptions(const IgcImportOptionsDialog& dialog,
                                                    const IgcImportOptionsRequest& request);

}  // namespace vs
