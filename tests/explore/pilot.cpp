#include "pilot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCryptographicHash>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTextStream>
#include <QToolButton>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unistd.h>

#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "places/location_list.h"
#include "ui/boxes_in_front.h"
#include "ui/choice_dialog.h"
#include "ui/dialog_window.h"
#include "ui/file_name_edit.h"
#include "ui/menus/command_registry.h"
#include "ui/progress_dialog.h"
#include "windows/flightlist/filter_box.h"
#include "windows/flightlist/flight_grid_view.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"
#include "windows/editors/flight_editor.h"
#include "dialogs/places/dlg_locations.h"
#include "ui/browser_control.h"
#include "ui/web/web_engine.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "screen_rules.h"
#include "x_desktop.h"
#include "x_input.h"

namespace vs::explore {

namespace {

constexpr int kTickMs = 40;
constexpr int kStillMs = 400;        // the screen still this long counts as settled
constexpr int kMostSettleMs = 4000;  // a screen that keeps changing is looked at after this
// The program takes the pilot's input within this; the sanitizers make it three times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kInputMs = 15000;
#else
constexpr int kInputMs = 5000;
#endif
constexpr int kEndMs = 90000;        // the program must end within this once asked

// Told by the input watch on its own thread: the report gets the rule and where the program
// stands (the main thread's stack, by the debugger when there is one), and the run ends.
void endUntaken(const Session* session, qint64 silentMs) {
    const QString report = session->options().out + QStringLiteral("/report.txt");
    const QByteArray line = QStringLiteral("BROKEN after step %1: the program took none of the pilot's input for %2 ms\n")
                                .arg(session->lastStep())
                                .arg(silentMs)
                                .toLocal8Bit();
    if (FILE* f = fopen(report.toLocal8Bit().constData(), "a")) {
        fputs(line.constData(), f);
        fclose(f);
    }
    fprintf(stderr, "EXPLORE %s", line.constData());
    const QByteArray command =
        QStringLiteral("gdb -batch -p %1 -ex 'thread apply 1 bt 40' >>'%2' 2>&1").arg(getpid()).arg(report).toLocal8Bit();
    if (system(command.constData()) != 0) fprintf(stderr, "no stack: gdb did not run\n");
    _exit(4);
}

bool isProgress(const QWidget* w) { return qobject_cast<const DlgProcess*>(w) != nullptr; }

// The program's windows of their own shown now (tool windows beside the main window: the
// places window, the map), not its boxes.
QList<QWidget*> toolWindows() {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<DlgDialogWindow*>(w); d && d->isVisible() && !d->isModal()) windows << w;
    return windows;
}

QString screenSignature() {
    QStringList parts;
    for (const ShownWindow& w : stackedWindows())
        parts << QStringLiteral("%1:%2,%3,%4,%5:%6")
                     .arg(quintptr(w.widget))
                     .arg(w.frame.x())
                     .arg(w.frame.y())
                     .arg(w.frame.width())
                     .arg(w.frame.height())
                     .arg(w.shown);
    parts << QString::number(quintptr(keyboardWindow())) << QString::number(quintptr(QApplication::activePopupWidget()))
          << QString::number(quintptr(QApplication::activeModalWidget()));
    return parts.join(QLatin1Char(';'));
}

QPoint centreOf(const QWidget* w, const QPointF& at = {0.5, 0.5}) {
    return w->mapToGlobal(QPoint(int(w->width() * at.x()), int(w->height() * at.y())));
}

// The entry of a menu that a step names: its command (object name) or its text.
QAction* entryOf(const QList<QAction*>& actions, const QString& id) {
    for (QAction* a : actions)
        if (!a->isSeparator() && (a->objectName() == id || (a->objectName().isEmpty() && plainText(a->text()) == id)))
            return a;
    return nullptr;
}

Qt::KeyboardModifiers modifiersOf(const QString& text) {
    Qt::KeyboardModifiers m;
    if (text.contains(QLatin1String("Ctrl"))) m |= Qt::ControlModifier;
    if (text.contains(QLatin1String("Shift"))) m |= Qt::ShiftModifier;
    return m;
}

// What a command over flights changes of a flight: its contest result, its points and distance,
// its airspace check.
QString analysisOf(const Flight& f) {
    QStringList airspaces;
    for (const QVariant& a : f.airspaces()) airspaces << a.toString();
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(f.xcPunkte())
        .arg(f.xcKm())
        .arg(f.airspaceTest())
        .arg(airspaces.join(QLatin1Char(',')))
        .arg(quintptr(f.optimizedIgc().get()));
}

// A point of the window's title bar, where the window manager shows it.
std::optional<QPoint> titleOf(const QWidget* w) {
    if (!w) return std::nullopt;
    for (const ShownWindow& s : stackedWindows())
        if (s.widget == w && s.shown) {
            const int top = w->mapToGlobal(QPoint(0, 0)).y() - s.frame.top();
            if (top > 4) return QPoint(s.frame.left() + s.frame.width() / 3, s.frame.top() + top / 2);
        }
    return std::nullopt;
}

QString flightLabel(const Flight& f) {
    return f.flightDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + f.timeStart() +
           QStringLiteral(" (") + f.igc().section(QLatin1Char('/'), -1) + QLatin1Char(')');
}

}  // namespace

QString commandOfKey(const QString& keys, QWidget* in) {
    const QKeySequence sequence(keys);
    for (QWidget* w = in ? in->focusWidget() : QApplication::focusWidget(); w; w = w->parentWidget())
        for (QAction* a : w->actions())
            if (a->isEnabled() && a->shortcut() == sequence) return a->objectName().toUpper();
    if (QWidget* window = in ? in : QApplication::activeWindow())
        for (QAction* a : window->findChildren<QAction*>())
            if (a->isEnabled() && a->shortcut() == sequence && a->shortcutContext() == Qt::WindowShortcut)
                return a->objectName().toUpper();
    return {};
}

// ---- the session ------------------------------------------------------------------------

Session::Session(const Options& options)
    : options_(options), random_(options.seed), files_(options.programFolder, options.outside) {
    clock_.start();
    record_.setFileName(options.out + QStringLiteral("/steps.jsonl"));
    record_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    report_.setFileName(options.out + QStringLiteral("/report.txt"));
    report_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!options.replay.isEmpty()) {
        QFile in(options.replay);
        if (in.open(QIODevice::ReadOnly))
            for (const QByteArray& line : in.readAll().split('\n'))
                if (!line.trimmed().isEmpty()) replay_ << Step::fromJson(QJsonDocument::fromJson(line).object());
        // The record's folders were temporary ones of its own run: a file dialog's answer
        // goes to the same place in this run's folders.
        for (Step& s : replay_) {
            if (s.kind != QLatin1String("file") || s.target.isEmpty()) continue;
            const qsizetype in = s.target.lastIndexOf(QStringLiteral("/incoming/"));
            const qsizetype exports = s.target.lastIndexOf(QStringLiteral("/exports"));
            if (in >= 0) s.target = options.incoming + s.target.mid(in + 10);
            else if (exports >= 0) s.target = options.programFolder + s.target.mid(exports + 1);
        }
    }
}

Session::~Session() = default;

bool Session::layoutAtNextStart() {
    if (replaying()) {
        const auto start = std::find_if(replay_.begin() + replayAt_, replay_.end(),
                                        [](const Step& s) { return s.kind == QLatin1String("start"); });
        layoutAtStart_ = start != replay_.end() && start->keys == QLatin1String("layout");
    } else {
        layoutAtStart_ = std::uniform_int_distribution<int>(0, 2)(random_) == 0;
    }
    return layoutAtStart_;
}

