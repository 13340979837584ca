#pragma once
// DLGPROCESS: the one progress window of the program.
//
// Every long operation creates one, calls update() once per step of its loop and ends it
// with endDialog(). The window is modeless and each update() lets the pending events run,
// so the operation may run on the user-interface thread while the windows repaint and the
// cancel button answers:
//
//   vs::DlgProcess progress(1, files.size(), {pdbTxt(20009), name}, vs::DlgProcess::kPercent, owner);
//   progress.enableCancel(true);
//   for (const QString& file : files) {
//       if (progress.update(file)) break;   // TRUE once the user cancelled
//       ...
//   }
//   progress.endDialog();
//
// Modes:
// - kPercent: the number of steps is known; a bar from 0 to 100 %, the percentage text
//   with optional elapsed and remaining time (setLaufzeitAnzeige) and a detail line;
// - kActivity: the step number or a detail text, no bar;
// - kActivityBar: as kActivity with a bar that creeps towards 100 % on a halving time
//   scale: half way after the expected seconds, 75 % after three times, 87.5 % after
//   seven times as long, never full.
//
// A progress dialog created with another, undocked progress dialog as owner docks into a
// strip at the bottom of that one (one level only), takes a lighter bar and withdraws
// the owner's cancel button until it ends. While cancelling is not offered the window
// cannot be closed. The main window shows the busy pointer while a progress dialog runs.
//
// Elapsed time comes from a monotonic clock (progressClock()), not the time of day, so an
// operation across midnight shows the right times; tests install a clock of their own.

#include <QCursor>
#include <QDialog>
#include <QPointer>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vs {

// Seconds on a monotonic clock.
class ProgressClock {
public:
    virtual ~ProgressClock();
    virtual double seconds() const;  // since an arbitrary fixed point
};
ProgressClock& progressClock();
void setProgressClock(ProgressClock* clock);  // not owned; nullptr: the real clock

class DlgProcess : public QDialog {
    Q_OBJECT
public:
    static constexpr int kActivity = 0;
    static constexpr int kPercent = 1;
    static constexpr int kActivityBar = 2;

    // Shown at once. from/to: the steps of percent mode (count = to - from + 1, at least
    // 1); lines: the texts above the bar, one label each; expectedSeconds: the first
    // phase of the activity bar; an empty caption gives text 10026.
    explicit DlgProcess(int from = 1, int to = 100, const QStringList& lines = {},
                        int mode = kPercent, QWidget* owner = nullptr,
                        double expectedSeconds = 30, const QString& caption = QString());
    ~DlgProcess() override;

    // One step more; refreshes bar and texts. Answers TRUE once the user cancelled.
    bool update();
    // Sets the step to a number other than 0 (0: one step more); activity mode then
    // shows no text.
    bool update(int step);
    // One step more with a detail text (step > 0 sets the step instead). Activity mode
    // shows the text with "{LAUFZEIT}" replaced by the elapsed seconds.
    bool update(const QString& text, int step = -1);

    // Percent mode only: starts over with count = max(1, to - from) and the clocks reset.
    void reset(int from, int to);
    // Ends the dialog (again: nothing). A docked dialog gives its owner back its cancel
    // button and height.
    void endDialog();

    // Offers (TRUE) or withdraws the cancel button; answers the previous state.
    bool enableCancel(bool enable = false);
    bool cancelEnabled() const { return cancelEnabled_; }
    // The cancel button: marks the dialog cancelled while cancelling is offered.
    void pshCancel();
    bool cancelled() const { return cancelled_; }
    // The cancel the pilot gives by closing the main window: as the cancel button, also while
    // a nested dialog docked here holds the button back, and kept for the moment the job
    // offers cancelling when it does not yet.
    void requestCancel();
    // Whether a cancel stops the work now: this box offers it, or a box docked here that
    // withdrew this one's button; an ended box stops nothing.
    bool stoppable() const;

