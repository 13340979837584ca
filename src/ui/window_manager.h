#pragma once
// What the main window does for the tool windows: the registry of open dialogs, docking,
// the settled-move report with magnetic snapping, the saved window layouts, and the
// window in front. The main window creates one WindowManager for itself at construction;
// dialogs reach it through windowManager().
//
//   auto* manager = new vs::WindowManager(this);   // in the main window's constructor
//   ...  manager->saveLayout();  manager->restoreLayout();
//
// Docking: a docked window keeps its offset to the main window's right and top edges
// (its lower-left corner relative to the main window's top-right corner, y up) and
// follows the main window when that moves or is resized, while the main window is shown,
// neither maximised nor minimised, and magnetic windows are on.
//
// Restoring a layout reopens dialogs that are not open through a fixed table of
// restorable dialog classes (registerRestorableDialog); a class name read from the
// settings is only a key into that table, never called as a method.
//
// Window placement needs X11 (or XWayland); see geometry.h.
// User-interface thread only.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>

#include "ui/dialog_group.h"
#include "ui/dialog_layout.h"

class QWidget;

namespace vs {

class DialogWindowAbstract;

enum class ChildModify { Move, Resize };

class WindowManager : public QObject {
    Q_OBJECT
public:
    // Installs itself as windowManager() for its lifetime.
    explicit WindowManager(QWidget* mainWindow);
    ~WindowManager() override;

    QWidget* mainWindow() const { return main_; }
    DialogGroup& dialogGroup() { return group_; }

    // DOCKWINDOW: adds the window to the docked list (or renews its entry) with its offset
    // from the main window's top-right corner and the sizes of now; then recalc.
    QWidget* dockWindow(QWidget* window);
    QWidget* undockWindow(QWidget* window);
    bool isDocked(const QWidget* window) const;
    QList<QWidget*> dockedWindows() const;
    // Puts every docked window back at its offset from the main window.
    void realignDockedWindows();

    // PROCESSCHILDMODIFY: the settled move or resize of a dialog. Ignored for a dialog that
    // is maximised, minimised, hidden or not dockable. Otherwise the dialog is undocked
    // and, while magnetic windows are on, snapped to the main window and to the docked
    // windows; a snap that changed something sounds the docking signal.
    virtual void processChildModify(DialogWindowAbstract* dialog, ChildModify kind);

    // SAVELAYOUT: the main window's and every restorable dialog's placement under the
    // screen key (an existing entry for the key is replaced), then the settings are
    // written.
    void saveLayout(const QString& key = currentScreenKey());
    // RESTORELAYOUT: applies the layouts saved under the screen key; FALSE when there are
    // none for it.
    bool restoreLayout(const QString& key = currentScreenKey());
    // CLOSERESTORABLESUBWINDOWS.
    void closeRestorableSubWindows();

    // Opens (or finds) the dialog of a restorable class under a registry name and answers
    // it, shown; null when it cannot be opened.
    using DialogOpener = std::function<QWidget*(const QString& name)>;
    // Enters a class into the table of restorable dialogs (class name as registryClassName
    // gives it). Each window module registers its own restorable dialogs.
    static void registerRestorableDialog(const QString& className, DialogOpener opener);
    static void unregisterRestorableDialog(const QString& className);

    // TOPMOSTWINDOW: the dialog that is in front, or null.
    QWidget* topmostWindow() const { return topmost_; }
    void setTopmostWindow(QWidget* window) { topmost_ = window; }
    bool isTopmostWindow(const QWidget* window) const { return window && topmost_ == window; }
    // CLOSING: TRUE while the main window closes.
    bool closing() const { return closing_; }
    void setClosing(bool closing) { closing_ = closing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Docked {
        QPointer<QWidget> window;
        QPoint offset;  // lower-left corner relative to the main window's top-right, y up
        QSize mainSize;
        QSize size;
    };
    QPoint mainTopRight() const;
    QWidget* findDialog(const QString& name) const;

    QWidget* main_;
    DialogGroup group_;
    QList<Docked> docked_;
    QPointer<QWidget> topmost_;
    bool closing_ = false;
    bool realignPending_ = false;  // a move or resize of the main window waits to be followed
};

// The main window's manager; null while there is none.
WindowManager* windowManager();

// DOCKWINDOW of a window other windows snap to: the main window docks the snapped window
// itself, a DlgDialogWindow forwards to the main window; any other window ignores it.
void dockOnto(QWidget* target, QWidget* window);

}  // namespace vs
