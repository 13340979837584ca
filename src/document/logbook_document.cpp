#include "document/logbook_document.h"

#include "app/config.h"
#include "document/logbook_files.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/yes_no_cancel.h"
#include "logbook/logbuch.h"
#include "places/places_settings.h"

namespace vs {

DocumentHost::~DocumentHost() = default;

namespace {

// The question's first line: what happens, then "Not saved yet:".
constexpr int kTextEndsNotSaved = 97100;
constexpr int kTextOpensNotSaved = 97101;
constexpr int kTextNewNotSaved = 97102;
// Its lines, one for each thing at stake.
constexpr int kTextLogbookChanges = 97103;
constexpr int kTextLogbookWithoutFile = 97104;
constexpr int kTextEditInHand = 97105;
constexpr int kTextHeldFlight = 97106;
constexpr int kTextPlacesChanges = 97107;
constexpr int kTextPlaceListHeld = 97108;
// "Nothing of the logbook waits to be saved."
constexpr int kTextNothing = 97109;
// The buttons: Save and ... / ... without saving, beside Cancel.
constexpr int kTextSaveAndOpen = 97110;
constexpr int kTextOpenWithoutSaving = 97111;
constexpr int kTextSaveAndCreate = 97112;
constexpr int kTextCreateWithoutSaving = 97113;
constexpr int kTextSaveAndEnd = 95000;
constexpr int kTextEndWithoutSaving = 95001;
constexpr int kTextCancel = 10076;
constexpr int kTextEndCaption = 12142;
constexpr int kTextOpenCaption = 12170;
constexpr int kTextNewCaption = 49220;
// "The changes could not be saved. Save them ... now and end, end without them, or stay?"
constexpr int kTextQuietSaveFailed = 98761;

// Answers everything as a program that shows no window: nothing in hand, nothing held.
class NoHost : public DocumentHost {
public:
    QString describeEditInHand() const override { return {}; }
    void keepEditInHand() override {}
    void dropEditInHand() override {}
    QStringList placeListsHeld() const override { return {}; }
    void showLogbook(const std::shared_ptr<Logbuch>&) override {}
    void changesShown() override {}
    void refreshBrowser(bool) override {}
    void prepareFlightList() override {}
    QString currentFlightId() const override { return {}; }
    void returnToFlight(const QString&, bool) override {}
    void setCaption() override {}
    FlightSet getSelectedFlights(const QString&, bool, bool, bool, bool) override { return FlightSet(); }
    void dropFiles(const QStringList&) override {}
    bool quiet() const override { return false; }
    void showReport(const QString&, const QString&) override {}
};

NoHost& noHost() {
    static NoHost host;
    return host;
}

QString logbookName(const LogbuchPtr& logbook) {
    const QString path = logbook ? logbook->actualPath() : QString();
    return path.isEmpty() ? QString() : ohneExt(stripDir(path, true));
}

}  // namespace

LogbookDocument& logbookDocument() {
    static LogbookDocument document;
    return document;
}

void LogbookDocument::setHost(DocumentHost* host) {
    host_ = host;
}

void LogbookDocument::reset() {
    changed_ = false;
    held_ = HeldFlight();
}

void LogbookDocument::windowsClosed() {
    held_.logbookGivenUp();
    host_ = nullptr;
}

DocumentHost& LogbookDocument::host() const {
    return host_ ? *host_ : noHost();
}

void LogbookDocument::setChanged(bool changed) {
    changed_ = changed;
    host().changesShown();
}

bool LogbookDocument::placesChanged() const {
    return vs::placesChanged();
}

void LogbookDocument::setPlacesChanged(bool changed) {
    vs::setPlacesChanged(changed);
    host().changesShown();
}

Stakes LogbookDocument::stakes(Leaving why) const {
    Stakes s;
    const LogbuchPtr logbook = mainLogbuch();
    if (changed_ && logbook) {
        s.logbookChanges = logbookName(logbook);
        s.logbookWithoutFile = s.logbookChanges.isEmpty();
    }
    s.editInHand = host().describeEditInHand();
    if (held_.cut()) s.heldFlight = held_.description();
    // The place lists stay with the program when another logbook opens.
    if (why == Leaving::End) {
        s.places = placesChanged();
        s.placeLists = host().placeListsHeld();
    }
    return s;
}

namespace {

// What the question says: what happens, then one line for each thing at stake.
QString questionText(Leaving why, const QString& next, const Stakes& s, const QString& preface) {
    QString text = preface;
    if (!text.isEmpty()) text += QStringLiteral("\r\n\r\n");
    switch (why) {
    case Leaving::End: text += pdbTxt(kTextEndsNotSaved); break;
    case Leaving::Open: text += pdbTxt1(kTextOpensNotSaved, next); break;
    case Leaving::New: text += pdbTxt1(kTextNewNotSaved, next); break;
    }
    text += QStringLiteral("\r\n");
    const auto line = [&text](const QString& what) { text += QStringLiteral("\r\n") + what; };
    if (s.logbookWithoutFile) line(pdbTxt(kTextLogbookWithoutFile));
    else if (!s.logbookChanges.isEmpty()) line(pdbTxt1(kTextLogbookChanges, s.logbookChanges));
    if (!s.editInHand.isEmpty()) line(pdbTxt1(kTextEditInHand, s.editInHand));
    if (!s.heldFlight.isEmpty()) line(pdbTxt1(kTextHeldFlight, s.heldFlight));
    if (s.places) line(pdbTxt(kTextPlacesChanges));
    for (const QString& list : s.placeLists) line(pdbTxt1(kTextPlaceListHeld, list));
    if (!s.any()) line(pdbTxt(kTextNothing));
    return text;
}

}  // namespace

bool LogbookDocument::leave(Leaving why, const QString& next) {
    VS_SCOPE("LOGBOOKDOCUMENT:LEAVE");
    const Stakes s = stakes(why);
    if (!s.any()) return true;
    // Started quiet, the end saves as SAVE does, without a question of its own; only what that
    // could not keep (a save cancelled or failed) is asked about, never given up unasked. The
    // place lists of the places windows cannot be saved so: they are asked about.
    if (why == Leaving::End && host().quiet() && s.placeLists.isEmpty()) {
        host().keepEditInHand();
        LogbookFiles(*this).save();
        if (!changed_ && !placesChanged()) return true;
        const int answer = yesNoCancelBox(pdbTxt(kTextQuietSaveFailed), pdbTxt(kTextEndCaption),
                                          {pdbTxt(kTextSaveAndEnd), pdbTxt(kTextEndWithoutSaving), pdbTxt(kTextCancel)});
        return carryOut(answer == mb::kIdYes ? LeaveAnswer::Save
                        : answer == mb::kIdNo ? LeaveAnswer::DontSave
                                              : LeaveAnswer::Cancel,
                        why);
    }
    return carryOut(ask(why, next), why);
}

LeaveAnswer LogbookDocument::ask(Leaving why, const QString& next, const QString& preface) {
    int caption = kTextEndCaption;
    QStringList buttons{pdbTxt(kTextSaveAndEnd), pdbTxt(kTextEndWithoutSaving), pdbTxt(kTextCancel)};
    if (why == Leaving::Open) {
        caption = kTextOpenCaption;
        buttons = {pdbTxt(kTextSaveAndOpen), pdbTxt(kTextOpenWithoutSaving), pdbTxt(kTextCancel)};
    } else if (why == Leaving::New) {
        caption = kTextNewCaption;
        buttons = {pdbTxt(kTextSaveAndCreate), pdbTxt(kTextCreateWithoutSaving), pdbTxt(kTextCancel)};
    }
    // Escape and the box's close are Cancel: the pilot stays, and nothing has changed.
    const int answer =
        yesNoCancelBox(questionText(why, next, stakes(why), preface), properPdbTxt(caption), buttons);
    VS_TRACE(QStringLiteral("leave"), static_cast<int>(why), answer);
    return answer == mb::kIdYes ? LeaveAnswer::Save : answer == mb::kIdNo ? LeaveAnswer::DontSave : LeaveAnswer::Cancel;
}

bool LogbookDocument::carryOut(LeaveAnswer answer, Leaving why) {
    switch (answer) {
    case LeaveAnswer::Cancel: return false;
    case LeaveAnswer::Save:
        // Another logbook takes the place of this one only: the place list is saved when it
        // is asked about, at the end.
        return why == Leaving::End ? saveAllChanged() : saveLogbook();
    case LeaveAnswer::DontSave:
        if (why == Leaving::End) giveUp();
        return true;
    }
    return false;
}

bool LogbookDocument::saveAllChanged() {
    // The edit goes into its flight first: then it is one of the changes saved.
    host().keepEditInHand();
    return LogbookFiles(*this).saveAllChanged();
}

bool LogbookDocument::saveLogbook() {
    host().keepEditInHand();
    return LogbookFiles(*this).saveLogbookChanges();
}

void LogbookDocument::giveUp() {
    host().dropEditInHand();
    // What was written for flights that are not saved names no flight once it is given up.
    if (const LogbuchPtr logbook = mainLogbuch()) logbook->removeUnsavedFlightFiles();
}

void LogbookDocument::activate(const std::shared_ptr<Logbuch>& logbook) {
    VS_SCOPE("SDILOGBUCH:_ACTIVATELOGBUCH");
    if (!logbook) return;
    if (const LogbuchPtr previous = mainLogbuch(); previous && previous != logbook) {
        // What leave() asked about is saved or given up by now: an edit still in the editor
        // belongs to the logbook that goes.
        host().dropEditInHand();
        // A flight cut from the logbook given up goes as one deleted from it: its files lie
        // in that logbook's flight folder, and a paste here would bring it without them.
        held_.logbookGivenUp();
        // The logbook given up keeps nothing that only its unsaved flights named.
        previous->removeUnsavedFlightFiles();
    }
    setMainLogbuch(logbook);
    currentConfig()->logbuchPath = logbook->actualPath();
    VS_TRACE(QStringLiteral("activated"), logbook->actualPath());
    logbook->recalc(true, true);
    host().showLogbook(logbook);
    changed_ = false;
    host().changesShown();
    host().setCaption();
}

}  // namespace vs
