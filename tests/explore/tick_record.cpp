#include "tick_record.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace vs::explore {

namespace {

constexpr int kMostAllowed = 64;

bool allows(const Allowed& a, const Ticks& observed) {
    return a.upTo ? a.set.contains(observed) : a.set == observed;
}

Ticks without(Ticks set, const Ticks& gone) {
    set.subtract(gone);
    return set;
}

QString describe(const Allowed& a, const ListView& view) {
    return (a.upTo ? QStringLiteral("any of {") : QStringLiteral("{")) + view.namesOf(a.set) + QLatin1Char('}');
}

}  // namespace

Ticks ListView::visibleTicks() const {
    Ticks shown;
    for (const FlightPtr& f : visible)
        if (ticked.contains(f.get())) shown.insert(f.get());
    return shown;
}

Ticks ListView::visibleSet() const {
    Ticks shown;
    for (const FlightPtr& f : visible) shown.insert(f.get());
    return shown;
}

Ticks ListView::allSet() const {
    Ticks set;
    for (const FlightPtr& f : all) set.insert(f.get());
    return set;
}

QString ListView::name(FlightId f) const {
    return names.value(f, QStringLiteral("a flight"));
}

QString ListView::namesOf(const Ticks& flights) const {
    QStringList list;
    for (FlightId f : flights) list << name(f);
    list.sort();
    return list.join(QStringLiteral(", "));
}

void TickRecord::restart() {
    known_ = false;
    allowed_.clear();
    pending_.clear();
    refusedUpTo_ = 0;
    removable_.clear();
    removers_.clear();
    plainMoves_ = 0;
}

void TickRecord::choose(const QString& what, const ListView& then, Outcome outcome, const Ticks& removable,
                        bool blocked, bool duringWork) {
    pending_.append({what, then, std::move(outcome), blocked, duringWork});
    if (!removable.isEmpty()) {
        removable_.unite(removable);
        removers_ << what;
    }
}

void TickRecord::refused() {
    // The note answers a choice made while the program was at work: one made with no work in
    // hand was not refused by it, nor one an earlier note answered.
    for (qsizetype i = refusedUpTo_; i < pending_.size(); ++i)
        if (pending_[i].duringWork) pending_[i].mayComeToNothing = true;
    refusedUpTo_ = pending_.size();
}

void TickRecord::tookWayBack(const QString& question) {
    // The choice that raised the question is the last one the question did not hold back: his
    // clicks while it was up came after it (and may come to nothing as blocked already), and
    // his keys in the question itself answer it.
    const QString inQuestion = QStringLiteral(" in ") + question;
    for (qsizetype i = pending_.size() - 1; i >= 0; --i)
        if (!pending_[i].mayComeToNothing && !pending_[i].what.endsWith(inQuestion)) {
            pending_[i].mayComeToNothing = true;
            return;
        }
}

QString TickRecord::removersTail() const {
    if (removers_.isEmpty()) return {};
    return QStringLiteral(" (the pilot's choices that may take out flights: ") + removers_.join(QStringLiteral("; ")) +
           QLatin1Char(')');
}

