#include "dialogs/import/igc_import_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/config.h"
#include "foundation/formats.h"
#include "logbook/value_lists.h"
#include "tracks/raw_flight.h"
#include "ui/form_texts.h"
#include "app/startup_tables.h"
#include "ui/small_controls.h"
#include "ui/time_edit.h"
#include "ui/window_snapping.h"

namespace vs {

namespace {

QStringList mainList(const QString& symbol) {
    QStringList out;
    if (ValueListOwner* owner = mainValueListOwner())
        if (const QVariantList* list = owner->valueList(symbol))
            for (const QVariant& v : *list) out << v.toString();
    return out;
}

void setComboText(QComboBox* box, const QString& text) {
    if (box->isEditable()) {
        box->setEditText(text);
        return;
    }
    int i = box->findData(text);
    if (i < 0 && text.isEmpty()) i = box->findText(QString());
    box->setCurrentIndex(i);
}

}  // namespace

DlgIgcImport::DlgIgcImport(QWidget* owner) : DlgDialogWindow(owner, true) {
    setObjectName(QStringLiteral("dlgIGCImport"));
    setWindowTitle(formText(13460, QStringLiteral("IGC-Import bzw. GPS/Vario-Auslesung")));

    auto* top = new QGroupBox(
        formText(13461, QStringLiteral("In welcher Form sollen die Daten importiert werden?")), this);
    top->setObjectName(QStringLiteral("odcRbArt"));
    utc_ = new SleTime(top);
    utc_->setObjectName(QStringLiteral("odcUtcOffset"));
    utc_->setToolTip(formText(13280, QStringLiteral("UTC-Versatz")));
    utcMode_ = new QLineEdit(top);
    utcMode_->setObjectName(QStringLiteral("odcUtcOffsetMode"));
    utcMode_->setVisible(false);
    utcMode_->setEnabled(false);
    country_ = new CmbAutoUpdate(top);
    country_->setObjectName(QStringLiteral("odcCountryCode"));
    QList<CountryCodeValueRow> countries = countryCodeChoices();
    if (countries.isEmpty())
        for (const CountryCodeRow& row : countryCodeTable()) countries.append({row.code, row.code, {}, {}, row.iso});
    for (const CountryCodeValueRow& row : countries) country_->addItem(row.name, row.code);
    baroInterval_ = new QLineEdit(top);
    baroInterval_->setObjectName(QStringLiteral("odcSleBaroCalcInterval"));
    baroInterval_->setMaxLength(1);
    baroInterval_->setValidator(new QIntValidator(0, 9, baroInterval_));
    baroInterval_->setMaximumWidth(30);
    auto* topGrid = new QGridLayout(top);
    topGrid->addWidget(new QLabel(formText(13462, QStringLiteral("UTC-Korrektur")), top), 0, 0);
    topGrid->addWidget(utc_, 0, 1);
    topGrid->addWidget(new QLabel(formText(13143, QStringLiteral("Land")), top), 0, 2);
    topGrid->addWidget(country_, 0, 3);
    topGrid->addWidget(new QLabel(formText(13463, QStringLiteral("KF Steigen/Sinken")), top), 1, 0);
    topGrid->addWidget(baroInterval_, 1, 1, Qt::AlignLeft);
    topGrid->setColumnStretch(3, 1);

    auto* defaults = new QGroupBox(
        formText(13464, QStringLiteral("Vorgabewerte für im IGC fehlende Daten (optional)")), this);
    defaults->setObjectName(QStringLiteral("odcGroupBox1"));
    auto* grid = new QGridLayout(defaults);
    int row = 0;
    auto addRow = [&](int number, const QString& wording, QWidget* field) {
        grid->addWidget(new QLabel(number ? formText(number, wording) : wording, defaults), row, 0);
        grid->addWidget(field, row, 1, 1, 2);
        ++row;
    };
    auto makeCombo = [&](const QString& name, const QString& list) {
        auto* box = new QComboBox(defaults);
        box->setObjectName(name);
        box->setEditable(true);
        box->addItems(mainList(list));
        box->setInsertPolicy(QComboBox::NoInsert);
        // The lists hold whatever was typed into the flights: the longest of them (a long text
        // put into a place field) must not make the dialog wider than the screen. The list
        // that opens shows every value whole.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(24);
        return box;
    };
    area_ = makeCombo(QStringLiteral("odcCmbArea"), QStringLiteral("AREA"));
    addRow(13344, QStringLiteral("Fluggebiet"), area_);
    start_ = makeCombo(QStringLiteral("odcCmbStart"), QStringLiteral("START"));
    addRow(13345, QStringLiteral("Startplatz"), start_);
    land_ = makeCombo(QStringLiteral("odcCmbLand"), QStringLiteral("LAND"));
    addRow(13346, QStringLiteral("Landeplatz"), land_);
    pilot_ = makeCombo(QStringLiteral("odcCmbPilot"), QStringLiteral("PILOT"));
    addRow(13347, QStringLiteral("Pilot"), pilot_);
    wing_ = makeCombo(QStringLiteral("odcCmbWing"), QStringLiteral("WING"));
    addRow(13348, QStringLiteral("Gerät"), wing_);
    harness_ = makeCombo(QStringLiteral("odcCmbHarness"), QStringLiteral("HARNESS"));
    addRow(149, QStringLiteral("Gurtzeug"), harness_);

    windBearing_ = new QComboBox(defaults);
    windBearing_->setObjectName(QStringLiteral("odcWindBearing"));
    windBearing_->setEditable(true);
    windBearing_->setInsertPolicy(QComboBox::NoInsert);
    windBearing_->addItems(windBearingList());
    windSpeed_ = new QLineEdit(defaults);
    windSpeed_->setObjectName(QStringLiteral("odcWindSpeed"));
    windSpeed_->setMaxLength(2);
    windSpeed_->setValidator(new QIntValidator(0, 99, windSpeed_));
    windSpeed_->setMaximumWidth(40);
    grid->addWidget(new QLabel(pdbTxt(98017), defaults), row, 0);
    auto* windRow = new QHBoxLayout;
    windRow->addWidget(windBearing_, 1);
    windRow->addWidget(windSpeed_);
    windRow->addWidget(new QLabel(QStringLiteral("km/h"), defaults));
    grid->addLayout(windRow, row++, 1, 1, 2);

    climate_ = new QPlainTextEdit(defaults);
    climate_->setObjectName(QStringLiteral("odcClimate"));
    climate_->setFixedHeight(48);
    addRow(13465, QStringLiteral("Wetter"), climate_);

    startArt_ = new QComboBox(defaults);
    startArt_->setObjectName(QStringLiteral("odcStartArt"));
    for (const QVariant& pair : startArtList()) {
        const QVariantList p = pair.toList();
        if (p.size() >= 2) startArt_->addItem(p.at(0).toString(), p.at(1).toString());
    }
    addRow(13466, QStringLiteral("Startart"), startArt_);

    thermik_ = new QCheckBox(formText(118, QStringLiteral("Thermik")), defaults);
    thermik_->setObjectName(QStringLiteral("odcChkThermikFlug"));
    tandem_ = new QCheckBox(formText(125, QStringLiteral("Tandem")), defaults);
    tandem_->setObjectName(QStringLiteral("odcChkTandem"));
    walkAndFly_ = new QCheckBox(formText(122, QStringLiteral("Walk && Fly")), defaults);
    walkAndFly_->setObjectName(QStringLiteral("odcChkWalkAndFly"));
    auto* flags = new QHBoxLayout;
    flags->addWidget(thermik_);
    flags->addWidget(tandem_);
    flags->addWidget(walkAndFly_);
    flags->addStretch(1);
    grid->addLayout(flags, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("pshOk"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(formText(13153, QStringLiteral("Abbruch")), this);
    cancel->setObjectName(QStringLiteral("pshCancel"));
    auto* reset = new QPushButton(pdbTxt(98019), this);
    reset->setObjectName(QStringLiteral("pshReset"));
    connect(ok, &QPushButton::clicked, this, &DlgIgcImport::pshOk);
    connect(cancel, &QPushButton::clicked, this, &DlgIgcImport::pshCancel);
    connect(reset, &QPushButton::clicked, this, &DlgIgcImport::pshReset);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(defaults, 1);
    layout->addLayout(buttons);

    fillFromSettings();
    // Only the user's choice of a country switches the correction off, not the filling.
    connect(country_, qOverload<int>(&QComboBox::activated), this, [this](int) {
        utc_->setActive(false);
        utc_->updateBackground(true);
    });
}

QComboBox* DlgIgcImport::countryCodeControl() const { return country_; }

void DlgIgcImport::fillFromSettings() {
    const std::shared_ptr<Config> config = currentConfig();
    if (!config) return;
    utc_->setNegativErlaubt(true);
    utc_->setSelectedTime(config->utcOffset);
    utcMode_->setText(QString::number(config->utcOffsetMode));
    utc_->setActive(config->utcOffsetMode != 0);
    utc_->setNegativ(config->utcOffsetMode < 0);
    utc_->updateBackground(true);
    baroInterval_->setText(QString::number(config->baroCalcInterval));
    country_->setCurrentIndex(country_->findData(config->igcCountryCode));
    setComboText(area_, config->igcArea);
    setComboText(start_, config->igcStart);
    setComboText(land_, config->igcLand);
    setComboText(pilot_, config->igcPilot);
    setComboText(wing_, config->igcWing);
    setComboText(harness_, config->igcHarness);
    climate_->setPlainText(config->igcClimate);
    setComboText(startArt_, config->igcStartArt);
    thermik_->setChecked(config->igcThermikFlug);
    tandem_->setChecked(config->igcTandem);
    walkAndFly_->setChecked(config->igcWalkAndFly);
    windBearing_->setEditText(QString());
    windSpeed_->clear();
}

QString DlgIgcImport::utcOffset() const { return utc_->selectedTime(); }

void DlgIgcImport::setUtcOffset(const QString& offset) {
    utc_->setSelectedTime(offset);
    const qint16 mode = utcOffsetMode();
    utc_->setActive(mode != 0);
    utc_->setNegativ(mode < 0);
    utc_->updateBackground(true);
}

qint16 DlgIgcImport::utcOffsetMode() const { return static_cast<qint16>(utcMode_->text().toInt()); }

void DlgIgcImport::setUtcOffsetMode(qint16 mode) {
    utcMode_->setText(QString::number(mode));
    utc_->setActive(mode != 0);
    utc_->setNegativ(mode < 0);
    utc_->updateBackground(true);
}

void DlgIgcImport::fieldPut(const QString& field, const QVariant& value) {
    if (field.compare(QLatin1String("UTCOFFSETMODE"), Qt::CaseInsensitive) == 0)
        utcMode_->setText(QString::number(value.toInt()));
}

void DlgIgcImport::pshOk() {
    std::shared_ptr<Config> config = currentConfig();
    IgcImportOptions& r = result_;
    r.utcOffset = utc_->selectedTime().left(5);
    r.utcOffsetMode = utcOffsetMode();
    r.countryCode = country_->currentData().toString();
    r.area = area_->currentText();
    r.start = start_->currentText();
    r.land = land_->currentText();
    r.pilot = pilot_->currentText();
    r.wing = wing_->currentText();
    r.harness = harness_->currentText();
    r.climate = climate_->toPlainText();
    r.startArt = startArt_->currentData().toString();
    r.windSpeed = windSpeed_->text().toInt();
    r.windBearing = qRound(string2Bearing(windBearing_->currentText()));
    r.thermikFlug = thermik_->isChecked();
    r.tandem = tandem_->isChecked();
    r.walkAndFly = walkAndFly_->isChecked();
    if (config) {
        config->utcOffset = r.utcOffset;
        config->utcOffsetMode = static_cast<qint16>(r.utcOffsetMode);
        config->baroCalcInterval = qMax(1, baroInterval_->text().toInt());
        config->igcCountryCode = r.countryCode;
        config->igcArea = r.area;
        config->igcStart = r.start;
        config->igcLand = r.land;
        config->igcPilot = r.pilot;
        config->igcWing = r.wing;
        config->igcHarness = r.harness;
        config->igcClimate = r.climate;
        config->igcStartArt = r.startArt;
        config->igcThermikFlug = r.thermikFlug;
        config->igcTandem = r.tandem;
        config->igcWalkAndFly = r.walkAndFly;
        // The interval is in force for the files about to be read.
        settingsChanged();
    }
    ok_ = true;
    done(1);
}

void DlgIgcImport::pshCancel() {
    ok_ = false;
    DlgDialogWindow::pshCancel();
}

void DlgIgcImport::pshReset() {
    for (QComboBox* box : {area_, start_, land_, pilot_, wing_, harness_, windBearing_})
        box->setEditText(QString());
    windSpeed_->clear();
    climate_->clear();
    setComboText(startArt_, QString());
}

std::optional<IgcImportOptions> askIgcImportDefaults(const IgcImportOptionsRequest& request) {
    QWidget* owner = askingWindow(nullptr);
    DlgIgcImport dialog(owner);
    if (const auto& raw = request.firstRawFlight) {
        if (raw->utcOffsetMode() == 0)
            dialog.utcControl()->setVisible(false);
        else
            dialog.utcControl()->setEnabled(false);
        dialog.setUtcOffsetMode(static_cast<qint16>(raw->utcOffsetMode()));
        dialog.setUtcOffset(raw->utcOffset());
    }
    if (request.remaining > 0)
        dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" (") +
                              QString::number(request.remaining) + QLatin1Char(')'));
    if (owner) winCentre(&dialog);
    dialog.exec();
    if (!dialog.ok()) return std::nullopt;
    return dialog.result();
}

}  // namespace vs
