#pragma once
// PERSISTENTBOX: a message or yes/no question with a "do not show again" tick box that
// remembers the user's last answer per box name, so that a box the user switched off
// still answers what the user last gave. DLGFIXEDFONT: a long text in a fixed-pitch font.
//
//   if (vs::persistentBox(pdbTxt(13600), caption, QStringLiteral("ImportPlaces"), 36))
//       ...  // Yes
//
// The last answers live in the settings (UiSettings::messageBoxes, pairs {"vsr__" + box
// name in upper case, answer code}); the switched-off state is a registry value of the
// same name under kDontShowAgainKey (foundation/message_boxes.h), kept in "registry.ini"
// in the data folder. The box itself goes through the installed UiServices.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vs {

// boxType: 36 (Yes and No, question icon), 16 (OK, stop icon) or 0 (OK); anything else
// counts as 0. An empty box name shows a plain box without tick box or memory. reset
// forgets this box's answer and its switched-off state before it is shown (the answer
// given then is remembered). TRUE when the answer is Yes.
bool persistentBox(const QString& text, const QString& title, const QString& boxName,
                   int boxType, bool reset = false);

// The key of a box's remembered answer and switched-off state.
QString persistentBoxKey(const QString& boxName);

class DlgFixedFont : public QDialog {
    Q_OBJECT
public:
    explicit DlgFixedFont(QWidget* owner = nullptr);
    void setText(const QString& text);
    QString text() const;
    void pshOk() { done(0); }
    QPlainTextEdit* textControl() const { return text_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* ok_;
    QPlainTextEdit* text_;
};

// FIXEDMESSAGEBOX on Qt widgets: the window with that caption and text, modal.
void showFixedFontBox(QWidget* owner, const QString& caption, const QString& text);

}  // namespace vs
