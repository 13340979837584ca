#pragma once
// The open logbook as one document beneath the windows: whether it has changes that are not
// saved, the flight on the clipboard, and the one way out of it.
//
// Everything that leaves or replaces the open logbook (the program's end in every way, File ›
// Open, a new logbook, a backup opened) asks leave() first. It gathers what would be lost (the
// logbook's unsaved changes, an unsaved import among them, the pilot's edit in the editor, a
// cut flight not pasted, the place list, place lists only a places window holds) and asks one
// question naming it, with Save / Don't save / Cancel, where Escape and the box's close are
// Cancel. Nothing is written, created or dropped before the answer; Cancel leaves everything
// as it was, the edit in the editor included. What the pilot chose next (the file to open, the
// new logbook's name) is asked before leave() and carried out after it.
//
//   if (!logbookDocument().leave(Leaving::Open, name)) return;   // the pilot stays
//   ... read and activate the other logbook ...
//
// The windows answer the document's questions and show what it changes through DocumentHost,
// which the main window fills.

#include <QString>
#include <QStringList>
#include <memory>

#include "document/held_flight.h"
#include "logbook/flight_set.h"

namespace vs {

class Logbuch;

// The answer to the one question.
enum class LeaveAnswer { Save, DontSave, Cancel };

// Why the open logbook is left.
enum class Leaving {
    End,   // the program ends
    Open,  // another logbook opens in its place
    New,   // a new logbook is made and opened
};

// What leaving would lose, gathered before the one question.
struct Stakes {
    QString logbookChanges;   // the name of the logbook when it has unsaved changes (an import too)
    bool logbookWithoutFile = false;  // it has none yet: saving asks where
    QString editInHand;       // the flight whose edit in the editor is not written into it
    QString heldFlight;       // the flight cut and not pasted
    bool places = false;      // the program's place list has unsaved changes
    QStringList placeLists;   // lists only a places window holds
    bool any() const {
        return !logbookChanges.isEmpty() || logbookWithoutFile || !editInHand.isEmpty() ||
               !heldFlight.isEmpty() || places || !placeLists.isEmpty();
    }
};

// What the windows do for the document.
class DocumentHost {
public:
    virtual ~DocumentHost();
    // The pilot's edit in the editor, not yet written into its flight: the flight it belongs
    // to ("12.05.2024 10:14 Brauneck"), empty when there is none.
    virtual QString describeEditInHand() const = 0;
    // Written into its flight (a change of the logbook), or given up.
    virtual void keepEditInHand() = 0;
    virtual void dropEditInHand() = 0;
    // The place lists that only a places window holds, unsaved: their names. They go with
    // the program whatever is saved (a list is saved in its window, in a format and file the
    // pilot chooses there), so the one question names them and Cancel keeps them.
    virtual QStringList placeListsHeld() const = 0;
    // The windows show that logbook, now the open one (list, editor, caption).
    virtual void showLogbook(const std::shared_ptr<Logbuch>& logbook) = 0;
    // The changed marks as they are now (status bar, menu).
    virtual void changesShown() = 0;
    virtual void refreshBrowser(bool keepMarks) = 0;
    // The flight list before many flights arrive: favourites off, filter cleared.
    virtual void prepareFlightList() = 0;
    // The identity of the flight the pilot is on in the list; empty when none.
    virtual QString currentFlightId() const = 0;
    // The list made anew after flights came in from elsewhere (in the logbook's main order by
    // date when asked), back on the pilot's flight while the logbook holds it, the editor
    // showing it: a box that follows must not find the window on another flight.
    virtual void returnToFlight(const QString& id, bool mainOrder) = 0;
    virtual void setCaption() = 0;
    virtual FlightSet getSelectedFlights(const QString& caption, bool preselectLast, bool offerMarked,
                                         bool alternativeLastText, bool offerAll) = 0;
    // DROP without a drag event: imports the files by their type.
    virtual void dropFiles(const QStringList& paths) = 0;
    // The quiet switch "/FR": changes are saved without a question.
    virtual bool quiet() const = 0;
    // A report page (HTML) in the program's HTML window.
    virtual void showReport(const QString& html, const QString& title) = 0;
};

class LogbookDocument {
public:
    // The windows that answer the document; none: a quiet stand-in that keeps nothing in hand.
    void setHost(DocumentHost* host);
    // Nothing changed, nothing held: as the program's windows begin.
    void reset();
    // The program's windows are gone: a cut flight not pasted goes as a deleted one does (its
    // track to its backup where the logbook's file no longer names it).
    void windowsClosed();
    DocumentHost& host() const;

    // The logbook's unsaved changes (flights added, deleted, edited, imported).
    bool changed() const { return changed_; }
    void setChanged(bool changed);
    // The program's place list's.
    bool placesChanged() const;
    void setPlacesChanged(bool changed);

    HeldFlight& held() { return held_; }

    // What leaving that way now would lose (another logbook leaves the place lists where they
    // are).
    Stakes stakes(Leaving why) const;
    // The one way out (see above). next names what comes after ("Tour 2024", the logbook to
    // open or make), empty for the end. TRUE when the pilot goes on: nothing was at stake, it
    // is saved as he chose, or he gave it up. FALSE: he stays and nothing changed, or a save
    // he chose failed (it said why) and everything not saved is still there.
    bool leave(Leaving why, const QString& next = {});
    // Its two halves, for an end asked about while work is in hand and carried out once the
    // work has stopped. The question is asked whatever is at stake; preface comes before its
    // lines.
    LeaveAnswer ask(Leaving why, const QString& next, const QString& preface = {});
    // Save: the edit kept and the changes written (FALSE when that failed or was cancelled);
    // Don't save: given up at the end, for another logbook once it is there (activate), so
    // that one that cannot be opened after all leaves this one as it was; Cancel: FALSE.
    bool carryOut(LeaveAnswer answer, Leaving why);
    // The answer "Don't save", also that of the quiet end without a question: the edit goes,
    // and what was written for unsaved flights names no flight once the logbook is given up.
    void giveUp();
    // Makes that logbook the open one and the windows show it. A cut flight of the logbook
    // given up goes with it; a copied one stays on the clipboard.
    void activate(const std::shared_ptr<Logbuch>& logbook);

    // Everything changed written without a question (a logbook without a file asks where);
    // the edit in hand first. TRUE when all of it was written.
    bool saveAllChanged();
    // The logbook's changes written (not the place list's), the edit in hand first.
    bool saveLogbook();

private:
    DocumentHost* host_ = nullptr;
    bool changed_ = false;
    HeldFlight held_;
};

// The document of the open logbook (one for the program's run).
LogbookDocument& logbookDocument();

}  // namespace vs
