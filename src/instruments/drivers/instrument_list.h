#pragma once
// The instrument list the communication dialog offers (GLOBALVARIOLIST) and the machine's
// serial ports (GETVALIDCOMPORTS).
//
// setupVarioList() makes one port-less driver of every registered driver class whose
// caption differs from its class name, gives a serial driver the port its port-name mask
// picks, lists the Garmin USB driver only when a unit answers, adds the models read through
// GPSDump (when the program is there and a port matches the model's mask), sorts all of
// them by caption, and appends the file-based instruments connected now as
// "» " + caption + ", " + the volume's name.
//
// Ports come from serialPortProvider() (port_list.h): {device path, token}, sorted by the
// trailing number of the device name. A mask is a ";"-separated list of words; the first
// word that some port's token contains picks the first such port.
//
// What subsystem 12 and the Garmin USB transport add comes through InstrumentListHooks; the
// defaults find nothing.

#include <QList>
#include <QString>
#include <memory>

#include "instruments/drivers/vario.h"

namespace vs {

struct ComPortPair {
    QString port;   // device path
    QString token;  // upper case
};

struct VarioListEntry {
    QString caption;
    QString symbol;  // the class symbol; VARIOGPSDUMP_<SECTION> for a GPSDump model
    VarioPtr driver;
};

// A file-based instrument found on a volume (subsystem 12).
class FileBasedInstrument {
public:
    virtual ~FileBasedInstrument();
    // The instrument's root folder, ending in "/": the volume's root, or a program's data
    // folder on it ("XCTrack/").
    virtual QString root() const = 0;
};

// The driver of instruments read through the external GPSDump program (subsystem 12).
class GpsDumpModel {
public:
    virtual ~GpsDumpModel();
    virtual void setGpsDumpModel(const QString& name, const QString& subType, quint32 timeoutSeconds) = 0;
};

class InstrumentListHooks {
public:
    virtual ~InstrumentListHooks();
    // Opens and closes the Garmin USB transport; TRUE when a unit answered.
    virtual bool garminUsbPresent();
    // COLLECTVARIOFILESYSTEMS: one driver per connected file-based instrument, with PORT
    // "FILE", in scan order.
    virtual QList<VarioPtr> collectVarioFileSystems() { return {}; }
    // GETGPSDUMPEXE: the GPSDump program's path; empty when it is not there.
    virtual QString gpsDumpExe() { return {}; }
    // The model file, "logbuch.gpsdump.ini" in the program folder.
    virtual QString gpsDumpIni();
};
// The installed hooks; the defaults until subsystem 12 or a test installs its own.
InstrumentListHooks& instrumentListHooks();
void setInstrumentListHooks(InstrumentListHooks* hooks);  // not owned; nullptr restores

QList<ComPortPair> getValidComPorts();
// The port the mask picks; empty when no word matches.
QString choosePortByMask(const QString& mask, const QList<ComPortPair>& ports);

QList<VarioListEntry>& globalVarioList();
void setupVarioList();

// The port the pilot chose for a driver class in its port settings (a device path such as
// "/dev/ttyUSB0"); empty when the port is chosen automatically by the class's mask.
QString chosenPort(const QString& driverClass);
// Empty chooses automatically again. FALSE when the choice could not be stored.
bool setChosenPort(const QString& driverClass, const QString& port);
// A port a pilot may choose: an absolute device path without control characters.
bool isChoosablePort(const QString& port);
// The driver class reads its instrument through a serial port of ours (not the Garmin USB
// transport, a card or the external download program), so its port can be chosen.
bool hasSerialPortChoice(const QString& driverClass);
// The port of a serial driver: the pilot's choice, else the one its mask picks (empty when
// none does).
QString serialPortFor(const Vario& driver, const QList<ComPortPair>& ports);

// Default port masks of GPSDump instrument kinds.
QString gpsDumpDefaultMask(const QString& kind);

}  // namespace vs
