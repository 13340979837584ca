#include "ui/one_value_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "foundation/texts.h"
#include "ui/form_texts.h"
#include "ui/geometry.h"
#include "ui/window_snapping.h"

namespace vs {

QString getOneValue(QWidget* owner, const QString& label, const QString& initial,
                    const QString& caption, bool mandatory, const QString& picture,
                    bool passwordMode) {
    DlgOneValue dialog(owner);
    dialog.setMandatory(mandatory);
    dialog.setWindowTitle(caption.isEmpty() ? pdbTxt(20003) : caption);
    QString text = label.isEmpty() ? pdbTxt(20004) : label;
    if (mandatory) text += QLatin1Char(' ') + pdbTxt(20004);
    dialog.setLabel(text);
    dialog.setEntry(initial);
    if (!picture.isEmpty()) dialog.setPicture(picture);
    dialog.setPasswordMode(passwordMode);
    winCentre(&dialog);
    dialog.exec();
    return dialog.textValue();
}

DlgOneValue::DlgOneValue(QWidget* owner)
    : QDialog(owner),
      entry_(new QLineEdit(this)),
      cancel_(new QPushButton(formText(10076, QStringLiteral("Abbrechen")), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      label_(new QLabel(formText(20002, QStringLiteral("Bitte geben Sie einen Wert ein:")), this)),
      passwordEntry_(new QLineEdit(this)) {
    setWindowTitle(pdbTxt(20003));
    // The form "dlgOneValue_VO", 332 x 68 dialog units; the edit and the buttons are at
    // least as high as the font needs.
    const QFont f = font();
    int width = dluToPixelsX(332, f);
    const int editHeight = std::max(dluToPixelsY(12, f), entry_->sizeHint().height());
    const int buttonHeight = std::max(dluToPixelsY(12, f), ok_->sizeHint().height());
    const int labelHeight = std::max(dluToPixelsY(13, f), label_->sizeHint().height());
    const int gap = dluToPixelsY(4, f);
    int y = dluToPixelsY(9, f);
    label_->setGeometry(dluToPixelsX(5, f), y, dluToPixelsX(319, f), labelHeight);
    y += labelHeight + gap;
    entry_->setGeometry(dluToPixelsX(4, f), y, dluToPixelsX(320, f), editHeight);
    passwordEntry_->setGeometry(entry_->geometry());
    y += editHeight + gap;
    const int okWidth = std::max(dluToPixelsX(54, f), ok_->sizeHint().width());
    const int cancelWidth = std::max(dluToPixelsX(53, f), cancel_->sizeHint().width());
    const int right = dluToPixelsX(324, f);
    ok_->setGeometry(right - okWidth, y, okWidth, buttonHeight);
    cancel_->setGeometry(right - okWidth - dluToPixelsX(20, f) - cancelWidth, y, cancelWidth,
                         buttonHeight);
    width = std::max(width, right + dluToPixelsX(8, f));
    setFixedSize(width, std::max(dluToPixelsY(68, f), y + buttonHeight + gap));

    passwordEntry_->setEchoMode(QLineEdit::Password);
    passwordEntry_->hide();
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &DlgOneValue::pshOk);
    connect(cancel_, &QPushButton::clicked, this, &DlgOneValue::pshCancel);
}

void DlgOneValue::setMandatory(bool mandatory) {
    mandatory_ = mandatory;
    cancel_->setVisible(!mandatory);
}

void DlgOneValue::setLabel(const QString& text) { label_->setText(text); }

void DlgOneValue::setPicture(const QString& inputMask) { entry_->setInputMask(inputMask); }

void DlgOneValue::setEntry(const QString& text) { entry_->setText(text); }

void DlgOneValue::setPasswordMode(bool on) {
    passwordMode_ = on;
    passwordEntry_->setGeometry(entry_->geometry());
    entry_->setVisible(!on);
    passwordEntry_->setVisible(on);
    valueField()->setFocus();
}

QString DlgOneValue::textValue() const { return confirmed_ ? valueField()->text() : QString(); }

void DlgOneValue::pshOk() {
    if (mandatory_ && valueField()->text().isEmpty()) return;
    confirmed_ = true;
    done(1);
}

void DlgOneValue::pshCancel() {
    if (mandatory_) return;
    confirmed_ = false;
    done(0);
}

void DlgOneValue::reject() {
    // Escape and the close button leave without a value, also a mandatory one.
    confirmed_ = false;
    done(0);
}

}  // namespace vs
