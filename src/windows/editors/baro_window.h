#pragma once
// The barogram window of a flight: the barogram pane (or the map alone) in a window of its
// own with the chart preset, zoom and flight position, smoothing, and the map and relief
// switches above it. One window of each kind at a time, filed among the open dialogs and
// kept as the named global under its kind's name (DLGBAROMODAL, DLGBAROMODALMAPONLY); it
// snaps and docks like the other tool windows and is part of the saved window layout.
//
//   BaroWindow::show(flight, false);   // charts with the map square
//   BaroWindow::show(flight, true);    // the map alone

#include <QPointer>
#include <QRect>
#include <optional>

#include "ui/dialog_window.h"
#include "windows/display/display_interfaces.h"
#include "windows/editors/info_panes.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace vs {

struct GraphValues;

// The CSV text of the samples shown: header, then one line per altitude sample with the
// time since the start, the time of day from the take-off time, altitude, climb, g,
// speed, distance and glide ratio ("." decimals, CR LF); a series shorter than the
// altitudes leaves its field empty.
QByteArray baroCsvText(const GraphValues& values, const QString& timeStart);
// The file name of an export: the chosen name without extension, ".average<s>s" for a
// smoothing above 1, ".partial-<position>" while zoomed, ".CSV".
QString baroCsvName(const QString& chosen, int smoothing, int factor, int position);

class BaroWindow : public DlgDialogWindow, public InfoPaneOwner, public BaroControlWindow {
    Q_OBJECT
public:
    BaroWindow(QWidget* owner, bool mapOnly);
    ~BaroWindow() override;

    // The window of that kind, made on first use, showing the flight.
    // A new window starts with the chart preset of that caption when the flight has it
    // (the editor's current preset).
    static BaroWindow* show(const FlightPtr& flight, bool mapOnly, QWidget* owner = nullptr,
                            const QString& presetCaption = {});
    static BaroWindow* instance(bool mapOnly);

    void setFlight(const FlightPtr& flight);
    FlightPtr flight() const { return flight_; }
    BaroPane* pane() const { return pane_; }
    int factor() const;

    // The caption: date (area; take-off-landing) times , distance km contest kind.
    static QString captionOf(Flight& flight);
    // The places and airspaces the map shows: the take-off and landing places, and within
    // 100 km of the track the forbidden-class airspaces and the places worth a symbol.
    void setupMapElements();
    // The smoothing the flight's barogram was analysed with; -1 without barogram or date.
    static int flightGlaettung(const Flight* flight);
    bool mapControlled() const { return mapControlled_; }
    // The size and origin a window of this kind had when it closed last in this run.
    static std::optional<QRect> rememberedGeometry(bool mapOnly);
    bool mapOnly() const { return mapOnly_; }

    // Part of the saved layout under its kind's name; its flight is the list's current one.
    bool restorable() const override { return true; }
    QString registryClass() const override;

    // InfoPaneOwner
    QList<LocationPtr>* locations() override { return &locations_; }
    const QList<AirspacePtr>* airspaces() const override { return &airspaces_; }
    bool setMapControlled() override {
        mapControlled_ = true;
        return true;
    }
    std::optional<QStringList> baroPreset() const override;
    std::optional<bool> baroMap() const override;
    std::optional<bool> bmpAllowed() const override;
    BaroControlWindow* controlWindow() override { return this; }
    // BaroControlWindow
    void pshZoomIn() override;
    void pshZoomOut() override;
    bool analysisMode() const override;
    void setFlightPosition(int percent) override;
    // The "CSV" button: the samples shown into a file the user names. FALSE when nothing
    // was written (no samples, cancelled, refused, or the write failed, which is told).
    bool pshExport();
    // The title names the flight with its times as the flight now has them.
    void updateCaption();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void repaintChartAndMap();
    // The texts of the window in the current language, the chosen preset kept.
    void retranslate();
    // The flight's chart presets into the box, the chosen one kept.
    void fillPresets(Flight& flight);
    void adjustControls();
    void setFactor(int factor);
    // The slider's smoothing becomes the setting GLAETTUNG.
    void checkGlaettung();
    // The slider, the relief tick and the charts follow the settings (of any window).
    void followSettings();

    bool mapOnly_;
    FlightPtr flight_;
    BaroPane* pane_ = nullptr;
    QComboBox* preset_ = nullptr;
    QSlider* smoothing_ = nullptr;
    QSlider* position_ = nullptr;
    QCheckBox* map_ = nullptr;
    QCheckBox* relief_ = nullptr;
    QLabel* factor_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QList<LocationPtr> locations_;
    QList<AirspacePtr> airspaces_;
    QString wantedPreset_;
    bool mapControlled_ = false;
    bool suspendPaint_ = false;
    int shownGlaettung_ = -1;  // the smoothing of the charts' values (flightGlaettung())
};

}  // namespace vs
