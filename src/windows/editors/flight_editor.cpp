// The flight editor's base: binding fields to controls, the edit cycle and the commit.

#include "windows/editors/flight_editor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleFactory>
#include <QTime>

#include <tuple>
#include <utility>

#include "app/config.h"
#include "app/debug_flags.h"
#include "foundation/file_copy.h"
#include "foundation/formats.h"
#include "foundation/process.h"
#include "foundation/message_boxes.h"
#include "foundation/yes_no_cancel.h"
#include "foundation/texts.h"
#include "ui/whole_texts.h"
#include "foundation/trace.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "logbook/statistic_presets.h"
#include "logbook/value_lists.h"
#include "tracks/barogram.h"
#include "ui/file_name_edit.h"
#include "ui/menus/command_registry.h"
#include "logbook/place_list_lookup.h"
#include "windows/editors/editor_check_boxes.h"
#include "places/location_list.h"
#include "ui/named_colours.h"
#include "ui/small_controls.h"
#include "ui/time_edit.h"
#include "windows/display/hard_copy.h"
#include "windows/editors/images_pane.h"
#include "windows/editors/info_panes.h"

namespace vs {

EditorHost::~EditorHost() = default;

void EditorHost::showBaroWindow(const FlightPtr& /*flight*/, bool mapOnly) {
    runWindowCommand(mapOnly ? QStringLiteral("SHOWDLGBAROMAPONLY") : QStringLiteral("SHOWDLGBAROMODAL"));
}

void EditorHost::saveEditor(FlightEditor& editor) {
    commitEditor(editor, visibleAndCheckedFlights(), true);
}

// ---- control looks ------------------------------------------------------------------------

QColor controlBackground(QWidget* control) {
    if (!control) return {};
    if (auto* combo = qobject_cast<CmbFlat*>(control)) return combo->background();
    const bool field = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                       qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QDateEdit*>(control);
    return control->palette().color(field ? QPalette::Base : QPalette::Window);
}

QColor setControlBackground(QWidget* control, const QColor& colour) {
    if (!control) return {};
    const QColor before = controlBackground(control);
    if (auto* combo = qobject_cast<CmbFlat*>(control)) {
        combo->setBackground(colour);
        return before;
    }
    if (auto* picker = qobject_cast<ColorDateTimePicker*>(control)) {
        picker->setBackground(colour);
        return before;
    }
    QPalette p = control->palette();
    const bool field = qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
                       qobject_cast<QPlainTextEdit*>(control) || qobject_cast<QDateEdit*>(control);
    p.setColor(field ? QPalette::Base : QPalette::Window, colour);
    if (!field) control->setAutoFillBackground(true);
    control->setPalette(p);
    return before;
}

void ControlValidState::setToolTipText(const QString& text) {
    control_->setToolTip(text);
}

void ControlValidState::setBackground(const QString& brushName) {
    const QColor fallback = brushName.contains(QLatin1String("ERROR")) ? QColor(255, 200, 200) : QColor(Qt::white);
    setControlBackground(control_, namedColour(brushName, fallback));
}

bool ControlValidState::isFileEdit() const {
    return qobject_cast<SleFile*>(control_) != nullptr;
}

QString ControlValidState::textValue() const {
    if (auto* e = qobject_cast<QLineEdit*>(control_)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(control_)) return c->currentText();
    return {};
}

bool ControlValidState::hasAutoUpdate() const {
    return control_->property("autoUpdate").toBool();
}

// ---- construction --------------------------------------------------------------------------

namespace {

// The info area's choices ("Monat (2026)", "Jour de la semaine (2026)") are longer in some
// languages than their narrow box: a font up to 30 % smaller, and where even that is too
// wide the beginning of the text rather than its end.
void showChoiceWhole(QComboBox* combo) {
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit) return;
    const QVariant base = combo->property("choiceFontSize");
    QFont font = combo->font();
    if (!base.isValid()) combo->setProperty("choiceFontSize", font.pointSizeF());
    const qreal size = base.isValid() ? base.toReal() : font.pointSizeF();
    if (size > 0) {
        font.setPointSizeF(size);
        const int room = edit->width() - 4;
        for (qreal s = size; s >= size * 0.7; s -= 0.5) {
            font.setPointSizeF(s);
            if (QFontMetrics(font).horizontalAdvance(edit->text()) <= room) break;
        }
        combo->setFont(font);
    }
    edit->setCursorPosition(0);
}

// "12:34:56" and "12:34" both become "12:34:00".
QString minutesOnly(const QVariant& value) {
    return flightvalues::valueText(value).left(5) + QStringLiteral(":00");
}

// A number as a field with an input picture ("999.9") shows it: with the picture's
// decimals. Without a picture, or for a value that is no number, the plain value text.
QString pictureText(const QWidget* edit, const QVariant& value) {
    const QString picture = edit ? edit->property("picture").toString() : QString();
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const int type = value.typeId();
    const bool number = type == QMetaType::Double || type == QMetaType::Float;
    if (point < 0 || !number) return flightvalues::valueText(value);
    return QString::number(value.toDouble(), 'f', static_cast<int>(picture.size() - point - 1));
}

double numberOf(const QString& text) {
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

bool infoCombo(const QString& name) {
    return name == QLatin1String("CMBYEAR") || name == QLatin1String("CMBSTATISTICS") ||
           name == QLatin1String("CMBPRESET");
}

// "%1 flights": the number field of a group edit's form.
constexpr int kTextGroupFlights = 97714;

// The editor's tool tips wait a second before they show, also when the pointer moves on
// from a tool whose tip showed (no quick re-show), and stay up to twenty seconds.
constexpr int kToolTipAutoPopMs = 20000;
constexpr int kToolTipInitialMs = 1000;

class EditorToolTipStyle : public QProxyStyle {
public:
    EditorToolTipStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return kToolTipInitialMs;
        if (hint == SH_ToolTip_FallAsleepDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QStyle* editorToolTipStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new EditorToolTipStyle;
        style->setParent(qApp);
    }
    return style;
}

const QStringList& modeButtons() {
    static const QStringList names{"STATISTIK", "BARO", "MAP", "TOTAL", "IMAGES", "MEMO"};
    return names;
}

}  // namespace

FlightEditor::FlightEditor(EditorHost& host, const FormSpec& form, QList<EditorField> fields, QWidget* parent)
    : QWidget(parent), host_(host), className_(QString::fromLatin1(form.className)), fields_(std::move(fields)) {
    setObjectName(className_);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, formBackground());
    setPalette(p);
    for (const EditorField& f : fields_) conversions_.insert(QString::fromLatin1(f.name), f.conversion);

