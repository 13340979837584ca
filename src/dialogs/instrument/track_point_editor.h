#pragma once
// The track-point editor: a downloaded flight's points one per line with distance, altitude
// change, climb and speed from the point before; points that jump (more than 1 km, 100 m or
// more of altitude, over 150 km/h) are marked. The pilot switches points off and on (the
// B records leave switched-off points out) and may split the flight in two at a point.
// Only OK writes the switches back; a split writes them at once and ends the editor.
//
//   TrackPointList list;
//   list.fill(flight);
//   list.enablePoints({5, 6}, false);
//   list.save();

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

#include "tracks/raw_flight.h"

class QListWidget;

namespace vs {

class CommDialogWindow;
class Menzul;

class TrackPointList {
public:
    struct Item {
        QString line;
        GarminTrackPoint point;  // a copy; its valid flag is what the pilot chose
    };
    void fill(const RawFlightPtr& flight);
    const QList<Item>& items() const { return items_; }
    RawFlightPtr flight() const { return flight_; }
    // Switches the points at these item numbers (from 1); the item to make current next.
    int enablePoints(const QList<int>& numbers, bool enable, int current);
    // The switches written into the flight's points.
    void save();
    // Splits at item n (3 <= n < N-1): the flight keeps points 1..n-1, the new flight (a
    // copy) gets n..N. Null when the item cannot be split at.
    RawFlightPtr split(int n);

private:
    RawFlightPtr flight_;
    QList<Item> items_;
};

class DlgTrackPoints : public QDialog {
    Q_OBJECT
public:
    explicit DlgTrackPoints(QWidget* owner = nullptr, CommDialogWindow* commDialog = nullptr);
    ~DlgTrackPoints() override;
    void fill(const RawFlightPtr& flight);
    TrackPointList& list() { return list_; }
    QListWidget* listWidget() const { return view_; }
    // The list's context menu.
    Menzul* menu() const { return menu_.get(); }

    void pshEnablePoints() { switchSelected(true); }
    void pshDisablePoints() { switchSelected(false); }
    void pshSplit();
    void pshOk();
    void pshCancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void switchSelected(bool enable);
    void refreshRows();

    TrackPointList list_;
    QListWidget* view_ = nullptr;
    std::unique_ptr<Menzul> menu_;
    CommDialogWindow* commDialog_ = nullptr;
    bool ok_ = false;
    bool sized_ = false;
};

}  // namespace vs
