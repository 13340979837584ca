// The barogram and map-only windows.

#include "windows/editors/baro_window.h"

#include <QCheckBox>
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

#include "app/config.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/ui_services.h"
#include "logbook/flight_text.h"
#include "tracks/barogram.h"
#include "foundation/texts.h"
#include "logbook/flight_columns.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

QPointer<BaroWindow>& slot(bool mapOnly) {
    static QPointer<BaroWindow> charts;
    static QPointer<BaroWindow> map;
    return mapOnly ? map : charts;
}

// Zooming in stops where the window would keep too few samples to draw.
constexpr int kMaxFactor = 64;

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

BaroWindow::BaroWindow(QWidget* owner, bool mapOnly) : QDialog(owner), mapOnly_(mapOnly) {
    setObjectName(mapOnly ? QStringLiteral("DLGBAROMODALMAPONLY") : QStringLiteral("DLGBAROMODAL"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    auto* strip = new QHBoxLayout;
    preset_ = new QComboBox(this);
    preset_->setObjectName(QStringLiteral("CMBPRESET"));
    auto* zoomOut = new QPushButton(QStringLiteral("-"), this);
    zoomOut->setObjectName(QStringLiteral("PSHZOOMOUT"));
    position_ = new QSlider(Qt::Horizontal, this);
    position_->setObjectName(QStringLiteral("FLIGHTPOSITION"));
    position_->setRange(0, 100);
    position_->setToolTip(QStringLiteral("FlightPosition"));
    auto* zoomIn = new QPushButton(QStringLiteral("+"), this);
    zoomIn->setObjectName(QStringLiteral("PSHZOOMIN"));
    factor_ = new QLabel(QStringLiteral("1x"), this);
    factor_->setObjectName(QStringLiteral("FACTOR"));
    smoothing_ = new QSlider(Qt::Horizontal, this);
    smoothing_->setObjectName(QStringLiteral("GLAETTUNG"));
    smoothing_->setRange(1, 5);
    smoothing_->setTickPosition(QSlider::TicksBelow);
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
        // The map alone: the strip of the charts is not offered.
        for (QWidget* w : {static_cast<QWidget*>(preset_), static_cast<QWidget*>(zoomOut),
                           static_cast<QWidget*>(position_), static_cast<QWidget*>(zoomIn),
                           static_cast<QWidget*>(factor_), static_cast<QWidget*>(smoothing_), static_cast<QWidget*>(csv),
                           static_cast<QWidget*>(map_)})
            w->hide();
    }
    const std::shared_ptr<Config> config = currentConfig();
    map_->setChecked(config ? config->baroMap : true);
    relief_->setChecked(true);
    smoothing_->setValue(config && config->glaettung > 0 ? static_cast<int>(config->glaettung) : 1);
    connect(csv, &QPushButton::clicked, this, [this] { pshExport(); });
    connect(zoomIn, &QPushButton::clicked, this, [this] { pshZoomIn(); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { pshZoomOut(); });
    connect(position_, &QSlider::valueChanged, this, [this](int v) {
        if (pane_->controller()) pane_->controller()->setFlightPosition(v);
        repaintChartAndMap();
    });
    connect(preset_, &QComboBox::currentIndexChanged, this, [this] { repaintChartAndMap(); });
    connect(map_, &QCheckBox::toggled, this, [this] { setFlight(flight_); });
    connect(relief_, &QCheckBox::toggled, this, [this] { repaintChartAndMap(); });
    connect(smoothing_, &QSlider::valueChanged, this, [this](int v) {
        if (const std::shared_ptr<Config> c = currentConfig()) c->glaettung = static_cast<quint32>(v);
        if (flight_ && flight_->hasBaro()) flight_->setProperty(QStringLiteral("GLAETTUNG"), v);
        setFlight(flight_);
    });
    resize(900, 420);
}

BaroWindow::~BaroWindow() = default;

BaroWindow* BaroWindow::instance(bool mapOnly) {
    return slot(mapOnly).data();
}

BaroWindow* BaroWindow::show(const FlightPtr& flight, bool mapOnly, QWidget* owner) {
    QPointer<BaroWindow>& window = slot(mapOnly);
    if (!window) window = new BaroWindow(owner, mapOnly);
    window->setFlight(flight);
    window->QDialog::show();
    window->raise();
    return window;
}

void BaroWindow::setFlight(const FlightPtr& flight) {
    flight_ = flight;
    {
        const QString before = preset_->currentText();
        QSignalBlocker block(preset_);
        preset_->clear();
        if (flight)
            for (const QVariant& p : presets(*flight)) {
                const QVariantList entry = p.toList();
                preset_->addItem(entry.value(0).toString(), QVariant(flightvalues::symbolNames(entry.value(1))));
            }
        const int index = preset_->findText(before);
        preset_->setCurrentIndex(index >= 0 ? index : (preset_->count() > 0 ? 0 : -1));
    }
    pane_->setFlight(flight);
    factor_->setText(QStringLiteral("%1x").arg(factor()));
    updateCaption();
}

void BaroWindow::updateCaption() {
    if (!flight_) {
        setWindowTitle(QString());
        return;
    }
    setWindowTitle(flightvalues::valueText(flight_->property(QStringLiteral("FLIGHTDATE"))) + QStringLiteral(" ") +
                   flight_->property(QStringLiteral("TIMESTART")).toString().left(5) + QStringLiteral(" ") +
                   flight_->pilot() + QStringLiteral(" ") + flight_->start());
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
    return !map_->isChecked() && !mapOnly_;
}

void BaroWindow::pshZoomIn() {
    BaroGraphicsController* c = pane_->controller();
    if (!c || c->factor() >= kMaxFactor) return;
    c->setFactor(c->factor() * 2);
    factor_->setText(QStringLiteral("%1x").arg(factor()));
    repaintChartAndMap();
}

void BaroWindow::pshZoomOut() {
    BaroGraphicsController* c = pane_->controller();
    if (!c || c->factor() <= 1) return;
    c->setFactor(c->factor() / 2);
    factor_->setText(QStringLiteral("%1x").arg(factor()));
    repaintChartAndMap();
}

void BaroWindow::setFlightPosition(int percent) {
    position_->setValue(qBound(0, percent, 100));
}

void BaroWindow::repaintChartAndMap() {
    pane_->repaintDisplay();
}

}  // namespace vs

namespace vs {

bool BaroWindow::pshExport() {
    BaroGraphicsController* c = pane_->controller();
    if (!c || !flight_ || c->graphValues().altitude.isEmpty()) return false;
    const QByteArray text = baroCsvText(c->graphValues(), flight_->property(QStringLiteral("TIMESTART")).toString());
    const std::shared_ptr<Config> config = currentConfig();
    const QString last = config ? config->lastCsvExport : QString();
    const QString folder = last.isEmpty() ? dataDir() + QStringLiteral("EXPORT/") : QFileInfo(last).path() + QLatin1Char('/');
    // The proposal comes from flight data: one file-name component, never a path.
    QString proposal = exportFileName(*flight_);
    proposal.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    while (proposal.startsWith(QLatin1Char('.'))) proposal.remove(0, 1);
    const QString chosen = ui().saveFileName(QStringLiteral("Details"), folder + proposal + QStringLiteral(".csv"),
                                             QStringLiteral("CSV (*.CSV *.csv)"));
    if (chosen.isEmpty()) return false;
    const QString target = baroCsvName(chosen, smoothing_->value(), c->factor(), c->flightPosition());
    if (QFileInfo::exists(target) && !zulJaNeinBox(pdbTxt1(10074, target), QStringLiteral("Details"))) return false;
    QDir().mkpath(QFileInfo(target).path());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        zulErrorBox(file.errorString() + QStringLiteral("\r\n") + target, QStringLiteral("Details"));
        return false;
    }
    if (config) config->lastCsvExport = QFileInfo(chosen).path() + QLatin1Char('/') + QFileInfo(chosen).completeBaseName() +
                                        QStringLiteral(".CSV");
    return true;
}

}  // namespace vs