QString TickRecord::settle(const ListView& now) {
    QString broken;
    const bool sameLogbook = known_ && now.logbook == last_.logbook;
    if (!sameLogbook) {
        // A fresh list ticks no flight but, at most, the one the cursor stands on.
        if (now.ticked.size() > 1 || (now.ticked.size() == 1 && (!now.current || !now.ticked.contains(now.current.get()))))
            broken = QStringLiteral("the list, shown anew, ticks flights nobody chose: ") + now.namesOf(now.ticked);
    } else {
        // Flights that left the logbook: only those the pilot chose to cut or delete.
        Ticks gone = last_.allSet();
        gone.subtract(now.allSet());
        if (!removable_.contains(gone)) {
            Ticks unchosen = gone;
            unchosen.subtract(removable_);
            broken = QStringLiteral("flights left the logbook that nobody chose to take out: ") + last_.namesOf(unchosen) +
                     removersTail();
        }
        // The flight the list now holds as cut: one the pilot chose to cut. A flight that came
        // and went within the step (an import's newest, cut by a key meant for another) is
        // caught here, as it never stood in the list the step began with.
        // The cut keeps a copy of the flight: it is told by its name.
        const FlightPtr cut = now.held && now.held != last_.held && !now.allSet().contains(now.held.get())
                                  ? now.held
                                  : FlightPtr();
        QSet<QString> chosenNames;
        for (FlightId f : std::as_const(removable_)) {
            chosenNames.insert(last_.names.value(f));
            for (const Pending& p : std::as_const(pending_)) chosenNames.insert(p.then.names.value(f));
        }
        chosenNames.remove(QString());
        if (broken.isEmpty() && cut && !removable_.contains(cut.get()) && !chosenNames.contains(now.name(cut.get())))
            broken = QStringLiteral("the list holds as cut a flight nobody chose to take out: ") + now.name(cut.get()) +
                     removersTail();
        QList<Allowed> candidates = allowed_;
        for (const Pending& p : std::as_const(pending_)) {
            QList<Allowed> next;
            for (const Allowed& a : std::as_const(candidates)) {
                QList<Allowed> after = p.outcome(a, p.then, now);
                if (p.mayComeToNothing) after << a;
                for (const Allowed& b : std::as_const(after))
                    if (!next.contains(b)) next << b;
            }
            if (next.size() > kMostAllowed) {
                // Too many ways: any of them, as one bound.
                Allowed bound{{}, true};
                for (const Allowed& a : std::as_const(next)) bound.set.unite(a.set);
                next = {bound};
            }
            candidates = next;
        }
        // A flight that left can no longer be ticked.
        Ticks left = last_.allSet();
        left.subtract(now.allSet());
        for (Allowed& a : candidates) a.set.subtract(left);
        const bool held = std::any_of(candidates.begin(), candidates.end(),
                                      [&](const Allowed& a) { return allows(a, now.ticked); });
        if (!held && broken.isEmpty()) {
            // As the pilot sees it: his choice dropped, a flight ticked that he never chose, or
            // a tick he made gone.
            const bool dropped = !pending_.isEmpty() && std::any_of(allowed_.begin(), allowed_.end(), [&](Allowed a) {
                a.set.subtract(left);
                return allows(a, now.ticked);
            });
            Ticks anyWay, everyWay = candidates.isEmpty() || candidates.first().upTo ? Ticks() : candidates.first().set;
            for (const Allowed& a : std::as_const(candidates)) {
                anyWay.unite(a.set);
                everyWay.intersect(a.upTo ? Ticks() : a.set);
            }
            const Ticks extra = Ticks(now.ticked).subtract(anyWay), lost = everyWay.subtract(now.ticked);
            const QString what = dropped            ? QStringLiteral("a choice came to nothing, neither carried out nor refused with the note")
                                 : !extra.isEmpty() ? QStringLiteral("a tick nobody chose: ") + now.namesOf(extra)
                                 : !lost.isEmpty()  ? QStringLiteral("a tick lost: ") + now.namesOf(lost)
                                                    : QStringLiteral("the ticks match no way the pilot's choices went");
            QStringList ways;
            for (const Allowed& a : std::as_const(candidates)) ways << describe(a, now);
            QStringList choices;
            for (const Pending& p : std::as_const(pending_))
                choices << p.what + (p.mayComeToNothing ? QStringLiteral(" (maybe refused or blocked)") : QString());
            broken = QStringLiteral("%1; ticked: {%2}; the pilot's record allows %3 after: %4")
                         .arg(what, now.namesOf(now.ticked), ways.join(QStringLiteral(" or ")),
                              choices.isEmpty() ? QStringLiteral("no choice of his") : choices.join(QStringLiteral("; ")));
        }
    }
    if (broken.isEmpty() && now.statusTicks >= 0 && now.statusTicks != now.visibleTicks().size())
        broken = QStringLiteral("the status bar says [%1], but %2 shown flights are ticked")
                     .arg(now.statusTicks)
                     .arg(now.visibleTicks().size());
    known_ = true;
    allowed_ = {Allowed{now.ticked, false}};
    pending_.clear();
    refusedUpTo_ = 0;
    removable_.clear();
    removers_.clear();
    last_ = now;
    return broken;
}

TickRecord::Outcome TickRecord::plainMoveTo(FlightId target) {
    const bool first = plainMoves_++ == 0;
    return [target, first](const Allowed& before, const ListView& then, const ListView&) -> QList<Allowed> {
        if (then.current && then.current.get() == target) return {before};
        QList<Allowed> after{Allowed{{target}, false}};
        // The first plain move of a run keeps the ticks the list had; the arrival toggles.
        if (first) {
            Ticks kept = before.set;
            if (kept.contains(target)) kept.remove(target);
            else kept.insert(target);
            after << Allowed{kept, before.upTo};
        }
        return after;
    };
}

TickRecord::Outcome TickRecord::plainMoveByKey() {
    const bool first = plainMoves_++ == 0;
    return [first](const Allowed& before, const ListView& then, const ListView& now) -> QList<Allowed> {
        if (!now.current || (then.current && now.current == then.current)) return {before};
        const FlightId target = now.current.get();
        QList<Allowed> after{Allowed{{target}, false}};
        if (first) {
            Ticks kept = before.set;
            if (kept.contains(target)) kept.remove(target);
            else kept.insert(target);
            after << Allowed{kept, before.upTo};
        }
        return after;
    };
}

