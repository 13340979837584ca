/*
 * Builds the settings dialog from the table settingsPages() and carries values between its
 * controls and a Config. buildPages creates the controls, setup loads them through ConfigModel,
 * and pshOk checks them, converts them to the types of the fields and writes them back.
 * ConfigModel reaches the fields by name through the class information of the Config. Map colours
 * take a path of their own: PageFarben edits copies of the rows, farben() hands them out, and
 * applyDialogColours merges such rows into a Config. The page for online services is not part of
 * the table and stores itself through apply().
 */
#include "dialogs/settings/config_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/config.h"
#include "dialogs/settings/online_page.h"
#include "dialogs/settings/settings_pages.h"
#include "dialogs/settings/thermal_limits_dialog.h"
#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "ui/form_texts.h"
#include "ui/named_colours.h"
#include "ui/small_controls.h"
#include "ui/time_edit.h"

namespace vs {

namespace {
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// The one source shared by the colour pages, created at first use. Until setColourSource is called
// it is empty, which PageFarben tests for before calling it.
ColourSource& colourSourceRef() {
    static ColourSource source;
    return source;
}

// The key of a stored colour row: a symbol, or a text in files of older versions.
QString keyOf(const QVariant& key) {
    // The exact type is compared as well, because canConvert alone also accepts values of another
    // type that could merely be converted to a Symbol.
    if (key.canConvert<Symbol>() && key.metaType() == QMetaType::fromType<Symbol>())
        return key.value<Symbol>().name;
    return key.toString();
}

// Searches the table in page order without regard to case and returns the first match. Null means
// that the property has no table entry, as with a field of the Config that no page shows; callers
// then treat it without special rules.
const SettingsField* tableField(const QString& property) {
    for (const SettingsPage& page : settingsPages())
        for (const SettingsGroup& group : page.groups)
            for (const SettingsField& field : group.fields)
                if (field.field.compare(property, Qt::CaseInsensitive) == 0) return &field;
    return nullptr;
}

bool isNumber(const QVariant& value) {
    const Kind kind = kindOf(value);
    return kind == Kind::Integer || kind == Kind::Float;
}

// Reads a number or a typed text with either decimal mark: "3,5" gives 3.5. Blank text counts as
// 0, while "1.234,5" turns into "1.234.5" and gives nullopt, so grouped thousands are refused.
std::optional<double> parseNumber(const QVariant& value) {
    if (isNumber(value)) return value.toDouble();
    QString text = value.toString().trimmed();
    if (text.isEmpty()) return 0.0;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Tries the form the dialog shows first, then ISO, so "31.12.2023" and "2023-12-31" give the same
// day. Text in neither form gives an invalid QDate.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, kDateFormat);
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    return d;
}

// The value converted to the type of the field's current value; invalid when it does not
// convert.
QVariant toFieldType(const QVariant& current, const QVariant& value) {
    const int type = current.metaType().id();
    if (isNumber(current)) {
        const std::optional<double> n = parseNumber(value);
        if (!n) return {};
        // A whole-number field takes the nearest integer, halves away from zero: 2.5 becomes 3.
        // The dialog's check() refuses fractions for Integer fields beforehand, so there the
        // rounding changes nothing.
        QVariant v = kindOf(current) == Kind::Float
                         ? QVariant(*n)
                         : QVariant(static_cast<qint64>(std::llround(*n)));
        // Brings the double or 64-bit value to the exact type of the field, so that pshOk can
        // compare it with the current value.
        if (!v.convert(current.metaType())) return {};
        return v;
    }
    if (type == QMetaType::QDate) {
        if (value.metaType().id() == QMetaType::QDate) return value;
        const QString text = value.toString().trimmed();
        // Blank text gives a variant that holds a null date. The variant itself is valid, so
        // callers take it as a value that clears the field and not as a failed conversion.
        return text.isEmpty() ? QVariant(QDate()) : QVariant(parseDate(text));
    }
    if (type == QMetaType::Bool) return QVariant(value.toBool());
    if (type == QMetaType::QString) return QVariant(value.toString());
    QVariant v = value;
    return v.convert(current.metaType()) ? v : QVariant();
}
}  // namespace

// ---- ConfigModel --------------------------------------------------------------------------

QVariant ConfigModel::value(const QString& field) const {
    // An unknown field, a field without a getter and a getter that throws Error all end in an
    // invalid QVariant; callers cannot tell these cases apart.
    const FieldInfo* info = config_->classInfo().field(field);
    if (!info || !info->get) return {};
    try {
        return info->get(*config_);
    } catch (const Error&) {
        return {};
    }
}

bool ConfigModel::setValue(const QString& field, const QVariant& value) {
    const FieldInfo* info = config_->classInfo().field(field);
    if (!info || !info->set) return false;
    // The field's present value supplies the target type, so the text of a line edit can be passed
    // in as it is. FALSE covers an unknown field, one without a setter, a value that does not
    // convert and a setter that throws Error.
    const QVariant v = toFieldType(this->value(field), value);
    if (!v.isValid()) return false;
    try {
        info->set(*config_, v);
        return true;
    } catch (const Error&) {
        return false;
    }
}

// ---- colours ------------------------------------------------------------------------------

void setColourSource(ColourSource source) {
    // Pages that are already filled keep their rows until the next fill(); setStandard looks the
    // source up again at each click.
    colourSourceRef() = std::move(source);
}

// Merges the rows into the stored list by key. Stored colours that no row names stay as they are,
// and so does the order of the entries. The work is done on a copy that replaces config.farben in
// one assignment at the end.
void applyDialogColours(Config& config, const QList<ColourRow>& rows) {
    QVariantList stored = config.farben;
    for (const ColourRow& row : rows) {
        qsizetype found = -1;
        for (qsizetype i = 0; i < stored.size() && found < 0; ++i) {
            const QVariantList entry = stored[i].toList();
            // Only the first entry with a matching key is used, since the loop ends once found is
            // set. Empty entries have no key and are passed over.
            if (!entry.isEmpty() && keyOf(entry[0]).compare(row.key, Qt::CaseInsensitive) == 0)
                found = i;
        }
        QVariantList entry;
        if (found < 0) {
            // A colour not stored so far is appended with a symbol as its key and a placeholder
            // black, which the lines below overwrite.
            stored.append(QVariant(QVariantList{makeSymbol(row.key), 0, 0, 0}));
            found = stored.size() - 1;
        }
        // toList() returns a copy, so the changed entry has to be put back into stored. An entry
        // shorter than key, red, green and blue is padded first, because the assignments by index
        // need four elements; further elements are kept.
        entry = stored[found].toList();
        while (entry.size() < 4) entry.append(0);
        entry[1] = row.red;
        entry[2] = row.green;
        entry[3] = row.blue;
        stored[found] = entry;
    }
    config.farben = stored;
}

PageFarben::PageFarben(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PAGEFARBEN"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lstFarben"));
    list_->setMinimumHeight(120);
    auto* right = new QVBoxLayout;
    const QString names[3] = {formText(94005, QStringLiteral("Rot")),
                              formText(94006, QStringLiteral("Grün")),
                              formText(94007, QStringLiteral("Blau"))};
    auto* form = new QFormLayout;
    for (int c = 0; c < 3; ++c) {
        auto* strip = new ExtSliderField(this);
        // The range is set before valueChanged is connected, so setting it cannot reach
        // takeSlider.
        strip->slider()->setRange(0, 255);
        sliders_[c] = strip->slider();
        sliders_[c]->setObjectName(QStringLiteral("sld") + QString::number(c));
        form->addRow(names[c], strip);
        connect(sliders_[c], &QSlider::valueChanged, this, [this, c](int v) { takeSlider(c, v); });
    }
    swatch_ = new QLabel(this);
    swatch_->setMinimumSize(60, 24);
    swatch_->setAutoFillBackground(true);
    swatch_->setFrameShape(QFrame::Box);
    auto* standard = new QPushButton(formText(93920, QStringLiteral("Standardwerte")), this);
    standard->setObjectName(QStringLiteral("pshStandard"));
    connect(standard, &QPushButton::clicked, this, &PageFarben::setStandard);
    right->addLayout(form);
    right->addWidget(swatch_);
    right->addWidget(standard);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_, 1);
    layout->addLayout(right, 1);
    // Connected after the sliders and the swatch exist, because showRow writes to both of them.
    connect(list_, &QListWidget::currentRowChanged, this, &PageFarben::showRow);
}

