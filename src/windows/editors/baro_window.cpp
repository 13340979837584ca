// The barogram and map-only windows.

#include "windows/editors/baro_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>
#include <QCloseEvent>
#include <QHideEvent>

#include "app/config.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "foundation/paths.h"
#include "foundation/ui_services.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_text.h"
#include "tracks/barogram.h"
#include "foundation/texts.h"
#include "logbook/flight_columns.h"
#include "logbook/place_list_lookup.h"
#include "airspace/airspace.h"
#include "foundation/formats.h"
#include "geo/geo_point.h"
#include "places/kml_builder.h"
#include "places/kml_track.h"
#include "places/location_list.h"
#include "windows/display/baro_controller.h"
#include "ui/boxes_in_front.h"

namespace vs {

namespace {

// Size and origin of the last closed window of each kind, for this run only.
std::optional<QRect>& rememberedSlot(bool mapOnly) {
    static std::optional<QRect> charts;
    static std::optional<QRect> map;
    return mapOnly ? map : charts;
}

QPointer<BaroWindow>& slot(bool mapOnly) {
    static QPointer<BaroWindow> charts;
    static QPointer<BaroWindow> map;
    return mapOnly ? map : charts;
}

// Zooming in stops where the window would keep too few samples to draw.
constexpr int kMaxFactor = 64;
// "Diagram" and "Map", as the editor's mode buttons name the two windows.
constexpr int kTextChartKind = 103;
constexpr int kTextMapKind = 104;

// A text the language file lacks reads as "T<number>$": the German word stands instead.
QString textOr(int number, const char* fallback) {
    const QString text = pdbTxt(number);
    return text.isEmpty() || text == QStringLiteral("T%1$").arg(number) ? QString::fromUtf8(fallback) : text;
}

}  // namespace

QByteArray baroCsvText(const GraphValues& values, const QString& timeStart) {
    QByteArray text = "FlightTime;LocalTime;Alti;Vario;G-Force;Speed;Dist;\"L/D\"\r\n";
    const QTime start = QTime::fromString(timeStart.left(8), QStringLiteral("HH:mm:ss")).isValid()
                            ? QTime::fromString(timeStart.left(8), QStringLiteral("HH:mm:ss"))
                            : QTime::fromString(timeStart.left(5), QStringLiteral("HH:mm"));
    const auto number = [](const QList<ChartPoint>& series, qsizetype i) -> QByteArray {
        if (i >= series.size()) return {};
        return QByteArray::number(series.at(i).y, 'g', 12);
    };
    for (qsizetype i = 0; i < values.altitude.size(); ++i) {
        const int t = static_cast<int>(values.altitude.at(i).x);
        const QTime since = QTime(0, 0).addSecs(((t % 86400) + 86400) % 86400);
        const QTime local = start.isValid() ? start.addSecs(t) : since;
        text += since.toString(QStringLiteral("HH:mm:ss")).toLatin1() + ';' +
                local.toString(QStringLiteral("HH:mm:ss")).toLatin1() + ';' + number(values.altitude, i) + ';' +
                number(values.vario, i) + ';' + number(values.gLoad, i) + ';' + number(values.speed, i) + ';' +
                number(values.distance, i) + ';' + number(values.glide, i) + "\r\n";
    }
    return text;
}

QString baroCsvName(const QString& chosen, int smoothing, int factor, int position) {
    const QFileInfo info(chosen);
    QString name = info.path() + QLatin1Char('/') + info.completeBaseName();
    if (smoothing > 1) name += QStringLiteral(".average%1s").arg(smoothing);
    if (factor > 1) name += QStringLiteral(".partial-%1").arg(position);
    return name + QStringLiteral(".CSV");
}

BaroWindow::BaroWindow(QWidget* owner, bool mapOnly) : DlgDialogWindow(owner, false), mapOnly_(mapOnly) {
    setObjectName(registryClass());
    claimTopmostOnActivation();
    addGlobal(registryClass(), static_cast<QObject*>(this));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    auto* strip = new QHBoxLayout;
    preset_ = new QComboBox(this);
    preset_->setObjectName(QStringLiteral("CMBPRESET"));
    auto* zoomOut = zoomOut_ = new QPushButton(QStringLiteral("-"), this);
    zoomOut->setObjectName(QStringLiteral("PSHZOOMOUT"));
    position_ = new QSlider(Qt::Horizontal, this);
    position_->setObjectName(QStringLiteral("FLIGHTPOSITION"));
    position_->setRange(0, 100);
    position_->setToolTip(pdbTxt(98041));
    auto* zoomIn = zoomIn_ = new QPushButton(QStringLiteral("+"), this);
    zoomIn->setObjectName(QStringLiteral("PSHZOOMIN"));
    factor_ = new QLabel(QStringLiteral("1x"), this);
    factor_->setObjectName(QStringLiteral("FACTOR"));
    smoothing_ = new QSlider(Qt::Horizontal, this);
    smoothing_->setObjectName(QStringLiteral("GLAETTUNG"));
    smoothing_->setRange(1, 5);
    smoothing_->setTickPosition(QSlider::TicksBelow);
    smoothing_->setToolTip(pdbTxt(93909));
    auto* csv = new QPushButton(QStringLiteral("CSV"), this);
    csv->setObjectName(QStringLiteral("PSHEXPORT"));
    csv->setAutoDefault(false);
    map_ = new QCheckBox(textOr(13180, "Karte"), this);
    map_->setObjectName(QStringLiteral("CHKMAP"));
    relief_ = new QCheckBox(textOr(13181, "Terrain"), this);
    relief_->setObjectName(QStringLiteral("CHKBMPALLOWED"));
    for (QPushButton* b : {zoomOut, zoomIn}) {
        b->setAutoDefault(false);
        b->setFixedWidth(28);
    }
    strip->addWidget(preset_, 2);
    strip->addWidget(zoomOut);
    strip->addWidget(position_, 1);
    strip->addWidget(zoomIn);
    strip->addWidget(factor_);
    strip->addWidget(csv);
    strip->addWidget(smoothing_, 1);
    strip->addWidget(map_);
    strip->addWidget(relief_);
    strip->addStretch();
    column->addLayout(strip);
    pane_ = new BaroPane(this, mapOnly ? BaroPane::Kind::MapOnly : BaroPane::Kind::Charts, this);
    column->addWidget(pane_, 1);
    if (mapOnly) {
        // The map alone fills the window: the strip of the charts is not offered.
        for (QWidget* w : {static_cast<QWidget*>(preset_), static_cast<QWidget*>(zoomOut),
                           static_cast<QWidget*>(position_), static_cast<QWidget*>(zoomIn),
                           static_cast<QWidget*>(factor_), static_cast<QWidget*>(smoothing_), static_cast<QWidget*>(csv),
                           static_cast<QWidget*>(map_), static_cast<QWidget*>(relief_)}) {
            w->setEnabled(false);
            w->hide();
        }
    }
    const std::shared_ptr<Config> config = currentConfig();
    map_->setChecked(config ? config->baroMap : true);
    relief_->setChecked(config ? config->ownMaps : true);
    smoothing_->setValue(config && config->glaettung > 0 ? static_cast<int>(config->glaettung) : 1);
    connect(csv, &QPushButton::clicked, this, [this] { pshExport(); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { pshZoomIn(); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { pshZoomOut(); });
    connect(position_, &QSlider::valueChanged, this, [this](int v) {
        if (pane_->controller()) pane_->controller()->setFlightPosition(v);
        repaintChartAndMap();
    });
    connect(preset_, &QComboBox::currentIndexChanged, this, [this] { pane_->repaintDisplay(); });
    connect(map_, &QCheckBox::toggled, this, [this] {
        if (pane_->controller()) pane_->controller()->updateGraphValues();
        pane_->repaintDisplay();
        adjustControls();
    });
    connect(relief_, &QCheckBox::toggled, this, [this] { pane_->repaintDisplay(); });
    connect(smoothing_, &QSlider::valueChanged, this, [this] { checkGlaettung(); });
    connect(&settingsNotifier(), &SettingsNotifier::changed, this, [this] { followSettings(); });
    setMinimumSize(700, 435);
    if (const std::optional<QRect> last = rememberedSlot(mapOnly))
        setGeometry(*last);
    else
        resize(900, 420);
}

std::optional<QRect> BaroWindow::rememberedGeometry(bool mapOnly) {
    return rememberedSlot(mapOnly);
}

void BaroWindow::closeEvent(QCloseEvent* event) {
    rememberedSlot(mapOnly_) = geometry();
    DlgDialogWindow::closeEvent(event);
}

void BaroWindow::hideEvent(QHideEvent* event) {
    // Escape ends the window without a close event: its place is kept all the same.
    if (!event->spontaneous()) rememberedSlot(mapOnly_) = geometry();
    DlgDialogWindow::hideEvent(event);
}

void BaroWindow::resizeEvent(QResizeEvent* event) {
    DlgDialogWindow::resizeEvent(event);
}

void BaroWindow::showEvent(QShowEvent* event) {
    DlgDialogWindow::showEvent(event);
    adjustControls();
}

void BaroWindow::changeEvent(QEvent* event) {
    DlgDialogWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void BaroWindow::retranslate() {
    map_->setText(textOr(13180, "Karte"));
    relief_->setText(textOr(13181, "Terrain"));
    position_->setToolTip(pdbTxt(98041));
    smoothing_->setToolTip(pdbTxt(93909));
    if (flight_) fillPresets(*flight_);
    updateCaption();
    repaintChartAndMap();
}

void BaroWindow::fillPresets(Flight& flight) {
    // The chosen preset stays chosen: by its name while the language stays (another flight
    // offers the same names over other charts), else by its charts, since a language switch
    // renames the presets of the same flight. A new window takes the editor's preset.
    const bool first = preset_->count() == 0;
    const QString caption = first ? wantedPreset_ : preset_->currentText();
    const QStringList charts = first ? QStringList() : preset_->currentData().toStringList();
    const QSignalBlocker block(preset_);
    preset_->clear();
    for (const QVariant& p : presets(flight)) {
        const QVariantList entry = p.toList();
        preset_->addItem(entry.value(0).toString(), QVariant(flightvalues::symbolNames(entry.value(1))));
    }
    int index = preset_->findText(caption);
    for (int i = 0; index < 0 && !charts.isEmpty() && i < preset_->count(); ++i)
        if (preset_->itemData(i).toStringList() == charts) index = i;
    preset_->setCurrentIndex(index >= 0 ? index : (preset_->count() > 0 ? 0 : -1));
}

int BaroWindow::flightGlaettung(const Flight* flight) {
    if (!flight || !flight->flightDate().isValid()) return -1;
    const auto baro = flight->barogramAs<Barogram>();
    return baro ? baro->lastAnalyzeGlaettung() : -1;
}

void BaroWindow::checkGlaettung() {
    const std::shared_ptr<Config> config = currentConfig();
    const auto value = static_cast<quint32>(smoothing_->value());
    if (config->glaettung == value) return;
    config->glaettung = value;
    settingsChanged();
}

void BaroWindow::followSettings() {
    const std::shared_ptr<Config> config = currentConfig();
    {
        const QSignalBlocker quiet(smoothing_);
        smoothing_->setValue(config->glaettung > 0 ? static_cast<int>(config->glaettung) : 1);
    }
    if (relief_->isChecked() != config->ownMaps) relief_->setChecked(config->ownMaps);
    // The charts follow a new smoothing, from this window's slider or another's. Another
    // window may have analysed the flight anew before this one heard of it: what decides is
    // the smoothing of the values this window holds, not the flight's.
    if (!flight_ || !flight_->hasBaro()) return;
    if (flightGlaettung(flight_.get()) != analysisSmoothing())
        if (const auto baro = flight_->barogramAs<Barogram>())
            baro->analyze(flight_->startUtc(), flight_->landUtc(), true, -1);
    if (flightGlaettung(flight_.get()) == shownGlaettung_) return;
    shownGlaettung_ = flightGlaettung(flight_.get());
    // Zoom and position stay where the pilot put them.
    if (BaroGraphicsController* c = pane_->controller()) c->updateGraphValues();
    pane_->repaintDisplay();
}

void BaroWindow::setFactor(int factor) {
    if (BaroGraphicsController* c = pane_->controller()) c->setFactor(qBound(1, factor, kMaxFactor));
    adjustControls();
    repaintChartAndMap();
}

void BaroWindow::adjustControls() {
    BaroGraphicsController* c = pane_->controller();
    relief_->setEnabled(map_->isChecked());
    const bool mapShown = mapOnly_ || map_->isChecked() || (c && c->gps());
    if (mapShown) {
        for (QWidget* w : {static_cast<QWidget*>(zoomIn_), static_cast<QWidget*>(zoomOut_),
                           static_cast<QWidget*>(position_), static_cast<QWidget*>(factor_)})
            w->hide();
        factor_->setText(QStringLiteral("1x"));
        return;
    }
    const auto baro = flight_ ? flight_->barogramAs<Barogram>() : nullptr;
    zoomIn_->show();
    zoomIn_->setEnabled(baro && c && c->factor() < kMaxFactor);
    zoomOut_->show();
    zoomOut_->setEnabled(c && c->factor() > 1);
    // The slider shows where the zoomed part lies; it is moved from the charts.
    position_->setEnabled(false);
    position_->show();
    factor_->setText(QStringLiteral("%1x").arg(factor()));
    factor_->show();
}

BaroWindow::~BaroWindow() {
    if (getGlobal(registryClass()).value<QObject*>() == this) killGlobal(registryClass());
}

QString BaroWindow::registryClass() const {
    return mapOnly_ ? QStringLiteral("DLGBAROMODALMAPONLY") : QStringLiteral("DLGBAROMODAL");
}

BaroWindow* BaroWindow::instance(bool mapOnly) {
    return slot(mapOnly).data();
}

BaroWindow* BaroWindow::show(const FlightPtr& flight, bool mapOnly, QWidget* owner, const QString& presetCaption) {
    QPointer<BaroWindow>& window = slot(mapOnly);
    if (!window) {
        window = new BaroWindow(owner, mapOnly);
        window->wantedPreset_ = presetCaption;
    }
    window->setFlight(flight);
    window->DlgDialogWindow::show();
    raiseInOrder(window, false);
    return window;
}

void BaroWindow::setFlight(const FlightPtr& flight) {
    flight_ = flight;
    if (flight && flight->hasBaro() && flightGlaettung(flight.get()) != analysisSmoothing())
        if (const auto baro = flight->barogramAs<Barogram>())
            baro->analyze(flight->startUtc(), flight->landUtc(), true, -1);
    shownGlaettung_ = flightGlaettung(flight.get());
    if (flight) {
        fillPresets(*flight);
    } else {
        const QSignalBlocker block(preset_);
        preset_->clear();
    }
    smoothing_->setEnabled(flight && flight->hasBaro());
    setupMapElements();
    // A new flight starts unzoomed in its middle, painted once.
    suspendPaint_ = true;
    setFlightPosition(50);
    setFactor(1);
    suspendPaint_ = false;
    pane_->setFlight(flight);
    updateCaption();
}

QString BaroWindow::captionOf(Flight& flight) {
    QString distance = QString::number(flight.distance(), 'f', 2);
    while (distance.contains(QLatin1Char('.')) && (distance.endsWith(QLatin1Char('0')) || distance.endsWith(QLatin1Char('.'))))
        distance.chop(1);
    // Only the values there are: a flight without places shows no "(; -)".
    const auto joined = [](const QString& a, const QString& between, const QString& b) {
        return a.isEmpty() || b.isEmpty() ? a + b : a + between + b;
    };
    const QString places = joined(flight.area().trimmed(), QStringLiteral("; "),
                                  joined(flight.start().trimmed(), QStringLiteral("-"), flight.land().trimmed()));
    const QString times = joined(flight.property(QStringLiteral("TIMESTART")).toString().trimmed(), QStringLiteral(" - "),
                                 flight.property(QStringLiteral("TIMELAND")).toString().trimmed());
    QString caption = flightvalues::valueText(flight.property(QStringLiteral("FLIGHTDATE")));
    if (!places.isEmpty()) caption += QStringLiteral(" (") + places + QLatin1Char(')');
    if (!times.isEmpty()) caption += QLatin1Char(' ') + times;
    caption += QStringLiteral(", ") + distance + QStringLiteral(" km");
    const QString task = flight.xcMode().trimmed();
    return task.isEmpty() ? caption : caption + QLatin1Char(' ') + task;
}

void BaroWindow::updateCaption() {
    // The chart window and the map window of a flight are told apart in the task bar by what
    // they show, named as the editor's mode buttons name it.
    const QString kind = pdbTxt(mapOnly_ ? kTextMapKind : kTextChartKind);
    setWindowTitle(flight_ ? kind + QStringLiteral(": ") + captionOf(*flight_) : kind);
}

void BaroWindow::setupMapElements() {
    locations_.clear();
    airspaces_.clear();
    const LocationListPtr places = LocationList::globalList();
    if (!flight_ || !places) return;
    const auto margin = static_cast<qint32>(kilometer2Grad(100) * 100000);
    const auto addPlace = [this](const LocationPtr& p) {
        if (p && !locations_.contains(p)) locations_.append(p);
    };
    for (const auto& [lat, lon] : {std::pair{"BREITESTART", "LAENGESTART"}, std::pair{"BREITELAND", "LAENGELAND"}})
        addPlace(places->getLocationByGeoCoordinates(flight_->property(QString::fromLatin1(lat)).toDouble(),
                                                     flight_->property(QString::fromLatin1(lon)).toDouble(), 300, false,
                                                     false, false, true));
    KmlBuilder builder;
    const auto baro = flight_->barogramAs<Barogram>();
    const std::shared_ptr<GeoRectangle> box = buildTrack(builder, kmlTrackFlightOf(*flight_), baro.get(), true);
    if (!box) return;
    for (const LocationPtr& p : places->extendedLocations()) {
        if (!p) continue;
        if (p->isAirspace()) {
            const auto airspace = std::dynamic_pointer_cast<Airspace>(p);
            const std::shared_ptr<GeoRectangle> r = airspace ? airspace->rectangle() : nullptr;
            if (airspace && r && airspace->isVerbotsKlasse(0) && box->matchRectangle(*r, margin)) airspaces_.append(airspace);
        } else if (box->matchLocation(*p, margin) &&
                   ((p->area.isEmpty() && !p->fromFlight) || p->land || p->turnPoint || !p->mapSymbol.isEmpty())) {
            addPlace(p);
        }
    }
}

int BaroWindow::factor() const {
    return pane_->controller() ? pane_->controller()->factor() : 1;
}

std::optional<QStringList> BaroWindow::baroPreset() const {
    const QStringList kinds = preset_->currentData().toStringList();
    if (kinds.isEmpty()) return std::nullopt;
    return kinds;
}

std::optional<bool> BaroWindow::baroMap() const {
    return map_->isChecked();
}

std::optional<bool> BaroWindow::bmpAllowed() const {
    return relief_->isChecked();
}

bool BaroWindow::analysisMode() const {
    BaroGraphicsController* c = pane_->controller();
    return !mapOnly_ && !map_->isChecked() && !(c && c->gps());
}

void BaroWindow::pshZoomIn() {
    setFactor(factor() * 2);
}

void BaroWindow::pshZoomOut() {
    setFactor(qMax(1, factor() / 2));
}

void BaroWindow::setFlightPosition(int percent) {
    const int value = qBound(0, percent, 100);
    {
        QSignalBlocker block(position_);
        position_->setValue(value);
    }
    if (pane_->controller()) pane_->controller()->setFlightPosition(value);
    repaintChartAndMap();
}

void BaroWindow::repaintChartAndMap() {
    BaroGraphicsController* c = pane_->controller();
    if (suspendPaint_ || (c && c->gps())) return;
    pane_->repaintDisplay();
}

}  // namespace vs

namespace vs {

bool BaroWindow::pshExport() {
    BaroGraphicsController* c = pane_->controller();
    if (!c || !flight_ || c->graphValues().altitude.isEmpty()) return false;
    // Each row's time of day is its fix's, as the charts show it: the rows count from the
    // barogram's first point, which a take-off marker does not move (the flight's take-off
    // time it moves, cut to the minute).
    const QByteArray text = baroCsvText(c->graphValues(), barogramClockTime(*flight_, 0));
    const std::shared_ptr<Config> config = currentConfig();
    const QString last = config ? config->lastCsvExport : QString();
    const QString folder = last.isEmpty() ? dataDir() + QStringLiteral("EXPORT/") : QFileInfo(last).path() + QLatin1Char('/');
    // The proposal comes from flight data: one file-name component, never a path.
    QString proposal = exportFileName(*flight_);
    proposal.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    while (proposal.startsWith(QLatin1Char('.'))) proposal.remove(0, 1);
    const QString chosen = ui().saveFileNameUnasked(pdbTxt(98040), folder + proposal + QStringLiteral(".csv"),
                                                     QStringLiteral("CSV (*.CSV *.csv)"));
    if (chosen.isEmpty()) return false;
    const QString target = baroCsvName(chosen, smoothing_->value(), c->factor(), c->flightPosition());
    if (QFileInfo::exists(target) && !zulJaNeinBox(pdbTxt1(10074, target), pdbTxt(98040))) return false;
    QDir().mkpath(QFileInfo(target).path());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        zulErrorBox(file.errorString() + QStringLiteral("\r\n") + target, pdbTxt(98040));
        return false;
    }
    if (config) config->lastCsvExport = QFileInfo(chosen).path() + QLatin1Char('/') + QFileInfo(chosen).completeBaseName() +
                                        QStringLiteral(".CSV");
    return true;
}

}  // namespace vs
