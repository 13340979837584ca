// The upload of places, airspaces and a route to an instrument, the choice of places for
// it, and the clearing of an instrument.

#include <QSet>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/vario.h"
#include "instruments/transport/instrument_clock.h"

namespace vs {

namespace {

// Separates the blocks of a status text with one blank line; the parts of a report are joined with
// this before the default text follows.
const QString kCrLf2 = QStringLiteral("\r\n\r\n");
constexpr int kTextUnsendableAirspaces = 98883;
constexpr int kTextClearFailed = 98884;
constexpr int kTextNotConfirmed = 99060;
constexpr int kTextDeleteTheAirspaces = 99461;
constexpr int kTextWaypointDeletionSent = 99462;
constexpr int kTextAirspacesDeletionSent = 99463;
constexpr int kTextAirspaceDeletionSent = 99464;
constexpr int kTextRouteDeletionSent = 99465;
constexpr int kTextNoConfirmation = 99466;
constexpr int kTextRouteWritten = 99904;
// How often a deletion's confirmation is looked for while it is awaited.
constexpr int kDeletionPollMs = 50;

// Keeps the driver marked busy while an upload or a clearing runs.
class BusyScope {
public:
    // Counts up instead of setting a flag, so scopes may nest. The destructor takes the count down
    // on each way out of the block, early returns included. The counter is held by reference and
    // must outlive the scope.
    explicit BusyScope(int& counter) : counter_(counter) { ++counter_; }
    ~BusyScope() { --counter_; }

private:
    int& counter_;
};

// Names of up to 10 characters get the area in front, so "Aalen" in area "DE" becomes "DE-Aalen",
// while a name of 11 characters or more stands alone.
QString selectionLabel(const UploadPlace& place) {
    const QString name = place.name();
    return name.size() <= 10 ? place.area() + QLatin1Char('-') + name : name;
}

}  // namespace

// Succeeds only when the device took the whole text. The empty check comes before the device
// check, so an empty sentence counts as written even with no device open.
bool Vario::uploadWrite(const QByteArray& text, bool purgeFirst, bool third) {
    if (text.isEmpty()) return true;  // an empty sentence sends nothing
    if (!serialDevice()) return false;
    // A short write is a failure too: 30 of 42 bytes taken gives false.
    return serialDevice()->write(text, purgeFirst, third) == text.size();
}

// Shown once by writeWaypoints when a sentence of the upload did not go out. Without a device the
// error part stays empty.
void Vario::reportWriteFailure() {
    const QString error = serialDevice() ? serialDevice()->errorText() : QString();
    setCommControlText(pdbTxt2(14491, modelCaption(), error) + kCrLf2 + defaultWptText());
}

// A reason left in deletionFailure_ by runDeletion, such as a missing confirmation, goes before
// the error text of the device. Deletions that succeeded earlier in the same run are listed first,
// so the user learns that part of the data is already gone.
void Vario::reportClearFailure(const QStringList& deleted) {
    QString error = deletionFailure_;
    if (error.isEmpty() && serialDevice()) error = serialDevice()->errorText();
    const QString before = deleted.isEmpty() ? QString() : deleted.join(QStringLiteral("\r\n")) + kCrLf2;
    setCommControlText(before + pdbTxt2(kTextClearFailed, modelCaption(), error) + kCrLf2 + defaultWptText());
}

// Runs one clear method and waits for its confirmation where one is due. The three fields are
// reset first, so nothing of an earlier deletion can count for this one; a positive
// deletionAnswerMs_ afterwards can only come from this run. True means confirmed, or sent with no
// confirmation expected; lastDeletionConfirmed is asked later to tell these apart.
bool Vario::runDeletion(bool (Vario::*clear)()) {
    deletionAnswerMs_ = 0;
    deletionAnswered_ = false;
    deletionFailure_.clear();
    if (!(this->*clear)()) return false;
    if (deletionAnswerMs_ <= 0) return true;  // the instrument does not confirm: sent is all we learn
    // The confirmation reaches the parser only in receive mode.
    setReceiveMode(true);
    const quint32 start = instrumentClock().tickCount();
    for (;;) {
        // Events are handled before the flag is looked at, and the flag before the time limit. An
        // answer that comes in during the last pass therefore still counts as a confirmation.
        instrumentClock().processEvents();
        if (deletionAnswered_) return true;
        if (instrumentClock().tickCount() - start >= static_cast<quint32>(deletionAnswerMs_)) break;
        instrumentClock().sleep(kDeletionPollMs);
    }
    // The wait is rounded up to whole seconds for the text: 1500 ms is shown as 2, 1000 ms as 1.
    deletionFailure_ = pdbTxt1(kTextNotConfirmed, QString::number((deletionAnswerMs_ + 999) / 1000));
    return false;
}

// One place sentence with its progress text and pause.
bool Vario::writeOnePlace(const UploadPlace& place, const QByteArray& sentence) {
    setCommControlText(pdbTxt(14414) + kCrLf2 + place.asString());
    // The result is kept until the pause is over, so the instrument gets its time after a failed
    // write as well. An empty sentence counts as written here, unlike in writeOneAirspace.
    const bool ok = uploadWrite(sentence, false, true);
    instrumentClock().processEvents();
    instrumentClock().sleep(2 * sentenceDelay());
    return ok;
}

bool Vario::writeOneWaypoint(const UploadPlace& place) {
    return writeOnePlace(place, location2WaypointSequence(place));
}

bool Vario::writeOnePrxWaypoint(const UploadPlace& place) {
    return writeOnePlace(place, location2PrxWaypointSequence(place));
}

// Sends one airspace as a series of sentences with a pause before each and one more after the
// last: three sentences mean four pauses. The first failed write ends it at once, which leaves the
// airspace incomplete in the instrument and makes the calling block stop without its close
// sentence.
bool Vario::writeOneAirspace(const UploadPlace& airspace) {
    setCommControlText(pdbTxt(14414) + kCrLf2 + airspace.asString());
    const QList<QByteArray> sentences = airspace2WaypointSequence(airspace);
    if (sentences.isEmpty()) return false;  // nothing of it would reach the instrument
    for (int i = 0; i < sentences.size(); ++i) {
        instrumentClock().sleep(airspaceSentenceDelay());
        // Only the first sentence asks for the purge; the later ones must not disturb what was
        // sent just before them.
        const bool ok = uploadWrite(sentences[i], i == 0, true);
        instrumentClock().processEvents();
        if (!ok) return false;
    }
    instrumentClock().sleep(airspaceSentenceDelay());
    return true;
}

// Sends the chosen places either as a file through writeWptDirect or sentence by sentence, then
// reports the outcome and takes what was sent out of the list. The return value is stricter than
// the report: one unsendable airspace gives false even when everything else was written.
bool Vario::writeWaypoints(CommDialog* dialog) {
    VS_SCOPE("VARIO:WRITEWAYPOINTS");
    BusyScope busy(busy_);
    CommMainListBox* listBox = dialog ? dialog->mainListBox() : nullptr;
    UploadListAdapter* adapter = listBox ? listBox->adapter() : nullptr;
    CommProgressBar* progress = dialog ? dialog->progressBar() : nullptr;
    QList<SelectionEntry> selection = getWaypoints(dialog, false);
    bool failed = false;
    // Airspaces the driver can put into no sentence (an outline longer than the instrument
    // takes): not sent, not counted, and kept in the list.
    QList<UploadPlacePtr> unsendable;

    if (fileBasedWpts()) {
        UploadPlaceList* list = adapter ? adapter->locationList() : nullptr;
        // Cancelled or failed: the list keeps every place.
        failed = !writeWptDirect(selection, list ? list->name() : QString());
    } else {
        for (const SelectionEntry& e : selection)
            VS_TRACE(e.label, e.place ? e.place->asString() : QString(), e.routePoint != nullptr);
        // With block transfer the selection is dropped after the trace. No sentence is built, the
        // report takes its branch for an empty selection, and the list stays as it is because no
        // place counts as chosen.
        if (blockTransfer()) selection.clear();

        QList<UploadPlacePtr> waypoints, airspaces, proximity;
        QList<SelectionEntry> route;
        // Turn points the pilot did not choose go out as waypoints too, for the route to name
        // them; the report counts them with the route, not with the pilot's waypoints.
        int turnPointWaypoints = 0;
        // getWaypoints can deliver a turn point twice, once as a plain place and once with its
        // routePoint. Three turn points the pilot did not select thus give three waypoints, three
        // route entries and turnPointWaypoints = 3.
        for (const SelectionEntry& e : selection) {
            if (!e.place) continue;
            if (e.routePoint) {
                route.append(e);
            } else if (e.place->isAirspace()) {
                // The list part of getWaypoints has already left out airspaces the instrument does
                // not support, but its route part has not, so the question is asked again.
                if (airspaceSupport()) airspaces.append(e.place);
            } else {
                waypoints.append(e.place);
                if (e.forRoute) ++turnPointWaypoints;
            }
            if (!e.place->isAirspace() && e.place->warnDistanz() != 0) proximity.append(e.place);
        }
        // The limit refuses the upload as a whole instead of cutting it short. Added turn points
        // count: with a limit of 50, 48 chosen places and 3 more turn points are refused. A limit
        // of 0 means none, and a single entry is never refused. Emptying the selection as well
        // keeps the list untouched further down.
        if (selection.size() > 1 && maxWaypointsAtOnce() != 0 && waypoints.size() > maxWaypointsAtOnce()) {
            zulMessageBox(pdbTxt1(14403, QString::number(maxWaypointsAtOnce())), pdbTxt(14401));
            selection.clear();
            waypoints.clear();
            airspaces.clear();
            proximity.clear();
            route.clear();
        }
        // Runs backwards so that removeAt does not shift the entries still to be looked at;
        // prepend restores the original order for the report. This must come before the total and
        // the open sentence, which both use the number of airspaces.
        for (int i = static_cast<int>(airspaces.size()) - 1; i >= 0; --i) {
            if (!airspace2WaypointSequence(*airspaces[i]).isEmpty()) continue;
            unsendable.prepend(airspaces[i]);
            airspaces.removeAt(i);
        }
        instrumentClock().processEvents();
        setReceiveMode(false);
        int written = 0;
        // The route is one step however many sentences it takes: 5 waypoints, 2 airspaces, 1
        // proximity place and a route make 9.
        const int total = (route.isEmpty() ? 0 : 1) + waypoints.size() + airspaces.size() + proximity.size();
        if (progress) {
            progress->setValue(0);
            progress->setRange(0, total);
        }
        const auto step = [&] {
            ++written;
            if (progress) progress->setValue(written);
        };
        // One block: open sentence, every item, close sentence; stops at the first failure.
        const auto block = [&](const QList<UploadPlacePtr>& items, const QByteArray& open,
                               bool (Vario::*writeOne)(const UploadPlace&), auto closeSentence) {
            // The shared failed flag lets the block calls stand in a row without checks between
            // them: after a failure the later ones return here and send nothing.
            if (failed || items.isEmpty()) return;
            if (!uploadWrite(open, false, true)) {
                failed = true;
                return;
            }
            for (const UploadPlacePtr& place : items) {
                if (!(this->*writeOne)(*place)) {
                    failed = true;
                    return;
                }
                step();
            }
            // The close sentence comes from a callable, so it is built only after the last item
            // has gone out.
            if (!uploadWrite(closeSentence(), false, true)) failed = true;
        };
        // The open sentence is an argument and so is built before block can return; the empty
        // check keeps it from being asked for zero items. Waypoints go first, because the route
        // sent at the end refers to them.
        block(waypoints, waypoints.isEmpty() ? QByteArray() : openWaypointSequence(waypoints.size()),
              &Vario::writeOneWaypoint, [this] { return closeWaypointSequence(); });
        block(airspaces, airspaces.isEmpty() ? QByteArray() : openAirspaceSequence(airspaces.size()),
              &Vario::writeOneAirspace, [this] { return closeAirspaceSequence(); });
        block(proximity, proximity.isEmpty() ? QByteArray() : openPrxWaypointSequence(proximity.size()),
              &Vario::writeOnePrxWaypoint, [this] { return closePrxWaypointSequence(); });
        bool routeWritten = false;
        if (!failed && !route.isEmpty()) {
            setCommControlText(pdbTxt(14404));
            // The name is stored before the sentences are built and used again in the report, so
            // both show the same one.
            routeNameSent_ = locationListName();
            const QList<RouteStep> steps = getRouteSequence(route, routeNameSent_);
            bool first = true;
            for (const RouteStep& s : steps) {
                if (s.isText()) {
                    if (!uploadWrite(s.text, first, false)) {
                        failed = true;
                        break;
                    }
                    first = false;
                    // An empty text passes uploadWrite without sending anything. Only a sentence
                    // with content makes the route count as written, otherwise the report would
                    // name a route that never went out.
                    routeWritten = routeWritten || !s.text.isEmpty();
                    instrumentClock().processEvents();
                    instrumentClock().sleep(sentenceDelay());
                } else {
                    instrumentClock().processEvents();
                    instrumentClock().sleep(s.pauseMs);
                }
            }
            if (!failed) step();
        }
        if (failed) {
            reportWriteFailure();
        } else {
            const int ownWaypoints = static_cast<int>(waypoints.size()) - turnPointWaypoints;
            // Waypoints and airspaces as counted, and the route by its name when it went out.
            const auto counted = [&] {
                const QString routeLine =
                    routeWritten ? pdbTxt2(kTextRouteWritten, routeNameSent_, modelCaption()) : QString();
                // A route sent alone is reported by its name only, without a line that counts zero
                // waypoints and zero airspaces. Turn points added for it do not change that, since
                // they are not in ownWaypoints.
                if (routeWritten && ownWaypoints == 0 && airspaces.isEmpty()) return routeLine;
                return pdbTxt3(14406, QString::number(ownWaypoints), QString::number(airspaces.size()), modelCaption()) +
                       (routeLine.isEmpty() ? QString() : QStringLiteral("\r\n") + routeLine);
            };
            QString report;
            // Asked before the size of the selection, so that a single airspace that could not be
            // sent is not reported as transferred.
            if (!unsendable.isEmpty()) {
                QStringList names;
                for (const UploadPlacePtr& a : std::as_const(unsendable)) names << a->name();
                report = pdbTxt2(kTextUnsendableAirspaces, modelCaption(), names.join(QStringLiteral(", "))) + kCrLf2;
                report += waypoints.isEmpty() && airspaces.isEmpty() && route.isEmpty() ? pdbTxt1(14407, modelCaption())
                                                                                       : counted();
            } else if (selection.size() == 1) {
                const UploadPlacePtr& place = selection.first().place;
                report = pdbTxt3(14405, pdbTxt(place->isAirspace() ? 14243 : 14297), place->asString(),
                                 modelCaption());
            } else if (selection.size() >= 2) {
                report = counted();
            } else {
                report = pdbTxt1(14407, modelCaption());
            }
            setCommControlText(report + kCrLf2 + defaultWptText());
        }
    }
    if (progress) progress->setValue(0);
    // The list keeps what was not written; after a failed write it keeps everything.
    QSet<const void*> chosen;
    // Places are compared by identity, since the list is read afresh below. Unsendable airspaces
    // are left out of the set and so stay in the list.
    for (const SelectionEntry& e : selection)
        if (e.place && !unsendable.contains(e.place)) chosen.insert(placeIdentity(*e.place));
    if (!chosen.isEmpty() && !failed && adapter) {
        const QList<SelectionEntry> all = getWaypoints(dialog, true);
        QList<LabelledPlace> remaining;
        int lastPosition = 0;
        for (int i = 0; i < all.size(); ++i) {
            if (chosen.contains(placeIdentity(*all[i].place)))
                lastPosition = i + 1;
            else
                remaining.append({all[i].place->waypointNameLongComplete(), all[i].place});
        }
        adapter->fillUsing(remaining);
        // Positions count from 1, and the cursor stays about where the pilot was working. With
        // entries 2 and 3 of 6 sent, lastPosition is 3, which now holds the former entry 5. When
        // no entry matched, qMax selects the first.
        adapter->setCurrentItemNo(qMax(1, lastPosition));
        if (dialog) dialog->enableMap(false);
    }
    return !failed && unsendable.isEmpty();
}

// Collects the places of the list box, all or just the selected ones, and then the points of the
// route if the list has one. Without a dialog, list box or adapter the result is empty. Positions
// start at 1, and 0 ends the loop.
QList<SelectionEntry> Vario::getWaypoints(CommDialog* dialog, bool allPlaces) {
    QList<SelectionEntry> result;
    CommMainListBox* listBox = dialog ? dialog->mainListBox() : nullptr;
    UploadListAdapter* adapter = listBox ? listBox->adapter() : nullptr;
    if (!adapter) return result;
    const int count = adapter->itemCount();
    int position = allPlaces ? (count >= 1 ? 1 : 0) : adapter->firstSelected();
    // A list box that keeps answering positions cannot hold the upload in a loop.
    for (int guard = 0; position != 0 && position <= count && guard <= count; ++guard) {
        const UploadPlacePtr place = adapter->itemValue(position);
        if (place && (!place->isAirspace() || airspaceSupport()))
            result.append({selectionLabel(*place), place, nullptr});
        position = allPlaces ? position + 1 : adapter->nextSelected();
    }
    UploadPlaceList* list = adapter->locationList();
    if (list && list->route()) {
        for (const UploadPlacePtr& point : list->routePoints()) {
            if (!point) continue;
            // A turn point is added as a plain place only if it is not there yet, but gets a route
            // entry at each visit. A route A, B, A with nothing selected gives A and B once each
            // as places and three route entries in flying order.
            bool present = false;
            for (const SelectionEntry& e : result)
                present = present || placeIdentity(*e.place) == placeIdentity(*point);
            if (!present) result.append({selectionLabel(*point), point, nullptr, true});
            UploadRoutePointPtr info = point->routePointInfo();
            // The pointer must not be null, because writeWaypoints tells route entries from plain
            // ones by it alone.
            if (!info) info = std::make_shared<UploadRoutePoint>();
            result.append({selectionLabel(*point), point, info});
        }
    }
    return result;
}

void Vario::clearInstrument(CommDialog*) {
    VS_SCOPE("VARIO:CLEARINSTRUMENT");
    BusyScope busy(busy_);
    // Both numbers are read before anything is deleted, since the menu and the later report name
    // what the instrument held.
    const quint32 airspaces = airspaceCount();
    const quint32 waypoints = locationCount();
    // An instrument that does not tell how many airspaces it holds gets no number named.
    const bool airspacesCounted = airspaceCountKnown();
    enum class Action { None, Waypoints, Airspaces, Routes, All };
    // The two lists grow in step, so an answer of choose, counted from 1, finds its action at
    // chosen - 1. If only waypoints and routes can be deleted, answer 3 is actions[2], the routes.
    // A new entry must be added to both.
    QStringList texts{pdbTxt(14415)};
    QList<Action> actions{Action::None};
    if (waypoints >= 1 && canDeleteWaypoints()) {
        texts << pdbTxt1(14416, QString::number(waypoints));
        actions << Action::Waypoints;
    }
    if (airspaces >= 1 && canDeleteAirspaces()) {
        texts << (airspacesCounted ? pdbTxt1(14417, QString::number(airspaces)) : pdbTxt(kTextDeleteTheAirspaces));
        actions << Action::Airspaces;
    }
    if (canDeleteRoutes()) {
        texts << pdbTxt(14418);
        actions << Action::Routes;
    }
    if (waypoints >= 1 && airspaces >= 1 && canDeleteWaypoints() && canDeleteAirspaces()) {
        texts << pdbTxt(14419);
        actions << Action::All;
    }
    // What one deletion that went out did: deleted where the instrument confirmed it, sent
    // where it gives no answer.
    bool unconfirmed = false;
    // Has to be called right after the deletion it tells of, because lastDeletionConfirmed knows
    // only the latest one. One unconfirmed deletion keeps unconfirmed set for the rest of the run.
    const auto told = [&](Action action) {
        const bool confirmed = lastDeletionConfirmed();
        unconfirmed = unconfirmed || !confirmed;
        switch (action) {
            case Action::Waypoints:
                return pdbTxt1(confirmed ? 14421 : kTextWaypointDeletionSent, QString::number(waypoints));
            case Action::Airspaces:
                if (!airspacesCounted) return pdbTxt(kTextAirspaceDeletionSent);
                return pdbTxt1(confirmed ? 14422 : kTextAirspacesDeletionSent, QString::number(airspaces));
            case Action::Routes:
                return pdbTxt(confirmed ? 14423 : kTextRouteDeletionSent);
            case Action::None:
            case Action::All:
                break;
        }
        return QString();
    };
    // With nothing but the first entry there is nothing to delete, and no question is asked.
    if (actions.size() > 1) {
        const int chosen = ui().choose(pdbTxt(14420), texts, 1);
        // Answer 1 is the entry that does nothing. The upper bound protects the access to actions.
        if (chosen > 1 && chosen <= actions.size()) {
            instrumentClock().processEvents();
            QStringList report;
            QStringList deleted;  // what went before a deletion that failed
            bool done = true;
            const Action action = actions[chosen - 1];
            switch (action) {
                case Action::Waypoints:
                    done = runDeletion(&Vario::clearWaypoints);
                    if (done) report << told(action);
                    break;
                case Action::Airspaces:
                    done = runDeletion(&Vario::clearAirspaces);
                    if (done) report << told(action);
                    break;
                case Action::Routes:
                    done = runDeletion(&Vario::clearRoutes);
                    if (done) report << told(action);
                    break;
                case Action::All:
                    // Everything the instrument holds: routes only where it keeps them. The
                    // first deletion that fails ends it.
                    done = runDeletion(&Vario::clearAirspaces);
                    if (done) deleted << told(Action::Airspaces);
                    instrumentClock().processEvents();
                    if (done && canDeleteRoutes()) {
                        done = runDeletion(&Vario::clearRoutes);
                        if (done) deleted << told(Action::Routes);
                        instrumentClock().processEvents();
                    }
                    // The short circuit keeps the waypoints in the instrument when an earlier
                    // deletion failed. The lines gathered in deleted then go to
                    // reportClearFailure.
                    done = done && runDeletion(&Vario::clearWaypoints);
                    if (done) deleted << told(Action::Waypoints);
                    // Confirmed and counted alone, everything may be said to be deleted.
                    if (done && !unconfirmed && airspacesCounted)
                        report << pdbTxt1(14424, QString::number(waypoints) + QLatin1Char('/') + QString::number(airspaces));
                    else if (done)
                        report = deleted;
                    break;
                case Action::None:
                    break;
            }
            if (done) {
                if (unconfirmed) report << pdbTxt(kTextNoConfirmation);
                setCommControlText(report.join(QStringLiteral("\r\n")) + kCrLf2 + defaultWptText());
            } else {
                reportClearFailure(deleted);
            }
            instrumentClock().processEvents();
        }
    }
    // runDeletion turns receive mode on while it waits; it is turned off here on every path, also
    // when nothing was chosen.
    setReceiveMode(false);
}

}  // namespace vs