void PageFarben::fill(const Config& config) {
    // The page keeps the address without owning the Config, since setStandard hands it to the
    // source again. The Config must therefore outlive the use of the page.
    config_ = &config;
    const ColourSource& source = colourSourceRef();
    // The second argument chooses between the colours of this Config (FALSE) and the standard ones
    // (TRUE, as in setStandard). Without a source the page stays empty.
    rows_ = source ? source(config, false) : QList<ColourRow>();
    filling_ = true;
    list_->clear();
    for (const ColourRow& row : rows_) {
        // Items are added in the order of rows_, so a list row is also an index into rows_;
        // showRow and takeSlider depend on that. The list given to the constructor takes ownership
        // of the item.
        auto* item = new QListWidgetItem(row.caption.isEmpty() ? row.key : row.caption, list_);
        QPixmap chip(14, 14);
        chip.fill(QColor(row.red, row.green, row.blue));
        item->setIcon(QIcon(chip));
    }
    filling_ = false;
    // After clear() no row is current, so this counts as a change on a second fill too. It fires
    // currentRowChanged, and showRow then loads the sliders.
    if (!rows_.isEmpty()) list_->setCurrentRow(0);
}

// Replaces the colours in rows_ only; the Config stays untouched. Rows are matched by exact key,
// and a row without a standard counterpart keeps its colour.
void PageFarben::setStandard() {
    const ColourSource& source = colourSourceRef();
    if (!source || !config_) return;
    const int current = list_->currentRow();
    const QList<ColourRow> standard = source(*config_, true);
    for (ColourRow& row : rows_)
        for (const ColourRow& s : standard)
            if (s.key == row.key) {
                row.red = s.red;
                row.green = s.green;
                row.blue = s.blue;
            }
    for (int i = 0; i < rows_.size() && i < list_->count(); ++i) {
        QPixmap chip(14, 14);
        chip.fill(QColor(rows_[i].red, rows_[i].green, rows_[i].blue));
        list_->item(i)->setIcon(QIcon(chip));
    }
    // The selection has not changed, so no signal would refresh the sliders and the swatch. With
    // nothing selected current is -1, which showRow ignores.
    showRow(current);
}

