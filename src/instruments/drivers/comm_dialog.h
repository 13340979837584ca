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
#include <QObject>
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

    // The operations in the order drivers know them.
    // CONNECTED: the connected state; "Wegpunkte" and "Flüge" follow it.
    virtual void setConnected(bool connected) = 0;
    virtual bool connected() const = 0;
    // OWNIGCCONTROLS: the six IGC header controls (pilot, glider, registration, class,
    // site, contest), which matter only to drivers that write the header themselves.
    virtual QList<QObject*> ownIgcControls() const = 0;
    // The current driver (none before a connection); its log box (SERIALCONTROL).
    virtual Vario* vario() = 0;
    virtual SerialMle* logControl() = 0;
    // The connect was started by "Flüge".
    virtual bool fullRead() const = 0;
    // "direkt" ticked and the driver allows it: the driver commits without the pilot.
    virtual bool autoCommit() const = 0;
    virtual void setAutoCommit(bool on) = 0;
    // "auto" ticked: the flights are taken over without the import defaults.
    virtual bool autoImport() const = 0;
    virtual QString igcBuffer() const = 0;
    virtual CommMainListBox* mainListBox() = 0;
    // A connect is running inside "Verbinden".
    virtual bool reading() const = 0;
    virtual CommProgressBar* progressBar() = 0;
    virtual void setIgcBuffer(const QString& text) = 0;
    virtual void addFlight(const RawFlightPtr& flight, bool moreFollow) = 0;
    // The flight of that number leaves the list, with its IGC file.
    virtual void removeFlight(const RawFlightPtr& flight) = 0;
    // Shows the flight's changed row; null refills the whole list from flights().
    virtual void updateFlightList(const RawFlightPtr& flight) = 0;
    virtual void enableExit(bool enable) = 0;
    virtual QString makeIgcFromBRecords(const RawFlightPtr& flight) = 0;
    virtual bool waypointMode() const = 0;
    virtual void setWaypointMode(bool on) = 0;
    // The UTC offset chosen, and its mode (0 automatic, below 0 a negative offset);
    // setting the mode also sets the time control's state.
    virtual QString utcOffset() const = 0;
    virtual int utcOffsetMode() const = 0;
    virtual void setUtcOffsetMode(int mode) = 0;
    virtual QString countryCode() const = 0;
    virtual void setCountryCode(const QString& code) = 0;
    // The flights read since the dialog opened (read and replaced through the reference).
    virtual QList<RawFlightPtr>& flights() = 0;
    // SETVALIDIGCNAME: a free IGC file name for the flight.
    virtual void setValidIgcName(const RawFlightPtr& flight, bool checkFolder) = 0;
    // _UPDATEVARIOCOMBOBOXCONTENT: the instrument box refilled, that instrument chosen.
    virtual void updateVarioComboBoxContent(const QString& symbol) = 0;
    // The date lies in the dialog's range von() to bis(), bounds included.
    virtual bool isDateValid(const QDate& date) const = 0;

    // Reached by name by some drivers.
    // The one-shot request timer: registerTimer() replaces a running timer; when it fires
    // the dialog calls the driver's requestTimeoutAction() while the driver's timerActive()
    // is TRUE, and removes a one-shot timer.
    virtual void registerTimer(int seconds = 1, bool oneShot = false) = 0;
    virtual void unregisterTimer() = 0;
    virtual void exitButton() = 0;  // commits the flights read, as ">>" does
    virtual void closeDevice() = 0;  // _CLOSEDEVICE
    virtual void enableMap(bool enable) = 0;
    virtual QDate von() const = 0;
    virtual QDate bis() const = 0;  // may be empty

    // DLGTRACKPOINTS: fills the track-point dialog with the flight and shows it.
    virtual void showTrackPoints(const RawFlightPtr& flight) = 0;
    // LOCATIONLIST: the place list shown in place mode, or null.
    virtual UploadPlaceList* locationList() = 0;

    // SerialMleOwner: the current driver receives the port notifications.
    PortEventReceiver* currentReceiver() override;
};

}  // namespace vs
