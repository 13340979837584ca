#pragma once
// DLGUPLOAD: the contest upload settings (DHV-XC and XContest logins, pilot, glider class
// and certification, the servers' addresses, the contest of the selection upload), edited in
// the settings object on OK. The passwords are shown masked and stay in the keychain.
//
//   DlgUpload dialog(mainWindow, *currentConfig());
//   if (dialog.exec() == QDialog::Accepted) config->writeToFile();

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vs {

class Config;

class DlgUpload : public QDialog {
    Q_OBJECT
public:
    DlgUpload(QWidget* owner, Config& config);

    // The OK button's caption (the menu's settings command shows text 10021 there).
    void setOkCaption(const QString& caption);
    // POSITIV: TRUE once OK took the values.
    bool positiv() const { return positiv_; }

    QLineEdit* dhvServerEdit() const { return dhvServer_; }
    QLineEdit* dhvPasswordEdit() const { return dhvPassword_; }
    QLineEdit* firstNameEdit() const { return firstName_; }
    QPushButton* okButton() const { return ok_; }

    void pshOk();

private:
    Config& config_;
    bool positiv_ = false;
    QLineEdit* dhvServer_;
    QLineEdit* firstName_;
    QLineEdit* name_;
    QDateEdit* birth_;
    QLineEdit* dhvUser_;
    QLineEdit* dhvPassword_;
    QSpinBox* dhvClass_;
    QSpinBox* dhvCertification_;
    QSpinBox* brandId_;
    QCheckBox* comments_;
    QLineEdit* xcServer_;
    QLineEdit* xcUser_;
    QLineEdit* xcPassword_;
    QSpinBox* xcClass_;
    QSpinBox* xcCertification_;
    QComboBox* target_;
    QPushButton* ok_;
};

// SETUPOLC's dialog: shown modally over the owner; TRUE when confirmed.
bool runUploadSettingsDialog(QWidget* owner, Config& config, bool upload);

}  // namespace vs
