#pragma once
// The reference flights: a list of flights kept beside the logbook, which the tracks
// dialog and the reference-flight browser fill, show and edit. Stored as an array file
// "REFERENCES/ReferenceFlights.XML" in the data folder; each row has 10 columns.

#include <QString>
#include <QVariantList>

namespace vs {

// The file of the list (set by setupDhvReferenceFlights()).
QString referenceFlightsFileName();
// The list of this run: one array of 10 columns per flight.
QVariantList& referenceFlights();

// APP:_SETUPDHVREFERENCEFLIGHTS: creates the folder, loads the list and brings a list of
// the older layout (more than 10 columns, the first unused) to the current one, writing
// it back once. An unreadable file is reported and left as it is; the list is then empty.
void setupDhvReferenceFlights();

}  // namespace vs
