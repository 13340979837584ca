#include "ui/qt_ui_services.h"
#include "foundation/yes_no_cancel.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QScreen>
#include <QSet>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <optional>
#include <utility>
#include <climits>

#include "foundation/input_wait.h"
#include "foundation/texts.h"
#include "ui/boxes_in_front.h"
#include "ui/form_texts.h"
#include "ui/gui_utilities.h"
#include "ui/choice_dialog.h"
#include "ui/dialog_window.h"
#include "ui/event_receivers.h"
#include "ui/file_dialogs.h"
#include "ui/one_value_dialog.h"
#include "ui/persistent_box.h"
#include "ui/progress_dialog.h"
#include "ui/zip_progress_dialog.h"
#include "ui/window_snapping.h"
#include "ui/x11_windows.h"

namespace vs {

namespace {

// The window that asked comes back in front once its box or file dialog is gone, with the
// keyboard: the window system would give the front to a window of its choice, often the
// main window over the tool window at work.
class BackInFront {
public:
    explicit BackInFront(QWidget* asker) : window_(asker ? asker->window() : nullptr) {}
    ~BackInFront() { frontAfterBox(window_); }
    BackInFront(const BackInFront&) = delete;
    BackInFront& operator=(const BackInFront&) = delete;

private:
    QPointer<QWidget> window_;
};

QMessageBox::Icon iconOf(int style) {
    switch (style & 0xF0) {
        case mb::kIconHand: return QMessageBox::Critical;
        case mb::kIconQuestion: return QMessageBox::Question;
        case mb::kIconExclamation: return QMessageBox::Warning;
        case mb::kIconAsterisk: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

constexpr int kTextDontShowAgain = 99180;

// A box at least as wide as its title bar needs, so the window manager does not cut the
// title in the middle; the box's own sizing reserves too little for the buttons beside it.
void fitTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.windowTitle().isEmpty()) return;
    grid->addItem(new QSpacerItem(titleBarWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A question takes no key pressed in its first moments on the screen: its default answer
// writes, deletes or ends, and a key the pilot pressed for the window he was working in, as
// the question came up, would answer it unread (Return after typing into a flight, taken as
// "Save and end"). Such a key is dropped without a beep: it was not meant for the question,
// which he answers once he has seen it. The moments count from the question's window really
// on the screen (its first exposure), by the X server's clock where there is one, so that a
// key the window system hands on late is judged by when it was pressed.
class KeysOnceSeen : public QObject {
public:
    explicit KeysOnceSeen(QWidget* box) : box_(box) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Expose:
                if (box_ && !shown_.isValid() && isWindowReceiver(watched) && watched == box_->windowHandle() &&
                    static_cast<QWindow*>(watched)->isExposed()) {
                    shown_.start();
                    asked_ = askServerTime(this, [this](quint32 time) { shownAt_ = time; });
                }
                return false;
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress: {
                if (!box_ || !isWidgetReceiver(watched) || static_cast<QWidget*>(watched)->window() != box_)
                    return false;
                const auto& key = *static_cast<const QKeyEvent*>(event);
                // A key held down repeats: it answers only where its first press did.
                const bool early = key.isAutoRepeat() ? !taken_.contains(key.key()) : tooEarly(key);
                if (!early) {
                    if (event->type() == QEvent::KeyPress) taken_.insert(key.key());
                    return false;
                }
                // Neither the key nor a shortcut of it.
                event->accept();
                return true;
            }
            default:
                return false;
        }
    }

private:
    static constexpr qint64 kUnseenMs = 150;

    bool tooEarly(const QKeyEvent& key) const {
        if (!shown_.isValid()) return true;
        const quint64 pressed = key.timestamp();
        if (asked_ && pressed != 0) {
            // Before the server's answer came, the key was pressed before it was asked.
            if (!shownAt_) return true;
            return static_cast<qint32>(static_cast<quint32>(pressed) - *shownAt_) < kUnseenMs;
        }
        return shown_.elapsed() < kUnseenMs;
    }

    QPointer<QWidget> box_;
    QSet<int> taken_;
    QElapsedTimer shown_;
    bool asked_ = false;
    std::optional<quint32> shownAt_;
};

int runBox(QWidget* owner, const QString& text, const QString& caption, int style,
           QCheckBox* tick, int defaultCode, const QStringList& buttonTexts = {}) {
    // On the heap: should its owner end while it is up, the box goes with it and its answer
    // is a No or Cancel, never a second delete.
    QPointer<QMessageBox> box(new QMessageBox(iconOf(style), caption, text, QMessageBox::NoButton, owner));
    box->setWindowModality(Qt::ApplicationModal);
    const bool yesNo = (style & 0xF) == mb::kYesNo;
    const bool withCancel = (style & 0xF) == mb::kYesNoCancel;
    if (yesNo || withCancel) {
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No |
                                (withCancel ? QMessageBox::Cancel : QMessageBox::NoButton));
        box->setDefaultButton(defaultCode == mb::kIdNo ? QMessageBox::No : QMessageBox::Yes);
        // In the program's language, whatever translations Qt has installed.
        box->button(QMessageBox::Yes)->setText(formText(92805, box->button(QMessageBox::Yes)->text()));
        box->button(QMessageBox::No)->setText(formText(92806, box->button(QMessageBox::No)->text()));
        if (withCancel)
            box->button(QMessageBox::Cancel)->setText(formText(10076, box->button(QMessageBox::Cancel)->text()));
        const QMessageBox::StandardButton order[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        for (int i = 0; i < buttonTexts.size() && i < 3; ++i)
            if (QAbstractButton* button = box->button(order[i])) button->setText(buttonTexts.at(i));
    } else {
        box->setStandardButtons(QMessageBox::Ok);
    }
    if (tick) box->setCheckBox(tick);
    fitTitle(*box);
    std::optional<KeysOnceSeen> unseen;
    if (yesNo || withCancel) unseen.emplace(box.data());
    const int answer = box->exec();
    if (box) {
        if (tick) box->setCheckBox(nullptr);
        delete box.data();
    }
    switch (answer) {
        case QMessageBox::Yes: return mb::kIdYes;
        case QMessageBox::No: return mb::kIdNo;
        case QMessageBox::Ok: return mb::kIdOk;
        case QMessageBox::Cancel: return mb::kIdCancel;
        default: return yesNo ? mb::kIdNo : mb::kIdCancel;
    }
}

// A notice belongs to the main window, which outlives it, but comes up over the window that
// asked. Left open over a switch of the language, it says the same in the new one.
class NoticeBox : public QMessageBox {
public:
    NoticeBox(const UiServices::NoticeTexts& texts, QWidget* owner, QWidget* asker)
        : QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok, owner),
          texts_(texts), asker_(asker) {
        const auto [text, caption] = texts_();
        setWindowTitle(caption);
        setText(text);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!asker_ || asker_->window() == parentWidget() || event->spontaneous()) return;
        const QRect over = asker_->window()->frameGeometry();
        move(over.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    void changeEvent(QEvent* event) override {
        QMessageBox::changeEvent(event);
        if (event->type() != QEvent::LanguageChange) return;
        const auto [text, caption] = texts_();
        setWindowTitle(caption);
        setText(text);
        if (checkBox()) checkBox()->setText(pdbTxt(kTextDontShowAgain));
        fitTitle(*this);
    }

private:
    UiServices::NoticeTexts texts_;
    QPointer<QWidget> asker_;
};

// The progress dialog: percent mode over the given steps, the creeping activity bar
// when the number of steps is not known. Started inside another one, it docks into it.
//
// The dialog is a child of the window it belongs to, which deletes its children when it goes:
// it lives on the heap, never inside this object, and should its window go while the work
// still reports here, the work is told that it was cancelled and its reports go nowhere.
class QtProgress : public Progress {
public:
    QtProgress(const ProgressSpec& spec, QWidget* owner)
        : dialog_(new DlgProcess(1, static_cast<int>(qBound(qint64(1), spec.steps, qint64(INT_MAX))), spec.lines,
                                 spec.steps > 0 ? DlgProcess::kPercent : DlgProcess::kActivityBar,
                                 ownerWindow(spec, owner), 30, spec.caption)) {}
    ~QtProgress() override {
        if (!dialog_) return;
        dialog_->endDialog();
        delete dialog_.data();
    }
    void update(const QString& step) override {
        if (!dialog_) return;
        if (step.isEmpty()) dialog_->update();
        else dialog_->update(step);
    }
    void advance(qint64 units) override {
        if (units <= 0 || !dialog_) return;
        dialog_->update(static_cast<int>(qMin(dialog_->step() + units, qint64(INT_MAX))));
    }
    bool cancelled() const override { return !dialog_ || dialog_->cancelled(); }
    void end() override {
        if (dialog_) dialog_->endDialog();
    }
    bool enableCancel(bool enable) override { return dialog_ && dialog_->enableCancel(enable); }
    void showTimes(bool on) override {
        if (dialog_) dialog_->setLaufzeitAnzeige(on);
    }
    void reset(qint64 steps) override {
        if (dialog_) dialog_->reset(0, static_cast<int>(qBound(qint64(1), steps, qint64(INT_MAX))));
    }

private:
    static QWidget* ownerWindow(const ProgressSpec& spec, QWidget* owner) {
        if (auto* outer = dynamic_cast<QtProgress*>(spec.owner); outer && outer->dialog_) return outer->dialog_;
        return owner;
    }
    QPointer<DlgProcess> dialog_;
};

// The archive layer's events drive the ZIP progress dialog; it lives as the one above.
class QtZipProgress : public ZipProgress {
public:
    QtZipProgress(const ProgressSpec& spec, QWidget* owner)
        : dialog_(new DlgProcessZip(1, 100, spec.lines, DlgProcess::kPercent, owner)) {
        if (!spec.caption.isEmpty()) dialog_->setWindowTitle(spec.caption);
    }
    ~QtZipProgress() override {
        if (!dialog_) return;
        dialog_->endDialog();
        delete dialog_.data();
    }
    void event(ZipEvent event, const QString& fileName, qint64 number) override {
        if (dialog_) dialog_->onFabZipProgress(event, fileName, number);
    }
    void message(qint64 error, const QString& text) override {
        if (dialog_) dialog_->onFabZipMessage(error, text);
    }
    bool cancelled() const override { return !dialog_ || dialog_->cancelled(); }
    bool enableCancel(bool enable) override { return dialog_ && dialog_->enableCancel(enable); }
    void end() override {
        if (dialog_) dialog_->endDialog();
    }

private:
    QPointer<DlgProcessZip> dialog_;
};

}  // namespace

void QtUiServices::setOwner(QWidget* owner) {
    owner_ = owner;
    if (!owner_) return;
    trackWindowActivation();
    keepWindowOrder();
    // Shown once the main window is up, beside it.
    QTimer::singleShot(0, owner_, [this] {
        const auto pending = std::exchange(pendingNotices_, {});
        for (const Notice& notice : pending) showNotice(notice);
    });
}

void QtUiServices::notice(const QString& text, const QString& caption) {
    noticeWithTick(text, caption, {});
}

void QtUiServices::noticeWithTick(const QString& text, const QString& caption, const std::function<void()>& silenced) {
    noticeFollowingLanguage([text, caption] { return std::pair(text, caption); }, silenced);
}

void QtUiServices::noticeFollowingLanguage(const NoticeTexts& texts, const std::function<void()>& silenced) {
    if (!texts) return;
    const Notice notice{.texts = texts, .silenced = silenced};
    if (!owner_) {
        pendingNotices_.append(notice);
        return;
    }
    showNotice(notice);
}

void QtUiServices::showNotice(const Notice& notice) {
    auto* box = new NoticeBox(notice.texts, owner_, asker());
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (notice.silenced) {
        box->setCheckBox(new QCheckBox(pdbTxt(kTextDontShowAgain), box));
        // Closed by its button, by Escape or by the title bar's cross: the tick counts alike.
        QObject::connect(box, &QMessageBox::finished, box, [box, silenced = notice.silenced] {
            if (box->checkBox() && box->checkBox()->isChecked()) silenced();
        });
    }
    box->setWindowModality(Qt::NonModal);
    fitTitle(*box);
    addNotice(box);
    vs::showNotice(box);
}

QWidget* QtUiServices::asker() const { return askingWindow(owner_); }

QWidget* QtUiServices::progressOwner() const {
    // A progress window in front is no owner: a job inside it says so (its spec's owner)
    // and docks there; any other belongs to the window the first one belongs to.
    QWidget* window = asker();
    while (qobject_cast<DlgProcess*>(window)) window = window->parentWidget();
    return window ? window : owner_.data();
}

int QtUiServices::messageBox(const QString& text, const QString& caption, int style) {
    const BackInFront front(asker());
    return runBox(asker(), text, caption, style, nullptr, mb::kIdYes);
}

int QtUiServices::messageBoxWithButtons(const QString& text, const QString& caption, int style,
                                       const QStringList& buttonTexts) {
    const BackInFront front(asker());
    return runBox(asker(), text, caption, style, nullptr, mb::kIdYes, buttonTexts);
}

int QtUiServices::messageBoxWithTick(const QString& text, const QString& caption, int style,
                                     int defaultCode, bool* ticked) {
    const BackInFront front(asker());
    // A box that asks nothing offers to stop showing it, as the notices do; a question, to stop
    // asking it.
    const bool asks = (style & 0xF) != mb::kOk;
    QPointer<QCheckBox> tick(new QCheckBox(pdbTxt(asks ? 90001 : kTextDontShowAgain)));
    const int code = runBox(asker(), text, caption, style, tick, defaultCode);
    if (ticked) *ticked = tick && tick->isChecked();
    delete tick.data();
    return code;
}

void QtUiServices::fixedFontBox(const QString& caption, const QString& text) {
    const BackInFront front(asker());
    showFixedFontBox(asker(), caption, text);
}

void QtUiServices::clearInput(bool) {
    // Qt's modal loop already keeps input from the windows behind a box; what was typed or
    // clicked meanwhile and still waits is refused here with the program's note, so it cannot
    // reach them once the box is gone. Qt runs a menu command or shortcut at once from its key
    // or click, so refusing those refuses the commands too, with or without "all".
    refuseWaitingInput();
}

int QtUiServices::choose(const QString& prompt, const QStringList& choices, int preselected) {
    const BackInFront front(asker());
    return auswahl(asker(), prompt, choices, preselected);
}

std::optional<QString> QtUiServices::askText(const QString& caption, const QString& prompt,
                                             const QString& initial) {
    const BackInFront front(asker());
    DlgOneValue dialog(asker());
    dialog.setWindowTitle(caption.isEmpty() ? pdbTxt(20003) : caption);
    dialog.setLabel(prompt.isEmpty() ? pdbTxt(20004) : prompt);
    dialog.setEntry(initial);
    dialog.setPasswordMode(false);
    winCentre(&dialog);
    dialog.exec();
    if (!dialog.confirmed()) return std::nullopt;
    return dialog.textValue();
}

std::unique_ptr<Progress> QtUiServices::startProgress(const ProgressSpec& spec) {
    return std::make_unique<QtProgress>(spec, progressOwner());
}

std::unique_ptr<ZipProgress> QtUiServices::startZipProgress(const ProgressSpec& spec) {
    return std::make_unique<QtZipProgress>(spec, progressOwner());
}

QString QtUiServices::openFileName(const QString& caption, const QString& folder,
                                   const QString& filter) {
    const BackInFront front(asker());
    return chooseOpenFile(asker(), caption, folder, filter);
}

QString QtUiServices::saveFileName(const QString& caption, const QString& folder,
                                   const QString& filter) {
    const BackInFront front(asker());
    return chooseSaveFile(asker(), caption, folder, filter);
}

QString QtUiServices::saveFileNameUnasked(const QString& caption, const QString& folder,
                                          const QString& filter) {
    const BackInFront front(asker());
    return chooseSaveFile(asker(), caption, folder, filter, false);
}

QString QtUiServices::folderName(const QString& caption, const QString& folder) {
    const BackInFront front(asker());
    return chooseFolder(asker(), caption, folder);
}

}  // namespace vs
