#pragma once
// AUSWAHL: asks the user to pick one of a few options, shown as radio buttons under a
// title line, and answers the option's number.
//
//   int n = vs::auswahl(owner, pdbTxt(13682), {pdbTxt(13683), pdbTxt(13684)}, 1);
//   if (n == 0) return;  // Escape or the window closed
//
// The dialog sizes itself to its texts: the widest text sets the width, each option adds
// a row.

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QPushButton;

namespace vs {

// The number 1..N of the option chosen with OK; 0 when the dialog was left another way.
// A default outside 1..N presses no button.
int auswahl(QWidget* owner, const QString& title, const QStringList& options, int defaultNumber);

class DlgAuswahl : public QDialog {
    Q_OBJECT
public:
    DlgAuswahl(QWidget* owner, const QString& title, const QStringList& options,
               int defaultNumber);

    // While open: the default, or minus the option confirmed with OK; after the dialog
    // closed: the answer of auswahl().
    int value() const { return value_; }
    QButtonGroup* group() const { return group_; }
    QPushButton* okButton() const { return ok_; }

    void pshOk();
    void done(int result) override;

private:
    QPushButton* ok_;
    QButtonGroup* group_;
    int value_ = 0;
};

}  // namespace vs
