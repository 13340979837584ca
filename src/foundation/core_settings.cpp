#include "foundation/core_settings.h"

#include "foundation/texts.h"

namespace vs {

CoreSettings& coreSettings() {
    static CoreSettings settings;
    return settings;
}

QString mapTilesCredit() {
    const QString& credit = coreSettings().mapTilesAttribution;
    if (credit != QLatin1String(kDefaultMapTilesAttribution) || !currentTexts().contains(98908)) return credit;
    return QStringLiteral("&copy; ") +
           pdbTxt1(98908, QStringLiteral("<a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a>"));
}

}  // namespace vs
