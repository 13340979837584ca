#pragma once
// The note that more places are selected than a map shows: it names what they are, places,
// airspaces or both, by the selected ones the map counted before it stopped.
//
//   zulMessageBox(manySelectedNote(limit, counted), pdbTxt(13474));

#include <QList>
#include <QString>

#include "places/location.h"

namespace vs {

QString manySelectedNote(int limit, const QList<LocationPtr>& counted);

}  // namespace vs
