#pragma once
// DLGUPLOAD: the contest upload settings (DHV-XC and XContest logins, pilot, glider class
// and certification, the servers' addresses, the contest of the selection upload), edited in
// the settings object on OK. The passwords are shown masked and stay in the keychain.
//
//   DlgUpload dialog(mainWindow, *currentConfig());
//   if (dialog.exec() == QDialog::Accepted) config->writeToFile();
//
// Bound to one flight's track instead, the same form names the IGC file and its OK takes
// the values and hands the track with the chosen contest to the sender. It stays open beside
// the main window, so it fills in from the current settings object and writes its OK into the
// one current then (the settings dialog may have replaced it meanwhile):
//
//   auto* d = new DlgUpload(mainWindow, {name, igcText});
//   d->setSend([](const UploadTrack& track, int target) {...});
//   d->show();

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vs {

class Config;

// One flight's track: the IGC file name without extension and the file's text.
struct UploadTrack {
    QString name;
    QString igcText;
};

class DlgUpload : public QDialog {
    Q_OBJECT
public:
    using Send = std::function<void(const UploadTrack& track, int target)>;

    DlgUpload(QWidget* owner, Config& config);
    DlgUpload(QWidget* owner, UploadTrack track);

    // The track the form uploads; none for the settings form.
    const std::optional<UploadTrack>& track() const { return track_; }
    // What OK of the track form does once the values are taken (target 0 DHV-XC, 1 XContest).
    void setSend(Send send) { send_ = std::move(send); }

    // The OK button's caption (the menu's settings command shows text 10021 there).
    void setOkCaption(const QString& caption);
    // POSITIV: TRUE once OK took the values.
    bool positiv() const { return positiv_; }

    QLineEdit* dhvServerEdit() const { return dhvServer_; }
    QLineEdit* dhvPasswordEdit() const { return dhvPassword_; }
    QLineEdit* firstNameEdit() const { return firstName_; }
    QPushButton* okButton() const { return ok_; }
    QComboBox* targetBox() const { return target_; }

    void pshOk();

private:
    void build();

    // The object edited; none: the current settings object at the time.
    Config* config_ = nullptr;
    std::optional<UploadTrack> track_;
    Send send_;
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