    const DialogUnits units(font());
    for (QWidget* w : buildForm(*this, form, units)) controls_.insert(w->objectName(), w);
    formWidth_ = units.x(form.width);
    setMinimumHeight(units.y(form.height) + 4);
    // A tablet's larger fonts leave the panes a little more room.
    minWidth_ = initialWidth() - (runFlags().largeDisplay ? 20 : 0);
    // The unknown area is stored empty: the empty field reads it in the pilot's language.
    if (auto* area = control<QComboBox>(QStringLiteral("AREA")); area && area->lineEdit())
        area->lineEdit()->setPlaceholderText(pdbTxt(10025));
    // The statistics choices are longer than their narrow boxes in some languages.
    for (const char* name : {"CMBSTATISTICS", "CMBPRESET", "CMBYEAR"})
        elideInTheMiddle(control<QComboBox>(QString::fromLatin1(name)));

    // The mode radio buttons and their group.
    modes_ = new QButtonGroup(this);
    for (int i = 0; i < modeButtons().size(); ++i)
        if (auto* b = control<QRadioButton>(modeButtons().at(i))) modes_->addButton(b, i + 1);

    if (QWidget* remarks = control(QStringLiteral("REMARKS"))) remarksGeometry_ = remarks->geometry();
    if (QWidget* info = control(QStringLiteral("FTINFO"))) infoOrigin_ = info->pos();
    // The preset combo and the smoothing slider share the places of the statistics combos.
    if (QWidget* stats = control(QStringLiteral("CMBSTATISTICS")))
        if (QWidget* preset = control(QStringLiteral("CMBPRESET"))) preset->setGeometry(stats->geometry());
    if (QWidget* year = control(QStringLiteral("CMBYEAR")))
        if (QWidget* slider = control(QStringLiteral("GLAETTUNG"))) slider->setGeometry(year->geometry());

    // The value-list combos: every combo whose name names a list of the logbook.
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
        if (qobject_cast<QComboBox*>(it.value()) && it.key() != QLatin1String("STARTART") &&
            it.key() != QLatin1String("COUNTRYCODE") && !it.key().startsWith(QLatin1String("CMB")))
            if (ValueListOwner* owner = mainValueListOwner(); owner && owner->valueList(it.key()))
                comboBoxes_.append({QStringLiteral("ODC") + it.key(), it.key() + QStringLiteral("LIST")});
    std::sort(comboBoxes_.begin(), comboBoxes_.end());
    if (controls_.contains(QStringLiteral("WINDBEARING")))
        comboBoxes_.append({QStringLiteral("ODCWINDBEARING"), QStringLiteral("WINDBEARINGLIST")});
    comboBoxes_.append({QStringLiteral("STARTART"), QStringLiteral("STARTARTLIST")});
    if (auto* startArt = control<QComboBox>(QStringLiteral("STARTART"))) {
        const QVariantList kinds = startArtList();
        for (const QVariant& k : kinds) {
            const QVariantList pair = k.toList();
            startArt->addItem(pair.value(0).toString(), pair.value(1));
        }
    }

    // The info panes: barogram beside the fields, and the map.
    baro_ = new BaroPane(nullptr, BaroPane::Kind::Charts, this);
    map_ = new MapPreviewPane(host_, this);
    images_ = new ImagesPane(this);
    images_->setRowRefresh([this] { host_.refreshCurrent(); });
    images_->hide();
    baro_->hide();
    map_->hide();
    chartBox_ = host_.createChartBox(this);
    if (!chartBox_) {
        auto* frame = new QGroupBox(this);
        chartBox_ = frame;
    }
    chartBox_->setObjectName(QStringLiteral("GGBTEST"));
    if (QWidget* placeholder = controls_.value(QStringLiteral("GGBTEST"))) {
        chartBox_->setGeometry(placeholder->geometry());
        controls_.remove(QStringLiteral("GGBTEST"));
        delete placeholder;
    }
    controls_.insert(QStringLiteral("GGBTEST"), chartBox_);
    chartBox_->installEventFilter(this);

    if (auto* kinds = control<QComboBox>(QStringLiteral("CMBSTATISTICS"))) kinds->addItems(host_.statisticKinds());
    wireControls();
    fillPeriods();
    const std::shared_ptr<Config> config = currentConfig();
    if (config) {
        ProgramWrite guard(*this);
        fieldPut(QStringLiteral("STARTART"), config->igcStartArt);
    }
    if (auto* slider = control<QSlider>(QStringLiteral("GLAETTUNG"))) {
        ProgramWrite guard(*this);
        slider->setValue(config && config->glaettung > 0 ? static_cast<int>(config->glaettung) : 1);
    }
    setEdited(false);
    setStatMode(config ? (config->fastStart ? 1 : qMax(1, config->statMode)) : 1);
    // Controls with a style of their own (the info combos' eliding) keep the usual delays.
    QStyle* tips = editorToolTipStyle();
    for (QWidget* w : QList<QWidget*>{this} + controls_.values()) {
        w->setToolTipDuration(kToolTipAutoPopMs);
        if (w->style() == QApplication::style()) w->setStyle(tips);
    }
    connect(&settingsNotifier(), &SettingsNotifier::changed, this, [this] {
        if (followSettings()) drawData(true);
    });
}

