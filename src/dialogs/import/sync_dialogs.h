#pragma once
// The synchronisation dialogs: DLGSYNC3, where the user picks the other copy of the
// logbook (cloud folder, any folder, USB stick), what goes along and the default
// direction; and DLGSYNC3DIFF, the list of differing flights whose actions the user
// changes before the logbook carries them out.
//
//   SyncDialogHooks hooks{...};          // the main window's three synchronisations
//   DlgSync3 dialog(mainWindow, hooks);
//   dialog.exec();
//
// installSyncDifferenceDialog() makes DLGSYNC3DIFF the logbook's difference dialog.

#include <QAbstractTableModel>
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

#include <memory>

#include "logbook/logbook_sync.h"
#include "ui/dialog_window.h"
#include "ui/grid_dialog.h"
#include "ui/html_table_builder.h"

class QCheckBox;
class QPushButton;
class QTableView;

namespace vs {

class CommandRegistry;
class Menzul;
class MyToolbar;

// What the dialog knows of the targets when it opens; tests set their own.
struct SyncTargets {
    bool runningFromRemovable = false;
    bool usbDrivePresent = false;
    bool cloudFolderPresent = false;
};
SyncTargets probeSyncTargets();
using SyncTargetProbe = std::function<SyncTargets()>;
void setSyncTargetProbe(SyncTargetProbe probe);  // empty: the system's

// The main window's synchronisations (SYNCHDROPBOX, SYNCHPATH, SYNCHUSB); each reads the
// direction and the options from the settings.
struct SyncDialogHooks {
    std::function<void()> synchDropbox;
    std::function<void()> synchPath;
    std::function<void()> synchUsb;
};

class DlgSync3 : public DlgDialogWindow {
    Q_OBJECT
public:
    DlgSync3(QWidget* owner, SyncDialogHooks hooks);

    int modus() const { return modus_; }
    int setModus(int mode);
    // The options as the settings held them when the dialog opened.
    bool updateProgram() const { return updateProgram_; }
    bool copyImages() const { return copyImages_; }
    bool copyOverlays() const { return copyOverlays_; }

    void pshDropbox();
    void pshFolder();
    void pshUsb();
    void pshModus();

    QPushButton* dropboxButton() const { return dropbox_; }
    QPushButton* usbButton() const { return usb_; }
    QPushButton* folderButton() const { return folder_; }
    QPushButton* modusButton() const { return modusButton_; }
    QCheckBox* copyFilesBox() const { return chkFiles_; }
    QCheckBox* copyImagesBox() const { return chkImages_; }
    QCheckBox* copyOverlaysBox() const { return chkOverlays_; }

private:
    void updateCheckBoxes();
    void updateConfig();
    void finish(const std::function<void()>& synchronise);

    SyncDialogHooks hooks_;
    QPushButton* dropbox_ = nullptr;
    QPushButton* usb_ = nullptr;
    QPushButton* folder_ = nullptr;
    QCheckBox* chkFiles_ = nullptr;
    QCheckBox* chkImages_ = nullptr;
    QCheckBox* chkOverlays_ = nullptr;
    QPushButton* modusButton_ = nullptr;
    bool updateProgram_ = false;
    bool copyImages_ = false;
    bool copyOverlays_ = false;
    int modus_ = 0;
};

// The rows of the difference list, edited in place in the caller's list.
class SyncDifferenceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SyncDifferenceModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void setList(QList<SyncDifference>* list);
    QList<SyncDifference>* list() const { return list_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The next action of a row along its kind's cycle (both sides 1, 2, 5, 0; only here
    // 1, 3, 0; only there 2, 4, 0); a value off the cycle stays.
    static int nextAction(const SyncDifference& row);
    // GETSYNCPICTURE: the picture name of an action; empty for none.
    static QString pictureName(int action);
    // The flight shown and its background: both sides white, only here light green, only
    // there light red.
    static FlightPtr shownFlight(const SyncDifference& row);
    static QColor background(const SyncDifference& row);

    void advance(int row);
    // Sets the action on every row with both flights; TRUE when a row changed.
    bool setAll(int action);

private:
    QList<SyncDifference>* list_ = nullptr;
};

// The two-line flight cell: the copy line in bold, the remarks below, the flag right.
class SyncFlightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class DlgSync3Diff : public DlgBrowse {
    Q_OBJECT
public:
    explicit DlgSync3Diff(QWidget* owner = nullptr);
    ~DlgSync3Diff() override;

    QString target() const { return target_; }
    void setTarget(const QString& target) { target_ = target; }
    // Puts the list on the grid (null: none) and sets the caption by the target.
    void fillUsing(QList<SyncDifference>* list);
    void fillUsing(const QVariant& extra) override;
    // The menu SYNC3MENU: the grid's context menu and the dialog's toolbar.
    void createMenu() override;

    // A click on a row: with shift the properties table, else the next action.
    void cellClick(int row, bool shift);
    // The properties table of a row (no title: nothing to show).
    HtmlTableBuilder propertiesTable(int row) const;
    void pshSetMode(int action);

    SyncDifferenceModel* model() const { return model_; }
    QTableView* grid() const { return browser(); }
    Menzul* menu() const { return menu_.get(); }
    MyToolbar* toolBar() const { return toolBar_; }

private:
    QString target_;
    SyncDifferenceModel* model_;
    CommandRegistry* commands_ = nullptr;
    std::unique_ptr<Menzul> menu_;
    MyToolbar* toolBar_ = nullptr;
};

// The logbook's difference dialog from now on.
void installSyncDifferenceDialog();

}  // namespace vs
