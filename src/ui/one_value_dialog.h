#pragma once
// GETONEVALUE: asks for one line of text in a small modal dialog.
//
//   QString name = vs::getOneValue(owner, pdbTxt(14020), oldName, pdbTxt(14021));
//
// The value can be mandatory (no cancel button; OK needs a text) or typed hidden
// (password mode: the initial value is not shown). Cancel and closing the window answer
// the empty text.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vs {

// An empty label shows text 20004, an empty caption text 20003; a mandatory value adds a
// blank and text 20004 to the label. picture: a Qt input mask for the edit (empty: none).
QString getOneValue(QWidget* owner, const QString& label, const QString& initial = QString(),
                    const QString& caption = QString(), bool mandatory = false,
                    const QString& picture = QString(), bool passwordMode = false);

class DlgOneValue : public QDialog {
    Q_OBJECT
public:
    explicit DlgOneValue(QWidget* owner = nullptr);

    void setMandatory(bool mandatory);
    bool mandatory() const { return mandatory_; }
    void setLabel(const QString& text);
    void setPicture(const QString& inputMask);
    void setEntry(const QString& text);
    // Shows the hidden-text edit in place of the plain one (and focuses it), or back.
    void setPasswordMode(bool on);
    bool passwordMode() const { return passwordMode_; }
    // The value typed, when the dialog was left with OK; empty otherwise.
    QString textValue() const;
    bool confirmed() const { return confirmed_; }

    void pshOk();
    void pshCancel();

    QLineEdit* entry() const { return entry_; }
    QLineEdit* passwordEntry() const { return passwordEntry_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* label() const { return label_; }

public slots:
    void reject() override;

private:
    QLineEdit* valueField() const { return passwordMode_ ? passwordEntry_ : entry_; }

    QLineEdit* entry_;
    QPushButton* cancel_;
    QPushButton* ok_;
    QLabel* label_;
    QLineEdit* passwordEntry_;
    bool mandatory_ = false;
    bool confirmed_ = false;
    bool passwordMode_ = false;
};

}  // namespace vs
