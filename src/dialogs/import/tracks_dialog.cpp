#include "dialogs/import/tracks_dialog.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QResizeEvent>
#include <QTimer>

#include "airspace/airspace.h"
#include "app/config.h"
#include "app/reference_flights.h"
#include "app/startup_tables.h"
#include "dialogs/import/reference_browser.h"
#include "dialogs/import/reference_store.h"
#include "foundation/input_wait.h"
#include "foundation/scrambler.h"
#include "foundation/whole_file.h"
#include "online/contest_server.h"
#include "online/url_fetch.h"
#include "persistence/object_writer.h"
#include "windows/placeviews/place_clipboard.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/trace.h"
#include "logbook/flight_images.h"
#include "places/location_list.h"
#include "ui/file_dialogs.h"
#include "ui/browser_control.h"
#include "ui/form_texts.h"
#include "ui/menus/command_registry.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "windows/display/baro_controller.h"

namespace vs {

namespace {

// The open dialog of each kind, by class name.
QHash<QString, QPointer<DlgTracks>>& openDialogs() {
    static QHash<QString, QPointer<DlgTracks>> dialogs;
    return dialogs;
}

std::function<FlightPtr(const QString&)>& referenceReader() {
    static std::function<FlightPtr(const QString&)> reader;
    return reader;
}

std::function<FlightPtr()>& currentFlightLookup() {
    static std::function<FlightPtr()> lookup;
    return lookup;
}

std::function<void()>& currentRowRefresh() {
    static std::function<void()> refresh;
    return refresh;
}

std::function<bool(Flight&, const QString&)>& referenceOptimizer() {
    static std::function<bool(Flight&, const QString&)> optimizer;
    return optimizer;
}

std::function<bool()>& onlineState() {
    static std::function<bool()> online;
    return online;
}

std::function<bool()>& closingState() {
    static std::function<bool()> closing;
    return closing;
}

std::function<void(DlgReferenceFlights&)>& browserRunner() {
    static std::function<void(DlgReferenceFlights&)> runner;
    return runner;
}

bool programOnline() { return onlineState() && onlineState()(); }

// Shown once until the next download attempt while online.
bool& offlineNoticeShown() {
    static bool shown = false;
    return shown;
}

constexpr int kDownloadPeriodMs = 1000;

}  // namespace

TracksMapPane::TracksMapPane(DlgTracks* dialog) : DisplayCanvas(dialog), dialog_(dialog) {}

QList<LocationPtr>* TracksMapPane::locations() { return &dialog_->shownLocations(); }

const QList<AirspacePtr>* TracksMapPane::airspaces() const { return &dialog_->shownAirspaces(); }

std::optional<QList<FlightPtr>> TracksMapPane::tracks() const { return dialog_->shownTracks(); }

DisplayHost* TracksMapPane::host() const { return dialog_; }

DlgTracks::DlgTracks(QWidget* owner, int width, int height, const QString& className)
    : DlgDialogWindow(owner, false), className_(className.toUpper()), pane_(new TracksMapPane(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(className_);
    claimTopmostOnActivation();
    setSizeGripEnabled(true);
    if (width <= 0) width = 800;
    if (height <= 0) height = 600;
    setMinimumSize(512, 580);
    resize(width, height);
    // What earlier downloads left in TMP~ goes; the folders other windows hold stay.
    clearDownloads();
    map_.ownMaps = true;
    ownMapsSetting_ = currentConfig()->ownMaps;
    connect(&settingsNotifier(), &SettingsNotifier::changed, this, [this] { followSettings(); });
    map_.setShow([this](const QList<TracksMapObject>& objects, const QString& text) { mapShown(objects, text); });
    map_.setCaption([this](const QString& text) { setWindowTitle(text); });

    ok_->setObjectName(QStringLiteral("pshOk"));
    connect(ok_, &QPushButton::clicked, this, [this] { done(0); });
    for (const char* name : {"pshGetIgc", "pshGetReferenceIgc", "pshCopyThermals", "pshHardCopy"}) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        buttons_.append(b);
    }
    buttons_.append(ok_);
    copyThermals_ = buttons_.at(2);
    connect(buttons_.at(0), &QPushButton::clicked, this, &DlgTracks::pshGetIgc);
    connect(buttons_.at(1), &QPushButton::clicked, this, [this] { pshGetReferenceIgc(); });
    connect(copyThermals_, &QPushButton::clicked, this, &DlgTracks::pshCopyThermals);
    connect(buttons_.at(3), &QPushButton::clicked, this, &DlgTracks::pshHardCopy);

    // The clipboard watch: only when the program was online as the dialog opened; stopped
    // during each check, so a slow download never lets ticks pile up.
    downloadTimer_ = new QTimer(this);
    downloadTimer_->setInterval(kDownloadPeriodMs);
    downloadTimer_->setSingleShot(true);
    connect(downloadTimer_, &QTimer::timeout, this, [this] {
        enableDownloadTimer(false);
        checkClipboard();
        enableDownloadTimer(true);
    });

    setAcceptDrops(true);
    pane_->setUpController(true);
    if (auto* c = pane_->controller()) c->setTileGridRes(6000);
    updateCaptions();
    resize(qMax(width, minimumWidth()), height);
    openDialogs().insert(className_, this);
    enableDownloadTimer(programOnline());
}

DlgTracks::~DlgTracks() {
    enableDownloadTimer(false);
    if (openDialogs().value(className_) == this) openDialogs().remove(className_);
}

DlgTracks* DlgTracks::instance(const QString& className) {
    return openDialogs().value(className.toUpper());
}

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
    trackPoints_ = trackPoints;
    map_.addFlightSet(flights, replace, trackPoints, quiet, noBarogram);
    updateCaptions();
}

