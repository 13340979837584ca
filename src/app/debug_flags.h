#pragma once
// The developer flags read from "dev.ini" in the program folder, the switches of the
// command line, and the run's flags that both set.
//
//   [FLAGS]                  one key per field of DebugFlags
//   DEVELOPERMODE=1
//   GOOGLEMAPSFILE=mymaps.html
//   [Debug]                  the keys that evalParams() reads (applyDevIni)
//   log=1
//   ProfilerTrigger=0.5
//
// The file is optional: without it every flag keeps its default.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

#include "persistence/program_log.h"

namespace vs {

// An object whose fields are filled from the section "FLAGS" of an INI file, one key per
// field of the same name.
class IniBasedFlagObject {
public:
    IniBasedFlagObject() = default;
    virtual ~IniBasedFlagObject();
    IniBasedFlagObject(const IniBasedFlagObject&) = delete;
    IniBasedFlagObject& operator=(const IniBasedFlagObject&) = delete;

    // INIT: keeps the path and fills the fields from the file.
    IniBasedFlagObject& init(const QString& iniFile);
    // _SETUP: fills the fields when the file exists; otherwise they keep their defaults.
    virtual void setup();
    // The class name, the file and whether it was found, then "name = value" per field,
    // sorted by name, the names padded to the longest one.
    virtual QString asString() const;
    virtual QString className() const = 0;

    QString iniFile() const { return cIniFile_; }
    bool found() const { return lFound_; }

protected:
    // One field: its name (the key in "FLAGS") and where its value lives.
    struct Field {
        QString name;
        std::variant<bool*, QString*, int*, double*> value;
    };
    // The exported fields in declaration order.
    virtual QList<Field> fields() = 0;

private:
    QString cIniFile_;
    bool lFound_ = false;
};

class DebugFlags : public IniBasedFlagObject {
public:
    bool developerMode = false;    // the main window closes without asking about changes
    bool tracePackets = false;     // every Garmin packet
    bool traceSerialComm = false;  // serial traffic, driver requests, the connect
    bool traceUsbEvents = false;   // event switching of the USB serial transport
    bool traceIqBasic = false;
    bool traceGlobalSat = false;
    bool traceAllVarios = false;  // debug output of every instrument driver
    bool traceFlymaster = false;
    // Instrument answers whose checksum does not match are used all the same: for an
    // instrument whose firmware computes its checksums wrongly.
    bool lenientChecksums = false;
    bool allowTestLogbuchs = false;
    QString googleMapsFile;  // map page file in the program folder instead of "maps.html"

    QString className() const override { return QStringLiteral("DEBUGFLAGS"); }

protected:
    QList<Field> fields() override;
};

// The flags of this run that the command line and the section "Debug" of "dev.ini" set.
struct RunFlags {
    bool largeDisplay = false;    // "/TABLET", "tablet"; later OR the setting HUGE
    bool layoutSkip = false;      // "/S": the saved window layout is not restored
    bool fixedSize = false;       // "/FR": 1024 x 600, centred, no layout restore
    bool portSettings = false;    // "/C", "cfg"
    bool printTrace = false;      // "/P", "prt"
    bool memoryTrace = false;     // "/M", "mem"
    bool profiler = false;        // "/PF", "profiler"
    bool logOn = false;           // "/V", "log"
    bool english = false;         // "/ENG"
    QString logbookName;          // "/LB" + name; empty = none
    QString version;              // "/SV" + version or "version"; empty = none
    QString downloadBaseAddress;  // set with a version
    bool fastOverlay = false;     // "FastMode"
    bool barogramStringMode = false;
    bool suppressGeoDll = false;
    int startWidth = 0;
    double profilerTrigger = 65535.0;
    QString plannerAddress;          // "xcplannerurl"
    bool oldAirspaceFormat = false;  // "SupportOldAirspaceFormat"
};

// The run's flags (defaults until evalParams() runs).
RunFlags& runFlags();

// The process-wide developer flags; null until evalParams() creates them.
DebugFlags* debugFlags();
void setDebugFlags(std::unique_ptr<DebugFlags> flags);

// The program log of this run; null until evalParams() creates it.
Protokoll* programLog();
void setProgramLog(std::unique_ptr<Protokoll> log);

// The developer file: "dev.ini" in the program folder.
QString devIniPath();

// The address of the downloads folder on the program's download server.
QString downloadServerAddress();

// Applies the command-line switches (arguments as appParam() gives them, the program's
// path first). A switch counts when an argument equals it in upper case; "/SV" and "/LB"
// when an argument begins with them, the rest being the value. The first match counts.
void applySwitches(const QStringList& arguments, RunFlags& flags);

// Applies the section "Debug" of the developer file; nothing when the file is missing.
void applyDevIni(const QString& devIni, RunFlags& flags);

}  // namespace vs