FlightEditor::~FlightEditor() = default;

QWidget* FlightEditor::control(const QString& name) const {
    QString key = name.toUpper();
    if (key.startsWith(QLatin1String("ODC")) || key.startsWith(QLatin1String("OCC"))) key = key.mid(3);
    return controls_.value(key);
}

bool FlightEditor::hasField(const QString& field) const {
    return conversions_.contains(field.toUpper());
}

QStringList FlightEditor::fieldNames() const {
    QStringList names;
    for (const EditorField& f : fields_) names << QString::fromLatin1(f.name);
    return names;
}

void FlightEditor::wireControls() {
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
        const QString name = it.key();
        QWidget* w = it.value();
        w->installEventFilter(this);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The info area's choices draw whatever chose them. A flight's box takes only the
            // pilot's choice (activated), never the program's filling of its list: Qt reports
            // that choice after the index change it made, and the value already shown chosen
            // again changes nothing.
            connect(combo, &QComboBox::currentIndexChanged, this, [this, name] {
                if (infoCombo(name))
                    listBoxSelect(name);
                else if (!programWriting())
                    movedCombo_ = name;
            });
            if (!infoCombo(name))
                connect(combo, &QComboBox::activated, this, [this, name] {
                    if (std::exchange(movedCombo_, QString()) == name) listBoxSelect(name);
                });
            if (combo->isEditable())
                connect(combo, &QComboBox::editTextChanged, this, [this, name] {
                    if (!control<QComboBox>(name)->view()->isVisible()) editChange(name);
                });
            if (name == QLatin1String("CMBYEAR") || name == QLatin1String("CMBSTATISTICS") ||
                name == QLatin1String("CMBPRESET"))
                connect(combo, &QComboBox::currentIndexChanged, combo, [combo] { showChoiceWhole(combo); });
        } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
            connect(date, &QDateEdit::dateChanged, this, [this] {
                if (!programWriting()) setEdited(true);
            });
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            connect(edit, &QLineEdit::textChanged, this, [this, name] { editChange(name); });
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            connect(memo, &QPlainTextEdit::textChanged, this, [this, name] { editChange(name); });
        } else if (auto* slider = qobject_cast<QSlider*>(w)) {
            connect(slider, &QSlider::valueChanged, this, [this](int value) {
                if (!programWriting()) horizontalSlide(value);
            });
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Through the gate of the pilot's choices, as the menus' commands.
            connect(button, &QAbstractButton::clicked, this,
                    [this, name] { WorkInHand::runChoice(this, [this, name] { buttonClick(name); }); });
        }
    }
}

// ---- field transfer -------------------------------------------------------------------------

QVariant FlightEditor::fieldPut(const QString& fieldName, const QVariant& value) {
    const QString field = fieldName.toUpper();
    QVariant v = value;
    const FieldConversion conversion = conversions_.value(field, FieldConversion::Plain);
    if (conversion == FieldConversion::Time || conversion == FieldConversion::Offset)
        v = minutesOnly(value);
    else if (conversion == FieldConversion::Compass)
        v = flightvalues::toNumber(value) == 0 && flightvalues::valueText(value).trimmed().isEmpty()
                ? QString()
                : bearing2String(flightvalues::toNumber(value));
    QWidget* w = control(field);
    if (!w) return v;
    if (auto* time = qobject_cast<SleTime*>(w)) {
        time->setSelectedTime(flightvalues::valueText(v));
    } else if (auto* picker = qobject_cast<ColorDateTimePicker*>(w)) {
        picker->setDateOrNone(flightvalues::toDate(v));
    } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
        date->setDate(flightvalues::toDate(v));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QString text = flightvalues::valueText(v);
        int index = combo->findData(v);
        if (index < 0 || v.isNull()) index = combo->findText(text, Qt::MatchFixedString);
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setCurrentText(text);
        else
            combo->setCurrentIndex(-1);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(pictureText(edit, v));
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        memo->setPlainText(flightvalues::valueText(v));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        check->setChecked(flightvalues::toLogic(v));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(flightvalues::valueText(v));
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
        slider->setValue(static_cast<int>(flightvalues::toNumber(v)));
    }
    afterSelect(field);
    return v;
}

QVariant FlightEditor::fieldGet(const QString& fieldName) const {
    const QString field = fieldName.toUpper();
    QWidget* w = control(field);
    if (!w) return {};
    QVariant v;
    if (auto* time = qobject_cast<SleTime*>(w)) {
        v = time->text().isEmpty() ? QString() : time->selectedTime();
    } else if (auto* picker = qobject_cast<ColorDateTimePicker*>(w)) {
        v = picker->dateOrNone();
    } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
        v = date->date();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const int index = combo->currentIndex();
        const QVariant data = index >= 0 && combo->itemText(index) == combo->currentText() ? combo->itemData(index)
                                                                                            : QVariant();
        v = data.isValid() ? data : QVariant(combo->currentText());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        v = edit->text();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        v = memo->toPlainText();
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        v = check->isChecked();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        v = label->text();
    } else if (auto* slider = qobject_cast<QSlider*>(w)) {
        v = slider->value();
    }
    // A number shown rounded by its picture and not edited keeps its full precision.
    if (auto* edit = qobject_cast<QLineEdit*>(w);
        edit && edit->property("picture").toString().contains(QLatin1Char('.')) && flight_ &&
        flight_->hasReadAccess(field)) {
        const QVariant stored = flight_->property(field);
        if (edit->text() == pictureText(edit, stored)) return stored;
    }
    switch (conversions_.value(field, FieldConversion::Plain)) {
    case FieldConversion::Time:
        return minutesOnly(v);
    case FieldConversion::Offset:
        return v.typeId() != QMetaType::QString || v.toString().isEmpty() ? QStringLiteral("00:00:00")
                                                                          : minutesOnly(v);
    case FieldConversion::Number:
        return numberOf(flightvalues::valueText(v));
    case FieldConversion::Compass:
        return string2Bearing(flightvalues::valueText(v));
    case FieldConversion::Plain:
        break;
    }
    return v;
}