TickRecord::Outcome TickRecord::toggle(FlightId target) {
    return [target](const Allowed& before, const ListView& then, const ListView&) -> QList<Allowed> {
        // The tick follows the cursor's arrival: a click on the row it stands on moves nothing.
        if (then.current && then.current.get() == target) return {before};
        Ticks after = before.set;
        if (after.contains(target)) after.remove(target);
        else after.insert(target);
        return {Allowed{after, before.upTo}};
    };
}

TickRecord::Outcome TickRecord::rangeTo(FlightId target) {
    return [target](const Allowed& before, const ListView& then, const ListView&) -> QList<Allowed> {
        if (!then.current || then.current.get() == target) return {before};
        qsizetype from = -1, to = -1;
        for (qsizetype i = 0; i < then.visible.size(); ++i) {
            if (then.visible[i].get() == then.current.get()) from = i;
            if (then.visible[i].get() == target) to = i;
        }
        if (from < 0 || to < 0) return {before};
        Ticks range;
        for (qsizetype i = qMin(from, to); i <= qMax(from, to); ++i) range.insert(then.visible[i].get());
        return {Allowed{range, false}};
    };
}

TickRecord::Outcome TickRecord::markAll() {
    return [](const Allowed& before, const ListView& then, const ListView&) -> QList<Allowed> {
        const Ticks shown = then.visibleSet();
        Ticks shownTicked = before.set;
        shownTicked.intersect(shown);
        if (before.upTo) return {Allowed{before.set + shown, true}};
        if (shownTicked.size() < 2) return {Allowed{before.set + shown, false}};
        return {Allowed{without(before.set, shown), false}};
    };
}

TickRecord::Outcome TickRecord::filtered() {
    return [](const Allowed& before, const ListView&, const ListView& now) -> QList<Allowed> {
        Ticks after = before.set;
        after.intersect(now.visibleSet());
        return {Allowed{after, before.upTo}};
    };
}

TickRecord::Outcome TickRecord::taken(const Ticks& chosen) {
    return [chosen](const Allowed& before, const ListView&, const ListView& now) -> QList<Allowed> {
        // The chosen flights that went are no longer ticked; the others keep their ticks.
        Ticks gone = chosen;
        gone.subtract(now.allSet());
        return {Allowed{without(before.set, gone), before.upTo}, Allowed{without(before.set, chosen), before.upTo}};
    };
}

TickRecord::Outcome TickRecord::command() {
    return [](const Allowed& before, const ListView& then, const ListView& now) -> QList<Allowed> {
        const FlightId standing = now.current.get();
        Ticks anew = before.set;
        anew.intersect({standing});
        QList<Allowed> after{before, Allowed{anew, before.upTo}};
        if (standing && !then.allSet().contains(standing)) after << Allowed{{standing}, false};
        // A box answered in the middle of a click (the question of the edit in hand as the
        // row is left) does its work before the click's own tick: the current flight alone,
        // then what the choices before the answer changed.
        const Ticks changed = Ticks(before.set).subtract(then.ticked).unite(Ticks(then.ticked).subtract(before.set));
        if (!changed.isEmpty()) {
            Ticks first = then.ticked;
            first.intersect({standing});
            after << Allowed{Ticks(first).subtract(changed).unite(Ticks(changed).subtract(first)), before.upTo};
        }
        return after;
    };
}

void CommandScope::open(const QString& what, const Ticks& chosen, const Analysis& before,
                        const QHash<FlightId, QString>& names, bool duringWork) {
    if (duringWork && current_.open) {
        beforeChoice_ = current_;
        current_.what += QStringLiteral("; ") + what;
        current_.chosen.unite(chosen);
        current_.duringWork = true;
        return;
    }
    beforeChoice_ = Scope{};
    current_ = Scope{true, duringWork, what, chosen, before, names};
}

void CommandScope::refused() {
    if (current_.open && current_.duringWork) current_ = beforeChoice_;
}

QString CommandScope::check(const Analysis& now) {
    if (!current_.open) return {};
    current_.open = false;
    QStringList others;
    for (auto it = now.begin(); it != now.end(); ++it) {
        const auto before = current_.before.constFind(it.key());
        if (before == current_.before.constEnd() || current_.chosen.contains(it.key())) continue;
        if (*before != it.value()) others << current_.names.value(it.key());
    }
    if (others.isEmpty()) return {};
    others.sort();
    return QStringLiteral("a command on some flights changed others too: %1 (after: %2)")
        .arg(others.join(QStringLiteral(", ")), current_.what);
}

}  // namespace vs::explore
