#pragma once
// The settings that the window library reads and writes, kept apart from the settings
// object of the application core (which this library does not know):
//
// - the window layouts saved per screen resolution (LAYOUTS),
// - the remembered answers of suppressible questions (MESSAGEBOXES),
// - whether tool windows snap magnetically (MAGNETICWINDOW), the IGC folder (IGCPATH) and
//   the last choice in the time-zone list (TIMEZONESELECT, TIMEZONESELECTSZ).
//
// The program installs a store backed by its settings object at start-up (setUiSettings);
// until then, and in tests, an in-memory store serves. The magnetic range is process-wide
// state of its own: 90 until the program copies the setting MAGNETICRANGE into it.
//
// User-interface thread only.

#include <QList>
#include <QString>
#include <QVariantList>

#include "ui/dialog_layout.h"

namespace vs {

class UiSettings {
public:
    virtual ~UiSettings();

    virtual bool magneticWindow() const = 0;
    virtual void setMagneticWindow(bool on) = 0;

    // One entry per screen key ("1920X1080"), in the order they were first saved.
    virtual QList<ScreenLayouts> layouts() const = 0;
    virtual void setLayouts(const QList<ScreenLayouts>& layouts) = 0;

    // Pairs {box key text, last answer code} of suppressible questions.
    virtual QVariantList messageBoxes() const = 0;
    virtual void setMessageBoxes(const QVariantList& pairs) = 0;

    // The folder in which the IGC file fields open their file dialog.
    virtual QString igcPath() const = 0;

    // The entry last chosen in the time-zone list (1-based; TIMEZONESELECT) and its
    // summer-time tick (TIMEZONESELECTSZ).
    virtual int timeZoneSelect() const = 0;
    virtual void setTimeZoneSelect(int entry) = 0;
    virtual bool timeZoneSelectSz() const = 0;
    virtual void setTimeZoneSelectSz(bool summer) = 0;

    // Writes the settings file at once; FALSE when that failed.
    virtual bool writeToFile() = 0;
};

// Keeps everything in memory; counts the writes (tests look at them).
class MemoryUiSettings : public UiSettings {
public:
    bool magneticWindow() const override { return magnetic; }
    void setMagneticWindow(bool on) override { magnetic = on; }
    QList<ScreenLayouts> layouts() const override { return screenLayouts; }
    void setLayouts(const QList<ScreenLayouts>& l) override { screenLayouts = l; }
    QVariantList messageBoxes() const override { return answers; }
    void setMessageBoxes(const QVariantList& pairs) override { answers = pairs; }
    QString igcPath() const override { return igcFolder; }
    int timeZoneSelect() const override { return zoneEntry; }
    void setTimeZoneSelect(int entry) override { zoneEntry = entry; }
    bool timeZoneSelectSz() const override { return zoneSummer; }
    void setTimeZoneSelectSz(bool summer) override { zoneSummer = summer; }
    bool writeToFile() override {
        ++writes;
        return true;
    }

    bool magnetic = false;
    QList<ScreenLayouts> screenLayouts;
    QVariantList answers;
    QString igcFolder;
    int zoneEntry = 0;
    bool zoneSummer = false;
    int writes = 0;
};

// The installed store; the in-memory default while none is installed.
UiSettings& uiSettings();
// Installs a store (not owned); nullptr restores the default.
void setUiSettings(UiSettings* settings);

// The process-wide magnetic range in pixels (GLOBALMAGNETICRANGE): 90 until set.
int globalMagneticRange();
void setGlobalMagneticRange(int pixels);

}  // namespace vs