// ---- the edit cycle -------------------------------------------------------------------------

void FlightEditor::setFlight(const FlightPtr& flight) {
    flight_ = flight;
    if (map_) map_->setFlight(flight);
}

void FlightEditor::unmark() {
    for (const auto& [w, colour] : changedControls_)
        if (w) setControlBackground(w, colour);
    changedControls_.clear();
    changedProperties_.clear();
}

void FlightEditor::reread(const FlightPtr& flight, bool force) {
    VS_TRACE(QStringLiteral("DTAEDITOR:REREAD"), flight ? flight->id() : QString());
    ProgramWrite guard(*this);
    unmark();
    movedCombo_.clear();
    FlightPtr shown = flight;
    const qsizetype marked = host_.visibleAndCheckedFlights().size();
    if (!shown || marked > 1) {
        const LogbuchPtr logbook = mainLogbuch();
        shown = logbook ? logbook->createFlight() : Flight::create();
    }
    fillComboBoxes();
    setFlight(shown);
    enableTimeLand(!canHaveBaro(*shown));
    enableTimeStart(!shown->igcBased());
    for (const QString& p : Flight::readAccessorNames()) {
        if (!hasField(p)) continue;
        const QVariant value = shown->property(p);
        if (!value.isValid()) continue;
        fieldPut(p, value);
        QWidget* w = control(p);
        if (auto* file = qobject_cast<SleFile*>(w)) file->forgetChosen();
        if (w && !qobject_cast<QLabel*>(w) && !qobject_cast<QCheckBox*>(w)) {
            ControlValidState look(w);
            shown->getValidState(p, &look, QString());
        }
    }
    // The form of a group edit is no flight of its own: where a flight shows its number, it
    // says how many flights it edits.
    if (marked > 1 && hasField(QStringLiteral("INDEX")))
        fieldPut(QStringLiteral("INDEX"), pdbTxt1(kTextGroupFlights, QString::number(marked)));
    if (auto* offset = control<SleTime>(QStringLiteral("UTCOFFSET"))) {
        const int mode = shown->property(QStringLiteral("UTCOFFSETMODE")).toInt();
        offset->setActive(mode != 0);
        offset->setNegativ(mode < 0);
    }
    fillPresets(presets(*shown));
    fillPeriods();
    setEdited(false);
    diffMode_ = false;
    // The tool windows kept as named globals (statistics, pictures) follow the flight.
    runGlobal(QStringLiteral("REFRESHCONTENTS"));
    drawData(force);
    // After the drawing, which may have made the charts from the track.
    if (QWidget* slider = control(QStringLiteral("GLAETTUNG"))) slider->setEnabled(shown->hasBaro());
    host_.showFlightWindows();
}

std::optional<QVariant> FlightEditor::recordedValue(const QString& field) const {
    if (!flight_) return std::nullopt;
    const auto found = flight_->recordedValue(field);
    return found ? std::optional<QVariant>(found->first) : std::nullopt;
}

std::optional<QVariant> FlightEditor::fieldValue(const QString& field) const {
    if (!flight_ || !hasField(field)) return std::nullopt;
    return fieldGet(field);
}

void FlightEditor::restoreField(const QString& field, const QVariant& value, QWidget* w) {
    if (!flight_ || !hasField(field)) return;
    // What the editor and the recording show as the same text is nothing to restore.
    if (flightvalues::valueText(fieldGet(field)) == flightvalues::valueText(value)) return;
    flight_->setProperty(field.toUpper(), value);
    {
        ProgramWrite guard(*this);
        fieldPut(field, value);
    }
    if (w) {
        ControlValidState look(w);
        flight_->getValidState(field.toUpper(), &look, QString());
    }
    host_.setChange(true);
    host_.refreshCurrent();
}

bool FlightEditor::showValue(const QString& field, const QVariant& value) {
    if (!flight_ || !hasField(field)) return false;
    ProgramWrite guard(*this);
    fieldPut(field, value);
    return true;
}

void FlightEditor::fillPresets(const QVariantList& presetList) {
    auto* combo = control<QComboBox>(QStringLiteral("CMBPRESET"));
    if (!combo) return;
    // The chosen preset stays chosen: by its name while the language stays (another flight
    // offers the same names over other charts), else by its charts.
    const QString before = combo->currentText();
    const QStringList charts = combo->count() > 0 ? combo->currentData().toStringList() : wantedCharts_;
    QSignalBlocker block(combo);
    combo->clear();
    for (const QVariant& p : presetList) {
        const QVariantList entry = p.toList();
        combo->addItem(entry.value(0).toString(), QVariant(flightvalues::symbolNames(entry.value(1))));
    }
    int index = before.isEmpty() ? -1 : combo->findText(before);
    for (int i = 0; index < 0 && !charts.isEmpty() && i < combo->count(); ++i)
        if (combo->itemData(i).toStringList() == charts) index = i;
    combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
    if (combo->count() > 0) wantedCharts_.clear();
    showChoiceWhole(combo);
}

QStringList FlightEditor::chartPreset() const {
    const auto* combo = control<QComboBox>(QStringLiteral("CMBPRESET"));
    return combo && combo->count() > 0 ? combo->currentData().toStringList() : wantedCharts_;
}

