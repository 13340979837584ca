#pragma once
// What the place editor's Add/Change does with its place in a list. A place known within
// 300 m is the same place when it has the same name (or is the one being edited): it is
// changed, as the list's adding rule does. One of another name is not replaced unasked, even
// with the same code: the pilot is told its name and distance and chooses to add the new
// place beside it (the default), to replace it, or to go back to the editor. A place added
// beside another gets an instrument code of its own.
//
//   switch (askAboutNearPlace(*list, *place, edited)) { ... }   // in the editor
//   const EditedPlaceAdd done = addEditedPlace(*list, *result, true, edited);
//   if (done == EditedPlaceAdd::Cancelled) ...  // the list is as it was

#include "places/location_list.h"
#include "windows/placeviews/place_views_services.h"

namespace vs {

// The place of the list that an Add/Change of `place` would overwrite although it is
// another place; nullptr when there is none (nothing near, the same place, or `edited`).
LocationPtr placeReplacedUnasked(LocationList& list, const Location& place, const LocationPtr& edited);

// The question about a near place of another name, when there is one.
enum class NearPlaceAnswer { NoQuestion, AddAsNew, Replace, GoBack };
NearPlaceAnswer askAboutNearPlace(LocationList& list, const Location& place, const LocationPtr& edited);

// The three letters of the place's name on an instrument (its code's, or its name's when it
// has no code); the digits of the altitude follow them there.
QString instrumentLetters(const Location& place);
// A code of three letters or digits that no place of the list has on an instrument, made from
// the code the place came with (its first two letters) and its name: "Startplatz Nord" beside
// TEG gets TEN.
QString ownWaypointCode(const LocationList& list, const Location& place);
// A place added as a new one whose instrument letters another place of the list has gets
// ownWaypointCode() as its code.
void giveOwnWaypointCode(const LocationList& list, Location& place);

enum class EditedPlaceAdd { Added, Cancelled };

// Adds the editor's place to the list (ADDLOCATION with merging; a place added "without
// geo check" as a new one), asking first when it would replace another place and the editor
// has not asked (result.nearAnswered).
EditedPlaceAdd addEditedPlace(LocationList& list, const PlaceEditResult& result, bool refresh,
                              const LocationPtr& edited = nullptr);

}  // namespace vs
