#pragma once
// IMPORTROLXTXT: the semicolon-separated export of the RolX logbook, one flight per row,
// added to the current logbook unless it holds the flight already.

#include <QString>
#include <QStringList>

#include "document/text_import_rows.h"

namespace vs {

class Logbuch;
class Progress;
class LogbookDocument;

// GETSTRINGFROMARRAY: element index (from 1) without surrounding blanks; empty for 0 or
// beyond the end.
QString getStringFromArray(const QStringList& values, int index);

// The rows of the file into the logbook; withProperties applies the PROPERTIES flags.
// progress may be null. An unreadable file gives nullopt.
std::optional<TextImportOutcome> importRolXFile(Logbuch& logbook, const QString& path,
                                                bool withProperties, Progress* progress);

// The command (menu without a file, drop with one).
void importRolXTxt(LogbookDocument& document, const QString& file);

}  // namespace vs