bool Session::budgetSpent() const {
    if (replaying()) return false;
    if (options_.steps > 0 && steps_ >= options_.steps) return true;
    return options_.seconds > 0 && clock_.elapsed() >= qint64(options_.seconds) * 1000;
}

void Session::record(const Step& step) {
    lastStep_ = step.number;
    record_.write(QJsonDocument(step.toJson()).toJson(QJsonDocument::Compact) + '\n');
    record_.flush();
    note(step.describe());
}

void Session::note(const QString& line) {
    report_.write((QStringLiteral("[%1 s] ").arg(clock_.elapsed() / 1000.0, 0, 'f', 1) + line + QLatin1Char('\n')).toUtf8());
    report_.flush();
}

bool Session::told(const QString& rule) const {
    static const QRegularExpression numbers(QStringLiteral("[0-9]+"));
    const QString kind = QString(rule).remove(numbers);
    return std::any_of(brokenRules_.begin(), brokenRules_.end(),
                       [&kind](const QString& r) { return QString(r).remove(numbers) == kind; });
}

void Session::breakRule(const QString& rule, bool lastOne) {
    if (!broken_.isEmpty()) return;
    brokenRules_ << rule;
    if (options_.keepGoing && !lastOne) {
        note(QStringLiteral("BROKEN after step %1 (the pilot goes on): ").arg(lastStep_) + rule);
        return;
    }
    broken_ = rule;
    note(QStringLiteral("BROKEN after step %1: ").arg(lastStep_) + rule);
}

const Step* Session::peekReplayed() const {
    return replayAt_ < replay_.size() ? &replay_[replayAt_] : nullptr;
}

const Step* Session::takeReplayed() {
    return replayAt_ < replay_.size() ? &replay_[replayAt_++] : nullptr;
}

// ---- the pilot --------------------------------------------------------------------------

Pilot::Pilot(Session& session, SdiLogbuch& window) : session_(session), window_(&window) {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
}

Pilot::~Pilot() = default;

void Pilot::start() {
    session_.beginRun();
    session_.note(QStringLiteral("the program started (start %1%2)")
                      .arg(session_.run())
                      .arg(session_.layoutAtStart() ? QStringLiteral(", with the saved window layout") : QString()));
    session_.ticks().restart();
    session_.places().restart();
    // The record marks each start, so that a replay knows which steps belong to it.
    if (const Step* marker = session_.peekReplayed(); marker && marker->kind == QLatin1String("start")) {
        replayedAtMs_ = session_.takeReplayed()->atMs;
    } else if (!session_.replaying()) {
        Step marker;
        marker.kind = QStringLiteral("start");
        if (session_.layoutAtStart()) marker.keys = QStringLiteral("layout");
        marker.run = session_.run();
        marker.atMs = session_.elapsedMs();
        session_.record(marker);
    }
    const Session* session = &session_;
    inputWatch_ = std::make_unique<InputWatch>(kInputMs, [session](qint64 silentMs) { endUntaken(session, silentMs); });
    inputWatch_->start();
    // The event loop has ended: what the program does at its end is no longer the pilot's to
    // wait for, and the places it holds now are those its end saved (a work the end waited for
    // may have changed them after the last idle moment).
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        inputWatch_->stop();
        // The fault's code may have run in the answer that ended the program.
        noteFaultRan();
        if (const LocationListPtr places = LocationList::globalList()) session_.placesHeld = places->count();
        // So are the flights of the open logbook (an import the end waited for added some).
        if (const LogbuchPtr logbook = mainLogbuch(); logbook && logbook->actualPath() == session_.openAtIdle.path) {
            QStringList tracks;
            for (const FlightPtr& f : logbook->flights())
                if (f) tracks << f->igc().section(QLatin1Char('/'), -1);
            session_.openAtIdle.tracks = tracks;
        }
    });
    lastStepMs_ = session_.elapsedMs();
    settleClock_.start();
    stillClock_.start();
    phase_ = Phase::Settling;
    timer_.start();
}

int Pilot::randomInt(int below) {
    if (below <= 1) return 0;
    return int(std::uniform_int_distribution<int>(0, below - 1)(session_.random()));
}

double Pilot::randomUnit() { return std::uniform_real_distribution<double>(0, 1)(session_.random()); }

void Pilot::noteFaultRan() {
    // A fault planted for the proof (tests/explore/faults) marks where its code ran: the report
    // keeps when, so that a rule broken after it can be told from one broken before.
    if (!qApp->property("plantedFault").toBool()) return;
    qApp->setProperty("plantedFault", false);
    session_.note(QStringLiteral("the planted fault's code ran"));
}

void Pilot::tick() {
    ++ticks_;
    noteFaultRan();
    watchRefusals();
    if (inTick_) return;
    inTick_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{inTick_};
    if (!session_.broken().isEmpty()) {
        // The report holds the broken rule and the steps: nothing of the program's broken
        // state is taken down, which could only add to it.
        _exit(3);
    }
    switch (phase_) {
        case Phase::Choosing: choose(); break;
        case Phase::Acting: act(); break;
        case Phase::Settling: settle(); break;
    }
}

void Pilot::choose() {
    if (ending_ && endingClock_.elapsed() > kEndMs) {
        failWith(QStringLiteral("the program did not end within %1 s of the pilot's close").arg(kEndMs / 1000), true);
        return;
    }
    Step step;
    const Step* replayed = session_.replaying() ? session_.peekReplayed() : nullptr;
    // A record played again: its steps of this start in their order; without one, or past it,
    // the pilot's own choice.
    if (replayed && replayed->run == session_.run()) {
        step = *session_.takeReplayed();
    } else {
        if (!ending_ && (session_.budgetSpent() || (session_.replaying() && (!replayed || replayed->run > session_.run())))) {
            ending_ = true;
            endingClock_.start();
            session_.note(QStringLiteral("the pilot ends the program"));
        }
        step = ending_ ? endingStep() : pickStep();
        step.number = session_.nextNumber();
        step.run = session_.run();
        step.atMs = session_.elapsedMs();
    }
    current_ = step;
    stepChoices_.clear();
    thenChoices_.clear();
    placeChoices_.clear();
    // The boxes and notices up as the pilot makes his choice: one that comes later is a word he
    // saw about it.
    boxesAtStep_.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QMessageBox*>(w) || isNotice(w))) boxesAtStep_ << w;
    session_.reach().stepTaken();
    stepReached_ = false;
    stepReach_ = reachOf(step);
    workNoted_ = false;
    windowsBefore_.clear();
    for (QWidget* w : toolWindows()) windowsBefore_ << w;
    recent_.append(step);
    if (recent_.size() > 3) recent_.removeFirst();
    if (step.kind == QLatin1String("menu")) session_.noteTried(step.path.join(QLatin1Char('>')));
    session_.record(step);
    noteChoiceOnTheList(step);
    notePlaceChoice(step);
    plan(step);
    lastStepMs_ = session_.elapsedMs();
    actClock_.start();
    phase_ = Phase::Acting;
}

void Pilot::act() {
    while (!acts_.isEmpty()) {
        Act& next = acts_.first();
        const bool ready = !next.ready || next.ready();
        if (!ready && actClock_.elapsed() < next.waitMs) return;
        if (!ready && !next.waitingFor.isEmpty()) {
            session_.note(QStringLiteral("  (%1 did not come; the step goes no further)").arg(next.waitingFor));
            acts_.clear();
            break;
        }
        const std::function<void()> doIt = next.doIt;
        acts_.removeFirst();
        if (doIt) doIt();
        actClock_.restart();
        // One action a tick: the program sees each before the next.
        if (!acts_.isEmpty()) return;
    }
    settleClock_.restart();
    stillClock_.restart();
    lastScreen_.clear();
    phase_ = Phase::Settling;
}

