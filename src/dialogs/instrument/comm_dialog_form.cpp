// The instrument dialog's form: its controls and their layout, the settings it opens with,
// the instrument box, and what the fields, the log box and the progress bar show.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/config.h"
#include "app/startup_tables.h"
#include "dialogs/instrument/comm_dialog_internal.h"
#include "dialogs/instrument/comm_dialog_map.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/instrument_offer.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "logbook/value_lists.h"
#include "ui/form_texts.h"
#include "ui/time_edit.h"
#include "ui/whole_texts.h"

namespace vs {

namespace {

// Elides the port line anew whenever its column changes width.
class PortLineFitter : public QObject {
public:
    explicit PortLineFitter(QLabel* label) : QObject(label), label_(label) { label->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            commdialog::showPortLine(label_, label_->toolTip());
        return false;
    }

private:
    QLabel* label_;
};

// A box whose entries come from the logbook or a long table: a long entry shows elided
// and whole in the popup, and does not widen the dialog past the screen.
void keepNarrow(QComboBox* box, int characters) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(characters);
    elideInTheMiddle(box);
}

}  // namespace

void commdialog::showPortLine(QLabel* label, const QString& text) {
    label->setToolTip(text);
    // Before the label is laid out its width says nothing: it shows the whole name till then.
    const int room = label->contentsRect().width();
    label->setText(label->isVisible() && room > 0 ? label->fontMetrics().elidedText(text, Qt::ElideMiddle, room)
                                                  : text);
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
    keepNarrow(varioCombo_, 22);
    portLabel_ = new QLabel(memory);
    portLabel_->setObjectName(QStringLiteral("ODCFTCOMPORT"));
    portLabel_->setMinimumWidth(1);
    portLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    new PortLineFitter(portLabel_);
    commdialog::showPortLine(portLabel_, QString::fromUtf8("»"));
    varioCombo_->setFont(bold);
    beginBtn_ = new QPushButton(pdbTxt(18481), memory);
    beginBtn_->setToolTip(formText(13213, QStringLiteral("Teste (erneut) Kommunikation mit Vario")));
    wptBtn_ = new QPushButton(formText(13201, QStringLiteral("Wegpunkte")), memory);
    wptBtn_->setToolTip(formText(13212, QString::fromUtf8("Übertrage Wegpunkte ins Vario")));
    flightsBtn_ = new QPushButton(formText(13202, QString::fromUtf8("Flüge")), memory);
    flightsBtn_->setToolTip(formText(13211, QStringLiteral("Lese Flugspeicher komplett (inkl. IGC)")));
    flightsBtn_->setFont(bold);
    configBtn_ = new QPushButton(QStringLiteral("..."), memory);
    configBtn_->setToolTip(pdbTxt(98157));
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
    for (QComboBox* box : {pilot_, wing_, olcClass_, area_}) keepNarrow(box, 18);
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
    keepNarrow(country_, 14);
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
    stopBtn_ = new QPushButton(pdbTxt(commdialog::kTextStopReading), commit);
    stopBtn_->setObjectName(QStringLiteral("ODCSTOPREADING"));
    stopBtn_->setToolTip(pdbTxt(commdialog::kTextStopReadingTip));
    stopBtn_->hide();
    cg->addWidget(readDirect_);
    cg->addWidget(readFull_);
    cg->addStretch(1);
    cg->addWidget(stopBtn_);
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
    routeBtn_->setToolTip(pdbTxt(98158));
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
    connect(stopBtn_, &QPushButton::clicked, this, [this] { stopReadingButton(); });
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

namespace {

// The logbook's value list of that symbol (PILOT, WING, AREA): the names used so far.
void fillFromLogbook(QComboBox* box, const QString& symbol) {
    box->clear();
    if (ValueListOwner* owner = mainValueListOwner())
        if (const QVariantList* list = owner->valueList(symbol))
            for (const QVariant& v : *list)
                if (!v.toString().trimmed().isEmpty()) box->addItem(v.toString());
}

}  // namespace

void CommDialogWindow::loadSettings() {
    wptBtn_->setEnabled(false);
    fillFromLogbook(pilot_, QStringLiteral("PILOT"));
    fillFromLogbook(wing_, QStringLiteral("WING"));
    fillFromLogbook(area_, QStringLiteral("AREA"));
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
        code_->setText(commdialog::padCode(config->igcCode));
        utcOffset_->setSelectedTime(config->utcOffsetVario);
        setUtcOffsetMode(config->utcOffsetModeVario);
        setCountryCode(config->igcCountryCode);
    } else {
        code_->setText(commdialog::padCode(QString()));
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
    if (selected >= 0) commdialog::showPortLine(portLabel_, portLineText(*entries_[selected].driver));
    VS_TRACE(QStringLiteral("instrument list"), entries_.size(), symbol);
}

QString CommDialogWindow::currentSymbol() const {
    return varioCombo_->currentIndex() >= 0 ? varioCombo_->currentData().toString() : QString();
}

void CommDialogWindow::updateCaption() {
    if (driver_ && driver_->savedConfig())
        setWindowTitle(caption_ + QStringLiteral(" (") + driver_->configFileName() + QLatin1Char(')'));
    else
        setWindowTitle(caption_);
}

void CommDialogWindow::showHint(const QString& text, bool error) {
    log_.setTextColor(error ? commdialog::kRed : -1);
    log_.setTextValue(text);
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

bool CommDialogWindow::autoCommit() const {
    return readDirect_->isChecked() && !(driver_ && driver_->hasNoDirect());
}

QList<QObject*> CommDialogWindow::ownIgcControls() const {
    return {pilot_, wing_, olcId_, olcClass_, area_, contest_};
}

bool CommDialogWindow::autoImport() const { return readFull_->isChecked(); }
void CommDialogWindow::setAutoCommitChecked(bool on) { readDirect_->setChecked(on); }
void CommDialogWindow::setAutoImportChecked(bool on) { readFull_->setChecked(on); }

QString CommDialogWindow::utcOffset() const { return utcOffset_->text().trimmed(); }
int CommDialogWindow::utcOffsetMode() const { return utcOffsetMode_->value(); }

void CommDialogWindow::setUtcOffsetMode(int mode) {
    utcOffsetMode_->setValue(mode);
    utcOffset_->setActive(mode != 0);
    utcOffset_->setNegativ(mode < 0);
    // The control reports its state back into the mode.
    utcOffset_->updateBackground(true);
}
QDate CommDialogWindow::von() const { return von_->date(); }
QDate CommDialogWindow::bis() const { return bis_->date(); }

void CommDialogWindow::setDateRange(const QDate& von, const QDate& bis) {
    von_->setDate(von);
    bis_->setDate(bis);
}

bool CommDialogWindow::isDateValid(const QDate& date) const { return date >= von() && date <= bis(); }

void CommDialogWindow::showBusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CommDialogWindow::restorePointer() { QApplication::restoreOverrideCursor(); }

void CommDialogWindow::setValue(int value) {
    // Below the range the bar empties (a bar ignores values outside its range).
    progress_->setValue(std::clamp(value, progress_->minimum(), progress_->maximum()));
}

void CommDialogWindow::setRange(int minimum, int maximum) { progress_->setRange(minimum, std::max(minimum, maximum)); }

void CommDialogWindow::showLog(const QString& text, int colour) {
    if (!showingHelp_ && !wptMode_) {
        report_ = text;
        reportColour_ = colour;
    }
    logView_->setPlainText(text);
    QPalette pal = logView_->palette();
    pal.setColor(QPalette::Text, colour == commdialog::kRed    ? QColor(Qt::red)
                                 : colour == commdialog::kBlue ? QColor(Qt::blue)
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
bool CommDialogWindow::stopReadingShown() const { return !stopBtn_->isHidden(); }

QString CommDialogWindow::countryCode() const {
    const QVariant code = country_->currentData();
    return code.isValid() ? code.toString() : country_->currentText();
}

void CommDialogWindow::setCountryCode(const QString& code) {
    int at = country_->findData(code);
    if (at < 0 && !code.isEmpty()) {
        country_->addItem(code, code);  // a code the table no longer has stays
        at = country_->count() - 1;
    }
    country_->setCurrentIndex(at);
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

}  // namespace vs
