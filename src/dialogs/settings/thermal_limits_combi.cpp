/*
 * Extends the thermal limits dialog with a choice of map content, a lower limit in metres, a
 * switch for the thermal search and a barogram preview. Edits to the limits and both switches lead
 * to refreshPreview, which reads the fields leniently and hands the result to the preview widget.
 * That widget runs previewThermals over its track, keeps the time spans found and shades them
 * behind the altitude curve. OK is stricter: it closes the dialog only once the lower limit parses
 * and, with the thermal search ticked, the base class accepts its own values.
 */
#include "dialogs/settings/thermal_limits_combi.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "tracks/thermal_limits.h"
#include "ui/form_texts.h"
#include "ui/named_colours.h"

namespace vs {

// Returns the start and end seconds of each unbroken run of rows whose climb reaches minClimbRate,
// provided the run also lasts long enough and gains enough height. A single row below the rate
// ends a run; neighbouring runs are not merged.
QList<QPair<quint32, quint32>> previewThermals(const QList<TrackRow>& track,
                                               const ThermalLimits& limits) {
    QList<QPair<quint32, quint32>> out;
    if (limits.suppress() || track.size() < 2) return out;
    qsizetype i = 0;
    while (i < track.size()) {
        if (track[i].climb < limits.minClimbRate) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j + 1 < track.size() && track[j + 1].climb >= limits.minClimbRate) ++j;
        // Widened before subtracting, so that times running backwards give a negative duration,
        // which the test below drops, instead of a huge unsigned one.
        const qint64 seconds =
            static_cast<qint64>(track[j].seconds) - static_cast<qint64>(track[i].seconds);
        const qint64 gain = static_cast<qint64>(track[j].altitude) - track[i].altitude;
        // A run of one row lasts 0 seconds and is dropped even when minSeconds is 0. Example: rows
        // at 100, 110 and 120 s climbing 1.2, 1.5 and 0.3 with a minimum rate of 1.0 give one run
        // from 100 to 110, so 10 seconds are compared with minSeconds.
        if (seconds >= limits.minSeconds && gain >= limits.minGain && seconds > 0)
            out.append({track[i].seconds, track[j].seconds});
        i = j + 1;
    }
    return out;
}

BaroPreview::BaroPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BAROPREVIEW"));
    setMinimumHeight(110);
}

// Leaves the spans of the previous barogram in place; setLimits has to follow to compute them for
// the new one.
void BaroPreview::setBaro(std::shared_ptr<const Barogram> baro) {
    baro_ = std::move(baro);
    update();
}

void BaroPreview::setLimits(const ThermalLimits& limits) {
    thermals_ = baro_ ? previewThermals(baro_->graphValues().track, limits)
                      : QList<QPair<quint32, quint32>>();
    update();
}

void BaroPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect area = rect().adjusted(1, 1, -2, -2);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(area);
    const QList<TrackRow> track = baro_ ? baro_->graphValues().track : QList<TrackRow>();
    if (track.size() < 2) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(area, Qt::AlignCenter,
                   formText(94025, QStringLiteral("Kein Vorschaubarogramm")));
        return;
    }
    const double t0 = track.first().seconds;
    // At least one second of width keeps x() from dividing by zero when all rows carry the same
    // time.
    const double t1 = std::max(t0 + 1, static_cast<double>(track.last().seconds));
    qint32 lo = track.first().altitude;
    qint32 hi = lo;
    for (const TrackRow& r : track) {
        lo = std::min(lo, r.altitude);
        hi = std::max(hi, r.altitude);
    }
    // A level track would otherwise divide by zero in y(); with this it runs along the bottom.
    if (hi == lo) hi = lo + 1;
    auto x = [&](double s) { return area.left() + (s - t0) / (t1 - t0) * area.width(); };
    // Screen y grows downwards, so altitude is subtracted from the bottom edge. With an area 104
    // high the lowest point lies 2 pixels above the bottom and the highest 102, which leaves a
    // small margin at both ends.
    auto y = [&](double a) {
        return area.bottom() - (a - lo) / double(hi - lo) * (area.height() - 4) - 2;
    };
    QColor shade = namedColour(QStringLiteral("COLORMAPTHERMIK"), QColor(255, 170, 0));
    shade.setAlpha(110);
    // Painted before the curve so that the line stays on top; a very short thermal still gets a
    // strip one pixel wide.
    for (const auto& [from, to] : thermals_)
        p.fillRect(QRectF(x(from), area.top(), std::max(1.0, x(to) - x(from)), area.height()),
                   shade);
    QPainterPath path;
    path.moveTo(x(track.first().seconds), y(track.first().altitude));
    for (const TrackRow& r : track) path.lineTo(x(r.seconds), y(r.altitude));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Text), 1.2));
    p.drawPath(path);
}

