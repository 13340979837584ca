#pragma once
// The targets of the place export: the ten file kinds and the connected file-based
// instruments, in the order the pilot is offered them, and the path that an export writes.
//
//   ExportFlags flags{false, true, false};                   // waypoints only
//   QList<ExportTarget> targets = fileTargets(flags, pdbTxt(14060));
//   getExportFullPath("/x/Th_Alps-North.thermals.wpt", {}, "*.WPT");   // "/x/Alps-North.wpt"
//   getExportFullPath("/x/Tour.2023", {}, "*.CUP");                     // "/x/Tour.2023.cup"

#include <QList>
#include <QString>

#include "instruments/filebased/filebased_family.h"

namespace vs {

// The file kinds (and 50 + n for the n-th instrument).
namespace exportkind {
constexpr int kXml = 1;
constexpr int kGpx = 2;
constexpr int kMp = 3;
constexpr int kCup = 4;
constexpr int kOpenAir = 5;
constexpr int kKmz = 7;
constexpr int kCompeGps = 8;
constexpr int kAirspaces = 10;
constexpr int kOzi = 12;
constexpr int kGpsDump = 13;
constexpr int kInstrument = 50;
}  // namespace exportkind

struct ExportFlags {
    bool route = false;
    bool waypoints = false;
    bool airspaces = false;
};

struct ExportTarget {
    QString displayName;
    QString pattern;  // "*.GPX"
    QString folder;   // ends in "/"
    int kind = 0;
    FilebasedFamilyPtr instrument;  // for kind 50 + n

    bool isInstrument() const { return kind > exportkind::kInstrument; }
    // The line of the choice: name and pattern (an instrument of a mixed export: name alone).
    QString choiceText(const ExportFlags& flags) const;
};

// The file targets the flags allow, in their order; kindWord fills text 14064.
QList<ExportTarget> fileTargets(const ExportFlags& flags, const QString& kindWord);

// The instrument targets of a scan's instruments; flags as they stand for instruments (a
// route export offers only instruments with a route folder).
QList<ExportTarget> instrumentTargets(const QList<FilebasedFamilyPtr>& instruments, const ExportFlags& flags);

// _GETEXPORTFULLPATH: the given folder (else the chosen file's), the chosen file's name as
// typed without ".thermals" and a leading "th_", and its ending as typed or, when it has not
// the pattern's ending, that ending in lower case added. Folder names stay as they are.
QString getExportFullPath(const QString& chosenFile, const QString& folder, const QString& pattern);

}  // namespace vs