void DlgTracks::followSettings() {
    const bool own = currentConfig()->ownMaps;
    if (own == ownMapsSetting_) return;
    ownMapsSetting_ = own;
    if (map_.ownMaps == own) return;
    map_.ownMaps = own;
    // The web map needs its text, which only a drawing for it makes.
    const QList<FlightPtr> shown = map_.tracks();
    addFlightSet(shown, true, trackPoints_, true, true);
}

void DlgTracks::mapShown(const QList<TracksMapObject>& objects, const QString& text) {
    shownLocations_.clear();
    shownAirspaces_.clear();
    for (const TracksMapObject& o : objects) {
        if (!o.place) continue;
        if (auto airspace = std::dynamic_pointer_cast<Airspace>(o.place))
            shownAirspaces_.append(airspace);
        else
            shownLocations_.append(o.place);
    }
    if (!map_.ownMaps && showWebMap(text)) return;
    // The own map: chosen, or standing in where no web view can run the map page.
    if (web_) web_->hide();
    pane_->show();
    if (auto* c = pane_->controller()) {
        c->setAllTaskObjects(map_.allTaskObjects);
        c->reset();
        c->center();
    }
    pane_->repaintDisplay();
    pane_->update();
}

bool DlgTracks::showWebMap(const QString& text) {
    if (!web_) {
        // Made only when the web map is wanted, so the engine starts only then.
        web_ = new Msizul(this);
        web_->setObjectName(QStringLiteral("MSIE"));
        adjust();
    }
    if (!web_->embedded() || dynamic_cast<TextBrowserEngine*>(web_->engine())) {
        web_->hide();
        return false;
    }
    pane_->hide();
    web_->show();
    // The map page takes its data from its own engine as it loads, never from the clipboard.
    web_->setPageData(text);
    web_->navigate(mapPage().isEmpty() ? programFolder() + QStringLiteral("maps.html") : mapPage());
    return true;
}

bool DlgTracks::webMapShown() const { return web_ && !web_->isHidden(); }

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
    const int shown = flights ? flights : thermals;
    caption += QString::number(shown) + QLatin1Char(' ') +
               (shown == 1 ? pdbTxt(98170) : formText(10045, QStringLiteral("Flüge")));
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
    setWindowTitle(titleText_ != 0 ? pdbTxt(titleText_) : caption);
    // The buttons in the current language, each as wide as its words.
    nameButtons();
    adjust();
}

int DlgTracks::nameButtons() {
    const struct {
        QString caption;  // none: the thermals button, which names its count
        int width;
        QString tip;
    } specs[] = {{QStringLiteral("+IGC"), 60, formText(13652, QStringLiteral("+IGC"))},
                 {formText(94981, QStringLiteral("+Referenz")), 60, QString()},
                 {QString(), 120, formText(13654, QString())},
                 {formText(13655, QStringLiteral("Hardcopy")), 60, formText(13656, QString())}};
    for (int i = 0; i < 4; ++i) {
        QPushButton* b = buttons_.at(i);
        if (!specs[i].caption.isEmpty()) b->setText(specs[i].caption);
        b->setToolTip(specs[i].tip);
        b->setFixedWidth(qMax(specs[i].width, b->sizeHint().width()));
    }
    // The whole row, OK at its left end included, fits into the narrowest dialog.
    int row = 20 + 10 + qMax(60, ok_->sizeHint().width());
    for (QPushButton* b : buttons_)
        if (b != ok_) row += b->width() + 30;
    setMinimumSize(qMax(512, row), 580);
    return row;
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
    if (web_) web_->setGeometry(pane_->geometry());
}

