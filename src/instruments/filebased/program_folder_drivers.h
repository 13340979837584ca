#pragma once
// Flight programs and instruments whose data folder lies on a drive or card:
//
//   LK8000      "LK8000/" with "_Configuration"; flights in "_LOGGER", CUP waypoints in
//               "_Waypoints", OpenAir in "_Airspaces"; firmware from "_SYSTEM/Version.txt"
//               or "RUNTIME.log"; a flight without date stamp is dated by its HFDTE line.
//   FLYTEC7000  the card root with "FLIGHTS", "RT_WP", "AIRSPACES" and "TOPO"; CUP
//               waypoints and OpenAir in the root; serial and firmware from "settings.ini".
//   XCSOAR      "XCSoarData/" with "repository"; flights in "logs", CompeGPS waypoints and
//               OpenAir in the data folder; version from "xcsoar.log"; a flight without
//               date stamp is dated by its file name.
//   XCTRACK     "XCTrack/" with "Log"; flights in "Tracklogs", CompeGPS waypoints in
//               "Waypoints", OpenAir in "Airspaces"; version from "XCTrack.log"; dating as
//               XCSoar.
//   VOLIRIUM    the Volirium P1's card: "log" and "config/galapagos.fcf"; flights in
//               "FLIGHTS", CompeGPS waypoints in "Waypoints", OpenAir in "Airspaces";
//               serial and firmware from "log/galapagos.log".
//
// The waypoint files end in ".WPT" whatever their format. Every name below the root is
// found without regard to case.
//
// User-interface thread only.

#include "instruments/filebased/filebased_family.h"

namespace vs {

// What the members below share: waypoints and airspaces on, 9999 airspaces, flights taken
// over as IGC files, nothing from the port.
class FileBasedProgram : public FilebasedFamily {
public:
    bool wptEnabled() const override { return true; }
    bool airspaceSupport() const override { return true; }
    quint32 airspaceCount() const override { return 9999; }
    bool needsValidFile() const override { return true; }
};

class Lk8000 : public FileBasedProgram {
public:
    QString className() const override { return QStringLiteral("LK8000"); }
    QString modelCaption() const override { return QStringLiteral("LK8000-PNA"); }
    QString getRoot(const QString& driveRoot) override;
    QString flightSubDir() const override { return QStringLiteral("_Logger"); }
    QString waypointSubDir() const override { return QStringLiteral("_Waypoints"); }
    QString airspaceSubDir() const override { return QStringLiteral("_Airspaces"); }
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    void getVarioData() override;
    void requestFlightMemory() override;
    bool writeLocationListWaypoints(LocationList& list, const QString& name) override;

protected:
    // The HFDTE line of the first three lines when the file has no stamp.
    QString flightStamp(const QString& path) const override;
};

class Flytec7000 : public FileBasedProgram {
public:
    QString className() const override { return QStringLiteral("FLYTEC7000"); }
    QString modelCaption() const override { return QStringLiteral("FlyTec 7000"); }
    QString getRoot(const QString& driveRoot) override;
    void getVarioData() override;
    void requestFlightMemory() override;
    bool writeLocationListWaypoints(LocationList& list, const QString& name) override;
};

class Xcsoar : public FileBasedProgram {
public:
    QString className() const override { return QStringLiteral("XCSOAR"); }
    QString modelCaption() const override { return QStringLiteral("XCSoar"); }
    QString getRoot(const QString& driveRoot) override;
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    void getVarioData() override;
    void requestFlightMemory() override;
    bool writeLocationListWaypoints(LocationList& list, const QString& name) override;

protected:
    QString flightStamp(const QString& path) const override;
};

class Xctrack : public FileBasedProgram {
public:
    QString className() const override { return QStringLiteral("XCTRACK"); }
    QString modelCaption() const override { return QStringLiteral("XCTrack"); }
    QString getRoot(const QString& driveRoot) override;
    QString waypointSubDir() const override { return QStringLiteral("Waypoints"); }
    QString airspaceSubDir() const override { return QStringLiteral("Airspaces"); }
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    void getVarioData() override;
    void requestFlightMemory() override;
    bool writeLocationListWaypoints(LocationList& list, const QString& name) override;

protected:
    QString flightStamp(const QString& path) const override;
};

class Volirium : public FileBasedProgram {
public:
    QString className() const override { return QStringLiteral("VOLIRIUM"); }
    QString modelCaption() const override { return QStringLiteral("Volirium P1"); }
    QString getRoot(const QString& driveRoot) override;
    QString flightSubDir() const override { return QStringLiteral("Flights"); }
    QString waypointSubDir() const override { return QStringLiteral("Waypoints"); }
    QString airspaceSubDir() const override { return QStringLiteral("Airspaces"); }
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    void getVarioData() override;
    void requestFlightMemory() override;
    bool writeLocationListWaypoints(LocationList& list, const QString& name) override;
};

// The version of a program's start line in its log ("... ] Starting XCTrack XCTrack
// v0.9.8.1"): the text after the first "]", lower-cased, without the words that precede
// the version, its first three numbers after the "v"; nothing when the line does not
// read so.
std::optional<QString> versionFromStartLine(const QString& line, const QString& startWords);
// The first line of the log file whose upper-case form holds "STARTING"; empty when none.
QString startLineOfLog(const QString& file);
// The date of a file name that begins with year-month-day as "yyyymmdd" (the first ten
// characters without "-").
QString stampFromFileName(const QString& path);

}  // namespace vs
