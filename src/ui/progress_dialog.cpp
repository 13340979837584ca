#include "ui/progress_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>

#include "foundation/texts.h"
#include "ui/geometry.h"
#include "ui/window_manager.h"
#include "ui/window_snapping.h"

namespace vs {

ProgressClock::~ProgressClock() = default;

double ProgressClock::seconds() const {
    static QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(since.nsecsElapsed()) / 1e9;
}

namespace {
ProgressClock* gClock = nullptr;

// The bar counts tenths of a percent, so the activity bar can show 87.5 %.
constexpr int kBarScale = 10;

void setBarColour(QProgressBar* bar, const QColor& colour) {
    QPalette p = bar->palette();
    p.setColor(QPalette::Highlight, colour);
    bar->setPalette(p);
}

QString hhmmss(double seconds) {
    const qint64 s = seconds > 0 ? static_cast<qint64>(seconds) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}
}  // namespace

ProgressClock& progressClock() {
    static ProgressClock real;
    return gClock ? *gClock : real;
}

void setProgressClock(ProgressClock* clock) { gClock = clock; }

DlgProcess::DlgProcess(int from, int to, const QStringList& lines, int mode, QWidget* owner,
                       double expectedSeconds, const QString& caption)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      feedback_(new QLabel(this)),
      percentLabel_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancelButton_(new QPushButton(pdbTxt(10076), this)) {
    percent_ = mode == kPercent;
    setWindowTitle(caption.isEmpty() ? properPdbTxt(10026) : caption);

    // The form "dlgProcess_vo", 425 x 74 dialog units.
    const QFont f = font();
    setFixedSize(dluToPixelsX(425, f), dluToPixelsY(74, f));
    feedback_->setGeometry(dluRect(4, 4, 416, 12, f));
    percentLabel_->setGeometry(dluRect(4, 35, 416, 21, f));
    percentLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    bar_->setGeometry(dluRect(4, 19, 416, 9, f));
    bar_->setRange(0, 100 * kBarScale);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    setBarColour(bar_, QColor(0, 0, 255));
    cancelButton_->setGeometry(dluRect(185, 59, 53, 12, f));
    cancelButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, &DlgProcess::pshCancel);
    feedback_->setText(pdbTxt(98002));
    percentLabel_->setText(pdbTxt(98003));
    percentLabel_->show();

    if (percent_) count_ = std::max<qint64>(1, qint64(to) - from + 1);

    const QRect first = feedback_->geometry();
    const int h = first.height();
    if (!lines.isEmpty()) {
        feedback_->setText(lines.first());
        lines_.append(feedback_);
        for (qsizetype k = 1; k < lines.size(); ++k) {
            setClientHeight(height() + h);
            for (QWidget* w : {static_cast<QWidget*>(bar_), static_cast<QWidget*>(percentLabel_),
                               static_cast<QWidget*>(cancelButton_)})
                shiftCtrl(w, h);
            auto* label = new QLabel(lines[k], this);
            label->setGeometry(first.translated(0, static_cast<int>(k) * h));
            lines_.append(label);
        }
        for (QLabel* label : lines_) label->show();
    } else {
        feedback_->hide();
        setClientHeight(height() - h);
        for (QWidget* w : {static_cast<QWidget*>(bar_), static_cast<QWidget*>(percentLabel_),
                           static_cast<QWidget*>(cancelButton_)})
            shiftCtrl(w, -h);
    }
    if (mode == kActivity) bar_->hide();
    fullHeight_ = height();

    auto* ownerProgress = qobject_cast<DlgProcess*>(owner);
    if (ownerProgress && !ownerProgress->ownerDlgProcess()) dockInto(ownerProgress);

    enableCancel(false);
    if (!owner_) winCentre(this);
    show();
    setPointer();

    startTime_ = lastTick_ = progressClock().seconds();
    phaseLength_ = expectedSeconds;
    phaseTime_ = 0;
    phaseBase_ = 0;
    phaseFactor_ = 1;
    QCoreApplication::processEvents();
}

DlgProcess::~DlgProcess() {
    // A nested dialog still docked here belongs to its creator, not to this window.
    if (docked_ && docked_->parent() == this) {
        docked_->hide();
        docked_->setParent(nullptr);
    }
    if (!ended_) resetPointer();
}