bool boxCameUp(const QList<QPointer<QWidget>>& upBefore) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&upBefore](QWidget* w) {
        return w->isVisible() && (qobject_cast<QMessageBox*>(w) || isNotice(w)) && !upBefore.contains(w);
    });
}

void Pilot::settle() {
    if (boxCameUp(boxesAtStep_)) boxCameSinceIdle_ = true;
    // A step that set work going: noted once, and its menu entry remembered.
    if (!workNoted_)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && isProgress(w)) {
                workNoted_ = true;
                if (current_.kind == QLatin1String("menu")) session_.noteWorkGoing(current_.path.join(QLatin1Char('>')));
                else if (current_.kind == QLatin1String("button") || current_.kind == QLatin1String("keys"))
                    session_.noteWorkGoing(current_.window);
                session_.note(QStringLiteral("  (work in hand: %1)").arg(w->windowTitle()));
                break;
            }
    // A menu entry that opened a window of its own: remembered, the pilot works in such windows.
    if (current_.kind == QLatin1String("menu"))
        for (QWidget* w : toolWindows())
            if (!windowsBefore_.contains(w)) session_.noteOpenedWindow(current_.path.join(QLatin1Char('>')));
    const QString screen = screenSignature();
    if (screen != lastScreen_) {
        lastScreen_ = screen;
        stillClock_.restart();
    }
    // The places window shows what was chosen in its list a moment later (a single redraw
    // after a run of choices, held back while a box is up): the pilot looks at its map before
    // he goes on.
    if (!QApplication::activeModalWidget())
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* places = qobject_cast<DlgLocations*>(w); places && places->isVisible() && places->inputTimerActive())
                stillClock_.restart();
    if (stillClock_.elapsed() < kStillMs && settleClock_.elapsed() < kMostSettleMs) return;
    check();
}

bool Pilot::progressUp() const {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) { return w->isVisible() && isProgress(w); });
}

bool Pilot::working() const { return WorkInHand::running() > 0 || progressUp(); }

bool Pilot::idle() const {
    return !working() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

QString Pilot::flightRowName(QWidget* view, int row) const {
    if (!qobject_cast<FlightGridView*>(view)) return {};
    const ListView list = listNow();
    const FlightPtr flight = list.visible.value(row);
    return flight ? list.name(flight.get()) : QString();
}

ListView Pilot::listNow() const {
    ListView view;
    SdiLogbuch* window = window_.data();
    if (!window) return view;
    const LogbuchPtr logbook = mainLogbuch();
    view.logbook = logbook.get();
    if (logbook)
        for (const FlightPtr& f : logbook->flights()) {
            if (!f) continue;
            view.all << f;
            view.names.insert(f.get(), flightLabel(*f));
            if (f->marked()) view.ticked.insert(f.get());
        }
    if (FlightListPane* list = window->browser()) {
        view.visible = list->visibleFlights();
        view.current = list->currentFlight();
        view.held = list->flightInBuffer();
        if (view.held) view.names.insert(view.held.get(), flightLabel(*view.held));
    }
    static const QRegularExpression count(QStringLiteral("\\[(\\d+)\\]"));
    const QRegularExpressionMatch m = count.match(window->statusText(QStringLiteral("COUNT")));
    if (m.hasMatch()) view.statusTicks = m.captured(1).toInt();
    return view;
}

void Pilot::failWith(const QString& rule, bool lastOne) {
    if (!lastOne && session_.told(rule)) return;
    session_.note(describeScreen());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(session_.options().out +
                                   QStringLiteral("/broken-%1.png").arg(session_.brokenRules().size() + 1));
    session_.breakRule(rule, lastOne);
}

void Pilot::check() {
    // A rule seen broken once is looked at again a moment later: the window manager may be
    // between two steps of its own.
    const QString screenRule = brokenScreenRule();
    if (!screenRule.isEmpty()) {
        if (screenRule != pendingRule_) {
            pendingRule_ = screenRule;
            pendingRuleSeen_ = 1;
            settleClock_.restart();
            stillClock_.restart();
            return;
        }
        if (++pendingRuleSeen_ < 3) {
            settleClock_.restart();
            stillClock_.restart();
            return;
        }
        failWith(screenRule);
        if (!session_.broken().isEmpty()) return;
    }
    pendingRule_.clear();
    const bool quiet = idle();
    SdiLogbuch* window = window_.data();
    // What the program holds once the command is done: a save counts as a whole.
    if (quiet && window && !window->closing()) {
        const ListView now = listNow();
        const PlaceView places = placesNow();
        for (const QString& broken : {session_.ticks().settle(now), checkCommandScope(), checkPastedTracks(now),
                                      session_.places().settle(places), checkPlaceTypings(), checkPlacesMap(),
                                      checkWrittenFiles(now), checkTypedValues()})
            if (!broken.isEmpty()) {
                failWith(broken);
                if (!session_.broken().isEmpty()) return;
            }
        if (const LocationListPtr list = LocationList::globalList()) session_.placesHeld = list->count();
        boxCameSinceIdle_ = false;
        editorStepSinceIdle_ = false;
        ++idleChecks_;
    } else if (window && !window->closing() && !progressUp()) {
        // A question or a notice up (a command waits on its answer), no work going on behind a
        // progress box: what the pilot sees beside it (the map of the places window) and what
        // the files hold hold as well.
        for (const QString& broken : {checkPlacesMap(), checkWrittenFiles(listNow())})
            if (!broken.isEmpty()) {
                failWith(broken);
                if (!session_.broken().isEmpty()) return;
            }
    }
    phase_ = Phase::Choosing;
}

QString Pilot::checkWrittenFiles(const ListView& now) {
    QSet<QString> held, inMemory;
    QList<FlightPtr> flights = now.all;
    flights << now.held;
    for (const FlightPtr& f : std::as_const(flights))
        if (f) {
            QSet<QString>& into = f == now.held ? held : inMemory;
            for (const QString& name : {f->igc(), f->kml()})
                if (!name.isEmpty()) into.insert(name.section(QLatin1Char('/'), -1).toUpper());
            // The files the flight keeps under its own name (its pictures).
            if (!f->id().isEmpty()) into.insert(f->id().toUpper() + QLatin1Char('.'));
        }
    FileRules::Open open;
    if (const LogbuchPtr logbook = mainLogbuch()) {
        open.path = logbook->actualPath();
        for (const FlightPtr& f : now.all) open.tracks << f->igc().section(QLatin1Char('/'), -1);
        open.saved = window_ && !window_->changed();
        for (FlightEditor* editor : window_ ? window_->findChildren<FlightEditor*>() : QList<FlightEditor*>())
            if (editor->edited() && editor->flight() && editor->flight()->id().isEmpty()) open.newFlightInHand = true;
    }
    session_.openAtIdle = open;
    const LocationListPtr places = LocationList::globalList();
    return session_.files().checkWritten(held, inMemory, places ? places->count() : -1, open);
}

QString Pilot::checkPastedTracks(const ListView& now) {
    const LogbuchPtr logbook = mainLogbuch();
    const QString folder = logbook ? flightFileFolderOf(logbook->actualPath()) + QLatin1Char('/') : QString();
    const auto track = [&folder](const Flight& f) {
        QFile file(folder + f.igc().section(QLatin1Char('/'), -1));
        return !f.igc().isEmpty() && file.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                   : QByteArray();
    };
    // A flight by its logbook, day and start.
    const auto when = [&now](const Flight& f) {
        return QString::number(quintptr(now.logbook)) + f.flightDate().toString(Qt::ISODate) + f.timeStart();
    };
    QString broken;
    // A flight that came back into the logbook it was cut from came with the track it was cut
    // with, or a box said why not.
    if (now.logbook != lastLogbook_) lastFlights_ = now.allSet();
    lastLogbook_ = now.logbook;
    QStringList back;
    for (const FlightPtr& f : now.all) {
        const auto cut = cutTracks_.constFind(when(*f));
        if (lastFlights_.contains(f.get()) || cut == cutTracks_.constEnd()) continue;
        if (track(*f) != *cut && !boxCameSinceIdle_ && broken.isEmpty())
            broken = QStringLiteral("the flight %1, cut and pasted, came back %2 without a word")
                         .arg(now.name(f.get()), f->igc().isEmpty() ? QStringLiteral("without a track")
                                                                     : QStringLiteral("with another track"));
        back << cut.key();
    }
    // Back once, the cut is done with: pasted again, the flight comes as a copy, which names no
    // track.
    for (const QString& key : std::as_const(back)) cutTracks_.remove(key);
    // The flight the list holds as cut: its track as it goes.
    if (now.held && !now.allSet().contains(now.held.get()) &&
        (!cutTracks_.contains(when(*now.held)) || lastHeld_.lock() != now.held))
        cutTracks_.insert(when(*now.held), track(*now.held));
    lastHeld_ = now.held;
    lastFlights_ = now.allSet();
    return broken;
}

QString Pilot::checkPlacesMap() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* places = qobject_cast<DlgLocations*>(w);
        // The map once the window has shown what was last chosen.
        if (!places || !places->isVisible() || !places->mapsActive() || places->inputTimerActive()) continue;
        const auto* browser = places->findChild<Msizul*>(QStringLiteral("MSIZUL"));
        const auto* host = places->findChild<WebPageHost*>();
        if (!browser || !browser->engine() || !host ||
            !browser->engine()->currentUrl().fileName().endsWith(QLatin1String("maps.html")))
            continue;
        QSet<QString> held;
        LocationListAdapter* adapter = places->mainListAdapter();
        for (const LocationListPtr& list :
             {LocationList::globalList(), adapter ? adapter->locationList() : nullptr, adapter ? adapter->routePointList() : nullptr})
            if (list)
                for (const LocationPtr& p : list->locations)
                    if (p) held.insert(p->gmId());
        // A place's record: its kind, its tool tip with its map id, its position.
        static const QRegularExpression id(QStringLiteral(", ID (\\d+)$"), QRegularExpression::MultilineOption);
        for (const QString& record : host->mapText().split(QLatin1Char('\f'), Qt::SkipEmptyParts))
            if (const QRegularExpressionMatch m = id.match(record); m.hasMatch() && !held.contains(m.captured(1)))
                return QStringLiteral("the places window's map shows a place the program no longer holds: %1")
                    .arg(record.section(QLatin1Char('\n'), 1, 1));
    }
    return {};
}

