#pragma once
// The description of one USB stick as the stick commands, the system information and the
// synchronisation show it: the stick scan's record (drives.h) with the device's ids, and
// whether a portable installation of the program lives on it.

#include <QList>
#include <QString>

#include "foundation/drives.h"

namespace vs {

class UsbDescriptor : public UsbInfo {
public:
    UsbDescriptor() = default;
    explicit UsbDescriptor(const UsbInfo& info) : UsbInfo(info) {}

    QString usbId;             // the device's full id, as getUsbIds() names it
    QString shortName;         // readable description of the device
    QString shortUsbIdMapped;  // shortUsbId as found among the USB storage ids; empty if not
    bool isAvailable = false;  // the drive is mounted and reachable

    bool hasProgram() const { return !validProgram.isEmpty(); }
    bool hasRunInfo() const { return !validRunInfo.isEmpty(); }
    // The device reports a serial number of its own (not one the system made up).
    bool hasSerialNo() const;
    // Eight lines "label: value", CR LF between them.
    QString asString() const;
};

// TRUE when the id's last part (after the last "/" or "\") contains no "&".
bool isUsbIdUnique(const QString& usbId);

// A readable description of a stick's device: its name and its device node.
QString getUsbFullInfo(const UsbInfo& stick);

// The plugged-in sticks with their ids, program and settings found (recalc() done).
QList<UsbDescriptor> getUsbDescriptors();

}  // namespace vs
