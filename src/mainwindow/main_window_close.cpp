// The main window's close: its question about the changes, and a close that comes while work
// is in hand (a command behind its progress box, which lets the close through) or while a
// modal box holds the window.

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QList>
#include <QScopedValueRollback>
#include <QTimer>
#include <utility>

#include "app/debug_flags.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/yes_no_cancel.h"
#include "logbook/logbuch.h"
#include "mainwindow/logbook_files.h"
#include "mainwindow/main_window.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "ui/window_manager.h"

namespace vs {

namespace {
// "A command is still at work. Stop it at its next safe point and end the program? ..."
constexpr int kTextEndDuringWork = 99950;
// How often a close held by a box looks whether the box is gone.
constexpr int kUnblockWatchMs = 100;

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

void SdiLogbuch::keepEditInHand() {
    if (editor_) editor_->keepEditInHand();
}

void SdiLogbuch::dropEditInHand() {
    if (editor_) editor_->dropEditInHand();
}

bool SdiLogbuch::queryClose() {
    if (const DebugFlags* flags = debugFlags(); flags && flags->developerMode) return true;
    // A value typed into the editor and not yet written into its flight is a change of the
    // logbook the end asks about, not one it drops.
    if (!changed_ && !placesChanged() && !editInHand()) return true;
    const QScopedValueRollback<bool> asking(closeAsking_, true);
    if (quiet()) {
        keepEditInHand();
        LogbookFiles(*this).save();
        if (!changed_ && !placesChanged()) return true;
        // The quiet save failed or was cancelled: the changes are not given up unasked.
        // Saving to the own files, ending without them, or staying (also Escape).
        const int answer = yesNoCancelBox(pdbTxt(98761), pdbTxt(12142),
                                          {pdbTxt(95000), pdbTxt(95001), pdbTxt(10076)});
        if (answer == mb::kIdNo) return endWithoutSaving();
        return answer == mb::kIdYes && LogbookFiles(*this).saveAllChanged();
    }
    // One question, its buttons saying what they do: save and end, end without saving, or
    // stay (also Escape).
    const int answer = yesNoCancelBox(pdbTxt(12141), pdbTxt(12142),
                                      {pdbTxt(95000), pdbTxt(95001), pdbTxt(10076)});
    if (answer == mb::kIdNo) return endWithoutSaving();
    if (answer != mb::kIdYes) return false;
    keepEditInHand();
    // A save that failed or was cancelled keeps the window open: nothing is lost.
    return LogbookFiles(*this).saveAllChanged();
}

bool SdiLogbuch::endWithoutSaving() {
    dropEditInHand();
    // What was written for flights that are not saved names no flight once the program ends.
    if (const LogbuchPtr logbook = mainLogbuch()) logbook->removeUnsavedFlightFiles();
    return true;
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
    // A place list that a places window alone holds goes with the program: asked before the
    // logbook's question and before anything is saved or dropped, so that staying loses nothing.
    if (!placeListsMayGo()) {
        endAfterWork_ = EndAfterWork::None;
        event->ignore();
        return;
    }
    bool ends = false;
    switch (std::exchange(endAfterWork_, EndAfterWork::None)) {
        case EndAfterWork::Save:
            keepEditInHand();
            ends = LogbookFiles(*this).saveAllChanged();
            break;
        case EndAfterWork::Discard: ends = endWithoutSaving(); break;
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
    int answer = mb::kIdCancel;
    {
        const QScopedValueRollback<bool> asking(closeAsking_, true);
        answer = yesNoCancelBox(pdbTxt(kTextEndDuringWork), pdbTxt(12142),
                                {pdbTxt(95000), pdbTxt(95001), pdbTxt(10076)});
    }
    if (answer == mb::kIdCancel) {
        // The work goes on as it was; the close that waited for it is given up.
        closeWaiting_ = false;
        return;
    }
    stopWorkForTheEnd(answer == mb::kIdYes ? EndAfterWork::Save : EndAfterWork::Discard);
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

void SdiLogbuch::setUpCloseWatches() {
    unblockWatch_ = new QTimer(this);
    unblockWatch_->setObjectName(QStringLiteral("closeAfterBoxes"));
    unblockWatch_->setInterval(kUnblockWatchMs);
    connect(unblockWatch_, &QTimer::timeout, this, [this] {
        if (QApplication::activeModalWidget()) return;
        unblockWatch_->stop();
        if (isVisible()) close();
    });
}

void SdiLogbuch::closeBlocked() {
    if (closeDisabled_) {
        if (closeRefusal_) closeRefusal_();
        return;
    }
    // The close's own question holds the window: that close is answered there.
    if (closeAsking_ || manager_->closing()) return;
    unblockWatch_->start();
}

}  // namespace vs