namespace {

// A field's value as a flight keeps it: a time "15:00:00" is kept as "15:00".
QString keptAs(const QString& field, const QVariant& typed) {
    const FlightPtr kept = Flight::create();
    kept->setProperty(field, typed);
    return kept->property(field).toString();
}

}  // namespace

void Pilot::noteTypedValues() {
    for (const auto& [field, before] : std::as_const(typedFields_)) {
        if (!field) continue;
        // A file name typed over: the old one is no longer the flight's, the new one is his word.
        if (auto* file = qobject_cast<SleFile*>(field.data())) {
            const LogbuchPtr logbook = mainLogbuch();
            FlightEditor* editor = nullptr;
            for (QWidget* p = file->parentWidget(); p && !editor; p = p->parentWidget()) editor = qobject_cast<FlightEditor*>(p);
            const QString flightId = editor && editor->flight() ? editor->flight()->id() : QString();
            session_.files().allowTypedFileName(logbook ? logbook->actualPath() : QString(), flightId, before, file->text());
        } else if (!editorFieldName(field).isEmpty()) {
            noteTypedValue(field);
        }
    }
    typedFields_.clear();
}

QString Pilot::checkTypedValues() {
    noteTypedValues();
    const LogbuchPtr logbook = mainLogbuch();
    const QString open = logbook ? logbook->actualPath() : QString();
    const QList<FlightEditor*> editors = window_ ? window_->findChildren<FlightEditor*>() : QList<FlightEditor*>();
    QString broken;
    QList<FileRules::TypedValue> held;
    for (FileRules::TypedValue v : std::as_const(session_.typedValues)) {
        // Saved under another name, the logbook the pilot typed into is still the one open.
        if (logbook && v.held.lock() == logbook) v.logbook = open;
        if (v.logbook != open) {
            // The logbook was left: the value is in its file, unless the pilot's answer dropped it.
            if (broken.isEmpty()) broken = FileRules::checkTypedValues({v});
            continue;
        }
        FlightPtr flight;
        for (const FlightPtr& f : logbook->flights())
            if (f && f->id() == v.flightId) flight = f;
        // Deleted or cut, the flight takes its values along.
        if (!flight) continue;
        const QString inFlight = keptAs(v.field, flight->property(v.field));
        std::optional<QString> inEditor;
        for (FlightEditor* editor : editors)
            if (editor->flight() == flight) inEditor = keptAs(v.field, editor->fieldGet(v.field));
        bool keep = false;
        const QString lost = FileRules::checkTypedValue(v, inFlight, inEditor, editorStepSinceIdle_, keep);
        if (keep) held << v;
        if (broken.isEmpty()) broken = lost;
    }
    session_.typedValues = held;
    return broken;
}

void Pilot::noteTypedValue(QWidget* field) {
    FlightEditor* editor = nullptr;
    for (QWidget* p = field->parentWidget(); p && !editor; p = p->parentWidget()) editor = qobject_cast<FlightEditor*>(p);
    const LogbuchPtr logbook = mainLogbuch();
    const FlightPtr flight = editor ? editor->flight() : FlightPtr();
    const QString name = editorFieldName(field);
    // A text the flight keeps as written; a number or a date it reads its own way, which the
    // value is held in.
    if (!flight || !logbook || flight->id().isEmpty() || !logbook->flights().contains(flight) ||
        !flight->property(name).isValid())
        return;
    FileRules::TypedValue value{logbook->actualPath(), flight->id(), flightLabel(*flight), name,
                                keptAs(name, editor->fieldGet(name)), false, logbook};
    session_.typedValues.removeIf([&](const FileRules::TypedValue& v) {
        return v.flightId == value.flightId && v.field == value.field && v.logbook == value.logbook;
    });
    session_.typedValues << value;
}

// ---- the end ----------------------------------------------------------------------------

