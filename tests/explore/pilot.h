#pragma once
// The random pilot: drives the running program only through the X server, by a seeded random
// choice among what its windows offer (every menu command, tool bar button and accelerator,
// the lists' rows with and without Ctrl and Shift, type-ahead, the filter box, the buttons
// of whatever box is up, Esc, Enter and Tab, each window's close and minimise), also while a
// command runs and while boxes are up. After every step he waits until the screen is still
// and checks what must always hold; the first rule that breaks ends the exploration with
// the seed and the steps so far.
//
// The pilot works from a timer and never waits inside his own step: a command he starts runs
// in the program's own event loops, and he acts inside them, as a pilot's clicks arrive
// while the program is busy.

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <random>

#include "file_rules.h"
#include "input_watch.h"
#include "place_record.h"
#include "reach.h"
#include "step.h"
#include "tick_record.h"

class QWidget;

namespace vs {
class SdiLogbuch;
}

namespace vs::explore {

struct Options {
    quint64 seed = 1;
    int steps = 0;       // 0: no limit
    int seconds = 0;     // 0: no limit
    QString replay;      // a record to play again
    bool keepGoing = false;  // a broken rule is told and the pilot goes on (a survey)
    QString out;         // the record, the report and the screen shots go here
    QString programFolder;
    QString incoming;    // the files the pilot gives file dialogs
    QStringList outside; // folders whose files must not change
    // Seeds flown side by side share the menus out: this one is shareIndex of shareCount.
    int shareIndex = 0;
    int shareCount = 1;
};

// The command a key would start where the keyboard is now (or in the window given, once the
// pilot has clicked it): an action of the focused widget or its parents with that shortcut.
QString commandOfKey(const QString& keys, QWidget* in = nullptr);

// What the pilot's answer to a question (the step, made in that box on that part of it) does
// with what he typed: drops it (No, Discard, "End without saving"), takes the whole way back
// (Cancel, Escape, the box's ✕), or neither. Where the program takes Escape or the ✕ for
// another answer, that is its fault to tell.
enum class Answer { Other, Drops, Back };
Answer answerOf(const Step& step, QWidget* target, QWidget* part);

// Whether a box or a notice is up now that was not as the pilot made his choice: a word of the
// program's he saw about it (one left up from before says nothing of it).
bool boxCameUp(const QList<QPointer<QWidget>>& upBefore);

// The exploration across the program's starts: the seed, the record, the rules' state.
class Session {
public:
    explicit Session(const Options& options);
    ~Session();
    const Options& options() const { return options_; }
    std::mt19937_64& random() { return random_; }
    int nextNumber() { return ++steps_; }
    int steps() const { return steps_; }
    // The number of the step recorded last, played again or new.
    int lastStep() const { return lastStep_; }
    int run() const { return run_; }
    void beginRun() { ++run_; }
    // Whether the next start loads the saved window layout (a third of them; a record's as it
    // was), and this one did.
    bool layoutAtNextStart();
    bool layoutAtStart() const { return layoutAtStart_; }
    qint64 elapsedMs() const { return clock_.elapsed(); }
    bool budgetSpent() const;
    void record(const Step& step);
    void note(const QString& line);  // into the report as it goes
    // The first broken rule ends the exploration (going on, lastOne ends it all the same).
    void breakRule(const QString& rule, bool lastOne = false);
    // The rule that ended the exploration; empty while it goes on.
    QString broken() const { return broken_; }
    // Every rule seen broken, also those the pilot went on after.
    const QStringList& brokenRules() const { return brokenRules_; }
    // Whether the rule (but for its numbers) was told broken already: going on, a rule that
    // stays broken is told once.
    bool told(const QString& rule) const;
    bool replaying() const { return !replay_.isEmpty(); }
    // The next step of the record to play again, or nullptr at its end.
    const Step* peekReplayed() const;
    const Step* takeReplayed();
    FileRules& files() { return files_; }
    TickRecord& ticks() { return ticks_; }
    PlaceRecord& places() { return places_; }
    Reach& reach() { return reach_; }
    // Whether a menu entry was tried before in this exploration.
    bool tried(const QString& entry) const { return tried_.contains(entry); }
    void noteTried(const QString& entry) { tried_.insert(entry); }
    // Whether the entry set work going (a progress box came) when it was tried.
    bool setWorkGoing(const QString& entry) const { return working_.contains(entry); }
    void noteWorkGoing(const QString& entry) { working_.insert(entry); }
    // Whether the entry opened a window of its own (the places window, the map) when it was tried.
    bool openedWindow(const QString& entry) const { return opening_.contains(entry); }
    void noteOpenedWindow(const QString& entry) { opening_.insert(entry); }
    // The places the program held when the pilot last looked: at an idle moment, and as its
    // event loop ends.
    int placesHeld = -1;
    FileRules::Open openAtIdle;
    // The values the pilot typed into flights' fields and has not let go of: each is in the
    // editor or its flight while the logbook is open, and in its file once it was left, unless
    // his answer to a question dropped it (mayDrop) and he did not take the way back.
    QList<FileRules::TypedValue> typedValues;

private:
    Options options_;
    std::mt19937_64 random_;
    QElapsedTimer clock_;
    int steps_ = 0;
    int lastStep_ = 0;
    int run_ = 0;
    bool layoutAtStart_ = false;
    QFile record_;
    QFile report_;
    QString broken_;
    QStringList brokenRules_;
    QList<Step> replay_;
    qsizetype replayAt_ = 0;
    FileRules files_;
    TickRecord ticks_;
    PlaceRecord places_;
    Reach reach_;
    QSet<QString> tried_;
    QSet<QString> working_;
    QSet<QString> opening_;
};

// The pilot during one start of the program.
class Pilot : public QObject {
    Q_OBJECT
public:
    Pilot(Session& session, SdiLogbuch& window);
    ~Pilot() override;
    // Until the program ends.
    void start();
    // The end the pilot asked for is under way.
    bool ending() const { return ending_; }
    // How many times the pilot found the program idle and held it to his record.
    qint64 idleChecks() const { return idleChecks_; }

private:
    // One small action of a step: done once its condition holds (or its time is up).
    struct Act {
        std::function<bool()> ready;  // may it be done now
        std::function<void()> doIt;
        int waitMs = 3000;            // how long it may wait for its condition
        QString waitingFor;           // said in the report when it never came
    };
    enum class Phase { Choosing, Acting, Settling };

