#pragma once
// The random pilot's own record of the flights he ticked in the flight list, kept from his
// clicks, Ctrl- and Shift-clicks, keys, select-all, filters and cuts, never read from the
// program: once the program is idle after a step, the flights it shows ticked must be ones
// his record allows. And the flights his choices may take out of the logbook: any other
// flight that goes is one nobody chose.
//
// Each choice is carried out, or refused with the program's note (a choice made while it is at
// work), or blocked by a box the pilot saw up as he made it; nothing else comes to nothing. A
// choice whose outcome the pilot cannot know in advance (a key that moves the cursor, an
// import) is settled with what the program shows once it is idle: the flight the cursor went
// to, the flights that came.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>

#include "logbook/flight.h"

namespace vs::explore {

using FlightId = const Flight*;
using Ticks = QSet<FlightId>;

// What the program shows of the flight list at a moment.
struct ListView {
    QList<FlightPtr> visible;  // the rows, in the list's order
    FlightPtr current;
    Ticks ticked;              // every ticked flight of the logbook, shown or not
    QList<FlightPtr> all;      // the logbook's flights (held, so that none is taken for another)
    FlightPtr held;            // the cut or copied flight the list holds
    const void* logbook = nullptr;
    int statusTicks = -1;      // the "[n]" of the status bar; -1 when it shows none
    QHash<FlightId, QString> names;

    Ticks visibleTicks() const;
    Ticks visibleSet() const;
    Ticks allSet() const;
    QString name(FlightId f) const;
    QString namesOf(const Ticks& flights) const;
};

// The ticks the record allows: exactly these, or (a command the record does not know in
// detail) any of them.
struct Allowed {
    Ticks set;
    bool upTo = false;
    bool operator==(const Allowed& o) const { return set == o.set && upTo == o.upTo; }
};

class TickRecord {
public:
    // What a step does to the ticks, given what the program showed when the pilot chose it
    // and shows once it is idle again.
    using Outcome = std::function<QList<Allowed>(const Allowed& before, const ListView& then, const ListView& now)>;

    // A fresh list (a start, another logbook): what it shows first is taken as it is.
    void restart();
    // The pilot's choice, made with the list as it was. removable: the flights it may take
    // out of the logbook; blocked: a box was up that the choice may not have got past;
    // duringWork: made while the program was at work, where its note may refuse it.
    void choose(const QString& what, const ListView& then, Outcome outcome, const Ticks& removable = {},
                bool blocked = false, bool duringWork = false);
    // The program's note of a refused choice came: a choice made during work since the last
    // note may be the one.
    void refused();
    // The pilot took the way back in the question his last choice raised (Cancel, Escape, its
    // close): that choice may come to nothing.
    // question: the question's window, as the pilot's steps name it.
    void tookWayBack(const QString& question);
    // The choices since the last idle moment held against what the program shows now; empty
    // when all holds, else what broke.
    QString settle(const ListView& now);
    int plainMoves() const { return plainMoves_; }

    // The outcomes of the pilot's choices in the list.
    Outcome plainMoveTo(FlightId target);     // a click: exactly that flight
    Outcome plainMoveByKey();                 // a key: exactly the flight the cursor went to
    static Outcome toggle(FlightId target);   // a Ctrl-click
    static Outcome rangeTo(FlightId target);  // a Shift-click: from the current flight to it
    static Outcome markAll();                 // Ctrl+A: all shown, or none when two or more were
    static Outcome filtered();                // a filter: the shown ones stay, nothing new
    static Outcome taken(const Ticks& chosen);  // a cut or delete of these: they go, nothing new
    // Any other command: the ticks kept, or the list shown anew with only the flight it stands
    // on keeping its tick; a command that brought flights may stand on one of them, ticked alone.
    static Outcome command();

private:
    // The pilot's choices since the last idle moment that may take out flights, as a report's tail.
    QString removersTail() const;
    struct Pending {
        QString what;
        ListView then;
        Outcome outcome;
        bool mayComeToNothing = false;
        bool duringWork = false;
    };
    bool known_ = false;
    qsizetype refusedUpTo_ = 0;
    QList<Allowed> allowed_;
    QList<Pending> pending_;
    Ticks removable_;
    QStringList removers_;
    ListView last_;
    int plainMoves_ = 0;
};

// A command the pilot let work on chosen flights (the marked ones, those a filter shows, the
// list's own) changes what it works out (a contest result, an airspace check) of no other
// flight. A choice made while work is in hand is refused with the program's note, or carried out
// on exactly what it was made on: its flights join those of the work that runs, whose changes
// are no fault of its, and the note takes them out again.
class CommandScope {
public:
    using Analysis = QHash<FlightId, QString>;
    // before: each flight's analysis as the command was chosen; names: for the report.
    void open(const QString& what, const Ticks& chosen, const Analysis& before, const QHash<FlightId, QString>& names,
              bool duringWork);
    // The program's note refused the choice made during work.
    void refused();
    bool isOpen() const { return current_.open; }
    // The command's flights are those of the question "which flights", not of its opening.
    void close() { current_.open = false; }
    // The flights' analysis once the program is idle again: empty when only the chosen flights
    // changed, else what broke. The scope ends here.
    QString check(const Analysis& now);

private:
    struct Scope {
        bool open = false;
        bool duringWork = false;
        QString what;
        Ticks chosen;
        Analysis before;
        QHash<FlightId, QString> names;
    };
    Scope current_;
    Scope beforeChoice_;  // as it was before a choice made during work joined it
};

}  // namespace vs::explore
