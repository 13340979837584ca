// The instrument dialog's list box: the flights read and their rows, the switch to the
// places of waypoint mode, and the help the log box gives for the selected row.

#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTime>
#include <algorithm>

#include "dialogs/instrument/comm_dialog_internal.h"
#include "dialogs/instrument/comm_dialog_places.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "tracks/raw_flight.h"

namespace vs {

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

// Text that sorts in time order, since year, month and day come first with fixed widths: 5 March
// 2024 with start "09:15" gives "2024030509:15". It relies on the start time being zero-padded
// too.
QString sortKey(const RawFlight& f) { return f.flightDate().toString(QStringLiteral("yyyyMMdd")) + f.timeStart(); }

}  // namespace

// Flights are told apart by number() alone, so one read again takes over its old entry instead of
// being listed twice. With moreFollow set, flights_ is sorted but the rows stay as they are; the
// last call of a batch rebuilds them and selects its flight.
void CommDialogWindow::addFlight(const RawFlightPtr& flight, bool moreFollow) {
    if (!flight) return;
    const auto same = std::find_if(flights_.begin(), flights_.end(),
                                   [&](const RawFlightPtr& f) { return f->number() == flight->number(); });
    if (same != flights_.end()) {
        // The copy delivered before goes; its file only when no logbook flight holds it.
        if (*same != flight) flight->removeValidFile(false);
        *same = flight;
    } else {
        flights_.append(flight);
    }
    std::stable_sort(flights_.begin(), flights_.end(),
                     [](const RawFlightPtr& a, const RawFlightPtr& b) { return sortKey(*a) < sortKey(*b); });
    if (!moreFollow) updateFlightList(flight);
}

// The rows are rebuilt even when the flight is null or its number is not in flights_; no row is
// chosen afterwards.
void CommDialogWindow::removeFlight(const RawFlightPtr& flight) {
    if (flight) {
        const auto same = std::find_if(flights_.begin(), flights_.end(),
                                       [&](const RawFlightPtr& f) { return f->number() == flight->number(); });
        if (same != flights_.end()) {
            flight->removeValidFile(true);
            flights_.erase(same);
        }
    }
    updateFlightList(nullptr);
}

QString CommDialogWindow::flightItemText(const RawFlight& f) {
    // Eight blanks, as wide as "hh:mm:ss", stand in when the landing time is empty, "00:00" or
    // unreadable, so the columns after it stay aligned.
    QString duration(8, QLatin1Char(' '));
    const QString land = f.timeLand();
    if (!land.isEmpty() && land != QLatin1String("00:00")) {
        const QTime start = QTime::fromString(f.timeStart(), QStringLiteral("hh:mm"));
        const QTime end = QTime::fromString(land, QStringLiteral("hh:mm"));
        if (start.isValid() && end.isValid()) {
            int seconds = start.secsTo(end);
            // A landing earlier than the start means the flight crossed midnight: 23:30 to 00:20
            // gives -83400 seconds, plus 86400 makes 3000, shown as 00:50:00.
            if (seconds < 0) seconds += 24 * 3600;
            duration = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
        }
    }
    return QStringLiteral("%1").arg(f.number(), 2, 10, QLatin1Char('0')) + QStringLiteral(": ") +
           f.flightDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + f.timeStart() +
           QStringLiteral(" | ") + duration + QLatin1Char(' ') + f.validFileDescr().leftJustified(13);
}

void CommDialogWindow::updateFlightList(const RawFlightPtr& flight) {
    // In waypoint mode the box holds places, and a flight arriving then must not overwrite them;
    // it still stays in flights_.
    if (wptMode_) return;
    const QScopedValueRollback quiet(fillingList_, true);
    list_->clear();
    if (flights_.isEmpty()) {
        exitBtn_->setFocus();
        return;
    }
    // One-based as setCurrentItemNo expects, so 0 can mean that no row matches. Rows are added in
    // the order of flights_, which lets showItemHelp use a row number as an index into it.
    int select = 0;
    for (int i = 0; i < flights_.size(); ++i) {
        const RawFlight& f = *flights_[i];
        auto* item = new QListWidgetItem(flightItemText(f), list_);
        if (f.displayRed()) item->setForeground(Qt::red);
        else if (f.displayGreen()) item->setForeground(Qt::darkGreen);
        else if (f.displayGrey()) item->setForeground(Qt::gray);
        if (flight && f.number() == flight->number()) select = i + 1;
    }
    if (select) setCurrentItemNo(select);
    list_->setFocus();
}

