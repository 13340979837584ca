#include "dialogs/instrument/comm_dialog_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/config.h"
#include "app/debug_flags.h"
#include "app/startup_tables.h"
#include "dialogs/instrument/comm_dialog_map.h"
#include "dialogs/instrument/comm_dialog_places.h"
#include "dialogs/instrument/instrument_offer.h"
#include "dialogs/instrument/serial_parameters_dialog.h"
#include "dialogs/places/location_dialog_window.h"
#include "dialogs/instrument/track_point_editor.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/ui_services.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/filebased/gpsdump_driver.h"
#include "places/location_list.h"
#include "places/route_point.h"
#include "places/place_import.h"
#include "windows/placeviews/upload_list.h"
#include "instruments/transport/garmin_usb_port.h"
#include "instruments/transport/serial_port.h"
#include "tracks/raw_flight.h"
#include "ui/form_texts.h"
#include "ui/menus/menu_object.h"
#include "ui/time_edit.h"

namespace vs {

namespace {

constexpr int kRed = 0x0000FF;  // the log box's colour value for errors (BGR)
constexpr int kBlue = 1;        // help for the selected item
constexpr int kTextNoPortFound = 13224;
constexpr int kTextNoGpsDump = 14626;
constexpr int kTextChooseFirst = 49203;
constexpr int kTextNoPortSettings = 49204;
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

QString padCode(const QString& code) {
    QString c = code.trimmed().left(4);
    while (c.size() < 4) c += QLatin1Char('X');
    return c;
}

QString sortKey(const RawFlight& f) { return f.flightDate().toString(QStringLiteral("yyyyMMdd")) + f.timeStart(); }

// A text the user sees in the log box when the port has no error text of its own.
QString lastSystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

// Between the log box and the driver: a port that stopped delivering (unplugged, read
// error) is the dialog's to report, whatever the driver waits for.
class CommDialogWindow::PortWatch : public PortEventReceiver {
public:
    explicit PortWatch(CommDialogWindow& dialog) : dialog_(dialog) {}
    bool receiveMode() const override { return true; }
    void readDataSet(quint16 code) override {
        if (code & commnotify::kWaitFailed) {
            dialog_.portVanished();
            return;
        }
        if (dialog_.driver_ && dialog_.driver_->receiveMode()) dialog_.driver_->readDataSet(code);
    }
    bool hasReadPacket() const override { return dialog_.driver_ && dialog_.driver_->hasReadPacket(); }
    void readPacket(SerialMle& control) override {
        if (dialog_.driver_) dialog_.driver_->readPacket(control);
    }

private:
    CommDialogWindow& dialog_;
};

CommDialogWindow::CommDialogWindow(QWidget* owner, CommDialogHooks hooks)
    : QDialog(owner), hooks_(std::move(hooks)), placeAdapter_(std::make_unique<PlaceAdapter>(*this)),
      portWatch_(std::make_unique<PortWatch>(*this)) {
    setObjectName(QStringLiteral("CommDialog"));
    setModal(true);
    if (!hooks_.instruments)
        hooks_.instruments = [] {
            setupVarioList();
            return offeredInstruments(globalVarioList());
        };
    if (!hooks_.makePort)
        hooks_.makePort = [](const QString& kind, SerialMle* log) -> SerialPortPtr {
            if (kind == QLatin1String("GARMINUSB")) return GarminUsbSerial::create(log);
            if (kind == QLatin1String("DUMMY")) return std::make_shared<SerialDummy>(log);
            return std::make_shared<Serial>(log);
        };
    if (!hooks_.editSerialParameters)
        hooks_.editSerialParameters = [this](Vario& driver, QWidget* owner) {
            if (!driver.serialParameters()) {
                showHint(pdbTxt(kTextNoPortSettings), false);
                return;
            }
            // Saved: the driver takes its settings file again at once.
            if (editSerialParameters(*driver.serialParameters(), driver.modelCaption(), driver.className(), owner) &&
                driver.serialDevice())
                driver.setSerialDevice(driver.serialDevice());
        };
    if (!hooks_.places)
        hooks_.places = [] {
            QList<UploadPlacePtr> places;
            if (const LocationListPtr list = LocationList::globalList())
                for (const LocationPtr& location : list->locations)
                    if (location) places.append(std::make_shared<LocationUploadPlace>(location));
            return places;
        };
    if (!hooks_.placeList)
        hooks_.placeList = [this]() -> UploadPlaceList* {
            const LocationListPtr list = LocationList::globalList();
            if (!list) return nullptr;
            ownPlaceList_ = std::make_unique<LocationUploadList>(list);
            return ownPlaceList_.get();
        };
    if (!hooks_.configurationStart)
        hooks_.configurationStart = [] { return runFlags().portSettings; };
    if (!hooks_.shiftPressed)
        hooks_.shiftPressed = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    log_.setOwner(this);
    connect(&log_, &SerialMle::textChanged, this, [this](const QString& text, int colour) { showLog(text, colour); });
    requestTimer_.setObjectName(QStringLiteral("requestTimer"));
    connect(&requestTimer_, &QTimer::timeout, this, [this] { timer(); });
    buildForm();
    loadSettings();
}

CommDialogWindow::~CommDialogWindow() {
    if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(true);
    flights_.clear();
    unregisterTimer();
    removeSerialDevice();
    if (driver_) {
        driver_->setCommDialog(nullptr);
        driver_->setCommControl(nullptr);
    }
    log_.setOwner(nullptr);
}

void CommDialogWindow::buildForm() {
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 0);

    QFont bold = font();
    bold.setBold(true);
    auto* memory = new QGroupBox(formText(13200, QString::fromUtf8("Flugspeicher")), this);
    memory->setObjectName(QStringLiteral("ODCTHEGROUPBOX2"));
    auto* mg = new QGridLayout(memory);
    varioCombo_ = new QComboBox(memory);
    varioCombo_->setObjectName(QStringLiteral("ODCVARIOLISTBOX"));
    varioCombo_->setMinimumContentsLength(22);
    portLabel_ = new QLabel(QString::fromUtf8("»"), memory);
    portLabel_->setObjectName(QStringLiteral("ODCFTCOMPORT"));
    varioCombo_->setFont(bold);
    beginBtn_ = new QPushButton(pdbTxt(18481), memory);
    beginBtn_->setToolTip(formText(13213, QStringLiteral("Teste (erneut) Kommunikation mit Vario")));
    wptBtn_ = new QPushButton(formText(13201, QStringLiteral("Wegpunkte")), memory);
    wptBtn_->setToolTip(formText(13212, QString::fromUtf8("Übertrage Wegpunkte ins Vario")));
    flightsBtn_ = new QPushButton(formText(13202, QString::fromUtf8("Flüge")), memory);
    flightsBtn_->setToolTip(formText(13211, QStringLiteral("Lese Flugspeicher komplett (inkl. IGC)")));
    flightsBtn_->setFont(bold);
    configBtn_ = new QPushButton(QStringLiteral("..."), memory);
    configBtn_->setToolTip(QStringLiteral("Schnittstelle"));
    beginBtn_->setObjectName(QStringLiteral("OCCBEGINBUTTON"));
    wptBtn_->setObjectName(QStringLiteral("OCCWPTBUTTON"));
    flightsBtn_->setObjectName(QStringLiteral("OCCBEGINIGCBUTTON"));
    configBtn_->setObjectName(QStringLiteral("ODCPORTSETTINGS"));
    mg->addWidget(varioCombo_, 0, 0, 1, 3);
    mg->addWidget(configBtn_, 0, 3);
    mg->addWidget(portLabel_, 1, 0, 1, 4);
    mg->addWidget(beginBtn_, 2, 0);
    mg->addWidget(wptBtn_, 2, 1);
    mg->addWidget(flightsBtn_, 2, 2, 1, 2);
    left->addWidget(memory);

