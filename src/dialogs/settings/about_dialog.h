#pragma once
// DLGABOUT: the about box: the program's name and version, what it is for, and the
// libraries it is built on with their licences.

#include <QStringList>

#include "ui/dialog_window.h"

class QLabel;

namespace vs {

// One library the program uses, with its licence.
struct LibraryLicence {
    QString name;
    QString version;  // empty when the build does not know it
    QString licence;
};
QList<LibraryLicence> usedLibraries();

class DlgAbout : public DlgDialogWindow {
    Q_OBJECT
public:
    explicit DlgAbout(QWidget* owner = nullptr);
    QLabel* versionLabel() const { return version_; }
    QString licencesText() const;

private:
    QLabel* version_;
};

}  // namespace vs
