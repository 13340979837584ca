#pragma once
// MYTOOLBAR: the toolbar of a menu. Its buttons are the menu's own actions, laid out by the
// tool positions of the description: entries without a position first, and one separator
// wherever the numbering skips (never first or last). Each button shows its entry's
// picture and tooltip; controls registered with it line up at its right end.

#include <QList>
#include <QToolBar>
#include <utility>

#include "ui/menus/menu_model.h"

namespace vs {

class MyVoMenu;

class MyToolbar : public QToolBar {
    Q_OBJECT
public:
    MyToolbar(const QList<ToolbarEntry>& entries, MyVoMenu& menu);

    // The entries as laid out, with their renumbered tool positions.
    const QList<ToolbarEntry>& description() const { return description_; }
    // {item number, picture number counted from 1} of every button, in order.
    QList<std::pair<int, int>> buttons() const;

    // Puts a control at the right end of the toolbar, after the ones before it.
    void registerToolbarControl(QWidget* control);
    const QList<QWidget*>& toolbarControls() const { return controls_; }

private:
    void myCreate(MyVoMenu& menu);

    QList<ToolbarEntry> description_;
    QList<QWidget*> controls_;
    QList<int> buttonNumbers_;
    QAction* spacer_ = nullptr;
};

}  // namespace vs
