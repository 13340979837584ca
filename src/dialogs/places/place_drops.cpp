#include "dialogs/places/place_drops.h"

#include <QFileInfo>

#include "app/config.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "places/place_import.h"
#include "tracks/thermal_limits.h"

namespace vs {

namespace {
constexpr int kTextFlights = 13507;
}  // namespace

bool thermalDetectionOn() {
    const std::shared_ptr<Config> config = currentConfig();
    if (!config) return false;
    const auto limits = std::dynamic_pointer_cast<ThermalLimits>(config->thermalLimitsErmittlung);
    return limits && !limits->suppress();
}

LocationListPtr readDroppedPlaces(const QStringList& files) {
    if (files.isEmpty()) return nullptr;
    const QString ending = files.first().right(4).toUpper();
    if (ending == QLatin1String(".IGC")) {
        if (!thermalDetectionOn()) return nullptr;
        auto list = LocationList::create();
        // Reading flights takes a while: a window shows each thermal as it is found.
        ProgressSpec spec;
        spec.lines = {pdbTxt1(kTextFlights, QString::number(files.size()))};
        spec.steps = 100;
        const std::unique_ptr<Progress> progress = ui().startProgress(spec);
        for (const QString& file : files)
            if (file.right(4).toUpper() == QLatin1String(".IGC")) importFromIgc(*list, file, progress.get());
        if (progress) progress->end();
        return list;
    }
    static const QStringList kFirstOnly = {QStringLiteral(".GPX"), QStringLiteral(".TSK"), QStringLiteral(".TXT"),
                                           QStringLiteral(".WPT"), QStringLiteral(".CUP"), QStringLiteral(".KML")};
    if (!kFirstOnly.contains(ending)) return nullptr;
    QString info;
    return readLocationList(files.first(), info, QFileInfo(files.first()).fileName(), QString(), true, ctrlPressed(),
                            false);
}

}  // namespace vs