void FlightEditor::setChartPreset(const QStringList& charts) {
    auto* combo = control<QComboBox>(QStringLiteral("CMBPRESET"));
    if (!combo || combo->count() == 0) {
        wantedCharts_ = charts;
        return;
    }
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toStringList() == charts) combo->setCurrentIndex(i);
}

namespace {

// The period of a combo item as the choice keeps it: its place among the named groupings, or
// the year whose months it shows.
std::pair<int, int> periodKeyAt(const QComboBox& combo, int index) {
    if (index < 0 || index >= combo.count()) return {-1, 0};
    if (index < namedStatisticPresetTexts().size()) return {index, 0};
    const QString text = combo.itemText(index);
    const int year = text.section(QLatin1Char('('), -1).section(QLatin1Char(')'), 0, 0).toInt();
    return {-1, year > 0 && monthsOfYearPreset(year) == text ? year : 0};
}

int periodIndexOf(const QComboBox& combo, int preset, int year) {
    if (preset >= 0) return preset < combo.count() && preset < namedStatisticPresetTexts().size() ? preset : -1;
    return year > 0 ? combo.findText(monthsOfYearPreset(year), Qt::MatchFixedString) : -1;
}

}  // namespace

void FlightEditor::fillPeriods() {
    auto* combo = control<QComboBox>(QStringLiteral("CMBYEAR"));
    if (!combo) return;
    const QStringList periods = host_.statisticPeriods();
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    int index = periodChosen_ ? periodIndexOf(*combo, chosenPreset_, chosenYear_) : -1;
    ProgramWrite guard(*this);
    if (periods != shown) {
        combo->clear();
        combo->addItems(periods);
        index = periodChosen_ ? periodIndexOf(*combo, chosenPreset_, chosenYear_) : -1;
    }
    if (index < 0) {
        // The statistics of the flight in sight: its year's months, whatever else is chosen
        // in the list or its filter.
        int year = flight_ && flight_->flightDate().isValid() ? flight_->flightDate().year() : 0;
        if (year == 0) year = host_.newestFlightYear() > 0 ? host_.newestFlightYear() : QDate::currentDate().year();
        index = combo->findText(monthsOfYearPreset(year), Qt::MatchFixedString);
    }
    if (index < 0 && combo->count() > 0) index = 0;
    if (combo->currentIndex() != index || (index >= 0 && combo->currentText() != combo->itemText(index)))
        combo->setCurrentIndex(index);
    showChoiceWhole(combo);
}

FlightEditor::StatisticsChoice FlightEditor::statisticsChoice() const {
    StatisticsChoice choice;
    if (auto* kinds = control<QComboBox>(QStringLiteral("CMBSTATISTICS"))) choice.statistic = kinds->currentIndex();
    choice.periodChosen = periodChosen_;
    choice.preset = chosenPreset_;
    choice.year = chosenYear_;
    return choice;
}

void FlightEditor::setStatisticsChoice(const StatisticsChoice& choice) {
    {
        ProgramWrite guard(*this);
        if (auto* kinds = control<QComboBox>(QStringLiteral("CMBSTATISTICS"));
            kinds && choice.statistic >= 0 && choice.statistic < kinds->count())
            kinds->setCurrentIndex(choice.statistic);
    }
    periodChosen_ = choice.periodChosen;
    chosenPreset_ = choice.preset;
    chosenYear_ = choice.year;
    fillPeriods();
}

void FlightEditor::enableTimeStart(bool on) {
    if (QWidget* w = control(QStringLiteral("TIMESTART"))) w->setEnabled(on);
}

void FlightEditor::enableTimeLand(bool on) {
    if (QWidget* w = control(QStringLiteral("TIMELAND"))) w->setEnabled(on);
}

void FlightEditor::setEdited(bool edited) {
    ++editedWrites_;
    if (edited) deriveTimes();
    if (QWidget* w = control(QStringLiteral("PSHCANCEL"))) w->setEnabled(edited);
    if (QWidget* w = control(QStringLiteral("PSHSAVE"))) w->setEnabled(edited);
    const bool changed = edited_ != edited;
    edited_ = edited;
    --editedWrites_;
    if (changed) host_.editInHandChanged();
}