DlgThermalLimitsCombi::DlgThermalLimitsCombi(QWidget* owner) : DlgThermalLimits(owner) {
    setWindowTitle(formText(94013, QStringLiteral("Kartenoptionen")));
    auto* modeBox = new QGroupBox(formText(94014, QStringLiteral("Karteninhalt")), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    modus_ = new QButtonGroup(this);
    const char* defaults[6] = {"nur Track(s)",
                               "Track(s) und benachbarte Wegpunkte",
                               "Track(s) und benachbarte Lufträume unterhalb (leer=Flug)",
                               "alles",
                               "nur Startplätze, keine Tracks oder Thermiken",
                               "nichts (nur Thermiken ermitteln)"};
    // The button ids run from 1 to 6 and double as the mode numbers; the captions are texts 13621
    // to 13626.
    for (int m = 1; m <= 6; ++m) {
        auto* radio =
            new QRadioButton(formText(13620 + m, QString::fromUtf8(defaults[m - 1])), modeBox);
        radio->setObjectName(QStringLiteral("rbModus") + QString::number(m));
        modus_->addButton(radio, m);
        modeLayout->addWidget(radio);
    }
    modus_->button(1)->setChecked(true);
    allTasks_ = new QCheckBox(formText(94039, QStringLiteral("FAI/FLD/FST: alle Tracks")), modeBox);
    allTasks_->setObjectName(QStringLiteral("odcAllTaskObjects"));
    validation_ =
        new QCheckBox(formText(94040, QStringLiteral("Test auf Luftraumverletzungen")), modeBox);
    validation_->setObjectName(QStringLiteral("odcForceValidation"));
    modeLayout->addWidget(allTasks_);
    modeLayout->addWidget(validation_);
    auto* lower = new QFormLayout;
    untergrenze_ = new QLineEdit(QStringLiteral("0"), modeBox);
    untergrenze_->setObjectName(QStringLiteral("odcUntergrenzeMeter"));
    untergrenze_->setMaximumWidth(80);
    lower->addRow(formText(94016, QStringLiteral("Untergrenze (m)")), untergrenze_);
    modeLayout->addLayout(lower);

    doThermals_ = new QCheckBox(formText(94015, QStringLiteral("Thermiken ermitteln")), this);
    doThermals_->setObjectName(QStringLiteral("odcDoThermalLimits"));
    doThermals_->setChecked(true);
    connect(doThermals_, &QCheckBox::toggled, limitsGroup(), &QWidget::setEnabled);
    auto* previewBox = new QGroupBox(formText(94017, QStringLiteral("Vorschau")), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    preview_ = new BaroPreview(previewBox);
    previewLayout->addWidget(preview_);

    // The base class must have set a QVBoxLayout. Its first item moves to index 2 after the two
    // inserts at the top, so the preview at 3 comes directly below it and takes the stretch.
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    column->insertWidget(0, modeBox);
    column->insertWidget(1, doThermals_);
    column->insertWidget(3, previewBox, 1);
    for (QLineEdit* e : {climbEdit(), secondsEdit(), gainEdit()})
        connect(e, &QLineEdit::textChanged, this, &DlgThermalLimitsCombi::refreshPreview);
    connect(offBox(), &QCheckBox::toggled, this, &DlgThermalLimitsCombi::refreshPreview);
    connect(doThermals_, &QCheckBox::toggled, this, &DlgThermalLimitsCombi::refreshPreview);
    resize(460, 620);
}

// Up to 11 flights preselect the tracks, 12 or more only the take-offs.
void DlgThermalLimitsCombi::setFlightCount(int flights) {
    setModus(flights < 12 ? TracksOnly : TakeOffsOnly);
}

int DlgThermalLimitsCombi::modus() const {
    return std::max(1, modus_->checkedId());
}

// Numbers out of range go to the nearest mode: 0 selects 1, 9 selects 6.
void DlgThermalLimitsCombi::setModus(int modus) {
    if (QAbstractButton* b = modus_->button(std::clamp(modus, 1, 6))) b->setChecked(true);
}

// Gives 0 for text that is not a whole number; pshOk keeps the dialog open in that case.
int DlgThermalLimitsCombi::untergrenzeMeter() const {
    return untergrenze_->text().trimmed().toInt();
}

void DlgThermalLimitsCombi::setUntergrenzeMeter(int metres) {
    untergrenze_->setText(QString::number(metres));
}

bool DlgThermalLimitsCombi::doThermalLimits() const {
    return doThermals_->isChecked();
}
// A change of state emits toggled, so the limits group and the preview follow as if the pilot had
// clicked.
void DlgThermalLimitsCombi::setDoThermalLimits(bool on) {
    doThermals_->setChecked(on);
}
bool DlgThermalLimitsCombi::allTaskObjects() const {
    return allTasks_->isChecked();
}
void DlgThermalLimitsCombi::setAllTaskObjects(bool on) {
    allTasks_->setChecked(on);
}
bool DlgThermalLimitsCombi::forceValidation() const {
    return validation_->isChecked();
}
void DlgThermalLimitsCombi::setForceValidation(bool on) {
    validation_->setChecked(on);
}

void DlgThermalLimitsCombi::setBaro(std::shared_ptr<const Barogram> baro) {
    preview_->setBaro(std::move(baro));
    refreshPreview();
}

// Runs on every keystroke, so half-typed input must not raise an error: a comma counts as a
// decimal point ("1,5" is 1.5), while unreadable or negative text counts as 0. Seconds and gain
// lose their fraction.
void DlgThermalLimitsCombi::refreshPreview() {
    ThermalLimits shown;
    if (doThermals_->isChecked() && !offBox()->isChecked()) {
        auto read = [](const QLineEdit* e) {
            QString t = e->text().trimmed();
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            return std::max(0.0, t.toDouble());
        };
        shown.minClimbRate = read(climbEdit());
        shown.minSeconds = static_cast<qint64>(read(secondsEdit()));
        shown.minGain = static_cast<qint64>(read(gainEdit()));
        shown.ensureMinValues();
    }
    preview_->setLimits(shown);
}

void DlgThermalLimitsCombi::pshOk() {
    bool ok = false;
    untergrenze_->text().trimmed().toInt(&ok);
    QPalette p;
    // The default palette takes the red marking away again once the number is readable.
    if (!ok) {
        p = untergrenze_->palette();
        p.setColor(QPalette::Base, brushRed());
        p.setColor(QPalette::Text, Qt::black);
    }
    untergrenze_->setPalette(p);
    if (!ok) return;
    // With the thermal search unticked the limit fields are not read, so a bad entry there cannot
    // block OK.
    if (doThermals_->isChecked() && !takeValues()) return;
    endDialog(1);
}

}  // namespace vs