void DlgProcess::setClientHeight(int height) { setFixedSize(width(), height); }

int DlgProcess::stripHeight() const {
    return docked_ && !docked_->ended_ && docked_->parent() == this ? docked_->height() : 0;
}

void DlgProcess::applyHeight() {
    // The docked dialog's strip lies below this dialog's own controls.
    const int own = fullHeight_ - (cancelEnabled_ ? 0 : cancelButton_->height());
    setClientHeight(own + stripHeight());
    placeDockedDialog();
    if (owner_ && !ended_) owner_->applyHeight();
}

void DlgProcess::shiftCtrl(QWidget* control, int pixels) {
    control->move(control->x(), control->y() + pixels);
    control->show();
}

void DlgProcess::dockInto(DlgProcess* owner) {
    owner_ = owner;
    ownerCancel_ = owner->enableCancel(false);
    // Without caption and border, as a strip across the bottom of the owner that grows
    // by it; the owner's top edge stays.
    setParent(owner, Qt::Widget);
    setFixedSize(owner->width(), fullHeight_);
    owner->setDockedDialog(this);
    owner->applyHeight();
    setBarColour(bar_, QColor(0, 128, 255));
}

void DlgProcess::placeDockedDialog() {
    if (!docked_ || docked_->ended_ || docked_->parent() != this) return;
    // Origin (0, 0) of the canvas: the lower-left corner.
    docked_->move(0, height() - docked_->height());
    docked_->show();
}

void DlgProcess::moveEvent(QMoveEvent* event) {
    if (notificationSuspended_) return;
    QDialog::moveEvent(event);
    placeDockedDialog();
}

void DlgProcess::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!notificationSuspended_) placeDockedDialog();
}

bool DlgProcess::update() { return updateWith(Arg::None, QString(), 0, -1); }
bool DlgProcess::update(int step) { return updateWith(Arg::Number, QString(), step, -1); }
bool DlgProcess::update(const QString& text, int step) {
    return updateWith(Arg::Text, text, 0, step);
}

bool DlgProcess::updateWith(Arg kind, const QString& text, int number, int step) {
    const QPointer<DlgProcess> alive(this);
    QCoreApplication::processEvents();
    // The window it belongs to went meanwhile, and took this box along: the work stops.
    if (!alive) return true;
    ++step_;
    const QString elapsed = laufzeitAsString();
    QString detail;
    if (kind == Arg::Text) {
        detail = text;
        if (step > 0) step_ = step;
    } else if (kind == Arg::Number && number != 0) {
        step_ = number;
    }

    if (percent_) {
        const int p = step_ > count_ ? 100
                      : step_ != 0   ? static_cast<int>(step_ * 100 / count_)
                                     : 0;
        setBarPosition(p);
        if (p != shownPosition_ || kind == Arg::Text) {
            shownPosition_ = p;
            QString t = QStringLiteral("%1 %").arg(p, 3);
            if (laufzeitAnzeige_)
                t += QStringLiteral(", ") + laufzeitAsTimeString() + QStringLiteral(", ") +
                     laufzeitVerbleibendAsTimeString() + QLatin1Char(' ') + pdbTxt(170);
            if (!detail.isEmpty()) t += QLatin1Char('\n') + detail.trimmed();
            setPercentText(t);
        }
    } else {
        const double now = progressClock().seconds();
        // Only a call in a new quarter second counts, and it counts a quarter second.
        if (std::floor(now / 0.25) != std::floor(lastTick_ / 0.25)) {
            lastTick_ = now;
            phaseTime_ += 0.25;
        }
        double position = position_;
        if (phaseLength_ * phaseFactor_ > 0)
            position = phaseBase_ + 100.0 * phaseTime_ / (phaseLength_ * phaseFactor_ * 2);
        if (phaseTime_ >= phaseLength_) {
            // Each phase covers half of the remaining way in twice the time.
            lastTick_ = now;
            phaseFactor_ *= 2;
            phaseLength_ *= 2;
            phaseTime_ = 0;
            phaseBase_ = position;
        }
        setBarPosition(position);
        shownPosition_ = position;
        if (kind == Arg::None) setPercentText(QString::number(step_));
        else if (kind == Arg::Text)
            setPercentText(QString(detail).replace(QStringLiteral("{LAUFZEIT}"), elapsed).trimmed());
        else setPercentText(QString());
    }
    repaint();
    return cancelled_;
}

