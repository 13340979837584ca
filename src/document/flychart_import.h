#pragma once
// IMPORTFLYCHARTTXT: the tab-separated export of the FlyChart logbook, one flight per row
// with take-off and landing places by name, height and position, added to the current
// logbook unless it holds the flight already.

#include <QString>
#include <optional>

#include "document/text_import_rows.h"

namespace vs {

class Logbuch;
class Progress;
class LogbookDocument;

// The rows of the file into the logbook; progress may be null. An unreadable file gives
// nullopt.
std::optional<TextImportOutcome> importFlyChartFile(Logbuch& logbook, const QString& path,
                                                    Progress* progress);

// The command (menu without a file, drop with one).
void importFlyChartTxt(LogbookDocument& document, const QString& file);

}  // namespace vs