// Position counts from 1, the widget's rows from 0. The rollback puts back the flag's former
// value, so a call from inside updateFlightList or wptButton leaves it set for the caller.
void CommDialogWindow::setCurrentItemNo(int position) {
    const QScopedValueRollback quiet(fillingList_, true);
    list_->setCurrentRow(position - 1);
}

// Null in flight mode, so callers have to check.
UploadListAdapter* CommDialogWindow::adapter() { return wptMode_ ? placeAdapter_.get() : nullptr; }

void CommDialogWindow::fillPlaces() {
    QList<UploadPlacePtr> places = hooks_.places ? hooks_.places() : QList<UploadPlacePtr>();
    // Sorted by full name regardless of case; names that differ only in case keep the order the
    // hook gave them.
    std::stable_sort(places.begin(), places.end(), [](const UploadPlacePtr& a, const UploadPlacePtr& b) {
        return a->waypointNameLongComplete().compare(b->waypointNameLongComplete(), Qt::CaseInsensitive) < 0;
    });
    QList<LabelledPlace> entries;
    for (const UploadPlacePtr& p : places) entries.append({p->waypointNameLongComplete(), p});
    placeAdapter_->list = hooks_.placeList ? hooks_.placeList() : nullptr;
    placeAdapter_->fillUsing(entries);
}

void CommDialogWindow::wptButton() {
    const QScopedValueRollback quiet(fillingList_, true);
    if (!wptMode_) {
        // Asked for before anything is changed, so that with no places the dialog simply stays in
        // flight mode after the message.
        const QList<UploadPlacePtr> places = hooks_.places ? hooks_.places() : QList<UploadPlacePtr>();
        if (places.isEmpty()) {
            zulMessageBox(pdbTxt(13221), pdbTxt(13222));
            return;
        }
        wptMode_ = true;
        list_->clear();
        fillPlaces();
        // Has to follow fillPlaces: it runs enableMap, which decides on the map and the route
        // button from the adapter's places and list.
        setWaypointMode(true);
        wptBtn_->setText(pdbTxt(13220));
        flightsBtn_->setEnabled(false);
        exitBtn_->setEnabled(connected_);
        setCurrentItemNo(1);
        if (driver_) log_.setTextValue(placeAdapter_->labels.value(0) + QStringLiteral("\r\n\r\n") + driver_->defaultWptText());
        rebuildContextMenu();
    } else {
        // Back to the flights: connect again as "Verbinden" does.
        setWaypointMode(false);
        wptBtn_->setText(pdbTxt(13223));
        list_->clear();
        rebuildContextMenu();
        setExitButtonShift(false);
        begin();
    }
}

void CommDialogWindow::showItemHelp() {
    const int row = list_->currentRow();
    // The current row can be unselected, and is -1 in an empty list; both count as nothing
    // selected.
    const bool selected = row >= 0 && list_->item(row) && list_->item(row)->isSelected();
    const QScopedValueRollback helping(showingHelp_, true);
    // A report takes precedence over the driver's help, but in flight mode only; waypoint mode
    // goes on to the help below.
    if (!wptMode_ && !report_.isEmpty()) {
        // The flight's line above what the driver said of the read: which flight went wrong,
        // and why, stays readable whatever the pilot clicks.
        const QString line = selected && row < flights_.size() ? flightItemText(*flights_[row]).trimmed() : QString();
        log_.setTextColor(reportColour_);
        log_.setTextValue(line + (line.isEmpty() ? QString() : kCrLf2) + report_);
        return;
    }
    if (selected) {
        QString part;
        if (wptMode_) {
            // value() yields a null place for a row outside the list, which leaves only the
            // driver's text.
            if (const UploadPlacePtr place = placeAdapter_->places.value(row)) part = place->asString();
        } else if (row < flights_.size()) {
            part = flightItemText(*flights_[row]).trimmed();
        }
        const QString more = !driver_ ? QString() : wptMode_ ? driver_->defaultWptText() : driver_->defaultContinueText();
        log_.setTextColor(commdialog::kBlue);
        log_.setTextValue(part + (part.isEmpty() ? QString() : kCrLf2) + more);
    } else {
        log_.setTextColor(0);
        log_.setBuffer({});
        log_.setTextValue(driver_ ? driver_->defaultInfoText() + kCrLf2 + driver_->defaultProblemHintText() : pdbTxt(14019));
    }
}

}  // namespace vs
