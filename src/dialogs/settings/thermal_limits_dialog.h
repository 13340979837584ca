#pragma once
// DLGTHERMALLIMITS: the thresholds a climb must reach to count as a thermal (minimum climb
// rate, duration and height gain, or detection switched off). The dialog edits a copy; its
// Cancel button empties it.
//
// SETUPTHERMIKERMITTLUNG (setupThermikErmittlung): the thresholds of thermal detection of a
// settings object edited in that dialog, as the status bar, the settings command and the
// IGC page of the settings dialog use it.

#include <QPointer>
#include <functional>
#include <memory>

#include "ui/dialog_window.h"

class QCheckBox;
class QLineEdit;

namespace vs {

class Config;
class ThermalLimits;

class DlgThermalLimits : public DlgDialogWindow {
    Q_OBJECT
public:
    explicit DlgThermalLimits(QWidget* owner = nullptr);

    // THERMALLIMITS: the thresholds edited (a copy is taken); null after Cancel.
    std::shared_ptr<ThermalLimits> thermalLimits() const { return limits_; }
    void setThermalLimits(const std::shared_ptr<const ThermalLimits>& limits);

    QLineEdit* climbEdit() const { return climb_; }
    QLineEdit* secondsEdit() const { return seconds_; }
    QLineEdit* gainEdit() const { return gain_; }
    QCheckBox* offBox() const { return off_; }

    // OK: takes the values when they are numbers of at least 0; marks the faulty ones.
    virtual void pshOk();
    void pshCancel() override;

protected:
    // The controls of the thresholds as one group box, for dialogs built on this one.
    QWidget* limitsGroup() const { return group_; }
    // Writes the controls into the edited thresholds; FALSE when a value is faulty.
    bool takeValues();
    void fillControls();

private:
    QWidget* group_;
    QLineEdit* climb_;
    QLineEdit* seconds_;
    QLineEdit* gain_;
    QCheckBox* off_;
    std::shared_ptr<ThermalLimits> limits_;
};

// The thresholds of the target (the current settings when null) edited in the dialog
// (owner, caption text 12144). Cancel puts the built-in defaults in place. TRUE when the
// thresholds changed. With the current settings as target a change also runs changed()
// (the barograms of the logbook's flights become outdated there), and the settings file is
// written either way.
bool setupThermikErmittlung(QWidget* owner, Config* target = nullptr,
                            const std::function<void()>& changed = {});

// The dialog that setupThermikErmittlung shows; tests install a scripted one. It edits the
// limits in place and answers FALSE for Cancel.
using ThermalLimitsEditor = std::function<bool(QWidget* owner, ThermalLimits& limits)>;
void setThermalLimitsEditor(ThermalLimitsEditor editor);  // empty restores the dialog

}  // namespace vs
