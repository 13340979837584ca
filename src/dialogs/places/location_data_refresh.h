#pragma once
// The main window's place data commands, apart from the window: the take-off, landing and
// area fields of chosen flights filled from the program's place list (or the list fed
// from the flights), the removal of the places flights made, and the list of serial ports.
//
//   const int changed = refreshLocationDataOf(flights, *list, forced, false, logbookCount);

#include <QList>
#include <QString>
#include <memory>

namespace vs {

class Flight;
class LocationList;
struct ComPortPair;

// The caption of the flight choice of a refresh.
QString refreshLocationDataCaption(bool forced, bool fromFlight);
// The run over the chosen flights, with a progress box: from flights their take-off and
// landing places go into the list; otherwise each flight fills its place fields from the
// list (forced: all of them). The list's extended places are computed once for the whole
// run. Answers the number of flights taken or changed and shows it in a box.
int refreshLocationDataOf(const QList<std::shared_ptr<Flight>>& flights, LocationList& list, bool forced,
                          bool fromFlight, int logbookCount);
// The places flights made, removed from the list (last to first, with progress); their
// number.
int removeFlightPlaces(LocationList& list);
// SHOWCOM's text: the header line and one line "port = token" per port.
QString comPortsText(const QList<ComPortPair>& ports);

}  // namespace vs
