#include "dialogs/settings/thermal_limits_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/config.h"
#include "foundation/call_stack.h"
#include "foundation/strings.h"
#include "foundation/trace.h"
#include "tracks/thermal_limits.h"
#include "ui/form_texts.h"
#include "ui/named_colours.h"

namespace vs {

namespace {
ThermalLimitsEditor& editorRef() {
    static ThermalLimitsEditor editor;
    return editor;
}

std::optional<double> enteredLimit(const QLineEdit* edit) {
    QString text = edit->text().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.isEmpty() ? 0.0 : text.toDouble(&ok);
    if (!text.isEmpty() && !ok) return std::nullopt;
    if (v < 0) return std::nullopt;
    return v;
}

void mark(QLineEdit* edit, bool faulty) {
    QPalette p;
    if (faulty) {
        p = edit->palette();
        p.setColor(QPalette::Base, brushRed());
        p.setColor(QPalette::Text, Qt::black);
    }
    edit->setPalette(p);
}
}  // namespace

DlgThermalLimits::DlgThermalLimits(QWidget* owner)
    : DlgDialogWindow(owner, true), limits_(std::make_shared<ThermalLimits>()) {
    setWindowTitle(formText(12144, QStringLiteral("Grenzwerte der Thermikerkennung")));
    auto* box = new QGroupBox(formText(94008, QStringLiteral("Thermikerkennung")), this);
    group_ = box;
    auto* form = new QFormLayout(box);
    climb_ = new QLineEdit(box);
    climb_->setObjectName(QStringLiteral("odcMinClimbRate"));
    seconds_ = new QLineEdit(box);
    seconds_->setObjectName(QStringLiteral("odcMinSeconds"));
    gain_ = new QLineEdit(box);
    gain_->setObjectName(QStringLiteral("odcMinGain"));
    off_ = new QCheckBox(formText(94012, QStringLiteral("Thermikerkennung ausschalten")), box);
    off_->setObjectName(QStringLiteral("odcSuppress"));
    form->addRow(formText(94009, QStringLiteral("Min. Steigen (m/s)")), climb_);
    form->addRow(formText(94010, QStringLiteral("Min. Dauer (s)")), seconds_);
    form->addRow(formText(94011, QStringLiteral("Min. Höhengewinn (m)")), gain_);
    form->addRow(off_);
    connect(off_, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* e : {climb_, seconds_, gain_}) e->setEnabled(!on);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { pshOk(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgThermalLimits::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(buttons);
    fillControls();
}

void DlgThermalLimits::setThermalLimits(const std::shared_ptr<const ThermalLimits>& limits) {
    limits_ = limits ? limits->copy() : std::make_shared<ThermalLimits>();
    fillControls();
}

void DlgThermalLimits::fillControls() {
    if (!limits_) return;
    climb_->setText(QString::number(limits_->minClimbRate, 'f', 2));
    seconds_->setText(QString::number(limits_->minSeconds));
    gain_->setText(QString::number(limits_->minGain));
    off_->setChecked(limits_->suppress());
}

bool DlgThermalLimits::takeValues() {
    if (!limits_) limits_ = std::make_shared<ThermalLimits>();
    if (off_->isChecked()) {
        limits_->setSuppress(true);
        return true;
    }
    const auto climb = enteredLimit(climb_);
    const auto seconds = enteredLimit(seconds_);
    const auto gain = enteredLimit(gain_);
    mark(climb_, !climb);
    mark(seconds_, !seconds);
    mark(gain_, !gain);
    if (!climb || !seconds || !gain) return false;
    limits_->minClimbRate = *climb;
    limits_->minSeconds = static_cast<qint64>(*seconds);
    limits_->minGain = static_cast<qint64>(*gain);
    return true;
}

void DlgThermalLimits::pshOk() {
    if (!takeValues()) return;
    endDialog(1);
}

void DlgThermalLimits::pshCancel() {
    limits_.reset();
    DlgDialogWindow::pshCancel();
}

void setThermalLimitsEditor(ThermalLimitsEditor editor) {
    editorRef() = std::move(editor);
}

bool setupThermikErmittlung(QWidget* owner, Config* target, const std::function<void()>& changed) {
    VS_SCOPE("SDILOGBUCH:SETUPTHERMIKERMITTLUNG");
    const bool global = target == nullptr;
    std::shared_ptr<Config> keep;
    if (global) {
        keep = currentConfig();
        target = keep.get();
    }
    auto old = std::dynamic_pointer_cast<ThermalLimits>(target->thermalLimitsErmittlung);
    std::shared_ptr<ThermalLimits> limits = old ? old->copy() : std::make_shared<ThermalLimits>();
    VS_TRACE(limits->asString().value_or(QString()));

    bool confirmed = false;
    if (const ThermalLimitsEditor& editor = editorRef()) {
        confirmed = editor(owner, *limits);
    } else {
        DlgThermalLimits dialog(owner);
        dialog.setThermalLimits(limits);
        dialog.exec();
        confirmed = dialog.thermalLimits() != nullptr;
        if (confirmed) limits = dialog.thermalLimits();
    }
    // A cancelled dialog keeps the pilot's thresholds: falling back to the built-in ones would
    // silently switch thermal detection off and leave the barograms computed with other values.
    if (!confirmed) {
        VS_TRACE(QStringLiteral("FALSE"));
        return false;
    }
    const QString before = old ? old->asString().value_or(QString())
                               : ThermalLimits().asString().value_or(QString());
    const bool result = limits->asString().value_or(QString()) != before;
    target->thermalLimitsErmittlung = limits->copy();
    if (global) {
        if (result && changed) changed();
        target->writeToFile();
    }
    VS_TRACE(result ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return result;
}

}  // namespace vs