    auto* igc = new QGroupBox(formText(13204, QString::fromUtf8("IGC-Kopfdaten für OLC")), this);
    igc->setObjectName(QStringLiteral("ODCTHEGROUPBOX1"));
    auto* ig = new QGridLayout(igc);
    const auto combo = [igc](const char* name) {
        auto* c = new QComboBox(igc);
        c->setEditable(true);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    code_ = new QLineEdit(igc);
    code_->setObjectName(QStringLiteral("ODCSLEIGCCODE"));
    // Four characters in capitals: the code names the IGC files.
    code_->setMaxLength(4);
    code_->setFont(bold);
    code_->setToolTip(formText(13217, QString::fromUtf8("Geben Sie hier ein vierstelliges Kürzel für die Erzeugung von "
                                                        "IGC-Namen ein, das Sie mgl. als Pilot ident")));
    connect(code_, &QLineEdit::textChanged, code_, [this](const QString& text) {
        if (text == text.toUpper()) return;
        const int at = code_->cursorPosition();
        code_->setText(text.toUpper());
        code_->setCursorPosition(at);
    });
    pilot_ = combo("ODCPILOT");
    wing_ = combo("ODCWING");
    olcId_ = new QLineEdit(igc);
    olcId_->setObjectName(QStringLiteral("ODCSLEID"));
    olcClass_ = combo("ODCCMBCLASS");
    // The box sorts its entries, as the form's list does.
    QStringList classes{QStringLiteral("Flexible Wing"), QStringLiteral("Rigid Wing"), QStringLiteral("Paraglider (open)"),
                        QStringLiteral("Paraglider (Sport)"), QStringLiteral("Paraglider (Tandem)")};
    std::sort(classes.begin(), classes.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    olcClass_->addItems(classes);
    area_ = combo("ODCAREA");
    contest_ = new QLineEdit(igc);
    contest_->setObjectName(QStringLiteral("ODCSLECONTEST"));
    int row = 0;
    const auto line = [&](const char* name, const QString& label, QWidget* w) {
        auto* caption = new QLabel(label, igc);
        caption->setObjectName(QLatin1String(name));
        ig->addWidget(caption, row, 0);
        ig->addWidget(w, row++, 1);
        return caption;
    };
    line("ODCFIXEDTEXT4", QStringLiteral("Code"), code_)->setFont(bold);
    line("ODCFIXEDTEXT2", pdbTxt(13347), pilot_);
    line("ODCFIXEDTEXT3", formText(13206, QStringLiteral("Flugzeug")), wing_);
    line("ODCFIXEDTEXT5", formText(13207, QStringLiteral("Kennzeichen")), olcId_);
    line("ODCFIXEDTEXT9", formText(13208, QStringLiteral("Wettbewerbsklasse")), olcClass_);
    line("ODCFIXEDTEXT10", formText(13209, QString::fromUtf8("Fluggelände")), area_);
    line("ODCFIXEDTEXT11", formText(13210, QStringLiteral("Wettbewerb")), contest_);
    left->addWidget(igc);

    auto* dates = new QGroupBox(this);
    auto* dg = new QGridLayout(dates);
    von_ = new QDateEdit(dates);
    bis_ = new QDateEdit(dates);
    for (QDateEdit* d : {von_, bis_}) {
        d->setDisplayFormat(QStringLiteral("d.M.yy"));
        d->setCalendarPopup(true);
    }
    von_->setObjectName(QStringLiteral("ODCVON"));
    bis_->setObjectName(QStringLiteral("ODCBIS"));
    dateSpan_ = new QComboBox(dates);
    dateSpan_->setObjectName(QStringLiteral("ODCDATESPANBOX"));
    QList<ChoiceRow> spans = commDialogChoices();
    if (spans.isEmpty())
        spans = {{QStringLiteral(" - "), QStringLiteral("-")}, {QStringLiteral("(W)"), QStringLiteral("W")},
                 {QStringLiteral("(M)"), QStringLiteral("M")}, {QStringLiteral("(*)"), QStringLiteral("A")}};
    std::stable_sort(spans.begin(), spans.end(), [](const ChoiceRow& a, const ChoiceRow& b) { return a.display < b.display; });
    for (const ChoiceRow& c : spans) dateSpan_->addItem(c.display, c.code);
    connect(dateSpan_, &QComboBox::activated, this,
            [this](int index) { chooseDateSpan(dateSpan_->itemData(index).toString()); });
    utcOffset_ = new SleTime(dates);
    utcOffset_->setObjectName(QStringLiteral("ODCUTCOFFSET"));
    utcOffset_->setNegativErlaubt(true);
    utcOffset_->setToolTip(formText(13218, QString::fromUtf8("UTC-Versatz zur Lokalzeit")));
    utcOffsetMode_ = new QSpinBox(dates);
    utcOffsetMode_->setObjectName(QStringLiteral("ODCUTCOFFSETMODE"));
    utcOffsetMode_->setRange(-32768, 32767);
    utcOffsetMode_->hide();
    country_ = new QComboBox(dates);
    country_->setObjectName(QStringLiteral("ODCCOUNTRYCODE"));
    QList<CountryListRow> countries = countryList();
    std::stable_sort(countries.begin(), countries.end(),
                     [](const CountryListRow& a, const CountryListRow& b) { return a.name < b.name; });
    for (const CountryListRow& c : countries) country_->addItem(c.name, c.code);
    // Another country: the offset follows it again.
    connect(country_, &QComboBox::activated, this, [this] { utcOffset_->setActive(false); });
    dg->addWidget(von_, 0, 0);
    dg->addWidget(bis_, 0, 1);
    dg->addWidget(dateSpan_, 0, 2);
    auto* utcCaption = new QLabel(formText(13205, QStringLiteral("UTC (leer=Auto)")), dates);
    utcCaption->setObjectName(QStringLiteral("ODCFIXEDTEXT7"));
    dg->addWidget(utcCaption, 1, 0);
    dg->addWidget(utcOffset_, 1, 1);
    dg->addWidget(country_, 1, 2);
    left->addWidget(dates);

    auto* commit = new QGroupBox(this);
    auto* cg = new QHBoxLayout(commit);
    readDirect_ = new QCheckBox(formText(13203, QStringLiteral("direkt")), commit);
    readDirect_->setObjectName(QStringLiteral("ODCCHKREADDIRECT"));
    readDirect_->setToolTip(formText(13214, QStringLiteral("Flugauswahl nicht bearbeiten")));
    readFull_ = new QCheckBox(QStringLiteral("auto"), commit);
    readFull_->setObjectName(QStringLiteral("ODCCHKREADFULL"));
    readFull_->setToolTip(formText(13215, QString::fromUtf8("Flugdaten sofort übernehmen")));
    exitBtn_ = new QPushButton(QStringLiteral(">>"), commit);
    exitBtn_->setObjectName(QStringLiteral("OCCEXITBUTTON"));
    exitBtn_->setFont(bold);
    exitBtn_->setToolTip(
        formText(13216, QString::fromUtf8("Übernehme angezeigte Flüge ins Flugbuch und schreibe ggf. IGC")));
    cg->addWidget(readDirect_);
    cg->addWidget(readFull_);
    cg->addStretch(1);
    cg->addWidget(exitBtn_);
    left->addWidget(commit);
    left->addStretch(1);

    logView_ = new QPlainTextEdit(this);
    logView_->setObjectName(QStringLiteral("ODCCOMMEDIT"));
    logView_->setReadOnly(true);
    logView_->setMinimumWidth(260);
    // The log's place, which the map takes in waypoint mode when the pilot asks for it.
    auto* logSlot = new QVBoxLayout;
    logSlot->setContentsMargins(0, 0, 0, 0);
    logSlot->addWidget(logView_, 1);
    root->addLayout(logSlot, 1);
    map_ = new CommDialogMap(this, logSlot);
    mapTimer_.setObjectName(QStringLiteral("inputTimer"));
    mapTimer_.setSingleShot(true);
    connect(&mapTimer_, &QTimer::timeout, this, [this] {
        // A redraw under an open box could start a second box or steal its focus.
        if (!boxOpen()) showSelectedLocationsNow();
    });
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ODCPROGRESSBAR"));
    progress_->setOrientation(Qt::Vertical);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(10);
    // The column between log and list: the progress bar, in waypoint mode with a route also
    // the route button at its foot.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(progress_, 1);
    mapBtn_ = new QPushButton(QStringLiteral("<"), this);
    mapBtn_->setObjectName(QStringLiteral("_OPSHMAP"));
    mapBtn_->setFixedWidth(progress_->width() + 6);
    mapBtn_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    mapBtn_->hide();
    column->addWidget(mapBtn_, 1);
    routeBtn_ = new QPushButton(QStringLiteral("R"), this);
    routeBtn_->setObjectName(QStringLiteral("ODCROUTEBUTTON"));
    routeBtn_->setToolTip(QStringLiteral("Routeinfo"));
    routeBtn_->setFixedSize(progress_->width() + 6, 50);
    routeBtn_->hide();
    column->addWidget(routeBtn_);
    root->addLayout(column);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("COMMDIALOGLISTBOXFLIGHTS"));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wide enough for a whole row: number, date, times, duration and the file's name.
    list_->setMinimumWidth(QFontMetrics(list_->font()).horizontalAdvance(QString(48, QLatin1Char('0'))) + 24);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (QMenu* menu = contextMenu()) menu->exec(list_->viewport()->mapToGlobal(at));
    });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (fillingList_) return;
        showItemHelp();
        // The map follows the pilot's choice after a pause, so that a run of changes draws
        // once.
        if (wptMode_) enableMap(true);
    });
    root->addWidget(list_, 1);

    connect(beginBtn_, &QPushButton::clicked, this, [this] {
        if (hooks_.configurationStart && hooks_.configurationStart()) configButton();
        begin();
    });
    connect(flightsBtn_, &QPushButton::clicked, this, [this] { beginIgcButton(); });
    connect(wptBtn_, &QPushButton::clicked, this, [this] { wptButton(); });
    connect(exitBtn_, &QPushButton::clicked, this, [this] { exitButton(); });
    connect(configBtn_, &QPushButton::clicked, this, [this] { configButton(); });
    connect(routeBtn_, &QPushButton::clicked, this, [this] { showRouteLength(); });
    connect(mapBtn_, &QPushButton::clicked, this, [this] { toggleMap(); });
    connect(varioCombo_, &QComboBox::activated, this, [this] {
        // Another instrument is connected at once.
        reading_ = false;
        if (driver_) driver_->setReadMode(false);
        begin();
    });
    // A double click edits a place in waypoint mode; a flight's track points only open from
    // the menu.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (wptMode_) runCommand(QStringLiteral("EDIT"));
    });
    // Whichever control has the focus, Shift shows on ">>"; the list box has keys of its own.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QDateEdit*>(w) || w == list_)
            w->installEventFilter(this);
    // Room for a map about as wide as high in the log's place: the map fits the places by height.
    resize(1200, 500);
}