void DlgProcess::setBarPosition(double percent) {
    position_ = percent;
    bar_->setValue(static_cast<int>(std::lround(percent * kBarScale)));
}

void DlgProcess::setPercentText(const QString& text) { percentLabel_->setText(text); }

QString DlgProcess::percentText() const { return percentLabel_->text(); }

QStringList DlgProcess::lineTexts() const {
    QStringList texts;
    for (const QLabel* label : lines_) texts.append(label->text());
    return texts;
}

void DlgProcess::reset(int from, int to) {
    if (!percent_) return;
    count_ = std::max<qint64>(1, qint64(to) - from);
    phaseTime_ = 0;
    phaseBase_ = 0;
    startTime_ = lastTick_ = progressClock().seconds();
    step_ = 0;
    phaseFactor_ = 1;
    const int p = static_cast<int>(step_ * 100 / count_);
    if (p != shownPosition_) {
        shownPosition_ = p;
        setBarPosition(p);
        setPercentText(QString::number(p) + QStringLiteral(" %"));
    }
}

bool DlgProcess::enableCancel(bool enable) {
    const bool old = cancelEnabled_;
    cancelEnabled_ = enable;
    if (enable && cancelRequested_ && !ended_) cancelled_ = true;
    cancelButton_->setVisible(enable);
    applyHeight();
    return old;
}

void DlgProcess::pshCancel() {
    if (cancelEnabled_) cancelled_ = true;
}

void DlgProcess::requestCancel() {
    if (ended_) return;
    cancelRequested_ = true;
    if (cancelEnabled_ || (docked_ && docked_->ownerCancel_)) cancelled_ = true;
}

bool DlgProcess::stoppable() const {
    return !ended_ && (cancelEnabled_ || (docked_ && docked_->ownerCancel_));
}

bool DlgProcess::queryClose() {
    if (!cancelEnabled_) return false;
    resetPointer();
    cancelled_ = true;
    return true;
}

void DlgProcess::closeEvent(QCloseEvent* event) {
    if (closingByEnd_ || queryClose()) event->accept();
    else event->ignore();
}

void DlgProcess::reject() {
    // Escape stands for the cancel button.
    pshCancel();
}

void DlgProcess::endDialog() {
    if (ended_) return;
    ended_ = true;
    if (owner_ && owner_->dockedDialog() == this) {
        owner_->setDockedDialog(nullptr);
        owner_->enableCancel(ownerCancel_);
    }
    // The close query accepts an end the program asks for.
    cancelEnabled_ = true;
    const bool wasCancelled = cancelled_;
    queryClose();
    cancelled_ = wasCancelled;
    closingByEnd_ = true;
    done(99);
    hide();
}

void DlgProcess::setPointer() {
    WindowManager* m = windowManager();
    QWidget* main = m ? m->mainWindow() : nullptr;
    if (!main || pointerWindow_) return;
    pointerWindow_ = main;
    pointerWasSet_ = main->testAttribute(Qt::WA_SetCursor);
    savedPointer_ = main->cursor();
    main->setCursor(Qt::BusyCursor);
}

void DlgProcess::resetPointer() {
    if (!pointerWindow_) return;
    if (pointerWasSet_) pointerWindow_->setCursor(savedPointer_);
    else pointerWindow_->unsetCursor();
    pointerWindow_ = nullptr;
}

double DlgProcess::laufzeit() const { return progressClock().seconds() - startTime_; }

QString DlgProcess::laufzeitAsString() const { return QString::number(laufzeit(), 'f', 2); }

QString DlgProcess::laufzeitAsTimeString() const { return hhmmss(laufzeit()); }

double DlgProcess::laufzeitVerbleibend() const {
    const double p = position_;
    if (p == 0) return 0;
    return (100.0 - p) / p * laufzeit();
}

QString DlgProcess::laufzeitVerbleibendAsTimeString() const {
    const double remaining = laufzeitVerbleibend();
    return remaining <= 0 ? QStringLiteral("   ?   ") : hhmmss(remaining);
}

}  // namespace vs
