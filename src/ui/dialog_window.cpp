#include "ui/dialog_window.h"

#include <QApplication>
#include <QIcon>
#include <QMoveEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "foundation/icons_choice.h"
#include "foundation/trace.h"
#include "ui/boxes_in_front.h"
#include "ui/window_manager.h"

namespace vs {

DialogWindowAbstract::DialogWindowAbstract(QWidget* owner, Qt::WindowFlags flags)
    : QDialog(owner, flags), moveTimer_(new QTimer(this)), resizeTimer_(new QTimer(this)) {
    moveTimer_->setObjectName(QStringLiteral("moveSettleTimer"));
    resizeTimer_->setObjectName(QStringLiteral("resizeSettleTimer"));
    for (QTimer* t : {moveTimer_, resizeTimer_}) {
        t->setSingleShot(true);
        t->setInterval(kSettleMs);
    }
    connect(moveTimer_, &QTimer::timeout, this, [this] { settled(ChildModify::Move); });
    connect(resizeTimer_, &QTimer::timeout, this, [this] { settled(ChildModify::Resize); });
}

DialogWindowAbstract::~DialogWindowAbstract() {
    stopTimers();
    leave();
}

void DialogWindowAbstract::restoreParams(const QVariantList&) {}

QString DialogWindowAbstract::registryClass() const {
    QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QStringLiteral("::"));
    if (colons >= 0) name = name.mid(colons + 2);
    return name.toUpper();
}

void DialogWindowAbstract::stopTimers() {
    moveTimer_->stop();
    resizeTimer_->stop();
}

void DialogWindowAbstract::leave() {
    if (left_) return;
    left_ = true;
    if (WindowManager* m = windowManager()) {
        m->undockWindow(this);
        m->dialogGroup().removeWindow(this);
    }
}

void DialogWindowAbstract::settled(ChildModify kind) {
    stopTimers();
    if (WindowManager* m = windowManager()) m->processChildModify(this, kind);
}

void DialogWindowAbstract::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    stopTimers();
    // The window system may confirm a place we set quietly only later, and a window it is
    // still putting up may pass other places first: what ends where the program put it
    // was no move of the pilot's.
    if (pos() == quietPos_ && size() == quietSize_) return;
    if (!suspendMove_) moveTimer_->start();
}

void DialogWindowAbstract::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    stopTimers();
    if (pos() == quietPos_ && size() == quietSize_) return;
    if (!suspendResize_) resizeTimer_->start();
}

void DialogWindowAbstract::endDialog(int result) {
    stopTimers();
    leave();
    done(result);
}

DialogWindowAbstract::QuietPlacement::QuietPlacement(DialogWindowAbstract* dialog)
    : dialog_(dialog), move_(dialog->suspendMove_), resize_(dialog->suspendResize_) {
    dialog_->stopTimers();
    dialog_->suspendMove_ = true;
    dialog_->suspendResize_ = true;
}

DialogWindowAbstract::QuietPlacement::~QuietPlacement() {
    dialog_->suspendMove_ = move_;
    dialog_->suspendResize_ = resize_;
    dialog_->quietPos_ = dialog_->pos();
    dialog_->quietSize_ = dialog_->size();
}

void placeQuietly(QWidget* window, const std::function<void()>& change) {
    if (auto* dialog = qobject_cast<DialogWindowAbstract*>(window)) {
        DialogWindowAbstract::QuietPlacement quiet(dialog);
        change();
    } else {
        change();
    }
}

namespace {

class ActivationHistory : public QObject {
public:
    explicit ActivationHistory(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    // The open window activated last.
    QWidget* lastOpen() {
        windows_.removeAll(nullptr);
        for (qsizetype i = windows_.size() - 1; i >= 0; --i)
            if (windows_.at(i)->isVisible()) return windows_.at(i);
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowActivate || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || isNotice(w))
            return false;
        windows_.removeAll(w);
        windows_.append(w);
        if (windows_.size() > 32) windows_.removeFirst();
        return false;
    }

private:
    QList<QPointer<QWidget>> windows_;
};

QPointer<ActivationHistory>& activationHistory() {
    static QPointer<ActivationHistory> history;
    return history;
}

}  // namespace