void FlightEditor::deriveTimes() {
    auto* land = control<SleTime>(QStringLiteral("TIMELAND"));
    auto* start = control<SleTime>(QStringLiteral("TIMESTART"));
    auto* duration = control<SleTime>(QStringLiteral("DAUER"));
    if (!land || !start || !duration) return;
    const QTime from = QTime::fromString(start->selectedTime(), QStringLiteral("HH:mm:ss"));
    if (!from.isValid()) return;
    if (flight_ && flight_->hasBaro()) {
        const QTime length = QTime::fromString(duration->selectedTime(), QStringLiteral("HH:mm:ss"));
        if (!length.isValid()) return;
        land->setSelectedTime(from.addSecs(length.msecsSinceStartOfDay() / 1000).toString(QStringLiteral("HH:mm")));
    } else {
        const QTime to = QTime::fromString(land->selectedTime(), QStringLiteral("HH:mm:ss"));
        if (!to.isValid()) return;
        int seconds = from.secsTo(to);
        if (seconds < 0) seconds += 24 * 3600;  // across midnight
        duration->setSelectedTime(QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm")));
    }
}

void FlightEditor::track(const QString& name, bool allowRed) {
    if (!flight_ || !flight_->id().isEmpty() || programWriting() || name != symCurrent_) return;
    if (!changedProperties_.contains(name)) changedProperties_.append(name);
    QWidget* w = control(name);
    if (!w) return;
    for (const auto& pair : changedControls_)
        if (pair.first == w) return;
    const QColor brush = !allowRed || groupEditAllowed(name) ? QColor(160, 255, 160) : QColor(255, 200, 200);
    changedControls_.append({w, setControlBackground(w, brush)});
}

void FlightEditor::editChange(const QString& name) {
    if (programWriting()) return;
    // The info area's choices change what is drawn, never the flight.
    if (infoCombo(name)) return;
    if (name != QLatin1String("GLAETTUNG") && editedWrites_ == 0) setEdited(true);
    if (!flight_) return;
    track(name, true);
    if (QWidget* w = control(name)) {
        ControlValidState look(w);
        flight_->getValidState(name, &look, look.textValue());
    }
}

void FlightEditor::listBoxSelect(const QString& name) {
    if (programWriting()) return;
    if (infoCombo(name)) {
        if (name == QLatin1String("CMBYEAR"))
            if (auto* combo = control<QComboBox>(name)) {
                periodChosen_ = true;
                std::tie(chosenPreset_, chosenYear_) = periodKeyAt(*combo, combo->currentIndex());
            }
        drawData(true);
        return;
    }
    if (editedWrites_ == 0) setEdited(true);
    afterSelect(name);
    if (flight_ && flight_->hasReadAccess(name)) track(name, false);
}

void FlightEditor::buttonClick(const QString& name) {
    if (modeButtons().contains(name)) {
        setupInfoArea(true);
        return;
    }
    if (name == QLatin1String("PSHSAVE")) {
        pshSave();
        return;
    }
    if (name == QLatin1String("PSHCANCEL")) {
        pshCancel();
        return;
    }
    if (qobject_cast<QPushButton*>(control(name))) {
        if (!modeWindowButton(name)) buttonCommand(name);
        return;
    }
    setEdited(true);
    // Check boxes are tracked without asking for the focus.
    if (flight_ && flight_->id().isEmpty() && flight_->hasReadAccess(name)) {
        const QString before = symCurrent_;
        symCurrent_ = name;
        track(name, false);
        symCurrent_ = before;
    }
}

bool FlightEditor::modeWindowButton(const QString& name) {
    static const QList<std::pair<QString, std::pair<int, QString>>> modes{
        {QStringLiteral("PSHSTATISTIK"), {1, QStringLiteral("SHOWDLGSTATMODAL")}},
        {QStringLiteral("PSHBARO"), {2, QStringLiteral("SHOWDLGBAROMODAL")}},
        {QStringLiteral("PSHMAP"), {3, QStringLiteral("SHOWDLGBAROMAPONLY")}},
        {QStringLiteral("PSHTOTAL"), {4, QStringLiteral("SHOWDLGTOTALMODAL")}},
        {QStringLiteral("PSHIMAGES"), {5, QStringLiteral("SHOWDLGIMAGES")}},
    };
    for (const auto& [button, target] : modes)
        if (button == name) {
            setStatMode(target.first);
            setupInfoArea(true);
            host_.runWindowCommand(target.second);
            return true;
        }
    return false;
}

bool FlightEditor::groupEditAllowed(const QString& field) const {
    static const QStringList never{"TIMESTART", "TIMELAND", "TIMESTARTUTC", "TIMELANDUTC", "FLIGHTDATE", "IGC", "KML"};
    return changedProperties_.contains(field.toUpper()) && !never.contains(field.toUpper());
}

void FlightEditor::pshSave() {
    if (!edited_) return;
    bool ok = true;
    if (!flight_) {
        setFlight(Flight::create());
        ok = host_.insertFlight(flight_);
    }
    if (ok) host_.saveEditor(*this);
    reread(host_.listCurrentFlight(), true);
}

void FlightEditor::pshCancel() {
    if (edited_) reread(host_.listCurrentFlight(), true);
}

void FlightEditor::openBaroWindow(const FlightPtr& shown, bool mapOnly) {
    if (shown) host_.showBaroWindow(shown, mapOnly);
}

void FlightEditor::fillComboBoxes() {
    if (!comboChanged_) return;
    ProgramWrite guard(*this);
    ValueListOwner* owner = mainValueListOwner();
    for (const auto& [controlName, listName] : comboBoxes_) {
        if (!controlName.startsWith(QLatin1String("ODC"))) continue;
        auto* combo = control<QComboBox>(controlName);
        if (!combo) continue;
        const QString kept = combo->currentText();
        QStringList items;
        if (listName == QLatin1String("WINDBEARINGLIST")) {
            items = windBearingList();
        } else if (owner) {
            if (const QVariantList* list = owner->valueList(listName.chopped(4)))
                for (const QVariant& v : *list)
                    items << (v.typeId() == QMetaType::QVariantList ? v.toList().value(0).toString() : v.toString());
        }
        combo->clear();
        combo->addItems(items);
        if (combo->isEditable())
            combo->setCurrentText(kept);
        else
            combo->setCurrentIndex(combo->findText(kept));
    }
    comboChanged_ = false;
}

// ---- the info area --------------------------------------------------------------------------

int FlightEditor::statMode() const {
    static const int order[] = {2, 3, 4, 1, 5, 6};
    for (int mode : order)
        if (QAbstractButton* b = modes_->button(mode); b && b->isChecked()) return mode;
    return 1;
}

void FlightEditor::setStatMode(int mode) {
    if (QAbstractButton* b = modes_->button(mode)) b->setChecked(true);
    setupInfoArea(false);
}

QList<QWidget*> FlightEditor::modeControls(int mode) const {
    switch (mode) {
    case 1:
        return {control(QStringLiteral("FT4")), control(QStringLiteral("CMBSTATISTICS")),
                control(QStringLiteral("CMBYEAR")), chartBox_};
    case 2:
        return {control(QStringLiteral("CMBPRESET")), control(QStringLiteral("GLAETTUNG")), baro_};
    case 3:
        return {map_};
    case 5:
        return {images_};
    case 4:
        return {chartBox_};
    default:
        return {};
    }
}

void FlightEditor::showModeControls() {
    const int mode = statMode();
    for (int m : {2, 1, 3, 4, 5})
        if (m != mode)
            for (QWidget* w : modeControls(m))
                if (w) w->hide();
    for (QWidget* w : modeControls(mode))
        if (w) w->show();
}

int FlightEditor::initialWidth() const {
    if (QWidget* b = control(QStringLiteral("PSHSTATISTIK"))) return b->geometry().right() + 1 + 10;
    return formWidth_;
}

void FlightEditor::setupInfoArea(bool draw) {
    const int mode = statMode();
    for (EditorCheckBox* box : findChildren<EditorCheckBox*>()) box->updateCaption();
    QWidget* remarks = control(QStringLiteral("REMARKS"));
    QWidget* info = control(QStringLiteral("FTINFO"));
    if (mode == 6) {
        const int left = minWidth_;
        if (remarks) remarks->setGeometry(left + 30, 5, qMax(40, width() - left - 10 - 30), qMax(20, height() - 20));
        if (info) info->move(left + 5, height() - 20 - 17);
    } else {
        if (remarks && remarksGeometry_.isValid()) remarks->setGeometry(remarksGeometry_);
        if (info) info->move(infoOrigin_);
    }
    if ((mode == 2 || mode == 3 || mode == 5) && flight_) {
        // A flight read from its file keeps no charts: they are made from its track here.
        updateBarogram(*flight_, false);
        host_.refreshCurrent();
    }
    adjustBaroWindow();
    showModeControls();
    if (draw) drawData(true);
}

QSize FlightEditor::mapPaneSize(int editorHeight, bool tablet) {
    if (!tablet) return {359, 246};
    return {359 * editorHeight / 246, editorHeight};
}

void FlightEditor::adjustBaroWindow() {
    const int mode = statMode();
    const int w = minWidth_;
    const int h = height();
    if (mode == 1 || mode == 4) {
        QWidget* group = control(QStringLiteral("STATISTICGROUP"));
        const int left = group ? group->geometry().right() + 1 + 10 : w;
        // The mode buttons' column stays to the left; the chart takes the rest.
        chartBox_->setGeometry(qMax(left, w), 0, qMax(20, width() - qMax(left, w) - 10), h);
    } else if (mode == 2) {
        baro_->setGeometry(w, 0, qMax(20, width() - w), h);
    } else if (mode == 5) {
        images_->setGeometry(w, 0, qMax(20, width() - w), h);
    } else if (mode == 3) {
        // The map keeps its 359:246 shape; a tablet's editor gives it its whole height. It
        // stands at the right edge, on the editor's bottom line.
        const QSize map = mapPaneSize(h, runFlags().largeDisplay);
        const int mapWidth = qMin(map.width(), qMax(20, width() - w));
        const int mapHeight = qMin(map.height(), h);
        map_->setGeometry(qMax(w, width() - map.width()), h - mapHeight, mapWidth, mapHeight);
    }
}

void FlightEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && (ctrlPressed() || event->modifiers().testFlag(Qt::ControlModifier))) {
        canvasHardCopyToClipboard(this, true);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FlightEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setupInfoArea(false);
}

