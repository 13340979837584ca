#pragma once
// FILEBASED_FAMILY: the driver base of every instrument or flight program whose data lives
// as files in a folder tree on a drive: a card or an instrument that shows up as a
// removable drive, or a folder the user adds to the folders searched. It plugs into the
// communication dialog like the serial drivers, on the dummy port "FILE"; every request is
// answered at once from the files.
//
// A member answers getRoot() for a drive root with its root folder (empty: not on that
// drive), names its sub-folders and extensions, reads its device data in getVarioData()
// and lists its flights with standardFlightListing(), choosing the four points in which
// the members' listings differ:
//
//   void requestFlightMemory() override {
//       standardFlightListing(filesBelowRoot("FLIGHTS"), {.twoStepsPerFile = true,
//                                                         .firmwareOnFlights = true});
//   }
//   QString flightStamp(const QString& path) const override;   // the date fallback
//
// Names below the root are looked up without regard to case (card_paths.h); names from the
// user or a place list are reduced to one file name first.
//
// User-interface thread only.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "instruments/drivers/instrument_list.h"
#include "instruments/drivers/vario_mit_gps.h"

namespace vs {

class LocationList;
class Progress;

class FilebasedFamily : public VarioMitGps, public FileBasedInstrument {
public:
    FilebasedFamily() = default;
    QString className() const override { return QStringLiteral("FILEBASED_FAMILY"); }

    // ---- what the family adds ---------------------------------------------------------------
    // The member's root folder on the drive (a root ending in "/"), or an empty text.
    virtual QString getRoot(const QString& driveRoot);
    virtual QString waypointSubDir() const { return {}; }
    virtual QString airspaceSubDir() const { return {}; }
    virtual QString routeSubDir() const { return {}; }
    virtual QString flightSubDir() const { return {}; }
    virtual QString waypointFormat() const { return QStringLiteral("COMPEGPS"); }
    virtual QString waypointExtension() const;
    virtual QString airspaceExtension() const;
    virtual QString routeExtension() const { return {}; }
    // ROOT: the instrument's root folder (the drive root, or a program's folder on it).
    QString root() const override { return cRoot_; }
    QString setRoot(const QString& root) { return cRoot_ = root; }

    // Writes a place list into the instrument's folders in up to four steps (airspaces,
    // waypoints, route, elevation tiles) behind one progress dialog. The first step that
    // fails stops the later ones and is reported in an error box; FALSE then.
    bool writeLocationList(LocationList& list, const QString& name, bool waypoints, bool airspaces);
    virtual bool writeLocationListAirspaces(LocationList& list, const QString& name);
    virtual bool writeLocationListWaypoints(LocationList&, const QString&) { return true; }
    virtual bool writeLocationListElevations(Progress*) { return true; }
    virtual bool writeLocationListRoute(LocationList&, const QString&) { return true; }
    // Model, serial number and firmware from the instrument's files.
    virtual void getVarioData() {}

    // The file a place list named name is written to: root + sub-folder + name + "." +
    // extension, each existing part in the spelling on the card, the name reduced to one
    // file name (the place-list name, or text 13344, when nothing usable is left).
    QString targetFile(const QString& subDir, const QString& name, const QString& extension) const;

    // ---- the driver base's operations ---------------------------------------------------------
    void setupSerialParameters() override {}
    bool wptEnabled() const override { return false; }
    bool airspaceSupport() const override { return false; }
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    QString defaultWptText() const override;
    QString model() const override { return modelCaption(); }
    void readDataSet(quint16) override {}
    void requestSingleFlight(const RawFlightPtr&) override {}
    bool clearWaypoints() override { return false; }
    bool clearAirspaces() override { return false; }
    void requestWptInfo() override {}
    QByteArray location2WaypointSequence(const UploadPlace&) override;
    QList<QByteArray> airspace2WaypointSequence(const UploadPlace&) override;
    qint32 getAirspaceSentences(const UploadPlace&) override { return 0; }
    int sentenceDelay() const override { return 0; }
    // Root found: an empty root is looked up once by a scan of the drives for this class.
    bool connected() const override;
    void requestDirect() override;
    // The save dialog names the file; it goes into the instrument's own folder whatever
    // folder the user picked. FALSE when the pilot cancelled or the write failed.
    bool writeWptDirect(const QList<SelectionEntry>& entries, const QString& listName) override;
    bool fileBasedWpts() const override { return true; }
    bool canFilterDate() const override { return true; }

protected:
    // The points in which the members' listings differ (the file list aside).
    struct ListingStyle {
        bool twoStepsPerFile = false;    // progress 2i-1 before and 2i after each file
        bool processEvents = true;       // let the dialog paint once (twice) per file
        bool firmwareOnFlights = false;  // every listed flight takes the driver's firmware
    };
    // Lists the IGC files (rows {path, size, date, time}) as raw flights holding their
    // text, filtered by the dialog's dates and sorted by date and take-off, into the
    // dialog's flight list; reports the count (and listingProblems(), first).
    void standardFlightListing(const QVariantList& files, const ListingStyle& style);
    // "yyyymmddhh:mm:ss" of a flight file; empty leaves the file out.
    virtual QString flightStamp(const QString& path) const;
    // Every IGC file in the root's folder (found without regard to case) and below it.
    QVariantList filesBelowRoot(const QString& folder) const;
    // Problems of the listing, shown above its closing text.
    QStringList& listingProblems() { return listingProblems_; }
    // A line added to the export error box of the step that fails.
    void setStepProblem(const QString& text) { stepProblem_ = text; }

    // The driver base's standard heading of the information text, then the closing text.
    QString infoTextWith(int closingText) const;
    // What every reading of the device data starts from: serial 0, no owner, the caption.
    void resetDeviceData();

private:
    mutable QString cRoot_;
    QStringList listingProblems_;
    QString stepProblem_;
    bool airspaceChoiceCancelled_ = false;
};
using FilebasedFamilyPtr = std::shared_ptr<FilebasedFamily>;

// The file name with ".thermals" put before its last extension, which is upper-cased
// ("Alps.wpt" gives "Alps.thermals.WPT"); unchanged without an extension.
QString getThermalFileName(const QString& file);

}  // namespace vs