void CommDialogWindow::loadSettings() {
    wptBtn_->setEnabled(false);
    const auto config = currentConfig();
    if (config) {
        pilot_->setEditText(config->igcPilot);
        wing_->setEditText(config->igcWing);
        olcId_->setText(config->igcOlcId);
        olcClass_->setEditText(config->igcOlcClass);
        area_->setEditText(config->igcArea);
        contest_->setText(config->igcOlcContest);
        readFull_->setChecked(config->varioAutoImport);
        readDirect_->setChecked(config->varioAutoCommit);
        code_->setText(padCode(config->igcCode));
        utcOffset_->setSelectedTime(config->utcOffsetVario);
        utcOffsetMode_->setValue(config->utcOffsetModeVario);
        utcOffset_->setActive(config->utcOffsetModeVario != 0);
        utcOffset_->setNegativ(config->utcOffsetModeVario < 0);
        utcOffset_->updateBackground(true);
        const QString country = config->igcCountryCode;
        int at = country_->findData(country);
        if (at < 0 && !country.isEmpty()) {
            country_->addItem(country, country);  // a code the table no longer has stays
            at = country_->count() - 1;
        }
        country_->setCurrentIndex(at);
    } else {
        code_->setText(padCode(QString()));
    }
    caption_ = pdbTxt(13219);
    setWindowTitle(caption_);
    von_->setDate(QDate::currentDate());
    bis_->setDate(QDate::currentDate());
    dateSpan_->setCurrentIndex(0);
    flights_.clear();
    selectInstrument(config ? config->vario : QString());
    varioCombo_->setEnabled(true);
    for (QWidget* w : std::initializer_list<QWidget*>{pilot_, wing_, olcId_, olcClass_, area_, contest_})
        w->setEnabled(false);
    enableExit(false);
}

void CommDialogWindow::selectInstrument(const QString& symbol) {
    entries_ = hooks_.instruments ? hooks_.instruments() : QList<VarioListEntry>();
    // An instrument without a port stays choosable: its port line and "Verbinden" say what
    // is missing.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const VarioListEntry& e) { return !e.driver; }),
                   entries_.end());
    int selected = -1;
    for (int i = entries_.size() - 1; i >= 0 && selected < 0; --i)
        if (!symbol.isEmpty() && entries_[i].symbol == symbol) selected = i;
    const QSignalBlocker block(varioCombo_);
    varioCombo_->clear();
    for (const VarioListEntry& e : entries_) varioCombo_->addItem(e.caption, e.symbol);
    varioCombo_->setCurrentIndex(selected);
    if (selected >= 0) portLabel_->setText(portLineText(*entries_[selected].driver));
    VS_TRACE(QStringLiteral("instrument list"), entries_.size(), symbol);
}

QString CommDialogWindow::currentSymbol() const {
    return varioCombo_->currentIndex() >= 0 ? varioCombo_->currentData().toString() : QString();
}

QString CommDialogWindow::classFromVarioSymbol(const QString& symbol) {
    if (symbol.isEmpty() || DriverRegistry::instance().contains(symbol)) return symbol;
    const int underscore = symbol.indexOf(QLatin1Char('_'));
    return underscore > 0 ? symbol.left(underscore) : symbol;
}

