#pragma once
// OpenAir airspace files read into a place list: every complete airspace becomes an
// airspace of the list, one already there under its short name is updated in place. The
// rules of the place importers hold (place_import.h). User-interface thread only.
//
//   importOpenAirspaceFile(*list, path, true);

#include <QString>

namespace vs {

class LocationList;

// IMPORTOPENAIRSPACEFILE: every complete airspace of an OpenAir file.
void importOpenAirspaceFile(LocationList& list, const QString& file, bool quiet);

}  // namespace vs