void DlgTracks::resizeEvent(QResizeEvent* event) {
    DlgDialogWindow::resizeEvent(event);
    adjust();
}

void DlgTracks::setReferenceIgcReader(std::function<FlightPtr(const QString&)> reader) {
    referenceReader() = std::move(reader);
}

void DlgTracks::setReferenceOptimizer(std::function<bool(Flight&, const QString&)> optimizer) {
    referenceOptimizer() = std::move(optimizer);
}

void DlgTracks::setOnlineState(std::function<bool()> online) { onlineState() = std::move(online); }

void DlgTracks::setClosingState(std::function<bool()> closing) { closingState() = std::move(closing); }

void DlgTracks::setBrowserRunner(std::function<void(DlgReferenceFlights&)> runner) {
    browserRunner() = std::move(runner);
}

void DlgTracks::addIgc(const QStringList& files, bool optimise) {
    if (files.isEmpty()) return;
    ReferenceStore store(referenceReader(), referenceOptimizer());
    const qint64 n = files.size();
    std::unique_ptr<Progress> progress =
        ui().startProgress({QString(), {pdbTxt1(13507, QString::number(n))}, 2 * n});
    const QList<FlightPtr> batch = store.addIgc(files, map_.flightSet().flights(), optimise, progress.get());
    progress->end();
    for (const FlightPtr& f : store.takenOut()) map_.takeOut(f);
    addFlightSet(batch, false, 100, false, false);
    if (!store.failedWrites().isEmpty())
        zulErrorBox(formText(13475, QStringLiteral("Diese Referenzflug-Dateien konnten nicht geschrieben werden:")) +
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
    // Through the gate of the pilot's choices: refused while work is in hand, and then not
    // taken from the drag.
    if (WorkInHand::runChoice(this, [this, paths] { addIgc(droppedIgcFiles(paths)); }))
        event->acceptProposedAction();
}

void DlgTracks::setCurrentFlightLookup(std::function<FlightPtr()> lookup,
                                       std::function<void()> refreshRow) {
    currentFlightLookup() = std::move(lookup);
    currentRowRefresh() = std::move(refreshRow);
}

void DlgTracks::pshHardCopy() {
    if (webMapShown() && web_->engine()) {
        // The page first finishes loading (at most ten waits of 500 ms); else no copy.
        for (int waits = 0; web_->engine()->busy(); ++waits) {
            if (waits >= 10) return;
            VS_TRACE(QStringLiteral("busy..."));
            QEventLoop loop;
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
            // What the pilot chooses meanwhile is refused once the window system hands it on.
            const InputWait wait(false);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    const QPixmap picture = grab();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setPixmap(picture);
    const FlightPtr flight = currentFlightLookup() ? currentFlightLookup()() : nullptr;
    if (!flight) return;
    QString file = tempFileName();
    if (file.isEmpty()) return;
    QFile::remove(file);
    file = ohneExt(file) + QStringLiteral(".jpg");
    if (picture.save(file, "JPG")) {
        addImage(*flight, file, std::nullopt, false);
        // The list's row shows the flight's picture count.
        if (currentRowRefresh()) currentRowRefresh()();
    }
    QFile::remove(file);
}

void DlgTracks::enableDownloadTimer(bool on) {
    if (on)
        downloadTimer_->start();
    else
        downloadTimer_->stop();
}

bool DlgTracks::downloadTimerActive() const { return downloadTimer_->isActive(); }

void DlgTracks::changeEvent(QEvent* event) {
    DlgDialogWindow::changeEvent(event);
    // The buttons and the caption speak the language just chosen.
    if (event->type() == QEvent::LanguageChange) updateCaptions();
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            activated();
        else if (QApplication::activeWindow())
            topMost_ = false;  // another window of the program took the place
    }
}

void DlgTracks::activated() {
    VS_TRACE(windowTitle());
    // While the program ends, its windows come and go; none of them may take the clipboard.
    if (closingState() && closingState()()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The web map's own data, put there for the page, is no copy of the pilot's.
    if (clipboard && !map_.webText().isEmpty() && clipboard->text() == map_.webText()) clipboard = nullptr;
    if (clipboard) {
        const QString text = clipboard->text().toLower();
        // Only what is copied while the dialog is on top is fetched.
        qsizetype digits = 0;
        while (digits < text.size() && text.at(digits).isDigit()) ++digits;
        if (text.contains(QLatin1String("http:/")) || text.contains(QLatin1String("https:/")) ||
            text.left(digits).toLongLong() > 0)
            clipboard->clear();
    }
    topMost_ = true;
}

void DlgTracks::checkClipboard() {
    if (!topMost_ || DlgReferenceFlights::instance()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    QString text = clipboard->text();
    if (!map_.webText().isEmpty() && text == map_.webText()) return;
    processIgcDownloadUrl(text);
    if (text.isEmpty()) return;
    VS_TRACE(text);
    clipboard->clear();
    if (isDhvFlightListUrl(text)) {
        QVariantList& list = referenceFlights();
        QSet<QString> known;
        for (const QVariant& row : list) known.insert(row.toList().value(kRefId).toString());
        int added = 0;
        for (const QVariantList& row : getDhvFlightSelectionAsArray(text)) {
            const QString id = row.value(kRefId).toString();
            if (id.isEmpty() || known.contains(id)) continue;
            known.insert(id);
            list.append(QVariant(row));
            ++added;
        }
        if (added > 0 && !arrayToXmlSerializedFile(list, referenceFlightsFileName(), false, false,
                                                   false, 20, false, true))
            zulErrorBox(formText(13475, QStringLiteral("Diese Referenzflug-Dateien konnten nicht geschrieben werden:")) +
                            QLatin1Char('\n') + referenceFlightsFileName(),
                        windowTitle());
        VS_TRACE(QString::number(added) + QStringLiteral(" neu in Referenz-DB"));
        pshGetReferenceIgc();
        return;
    }
    getIgc({text}, false);
}

void DlgTracks::pshGetReferenceIgc(const QString& givenId) {
    QString id = givenId;
    if (DlgReferenceFlights* open = DlgReferenceFlights::instance()) {
        if (id.isEmpty()) id = open->currentId();
        // Ends its modal loop; whoever runs it owns it.
        open->reject();
    }
    DlgReferenceFlights browser(this);
    browser.gotoId(id);
    browser.resize(647, qMax(200, height() - 200));
    if (browserRunner())
        browserRunner()(browser);
    else
        browser.exec();
    if (browser.cancelled()) return;
    const bool optimise = browser.optimize();
    const QString folder = dataDir() + QStringLiteral("REFERENCES/");
    QStringList sources;
    for (int rec : browser.selectedFlightRecs()) {
        const QString stored = browser.data().value(rec).value(kRefId).toString();
        const QStringList files = referenceFilesOf(stored);
        QString source;
        if (!files.isEmpty())
            source = files.first();
        else
            source = dhvIgcDownloadUrl(unscrambleReferenceId(stored));
        if (!source.isEmpty()) sources << source;
    }
    browser.setSelectedFlightRecs({});
    if (!sources.isEmpty()) getIgc(sources, optimise);
}

void DlgTracks::getIgc(const QStringList& sources, bool optimise) {
    QStringList files;
    for (const QString& source : sources) {
        const QString file = QFileInfo::exists(source) ? source : tempFileFromUrl(source, downloads_.path());
        if (file.isEmpty()) continue;
        const QString stored = referenceFileOf(file);
        if (!stored.isEmpty() && QFile::exists(stored)) {
            VS_TRACE(stored + QStringLiteral(" schon da..."));
            files << file;
            continue;
        }
        if (QFile::exists(file)) {
            VS_TRACE(file + QStringLiteral(" schon da..."));
            files << file;
            continue;
        }
        if (!programOnline()) {
            if (!offlineNoticeShown()) zulErrorBox(pdbTxt(12300) + QLatin1Char('!'), pdbTxt(98156));
            offlineNoticeShown() = true;
            continue;
        }
        offlineNoticeShown() = false;
        const QString text = url2StringExtended(source);
        if (isIgcText(text)) {
            if (string2File(text, file))  // an existing file was taken above
                files << file;
            else
                VS_TRACE(QStringLiteral("write err ") + file);
            continue;
        }
        const QString errorFile = ohneExt(file) + QStringLiteral(".err");
        if (!text.isEmpty()) string2File(text, errorFile);
        VS_TRACE(source, text.left(100));
        zulErrorBox(QStringLiteral("IGC ") + errorFile + QLatin1Char(' ') + formText(10061, QStringLiteral("ungültig")),
                    pdbTxt(98156));
    }
    addIgc(files, optimise);
}

void DlgTracks::pshCopyThermals() { setPlaceClipboard(map_.thermalList()); }

void DlgTracks::pshGetIgc() {
    const QStringList files = chooseOpenFiles(
        this, formText(13652, QStringLiteral("IGC-Dateien hinzufügen")), QString(),
        QStringLiteral("IGC (*.igc *.IGC)"));
    addIgc(droppedIgcFiles(files));
}

}  // namespace vs
