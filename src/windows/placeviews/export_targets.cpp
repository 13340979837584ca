#include "windows/placeviews/export_targets.h"

#include "foundation/paths.h"
#include "foundation/texts.h"

namespace vs {

namespace {

constexpr int kTextXml = 14064;
constexpr int kTextGpx = 14065;
constexpr int kTextCompeGps = 14066;
constexpr int kTextCup = 14067;
constexpr int kTextOpenAir = 14068;
constexpr int kTextAirspaces = 14069;
constexpr int kTextMp = 14070;
constexpr int kTextKmz = 14071;
constexpr int kTextArea = 14072;
constexpr int kTextRoute = 14073;
constexpr int kTextOzi = 14076;
constexpr int kTextWaypoints = 14077;
constexpr int kTextReceivingAirspaces = 14078;
constexpr int kTextGpsDump = 14079;

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

QString ExportTarget::choiceText(const ExportFlags& flags) const {
    if (isInstrument() && flags.waypoints && flags.airspaces) return displayName;
    return displayName + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QList<ExportTarget> fileTargets(const ExportFlags& flags, const QString& kindWord) {
    using namespace exportkind;
    const QString data = dataDir();
    const QString exportDir = data + QStringLiteral("EXPORT/");
    const bool placesOnly = flags.waypoints && !flags.airspaces;
    QList<ExportTarget> targets;
    if (flags.waypoints || flags.airspaces)
        targets.append({pdbTxt1(kTextXml, kindWord), QStringLiteral("*.XML"),
                        data + (flags.route ? QStringLiteral("ROUTES/") : QStringLiteral("WAYPOINTS/")), kXml, {}});
    if (placesOnly) {
        targets.append({pdbTxt(kTextGpx), QStringLiteral("*.GPX"), exportDir, kGpx, {}});
        targets.append({pdbTxt(kTextCompeGps), QStringLiteral("*.WPT"), exportDir, kCompeGps, {}});
        targets.append({pdbTxt(kTextOzi), QStringLiteral("*.WPT"), exportDir, kOzi, {}});
        targets.append({pdbTxt(kTextGpsDump), QStringLiteral("*.WPT"), exportDir, kGpsDump, {}});
        targets.append({pdbTxt(kTextCup), QStringLiteral("*.CUP"), exportDir, kCup, {}});
        targets.append({pdbTxt(kTextOpenAir), QStringLiteral("*.TXT"), exportDir, kOpenAir, {}});
        targets.append({pdbTxt(kTextMp), QStringLiteral("*.MP"), exportDir, kMp, {}});
    }
    if (flags.airspaces && !flags.waypoints)
        targets.append({pdbTxt(kTextAirspaces), QStringLiteral("*.TXT"), data + QStringLiteral("AIRSPACES/"),
                        kAirspaces, {}});
    targets.append({pdbTxt(kTextKmz), QStringLiteral("*.KMZ"),
                    flags.route ? data + QStringLiteral("ROUTES/") : exportDir, kKmz, {}});
    return targets;
}

QList<ExportTarget> instrumentTargets(const QList<FilebasedFamilyPtr>& instruments, const ExportFlags& flags) {
    QString receiving;
    if (flags.route) receiving = pdbTxt(kTextRoute);
    else if (flags.waypoints && flags.airspaces) receiving = pdbTxt(kTextArea);
    else if (flags.waypoints) receiving = pdbTxt(kTextWaypoints);
    else receiving = pdbTxt(kTextReceivingAirspaces);
    QList<ExportTarget> targets;
    int n = 0;
    for (const FilebasedFamilyPtr& instrument : instruments) {
        ++n;
        if (!instrument) continue;
        const QString root = withSlash(instrument->root());
        ExportTarget t;
        // The instrument's mount point names it where a drive letter would.
        QString shownRoot = root;
        shownRoot.chop(1);
        t.displayName = QStringLiteral("» ") + pdbTxt(130) + QLatin1Char(' ') + instrument->modelCaption() + QStringLiteral(", ") + shownRoot +
                        QLatin1Char(' ') + receiving;
        t.kind = exportkind::kInstrument + n;
        t.instrument = instrument;
        if (flags.route) {
            if (instrument->routeSubDir().isEmpty()) continue;
            t.pattern = QStringLiteral("*.") + instrument->routeExtension();
            t.folder = withSlash(root + instrument->routeSubDir());
        } else if (flags.waypoints) {
            t.pattern = QStringLiteral("*.") + instrument->waypointExtension();
            t.folder = withSlash(root + instrument->waypointSubDir());
        } else {
            t.pattern = QStringLiteral("*.TXT");
            t.folder = withSlash(root + instrument->airspaceSubDir());
        }
        targets.append(t);
    }
    return targets;
}

QString getExportFullPath(const QString& chosenFile, const QString& folder, const QString& pattern) {
    QString dir = folder.isEmpty() ? stripDir(chosenFile, false, true) : folder;
    if (!dir.isEmpty()) dir = withSlash(dir);
    QString ending = pattern;
    ending.remove(QLatin1Char('*')).remove(QLatin1Char('.'));
    const QString typed = stripDir(chosenFile, true);
    // The name as typed, its ending in the letter case typed; a missing ending is added. Only
    // the names the program gives its thermal files come off, so that a thermal file chosen
    // again writes the pair anew, not a third file.
    const bool typedEnding = withEnding(typed, ending) == typed;
    QString name = withoutEnding(typed, ending);
    name.remove(QStringLiteral(".thermals"), Qt::CaseInsensitive);
    if (name.left(3).compare(QLatin1String("th_"), Qt::CaseInsensitive) == 0) name = name.mid(3);
    return dir + name + QLatin1Char('.') + (typedEnding ? typed.right(ending.size()) : ending.toLower());
}

}  // namespace vs
