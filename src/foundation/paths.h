#pragma once
// Path names and the program's folders. Paths use "/" and folder values end in "/".
// Paths from Windows installations (backslashes, "D:" drives) split the same way.

#include <QString>

namespace vs {

// The running program's folder (tests may point it elsewhere).
QString programFolder();
void setProgramFolder(const QString& folder);  // empty restores the executable's folder

// The base below which DATA/ and DATA_VSR/ lie: the program folder when it is writable,
// else the user's application data folder.
QString installBase();

QString dataDir();          // DATADIR
QString standardDataDir();  // STANDARDDATADIR
// This run's private temporary folder (mode 0700, removed at exit).
QString tempDirectory();
// Creates a new empty file "KK<n>.TMP" in the private temporary folder and answers its path.
QString tempFileName();

// TRUE when both name one existing folder (or file), whatever the spelling of the paths
// (links, "..", a trailing "/").
bool sameFolder(const QString& a, const QString& b);

QString checkPath(const QString& path);
QString stripDir(const QString& path, bool fileNamePart = false, bool keepSeparator = false);
// The name or path without the extension of its file-name part (from the last "." of that
// part on); a name without one comes back unchanged.
QString ohneExt(const QString& name);
// A file name as typed, with the ending its file is written with: unchanged when it ends in
// "." + ending in any letter case ("Si_clean.TXT"), else with "." + ending added, dots of the
// name kept ("Tour.2023" gives "Tour.2023.xml" for "xml").
QString withEnding(const QString& typed, const QString& ending);
// The name as typed without a trailing "." + ending in any letter case, else unchanged.
QString withoutEnding(const QString& typed, const QString& ending);

}  // namespace vs
