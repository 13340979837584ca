#pragma once
// SLEFILE and its family: a one-line edit for a file name with a small square "..."
// button at its right edge that opens the file dialog.
//
// The class decides the dialog: initialDir() (the folder it opens in), fileMask() (the
// mask and its description), dialogCaption() and modifyResult() (what the edit stores of
// the chosen path). SleFile stores the file name without folder:
//
//   auto* igc = new vs::SleIgcFile(this);
//   igc->setGeometry(x, y, 200, 22);   // the button takes the right end
//
// The dialog goes through the installed UiServices (foundation/ui_services.h).

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace vs {

class SleFile;

// SLEFILEBUTTON: the "..." button of a file-name edit.
class SleFileButton : public QPushButton {
    Q_OBJECT
public:
    SleFileButton(QWidget* owner, SleFile* edit);
    SleFile* edit() const { return edit_; }

private:
    SleFile* edit_;
};

class SleFile : public QLineEdit {
    Q_OBJECT
public:
    // The edit and its button are children of the owner.
    explicit SleFile(QWidget* owner);
    ~SleFile() override;

    // Places the pair in the rectangle: the edit takes width - height - 1, the square
    // button stands right of it.
    void setFullGeometry(const QRect& rect);
    // The edit's width plus the button's.
    int fullWidth() const;
    // Moves, hides and shows the edit together with its button.
    void moveTo(const QPoint& topLeft);
    void hideAll();
    void showAll();
    SleFileButton* button() const { return button_; }

    // The folder the dialog opens in ("%EXE" stands for the program folder); empty: the
    // dialog's own choice. SleFile: the data folder.
    virtual QString initialDir() const;
    // The mask ("*.IGC", several separated by ";") and its description.
    virtual QPair<QString, QString> fileMask() const;
    virtual QString dialogCaption() const;
    // What the edit stores of the chosen path: SleFile keeps the file name only.
    virtual QString modifyResult(const QString& path) const;

    // The button's click: the file dialog; a chosen file becomes the edit's text, a
    // cancelled dialog changes nothing. A file of another folder than the flight-file folder
    // whose name a different file there has already is refused with a word.
    void browse();

    // The whole path of the file last chosen with the button outside the flight-file folder,
    // while the edit names it (name): the file the owner takes into that folder along with
    // the name. Empty otherwise.
    QString chosenElsewhere(const QString& name) const;
    void forgetChosen() { chosen_.clear(); }

private:
    QPointer<SleFileButton> button_;
    QString chosen_;
};

// IGC files, opening in the settings' IGC folder.
class SleIgcFile : public SleFile {
    Q_OBJECT
public:
    using SleFile::SleFile;
    QString initialDir() const override;
    QPair<QString, QString> fileMask() const override;
};

class SleKmlFile : public SleFile {
    Q_OBJECT
public:
    using SleFile::SleFile;
    QPair<QString, QString> fileMask() const override;
};

// Programs; the whole path is stored.
class SleExeFile : public SleFile {
    Q_OBJECT
public:
    using SleFile::SleFile;
    QPair<QString, QString> fileMask() const override;
    QString dialogCaption() const override;
    QString modifyResult(const QString& path) const override { return path; }
};

// Pictures, opening in the program's customer folder.
class SleImageFile : public SleFile {
    Q_OBJECT
public:
    using SleFile::SleFile;
    QString initialDir() const override;
    QPair<QString, QString> fileMask() const override;
};

// The Qt file-dialog filter of a mask: "IGC-Dateien (*.IGC *.igc)"; every pattern also in
// small letters, since Linux file names keep their case.
QString fileDialogFilter(const QPair<QString, QString>& mask);

}  // namespace vs