void FlightEditor::drawData(bool force) {
    switch (statMode()) {
    case 4:
        if (force) host_.updateTotals(chartBox_);
        break;
    case 2:
        // Each flight the editor shows brings its own charts, not only one whose chart window
        // was opened before.
        if (flight_) updateBarogram(*flight_, false);
        baro_->setOwner(dynamic_cast<InfoPaneOwner*>(this));
        baro_->setFlight(flight_);
        break;
    case 3:
        map_->setFlight(flight_);
        updateOnlineMapButton();
        map_->paintPane();
        break;
    case 5:
        if (flight_) images_->setFlight(flight_);
        break;
    default:
        if (force) {
            auto* statistic = control<QComboBox>(QStringLiteral("CMBSTATISTICS"));
            auto* period = control<QComboBox>(QStringLiteral("CMBYEAR"));
            host_.updateStatistics(chartBox_, statistic ? statistic->currentIndex() + 1 : 1,
                                   period ? period->currentText() : QString());
        }
        break;
    }
}

namespace {
// The barogram of a dated flight, which the smoothing applies to.
std::shared_ptr<Barogram> datedBarogram(const FlightPtr& flight) {
    return flight && flight->flightDate().isValid() ? flight->barogramAs<Barogram>() : nullptr;
}
}  // namespace

void FlightEditor::horizontalSlide(int value) {
    const std::shared_ptr<Config> config = currentConfig();
    if (config->glaettung == static_cast<quint32>(value)) return;
    config->glaettung = static_cast<quint32>(value);
    const auto baro = datedBarogram(flight_);
    const qint32 before = baro ? baro->lastAnalyzeGlaettung() : 0;
    // Analyses the barogram again and draws it (followSettings()) when the smoothing differs.
    settingsChanged();
    if (!baro || baro->lastAnalyzeGlaettung() == before) drawData(true);
}

bool FlightEditor::followSettings() {
    if (auto* slider = control<QSlider>(QStringLiteral("GLAETTUNG"))) {
        const quint32 smoothing = currentConfig()->glaettung;
        if (slider->value() != static_cast<int>(smoothing)) {
            ProgramWrite guard(*this);
            slider->setValue(smoothing > 0 ? static_cast<int>(smoothing) : 1);
        }
    }
    const auto baro = datedBarogram(flight_);
    if (!baro || baro->lastAnalyzeGlaettung() == analysisSmoothing()) return false;
    baro->analyze(flight_->startUtc(), flight_->landUtc(), true, -1);
    return true;
}

void FlightEditor::switchBaroMap() {
    const std::shared_ptr<Config> config = currentConfig();
    config->baroMap = !config->baroMap;
    settingsChanged();
    reread(flight_, true);
    if (!config->writeToFile()) VS_TRACE(QStringLiteral("ERROR writing the settings file"));
}