    void tick();
    // The report tells when a fault planted for the proof ran its code.
    void noteFaultRan();
    void choose();
    void act();
    void settle();
    void check();
    Step pickStep();
    void plan(const Step& step);
    Step endingStep();
    // The step's effect on the ticks, as the pilot expects it; it counts once the step's input
    // has gone out (reached()), the key pressed during the work once that has.
    void noteChoiceOnTheList(const Step& step);
    struct TickChoice {
        QString what;
        ListView then;
        TickRecord::Outcome outcome;
        Ticks removable;
        bool blocked = false;
        bool duringWork = false;
    };
    // The title of the question whose answer last let typed values go.
    QString droppedIn_;
    QList<TickChoice> stepChoices_;
    QList<TickChoice> thenChoices_;
    void reached(QList<TickChoice>& choices);
    bool stepReached_ = false;
    QPair<QString, QString> reachOf(const Step& step) const;
    QPair<QString, QString> stepReach_;
    // The step's effect on the program's places, counted once its input has gone out.
    struct PlaceChoice {
        QString what;
        PlaceRecord::Effect effect;
        PlaceSet chosen;
        bool blocked = false;
        bool duringWork = false;
    };
    QList<PlaceChoice> placeChoices_;
    void notePlaceChoice(const Step& step);
    // A place or airspace dialog the pilot typed into: the fields he typed, and once he gave it
    // with its OK, what they held then. Each reads back from the place the program keeps, or a
    // box said why not.
    struct PlaceTyping {
        QPointer<QWidget> dialog;
        QStringList fields;              // the fields' names (reach.h)
        QHash<QString, QString> given;   // each field's text at the OK
        QString name, area;              // the place's, as the dialog named it at the OK
        bool airspace = false;
        bool accepted = false;
    };
    QList<PlaceTyping> placeTypings_;
    void notePlaceTyping(QWidget* field);
    QString checkPlaceTypings();
    // What the flights' values the pilot typed hold now: in the editor or the flight while the
    // logbook is open, in its file once it was left.
    QString checkTypedValues();

