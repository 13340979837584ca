#pragma once
// The logbook's value lists of take-off, landing and area names follow the program's place
// list once the places dialog closes, so names added or changed there are offered by the
// flight editor at once.

namespace vs {

// Every place of the program's list updates the value lists (sorted once at the end), then
// the flight editor refills its combo boxes.
void updateLogbookPlaceLists();

}  // namespace vs