void FlightEditor::removeInteractiveBaroLines() {
    if (baro_ && baro_->controller()) baro_->update();
}

bool FlightEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        symCurrent_.clear();
        if (flight_) symCurrent_ = watched->objectName();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == chartBox_) {
        host_.runWindowCommand(statMode() == 4 ? QStringLiteral("SHOWDLGTOTALMODAL")
                                               : QStringLiteral("SHOWDLGSTATMODAL"));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the commit -----------------------------------------------------------------------------

namespace {

// The place list follows an edited flight: changed names of a flight whose take-off comes
// from its own track may go into the list at once (the pilot decides), otherwise only the
// country codes of its area are brought in line.
void updatePlaceList(Flight& flight, bool placeChanged) {
    const LocationListPtr places = LocationList::globalList();
    if (!places) return;
    const QString area = flight.property(QStringLiteral("AREA")).toString();
    if (placeChanged && !area.isEmpty() && hasGeoData(flight, false) == 1 &&
        zulJaNeinBox(pdbTxt(98045), pdbTxt(12532)))
        places->addFlight(flightPlacesOf(flight), true, false, true, false);
    else
        places->updateCountryCodes(area, flight.property(QStringLiteral("COUNTRYCODE")).toString());
}

// A file chosen with a file field's "…" outside the flight-file folder comes into that folder
// with the flight: the logbook names its flights' files there by bare name. Given up unsaved,
// the logbook takes the copy away again. FALSE when it could not come: the flight keeps the
// name it had.
bool takeChosenFileAlong(QWidget* control, const QString& name) {
    auto* edit = qobject_cast<SleFile*>(control);
    const QString chosen = edit ? edit->chosenElsewhere(name) : QString();
    const LogbuchPtr logbook = mainLogbuch();
    if (chosen.isEmpty() || !logbook) return true;
    const QString folder = logbook->extDataDir();
    if (folder.isEmpty()) return true;
    const QString target = folder + bareFileName(name);
    if (QFileInfo::exists(target)) {
        // Another file took the name since it was chosen (an import).
        if (!sameFileContent(chosen, target)) {
            zulMessageBox(pdbTxt(99976).arg(bareFileName(name), folder), pdbTxt(12532));
            return false;
        }
    } else if (!fCopy(chosen, target)) {
        return false;
    }
    logbook->removeFilesUnlessSaved({name});
    edit->forgetChosen();
    return true;
}

}  // namespace

bool commitEditor(FlightEditor& editor, const QList<FlightPtr>& selection, bool ignore, bool* stay) {
    if (!editor.edited()) return false;
    if (!ignore) {
        // Escape and the box's close are the way back, which never drops the edit: where the
        // caller can stay on the flight, the edit stays in the editor; a move the program makes
        // (a command going through the flights) cannot wait, and the edit goes into its flight,
        // unsaved, as the logbook's other changes.
        const int answer = yesNoCancelBox(pdbTxt(12531), pdbTxt(12532));
        if (answer == mb::kIdCancel) {
            if (stay) {
                *stay = true;
                return false;
            }
        } else if (answer != mb::kIdYes) {
            return false;
        }
    }
    const FlightPtr flight = editor.flight();
    if (!flight) {
        editor.setEdited(false);
        return false;
    }
    EditorHost& host = editor.host();
    host.setChange(true);
    // A group edit is typed into the group's blank form. The flight the editor shows stays the
    // flight edited when flights were ticked meanwhile (Ctrl+A with an edit in hand): the group
    // would write only what its form tracked, which is nothing, and drop the edit unasked.
    const bool group = selection.size() >= 2 && flight->id().isEmpty();
    bool placeChanged = false;
    for (const QString& p : Flight::readAccessorNames()) {
        if (!flight->hasWriteAccess(p) || !editor.hasField(p)) continue;
        // A duration shown only is derived from the times; writing it back would move the
        // landing or on-block time that was just edited.
        if (QWidget* w = editor.control(p);
            (p == QLatin1String("DAUER") || p == QLatin1String("DAUERBLOCK")) && w && !w->isEnabled())
            continue;
        const QVariant value = editor.fieldGet(p);
        if (!value.isValid()) continue;
        if ((p == QLatin1String("AREA") || p == QLatin1String("START") || p == QLatin1String("LAND")) &&
            flightvalues::valueText(flight->property(p)) != flightvalues::valueText(value))
            placeChanged = true;
        if (group) {
            if (!editor.groupEditAllowed(p)) continue;
            VS_TRACE(p + QStringLiteral(" := ") + flightvalues::valueText(value));
            for (const FlightPtr& f : selection)
                if (f) f->setProperty(p, value);
        } else {
            if (!takeChosenFileAlong(editor.control(p), value.toString())) continue;
            flight->setProperty(p, value);
        }
    }
    if (group) {
        // The group is done: only the list's current flight keeps its tick, and every row of
        // the group shows what was written into it.
        const FlightPtr current = host.listCurrentFlight();
        for (const FlightPtr& f : selection)
            if (f && f != current) f->setMarked(false);
        host.refreshRows(selection);
    } else {
        updatePlaceList(*flight, placeChanged);
    }
    // A blank flight typed into is a new one: the list takes a copy of it as its current row.
    // The edit is saved by then, so the row the list leaves for it asks nothing (it asked
    // again and again, a copy more at each Yes), and the editor goes on with the list's copy,
    // not with the blank flight a next save would add once more.
    const bool added = !group && flight->id().isEmpty();
    if (added) {
        editor.setEdited(false);
        host.insertFlight(flight);
    }
    host.refreshCurrent();
    editor.reread(group || added ? host.listCurrentFlight() : flight, false);
    editor.setEdited(false);
    return true;
}

}  // namespace vs