Step Pilot::endingStep() {
    Step step;
    step.note = QStringLiteral("the end");
    if (QApplication::activePopupWidget()) {
        step.kind = QStringLiteral("keys");
        step.keys = QStringLiteral("Escape");
        return step;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        step.window = windowKey(modal);
        // Minimised with the main window, the box is brought back first, as from a task bar.
        const QList<ShownWindow> stack = stackedWindows();
        if (std::any_of(stack.begin(), stack.end(), [modal](const ShownWindow& s) { return s.widget == modal && !s.shown; })) {
            step.kind = QStringLiteral("restore");
            return step;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->windowTitle() == pdbTxt(12142)) {
            // The end question: save and end, or end without saving.
            if (QAbstractButton* answer = box->button(randomInt(2) == 0 ? QMessageBox::Yes : QMessageBox::No)) {
                step.kind = QStringLiteral("button");
                step.target = widgetKey(answer);
                step.note = plainText(answer->text());
                return step;
            }
        }
        // A place list not saved that the end would drop, or a flight cut and not pasted yet
        // that it would give up: the pilot ending the run lets it go, as he answers the end
        // question (kept, the program would not end).
        const QString cutHeld = plainText(pdbTxt(97604).section(QStringLiteral("%1"), 0, 0)).trimmed();
        const QString text = box ? plainText(box->text()) : QString();
        const bool letGo = box && ((box->windowTitle() == pdbTxt(13490) && text.contains(plainText(pdbTxt(13489)))) ||
                                   (box->windowTitle() == pdbTxt(40474) && text.contains(cutHeld)));
        if (letGo)
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                step.kind = QStringLiteral("button");
                step.target = widgetKey(yes);
                step.note = plainText(yes->text());
                return step;
            }
        // Any other box: its own way out (Cancel, Close, No), else Escape, and where Escape
        // went nowhere the box's title bar first, which gives it the keyboard.
        QAbstractButton* out = nullptr;
        for (QDialogButtonBox* buttons : modal->findChildren<QDialogButtonBox*>())
            for (QAbstractButton* b : buttons->buttons())
                if (b->isVisible() && b->isEnabled() && buttons->buttonRole(b) == QDialogButtonBox::RejectRole) out = b;
        if (out && randomInt(2) == 0) {
            step.kind = QStringLiteral("button");
            step.target = widgetKey(out);
            step.note = plainText(out->text());
            return step;
        }
        const bool escapedBefore = current_.kind == QLatin1String("keys") && current_.window == step.window;
        step.kind = escapedBefore ? QStringLiteral("title") : QStringLiteral("keys");
        if (!escapedBefore) step.keys = QStringLiteral("Escape");
        return step;
    }
    if (lastEndingCloseMs_ > 0 && session_.elapsedMs() - lastEndingCloseMs_ < 3000) {
        // The close asked for is still being answered (work in hand ends first).
        step.kind = QStringLiteral("wait");
        step.waitMs = 1000;
        return step;
    }
    lastEndingCloseMs_ = session_.elapsedMs();
    step.kind = QStringLiteral("close");
    step.window = windowKey(window_);
    return step;
}

// ---- what a step does ---------------------------------------------------------------------

void Pilot::noteChosenFlights(const Step& step) {
    // The question which flights a command is to work on, answered.
    auto* choice = qobject_cast<DlgAuswahl*>(QApplication::activeModalWidget());
    if (!choice) return;
    const bool confirms = (step.kind == QLatin1String("keys") &&
                           (step.keys == QLatin1String("Return") || step.keys == QLatin1String("space"))) ||
                          (step.kind == QLatin1String("button") && step.note == QLatin1String("OK"));
    if (!confirms) return;
    QString chosen;
    for (QAbstractButton* b : choice->findChildren<QAbstractButton*>())
        if (b->isCheckable() && b->isChecked()) chosen = plainText(b->text());
    const QString filter = window_ && window_->browser() ? window_->browser()->filterCaption() : QString();
    const ListView now = listNow();
    // "The marked flights" are the current flight and the ticked ones; "the marked ones of
    // the filter" the ticked ones the list shows, the filter itself all it shows. The box offers
    // the first only where the list shows every flight: it is the option chosen that says
    // which, not the filter's words. All of the logbook leaves nothing to hold apart, nor does
    // an option that names flights by what they are: what the command held apart as it was
    // chosen (the flight list's own) is no longer its scope.
    scope_.close();
    if (chosen == plainText(pdbTxt(12091))) {
        Ticks marked = now.ticked;
        if (now.current) marked.insert(now.current.get());
        openScope(step.describe(), marked);
    } else if (chosen == plainText(pdbTxt1(12092, filter))) {
        openScope(step.describe(), now.visibleTicks());
    } else if (!filter.isEmpty() && chosen == plainText(filter)) {
        openScope(step.describe(), now.visibleSet());
    }
}

void Pilot::openScope(const QString& what, const Ticks& chosen) {
    const ListView now = listNow();
    CommandScope::Analysis before;
    for (const FlightPtr& f : now.all) before.insert(f.get(), analysisOf(*f));
    scope_.open(what, chosen, before, now.names, working());
}

QString Pilot::checkCommandScope() {
    if (!scope_.isOpen()) return {};
    CommandScope::Analysis now;
    if (const LogbuchPtr logbook = mainLogbuch())
        for (const FlightPtr& f : logbook->flights())
            if (f) now.insert(f.get(), analysisOf(*f));
    return scope_.check(now);
}

