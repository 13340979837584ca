#include "dialogs/import/tracks_dialog.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>

#include "airspace/airspace.h"
#include "app/config.h"
#include "dialogs/import/reference_store.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "logbook/flight_images.h"
#include "places/location_list.h"
#include "ui/form_texts.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

QPointer<DlgTracks>& openDialog() {
    static QPointer<DlgTracks> dialog;
    return dialog;
}

std::function<FlightPtr(const QString&)>& referenceReader() {
    static std::function<FlightPtr(const QString&)> reader;
    return reader;
}

std::function<FlightPtr()>& currentFlightLookup() {
    static std::function<FlightPtr()> lookup;
    return lookup;
}

void removeTemporaryFolder() { QDir(dataDir() + QStringLiteral("TMP~")).removeRecursively(); }

}  // namespace

TracksMapPane::TracksMapPane(DlgTracks* dialog) : DisplayCanvas(dialog), dialog_(dialog) {}

QList<LocationPtr>* TracksMapPane::locations() { return &dialog_->shownLocations(); }

const QList<AirspacePtr>* TracksMapPane::airspaces() const { return &dialog_->shownAirspaces(); }

std::optional<QList<FlightPtr>> TracksMapPane::tracks() const { return dialog_->shownTracks(); }

DlgTracks::DlgTracks(QWidget* owner, int width, int height)
    : DlgDialogWindow(owner, false), pane_(new TracksMapPane(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("DLGTRACKS"));
    setSizeGripEnabled(true);
    if (width <= 0) width = 800;
    if (height <= 0) height = 600;
    setMinimumSize(512, 580);
    resize(width, height);
    removeTemporaryFolder();
    map_.ownMaps = true;
    map_.setShow([this](const QList<TracksMapObject>& objects, const QString&) { mapShown(objects); });
    map_.setCaption([this](const QString& text) { setWindowTitle(text); });

    ok_->setObjectName(QStringLiteral("pshOk"));
    connect(ok_, &QPushButton::clicked, this, [this] { done(0); });
    struct Spec {
        const char* name;
        QString caption;
        int width;
        QString tip;
    };
    const Spec specs[] = {
        {"pshGetIgc", QStringLiteral("+IGC"), 60, formText(13652, QStringLiteral("+IGC"))},
        {"pshGetReferenceIgc", QStringLiteral("+Referenz"), 60, QString()},
        {"pshCopyThermals", formText(13653, QStringLiteral("Thermiken kopieren")), 120,
         formText(13654, QString())},
        {"pshHardCopy", formText(13655, QStringLiteral("Hardcopy")), 60, formText(13656, QString())}};
    for (const Spec& spec : specs) {
        auto* b = new QPushButton(spec.caption, this);
        b->setObjectName(QString::fromLatin1(spec.name));
        b->setToolTip(spec.tip);
        b->setFixedWidth(qMax(spec.width, b->sizeHint().width()));
        buttons_.append(b);
    }
    buttons_.append(ok_);
    copyThermals_ = buttons_.at(2);
    // Taking tracks and reference flights into the dialog is not offered in this build.
    buttons_.at(0)->setEnabled(false);
    buttons_.at(1)->setEnabled(false);
    copyThermals_->setEnabled(false);
    connect(buttons_.at(3), &QPushButton::clicked, this, &DlgTracks::pshHardCopy);

    setAcceptDrops(true);
    pane_->setUpController(true);
    if (auto* c = pane_->controller()) c->setTileGridRes(6000);
    adjust();
    updateCaptions();
    openDialog() = this;
}

DlgTracks::~DlgTracks() {
    if (openDialog() == this) openDialog() = nullptr;
    removeTemporaryFolder();
}

DlgTracks* DlgTracks::instance() { return openDialog(); }

DlgTracks* DlgTracks::open(QWidget* owner, int width, int height) {
    auto* d = new DlgTracks(owner, width, height);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    return d;
}

int DlgTracks::trackPointsFor(int modus, int flights) {
    if (modus == 5) return 0;
    if (flights == 0 || flights > 9) return 75;
    if (flights >= 7) return 100;
    if (flights >= 2) return 200;
    return 500;
}

void DlgTracks::setModus(int modus) {
    modus_ = modus;
    map_.showWaypoints = modus == 2 || modus == 4;
    map_.showAirspaces = modus == 3 || modus == 4;
}

void DlgTracks::addFlightSet(const QList<FlightPtr>& flights, bool replace, int trackPoints,
                             bool quiet, bool noBarogram) {
    map_.addFlightSet(flights, replace, trackPoints, quiet, noBarogram);
    updateCaptions();
}

