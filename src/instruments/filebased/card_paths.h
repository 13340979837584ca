#pragma once
// Paths on an instrument's card or drive. FAT cards do not tell letter case apart, so an
// instrument that writes "WAYPOINTS" reads "waypoints" from the same folder; the Linux
// folders these cards are mounted on (and test folders) do tell case. Every name below an
// instrument's root is therefore looked up without regard to case: an existing entry is
// used in the spelling found on the card, a missing one gets the spelling asked for.
//
//   cardPath("/media/pilot/SKYTRAXX/", "waypoints/Alps.WPT")
//       -> "/media/pilot/SKYTRAXX/WAYPOINTS/Alps.WPT" when the card holds "WAYPOINTS/"
//
// Names that come from the user or a place list and become files under a root pass
// through fileNameComponent() first, so they stay one name inside the instrument's folder.

#include <QString>
#include <QStringList>

namespace vs {

// The path of relative ("a/b/c", "\" counts as "/") below base (a folder, with or without
// its trailing "/"): each component that exists is taken in the spelling found (an exact
// match first), the rest as given. A relative path ending in "/" keeps its "/".
QString cardPath(const QString& base, const QString& relative);

// TRUE when the folder or file exists below base, names compared without regard to case.
bool cardDirExists(const QString& base, const QString& relative);
bool cardFileExists(const QString& base, const QString& relative);

// The files directly in the folder whose names match the mask ("*" and "?", case
// ignored), as full paths in name order; an empty list for a missing folder.
QStringList cardFiles(const QString& folder, const QString& mask);

// The name reduced to one file-name component that every card file system takes: path
// separators, control characters and the characters <>:"|?* become "_", blanks and dots
// at both ends are dropped (so "." and ".." vanish). Empty when nothing is left.
QString fileNameComponent(const QString& name);

}  // namespace vs
