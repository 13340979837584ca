#pragma once
// DLGTHERMALLIMITSCOMBI: the options before the track map: what the map shows (six
// choices), whether and with which thresholds thermals are searched, the lower altitude
// limit, all task tracks, the airspace test, and a preview of the thresholds on a
// barogram: the altitude curve with the climbs that count as thermals shaded.

#include <QList>
#include <QPair>
#include <QWidget>
#include <memory>

#include "dialogs/settings/thermal_limits_dialog.h"
#include "tracks/barogram.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace vs {

class ThermalLimits;

// The climbs of a track that reach the thresholds: runs of points climbing at least the
// minimum rate, lasting at least the minimum seconds and gaining at least the minimum
// height, as {first second, last second}. None when the thresholds are all zero.
QList<QPair<quint32, quint32>> previewThermals(const QList<TrackRow>& track,
                                               const ThermalLimits& limits);

// The preview: altitude over time with the thermals shaded.
class BaroPreview : public QWidget {
    Q_OBJECT
public:
    explicit BaroPreview(QWidget* parent = nullptr);
    void setBaro(std::shared_ptr<const Barogram> baro);
    void setLimits(const ThermalLimits& limits);
    const QList<QPair<quint32, quint32>>& thermals() const { return thermals_; }
    QSize sizeHint() const override { return {320, 140}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const Barogram> baro_;
    QList<QPair<quint32, quint32>> thermals_;
};

class DlgThermalLimitsCombi : public DlgThermalLimits {
    Q_OBJECT
public:
    // The map content modes.
    enum Modus {
        TracksOnly = 1,
        TracksAndWaypoints,
        TracksAndAirspaces,
        Everything,
        TakeOffsOnly,
        ThermalsOnly
    };

    explicit DlgThermalLimitsCombi(QWidget* owner = nullptr);

    // The mode offered first: tracks only for fewer than 12 flights, else take-off places.
    void setFlightCount(int flights);

    int modus() const;
    void setModus(int modus);
    int untergrenzeMeter() const;
    void setUntergrenzeMeter(int metres);
    bool doThermalLimits() const;
    void setDoThermalLimits(bool on);
    bool allTaskObjects() const;
    void setAllTaskObjects(bool on);
    bool forceValidation() const;
    void setForceValidation(bool on);
    // BARO: the barogram of the preview.
    void setBaro(std::shared_ptr<const Barogram> baro);
    BaroPreview* preview() const { return preview_; }
    QButtonGroup* modusGroup() const { return modus_; }

    void pshOk() override;

private:
    void refreshPreview();

    QButtonGroup* modus_;
    QCheckBox* doThermals_;
    QCheckBox* allTasks_;
    QCheckBox* validation_;
    QLineEdit* untergrenze_;
    BaroPreview* preview_;
};

}  // namespace vs