void DlgTracks::mapShown(const QList<TracksMapObject>& objects) {
    shownLocations_.clear();
    shownAirspaces_.clear();
    for (const TracksMapObject& o : objects) {
        if (!o.place) continue;
        if (auto airspace = std::dynamic_pointer_cast<Airspace>(o.place))
            shownAirspaces_.append(airspace);
        else
            shownLocations_.append(o.place);
    }
    if (auto* c = pane_->controller()) {
        c->setAllTaskObjects(map_.allTaskObjects);
        c->reset();
        c->center();
    }
    pane_->repaintDisplay();
    pane_->update();
}

void DlgTracks::updateCaptions() {
    const int thermals = map_.thermalPlaces().count();
    copyThermals_->setText(formText(13657, QStringLiteral("%1 Thermiken"))
                               .replace(QStringLiteral("%1"), QString::number(thermals)));
    QString caption;
    const auto config = currentConfig();
    if (config && config->autoThermik)
        caption = QStringLiteral("Auto-") + formText(13660, QStringLiteral("Thermiken")) +
                  QStringLiteral(" (") + formText(13358, QStringLiteral("aus")) + QStringLiteral(" IGC): ");
    const int flights = map_.flightSet().count();
    caption += QString::number(flights ? flights : thermals);
    caption += QLatin1Char(' ') + formText(10045, QStringLiteral("Flüge"));
    caption += QStringLiteral(", ") + (map_.thermalLimits ? formText(13659, QStringLiteral("mit"))
                                                           : formText(13658, QStringLiteral("ohne")));
    caption += QLatin1Char(' ') + formText(13660, QStringLiteral("Thermiken"));
    if (!map_.showWaypoints && !map_.showAirspaces) {
        caption += QStringLiteral(", ") + formText(13661, QStringLiteral("keine Orte oder Lufträume"));
    } else {
        if (map_.showWaypoints)
            caption += QStringLiteral(", ") + formText(13662, QStringLiteral("benachbarte Wegpunkte"));
        if (map_.showAirspaces)
            caption += QStringLiteral(", ") + formText(13663, QStringLiteral("Lufträume unterhalb"));
    }
    setWindowTitle(caption);
}

void DlgTracks::adjust() {
    const int h = ok_->sizeHint().height();
    int right = width() - 20;
    for (QPushButton* b : buttons_) {
        const int w = b == ok_ ? qMax(60, ok_->sizeHint().width()) : b->width();
        b->setGeometry(right - w, height() - 2 - h, w, h);
        right -= w + 30;
    }
    pane_->setGeometry(0, 0, width(), height() - h - 6);
}

void DlgTracks::resizeEvent(QResizeEvent* event) {
    DlgDialogWindow::resizeEvent(event);
    adjust();
}

void DlgTracks::setReferenceIgcReader(std::function<FlightPtr(const QString&)> reader) {
    referenceReader() = std::move(reader);
}

void DlgTracks::addIgc(const QStringList& files) {
    if (files.isEmpty()) return;
    ReferenceStore store(referenceReader());
    const QList<FlightPtr> batch = store.addIgc(files, map_.flightSet().flights());
    addFlightSet(batch, false, 100, false, false);
    if (!store.failedWrites().isEmpty())
        zulErrorBox(formText(13473, QStringLiteral("Diese Referenzflug-Dateien konnten nicht geschrieben werden:")) +
                        QLatin1Char('\n') + store.failedWrites().join(QLatin1Char('\n')),
                    windowTitle());
}

void DlgTracks::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DlgTracks::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) {
        VS_TRACE(QStringLiteral("skip"));
        return;
    }
    event->acceptProposedAction();
    addIgc(droppedIgcFiles(paths));
}

void DlgTracks::setCurrentFlightLookup(std::function<FlightPtr()> lookup) {
    currentFlightLookup() = std::move(lookup);
}

void DlgTracks::pshHardCopy() {
    const QPixmap picture = grab();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setPixmap(picture);
    const FlightPtr flight = currentFlightLookup() ? currentFlightLookup()() : nullptr;
    if (!flight) return;
    QString file = tempFileName();
    if (file.isEmpty()) return;
    QFile::remove(file);
    file = ohneExt(file) + QStringLiteral(".jpg");
    if (picture.save(file, "JPG")) addImage(*flight, file, std::nullopt, false);
    QFile::remove(file);
}

}  // namespace vs
