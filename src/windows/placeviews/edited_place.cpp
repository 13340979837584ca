#include "windows/placeviews/edited_place.h"

#include <cmath>

#include "foundation/texts.h"
#include "foundation/yes_no_cancel.h"
#include "geo/distance.h"

namespace vs {

namespace {
constexpr int kTextReplaceQuestion = 99023;
constexpr int kTextAddAsNew = 99024;
constexpr int kTextReplace = 99025;
constexpr int kTextEditCaption = 13140;
constexpr int kTextCancel = 10076;

bool sameText(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString shownName(const Location& place) {
    const QString name = place.name.trimmed();
    return place.area.trimmed().isEmpty() ? name : place.area.trimmed() + QStringLiteral(", ") + name;
}
}  // namespace

LocationPtr placeReplacedUnasked(LocationList& list, const Location& place, const LocationPtr& edited) {
    if (place.isAirspace() || place.turnPoint) return nullptr;
    const LocationPtr existing = list.findLocation(place);
    if (!existing || existing == edited) return nullptr;
    // The code alone does not make it the same place: a map point near a known place comes to
    // the editor with that place's code, and a pilot who names it anew means another place.
    if (sameText(existing->name, place.name)) return nullptr;
    return existing;
}

EditedPlaceAdd addEditedPlace(LocationList& list, const PlaceEditResult& result, bool refresh,
                              const LocationPtr& edited) {
    const LocationPtr& place = result.place;
    if (!place) return EditedPlaceAdd::Cancelled;
    // A key other than the near place's area and name makes the list add the place anew.
    QString key = result.forceNew ? place->area + place->name : QString();
    if (key.isEmpty())
        if (const LocationPtr other = placeReplacedUnasked(list, *place, edited)) {
            const double metres = 1000.0 * distBtwnInteger(other->laenge, other->breite, place->laenge,
                                                           place->breite, kDistGreatCircle);
            const QString theirs = shownName(*other);
            const int answer =
                yesNoCancelBox(pdbTxt3(kTextReplaceQuestion, theirs, QString::number(std::lround(metres)),
                                       shownName(*place)),
                               pdbTxt(kTextEditCaption),
                               {pdbTxt(kTextAddAsNew), pdbTxt1(kTextReplace, theirs), pdbTxt(kTextCancel)});
            if (answer == mb::kIdCancel) return EditedPlaceAdd::Cancelled;
            if (answer == mb::kIdYes) key = place->area + place->name;
        }
    list.addLocation(place, refresh, true, key);
    return EditedPlaceAdd::Added;
}

}  // namespace vs