void Pilot::noteChoiceOnTheList(const Step& step) {
    SdiLogbuch* window = window_.data();
    if (!window) return;
    noteChosenFlights(step);
    const ListView then = listNow();
    QWidget* target = findWindow(step.window);
    QWidget* part = findWidget(target, step.target);
    // A box the pilot sees up keeps his choice in another window from the program, or not
    // yet: the box may be going as he makes it.
    QWidget* modal = QApplication::activeModalWidget();
    const bool blocked = modal && modal->isVisible() && target && target != modal && !modal->isAncestorOf(target);
    QList<TickChoice>* into = &stepChoices_;
    const bool duringWork = working();
    const auto choose = [&](TickRecord::Outcome outcome, const Ticks& removable = {}) {
        *into << TickChoice{step.describe(), then, std::move(outcome), removable, blocked,
                            duringWork || into == &thenChoices_};
    };
    Ticks chosen = then.visibleTicks();
    if (then.current) chosen.insert(then.current.get());
    if (auto* which = qobject_cast<DlgAuswahl*>(target)) {
        // The cut or delete asks which flights: all of the logbook, or those the list shows.
        const QAbstractButton* picked = which->group() ? which->group()->checkedButton() : nullptr;
        const QString option = picked ? QString(picked->text()).remove(QLatin1Char('&')) : QString();
        if (removalAsking_ && option == pdbTxt(12090))
            choose(TickRecord::taken(then.allSet()), then.allSet());
        else if (removalAsking_ && !option.isEmpty() && option != pdbTxt(12091))
            choose(TickRecord::taken(chosen + then.visibleSet()), chosen + then.visibleSet());
    }
    // Turned to the main window, he has left the question, unless it holds that window still
    // (a click there while it is up does not answer it).
    if (target == window && !blocked) removalAsking_ = false;
    // A question answered: an answer that drops what was typed lets the values go, unless the
    // pilot takes the whole way back after it (Cancel in the question of the same command that
    // follows). The same question asked again (the editor's, for the next flight a command goes
    // through) is a question of its own: its Cancel does not bring back what was let go before.
    switch (answerOf(step, target, part)) {
        case Answer::Drops:
            for (FileRules::TypedValue& v : session_.typedValues) v.mayDrop = true;
            droppedIn_ = target ? target->windowTitle() : QString();
            break;
        case Answer::Back:
            if (!target || target->windowTitle() != droppedIn_)
                for (FileRules::TypedValue& v : session_.typedValues) v.mayDrop = false;
            droppedIn_.clear();
            session_.ticks().tookWayBack(step.window);
            break;
        case Answer::Other: break;
    }
    // A step at the flight editor (its buttons, a key where it has the keyboard): what the
    // editor shows afterwards is the pilot's doing.
    for (QWidget* w = step.kind == QLatin1String("keys") ? QApplication::focusWidget() : part; w; w = w->parentWidget())
        if (qobject_cast<FlightEditor*>(w) && step.kind != QLatin1String("type")) editorStepSinceIdle_ = true;
    // A command of the flight list itself (its keys, its menu) works on the pilot's flight and
    // the ticked ones, unless it asks which.
    const auto opener = std::find_if(recent_.rbegin(), recent_.rend(),
                                     [](const Step& s) { return s.kind != QLatin1String("popup"); });
    const bool listCommand = qobject_cast<FlightGridView*>(QApplication::focusWidget()) ||
                             (step.kind == QLatin1String("popup") && opener != recent_.rend() &&
                              opener->kind == QLatin1String("row") && opener->right);
    const auto byCommand = [&](const QString& command) {
        const QString upper = command.toUpper();
        if (listCommand && !upper.isEmpty()) openScope(step.describe(), chosen);
        if (upper == QLatin1String("PSHMARK")) {
            choose(TickRecord::markAll());
        } else if (upper == QLatin1String("PSHFLUGAUSSCHNEIDEN") || upper == QLatin1String("PSHFLUGLOESCHEN")) {
            choose(TickRecord::taken(chosen), chosen);
            removalAsking_ = true;
        } else {
            // Commands that start anew with other flights: the flights may go with them.
            static const QStringList replacing = {QStringLiteral("NEW"), QStringLiteral("OPEN"), QStringLiteral("DELETE"),
                                                  QStringLiteral("SYNC"), QStringLiteral("PSHSPLIT")};
            choose(TickRecord::command(), replacing.contains(upper) ? then.allSet() : Ticks{});
        }
    };
    if (step.kind == QLatin1String("row") && qobject_cast<FlightGridView*>(part)) {
        const FlightPtr flight = then.visible.value(step.row);
        if (!flight) return;
        const Qt::KeyboardModifiers m = modifiersOf(step.modifiers);
        if (m & Qt::ControlModifier) choose(TickRecord::toggle(flight.get()));
        else if (m & Qt::ShiftModifier) choose(TickRecord::rangeTo(flight.get()));
        else choose(session_.ticks().plainMoveTo(flight.get()));
    } else if ((step.kind == QLatin1String("type") && step.enter) || step.kind == QLatin1String("combo")) {
        choose(qobject_cast<FilterBox*>(part) ? TickRecord::filtered() : TickRecord::command());
    } else if (step.kind == QLatin1String("keys") || step.kind == QLatin1String("typeahead") ||
               step.kind == QLatin1String("titlekeys")) {
        // Keys pressed after a click on the main window's title go to the part of it that had
        // the keyboard last.
        const QString command = step.kind == QLatin1String("typeahead") ? QString()
                                : step.kind == QLatin1String("titlekeys") ? commandOfKey(step.keys, window)
                                                                          : commandOfKey(step.keys);
        static const QStringList moves = {QStringLiteral("Up"),     QStringLiteral("Down"),  QStringLiteral("Home"),
                                          QStringLiteral("End"),    QStringLiteral("PgUp"),  QStringLiteral("PgDown")};
        if (!command.isEmpty())
            byCommand(command);
        else if (qobject_cast<FlightGridView*>(QApplication::focusWidget()) &&
                 (moves.contains(step.keys) || step.keys.size() == 1 || step.kind == QLatin1String("typeahead")))
            choose(session_.ticks().plainMoveByKey());
        else
            choose(TickRecord::command());
    } else if (step.kind == QLatin1String("menu") || step.kind == QLatin1String("popup")) {
        byCommand(step.path.value(step.path.size() - 1));
    } else if (step.kind == QLatin1String("tool")) {
        auto* button = qobject_cast<QToolButton*>(part);
        byCommand(button && button->defaultAction() ? button->defaultAction()->objectName() : QString());
    } else if (step.kind != QLatin1String("wait")) {
        choose(TickRecord::command());
    }
    // The key pressed during the work acts, if at all, on the flights the pilot saw chosen.
    into = &thenChoices_;
    if (!step.then.isEmpty()) byCommand(commandOfKey(step.then, window));
}

Answer answerOf(const Step& step, QWidget* target, QWidget* part) {
    auto* dialog = qobject_cast<QDialog*>(target);
    if (!dialog || !dialog->isModal() || qobject_cast<QFileDialog*>(target)) return Answer::Other;
    auto* box = qobject_cast<QMessageBox*>(target);
    // The ✕ and Escape of a question take the way back (where the program takes them
    // otherwise, that is its fault to tell); of a notice with its OK alone, they only close it.
    const bool question = !box || box->buttons().size() >= 2;
    if (step.kind == QLatin1String("close") || (step.kind == QLatin1String("keys") && step.keys == QLatin1String("Escape")))
        return question ? Answer::Back : Answer::Other;
    QAbstractButton* answer = nullptr;
    if (step.kind == QLatin1String("button")) answer = qobject_cast<QAbstractButton*>(part);
    else if (step.kind == QLatin1String("keys") && step.keys == QLatin1String("Return") && box) answer = box->defaultButton();
    if (!answer) return Answer::Other;
    if (box) {
        const QMessageBox::StandardButton standard = box->standardButton(answer);
        if (standard == QMessageBox::No || standard == QMessageBox::Discard || standard == QMessageBox::NoToAll)
            return Answer::Drops;
        if (standard == QMessageBox::Cancel || standard == QMessageBox::Abort) return Answer::Back;
        const QMessageBox::ButtonRole role = box->buttonRole(answer);
        if (role == QMessageBox::DestructiveRole || role == QMessageBox::NoRole) return Answer::Drops;
        if (role == QMessageBox::RejectRole) return Answer::Back;
        return Answer::Other;
    }
    for (QDialogButtonBox* buttons : dialog->findChildren<QDialogButtonBox*>()) {
        const QDialogButtonBox::ButtonRole role = buttons->buttonRole(answer);
        if (role == QDialogButtonBox::DestructiveRole || role == QDialogButtonBox::NoRole) return Answer::Drops;
        if (role == QDialogButtonBox::RejectRole) return Answer::Back;
    }
    return Answer::Other;
}

void Pilot::reached(QList<TickChoice>& choices) {
    // Made while work was in hand as its input goes out, a choice may meet the program's note.
    const bool duringWork = working();
    for (TickChoice& c : choices)
        session_.ticks().choose(c.what, c.then, std::move(c.outcome), c.removable, c.blocked, c.duringWork || duringWork);
    if (&choices == &stepChoices_) {
        for (const PlaceChoice& c : std::as_const(placeChoices_))
            session_.places().choose(c.what, c.effect, c.chosen, c.blocked, c.duringWork || duringWork);
        placeChoices_.clear();
    }
    if (&choices == &stepChoices_ && !stepReached_) {
        stepReached_ = true;
        session_.reach().targetReached();
        if (!stepReach_.first.isEmpty()) session_.reach().reached(stepReach_.first, stepReach_.second);
    }
    choices.clear();
}

QPair<QString, QString> Pilot::reachOf(const Step& step) const {
    QWidget* window = findWindow(step.window);
    QWidget* part = findWidget(window, step.target);
    if (step.kind == QLatin1String("menu") && qobject_cast<SdiLogbuch*>(window)) return {kMainMenus, step.path.last()};
    if (step.kind == QLatin1String("menu") && qobject_cast<DlgLocations*>(window)) return {kPlacesMenus, step.path.last()};
    if (qobject_cast<FilterBox*>(part)) return {kFilterBox, step.kind};
    if (step.kind == QLatin1String("keys") || step.kind == QLatin1String("typeahead")) {
        QWidget* focus = QApplication::focusWidget();
        const QString group = qobject_cast<FlightGridView*>(focus)     ? kListKeys
                              : qobject_cast<LocationListView*>(focus) ? kPlaceListKeys
                                                                       : QString();
        if (group.isEmpty()) return {};
        return {group, step.kind == QLatin1String("typeahead") || step.keys.size() == 1 ? QStringLiteral("type-ahead")
                                                                                        : step.keys};
    }
    if (const QString field = editorFieldName(part); !field.isEmpty()) return {kEditorFields, field};
    if (const QString field = placeDialogFieldName(part); !field.isEmpty()) return {kPlaceDialogFields, field};
    return {};
}