QString CommDialogWindow::portKindFor(const QString& cls) const {
    const DriverRegistry& registry = DriverRegistry::instance();
    if (cls == QLatin1String("GARMINUSB")) return QStringLiteral("GARMINUSB");
    if (cls == QLatin1String("VARIOGPSDUMP") || registry.derivesFrom(cls, QStringLiteral("FILEBASED_FAMILY")) ||
        registry.derivesFrom(cls, QStringLiteral("VARIOGPSDUMP")))
        return QStringLiteral("DUMMY");
    return QStringLiteral("SERIAL");
}

void CommDialogWindow::begin(bool fullRead, bool prepareOnly, bool automatic) {
    if (varioCombo_->currentIndex() < 0) selectInstrument(QString());
    progress_->setValue(0);
    fullRead_ = fullRead;
    const QString symbol = currentSymbol();
    const QString cls = classFromVarioSymbol(symbol);
    if (cls.isEmpty() || !DriverRegistry::instance().contains(cls)) {
        driver_.reset();
    } else {
        if (!driver_ || driver_->className() != cls || cls == QLatin1String("VARIOGPSDUMP")) {
            VarioPtr chosen;
            for (const VarioListEntry& e : entries_)
                if (e.symbol == symbol) chosen = e.driver;
            if (!chosen) chosen = DriverRegistry::instance().create(cls);
            if (driver_ && driver_ != chosen) {
                driver_->setCommDialog(nullptr);
                driver_->setCommControl(nullptr);
            }
            driver_ = chosen;
        }
        VS_TRACE(QStringLiteral("instrument"), symbol, cls, driver_->port());
        const QString kind = portKindFor(cls);
        if (!log_.device() || portKind_ != kind) {
            if (kind == QLatin1String("SERIAL")) closeDevice();
            else removeSerialDevice();
            log_.setDevice(nullptr);
            log_.setDevice(hooks_.makePort(kind, &log_));
            portKind_ = kind;
        }
        portLabel_->setText(portLineText(*driver_));
        driver_->setSerialDevice(log_.device());
        // The models of the external download program share a class: the caption names the model.
        if (auto* dump = dynamic_cast<VarioGpsDump*>(driver_.get())) dump->setName(varioCombo_->currentText());
        driver_->setCommControl(&log_);
        driver_->setCommDialog(this);
    }
    initVario();
    if (driver_ && !prepareOnly) driver_->setReadMode(fullRead);  // "Flüge" reads the flights
    exitBtn_->setFocus();
    if (reading_) {
        reading_ = false;
        return;
    }
    for (const RawFlightPtr& f : flights_) f->removeValidFile(false);
    flights_.clear();
    updateFlightList(nullptr);
    enableExit(false);
    const SerialPortPtr port = log_.device();
    if (port && !port->port().isEmpty()) closeDevice();
    reading_ = true;
    if (driver_ && !prepareOnly) {
        QString message;
        bool ok = false;
        bool plainMessage = false;  // no port was opened: no system error to add
        try {
            setCurrentItemNo(0);
            const QString portName = driver_->port();
            SerialParameters* p = driver_->serialParameters();
            setGlobalSerialMessageMode(p && p->serialMessageMode);
            if (p && port) {
                port->setTransmitBufferSize(static_cast<quint32>(p->transmitBufferSize));
                port->setReceiveBufferSize(static_cast<quint32>(p->receiveBufferSize));
            }
            const bool manuell = driver_->hasManuell();
            const auto openPort = [&]() {
                return port && port->open(portName, p, driver_->timeoutValueSet(),
                                          p ? std::optional<quint32>(static_cast<quint32>(p->dcbFlags)) : std::nullopt,
                                          manuell);
            };
            if (portKind_ == QLatin1String("DUMMY") || portName == QLatin1String("FILE")) {
                // Nothing is opened here, so the pilot learns what is missing from us: the
                // GPSDump program, its port, or the card or folder.
                const bool gpsDump = dynamic_cast<VarioGpsDump*>(driver_.get()) != nullptr;
                plainMessage = true;
                if (gpsDump && getGpsDumpExe().isEmpty()) {
                    message = pdbTxt1(kTextNoGpsDump, QDir::toNativeSeparators(programFolder()));
                } else if (gpsDump && portName.isEmpty()) {
                    message = pdbTxt(kTextNoPortFound);
                } else {
                    driver_->setReadMode(driver_->connected());
                    setConnected(driver_->connected());
                    if (connected_) {
                        if (fullRead) driver_->requestFlightMemory();
                        else driver_->requestDirect();
                        ok = true;
                    } else {
                        message = driver_->defaultProblemHintText();
                    }
                }
            } else if (portKind_ == QLatin1String("GARMINUSB")) {
                if (!openPort() || (!manuell && !port->setProtocol())) {
                    message = pdbTxt1(13225, portName);
                } else {
                    if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(false);
                    port->enableEvents(driver_->eventMask());
                    if (!driver_->readMode()) driver_->setReadIgcMode(false);
                    setConnected(false);
                    driver_->requestInfo();
                    ok = true;
                }
            } else {
                QString guide = driver_->defaultInfoText();
                const QString blank = QStringLiteral("\r\n\r\n");
                if (!driver_->defaultProblemHintText().isEmpty()) guide += blank + driver_->defaultProblemHintText();
                if (!driver_->defaultContinueText().isEmpty() && driver_->defaultContinueText() != driver_->defaultInfoText())
                    guide += blank + driver_->defaultContinueText();
                if (!driver_->defaultWptText().isEmpty()) guide += blank + driver_->defaultWptText();
                if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(false);
                log_.setTextColor(-1);
                log_.setTextValue(guide);
                if (!openPort() || (!manuell && !port->setProtocol())) {
                    VS_TRACE(QStringLiteral("open error"), portName, port ? port->errorCode() : QString());
                    message = portName.isEmpty() ? pdbTxt(kTextNoPortFound) : pdbTxt1(13225, portName);
                    plainMessage = portName.isEmpty();  // nothing was opened: no system error to tell
                } else {
                    port->enableEvents(driver_->eventMask());
                    if (!driver_->readMode()) driver_->setReadIgcMode(false);
                    setConnected(false);
                    driver_->requestInfo();
                    ok = true;
                }
            }
        } catch (const std::exception& e) {
            VS_TRACE(QStringLiteral("connect failed"), QString::fromLocal8Bit(e.what()));
        }
        if (ok) {
            saveConnectSettings();
        } else {
            // The driver stays chosen on a closed port; "Verbinden" can be pressed again.
            QString error = port ? port->errorDesc() : QString();
            if (error.isEmpty()) error = lastSystemError();
            closeDevice();
            log_.setTextColor(kRed);
            log_.setTextValue(plainMessage ? message : pdbTxt2(13226, message, error));
            begin(fullRead, true);
        }
    } else if (!driver_ && !prepareOnly) {
        showHint(pdbTxt(kTextChooseFirst), !automatic);
    }
    reading_ = false;
}

void CommDialogWindow::beginIgcButton() {
    if (const auto config = currentConfig()) {
        const IgcHeaderValues h = igcHeader();
        config->igcPilot = h.pilot;
        config->igcWing = h.wing;
        config->igcOlcId = h.olcId;
        config->igcOlcClass = h.olcClass;
        config->igcArea = h.area;
        config->igcOlcContest = h.contest;
    }
    begin(true);
}