    // The busy pointer on the main window, and back.
    void setPointer();
    void resetPointer();
    // While suspended, moves of the window are not handled at all.
    void suspendNotification() { notificationSuspended_ = true; }
    void resetNotification() { notificationSuspended_ = false; }
    // Moves a control down by the pixels and shows it.
    void shiftCtrl(QWidget* control, int pixels);

    // The current step (0 before the first update).
    qint64 step() const { return step_; }
    qint64 count() const { return count_; }
    void setCount(qint64 count) { count_ = count; }
    bool percent() const { return percent_; }
    void setPercent(bool on) { percent_ = on; }
    DlgProcess* dockedDialog() const { return docked_; }
    void setDockedDialog(DlgProcess* dialog) { docked_ = dialog; }
    DlgProcess* ownerDlgProcess() const { return owner_; }
    // Texts and places that callers keep with the dialog; the dialog does not read them.
    QString protokollText() const { return protokollText_; }
    void setProtokollText(const QString& text) { protokollText_ = text; }
    QPoint initialOrigin() const { return initialOrigin_; }
    void setInitialOrigin(const QPoint& origin) { initialOrigin_ = origin; }
    // Percent mode also shows elapsed and remaining time.
    bool laufzeitAnzeige() const { return laufzeitAnzeige_; }
    void setLaufzeitAnzeige(bool on) { laufzeitAnzeige_ = on; }

    // Elapsed seconds, as a number text and as hh:mm:ss.
    double laufzeit() const;
    QString laufzeitAsString() const;
    QString laufzeitAsTimeString() const;
    // Remaining seconds from the bar's position (0 while it stands at 0), and as hh:mm:ss
    // ("   ?   " while nothing is known).
    double laufzeitVerbleibend() const;
    QString laufzeitVerbleibendAsTimeString() const;

    // What the window shows: the bar in percent (activity bar with fractions), the
    // percentage text, the lines above the bar.
    double barPosition() const { return position_; }
    QString percentText() const;
    QStringList lineTexts() const;
    QProgressBar* progressBar() const { return bar_; }
    QPushButton* cancelButton() const { return cancelButton_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

    enum class Arg { None, Number, Text };
    bool updateWith(Arg kind, const QString& text, int number, int step);
    // QUERYCLOSE: TRUE when the dialog may close.
    bool queryClose();
    void setBarPosition(double percent);
    void setPercentText(const QString& text);
    void placeDockedDialog();
    QLabel* feedbackLabel() const { return feedback_; }  // TXTFEEDBACK, the first line
    QLabel* percentLabel() const { return percentLabel_; }  // TXTPERCENT

    qint64 count_ = 1;
    qint64 step_ = 0;
    double shownPosition_ = 0;
    bool cancelled_ = false;

private:
    void dockInto(DlgProcess* owner);
    void setClientHeight(int height);
    int stripHeight() const;
    void applyHeight();

    QLabel* feedback_;
    QLabel* percentLabel_;
    QProgressBar* bar_;
    QPushButton* cancelButton_;
    QList<QLabel*> lines_;
    bool percent_ = true;
    double position_ = 0;
    double phaseLength_ = 0;
    double startTime_ = 0;
    double phaseTime_ = 0;
    double lastTick_ = 0;
    double phaseFactor_ = 1;
    double phaseBase_ = 0;
    bool cancelEnabled_ = false;
    bool cancelRequested_ = false;
    int fullHeight_ = 0;
    QString protokollText_;
    QPoint initialOrigin_;
    QPointer<DlgProcess> docked_;
    QPointer<DlgProcess> owner_;
    bool ownerCancel_ = false;
    bool notificationSuspended_ = false;
    bool laufzeitAnzeige_ = false;
    bool ended_ = false;
    bool closingByEnd_ = false;
    QPointer<QWidget> pointerWindow_;
    bool pointerWasSet_ = false;
    QCursor savedPointer_;
};

}  // namespace vs
