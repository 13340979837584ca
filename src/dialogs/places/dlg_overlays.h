#pragma once
// DLGOVERLAYS: the overlay dialog. Lists the overlays with a tick for the active ones,
// imports overlay files (load command, or files dropped on the dialog) and deletes
// overlays. It works on one copy of the ticks: an import or a delete rebuilds the rows from
// the manager and keeps the ticks given so far; OK hands that copy back, Cancel leaves the
// caller's entries as they were and takes the overlays imported in the dialog out again
// (deletes stay done).
//
//   OverlayEntries entries = manager.overlays();
//   if (chooseOverlays(window, manager, entries)) ... store the ticked names ...
//
// User-interface thread only.

#include <QStringList>
#include <memory>

#include "airspace/overlay_manager.h"
#include "ui/grid_dialog.h"

class QTableView;

namespace vs {

class CommandRegistry;
class Menzul;

// The dialog's rows: a tick for the active flag, then the overlay (drawn by its cell).
class OverlayRowsModel : public TickedRowsModel {
    Q_OBJECT
public:
    explicit OverlayRowsModel(const OverlayEntries& entries, QObject* parent = nullptr)
        : TickedRowsModel(parent), entries_(entries) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    OverlayEntries& entries() { return entries_; }
    const OverlayEntries& entries() const { return entries_; }

protected:
    bool ticked(int row) const override { return entries_.at(row)->enabled; }
    void setTicked(int row, bool on) override { entries_[row]->enabled = on; }
    QVariant cell(int row, int role) const override;
    QString caption() const override;

private:
    OverlayEntries entries_;
};

class DlgOverlays : public DlgBrowse {
    Q_OBJECT
public:
    // The file kinds the dialog imports.
    static const QStringList& extensions();

    DlgOverlays(QWidget* owner, OverlayManager& manager, const OverlayEntries& entries);
    ~DlgOverlays() override;

    // The working copy (new entries; the overlays themselves are shared).
    const OverlayEntries& entries() const { return model_->entries(); }
    QTableView* grid() const { return browser(); }
    // The context menu, whose toolbar is the dialog's toolbar.
    Menzul* menu() const { return menu_.get(); }
    CommandRegistry* commands() const { return commands_; }

    // The tick column's caption: ticks all, the next time clears all.
    void captionClick(int column);
    void pshLoad();
    void pshDelete();
    // Imports the file (copied into the overlay folder); TRUE when the rows were rebuilt.
    bool importFile(const QString& file);
    // Dropped files of the accepted kinds are imported in order; others are skipped.
    void dropFiles(const QStringList& files);
    // The overlays this dialog brought in that the manager did not hold before.
    const QStringList& added() const { return added_; }

    // The grid's hooks.
    bool resizable() const override { return true; }
    void fillUsing(const QVariant& extra) override;
    void createMenu() override;
    void setDragDropMode() override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuildFromManager();
    OverlayManager& manager_;
    // The rows: the working copy of the entries.
    OverlayRowsModel* model_;
    std::unique_ptr<Menzul> menu_;
    CommandRegistry* commands_ = nullptr;
    bool selectAll_ = false;
    QStringList added_;
};

// SELECTOVERLAYS: shows the dialog modally over a copy of the entries; TRUE with the copy
// written back to entries when ended with OK. Cancelled, the overlays imported in the
// dialog leave the folder and the manager again.
bool chooseOverlays(QWidget* owner, OverlayManager& manager, OverlayEntries& entries);

}  // namespace vs