void CommDialogWindow::saveConnectSettings() {
    const QString code = padCode(code_->text());
    code_->setText(code);
    const auto config = currentConfig();
    if (!config) return;
    config->vario = currentSymbol();
    config->igcCode = code;
    config->utcOffsetVario = utcOffset();
    config->utcOffsetModeVario = static_cast<qint16>(utcOffsetMode());
    config->igcCountryCode = countryCode();
}

void CommDialogWindow::initVario() {
    von_->setEnabled(false);
    bis_->setEnabled(false);
    wptBtn_->setEnabled(false);
    flightsBtn_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{pilot_, wing_, olcId_, olcClass_, area_, contest_})
        w->setEnabled(false);
    if (driver_) {
        driver_->initVario();
        flightsBtn_->setEnabled(driver_->generateIgc() && connected_);
        wptBtn_->setEnabled(driver_->wptEnabled() && connected_);
        for (QWidget* w : std::initializer_list<QWidget*>{pilot_, wing_, olcId_, olcClass_, area_, contest_})
            w->setEnabled(driver_->softwareIgc());
        von_->setEnabled(driver_->canFilterDate());
        bis_->setEnabled(driver_->canFilterDate());
        readDirect_->setVisible(!driver_->hasManuell() && !driver_->hasNoDirect());
    }
    updateCaption();
}

void CommDialogWindow::updateCaption() {
    if (driver_ && driver_->savedConfig())
        setWindowTitle(caption_ + QStringLiteral(" (") + driver_->configFileName() + QLatin1Char(')'));
    else
        setWindowTitle(caption_);
}

void CommDialogWindow::showHint(const QString& text, bool error) {
    log_.setTextColor(error ? kRed : -1);
    log_.setTextValue(text);
}

void CommDialogWindow::configButton() {
    // Without a driver yet, the chosen instrument's class gives one of its own, without a
    // port, so that its settings can be edited before the first connect.
    VarioPtr driver = driver_;
    if (!driver) {
        const QString cls = classFromVarioSymbol(currentSymbol());
        if (!cls.isEmpty() && DriverRegistry::instance().contains(cls)) driver = DriverRegistry::instance().create(cls);
    }
    if (driver && hooks_.editSerialParameters) {
        // Cards, folders and GPSDump are read without a port of ours.
        if (portKindFor(driver->className()) == QLatin1String("DUMMY")) showHint(pdbTxt(kTextNoPortSettings), false);
        else hooks_.editSerialParameters(*driver, this);
    }
    updateCaption();
}

void CommDialogWindow::closeDevice() {
    if (log_.device()) log_.device()->close(this);
}

void CommDialogWindow::removeSerialDevice() {
    closeDevice();
    log_.setDevice(nullptr);
    portKind_.clear();
}

void CommDialogWindow::setConnected(bool connected) {
    connected_ = connected;
    wptBtn_->setEnabled(false);
    flightsBtn_->setEnabled(false);
    if (connected) {
        wptBtn_->setEnabled(driver_ && driver_->wptEnabled());
        flightsBtn_->setEnabled(true);
    }
}

void CommDialogWindow::addFlight(const RawFlightPtr& flight, bool moreFollow) {
    if (!flight) return;
    const auto same = std::find_if(flights_.begin(), flights_.end(),
                                   [&](const RawFlightPtr& f) { return f->number() == flight->number(); });
    if (same != flights_.end()) {
        // The copy delivered before goes; its file only when no logbook flight holds it.
        if (*same != flight) flight->removeValidFile(false);
        *same = flight;
    } else {
        flights_.append(flight);
    }
    std::stable_sort(flights_.begin(), flights_.end(),
                     [](const RawFlightPtr& a, const RawFlightPtr& b) { return sortKey(*a) < sortKey(*b); });
    if (!moreFollow) updateFlightList(flight);
}

void CommDialogWindow::removeFlight(const RawFlightPtr& flight) {
    if (flight) {
        const auto same = std::find_if(flights_.begin(), flights_.end(),
                                       [&](const RawFlightPtr& f) { return f->number() == flight->number(); });
        if (same != flights_.end()) {
            flight->removeValidFile(true);
            flights_.erase(same);
        }
    }
    updateFlightList(nullptr);
}

QString CommDialogWindow::flightItemText(const RawFlight& f) {
    QString duration(8, QLatin1Char(' '));
    const QString land = f.timeLand();
    if (!land.isEmpty() && land != QLatin1String("00:00")) {
        const QTime start = QTime::fromString(f.timeStart(), QStringLiteral("hh:mm"));
        const QTime end = QTime::fromString(land, QStringLiteral("hh:mm"));
        if (start.isValid() && end.isValid()) {
            int seconds = start.secsTo(end);
            if (seconds < 0) seconds += 24 * 3600;
            duration = QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
        }
    }
    return QStringLiteral("%1").arg(f.number(), 2, 10, QLatin1Char('0')) + QStringLiteral(": ") +
           f.flightDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + f.timeStart() +
           QStringLiteral(" | ") + duration + QLatin1Char(' ') + f.validFileDescr().leftJustified(13);
}

void CommDialogWindow::updateFlightList(const RawFlightPtr& flight) {
    if (wptMode_) return;
    const QScopedValueRollback quiet(fillingList_, true);
    list_->clear();
    if (flights_.isEmpty()) {
        exitBtn_->setFocus();
        return;
    }
    int select = 0;
    for (int i = 0; i < flights_.size(); ++i) {
        const RawFlight& f = *flights_[i];
        auto* item = new QListWidgetItem(flightItemText(f), list_);
        if (f.displayRed()) item->setForeground(Qt::red);
        else if (f.displayGreen()) item->setForeground(Qt::darkGreen);
        else if (f.displayGrey()) item->setForeground(Qt::gray);
        if (flight && f.number() == flight->number()) select = i + 1;
    }
    if (select) setCurrentItemNo(select);
    list_->setFocus();
}

void CommDialogWindow::enableExit(bool enable) { exitBtn_->setEnabled(enable && list_->count() > 0); }

void CommDialogWindow::setExitButtonShift(bool shift) {
    if (shift && !shift_) {
        shift_ = true;
        if (wptMode_) exitBtn_->setText(QStringLiteral("(-)"));
    } else if (!shift && shift_) {
        shift_ = false;
        exitBtn_->setText(QStringLiteral(">>"));
    }
}

IgcHeaderValues CommDialogWindow::igcHeader() const {
    return {pilot_->currentText().trimmed(),   wing_->currentText().trimmed(), olcId_->text().trimmed(),
            olcClass_->currentText().trimmed(), area_->currentText().trimmed(), contest_->text().trimmed()};
}

QString CommDialogWindow::makeIgcFromBRecords(const RawFlightPtr& flight) {
    if (!flight) return QStringLiteral("ERROR");
    const IgcBuildResult r =
        buildIgcFromBRecords(igcBuffer_, *flight, driver_ ? driver_->modelCaption() : QString(), igcHeader());
    return r.text;
}

