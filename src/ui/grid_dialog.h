#pragma once
// DLGBROWSE: a modal dialog that shows one grid above a row of push buttons, OK and
// Cancel by default; the base of the list dialogs (overlays, update items, flights that
// differ between two logbooks, reference flights).
//
// A subclass fills the hooks; they run once, when the subclass calls postInit() at the
// end of its constructor or else when the dialog is first shown:
//   fillUsing(extra)     the grid's model and columns (again after a change)
//   createMenu()         a context menu
//   setDragDropMode()    drag and drop
//   getButtons()         the bottom-row buttons, rightmost first (the base: OK, Cancel)
//   resizable()          FALSE (the base): a fixed window without minimise and maximise
//
// The buttons stand in the bottom-right corner, 6 pixels apart and from the edges; the
// grid fills the rest. Grids never snap or dock. The subclass's menu (made from its menu
// description, ui/menus) becomes the grid's context menu and its tool bar the dialog's:
// installGridDialogMenu (menu_hooks.h).

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QVariant>

#include "ui/dialog_window.h"

class QPushButton;
class QTableView;

namespace vs {

// Rows of a grid dialog with a tick in the first column, a logic value shown as a check box
// under the check-box picture, and one cell after it.
class TickedRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The rows changed as a whole.
    void refresh();

protected:
    virtual bool ticked(int row) const = 0;
    virtual void setTicked(int row, bool on) = 0;
    // The second column's value of the row for the role.
    virtual QVariant cell(int row, int role) const = 0;
    // The second column's caption.
    virtual QString caption() const { return {}; }
};

class DlgBrowse : public DlgDialogWindow {
    Q_OBJECT
public:
    explicit DlgBrowse(QWidget* owner = nullptr, const QVariant& extra = QVariant());

    // Runs the hooks and lays the window out; only the first call does anything.
    void postInit();

    QTableView* browser() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QList<QPushButton*> buttons() const { return buttons_; }

    virtual bool resizable() const { return false; }
    bool dockable() const override { return false; }
    virtual QList<QPushButton*> getButtons();
    virtual void fillUsing(const QVariant& extra);
    virtual void createMenu() {}
    virtual void setDragDropMode() {}

    // Frame styles: 0 no border, 1 sizing border, 2 thin fixed border; other kinds change
    // nothing.
    void enableBorder(int kind = 1);
    bool enableMinBox(bool on = true);
    bool enableMaxBox(bool on = true);

    // A bar above the grid, its menu's tool bar or a line of text (the grid gives up its
    // height); the dialog takes it.
    void setToolBar(QWidget* toolBar);
    QWidget* toolBar() const { return toolBar_; }

    void pshOk() { done(1); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void adjust();

private:
    void setFlagKeepingShown(Qt::WindowType flag, bool on);

    QTableView* grid_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPointer<QWidget> toolBar_;
    QList<QPushButton*> buttons_;
    QVariant extra_;
    bool initialised_ = false;
};

}  // namespace vs
