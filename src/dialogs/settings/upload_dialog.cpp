// The contest upload settings dialog.

#include "dialogs/settings/upload_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/config.h"
#include "foundation/texts.h"
#include "ui/form_texts.h"

namespace vs {

namespace {

QLineEdit* lineEdit(QWidget* parent, const QString& value, bool password = false) {
    auto* edit = new QLineEdit(value, parent);
    if (password) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QSpinBox* spinBox(QWidget* parent, int value, int maximum) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, maximum);
    box->setValue(value);
    return box;
}

}  // namespace

DlgUpload::DlgUpload(QWidget* owner, Config& config) : QDialog(owner), config_(&config) { build(); }

DlgUpload::DlgUpload(QWidget* owner, UploadTrack track) : QDialog(owner), track_(std::move(track)) {
    build();
}

void DlgUpload::build() {
    const std::shared_ptr<Config> current = config_ ? nullptr : currentConfig();
    const Config& config = config_ ? *config_ : *current;
    setObjectName(QStringLiteral("DLGUPLOAD"));
    setWindowTitle(track_ ? pdbTxt(98096) + QStringLiteral(": ") + track_->name : pdbTxt(98096));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    if (track_) {
        auto* trackRow = new QFormLayout;
        auto* name = new QLabel(track_->name, this);
        name->setObjectName(QStringLiteral("IGCNAME"));
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        trackRow->addRow(formText(18470, QStringLiteral("IGC-Datei")), name);
        layout->addLayout(trackRow);
    }

    auto* dhv = new QGroupBox(QStringLiteral("DHV-XC"), this);
    auto* dhvForm = new QFormLayout(dhv);
    dhvServer_ = lineEdit(dhv, config.igcUploadUrl);
    dhvServer_->setPlaceholderText(QStringLiteral("https://…"));
    firstName_ = lineEdit(dhv, config.igcUploadVorname);
    name_ = lineEdit(dhv, config.igcUploadName);
    birth_ = new QDateEdit(config.igcUploadGebDat.isValid() ? config.igcUploadGebDat
                                                           : QDate(1970, 1, 1),
                           dhv);
    birth_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dhvUser_ = lineEdit(dhv, config.igcUploadUser);
    dhvPassword_ = lineEdit(dhv, config.igcUploadPassword, true);
    dhvClass_ = spinBox(dhv, config.igcUploadClass, 9999);
    dhvCertification_ = spinBox(dhv, config.igcUploadCertification, 65535);
    brandId_ = spinBox(dhv, config.igcUploadBrandId, 65535);
    comments_ = new QCheckBox(formText(18390, QStringLiteral("Bemerkungen als Kommentar senden")), dhv);
    comments_->setChecked(config.igcUploadComments);
    dhvForm->addRow(formText(18383, QStringLiteral("Server")), dhvServer_);
    dhvForm->addRow(formText(18384, QStringLiteral("Vorname")), firstName_);
    dhvForm->addRow(formText(18385, QStringLiteral("Name")), name_);
    dhvForm->addRow(formText(18386, QStringLiteral("Geburtsdatum")), birth_);
    dhvForm->addRow(formText(18387, QStringLiteral("Benutzer")), dhvUser_);
    dhvForm->addRow(formText(18388, QStringLiteral("Passwort")), dhvPassword_);
    dhvForm->addRow(formText(18389, QStringLiteral("Klasse")), dhvClass_);
    dhvForm->addRow(formText(18391, QStringLiteral("Zulassung")), dhvCertification_);
    dhvForm->addRow(formText(18392, QStringLiteral("Hersteller-Nr.")), brandId_);
    dhvForm->addRow(comments_);
    layout->addWidget(dhv);

    auto* xc = new QGroupBox(QStringLiteral("XContest"), this);
    auto* xcForm = new QFormLayout(xc);
    xcServer_ = lineEdit(xc, config.igcUploadUrlXContest);
    xcServer_->setPlaceholderText(QStringLiteral("https://…"));
    xcUser_ = lineEdit(xc, config.igcUploadUserXContest);
    xcPassword_ = lineEdit(xc, config.igcUploadPasswordXContest, true);
    xcClass_ = spinBox(xc, config.igcUploadClassXContest, 9999);
    xcCertification_ = spinBox(xc, config.igcUploadCertificationXContest, 65535);
    xcForm->addRow(formText(18383, QStringLiteral("Server")), xcServer_);
    xcForm->addRow(formText(18387, QStringLiteral("Benutzer")), xcUser_);
    xcForm->addRow(formText(18388, QStringLiteral("Passwort")), xcPassword_);
    xcForm->addRow(formText(18389, QStringLiteral("Klasse")), xcClass_);
    xcForm->addRow(formText(18391, QStringLiteral("Zulassung")), xcCertification_);
    layout->addWidget(xc);

    auto* targetRow = new QFormLayout;
    target_ = new QComboBox(this);
    target_->addItems({QStringLiteral("DHV-XC"), QStringLiteral("XContest")});
    target_->setCurrentIndex(config.igcUploadTarget == 1 ? 1 : 0);
    // The track form uploads its one flight to the contest chosen here.
    targetRow->addRow(track_ ? formText(18471, QStringLiteral("Hochladen nach"))
                             : formText(18393, QStringLiteral("Hochladen aller Flüge nach")),
                      target_);
    layout->addLayout(targetRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(formText(18394, QStringLiteral("Hochladen")));
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgUpload::pshOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void DlgUpload::setOkCaption(const QString& caption) { ok_->setText(caption); }

void DlgUpload::pshOk() {
    const std::shared_ptr<Config> current = config_ ? nullptr : currentConfig();
    Config& config = config_ ? *config_ : *current;
    config.igcUploadUrl = dhvServer_->text().trimmed();
    config.igcUploadVorname = firstName_->text().trimmed();
    config.igcUploadName = name_->text().trimmed();
    config.igcUploadGebDat = birth_->date();
    config.igcUploadUser = dhvUser_->text().trimmed();
    config.igcUploadPassword = dhvPassword_->text();
    config.igcUploadClass = dhvClass_->value();
    config.igcUploadCertification = dhvCertification_->value();
    config.igcUploadBrandId = static_cast<quint16>(brandId_->value());
    config.igcUploadComments = comments_->isChecked();
    config.igcUploadUrlXContest = xcServer_->text().trimmed();
    config.igcUploadUserXContest = xcUser_->text().trimmed();
    config.igcUploadPasswordXContest = xcPassword_->text();
    config.igcUploadClassXContest = xcClass_->value();
    config.igcUploadCertificationXContest = xcCertification_->value();
    config.igcUploadTarget = static_cast<quint32>(target_->currentIndex());
    positiv_ = true;
    accept();
    if (track_ && send_) send_(*track_, target_->currentIndex());
}

bool runUploadSettingsDialog(QWidget* owner, Config& config, bool upload) {
    DlgUpload dialog(owner, config);
    if (!upload) dialog.setOkCaption(QStringLiteral("OK"));
    dialog.exec();
    return dialog.positiv();
}

}  // namespace vs