void CommDialogWindow::setValidIgcName(const RawFlightPtr& flight, bool checkFolder) {
    if (!flight) return;
    QStringList taken;
    for (const RawFlightPtr& f : flights_) {
        const QString name = f->extFileName();
        if (f != flight && name.endsWith(QStringLiteral(".IGC"), Qt::CaseInsensitive)) taken += name.chopped(4);
    }
    const QString folder = checkFolder && rawFlightLogbook() ? rawFlightLogbook()->extDataDir() : QString();
    const QString name = freeIgcName(flight->flightDate(), padCode(code_->text()), taken, folder);
    if (name.isEmpty()) return;
    flight->setExtFileName(name + QStringLiteral(".IGC"));
    const QString dir = rawFlightLogbook() ? rawFlightLogbook()->extDataDir() : QString();
    const QFileInfo file(QDir(dir).filePath(name + QStringLiteral(".IGC")));
    flight->setExtFileDate(!dir.isEmpty() && file.exists() ? file.lastModified().date() : QDate());
}

bool CommDialogWindow::autoCommit() const {
    return readDirect_->isChecked() && !(driver_ && driver_->hasNoDirect());
}

bool CommDialogWindow::autoImport() const { return readFull_->isChecked(); }
void CommDialogWindow::setAutoCommitChecked(bool on) { readDirect_->setChecked(on); }
void CommDialogWindow::setAutoImportChecked(bool on) { readFull_->setChecked(on); }

void CommDialogWindow::exitButton() {
    const auto config = currentConfig();
    if (config && driver_) config->deviceInfoString = driver_->infoString();
    if (wptMode_) {
        // Sending or clearing needs the instrument's answer first.
        if (driver_ && connected_) {
            if (hooks_.shiftPressed() || shift_) driver_->clearInstrument(this);
            else driver_->writeWaypoints(this);
        }
        setExitButtonShift(false);
    } else {
        if (config) {
            config->varioAutoCommit = autoCommit();
            config->varioAutoImport = autoImport();
        }
        closeDevice();
        commitFlights();
        finishDialog(QDialog::Accepted);
    }
    if (config) config->writeToFile();
}

void CommDialogWindow::commitFlights() {
    QList<RawFlightPtr> out = flights_;
    for (int i = out.size() - 1; i >= 0; --i) {
        const RawFlightPtr& f = out[i];
        f->setUtcOffset(utcOffset());
        f->setUtcOffsetMode(utcOffsetMode());
        f->setCountryCode(countryCode());
        if (f->displayRed()) {
            out.removeAt(i);
            continue;
        }
        if (!f->trackPoints().isEmpty()) {
            QString records;
            for (const GarminTrackPointPtr& p : f->trackPoints())
                if (p) records += bRecordFromTrackPoint(*p);
            igcBuffer_ = records;
            f->setIgcBuffer(makeIgcFromBRecords(f));
            f->clearTrackPoints();
            // A track without one valid point gives no file: the flight is not taken.
            if (f->igcBuffer() == QLatin1String("ERROR")) out.removeAt(i);
        }
    }
    if (driver_ && driver_->needsValidFile()) {
        QList<RawFlightPtr> withFiles;
        for (const RawFlightPtr& f : out)
            if (f->wantsValidFile() || f->hasValidFile()) withFiles.append(f);
        if (!withFiles.isEmpty() && hooks_.importIgcs) hooks_.importIgcs(withFiles, autoImport());
        out.clear();
    }
    rawFlights_ = out;
}

void CommDialogWindow::finishDialog(int result) {
    ending_ = true;
    if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(true);
    unregisterTimer();
    done(result);
}

void CommDialogWindow::showTrackPoints(const RawFlightPtr& flight) {
    if (!flight) return;
    const qsizetype before = flights_.size();
    DlgTrackPoints editor(this, this);
    editor.fill(flight);
    editor.exec();
    if (flights_.size() == before) updateFlightList(flight);  // a split shows its new part itself
}

void CommDialogWindow::enableMap(bool enable) {
    setValue(0);
    if (enable && wptMode_) {
        // The column beside the list: the map button, above the route button when the
        // place list has a route.
        const UploadPlaceList* places = placeAdapter_->list;
        mapBtn_->show();
        routeBtn_->setVisible(places && places->route());
        progress_->hide();
        if (mapWished_ && !placeAdapter_->places.isEmpty()) {
            mapBtn_->setText(QStringLiteral(">"));
            mapBtn_->setToolTip(pdbTxt(13227));
            showMapControl(currentConfig() && currentConfig()->ownMaps ? CommDialogMap::kOwnMap
                                                                       : CommDialogMap::kWebMap);
            logView_->hide();
            // What it shows may be of an earlier list: drawn again after the pause.
            mapTimer_.start(LocationDialogWindow::kInputTimerMs);
        } else {
            mapBtn_->setText(QStringLiteral("<"));
            mapBtn_->setToolTip(pdbTxt(13228));
            showMapControl(CommDialogMap::kNoMap);
            logView_->show();
        }
        routeBtn_->setToolTip(QStringLiteral("Routeinfo"));
        return;
    }
    // Flight mode, or an upload that ended: its report in the log, the progress bar back.
    mapTimer_.stop();
    mapBtn_->hide();
    routeBtn_->hide();
    progress_->show();
    showMapControl(CommDialogMap::kNoMap);
    logView_->show();
}

void CommDialogWindow::toggleMap() {
    mapWished_ = wptMode_ && !mapWished_;
    enableMap(true);
    if (map_->mode() != CommDialogMap::kNoMap) showSelectedLocationsNow();
}

bool CommDialogWindow::mapButtonShown() const { return !mapBtn_->isHidden(); }
QString CommDialogWindow::mapButtonText() const { return mapBtn_->text(); }
bool CommDialogWindow::logShown() const { return !logView_->isHidden(); }

void CommDialogWindow::showMapControl(int mode) {
    if (!mapWished_ || placeAdapter_->places.isEmpty()) mode = CommDialogMap::kNoMap;
    map_->showMapControl(mode);
}

void CommDialogWindow::showSelectedLocationsNow() {
    mapTimer_.stop();
    if (!wptMode_ || mapBtn_->isHidden()) return;
    const QList<int> rows = placeAdapter_->selection();
    const auto placeAt = [this](int row) -> LocationPtr {
        const UploadPlacePtr place = placeAdapter_->places.value(row - 1);
        return place ? placeRecord(*place) : nullptr;
    };
    if (rows.isEmpty()) {
        map_->clear();
        return;
    }
    QList<IndexedLocationPtr> route;
    if (const UploadPlaceList* list = placeAdapter_->list; list && list->route())
        for (const UploadPlacePtr& point : list->routePoints())
            if (auto indexed = std::dynamic_pointer_cast<IndexedLocation>(placeRecord(*point))) route.append(indexed);
    const bool own = currentConfig() && currentConfig()->ownMaps;
    LocationPtr reference;
    QList<LocationPtr> others;
    if (!route.isEmpty()) {
        // With a route: the chosen places, then the route's points.
        for (int row : rows)
            if (const LocationPtr place = placeAt(row)) others.append(place);
        for (const IndexedLocationPtr& point : route) others.append(point);
        reference = others.takeFirst();
    } else {
        const int current = list_->currentRow() + 1;
        const int referenceRow = rows.contains(current) ? current : rows.first();
        reference = placeAt(referenceRow);
        const auto config = currentConfig();
        const int limit = config && config->maxElements ? int(config->maxElements) : 500;
        for (int row : rows) {
            if (row == referenceRow) continue;
            if (others.size() > limit) {
                zulMessageBox(pdbTxt(13473).replace(QLatin1String("%1"), QString::number(limit)), pdbTxt(13474));
                break;
            }
            const LocationPtr place = placeAt(row);
            // The own map draws around the reference place; far places would shrink it to dots.
            if (!place || (own && reference &&
                           place->distanceFrom(*reference) > LocationDialogWindow::kMaxDistanceFromStartLocation))
                continue;
            others.append(place);
        }
    }
    map_->display(reference, others, route, own);
    showMapControl(own ? CommDialogMap::kOwnMap : CommDialogMap::kWebMap);
}

