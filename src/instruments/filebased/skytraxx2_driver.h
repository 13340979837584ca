#pragma once
// SKYTRAXX2: the Skytraxx 2.0 and 3.0 varios, which show up as a removable drive. The card
// holds "FLIGHTS", "WAYPOINTS", "AIRSPACES" and "FIRMWARE" (2.0) or "FLIGHTSCREENS" (3.0),
// and "FANET" on the FANET+ variant. Device data come from the newest flight's A record
// and the firmware folder. Waypoints go to "waypoints" as CompeGPS files (with a thermal
// file on the 3.0), airspaces to "airspaces" as OpenAir, the route to "TASKS" as a task
// file and missing elevation tiles to "ELEVATION" (both on the 2.0 only).
//
// Also here: the readers of the Skytraxx and XCTrack A records that the IGC reader uses.
//
// User-interface thread only.

#include "instruments/filebased/filebased_family.h"
#include "tracks/igc_reader.h"

namespace vs {

class Skytraxx2 : public FilebasedFamily {
public:
    QString className() const override { return QStringLiteral("SKYTRAXX2"); }

    // The generation is detected once, by the first getRoot() or connected() that finds
    // the instrument: 2, 3, or 0 before that.
    quint8 generation() const { return bGeneration_; }
    bool fanet() const { return lFanet_; }
    bool firmwareFromIgc() const { return false; }

    QString getRoot(const QString& driveRoot) override;
    bool connected() const override;
    QString modelCaption() const override;
    QString defaultInfoText() const override;
    void getVarioData() override;
    void requestFlightMemory() override;
    bool needsValidFile() const override { return true; }
    bool wptEnabled() const override { return true; }
    bool airspaceSupport() const override { return true; }
    quint32 airspaceCount() const override { return 9999; }
    QString flightSubDir() const override { return QStringLiteral("Flights"); }
    QString waypointSubDir() const override { return QStringLiteral("waypoints"); }
    QString airspaceSubDir() const override { return QStringLiteral("airspaces"); }
    QString routeSubDir() const override;
    QString waypointFormat() const override { return QStringLiteral("COMPEGPS"); }
    QString waypointExtension() const override { return QStringLiteral("WPT"); }
    QString routeExtension() const override { return QStringLiteral("TSK"); }
    bool writeLocationListWaypoints(LocationList& list, const QString& name) override;
    bool writeLocationListAirspaces(LocationList& list, const QString& name) override;
    bool writeLocationListRoute(LocationList& list, const QString& name) override;
    // Copies the program's elevation tiles the instrument lacks, when the user agrees;
    // FALSE (with the tiles named in the export error) when a copy failed.
    bool writeLocationListElevations(Progress* progress) override;

private:
    void detectGeneration(const QString& driveRoot) const;

    mutable quint8 bGeneration_ = 0;
    mutable bool lFanet_ = false;
};

// Model, firmware and serial number of a Skytraxx A record: the third word without its
// first character is the firmware (below 3: a 2.0), the last four digits of the fourth
// word the serial number.
IgcDeviceInfo getSkytraxxDeviceInfoFromHeaderLine(const QString& line);
// "XCTrack" and the third word of an XCTrack A record as the firmware.
IgcDeviceInfo getXctDeviceInfoFromHeaderLine(const QString& line);

}  // namespace vs
