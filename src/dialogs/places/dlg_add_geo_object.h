#pragma once
// DLGADDGEOOBJECT: the common base of the place and the thermal dialog. The main window
// neither snaps nor docks them: they are short questions about one object, put where the
// pilot works.

#include "ui/dialog_window.h"

namespace vs {

class DlgAddGeoObject : public DlgDialogWindow {
    Q_OBJECT
public:
    using DlgDialogWindow::DlgDialogWindow;
    bool dockable() const override { return false; }
};

}  // namespace vs