bool CommDialogWindow::routeButtonShown() const { return !routeBtn_->isHidden(); }

void CommDialogWindow::showRouteLength() {
    double length = 0;
    QString info;
    if (const auto* places = dynamic_cast<const LocationUploadList*>(placeAdapter_->list); places && places->list()) {
        places->list()->calcRoute();
        length = places->list()->routeLength;
        info = places->list()->routeLengthInfo;
    }
    if (length == 0) zulMessageBox(pdbTxt(14133), QStringLiteral("Info"));
    else zulMessageBox(pdbTxt2(14134, QString::number(length, 'f', 2), info), pdbTxt(14135));
}

UploadPlaceList* CommDialogWindow::locationList() { return placeAdapter_->list; }

QString CommDialogWindow::utcOffset() const { return utcOffset_->text().trimmed(); }
int CommDialogWindow::utcOffsetMode() const { return utcOffsetMode_->value(); }
QDate CommDialogWindow::von() const { return von_->date(); }
QDate CommDialogWindow::bis() const { return bis_->date(); }

void CommDialogWindow::setDateRange(const QDate& von, const QDate& bis) {
    von_->setDate(von);
    bis_->setDate(bis);
}

bool CommDialogWindow::isDateValid(const QDate& date) const { return date >= von() && date <= bis(); }

void CommDialogWindow::registerTimer(int seconds, bool oneShot) {
    unregisterTimer();
    if (driver_) driver_->debOut({QStringLiteral("registerTimer"), seconds, oneShot});
    timerOnce_ = oneShot;
    requestTimer_.start(std::max(1, seconds) * 1000);
}

void CommDialogWindow::unregisterTimer() {
    if (driver_) driver_->debOut({QStringLiteral("unregisterTimer")});
    requestTimer_.stop();
}

void CommDialogWindow::timer() {
    if (driver_ && driver_->timerActive()) driver_->requestTimeoutAction();
    if (timerOnce_) unregisterTimer();
}

void CommDialogWindow::repaintNow() { repaint(); }

PortEventReceiver* CommDialogWindow::currentReceiver() { return driver_ ? portWatch_.get() : nullptr; }

void CommDialogWindow::portVanished() {
    // The request in flight will never be answered: stop waiting, close the port, and let
    // the pilot commit what was read before.
    if (driver_) driver_->stopRequestTimer(this);
    unregisterTimer();
    const SerialPortPtr port = log_.device();
    const QString error = port && !port->errorDesc().isEmpty() ? port->errorDesc() : lastSystemError();
    closeDevice();
    setConnected(false);
    log_.setTextColor(kRed);
    log_.setTextValue(pdbTxt1(13230, error));
    enableExit(true);
}

void CommDialogWindow::showBusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CommDialogWindow::restorePointer() { QApplication::restoreOverrideCursor(); }

void CommDialogWindow::setValue(int value) {
    // Below the range the bar empties (a bar ignores values outside its range).
    progress_->setValue(std::clamp(value, progress_->minimum(), progress_->maximum()));
}

void CommDialogWindow::setRange(int minimum, int maximum) { progress_->setRange(minimum, std::max(minimum, maximum)); }

void CommDialogWindow::setCurrentItemNo(int position) {
    const QScopedValueRollback quiet(fillingList_, true);
    list_->setCurrentRow(position - 1);
}

UploadListAdapter* CommDialogWindow::adapter() { return wptMode_ ? placeAdapter_.get() : nullptr; }

void CommDialogWindow::showLog(const QString& text, int colour) {
    logView_->setPlainText(text);
    QPalette pal = logView_->palette();
    pal.setColor(QPalette::Text, colour == kRed    ? QColor(Qt::red)
                                 : colour == kBlue ? QColor(Qt::blue)
                                                   : palette().color(QPalette::Text));
    logView_->setPalette(pal);
}

QString CommDialogWindow::logText() const { return logView_->toPlainText(); }

QStringList CommDialogWindow::flightListTexts() const {
    QStringList rows;
    for (int i = 0; i < list_->count(); ++i) rows += list_->item(i)->text();
    return rows;
}

QString CommDialogWindow::exitButtonText() const { return exitBtn_->text(); }
bool CommDialogWindow::exitEnabled() const { return exitBtn_->isEnabled(); }
bool CommDialogWindow::wptEnabledButton() const { return wptBtn_->isEnabled(); }
bool CommDialogWindow::flightsEnabledButton() const { return flightsBtn_->isEnabled(); }

void CommDialogWindow::fillPlaces() {
    QList<UploadPlacePtr> places = hooks_.places ? hooks_.places() : QList<UploadPlacePtr>();
    std::stable_sort(places.begin(), places.end(), [](const UploadPlacePtr& a, const UploadPlacePtr& b) {
        return a->waypointNameLongComplete().compare(b->waypointNameLongComplete(), Qt::CaseInsensitive) < 0;
    });
    QList<LabelledPlace> entries;
    for (const UploadPlacePtr& p : places) entries.append({p->waypointNameLongComplete(), p});
    placeAdapter_->list = hooks_.placeList ? hooks_.placeList() : nullptr;
    placeAdapter_->fillUsing(entries);
}

void CommDialogWindow::wptButton() {
    const QScopedValueRollback quiet(fillingList_, true);
    if (!wptMode_) {
        const QList<UploadPlacePtr> places = hooks_.places ? hooks_.places() : QList<UploadPlacePtr>();
        if (places.isEmpty()) {
            zulMessageBox(pdbTxt(13221), pdbTxt(13222));
            return;
        }
        wptMode_ = true;
        list_->clear();
        fillPlaces();
        enableMap(true);
        wptBtn_->setText(pdbTxt(13220));
        flightsBtn_->setEnabled(false);
        exitBtn_->setEnabled(connected_);
        setCurrentItemNo(1);
        if (driver_) log_.setTextValue(placeAdapter_->labels.value(0) + QStringLiteral("\r\n\r\n") + driver_->defaultWptText());
        rebuildContextMenu();
    } else {
        // Back to the flights: connect again as "Verbinden" does.
        wptMode_ = false;
        enableMap(false);
        wptBtn_->setText(pdbTxt(13223));
        list_->clear();
        rebuildContextMenu();
        setExitButtonShift(false);
        begin();
    }
}

bool CommDialogWindow::closingRefused() {
    if (driver_ && driver_->busy()) {
        log_.setTextColor(kRed);
        log_.setTextValue(pdbTxt(13229));
        return true;
    }
    return false;
}

void CommDialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        if (autoConnect_) QTimer::singleShot(0, this, [this] { begin(false, false, true); });
    }
}

void CommDialogWindow::closeEvent(QCloseEvent* event) {
    if (!ending_ && closingRefused()) {
        event->ignore();
        return;
    }
    removeSerialDevice();
    rawFlights_.clear();
    if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(true);
    QDialog::closeEvent(event);
}