void PageFarben::showRow(int row) {
    if (row < 0 || row >= rows_.size()) return;
    // Each setValue below may fire valueChanged. The flag makes takeSlider ignore that, so loading
    // a row is not taken for an edit by the user.
    filling_ = true;
    sliders_[0]->setValue(rows_[row].red);
    sliders_[1]->setValue(rows_[row].green);
    sliders_[2]->setValue(rows_[row].blue);
    filling_ = false;
    QPalette p = swatch_->palette();
    p.setColor(QPalette::Window, QColor(rows_[row].red, rows_[row].green, rows_[row].blue));
    swatch_->setPalette(p);
}

void PageFarben::takeSlider(int component, int value) {
    if (filling_) return;
    const int row = list_->currentRow();
    if (row < 0 || row >= rows_.size()) return;
    // Maps slider 0, 1 or 2 to the matching component of the row: component 1 with value 200 sets
    // green to 200 and leaves the other two.
    int* target[3] = {&rows_[row].red, &rows_[row].green, &rows_[row].blue};
    *target[component] = value;
    QPixmap chip(14, 14);
    chip.fill(QColor(rows_[row].red, rows_[row].green, rows_[row].blue));
    list_->item(row)->setIcon(QIcon(chip));
    // Repaints the swatch. The sliders already stand at these values, so setting them again emits
    // nothing.
    showRow(row);
}

// ---- DlgConfig ----------------------------------------------------------------------------