    // The program's note of a refused choice: shown anew, or kept up by another refusal.
    void watchRefusals();
    QPointer<QWidget> refusalNote_;
    int refusalNoteLeft_ = 0;
    // A command the pilot let work on the marked flights changes no other flight.
    void noteChosenFlights(const Step& step);
    void openScope(const QString& what, const Ticks& chosen);
    QString checkCommandScope();
    QString checkWrittenFiles(const ListView& now);
    // The places window's map shows no place the program no longer holds.
    QString checkPlacesMap();
    // A flight cut and pasted comes back with its track (a checksum of it, by the flight's
    // logbook, day and start), or a box says why not.
    QString checkPastedTracks(const ListView& now);
    QHash<QString, QByteArray> cutTracks_;
    // The flight the list held as cut at the last look: a flight cut anew (a copy of the same
    // day and start, say) goes with the track it has then.
    std::weak_ptr<Flight> lastHeld_;
    Ticks lastFlights_;
    const void* lastLogbook_ = nullptr;
    // A box or notice that came up since the last idle moment (not one left up from before):
    // a word the pilot saw.
    bool boxCameSinceIdle_ = false;
    QList<QPointer<QWidget>> boxesAtStep_;
    // A step since the last idle moment aimed at the flight editor (its buttons, a key there):
    // what the editor shows then is the pilot's doing.
    bool editorStepSinceIdle_ = false;
    // The fields the pilot typed into since the last idle moment, with what they held before.
    QList<QPair<QPointer<QWidget>, QString>> typedFields_;
    void noteTypedValues();
    void noteTypedValue(QWidget* field);
    CommandScope scope_;
    ListView listNow() const;
    // The program's place list as it holds it now.
    PlaceView placesNow() const;
    // The flight in that row of the flight list, by its name; empty for another list.
    QString flightRowName(QWidget* view, int row) const;
    bool idle() const;
    // Work in hand: a command runs (also while it waits on the answer to its question), or its
    // progress box shows.
    bool working() const;
    // Work going on behind a progress box.
    bool progressUp() const;
    void failWith(const QString& rule, bool lastOne = false);

    // Choices (choices.cpp).
    struct Candidate {
        double weight;
        Step step;
    };
    QList<Candidate> candidates();
    void menuChoices(QWidget* window, QList<Candidate>& out, double weight);
    // Whether a menu entry is among those this seed gets round to first.
    bool ownShare(const QString& entry) const;
    void popupChoices(QList<Candidate>& out);
    void boxChoices(QWidget* box, QList<Candidate>& out);
    void fileDialogChoices(QWidget* dialog, QList<Candidate>& out);
    void windowChoices(QWidget* window, QList<Candidate>& out, double weight);
    void listChoices(QWidget* window, QList<Candidate>& out, double weight);
    void keyChoices(QWidget* window, QList<Candidate>& out, double weight);
    void frameChoices(QWidget* window, QList<Candidate>& out, double weight);
    void dropChoices(QWidget* window, QList<Candidate>& out, double weight);
    // A few files of one of the pilot's folders that match the patterns (all without).
    QPair<QString, QStringList> pickFiles(const QStringList& patterns, int most);
    QString sampleText(int kind);
    int randomInt(int below);
    double randomUnit();

    Session& session_;
    QPointer<SdiLogbuch> window_;
    std::unique_ptr<InputWatch> inputWatch_;
    QTimer timer_;
    Phase phase_ = Phase::Choosing;
    QList<Act> acts_;
    QElapsedTimer actClock_;
    QElapsedTimer settleClock_;
    QElapsedTimer stillClock_;
    QString lastScreen_;
    Step current_;   // the step done last
    QList<Step> recent_;  // the last few steps, which the pilot's habits follow on from
    bool workNoted_ = false;  // the work the current step set going is in the report
    QList<QPointer<QWidget>> windowsBefore_;  // the windows of their own open before the step
    bool inTick_ = false;
    qint64 ticks_ = 0;      // the pilot's ticks so far: each is a turn of the program's event loop
    qint64 clickTick_ = 0;  // the tick of the last click with a key held
    bool ending_ = false;
    // A cut or delete of flights was chosen and may still ask which flights (all of the
    // logbook among them).
    bool removalAsking_ = false;
    int endingTries_ = 0;
    QElapsedTimer endingClock_;
    qint64 lastStepMs_ = 0;
    qint64 replayedAtMs_ = 0;   // when the record's step before was made
    qint64 lastEndingCloseMs_ = 0;
    qint64 idleChecks_ = 0;
    QString pendingRule_;  // a rule seen broken once, looked at again before it counts
    int pendingRuleSeen_ = 0;
};

}  // namespace vs::explore