void Pilot::watchRefusals() {
    QWidget* note = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible() && label->text() == pdbTxt(99970))
            note = label;
    const auto* timer = note ? note->findChild<QTimer*>() : nullptr;
    const int left = timer ? timer->remainingTime() : 0;
    if (note && (note != refusalNote_ || left > refusalNoteLeft_)) {
        session_.ticks().refused();
        session_.places().refused();
        // The choice refused changed nothing: its flights leave the scope.
        scope_.refused();
    }
    refusalNote_ = note;
    refusalNoteLeft_ = left;
}

void Pilot::plan(const Step& step) {
    acts_.clear();
    const auto add = [this](std::function<bool()> ready, std::function<void()> doIt, int waitMs = 3000,
                            const QString& waitingFor = {}) {
        acts_ << Act{std::move(ready), std::move(doIt), waitMs, waitingFor};
    };
    if (session_.replaying()) {
        // As long after the step before as it was then.
        const qint64 due = lastStepMs_ + qMax<qint64>(0, step.atMs - replayedAtMs_);
        replayedAtMs_ = step.atMs;
        add([this, due] { return session_.elapsedMs() >= due; }, {}, 600000);
    }
    // A click with Ctrl or Shift held as a pilot holds them: down a moment before, let go a
    // moment after.
    // They are let go once the program has had the click: it asks the keyboard's state as it
    // handles the click, which a busy program does late.
    // The step's input went out: what the pilot expects of it counts from now on.
    const auto done = [this] { reached(stepChoices_); };
    const auto holding = [this, &add, done](Qt::KeyboardModifiers m, std::function<bool()> click) {
        if (m == Qt::NoModifier) {
            add({}, [click, done] {
                if (click()) done();
            });
            return;
        }
        add({}, [m] { holdModifiers(m, true); });
        add([] { return false; }, [this, click, done] {
            if (click()) done();
            clickTick_ = ticks_;
        }, 80);
        add([this] { return ticks_ - clickTick_ >= 3 && actClock_.elapsed() >= 150; },
            [m] { holdModifiers(m, false); }, 10000);
    };
    const QString windowKeyOfStep = step.window;
    const QString targetKey = step.target;
    const auto window = [windowKeyOfStep] { return findWindow(windowKeyOfStep); };
    const auto part = [window, targetKey] { return findWidget(window(), targetKey); };
    const QString& kind = step.kind;
    if (kind == QLatin1String("wait")) {
        add({}, done);
        add([] { return false; }, {}, step.waitMs);
    } else if (kind == QLatin1String("menu") || kind == QLatin1String("popup")) {
        const QStringList path = step.path;
        if (kind == QLatin1String("menu")) {
            add({}, [window, path] {
                QWidget* w = window();
                auto* bar = w ? w->findChild<QMenuBar*>() : nullptr;
                QAction* top = bar ? entryOf(bar->actions(), path.value(0)) : nullptr;
                if (top) clickAt(bar->mapToGlobal(bar->actionGeometry(top).center()));
            });
        }
        for (qsizetype level = kind == QLatin1String("menu") ? 1 : 0; level < path.size(); ++level) {
            const QString id = path[level];
            const auto open = [id]() -> QMenu* {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu && menu->isVisible() && entryOf(menu->actions(), id) ? menu : nullptr;
            };
            const bool last = level == path.size() - 1;
            add([open] { return open() != nullptr; },
                [open, id, last, done] {
                    QMenu* menu = open();
                    if (!menu) return;
                    clickAt(menu->mapToGlobal(menu->actionGeometry(entryOf(menu->actions(), id)).center()));
                    if (last) done();
                },
                8000, QStringLiteral("the menu with \"%1\"").arg(id));
        }
    } else if (kind == QLatin1String("keys")) {
        const QString keys = step.keys;
        add({}, [this, keys, done] {
            // Keys into a flight's file field (a letter with Alt that no shortcut takes) type
            // into it as his typing does: the name there is his word too.
            if (auto* file = qobject_cast<SleFile*>(QApplication::focusWidget()))
                typedFields_ << qMakePair(QPointer<QWidget>(file), file->text());
            if (pressKeys(keys)) done();
        });
    } else if (kind == QLatin1String("typeahead")) {
        const QString text = step.keys;
        add({}, [text, done] {
            if (typeText(text) > 0) done();
        });
    } else if (kind == QLatin1String("row")) {
        const int row = step.row;
        const bool right = step.right, twice = step.twice;
        const Qt::KeyboardModifiers m = modifiersOf(step.modifiers);
        const QPointF at = step.at;
        // The flight the pilot meant: a list placed anew meanwhile holds another in that row.
        const QString meant = flightRowName(part(), row);
        holding(m, [this, part, row, right, twice, at, meant] {
            auto* view = qobject_cast<QAbstractItemView*>(part());
            if (!view || !view->model() || row >= view->model()->rowCount() || flightRowName(view, row) != meant)
                return false;
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            const QPoint local(int(view->viewport()->width() * at.x()), rect.center().y());
            if (!view->viewport()->rect().contains(local)) return false;
            return clickAt(view->viewport()->mapToGlobal(local), right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier,
                           twice);
        });
    } else if (kind == QLatin1String("click") || kind == QLatin1String("button") || kind == QLatin1String("tool")) {
        const bool right = step.right, twice = step.twice;
        const Qt::KeyboardModifiers m = modifiersOf(step.modifiers);
        const QPointF at = step.at;
        holding(m, [part, right, twice, at] {
            QWidget* w = part();
            return w && w->isVisible() &&
                   clickAt(centreOf(w, at), right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, twice);
        });
    } else if (kind == QLatin1String("type")) {
        const QString text = step.keys;
        const bool enter = step.enter;
        // Typed into Qt's print dialog, the text may name the file it prints to (in the home
        // folder unless a path).
        if (!text.isEmpty() && step.window.startsWith(QLatin1String("QPrint")))
            session_.files().allowNewFile(QDir(QDir::homePath()).absoluteFilePath(text));
        const QPointF at = step.at;
        add({}, [part, at] {
            if (QWidget* w = part(); w && w->isVisible()) clickAt(centreOf(w, at));
        });
        // The field's text is selected and typed only once the field has the keyboard: a field
        // the click did not give it (one that is off) would pass Ctrl+A and the text to the
        // flight list, where Ctrl+A ticks every flight shown.
        const auto focused = [part] {
            QWidget* w = part();
            QWidget* focus = QApplication::focusWidget();
            return w && focus && (focus == w || w->isAncestorOf(focus));
        };
        add(focused, [this, focused, part] {
            if (!focused()) return;
            // What the field held before: a flight's file name typed over, a value of a flight.
            auto* edit = qobject_cast<QLineEdit*>(part());
            typedFields_ << qMakePair(QPointer<QWidget>(part()), edit ? edit->text() : QString());
            pressKeys(QStringLiteral("Ctrl+A"));
        }, 1500);
        add({}, [this, text, enter, focused, part, done] {
            if (!focused()) return;
            typeText(text);
            // A field of a place dialog: what it holds as the dialog is given back counts.
            if (QWidget* w = part(); w && !placeDialogFieldName(w).isEmpty()) notePlaceTyping(w);
            if (enter) pressKeys(QStringLiteral("Return"));
            done();
        });
    } else if (kind == QLatin1String("combo")) {
        const int item = step.item;
        const QPointF at = step.at;
        add({}, [this, part, at] {
            if (QWidget* w = part(); w && w->isVisible() && clickAt(centreOf(w, at)))
                typedFields_ << qMakePair(QPointer<QWidget>(w), QString());
        });
        add(
            [part] {
                auto* combo = qobject_cast<QComboBox*>(part());
                return combo && combo->view() && combo->view()->isVisible();
            },
            [this, part, item, done] {
                auto* combo = qobject_cast<QComboBox*>(part());
                if (!combo || item >= combo->count()) {
                    pressKeys(QStringLiteral("Escape"));
                    return;
                }
                QAbstractItemView* list = combo->view();
                const QRect rect = list->visualRect(list->model()->index(item, combo->modelColumn()));
                if (!list->viewport()->rect().contains(rect.center())) {
                    pressKeys(QStringLiteral("Escape"));
                    return;
                }
                if (clickAt(list->viewport()->mapToGlobal(rect.center()))) {
                    if (!placeDialogFieldName(combo).isEmpty()) notePlaceTyping(combo);
                    done();
                }
            },
            8000, QStringLiteral("the drop-down list"));
    } else if (kind == QLatin1String("drop")) {
        QStringList paths;
        for (const QString& name : step.keys.startsWith(QLatin1Char('"'))
                                       ? step.keys.mid(1, step.keys.size() - 2).split(QStringLiteral("\" \""))
                                       : QStringList{step.keys})
            paths << step.target + QLatin1Char('/') + name;
        const QPointF at = step.at;
        add({}, [window, paths, at, done] {
            if (QWidget* w = window(); w && dropFiles(quint32(w->winId()), centreOf(w, at), paths)) done();
        });
    } else if (kind == QLatin1String("wheel")) {
        const QPointF at = step.at;
        const int notches = step.item;
        add({}, [part, at, notches, done] {
            if (QWidget* w = part(); w && w->isVisible() && wheelAt(centreOf(w, at), notches)) done();
        });
    } else if (kind == QLatin1String("move") || kind == QLatin1String("resize")) {
        // Dragged by the title, or by the frame's lower right corner, in a few moves.
        const bool move = kind == QLatin1String("move");
        const QPoint by = step.at.toPoint();
        auto from = std::make_shared<QPoint>();
        add({}, [window, move, from] {
            QWidget* w = window();
            for (const ShownWindow& s : stackedWindows())
                if (w && s.widget == w && s.shown) *from = move ? titleOf(w).value_or(QPoint()) : s.frame.bottomRight() - QPoint(1, 1);
            if (!from->isNull() && moveTo(*from)) mouseButton(Qt::LeftButton, true);
        });
        for (int i = 1; i <= 6; ++i)
            add({}, [from, by, i] {
                if (!from->isNull()) moveTo(*from + by * i / 6);
            });
        add({}, [from, done] {
            if (!from->isNull() && mouseButton(Qt::LeftButton, false)) done();
        });
    } else if (kind == QLatin1String("close")) {
        add({}, [window, done] {
            if (QWidget* w = window()) {
                test::askToClose(w);
                done();
            }
        });
    } else if (kind == QLatin1String("minimise")) {
        add({}, [window, done] {
            if (QWidget* w = window()) {
                test::askToMinimise(w);
                done();
            }
        });
    } else if (kind == QLatin1String("restore")) {
        add({}, [window, done] {
            if (QWidget* w = window()) {
                askToActivate(w);
                done();
            }
        });
    } else if (kind == QLatin1String("title") || kind == QLatin1String("titlekeys")) {
        const bool alone = kind == QLatin1String("title");
        add({}, [window, alone, done] {
            if (const std::optional<QPoint> at = titleOf(window()); at && clickAt(*at) && alone) done();
        });
        if (kind == QLatin1String("titlekeys")) {
            // The window clicked has the keyboard: the key goes there, as the pilot meant it.
            const QString keys = step.keys;
            // Only while the work still runs: pressed after it, the key would be a step of its own.
            add([window] { return window() && keyboardWindow() == window(); },
                [keys, done] {
                    if (WorkInHand::running() > 0 && pressKeys(keys)) done();
                },
                2000, QStringLiteral("the keyboard in the window clicked"));
        }
    }
    if (!step.then.isEmpty()) {
        // The work the step set going shows its progress; the pilot clicks the main window's
        // title and presses the key there while the work still runs.
        const QString keys = step.then;
        const auto main = [this]() -> QWidget* { return window_.data(); };
        const auto pleaseWait = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && isProgress(w)) return true;
            return false;
        };
        // Once the box answered has gone (a work under way may ask its questions in the middle,
        // each box with its own caption).
        const QString answered = step.window;
        const auto gone = [answered] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::none_of(windows.begin(), windows.end(),
                                [&answered](const QWidget* w) { return w->isVisible() && windowKey(w) == answered; });
        };
        add([pleaseWait, gone] { return pleaseWait() && gone(); },
            [main, pleaseWait] {
                if (!pleaseWait()) return;
                if (const std::optional<QPoint> at = titleOf(main())) clickAt(*at);
            },
            3000, QStringLiteral("the work the answer set going"));
        add([main] { return main() && keyboardWindow() == main(); },
            [this, keys, pleaseWait] {
                if (pleaseWait() && pressKeys(keys)) reached(thenChoices_);
            },
            2000, QStringLiteral("the keyboard in the main window"));
    }
    if (kind == QLatin1String("file")) {
        // The folder first (Return goes there), then the names in it.
        const QString folder = step.target;
        const QString names = step.keys;
        // A folder chosen as such is the program's to write into.
        if (names.isEmpty() && !folder.isEmpty()) session_.files().allowNewFilesUnder(folder);
        // The logbook of that name is the pilot's to delete.
        if (step.window.endsWith(QLatin1Char('|') + pdbTxt(12059))) session_.files().allowLogbookGone(names);
        const auto nameField = [window]() -> QLineEdit* {
            QWidget* w = window();
            auto* dialog = qobject_cast<QFileDialog*>(w);
            return dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        };
        add({}, [this, window, nameField] {
            // What a save dialog takes is the pilot's file, wherever the dialog went as he typed
            // (a name of a folder there enters it).
            if (auto* dialog = qobject_cast<QFileDialog*>(window()); dialog && dialog->acceptMode() == QFileDialog::AcceptSave)
                QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [this](const QStringList& chosen) {
                    for (const QString& path : chosen) session_.files().allowNewFile(path);
                });
            if (QLineEdit* field = nameField(); field && field->isVisible()) clickAt(centreOf(field));
        });
        if (!folder.isEmpty()) {
            add({}, [] { pressKeys(QStringLiteral("Ctrl+A")); });
            add({}, [folder] {
                typeText(folder);
                pressKeys(QStringLiteral("Return"));
            });
            add(
                [window, folder] {
                    auto* dialog = qobject_cast<QFileDialog*>(window());
                    return !dialog || QDir(dialog->directory()).absolutePath() == QDir(folder).absolutePath();
                },
                {}, 3000);
        }
        add({}, [] { pressKeys(QStringLiteral("Ctrl+A")); });
        if (names.startsWith(QLatin1Char('"'))) {
            // Several names pasted at once: typed one key after another, Qt's dialog selects
            // and unselects the files of each name as it grows and keeps only some of them.
            add({}, [names] {
                QGuiApplication::clipboard()->setText(names);
                pressKeys(QStringLiteral("Ctrl+V"));
            });
            add({}, [done] {
                if (pressKeys(QStringLiteral("Return"))) done();
            });
        } else {
            add({}, [names, done] {
                typeText(names);
                if (pressKeys(QStringLiteral("Return"))) done();
            });
        }
    }
}

}  // namespace vs::explore
