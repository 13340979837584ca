// The barogram and map-only panes over the display engine's canvas, and the map preview.

#include "windows/editors/info_panes.h"

#include <QApplication>
#include <QEventLoop>
#include <QHelpEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <algorithm>

#include "app/config.h"
#include "app/startup_tables.h"
#include "foundation/input_wait.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_images.h"
#include "logbook/flight_map_pages.h"
#include "tracks/barogram.h"
#include "ui/browser_control.h"
#include "ui/window_snapping.h"
#include "windows/display/baro_controller.h"
#include "windows/display/hard_copy.h"

namespace vs {

namespace {

// The last position the map-only panes passed on (a repeated move is dropped).
std::optional<QPoint> gMapOnlyLastMove;

// The map preview's page, shared by every preview pane.
std::weak_ptr<Flight> gLastMapFlight;
int gPageState = MapPreviewPane::kNoPage;

// A notice page of the program folder in the pilot's language.
QString noticePage(const QString& name) {
    return programFolder() + name + QStringLiteral("?lang=") + currentLanguage();
}

}  // namespace

InfoPaneOwner::~InfoPaneOwner() = default;
MapPreviewHost::~MapPreviewHost() = default;

// ---- barogram and map-only panes ----------------------------------------------------------

BaroPane::BaroPane(InfoPaneOwner* owner, Kind kind, QWidget* parent)
    : DisplayCanvas(parent), owner_(owner), kind_(kind) {
    setObjectName(kind == Kind::Charts ? QStringLiteral("DTABARO") : QStringLiteral("DTABAROMAPONLY"));
    setFocusPolicy(Qt::ClickFocus);
    // The pane defers its moves itself; the canvas passes them on at once.
    setMoveRest(0);
    moveTimer_.setSingleShot(true);
    connect(&moveTimer_, &QTimer::timeout, this, [this] {
        if (!destroying_ && controller()) controller()->onMouseAction(kMouseMove, pendingMove_.x(), pendingMove_.y());
    });
    setUpController(kind == Kind::MapOnly);
    retranslate();
}

void BaroPane::retranslate() {
    // Nothing else shows the pilot how the markers are set.
    if (kind_ == Kind::Charts)
        setToolTip(pdbTxt(99100) + QLatin1Char('\n') + pdbTxt(99101) + QLatin1Char('\n') +
                   pdbTxt(99102));
}

namespace {

// The value box the charts draw beside the pointer reaches this far below it, px.
constexpr int kValueBoxReach = 90;
// Between the pointer (or the box) and the tip, px.
constexpr int kTipGap = 8;

// The tool tip on show, where there is one.
QWidget* shownTip() {
    if (!QToolTip::isVisible()) return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

bool BaroPane::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && kind_ == Kind::Charts && !toolTip().isEmpty()) {
        showMarkerTip(static_cast<QHelpEvent*>(event)->pos());
        return true;
    }
    return DisplayCanvas::event(event);
}

void BaroPane::showMarkerTip(const QPoint& pointer) {
    QToolTip::showText(mapToGlobal(pointer), toolTip(), this);
    tipPointer_ = pointer;
    // The tip is a window of its own: it follows this pane's window when that moves.
    QWidget* top = window();
    if (watchedWindow_ != top) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        if (top) top->installEventFilter(this);
    }
    placeMarkerTip();
}

void BaroPane::placeMarkerTip() {
    QWidget* tip = tipPointer_ ? shownTip() : nullptr;
    if (!tip) {
        tipPointer_.reset();
        return;
    }
    const QPoint at = mapToGlobal(*tipPointer_);
    const QRect area = screen() ? screen()->availableGeometry() : QRect();
    int x = at.x() + 2;
    int y = at.y() - kTipGap - tip->height();
    if (area.isValid()) {
        x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - tip->width()));
        if (y < area.top()) y = at.y() + kValueBoxReach + kTipGap;
    }
    tip->move(x, y);
}

bool BaroPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Move && tipPointer_) placeMarkerTip();
    return DisplayCanvas::eventFilter(watched, event);
}

