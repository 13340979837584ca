#pragma once
// DLGOVERLAYS: the overlay dialog. Lists the overlays with a tick for the active ones,
// imports overlay files (load command, or files dropped on the dialog) and deletes
// overlays. It works on one copy of the ticks: an import or a delete rebuilds the rows from
// the manager and keeps the ticks given so far; OK hands that copy back, Cancel leaves the
// caller's entries as they were (imports and deletes stay done).
//
//   OverlayEntries entries = manager.overlays();
//   if (chooseOverlays(window, manager, entries)) ... store the ticked names ...
//
// User-interface thread only.

#include <QStringList>
#include <memory>

#include "airspace/overlay_manager.h"
#include "ui/dialog_window.h"

class QTableWidget;

namespace vs {

class CommandRegistry;
class Menzul;

class DlgOverlays : public DlgDialogWindow {
    Q_OBJECT
public:
    // The file kinds the dialog imports.
    static const QStringList& extensions();

    DlgOverlays(QWidget* owner, OverlayManager& manager, const OverlayEntries& entries);
    ~DlgOverlays() override;

    // The working copy (new entries; the overlays themselves are shared).
    const OverlayEntries& entries() const { return entries_; }
    QTableWidget* grid() const { return grid_; }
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

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createMenu();
    void rebuildFromManager();
    void fill();
    OverlayManager& manager_;
    OverlayEntries entries_;
    QTableWidget* grid_;
    std::unique_ptr<Menzul> menu_;
    CommandRegistry* commands_ = nullptr;
    bool selectAll_ = false;
    bool filling_ = false;
};

// SELECTOVERLAYS: shows the dialog modally over a copy of the entries; TRUE with the copy
// written back to entries when ended with OK.
bool chooseOverlays(QWidget* owner, OverlayManager& manager, OverlayEntries& entries);

}  // namespace vs
