#pragma once
// The random pilot's record of the program's places (the place list of the data folder,
// airspaces among them), kept from his choices, never read from the program: once the
// program is idle after a step, the places it holds and their fields must be exactly those
// his deletions, edits, imports and loads yield. A place that went without his deletion, one
// that came from none of his imports, a field that changed without his edit or import breaks
// the rule; so does his deletion that left its places (unless the program refused it with its
// note, or a box he saw up may have kept it from the list).
//
// A place is told by its object: the program keeps a place it merely changes, and makes a
// new one for a place that comes.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "places/location.h"

namespace vs {
class LocationList;
}

namespace vs::explore {

using PlaceId = const Location*;
using PlaceSet = QSet<PlaceId>;

// What the program holds of its place list at a moment.
struct PlaceView {
    const void* list = nullptr;
    QList<LocationPtr> held;          // held, so that no place is taken for another
    QHash<PlaceId, QString> fields;   // the fields the pilot sees of each, one text
    QHash<PlaceId, QString> names;
    PlaceSet fromFlights;             // made from a flight's take-off or landing

    static PlaceView of(const LocationList* list);
    PlaceSet set() const;
    QString name(PlaceId p) const;
    QString namesOf(const PlaceSet& places) const;
};

// The fields of a place the pilot sees and types, as one text ("name=…|area=…|…").
QString placeFields(const Location& place);

// A field of the place or airspace dialog ("place: altitude", "airspace: floor") as the dialog
// shows it for the place the program keeps.
QString placeFieldReadBack(const LocationPtr& place, const QString& field);
// What the pilot gave a place dialog with its OK (each field he typed, as it held it then)
// against the places the program keeps of that name: empty when one of them reads back each
// field as given, else what broke. named: the place as the dialog named it, for the report.
QString placeTypingBroken(const QList<LocationPtr>& candidates, const QHash<QString, QString>& given,
                          const QString& named);

class PlaceRecord {
public:
    // What a choice of the pilot's may do to the program's places.
    enum class Effect {
        None,      // a look, a move, a sort, an export: nothing comes, goes or changes
        Remove,    // a deletion of the chosen places from the program's list
        Edit,      // a place dialog answered with its OK: the place it showed changes or is
                   // replaced, one place may come, one other (a near place he agreed to
                   // replace) may change
        Change,    // a command on the chosen places' fields (their country code, map symbol)
        Bring,     // an import, a paste, a drop, a load into the list: places come, and a known
                   // place they meet takes their fields
        Flights,   // work on flights: their take-offs and landings come as places or change
                   // the known ones, and an outlanding takes the places flights made there
        Anything,  // the list emptied, replaced or restored
    };

    // A fresh start of the program: what it shows first is taken as it is.
    void restart();
    // The pilot's choice. chosen: the places it works on; blocked: a box was up that the
    // choice may not have got past; duringWork: made while the program was at work, where
    // its note may refuse it.
    void choose(const QString& what, Effect effect, const PlaceSet& chosen = {}, bool blocked = false,
                bool duringWork = false);
    // The program's note of a refused choice came: a choice made during work since the last
    // note may be the one.
    void refused();
    // Whether a choice since the last idle moment may have changed places at all.
    bool anyPending() const { return !pending_.isEmpty(); }
    // The choices since the last idle moment held against what the program holds now; empty
    // when all holds, else what broke.
    QString settle(const PlaceView& now);
    // The places that came or changed at the last settle (an edit's result is among them).
    const PlaceSet& cameOrChanged() const { return cameOrChanged_; }
    // The places held at the last settle.
    const PlaceView& last() const { return last_; }

private:
    struct Pending {
        QString what;
        Effect effect;
        PlaceSet chosen;
        bool mayComeToNothing = false;
        bool duringWork = false;
    };
    QString choicesTail() const;
    bool known_ = false;
    QList<Pending> pending_;
    qsizetype refusedUpTo_ = 0;
    PlaceView last_;
    PlaceSet cameOrChanged_;
};

}  // namespace vs::explore
