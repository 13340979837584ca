#pragma once
// OUDIE3: the Oudie 3 and Oudie 4 flight computers. The card holds "FLIGHTS" and "2577"
// (the flight program's folder); "RADAR" or "Oudie4.pdf" mark an Oudie 4. The firmware is
// the product version of "2577/mSeeYou.exe". Waypoints go to "Waypoints" as CUP under
// ".WPT"; no airspaces.
//
// HYPER: the Hyper, an Oudie with "FLIGHTS" and "SYSTEM/hyper.ico"; serial and firmware
// from its "hyp*.xml"; waypoints as ".CUP" in "Waypoints", OpenAir in "Airspaces".
//
// Both list the flights below "Flights" with two progress steps per file.
//
// User-interface thread only.

#include "instruments/filebased/program_folder_drivers.h"

namespace vs {

class Oudie3 : public FileBasedProgram {
public:
    QString className() const override { return QStringLiteral("OUDIE3"); }
    // 0 until the first getRoot() that finds an Oudie sets 3 or 4; it stays then.
    quint8 generation() const { return bGeneration_; }

    QString getRoot(const QString& driveRoot) override;
    QString modelCaption() const override;
    bool airspaceSupport() const override { return false; }
    QString flightSubDir() const override { return QStringLiteral("Flights"); }
    QString waypointSubDir() const override { return QStringLiteral("Waypoints"); }
    void getVarioData() override;
    void requestFlightMemory() override;
    bool writeLocationListWaypoints(LocationList& list, const QString& name) override;

private:
    quint8 bGeneration_ = 0;
};

class Hyper : public Oudie3 {
public:
    QString className() const override { return QStringLiteral("HYPER"); }
    QString getRoot(const QString& driveRoot) override;
    QString modelCaption() const override { return QStringLiteral("Hyper"); }
    bool airspaceSupport() const override { return true; }
    QString airspaceSubDir() const override { return QStringLiteral("Airspaces"); }
    QString waypointExtension() const override { return QStringLiteral("CUP"); }
    void getVarioData() override;
};

}  // namespace vs
