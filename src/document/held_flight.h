#pragma once
// The flight on the list's clipboard: copied, or cut out of the logbook and not pasted yet.
// A cut flight's files stay in its logbook's flight folder while it is held (the logbook keeps
// them from the clean-up of a save), come back with it when it is pasted there, and go as a
// deleted flight's files do when it is let go unpasted. It lives with the open logbook, not
// with the list: a list made anew (a language switch, new settings) finds it as it was.
//
//   HeldFlight& held = logbookDocument().held();
//   held.hold(copyOfFlight, true);   // cut
//   if (held.pastedWhole(logbook)) ...

#include <QString>
#include <memory>

#include "logbook/flight.h"

namespace vs {

class Logbuch;

class HeldFlight {
public:
    FlightPtr flight() const { return flight_; }
    // TRUE while a cut flight waits to be pasted.
    bool cut() const { return cut_ && flight_; }
    // The logbook the held flight was cut from, while it is open.
    std::shared_ptr<Logbuch> cutFrom() const { return cutFrom_.lock(); }
    // Holds that flight (none: the clipboard empties); a cut flight held before and not
    // pasted is let go. A cut one is taken from the main logbook, whose flight folder keeps
    // its files for it.
    void hold(const FlightPtr& flight, bool cut);
    // A paste of the held flight into that logbook brings it back whole (with its identity
    // and files) when it was cut from there.
    bool comesBackWhole(const std::shared_ptr<Logbuch>& into) const;
    // After such a paste: the logbook keeps its files, and the flight stays on the clipboard as
    // a copy.
    void pastedWhole();
    // The open logbook is given up for another: a cut flight goes with it as a deleted one, a
    // copied one stays on the clipboard.
    void logbookGivenUp();
    // "the flight of 12.05.2024 10:14 (Brauneck)", for the questions that name it.
    QString description() const;

private:
    void letGo();
    FlightPtr flight_;
    bool cut_ = false;
    std::weak_ptr<Logbuch> cutFrom_;
};

}  // namespace vs