void trackWindowActivation() {
    if (!activationHistory() && qApp) activationHistory() = new ActivationHistory(qApp);
}

QWidget* askingWindow(QWidget* fallback) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // Never a notice: answered, it ends and would take its boxes with it.
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible() && !isNotice(active)) return active;
    if (ActivationHistory* history = activationHistory())
        if (QWidget* last = history->lastOpen()) return last;
    return fallback;
}

namespace {
WorkInHandGate& workInHandGate() {
    static WorkInHandGate gate;
    return gate;
}
}  // namespace

void setWorkInHandGate(WorkInHandGate gate) {
    workInHandGate() = std::move(gate);
}

void bringToFront(QWidget* window, bool activate) {
    if (!window) return;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    raiseInOrder(window, activate);
}

namespace {
// A dialog, so that the window system keeps it above the window it belongs to, with the
// boxes of a window of its own.
Qt::WindowFlags toolWindowFlags() {
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
           Qt::WindowCloseButtonHint;
}
}  // namespace

DlgDialogWindow::DlgDialogWindow(QWidget* owner, bool modal)
    : DialogWindowAbstract(owner, modal ? Qt::WindowFlags() : toolWindowFlags()) {
    setModal(modal);
    if (!modal) setAttribute(Qt::WA_DeleteOnClose);
    const QIcon icon = holeIcon(QStringLiteral("ICOVSR32GREY"));
    if (!icon.isNull()) setWindowIcon(icon);
    if (WindowManager* m = windowManager()) m->dialogGroup().updateWindow(QString(), this);
}

void DlgDialogWindow::changeEvent(QEvent* event) {
    DialogWindowAbstract::changeEvent(event);
    if (!claimsTopmost_ || event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    WindowManager* m = windowManager();
    if (m && !m->closing()) m->setTopmostWindow(this);
}

bool DlgDialogWindow::belongsToMainWindow() const {
    if (isModal() || !isWindow()) return false;
    const WindowManager* m = windowManager();
    const QWidget* main = m ? m->mainWindow() : nullptr;
    return main && main != this && (!parentWidget() || parentWidget()->window() == main);
}

bool DlgDialogWindow::closeWaitsForWork() {
    // A modal dialog is part of the work that opened it and may close under it.
    if (isModal() || closeByCommand_) return false;
    if (closeWaiting_) return true;
    const WorkInHandGate& gate = workInHandGate();
    if (!gate || !gate(this, [this] {
            closeWaiting_ = false;
            if (isVisible()) close();
        }))
        return false;
    VS_TRACE(QStringLiteral("close after the work in hand: ") + registryClassName(this));
    closeWaiting_ = true;
    return true;
}

bool DlgDialogWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close && closeWaitsForWork()) {
        event->ignore();
        return true;
    }
    return DialogWindowAbstract::event(event);
}

void DlgDialogWindow::closeByCommand() {
    const QScopedValueRollback<bool> own(closeByCommand_, true);
    close();
}

void DlgDialogWindow::pshCancel() {
    cancelled_ = true;
    endDialog(0);
}

void DlgDialogWindow::reject() {
    // Escape or the Cancel button of a tool window is its close, and waits as that does.
    if (closeWaitsForWork()) return;
    VS_TRACE(QStringLiteral("cancel ") + registryClassName(this));
    pshCancel();
}

DlgDialogWindow* DlgDialogWindow::dockWindow(QWidget* window) {
    if (WindowManager* m = windowManager()) m->dockWindow(window);
    return this;
}

DlgDialogWindow* DlgDialogWindow::undockWindow(QWidget* window) {
    if (WindowManager* m = windowManager()) m->undockWindow(window);
    return this;
}

}  // namespace vs