DlgConfig::DlgConfig(QWidget* owner) : DlgObjectAbstract(owner, true) {
    setWindowTitle(formText(93900, QStringLiteral("Einstellungen")));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    // Needs tabs_, to which it adds the finished pages.
    buildPages();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { pshOk(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgConfig::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addWidget(buttons);
    resize(720, 560);
}

// Creates the control for a table field and names it "odc" plus the field name, the name
// fieldControl searches for. Kinds without a case of their own, such as IpAddress, get a plain
// line edit; their rules are in check().
QWidget* DlgConfig::makeControl(const SettingsField& field, QWidget* parent) {
    QWidget* control = nullptr;
    switch (field.kind) {
        case SettingsField::Check:
            // An ampersand of the caption is a character, not a shortcut mark.
            control = new QCheckBox(
                formText(field.text, field.caption).replace(QLatin1Char('&'), QStringLiteral("&&")),
                parent);
            break;
        case SettingsField::UtcOffset: {
            auto* time = new SleTime(parent);
            time->setMaximumWidth(80);
            control = time;
            break;
        }
        case SettingsField::Password: {
            auto* edit = new QLineEdit(parent);
            edit->setEchoMode(QLineEdit::Password);
            control = edit;
            break;
        }
        case SettingsField::ReadOnly: {
            auto* edit = new QLineEdit(parent);
            edit->setReadOnly(true);
            control = edit;
            break;
        }
        case SettingsField::Date: {
            auto* edit = new QLineEdit(parent);
            edit->setPlaceholderText(QStringLiteral("dd.mm.yyyy"));
            edit->setMaximumWidth(120);
            control = edit;
            break;
        }
        case SettingsField::Integer:
        case SettingsField::Number: {
            auto* edit = new QLineEdit(parent);
            edit->setMaximumWidth(120);
            control = edit;
            break;
        }
        case SettingsField::Slider: {
            // The strip is what the form shows; the slider inside carries the value.
            auto* strip = new ExtSliderField(parent);
            strip->slider()->setRange(static_cast<int>(field.min), static_cast<int>(field.max));
            // The name goes to the inner slider and not to the strip, so a search by name finds
            // the object that holds the value; setup casts its control to ExtSlider. The early
            // return keeps the naming after the switch away from the strip.
            strip->slider()->setObjectName(QStringLiteral("odc") + field.field);
            return strip;
        }
        default:
            control = new QLineEdit(parent);
            break;
    }
    control->setObjectName(QStringLiteral("odc") + field.field);
    return control;
}

void DlgConfig::buildPages() {
    for (const SettingsPage& page : settingsPages()) {
        auto* tab = new QWidget;
        tab->setObjectName(page.name);
        auto* scroll = new QScrollArea(tab);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (const SettingsGroup& group : page.groups) {
            QWidget* holder = content;
            const QString title = formText(group.text, group.caption);
            // A long group caption wraps inside the group instead of widening the page.
            const bool longTitle = title.size() > 60;
            if (!group.caption.isEmpty()) {
                // A title of more than 60 characters leaves the frame untitled and appears as a
                // wrapping label in the form's first row instead.
                auto* box = new QGroupBox(longTitle ? QString() : title, content);
                holder = box;
                column->addWidget(box);
            } else {
                holder = new QWidget(content);
                column->addWidget(holder);
            }
            auto* form = new QFormLayout(holder);
            form->setRowWrapPolicy(QFormLayout::WrapLongRows);
            if (longTitle) {
                auto* label = new QLabel(title, holder);
                label->setWordWrap(true);
                form->addRow(label);
            }
            for (const SettingsField& field : group.fields) {
                QWidget* control = makeControl(field, holder);
                if (field.kind == SettingsField::Check) {
                    // A check box carries its own caption, so it takes the whole row without a
                    // label.
                    form->addRow(control);
                } else if (field.kind == SettingsField::Password) {
                    auto* row = new QWidget(holder);
                    auto* h = new QHBoxLayout(row);
                    h->setContentsMargins(0, 0, 0, 0);
                    control->setParent(row);
                    auto* show = new QCheckBox(formText(94004, QStringLiteral("anzeigen")), row);
                    // The prefix differs from "odc", so a search for the field finds the line edit
                    // and not this box.
                    show->setObjectName(QStringLiteral("show") + field.field);
                    auto* edit = static_cast<QLineEdit*>(control);
                    // The line edit is the context object of the connection, so the lambda is not
                    // called once the edit is destroyed.
                    connect(show, &QCheckBox::toggled, edit, [edit](bool on) {
                        edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
                    });
                    h->addWidget(control, 1);
                    h->addWidget(show);
                    form->addRow(formText(field.text, field.caption), row);
                } else {
                    form->addRow(formText(field.text, field.caption), control);
                }
            }
            if (page.name == QLatin1String("otpIgc") && group.text == 93981) {
                auto* button =
                    new QPushButton(formText(93987, QStringLiteral("Thermikerkennung...")), holder);
                button->setObjectName(QStringLiteral("pshSetupThermalsErmittlung"));
                connect(button, &QPushButton::clicked, this,
                        &DlgConfig::pshSetupThermalsErmittlung);
                form->addRow(button);
            }
        }
        if (page.name == QLatin1String("otpAnzeige")) {
            auto* box = new QGroupBox(formText(93919, QStringLiteral("Kartenfarben")), content);
            auto* v = new QVBoxLayout(box);
            farben_ = new PageFarben(box);
            v->addWidget(farben_);
            // The groups of the page are already in the column; index 0 puts the colours above
            // them.
            column->insertWidget(0, box);
        }
        column->addStretch();
        scroll->setWidget(content);
        auto* v = new QVBoxLayout(tab);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(scroll);
        tabs_->addTab(tab, formText(page.text, page.caption));
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("otpOnlineTab"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    online_ = new PageOnline;
    scroll->setWidget(online_);
    tabs_->addTab(scroll, formText(94051, QStringLiteral("Online-Dienste")));
}

// Null when there is no model or when it is of another class, so callers test the result before
// they use it.
ConfigModel* DlgConfig::configModel() const {
    return qobject_cast<ConfigModel*>(modelObject());
}

QWidget* DlgConfig::fieldControl(const QString& field) const {
    return findChild<QWidget*>(QStringLiteral("odc") + field);
}

// Lists name and current value of each Config field, and the logbook's numbering if there is a
// logbook with that property. The prefix LB_ marks a value that pshOk writes to the logbook and
// not to the Config.
QList<QPair<QString, QVariant>> DlgConfig::getIvars() const {
    QList<QPair<QString, QVariant>> ivars;
    ConfigModel* model = configModel();
    if (!model) return ivars;
    for (const FieldInfo* info : model->config().classInfo().allFields())
        ivars.append({info->name, model->value(info->name)});
    if (QObject* logbook = logbookObject()) {
        const QVariant n = logbook->property("countStart");
        if (n.isValid()) ivars.append({QStringLiteral("LB_COUNTSTART"), n});
    }
    return ivars;
}

void DlgConfig::setup() {
    ok_ = false;
    // The loop below refines what the controls show and reads their bindings, so it follows the
    // base class's setup.
    DlgObjectAbstract::setup();
    ConfigModel* model = configModel();
    if (!model) return;
    for (const Binding& b : controls()) {
        const SettingsField* field = tableField(b.property);
        if (!field) continue;
        if (field->kind == SettingsField::UtcOffset) {
            auto* time = static_cast<SleTime*>(b.control);
            const QString modeField = b.property.toUpper() == QLatin1String("UTCOFFSET")
                                          ? QStringLiteral("UTCOFFSETMODE")
                                          : QStringLiteral("UTCOFFSETMODEVARIO");
            // The offset's text is stored without its sign, which has a field of its own: 0 means
            // switched off, below 0 negative, above 0 positive. A mode of -1 thus gives an active,
            // negative time; pshOk does the reverse.
            const int mode = model->value(modeField).toInt();
            time->setSelectedTime(b.initialValue.toString());
            time->setNegativErlaubt(true);
            time->setActive(mode != 0);
            time->setNegativ(mode < 0);
            time->updateBackground(false);
        } else if (field->kind == SettingsField::Slider) {
            auto* slider = static_cast<ExtSlider*>(b.control);
            const int v = b.initialValue.toInt();
            // QSlider clamps values to its range. Widening the range keeps a stored value outside
            // the table's limits: with 0 to 100 and a stored 150 the range becomes 0 to 150, and
            // OK does not alter the setting.
            slider->setRange(std::min(static_cast<int>(field->min), v), std::max(static_cast<int>(field->max), v));
            slider->setValue(v);
        } else if (field->kind == SettingsField::Date) {
            const QDate d = b.initialValue.toDate();
            static_cast<QLineEdit*>(b.control)->setText(d.isValid() ? d.toString(kDateFormat)
                                                                    : QString());
        }
    }
    // Without a logbook its numbering cannot be edited.
    if (QWidget* count = fieldControl(QStringLiteral("LB_COUNTSTART")))
        count->setEnabled(getControl(QStringLiteral("LB_COUNTSTART")) != nullptr);
    if (farben_) farben_->fill(model->config());
}

QVariant DlgConfig::getValue(const QString& property) {
    QWidget* control = getControl(property);
    if (!control) return {};
    // A time that is switched off yields empty text. Controls that are none of these three types,
    // such as sliders, are left to the base class.
    if (auto* time = qobject_cast<SleTime*>(control))
        return time->active() ? time->realTextValue() : QString();
    if (auto* check = qobject_cast<QCheckBox*>(control)) return check->isChecked();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return DlgObjectAbstract::getValue(property);
}

// Returns the reason a value is refused, or an empty string when it is acceptable. Properties
// outside the table and kinds without a case here pass unchecked.
QString DlgConfig::check(const QString& property, const QVariant& value) const {
    const SettingsField* field = tableField(property);
    if (!field) return {};
    switch (field->kind) {
        case SettingsField::Integer:
        case SettingsField::Number: {
            const std::optional<double> n = parseNumber(value);
            const QString range =
                formText(94026, QStringLiteral("Der Wert muss zwischen %1 und %2 liegen."))
                    .arg(field->min)
                    .arg(field->max);
            if (!n) return range;
            // Limits apply only when max is above min; equal limits, such as 0 and 0, mean that
            // there are none. Blank text was read as 0, so it fails where the minimum is 1.
            if (field->max > field->min && (*n < field->min || *n > field->max)) return range;
            // Compared by value and not by spelling: "3,0" passes as an integer, "3,5" does not.
            if (field->kind == SettingsField::Integer && *n != std::floor(*n)) return range;
            return {};
        }
        case SettingsField::IpAddress: {
            const QString text = value.toString().trimmed();
            // An empty address is allowed; anything else must parse as IPv4, so host names and
            // IPv6 addresses are refused.
            if (text.isEmpty()) return {};
            const QHostAddress address(text);
            if (address.isNull() || address.protocol() != QAbstractSocket::IPv4Protocol)
                return formText(94027, QStringLiteral("Keine gültige IP-Adresse."));
            return {};
        }
        case SettingsField::Date: {
            const QString text = value.toString().trimmed();
            if (!text.isEmpty() && !parseDate(text).isValid()) return QStringLiteral("dd.mm.yyyy");
            return {};
        }
        default:
            return {};
    }
}

void DlgConfig::markFaulty(QWidget* control, const QString& reason) {
    QPalette p = control->palette();
    // Widgets differ in the palette role they paint their background with, so all three are set.
    // The text roles become black to stay readable on red whatever the colour scheme.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        p.setColor(role, brushRed());
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, Qt::black);
    control->setPalette(p);
    control->setAutoFillBackground(true);
    control->setToolTip(reason);
}

void DlgConfig::markNormal(QWidget* control) {
    // A time control restores its background through updateBackground, as in setup, and not
    // through a reset palette.
    if (qobject_cast<SleTime*>(control)) {
        control->setToolTip(QString());
        static_cast<SleTime*>(control)->updateBackground(false);
        return;
    }
    // A default-constructed palette sets no roles of its own, so the control inherits its colours
    // again.
    control->setPalette(QPalette());
    control->setAutoFillBackground(false);
    control->setToolTip(QString());
}

// Goes through all controls and does not stop at the first fault, so that the user sees every
// faulty field marked at once.
bool DlgConfig::validate() {
    bool valid = true;
    QWidget* firstFaulty = nullptr;
    for (const Binding& b : controls()) {
        const QString reason = check(b.property, getValue(b.property));
        if (reason.isEmpty()) {
            if (!b.property.startsWith(QLatin1String("LB_"), Qt::CaseInsensitive))
                markNormal(b.control);
            continue;
        }
        valid = false;
        markFaulty(b.control, reason);
        if (!firstFaulty) firstFaulty = b.control;
    }
    if (firstFaulty) {
        // Show the page of the first faulty field.
        for (int i = 0; i < tabs_->count(); ++i)
            if (tabs_->widget(i)->isAncestorOf(firstFaulty)) tabs_->setCurrentIndex(i);
    }
    setError(!valid);
    return valid;
}

void DlgConfig::pshOk() {
    VS_SCOPE("DLGCONFIG:PSHOK");
    ConfigModel* model = configModel();
    // With a faulty field nothing is written, and the dialog stays open with the marks set by
    // validate().
    if (!model || !validate()) return;
    QList<std::pair<QString, QVariant>> logbookValues;
    bool failed = false;
    for (const Binding& b : controls()) {
        const SettingsField* field = tableField(b.property);
        if (field && field->kind == SettingsField::ReadOnly) continue;
        const QVariant edited = getValue(b.property);
        if (b.property.startsWith(QLatin1String("LB_"), Qt::CaseInsensitive)) {
            // Logbook values take their type from the value loaded in setup, and only changed ones
            // are collected. They are written after the Config and the online page have succeeded.
            // mid(3) removes the prefix: "LB_COUNTSTART" becomes "COUNTSTART".
            const QVariant v = toFieldType(b.initialValue, edited);
            if (v.isValid() && v != b.initialValue) logbookValues.append({b.property.mid(3), v});
            continue;
        }
        if (field && field->kind == SettingsField::UtcOffset) {
            auto* time = static_cast<SleTime*>(b.control);
            const QString modeField = b.property.toUpper() == QLatin1String("UTCOFFSET")
                                          ? QStringLiteral("UTCOFFSETMODE")
                                          : QStringLiteral("UTCOFFSETMODEVARIO");
            // An inactive time gives 0, an active one -1 or 1 by its sign. The time text itself is
            // stored by the general path below.
            const int mode = time->active() ? (time->negativ() ? -1 : 1) : 0;
            if (model->value(modeField).toInt() != mode) model->setValue(modeField, mode);
        }
        const QVariant current = model->value(b.property);
        const QVariant v = toFieldType(current, edited);
        // Unchanged fields are skipped, so their setters do not run.
        if (v.isValid() && v == current) continue;
        if (!v.isValid() || !model->setValue(b.property, v)) {
            // Never the value: it may be a password.
            VS_TRACE(QStringLiteral("ERROR assigning to ") + b.property);
            markFaulty(b.control, pdbTxt(92802));
            failed = true;
        }
    }
    // The online page is applied only when all fields were accepted, as the condition stops at the
    // first failure.
    if (!failed && online_ && !online_->apply()) {
        markFaulty(online_, pdbTxt(92802));
        failed = true;
    }
    if (failed) {
        setError(true);
        return;
    }
    if (QObject* logbook = logbookObject()) {
        for (const auto& [name, value] : logbookValues) {
            // Qt property names are case-sensitive, so the upper-case field name has to be mapped
            // to the spelling the property is declared with.
            const QByteArray property =
                name.compare(QLatin1String("COUNTSTART"), Qt::CaseInsensitive) == 0
                    ? QByteArray("countStart")
                    : name.toLatin1();
            logbook->setProperty(property.constData(), value);
        }
    }
    // Set before done() ends the dialog, so whoever waits for it finds the result in place.
    // setup() resets it to FALSE.
    ok_ = true;
    done(1);
}

// The edited rows, which pshOk does not write to the Config. The list is empty when the table has
// no page otpAnzeige, because farben_ is created only there.
QList<ColourRow> DlgConfig::farben() const {
    return farben_ ? farben_->rows() : QList<ColourRow>();
}

void DlgConfig::pshSetupThermalsErmittlung() {
    ConfigModel* model = configModel();
    if (!model) return;
    // The settings dialog stays open beneath: closing a modal dialog would end it.
    if (setupThermikErmittlung(this, &model->config())) changeThermalLimits_ = true;
}

// Does nothing, so a value passed here does not reach the model; pshOk reads the controls and
// writes the values together.
void DlgConfig::fieldPut(const QString&, const QVariant&) {}

}  // namespace vs
