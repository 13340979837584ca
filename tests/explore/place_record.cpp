#include "place_record.h"

#include <QStringList>
#include <algorithm>

#include <QLineEdit>

#include "airspace/airspace.h"
#include "dialogs/places/dlg_add_airspace.h"
#include "places/location_list.h"

namespace vs::explore {

QString placeFields(const Location& place) {
    QStringList fields{QStringLiteral("name=") + place.name,
                       QStringLiteral("area=") + place.area,
                       QStringLiteral("code=") + place.shortName,
                       QStringLiteral("altitude=%1").arg(place.hoehe),
                       QStringLiteral("country=") + place.countryCode,
                       QStringLiteral("kind=%1%2%3").arg(int(place.start)).arg(int(place.land)).arg(int(place.invalid)),
                       QStringLiteral("symbol=") + place.mapSymbol};
    // An airspace is where its outline is (its centre is worked out from it as it is drawn).
    if (const auto* airspace = dynamic_cast<const Airspace*>(&place))
        fields << QStringLiteral("class=") + airspace->klasse() << QStringLiteral("floor=") + airspace->floor()
               << QStringLiteral("ceiling=") + airspace->ceiling() << QStringLiteral("info=") + airspace->telefon();
    else
        fields << QStringLiteral("position=%1,%2").arg(place.breite).arg(place.laenge);
    return fields.join(QLatin1Char('|'));
}

QString placeFieldReadBack(const LocationPtr& place, const QString& field) {
    if (!place) return {};
    if (field.startsWith(QLatin1String("airspace: "))) {
        const auto airspace = std::dynamic_pointer_cast<Airspace>(place);
        if (!airspace) return {};
        // The dialog's own filling: what it shows of an airspace is what it makes of it.
        DlgAddAirspace dialog(nullptr);
        dialog.fillFromLocation(airspace);
        const QString name = field.mid(10);
        if (name == QLatin1String("name")) return dialog.nameEdit()->text();
        if (name == QLatin1String("designation")) return dialog.designationEdit()->text();
        if (name == QLatin1String("class")) return dialog.klasse();
        if (name == QLatin1String("floor")) return dialog.floorEdit()->text();
        if (name == QLatin1String("ceiling")) return dialog.ceilingEdit()->text();
        if (name == QLatin1String("info")) return dialog.infoEdit()->text();
        return {};
    }
    // The place dialog shows these as the place has them (its own filling looks a missing
    // altitude and country up, which is no part of what the pilot typed).
    const QString name = field.mid(7);
    if (name == QLatin1String("name")) return place->name;
    if (name == QLatin1String("area")) return place->area;
    if (name == QLatin1String("code")) return place->shortName;
    if (name == QLatin1String("altitude")) return place->hoehe > 0 ? QString::number(place->hoehe) : QString();
    if (name == QLatin1String("country")) return place->countryCode;
    return {};
}

QString placeTypingBroken(const QList<LocationPtr>& candidates, const QHash<QString, QString>& given,
                          const QString& named) {
    if (candidates.isEmpty())
        return QStringLiteral("the place the pilot gave the place dialog with its OK, %1, is in none of the program's lists")
            .arg(named);
    QString first;
    for (const LocationPtr& place : candidates) {
        QString wrong;
        for (auto it = given.begin(); it != given.end() && wrong.isEmpty(); ++it) {
            const QString back = placeFieldReadBack(place, it.key());
            if (back.trimmed() != it.value().trimmed())
                wrong = QStringLiteral("the field %1 given as \"%2\" reads back as \"%3\" (%4)")
                            .arg(it.key(), it.value(), back, named);
        }
        if (wrong.isEmpty()) return {};
        if (first.isEmpty()) first = wrong;
    }
    return QStringLiteral("a place field the pilot typed was not kept as typed, without a word: ") + first;
}

PlaceView PlaceView::of(const LocationList* list) {
    PlaceView view;
    view.list = list;
    if (!list) return view;
    for (const LocationPtr& p : list->locations) {
        if (!p) continue;
        view.held << p;
        view.fields.insert(p.get(), placeFields(*p));
        view.names.insert(p.get(), p->isAirspace() ? QStringLiteral("airspace ") + p->shortName + QStringLiteral(" (") +
                                                         p->name + QLatin1Char(')')
                                                   : p->waypointNameLong());
        if (p->fromFlight) view.fromFlights.insert(p.get());
    }
    return view;
}

PlaceSet PlaceView::set() const {
    PlaceSet s;
    for (const LocationPtr& p : held) s.insert(p.get());
    return s;
}

QString PlaceView::name(PlaceId p) const { return names.value(p, QStringLiteral("a place")); }

QString PlaceView::namesOf(const PlaceSet& places) const {
    QStringList list;
    for (PlaceId p : places) list << name(p);
    list.sort();
    if (list.size() > 8) {
        const qsizetype more = list.size() - 8;
        list = list.mid(0, 8);
        list << QStringLiteral("and %1 more").arg(more);
    }
    return list.join(QStringLiteral(", "));
}

namespace {

// The first field that differs, as "field: before → after".
QString difference(const QString& before, const QString& after) {
    const QStringList a = before.split(QLatin1Char('|')), b = after.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return QStringLiteral("%1: \"%2\" became \"%3\"")
                .arg(a[i].section(QLatin1Char('='), 0, 0), a[i].section(QLatin1Char('='), 1), b[i].section(QLatin1Char('='), 1));
    return QStringLiteral("its kind");
}

}  // namespace

void PlaceRecord::restart() {
    known_ = false;
    pending_.clear();
    refusedUpTo_ = 0;
    cameOrChanged_.clear();
}

void PlaceRecord::choose(const QString& what, Effect effect, const PlaceSet& chosen, bool blocked, bool duringWork) {
    pending_.append({what, effect, chosen, blocked, duringWork});
}

void PlaceRecord::refused() {
    // The note answers a choice made while the program was at work, the last one it refused:
    // one made with no work in hand was not refused by it, nor one an earlier note answered.
    for (qsizetype i = refusedUpTo_; i < pending_.size(); ++i)
        if (pending_[i].duringWork) pending_[i].mayComeToNothing = true;
    refusedUpTo_ = pending_.size();
}

QString PlaceRecord::choicesTail() const {
    QStringList choices;
    for (const Pending& p : pending_)
        if (p.effect != Effect::None) choices << p.what + (p.mayComeToNothing ? QStringLiteral(" (maybe refused or blocked)") : QString());
    return choices.isEmpty() ? QStringLiteral(" (after no choice of the pilot's that may change places)")
                             : QStringLiteral(" (the pilot's choices that may change places: ") +
                                   choices.join(QStringLiteral("; ")) + QLatin1Char(')');
}

QString PlaceRecord::settle(const PlaceView& now) {
    QString broken;
    cameOrChanged_.clear();
    // A list emptied, replaced or restored is taken as it is then.
    const bool anything =
        std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.effect == Effect::Anything; });
    if (known_ && now.list == last_.list && !anything) {
        const PlaceSet before = last_.set(), after = now.set();
        const PlaceSet gone = PlaceSet(before).subtract(after), came = PlaceSet(after).subtract(before);
        PlaceSet changed;
        for (PlaceId p : before)
            if (after.contains(p) && last_.fields.value(p) != now.fields.value(p)) changed.insert(p);
        cameOrChanged_ = came + changed;
        PlaceSet removable, changeable, mustGo;
        bool mayCome = false, anyChange = false, flights = false;
        int edits = 0;
        for (const Pending& p : std::as_const(pending_)) {
            switch (p.effect) {
                case Effect::None: break;
                case Effect::Remove:
                    removable.unite(p.chosen);
                    if (!p.mayComeToNothing) mustGo.unite(p.chosen);
                    break;
                case Effect::Edit:
                    ++edits;
                    mayCome = true;
                    removable.unite(p.chosen);
                    changeable.unite(p.chosen);
                    break;
                case Effect::Change: changeable.unite(p.chosen); break;
                case Effect::Bring:
                    mayCome = true;
                    anyChange = true;
                    break;
                case Effect::Flights:
                    mayCome = true;
                    anyChange = true;
                    flights = true;
                    break;
                case Effect::Anything: break;
            }
        }
        if (flights) removable.unite(last_.fromFlights);
        const PlaceSet unchosen = PlaceSet(gone).subtract(removable);
        PlaceSet changedUnasked = anyChange ? PlaceSet() : PlaceSet(changed).subtract(changeable);
        const PlaceSet left = PlaceSet(mustGo).intersect(after);
        if (!unchosen.isEmpty()) {
            broken = QStringLiteral("places left the program's list that nobody chose to delete: ") + last_.namesOf(unchosen) +
                     choicesTail();
        } else if (!came.isEmpty() && !mayCome) {
            broken = QStringLiteral("places came into the program's list that nobody brought: ") + now.namesOf(came) +
                     choicesTail();
        } else if (changedUnasked.size() > edits) {
            // An edit may replace one place beside the one it showed (the pilot agreed to it).
            const PlaceId first = *changedUnasked.begin();
            broken = QStringLiteral("a place changed that nobody edited: %1, %2")
                         .arg(last_.name(first), difference(last_.fields.value(first), now.fields.value(first))) +
                     choicesTail();
        } else if (!left.isEmpty()) {
            broken = QStringLiteral("a deletion came to nothing, neither carried out nor refused with the note: ") +
                     now.namesOf(left) + QStringLiteral(" still held") + choicesTail();
        }
    } else if (known_ && now.list != last_.list && !anything) {
        // The program holds its places in a list object of another: what the pilot sees of them
        // is what counts, each place by its fields.
        QHash<QString, int> count;
        for (const QString& f : std::as_const(last_.fields)) ++count[f];
        for (const QString& f : std::as_const(now.fields)) --count[f];
        bool mayGo = false, mayCome = false;
        for (const Pending& p : std::as_const(pending_)) {
            mayGo = mayGo || p.effect == Effect::Remove || p.effect == Effect::Edit || p.effect == Effect::Flights;
            mayCome = mayCome || p.effect == Effect::Edit || p.effect == Effect::Bring || p.effect == Effect::Flights;
        }
        // By name (the first field).
        QStringList gone, came;
        for (auto it = count.begin(); it != count.end(); ++it)
            if (it.value() != 0) (it.value() > 0 ? gone : came) << it.key().section(QLatin1Char('|'), 0, 0).mid(5);
        if (!gone.isEmpty() && !mayGo)
            broken = QStringLiteral("places left the program's list that nobody chose to delete, as it was held anew: ") +
                     gone.join(QStringLiteral(", ")).left(300) + choicesTail();
        else if (!came.isEmpty() && !mayCome)
            broken = QStringLiteral("places came into the program's list that nobody brought, as it was held anew: ") +
                     came.join(QStringLiteral(", ")).left(300) + choicesTail();
    }
    known_ = true;
    last_ = now;
    pending_.clear();
    refusedUpTo_ = 0;
    return broken;
}

}  // namespace vs::explore
