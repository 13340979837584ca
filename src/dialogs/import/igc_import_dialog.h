#pragma once
// DLGIGCIMPORT: the values an IGC import gives every new flight where the file has none
// (UTC correction, country, texts, start kind, flags, wind), filled from the settings'
// import defaults. OK stores all of them but the wind as the next import's defaults; Reset
// empties the ten text fields; choosing a country switches the manual UTC correction off.
//
//   DlgIgcImport dialog(owner);
//   if (dialog.exec() && dialog.ok()) use(dialog.result());
//
// askIgcImportDefaults() is what the main window's import calls in place of its stand-in.

#include <QVariant>
#include <optional>

#include "ui/dialog_window.h"
#include "document/import_options.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vs {

class CmbAutoUpdate;
class SleTime;

class DlgIgcImport : public DlgDialogWindow {
    Q_OBJECT
public:
    explicit DlgIgcImport(QWidget* owner = nullptr);

    bool ok() const { return ok_; }
    // The result fields after OK (wind included).
    const IgcImportOptions& result() const { return result_; }

    QString utcOffset() const;
    void setUtcOffset(const QString& offset);
    qint16 utcOffsetMode() const;
    void setUtcOffsetMode(qint16 mode);
    SleTime* utcControl() const { return utc_; }
    QComboBox* countryCodeControl() const;

    // The time control reports its state here; the hidden edit follows it.
    Q_INVOKABLE void fieldPut(const QString& field, const QVariant& value);

    void pshOk();
    void pshCancel() override;
    void pshReset();

private:
    void fillFromSettings();
    QComboBox* addCombo(const QString& name, bool editable);

    SleTime* utc_ = nullptr;
    QLineEdit* utcMode_ = nullptr;  // hidden: the one store of the UTC mode
    CmbAutoUpdate* country_ = nullptr;
    QLineEdit* baroInterval_ = nullptr;
    QComboBox* area_ = nullptr;
    QComboBox* start_ = nullptr;
    QComboBox* land_ = nullptr;
    QComboBox* pilot_ = nullptr;
    QComboBox* wing_ = nullptr;
    QComboBox* harness_ = nullptr;
    QComboBox* windBearing_ = nullptr;
    QLineEdit* windSpeed_ = nullptr;
    QPlainTextEdit* climate_ = nullptr;
    QComboBox* startArt_ = nullptr;
    QCheckBox* thermik_ = nullptr;
    QCheckBox* tandem_ = nullptr;
    QCheckBox* walkAndFly_ = nullptr;
    bool ok_ = false;
    IgcImportOptions result_;
};

// The import's question: the dialog over the settings' defaults, with the number of files
// in its caption; for an instrument's flights the time control is hidden when the flight
// brings no UTC correction and locked to the flight's otherwise. Nothing when cancelled.
std::optional<IgcImportOptions> askIgcImportDefaults(const IgcImportOptionsRequest& request);

}  // namespace vs
