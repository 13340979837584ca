#pragma once
// The place clipboard and the drag of places between place windows.
//
// The place clipboard is the named global LOCATIONCLIPBOARD: one place list, filled by
// copying, by the start of a drag, by dropped files and by task downloads, read by pasting
// (which leaves it as it is). A drag carries only two names, "_LOCATIONS_" and the name of
// the source window's list; the places themselves travel through the place clipboard.
//
//   setPlaceClipboard(list);
//   QMimeData* data = placeDragData(QStringLiteral("DLGLOCATIONS"));
//   std::optional<QString> source = placeDragSource(*event->mimeData());

#include <QString>
#include <optional>

#include "places/location_list.h"

class QMimeData;
class QWidget;

namespace vs {

// The drag's private data type and its first name.
inline constexpr char kPlaceDragMimeType[] = "application/x-volatiscriptor-places";
inline constexpr char kPlaceDragMarker[] = "_LOCATIONS_";

// The place clipboard's list; null when there is none.
LocationListPtr placeClipboard();
void setPlaceClipboard(const LocationListPtr& list);

// The data of a place drag from the list of that name (new; the drag takes it).
QMimeData* placeDragData(const QString& symName);
// The source list's name of a place drag; nothing for other data.
std::optional<QString> placeDragSource(const QMimeData& data);

// Starts the drag of the data from the widget (placeViewsServices().startDrag or QDrag);
// TRUE when it was dropped.
bool startPlaceDrag(QMimeData* data, QWidget* source);

}  // namespace vs
