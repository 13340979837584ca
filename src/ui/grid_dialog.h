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
// grid fills the rest. Grids never snap or dock.

#include <QList>
#include <QVariant>

#include "ui/dialog_window.h"

class QPushButton;
class QTableView;

namespace vs {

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

    // A tool bar above the grid (the grid gives up its height).
    void setToolBar(QWidget* toolBar);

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
    QWidget* toolBar_ = nullptr;
    QList<QPushButton*> buttons_;
    QVariant extra_;
    bool initialised_ = false;
};

}  // namespace vs
