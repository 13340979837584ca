// The main window's close: its question about the changes, and a close that comes while work
// is in hand (a command behind its progress box, which lets the close through) or while a
// modal box holds the window.

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QList>
#include <QScopedValueRollback>
#include <utility>

#include "app/debug_flags.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "document/logbook_document.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "mainwindow/main_window.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "ui/window_manager.h"

namespace vs {

namespace {
// "A command is still at work. Stop it at its next safe point and end the program? ..."
constexpr int kTextEndDuringWork = 99950;
// "a new flight", the edit in hand of a flight not in the logbook yet.
constexpr int kTextNewFlight = 97119;
// "The program does not end while this window waits for an answer: ..."
constexpr int kTextCloseUnderABox = 97120;

QList<DlgProcess*> progressBoxes() {
    QList<DlgProcess*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<DlgProcess*>(w)) boxes.append(box);
        boxes += w->findChildren<DlgProcess*>();
    }
    return boxes;
}

// A progress box shown whose cancel stops the work now.
bool workCanStop() {
    for (DlgProcess* box : progressBoxes())
        if (box->isVisible() && box->stoppable()) return true;
    return false;
}
}  // namespace

bool SdiLogbuch::editInHand() const { return editor_ && editor_->editInHand(); }

QString SdiLogbuch::describeEditInHand() const {
    if (!editInHand()) return {};
    const FlightPtr flight = editor_->flight();
    // A flight not in the logbook yet (a new one being entered) is named by the editor's
    // values as they are written into it.
    return flight ? infoZeile(*flight) : pdbTxt(kTextNewFlight);
}

void SdiLogbuch::keepEditInHand() {
    if (editor_) editor_->keepEditInHand();
}

void SdiLogbuch::dropEditInHand() {
    if (editor_) editor_->dropEditInHand();
}

bool SdiLogbuch::queryClose() {
    if (const DebugFlags* flags = debugFlags(); flags && flags->developerMode) return true;
    const QScopedValueRollback<bool> asking(closeAsking_, true);
    // One question about everything the end would lose; Escape and its close are Cancel.
    return logbookDocument().leave(Leaving::End);
}

void SdiLogbuch::closeEvent(QCloseEvent* event) {
    VS_SCOPE("SDILOGBUCH:CLOSE");
    if (closeDisabled_) {
        event->ignore();
        if (closeRefusal_) closeRefusal_();
        return;
    }
    // Its own question is up: the close asked for already.
    if (closeAsking_) {
        event->ignore();
        return;
    }
    // A command at work (its progress box lets this close through) still points into the
    // list and the editor. The close command itself is no such work.
    if (WorkInHand::running() > (closeCommandRunning_ ? 1 : 0)) {
        event->ignore();
        closeDuringWork();
        return;
    }
    bool ends = false;
    switch (std::exchange(endAfterWork_, EndAfterWork::None)) {
        // Answered while the work was in hand: carried out now that it has stopped.
        case EndAfterWork::Save: ends = logbookDocument().carryOut(LeaveAnswer::Save, Leaving::End); break;
        case EndAfterWork::Discard: ends = logbookDocument().carryOut(LeaveAnswer::DontSave, Leaving::End); break;
        default: ends = queryClose(); break;
    }
    if (!ends) {
        event->ignore();
        return;
    }
    manager_->setClosing(true);
    storePlacement();
    browser_.reset();
    editor_.reset();
    QMainWindow::closeEvent(event);
    event->accept();
    if (quitOnClose_) QCoreApplication::exit(0);
}

void SdiLogbuch::closeDuringWork() {
    // Answered already: the work is being stopped, and the window ends after it.
    if (endAfterWork_ != EndAfterWork::None) return;
    if (!closeWaiting_) {
        closeWaiting_ = true;
        WorkInHand::whenDone(this, [this] {
            if (!std::exchange(closeWaiting_, false)) return;
            close();
        });
    }
    // Ends that ask nothing (changes saved quietly, or none kept at all) stop the work at once.
    const DebugFlags* flags = debugFlags();
    if (quiet() || (flags && flags->developerMode)) {
        stopWorkForTheEnd(EndAfterWork::Ask);
        return;
    }
    // Work that cannot be stopped now is waited for: the question comes once it can be (a
    // progress box or its cancel button shows, see eventFilter), or after it.
    askWhenWorkCanStop();
}

void SdiLogbuch::askWhenWorkCanStop() {
    if (!closeWaiting_ || endAfterWork_ != EndAfterWork::None || closeAsking_) return;
    if (workCanStop() && !QApplication::activeModalWidget()) askBeforeTheWorkEnds();
}

void SdiLogbuch::askBeforeTheWorkEnds() {
    // The work waits at its safe point for the answer: the question is asked from inside it.
    // It names what the end would lose, as every end does.
    LeaveAnswer answer = LeaveAnswer::Cancel;
    {
        const QScopedValueRollback<bool> asking(closeAsking_, true);
        answer = logbookDocument().ask(Leaving::End, {}, pdbTxt(kTextEndDuringWork));
    }
    if (answer == LeaveAnswer::Cancel) {
        // The work goes on as it was; the close that waited for it is given up.
        closeWaiting_ = false;
        return;
    }
    stopWorkForTheEnd(answer == LeaveAnswer::Save ? EndAfterWork::Save : EndAfterWork::Discard);
}

void SdiLogbuch::stopWorkForTheEnd(EndAfterWork end) {
    VS_TRACE(QStringLiteral("the close stops the work in hand"));
    endAfterWork_ = end;
    // Where the work offers it, as its cancel button; a later phase's box is cancelled as it
    // shows (eventFilter). The work says how far it came.
    cancelProgressBoxes();
}

void SdiLogbuch::cancelProgressBoxes() {
    for (DlgProcess* box : progressBoxes())
        if (box->isVisible()) box->requestCancel();
}

void SdiLogbuch::closeBlocked() {
    if (closeDisabled_) {
        if (closeRefusal_) closeRefusal_();
        return;
    }
    // The close's own question holds the window: that close is answered there.
    if (closeAsking_ || manager_->closing()) return;
    // Refused, with a word beside the box: kept and carried out once the box is gone, it
    // would end the program long after the pilot pressed it, with whatever he did meanwhile.
    VS_TRACE(QStringLiteral("close refused: a box holds the window"));
    showNoteBesideTheBox(pdbTxt(kTextCloseUnderABox));
}

}  // namespace vs
