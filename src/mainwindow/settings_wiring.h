#pragma once
// What the main window hands the lower layers from the settings and the developer flags,
// at start-up and whenever the settings change: the window library's settings store backed by
// the settings object, the snapping range, the drivers' place count, where the drivers' device
// information goes and their trace switches; and the program's own objects behind the window
// library's hooks (the logbook of data-bound dialogs, the serial ports, the list colours).

#include <QList>
#include <QObject>
#include <QVariantList>

#include "foundation/value.h"
#include "persistence/persistent.h"
#include "ui/ui_settings.h"

namespace vs {

// One saved window placement as the settings file stores it (class DIALOGLAYOUT).
class DialogLayoutObject : public SerializableBusinessObject {
public:
    VS_PERSISTENT(DialogLayoutObject)
    DialogLayoutObject() = default;
    explicit DialogLayoutObject(const DialogLayout& layout);
    DialogLayout layout() const;

    Symbol symName;
    Symbol symClass;
    bool lDocked = false;
    int nWidth = 0;
    int nHeight = 0;
    int nX = 0;
    int nY = 0;
    QVariantList aParams;
    bool lMaximized = false;
};
void registerWindowClasses();

// LAYOUTS of the settings file and the window library's lists: one pair {screen key,
// layouts} per entry. Entries of any other form are left out when read.
QList<ScreenLayouts> layoutsFromSetting(const QVariantList& setting);
QVariantList layoutsToSetting(const QList<ScreenLayouts>& layouts);

// The window library's settings in the current settings object (looked up at every call:
// the settings dialog replaces the object).
class ConfigUiSettings : public UiSettings {
public:
    bool magneticWindow() const override;
    void setMagneticWindow(bool on) override;
    QList<ScreenLayouts> layouts() const override;
    void setLayouts(const QList<ScreenLayouts>& layouts) override;
    QVariantList messageBoxes() const override;
    void setMessageBoxes(const QVariantList& pairs) override;
    QString igcPath() const override;
    int timeZoneSelect() const override;
    void setTimeZoneSelect(int entry) override;
    bool timeZoneSelectSz() const override;
    void setTimeZoneSelectSz(bool summer) override;
    bool writeToFile() override;
};

// The main logbook for the data-bound dialogs' "LB_" properties.
class LogbookProperties : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 countStart READ countStart WRITE setCountStart)
public:
    using QObject::QObject;
    qint64 countStart() const;
    void setCountStart(qint64 n);
};

// Registers every instrument driver family with the driver registry and the serial
// settings' class with the object persistence; later calls do nothing.
void registerInstrumentDrivers();
// Hands the window library the snapping range and the drivers the place list's count and the
// settings object's DEVICEINFOSTRING as the place of what a unit says of itself. Start-up
// calls it and every settingsChanged() (the settings object publishes the rest itself).
void publishWindowSettings();
// Copies the developer flags into the instrument trace switches and LENIENT_CHECKSUMS.
void publishDebugFlags();

// The thermal thresholds changed: every barogram of the current logbook is analysed again
// when next used.
void markBarogramsOutdated();
// Registers the drivers, installs the settings store and the hooks of the window library
// and publishes the settings (once per run; the objects live until uninstallWindowServices()).
void installWindowServices();
void uninstallWindowServices();

}  // namespace vs
