#pragma once
// What the drivers use of the instrument communication dialog (COMMDIALOG), and the few
// place-list types the upload needs, as interfaces the dialog and the place views
// implement. Tests use the recording fake of the instrument test kit.
//
// The dialog owns its log box (SerialMle) and is the log box's owner: port notifications
// reach the current driver through it. It is also the window a port's CLOSE shows the busy
// pointer on.
//
// The place types are kept minimal on purpose: the place list answers them through small
// adapters, so the drivers depend on nothing of it beyond these calls.

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

#include "instruments/transport/serial_abstract.h"
#include "instruments/transport/serial_mle.h"
#include "tracks/raw_flight.h"

namespace vs {

class Vario;

// ---- places as the upload sees them ------------------------------------------------------

// ROUTEPOINTINFO: the task data of one route point.
struct UploadRoutePoint {
    quint16 cylinder = 0;  // radius in metres, 0 when not set
    QString startTime;     // hh:mm
    quint16 numGates = 0;
    quint16 gap = 0;
    QString type;
};
using UploadRoutePointPtr = std::shared_ptr<UploadRoutePoint>;

// LOCATION (or AIRSPACE, or a route's INDEXEDLOCATION) as far as the upload reads it.
class UploadPlace {
public:
    virtual ~UploadPlace();
    virtual QString name() const = 0;
    virtual QString area() const = 0;
    virtual bool isAirspace() const = 0;
    virtual double warnDistanz() const = 0;  // 0 when none
    virtual QString asString() const = 0;
    virtual QString waypointNameLongComplete() const = 0;
    // The task data of a route point (an INDEXEDLOCATION); null for any other place.
    virtual UploadRoutePointPtr routePointInfo() const { return nullptr; }
    // What instruments store of a place: its short code, position (1/100000 degree, east
    // and north positive), altitude in metres and kind. A place that knows none of them
    // answers empty, 0 or FALSE.
    virtual QString shortName() const { return {}; }
    virtual qint32 laenge() const { return 0; }
    virtual qint32 breite() const { return 0; }
    virtual qint32 hoehe() const { return 0; }
    virtual bool isStart() const { return false; }
    virtual bool isLand() const { return false; }
    virtual bool isInvalid() const { return false; }
    // WAYPOINTNAMELONGNORM: the area in capitals, "-" and the name, umlauts spelled out.
    virtual QString waypointNameLongNorm() const;
};
using UploadPlacePtr = std::shared_ptr<UploadPlace>;

// LOCATIONLIST as the upload reads it.
class UploadPlaceList {
public:
    virtual ~UploadPlaceList();
    virtual QString name() const = 0;
    virtual bool route() const = 0;  // the list has a route
    virtual QList<UploadPlacePtr> routePoints() const = 0;
};

// A label with its place, for the list box.
struct LabelledPlace {
    QString label;
    UploadPlacePtr place;
};

// LOCATIONLISTADAPTER: the places a list box shows, positions from 1.
class UploadListAdapter {
public:
    virtual ~UploadListAdapter();
    virtual int itemCount() const = 0;
    virtual UploadPlacePtr itemValue(int position) const = 0;
    virtual int firstSelected() const = 0;  // 0 when none
    virtual int nextSelected() const = 0;   // 0 when no further one
    virtual UploadPlaceList* locationList() const = 0;
    virtual void fillUsing(const QList<LabelledPlace>& entries) = 0;
    virtual void setCurrentItemNo(int position) = 0;
};

// ---- the dialog ------------------------------------------------------------------------

// The dialog's progress bar.
class CommProgressBar {
public:
    virtual ~CommProgressBar();
    virtual void setValue(int value) = 0;
    virtual void setPosition(int position) = 0;
    virtual void setRange(int minimum, int maximum) = 0;
};

// MAINLISTBOX: the flight list while flights are read, the place list in place mode.
class CommMainListBox {
public:
    virtual ~CommMainListBox();
    virtual void setCurrentItemNo(int position) = 0;
    virtual UploadListAdapter* adapter() = 0;  // null while no places are shown
};

class CommDialog : public SerialMleOwner, public PortWindow {
public:
    ~CommDialog() override;

    // The current driver (none before a connection); its log box.
    virtual Vario* vario() = 0;
    virtual SerialMle* logControl() = 0;

    // Connecting and ending (the dialog's own buttons; listed for completeness).
    virtual void beginButton() = 0;       // "Verbinden"
    virtual void configButton() = 0;      // serial settings of the chosen driver
    virtual void closeDevice() = 0;       // _CLOSEDEVICE
    virtual void removeSerialDevice() = 0;
    virtual void setConnected(bool connected) = 0;

    // The flights read.
    virtual QList<RawFlightPtr>& flights() = 0;
    virtual void addFlight(const RawFlightPtr& flight, bool moreFollow) = 0;
    // Shows the flight's changed row; null refills the whole list from flights().
    virtual void updateFlightList(const RawFlightPtr& flight) = 0;
    virtual QString makeIgcFromBRecords(const RawFlightPtr& flight) = 0;
    virtual QString igcBuffer() const = 0;
    virtual void setIgcBuffer(const QString& text) = 0;
    virtual bool fullRead() const = 0;
    virtual bool autoCommit() const = 0;
    virtual void exitButton() = 0;  // commits the flights read, as ">>" does
    virtual void enableExit(bool enable) = 0;

    // Controls the drivers drive.
    virtual CommMainListBox* mainListBox() = 0;
    virtual CommProgressBar* progressBar() = 0;
    // DLGTRACKPOINTS: fills the track-point dialog with the flight and shows it.
    virtual void showTrackPoints(const RawFlightPtr& flight) = 0;
    virtual void enableMap(bool enable) = 0;
    // The place list shown in place mode, or null.
    virtual UploadPlaceList* locationList() = 0;

    // Time and date settings.
    virtual QString utcOffset() const = 0;
    virtual int utcOffsetMode() const = 0;
    virtual QDate von() const = 0;
    virtual QDate bis() const = 0;  // may be empty
    virtual bool isDateValid(const QDate& date) const = 0;

    // The one-shot request timer: registerTimer() replaces a running timer; when it fires
    // the dialog's timer() calls the driver's requestTimeoutAction() while the driver's
    // timerActive() is TRUE, and removes a one-shot timer.
    virtual void registerTimer(int seconds = 1, bool oneShot = false) = 0;
    virtual void unregisterTimer() = 0;
    virtual void timer() = 0;

    // SerialMleOwner: the current driver receives the port notifications.
    PortEventReceiver* currentReceiver() override;
};

}  // namespace vs