void BaroPane::changeEvent(QEvent* event) {
    DisplayCanvas::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void BaroPane::redrawFlight() {
    // Zoom, position and the map's extent stay.
    if (controller()) controller()->updateGraphValues();
    repaintDisplay();
}

BaroPane::~BaroPane() {
    destroying_ = true;
    moveTimer_.stop();
}

void BaroPane::setFlight(const FlightPtr& flight) {
    flight_ = flight;
    if (controller()) {
        controller()->setFlight(flight);
        // The map's extent and zoom start anew from the new flight's track.
        controller()->reset();
    }
    repaintDisplay();
}

bool BaroPane::mouseControlAllowed() const {
    const std::optional<int> mode = owner_ ? owner_->editorStatMode() : std::nullopt;
    if (!mode) return true;
    if (*mode != 2 || !flight_) return false;
    const auto baro = flight_->barogramAs<Barogram>();
    return baro && !baro->graphValues().isEmpty();
}

void BaroPane::takeFocus() {
    // Only the map of the window the pilot works in takes the keys; never from a message.
    if (!owner_ || !window()->isActiveWindow()) return;
    if (owner_->setMapControlled() && !boxOpen()) setFocus();
}

void BaroPane::mapOnlyAction(unsigned code, const QPoint& position) {
    if (code == kMouseMove && gMapOnlyLastMove == position) return;
    gMapOnlyLastMove = position;
    if (controller()) controller()->onMouseAction(code, position.x(), position.y());
}

void BaroPane::mousePressEvent(QMouseEvent* event) {
    // The barogram pane never passes a button-down; the map needs it to drag.
    if (kind_ != Kind::MapOnly) return;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) mapOnlyAction(kLeftButtonDown, p);
    if (event->button() == Qt::RightButton) mapOnlyAction(kRightButtonDown, p);
}

void BaroPane::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    unsigned code = 0;
    if (event->button() == Qt::LeftButton) code = kLeftButtonUp;
    if (event->button() == Qt::RightButton) code = kRightButtonUp;
    if (!code) return;
    if (kind_ == Kind::MapOnly)
        mapOnlyAction(code, p);
    else if (mouseControlAllowed() && controller())
        controller()->onMouseAction(code, p.x(), p.y());
}

void BaroPane::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (kind_ == Kind::MapOnly) {
        if (event->button() == Qt::LeftButton) mapOnlyAction(kLeftDoubleClick, p);
        if (event->button() == Qt::RightButton) mapOnlyAction(kRightDoubleClick, p);
        return;
    }
    if (!controller()) return;
    // The area tests count y from the bottom edge.
    const int y = height() - p.y();
    const bool inCharts = controller()->inChartWorld(p.x(), y);
    if (event->button() == Qt::RightButton) {
        if (inCharts && owner_ && owner_->editorStatMode()) owner_->switchBaroMap();
    } else if (event->button() == Qt::LeftButton && (inCharts || controller()->inGpsWorld(p.x(), y))) {
        controller()->onMouseAction(kLeftDoubleClick, p.x(), p.y());
        if (owner_) owner_->showBaroWindow(flight_, !inCharts);
    }
}

void BaroPane::mouseMoveEvent(QMouseEvent* event) {
    takeFocus();
    const QPoint p = event->position().toPoint();
    if (kind_ == Kind::MapOnly) {
        mapOnlyAction(kMouseMove, p);
        return;
    }
    if (!mouseControlAllowed()) return;
    // Only where the mouse rests for a moment does the display follow it.
    pendingMove_ = p;
    moveTimer_.start(kMoveRestMs);
}

std::optional<bool> BaroPane::baroMap() const {
    if (owner_)
        if (const auto own = owner_->baroMap()) return own;
    if (const auto config = currentConfig()) return config->baroMap;
    return std::nullopt;
}

std::optional<QStringList> BaroPane::baroPreset() const {
    if (owner_)
        if (auto own = owner_->baroPreset(); own && !own->isEmpty()) return own;
    // Without a choice the flight's first preset: the display has no layout for no chart.
    if (flight_)
        if (const QVariantList all = presets(*flight_); !all.isEmpty())
            return flightvalues::symbolNames(all.first().toList().value(1));
    return std::nullopt;
}

std::optional<bool> BaroPane::bmpAllowed() const {
    if (owner_) return owner_->bmpAllowed();
    return std::nullopt;
}

QList<LocationPtr>* BaroPane::locations() {
    return owner_ ? owner_->locations() : nullptr;
}

const QList<AirspacePtr>* BaroPane::airspaces() const {
    return owner_ ? owner_->airspaces() : nullptr;
}

std::optional<QList<FlightPtr>> BaroPane::tracks() const {
    if (kind_ != Kind::MapOnly || !flight_) return std::nullopt;
    return QList<FlightPtr>{flight_};
}

BaroControlWindow* BaroPane::controlWindow() const {
    return owner_ ? owner_->controlWindow() : nullptr;
}

// ---- map preview ----------------------------------------------------------------------------

