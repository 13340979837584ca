#include "ui/menus/menu_hooks.h"

#include <QBoxLayout>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableView>

#include "ui/grid_dialog.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_toolbar.h"

namespace vs {

namespace {
void takeShortcuts(QWidget* window, MyVoMenu* menu) {
    window->addActions(menu->itemActions());
    menu->accelerator();
}
}  // namespace

void installMenu(QWidget* window, MyVoMenu* menu) {
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!menu) {
        if (main)
            main->setMenuWidget(nullptr);
        else if (window->layout() && window->layout()->menuBar())
            delete window->layout()->menuBar();
        return;
    }
    QMenuBar* bar = menu->createMenuBar(window);
    if (main) {
        main->setMenuBar(bar);
    } else if (QLayout* layout = window->layout()) {
        delete layout->menuBar();
        layout->setMenuBar(bar);
    }
    takeShortcuts(window, menu);
}

void installContextMenu(QWidget* owner, MyVoMenu* menu) {
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(owner, &QWidget::customContextMenuRequested, menu,
                     [owner, menu](const QPoint& pos) { menu->showAsPopup(owner->mapToGlobal(pos)); });
    takeShortcuts(owner, menu);
}

MyToolbar* installToolbar(QWidget* window, MyVoMenu* menu) {
    MyToolbar* toolbar = menu->toolbar();
    if (!toolbar) return nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        main->addToolBar(Qt::TopToolBarArea, toolbar);
    } else if (auto* box = qobject_cast<QBoxLayout*>(window->layout())) {
        box->insertWidget(0, toolbar);
    } else {
        toolbar->setParent(window);
    }
    return toolbar;
}

MyToolbar* installGridDialogMenu(DlgBrowse& dialog, MyVoMenu* menu) {
    installContextMenu(&dialog, menu);
    // The grid asks for its menu itself, at a place in its viewport.
    QTableView* grid = dialog.browser();
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                     [grid, menu](const QPoint& pos) { menu->showAsPopup(grid->viewport()->mapToGlobal(pos)); });
    MyToolbar* toolbar = menu->toolbar();
    if (toolbar) dialog.setToolBar(toolbar);
    return toolbar;
}

}  // namespace vs