void CommDialogWindow::reject() {
    // Escape leaves waypoint mode to its list box; a running upload is never cut off.
    if (wptMode_ || closingRefused()) return;
    removeSerialDevice();
    rawFlights_.clear();
    finishDialog(QDialog::Rejected);
}

void CommDialogWindow::keyPressEvent(QKeyEvent* event) {
    setExitButtonShift(event->modifiers().testFlag(Qt::ShiftModifier) || event->key() == Qt::Key_Shift);
    QDialog::keyPressEvent(event);
}

void CommDialogWindow::keyReleaseEvent(QKeyEvent* event) {
    setExitButtonShift(event->key() != Qt::Key_Shift && event->modifiers().testFlag(Qt::ShiftModifier));
    QDialog::keyReleaseEvent(event);
}

QString CommDialogWindow::countryCode() const {
    const QVariant code = country_->currentData();
    return code.isValid() ? code.toString() : country_->currentText();
}

void CommDialogWindow::chooseDateSpan(const QString& value) {
    const QDate today = QDate::currentDate();
    QDate von;
    if (value == QLatin1String("-")) von = today;
    else if (value == QLatin1String("W")) von = today.addDays(-7);
    else if (value == QLatin1String("M")) von = QDate(today.year(), today.month(), 1);
    else if (value == QLatin1String("A")) von = QDate(1970, 1, 1);
    else return;
    setDateRange(von, today);
    // A span is a one-off choice: the box shows " - " again.
    if (value != QLatin1String("-")) dateSpan_->setCurrentIndex(0);
}

void CommDialogWindow::fieldPut(const QString& field, const QVariant& value) {
    if (field == QLatin1String("UTCOFFSETMODE")) utcOffsetMode_->setValue(value.toInt());
}

QMenu* CommDialogWindow::flightMenu() {
    // Made anew each time: the track point entry follows the driver chosen now.
    flightMenu_ = std::make_unique<QMenu>(this);
    QMenu* menu = flightMenu_.get();
    const auto add = [&](int text, const char* name, const QKeySequence& keys) {
        QAction* a = menu->addAction(pdbTxt(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, name] { runCommand(QLatin1String(name)); });
        if (!keys.isEmpty()) {
            // The list box handles the keys itself; the menu only shows them.
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setShortcutVisibleInContextMenu(true);
        }
    };
    menu->addSection(pdbTxt(10043));
    add(14020, "Delete", QKeySequence(Qt::Key_Delete));
    if (driver_ && driver_->hasEditTrackPoints()) add(14021, "EditTrack", {});
    menu->addSeparator();
    add(14022, "ExitButton", {});
    return menu;
}

bool CommDialogWindow::deleteSelectedFlight() {
    const int row = list_->currentRow();
    if (wptMode_ || row < 0 || row >= flights_.size() || !list_->item(row)->isSelected()) return false;
    removeFlight(flights_[row]);
    const int next = std::min(row + 1, static_cast<int>(flights_.size()));
    if (next > 0) {
        setCurrentItemNo(next);
        const QScopedValueRollback quiet(fillingList_, true);
        list_->item(next - 1)->setSelected(true);
    }
    showItemHelp();
    return true;
}

void CommDialogWindow::editTrack() {
    const int row = list_->currentRow();
    if (wptMode_ || !driver_ || !driver_->hasEditTrackPoints() || row < 0 || row >= flights_.size()) return;
    driver_->editTrackPoints(flights_[row]);
}

void CommDialogWindow::deleteSelectedPlaces() {
    if (!wptMode_) return;
    const QList<int> rows = placeAdapter_->selection();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) placeAdapter_->removeRow(*it);
    enableMap(true);
}

void CommDialogWindow::markAll() { list_->selectAll(); }

void CommDialogWindow::loadWaypointList(bool ownListsOnly) {
    if (!wptMode_) return;
    const QString filter = ownListsOnly
                               ? QStringLiteral("*.XML *.LOC")
                               : QStringLiteral("*.XML *.LOC *.GPX *.KML *.KMZ *.IGC *.WPT *.TXT *.FAS *.CUP *.TSK");
    const QString caption = pdbTxt(40511);
    const QString file = ui().openFileName(caption, QDir(dataDir()).filePath(QStringLiteral("WAYPOINTS")),
                                           caption + QStringLiteral(" (") + filter + QLatin1Char(')'));
    if (file.isEmpty()) return;
    QString info;
    const LocationListPtr loaded = readLocationList(file, info, QString(), caption, true, false, false);
    if (!loaded) return;
    QList<LabelledPlace> entries;
    for (const LocationPtr& location : loaded->locations)
        if (location) {
            auto place = std::make_shared<LocationUploadPlace>(location);
            entries.append({place->waypointNameLongComplete(), place});
        }
    loadedPlaceList_ = std::make_unique<LocationUploadList>(loaded);
    placeAdapter_->list = loadedPlaceList_.get();
    const QScopedValueRollback quiet(fillingList_, true);
    placeAdapter_->fillUsing(entries);
    markAll();
    enableMap(true);
}

void CommDialogWindow::showItemHelp() {
    const int row = list_->currentRow();
    const bool selected = row >= 0 && list_->item(row) && list_->item(row)->isSelected();
    if (selected) {
        QString part;
        if (wptMode_) {
            if (const UploadPlacePtr place = placeAdapter_->places.value(row)) part = place->asString();
        } else if (row < flights_.size()) {
            part = flights_[row]->asString().value_or(QString());
        }
        const QString more = !driver_ ? QString() : wptMode_ ? driver_->defaultWptText() : driver_->defaultContinueText();
        log_.setTextColor(kBlue);
        log_.setTextValue(part + (part.isEmpty() ? QString() : kCrLf2) + more);
    } else {
        log_.setTextColor(0);
        log_.setBuffer({});
        log_.setTextValue(driver_ ? driver_->defaultInfoText() + kCrLf2 + driver_->defaultProblemHintText() : pdbTxt(14019));
    }
}

bool CommDialogWindow::listKey(QKeyEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (!wptMode_) {
        // Deleting on release: a held key does not run through the list.
        return !press && event->key() == Qt::Key_Delete && deleteSelectedFlight();
    }
    switch (event->key()) {
    case Qt::Key_Space:
        if (press && !event->isAutoRepeat()) exitButton();
        return true;
    case Qt::Key_Escape:
        if (!press) wptButton();
        return true;
    case Qt::Key_Delete:
        if (press) deleteSelectedPlaces();
        return true;
    case Qt::Key_A:
        if (!ctrl) return false;
        if (press) markAll();
        return true;
    case Qt::Key_L:
        if (!ctrl) return false;
        if (press) loadWaypointList(true);
        return true;
    case Qt::Key_S:
        if (!ctrl) return false;
        if (press) waypointAdapter().saveAs();
        return true;
    default: return false;
    }
}

bool CommDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    // The instrument box rebuilds its list when it gets the focus: cards and instruments
    // plugged in since the dialog opened appear, the chosen one stays.
    if (watched == varioCombo_ && event->type() == QEvent::FocusIn && varioCombo_->currentIndex() >= 0)
        selectInstrument(currentSymbol());
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->key() == Qt::Key_Shift ? event->type() == QEvent::KeyPress
                                                        : key->modifiers().testFlag(Qt::ShiftModifier);
        setExitButtonShift(shift);
        if (watched == list_ && listKey(key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vs