MapPreviewPane::MapPreviewPane(MapPreviewHost& host, QWidget* parent)
    : QWidget(parent), host_(host), browser_(new Msizul(this)), standIn_(new BaroPane(nullptr, BaroPane::Kind::MapOnly, this)) {
    setObjectName(QStringLiteral("DTAMAP"));
    browser_->setObjectName(QStringLiteral("MSIE"));
    browser_->setGeometry(rect());
    standIn_->setGeometry(rect());
    standIn_->hide();
    browser_->show();
}

MapPreviewPane::~MapPreviewPane() = default;

int MapPreviewPane::pageState() {
    return gPageState;
}

void MapPreviewPane::resetShared() {
    gLastMapFlight.reset();
    gPageState = kNoPage;
}

bool MapPreviewPane::browserRunsScripts() const {
    return browser_->engine() && !dynamic_cast<TextBrowserEngine*>(browser_->engine());
}

void MapPreviewPane::showBrowser(bool on) {
    browser_->setVisible(on);
    if (!on) standIn_->hide();
}

void MapPreviewPane::paintPane() {
    if (host_.closing()) return;
    // A stored picture of the flight comes first; a short file is a failed copy.
    if (flight_) {
        const QFileInfo stored(smallMapFileName(*flight_));
        if (!stored.filePath().isEmpty() && stored.isFile() && stored.size() >= kMinPictureBytes) {
            showBrowser(false);
            picture_ = QImage(stored.filePath());
            gPageState = kStoredPicture;
            update();
            return;
        }
    }
    picture_ = QImage();
    update();
    browser_->show();
    const QList<FlightPtr> checked = host_.visibleAndCheckedFlights();
    if (!host_.online()) {
        standIn_->hide();
        browser_->navigate(noticePage(QStringLiteral("offline.html")));
        gPageState = kNoPage;
        return;
    }
    const auto positioned = [](Flight& f) { return hasGeoData(f, false) == 1 && hasGeoData(f, true) == 1; };
    if (!flight_ || (checked.size() <= 1 && !positioned(*flight_))) {
        standIn_->hide();
        browser_->navigate(noticePage(QStringLiteral("nogps.html")));
        gPageState = kNoPage;
        return;
    }
    // A pane made since has nothing on display yet.
    if (gLastMapFlight.lock() == flight_ && gPageState == kMapPage && builtFor_.lock() == flight_) return;
    const std::shared_ptr<Config> config = currentConfig();
    const bool several = checked.size() >= 2 && config && config->multipleFlights;
    const QList<FlightPtr> drawn = several ? checked : QList<FlightPtr>{flight_};
    QString tracks;
    bool first = true;
    for (const FlightPtr& f : drawn) {
        if (!f) continue;
        gLastMapFlight = f;
        if (!positioned(*f)) continue;
        const QString data = googleMapsDataset(*f, 200, first, false, false, false);
        first = false;
        if (!tracks.isEmpty()) tracks += QChar(12);
        tracks += QLatin1Char('t') + data.mid(1);
    }
    gLastMapFlight = flight_;
    builtFor_ = flight_;
    if (tracks.isEmpty()) {
        standIn_->hide();
        browser_->navigate(noticePage(QStringLiteral("nogps.html")));
    } else if (browserRunsScripts()) {
        standIn_->hide();
        browser_->setPageData(tracks);
        browser_->navigate(mapPage().isEmpty() ? programFolder() + QStringLiteral("maps.html") : mapPage());
    } else {
        // The plain browser cannot run the map page: the display engine draws the track.
        browser_->hide();
        standIn_->setGeometry(rect());
        standIn_->show();
        standIn_->setFlight(flight_);
    }
    gPageState = kMapPage;
}

bool MapPreviewPane::hardCopyToFile(const QString& fileName) {
    if (fileName.isEmpty() || !browser_->engine()) return false;
    for (int waits = 0; browser_->engine()->busy(); ++waits) {
        if (waits >= kBusyWaits) return false;
        VS_TRACE(QStringLiteral("busy..."));
        QEventLoop loop;
        QTimer::singleShot(kBusyWaitMs, &loop, &QEventLoop::quit);
        // What the pilot chooses meanwhile is refused once the window system hands it on.
        const InputWait wait(false);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return fabWindowHardCopyToFile(this, fileName);
}

void MapPreviewPane::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (picture_.isNull() || browser_->isVisible()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawImage(rect(), picture_);
}

void MapPreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    browser_->setGeometry(rect());
    standIn_->setGeometry(rect());
}

}  // namespace vs
