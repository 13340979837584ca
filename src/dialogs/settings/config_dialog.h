#pragma once
// DLGCONFIG: the tabbed settings dialog. It edits a copy of the settings object (the model
// object), one control per field, on the pages of settings_pages.h; the colours of the map
// on "Anzeige" (PAGEFARBEN) and the thermal thresholds through a button of the IGC page.
//
//   std::shared_ptr<vs::Config> copy = vs::currentConfig()->copy();
//   vs::ConfigModel model(copy);
//   vs::DlgConfig dialog(owner);
//   dialog.setModelObject(&model);
//   if (dialog.exec() && dialog.ok()) ... copy holds exactly what was edited ...
//
// OK checks every field (ranges, the proxy address); faulty ones turn red with the reason
// as tool tip and nothing is written. Only values the user changed are written back into
// the copy. Passwords stay hidden unless "show" is ticked; their values never reach the
// trace.

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "ui/object_dialog.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QSlider;
class QTabWidget;

namespace vs {

class Config;

// The model object of the dialog: the settings copy behind a QObject.
class ConfigModel : public QObject {
    Q_OBJECT
public:
    explicit ConfigModel(std::shared_ptr<Config> config, QObject* parent = nullptr)
        : QObject(parent), config_(std::move(config)) {}
    Config& config() const { return *config_; }
    std::shared_ptr<Config> configPtr() const { return config_; }
    // A field's value by its stored name ("IGCPILOT"); invalid when there is no such field.
    QVariant value(const QString& field) const;
    // Sets a field from a value of any convertible type; FALSE when it does not take it.
    bool setValue(const QString& field, const QVariant& value);

private:
    std::shared_ptr<Config> config_;
};

// One row of the colour page: {caption, key, red, green, blue}.
struct ColourRow {
    QString caption;
    QString key;
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const ColourRow&) const = default;
};

// Where the colour page takes its rows: the main window's colour table with the stored
// colours applied (standard FALSE) or its defaults (standard TRUE). The main window
// installs it; without one the page is empty.
using ColourSource = std::function<QList<ColourRow>(const Config& config, bool standard)>;
void setColourSource(ColourSource source);

// PAGEFARBEN: a list of the map colours with a slider for red, green and blue and the
// button "Standardwerte".
class PageFarben : public QWidget {
    Q_OBJECT
public:
    explicit PageFarben(QWidget* parent = nullptr);
    void fill(const Config& config);
    const QList<ColourRow>& rows() const { return rows_; }
    QListWidget* list() const { return list_; }
    QSlider* slider(int component) const { return sliders_[component]; }  // 0 red .. 2 blue
    void setStandard();

private:
    void showRow(int row);
    void takeSlider(int component, int value);

    QList<ColourRow> rows_;
    const Config* config_ = nullptr;
    QListWidget* list_;
    QSlider* sliders_[3];
    QLabel* swatch_;
    bool filling_ = false;
};

class PageOnline;

class DlgConfig : public DlgObjectAbstract {
    Q_OBJECT
public:
    explicit DlgConfig(QWidget* owner = nullptr);
    // The main window neither snaps nor docks the settings.
    bool dockable() const override { return false; }

    // OK: TRUE when the dialog was confirmed and the copy took every value.
    bool ok() const { return ok_; }
    // FARBEN: the colour table of the page.
    QList<ColourRow> farben() const;
    // CHANGETHERMALLIMITS: TRUE when the thermal thresholds were changed from the IGC page.
    bool changeThermalLimits() const { return changeThermalLimits_; }
    ConfigModel* configModel() const;

    QTabWidget* tabs() const { return tabs_; }
    PageFarben* pageFarben() const { return farben_; }
    // The page of the online services' addresses (last tab).
    PageOnline* pageOnline() const { return online_; }
    // The control of a field ("IGCPILOT"), null when it has none.
    QWidget* fieldControl(const QString& field) const;

    // The fields with their values (the settings' own and the logbook's "LB_" ones).
    QList<QPair<QString, QVariant>> getIvars() const override;
    void setup() override;
    QVariant getValue(const QString& property) override;
    bool validate() override;
    void pshOk() override;

    // PAGEIGC:PSHSETUPTHERMALSERMITTLUNG: hides the dialog while the thresholds of the copy
    // are edited, then shows it again.
    Q_INVOKABLE void pshSetupThermalsErmittlung();
    // The time edits of the UTC offsets report their state here; OK reads them directly.
    Q_INVOKABLE void fieldPut(const QString& field, const QVariant& value);

private:
    void buildPages();
    QWidget* makeControl(const struct SettingsField& field, QWidget* parent);
    // The validation answer for one field: empty when fine, else the reason.
    QString check(const QString& property, const QVariant& value) const;
    void markFaulty(QWidget* control, const QString& reason);
    void markNormal(QWidget* control);

    QTabWidget* tabs_;
    PageFarben* farben_ = nullptr;
    PageOnline* online_ = nullptr;
    bool ok_ = false;
    bool changeThermalLimits_ = false;
};

// Writes the dialog's colour rows into the settings' FARBEN: each row's key is looked up
// among the stored rows {key, red, green, blue} and set there, or appended when missing.
// Rows stored for keys the dialog does not show stay as they are.
void applyDialogColours(Config& config, const QList<ColourRow>& rows);

}  // namespace vs
