#pragma once
// Which import a list of dropped or opened files starts: the list keeps the files that share
// the first file's extension, and the type of the list (its first path's last four
// characters, upper-cased) chooses one import.
//
//   const QStringList files = dropList(pathsFromTheEvent, true);
//   switch (importKindOf(files)) { case ImportKind::Igc: ... }

#include <QString>
#include <QStringList>

namespace vs {

enum class ImportKind {
    None,        // empty list, or no rule applies
    Igc,         // IMPORTIGCS with the whole list
    Gpx,         // IMPORTGPX with the whole list
    Flg,         // IMPORTFLG, one file
    FlyChart,    // IMPORTFLYCHARTTXT, one file
    Places,      // the places window on the one file (".TXT" that is no flight chart, place files)
    Images,      // IMPORTIMAGES with the whole list
    XmlFile,     // a logbook or a place list: decided by the file's contents
    RolX,        // IMPORTROLXTXT, one file
};

// The files of a drop in order, keeping those with the first file's extension (compared
// in upper case). With fromEvent a path that equals itself with all characters but the last
// in lower case and the last in upper case empties the list: the whole drop imports nothing.
QStringList dropList(const QStringList& paths, bool fromEvent);

// The type of a list: the last four characters of its first path, upper-cased.
QString listType(const QStringList& paths);

// The import the list starts (the type test of the drop rules; a ".TXT" list of one file is
// told apart by whether the file is a flight-chart export).
ImportKind importKindOf(const QStringList& paths);

// TRUE when the file is a serialised logbook: its class line, looked for after a JSON head
// line of up to 2048 characters, names LOGBUCH.
bool holdsLogbook(const QString& file);

// The name of the logbook file that a ZIP archive holds at its top (a backup of a logbook, with
// its flight folder beside it); empty when it holds none.
QString logbookInZip(const QString& archive);

}  // namespace vs
