#pragma once
// The two bases of the program's dialogs.
//
// DialogWindowAbstract reports the dialog's moves and resizes to the window manager once
// they have settled (250 ms after the last one), so that the main window can undock it
// and snap it to its own and the docked windows' edges. It declares the hooks of the
// saved window layout (restorable, saveParams, restoreParams), the switch that keeps a
// dialog out of snapping and docking (dockable) and the two flags with which the manager
// silences the settle timers while it moves the dialog itself. When it is destroyed or
// ended it leaves the docked windows and the registry of open dialogs.
//
// DlgDialogWindow is the base of almost every dialog:
//
//   class DlgThermalLimits : public vs::DlgDialogWindow {
//       Q_OBJECT   // the registry files the dialog under its class name
//   public:
//       explicit DlgThermalLimits(QWidget* owner) : DlgDialogWindow(owner, true) { ... }
//       void pshCancel() override { ... own cancel handling ... }
//   };
//
// It shows the program's grey dialog icon, enters the registry of open dialogs, turns
// Escape, the Cancel button (connect it to reject()) and the window's close button into
// pshCancel() (which marks the dialog cancelled and ends it), keeps the minimum size
// (setMinimumSize) and forwards docking requests to the main window. refreshContents()
// is called by name on dialogs kept as named globals whenever the current flight's data
// changes.

#include <QDialog>
#include <climits>
#include <functional>
#include <QPoint>
#include <QVariantList>

class QTimer;

namespace vs {

enum class ChildModify;

class DialogWindowAbstract : public QDialog {
    Q_OBJECT
public:
    // The settle delay of moves and resizes.
    static constexpr int kSettleMs = 250;

    explicit DialogWindowAbstract(QWidget* owner = nullptr, Qt::WindowFlags flags = {});
    ~DialogWindowAbstract() override;

    // Part of the saved window layout, closed by CLOSEALLRESTORABLES. FALSE here.
    virtual bool restorable() const { return false; }
    // The dialog's own settings that the layout keeps; restoreParams() takes them back.
    virtual QVariantList saveParams() const { return {}; }
    virtual void restoreParams(const QVariantList& params);
    // Snapped and docked by the main window. TRUE here.
    virtual bool dockable() const { return true; }
    // The class name the registry files the dialog under and the saved layouts keep: the
    // Qt class name in upper case here. A class that stands for several windows of the
    // layout answers the name of each.
    virtual QString registryClass() const;

    bool suspendMoveTimer() const { return suspendMove_; }
    void setSuspendMoveTimer(bool on) { suspendMove_ = on; }
    bool suspendResizeTimer() const { return suspendResize_; }
    void setSuspendResizeTimer(bool on) { suspendResize_ = on; }

    // ENDDIALOG: leaves the docked windows and the registry at once, then closes the
    // dialog with the result (a modal exec() returns it; a modeless dialog with
    // Qt::WA_DeleteOnClose is deleted).
    void endDialog(int result = 0);

    // While one lives, moves and resizes of the dialog start no settle timer, nor does the
    // window system's late report of the place it was put at; a report still pending from
    // before is dropped, as the dialog is being placed anew.
    class QuietPlacement {
    public:
        explicit QuietPlacement(DialogWindowAbstract* dialog);
        ~QuietPlacement();
        QuietPlacement(const QuietPlacement&) = delete;
        QuietPlacement& operator=(const QuietPlacement&) = delete;

    private:
        DialogWindowAbstract* dialog_;
        bool move_;
        bool resize_;
    };

protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void stopTimers();
    void settled(ChildModify kind);
    void leave();

    QTimer* moveTimer_;    // objectName "moveSettleTimer"
    QTimer* resizeTimer_;  // objectName "resizeSettleTimer"
    bool suspendMove_ = false;
    bool suspendResize_ = false;
    bool left_ = false;
    QPoint quietPos_{INT_MIN, INT_MIN};
    QSize quietSize_{-1, -1};
};

// Runs a change of the window's place or size; a dialog's settle timers stay silent for it
// (QuietPlacement), as it is none of the pilot's.
void placeQuietly(QWidget* window, const std::function<void()>& change);

// The window a box or dialog asked for now belongs to: the modal dialog that is up, else
// the program's active window unless that is a notice, else (a dialog has just closed and the
// window system has not activated the next window yet) the open window activated last, else
// the fallback (the main window). Owned by the main window, it would raise the main window
// over the tool window that asks.
QWidget* askingWindow(QWidget* fallback);
// Keeps the order in which the program's windows are activated, for askingWindow(); the
// program starts it once.
void trackWindowActivation();
// Brings an open tool window to the front, out of the minimised state the pilot may have put
// it in alone, with the keyboard when activate is TRUE; never over the box that holds the
// keyboard or an open notice (raiseInOrder, boxes_in_front.h).
void bringToFront(QWidget* window, bool activate);

// The gate of the work in hand (a command behind its progress box, which lets the windows'
// events through), as the program installs it: TRUE while work is in hand, and then it calls
// the function once the work has ended (unless the context has gone meanwhile). Unset, no
// work is ever in hand.
using WorkInHandGate = std::function<bool(QObject* context, std::function<void()> then)>;
void setWorkInHandGate(WorkInHandGate gate);

class DlgDialogWindow : public DialogWindowAbstract {
    Q_OBJECT
public:
    // A modeless dialog (modal FALSE) is a tool window: the window system keeps it above
    // the main window (boxes_in_front.h); it has the minimise and maximise boxes and is
    // minimised alone, the main window stays; minimising the main window takes it along. It
    // is deleted when it closes, as the window system's modeless dialogs are. A modal one
    // stays above the windows it blocks and belongs to its creator.
    explicit DlgDialogWindow(QWidget* owner = nullptr, bool modal = true);

    // TRUE once the dialog was cancelled (pshCancel of this base ran).
    bool cancelled() const { return cancelled_; }

    // The current flight's data changed.
    Q_INVOKABLE virtual void refreshContents() {}

    // Escape, the Cancel button and the close button: marks the dialog cancelled and ends
    // it with 0. Dialogs with their own cancel handling override it.
    virtual void pshCancel();

    // Forwarded to the main window (the window that snapped onto this one docks there).
    DlgDialogWindow* dockWindow(QWidget* window);
    DlgDialogWindow* undockWindow(QWidget* window);

    // A tool window whose owner is the main window or none.
    bool belongsToMainWindow() const;

public slots:
    void reject() override;

protected:
    // A tool window closed while work is in hand (its close box, Escape or its Cancel button)
    // closes once the work has ended: the work may point into it, and its progress box may be
    // the window's child. The close event reaches closeEvent() only then; a second close
    // meanwhile is the same one.
    bool event(QEvent* event) override;
    // Closes the window as one of its own commands (its OK or Escape), which is the work in
    // hand itself: at once.
    void closeByCommand();
    // The window takes the main window's place in front (TOPMOSTWINDOW) each time it is
    // activated, unless the main window is closing; the main window clears it when it is
    // activated itself. The tool windows whose lists serve downloads and the clipboard ask
    // for it.
    void claimTopmostOnActivation() { claimsTopmost_ = true; }
    void changeEvent(QEvent* event) override;

    bool cancelled_ = false;

private:
    // TRUE: the close waits for the work in hand, and comes once it has ended.
    bool closeWaitsForWork();

    bool claimsTopmost_ = false;
    bool closeWaiting_ = false;
    bool closeByCommand_ = false;
};

}  // namespace vs
