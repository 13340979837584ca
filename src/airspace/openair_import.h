#pragma once
// OpenAir airspace files read into a place list: every complete airspace becomes an
// airspace of the list, one already there under its short name is updated in place. A
// record that cannot be read is passed over, and an airspace without a complete outline or
// name (a circle without centre) or whose outline encloses no area (fewer than three points)
// is not taken; both are reported, so the pilot learns what the map lacks. The rules of the
// place importers hold (place_import.h). User-interface thread only.
//
//   const QStringList skipped = importOpenAirspaceFile(*list, path, true);

#include <QString>
#include <QStringList>

namespace vs {

class LocationList;

// IMPORTOPENAIRSPACEFILE: every complete airspace of an OpenAir file. Answers what was
// skipped, one line each ("Line 9: XX SFC"), in file order.
QStringList importOpenAirspaceFile(LocationList& list, const QString& file, bool quiet);

}  // namespace vs
