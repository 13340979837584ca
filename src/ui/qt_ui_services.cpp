#include "ui/qt_ui_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QVBoxLayout>

#include "foundation/texts.h"

namespace vs {

namespace {

QMessageBox::Icon iconOf(int style) {
    switch (style & 0xF0) {
        case mb::kIconHand: return QMessageBox::Critical;
        case mb::kIconQuestion: return QMessageBox::Question;
        case mb::kIconExclamation: return QMessageBox::Warning;
        case mb::kIconAsterisk: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

int runBox(QWidget* owner, const QString& text, const QString& caption, int style,
           QCheckBox* tick, int defaultCode) {
    QMessageBox box(iconOf(style), caption, text, QMessageBox::NoButton, owner);
    box.setWindowModality(Qt::ApplicationModal);
    const bool yesNo = (style & 0xF) == mb::kYesNo;
    if (yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultCode == mb::kIdNo ? QMessageBox::No : QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (tick) box.setCheckBox(tick);
    const int answer = box.exec();
    if (tick) box.setCheckBox(nullptr);
    switch (answer) {
        case QMessageBox::Yes: return mb::kIdYes;
        case QMessageBox::No: return mb::kIdNo;
        case QMessageBox::Ok: return mb::kIdOk;
        default: return yesNo ? mb::kIdNo : mb::kIdCancel;
    }
}

class QtProgress : public Progress {
public:
    QtProgress(const ProgressSpec& spec, QWidget* owner)
        : dialog_(spec.lines.join(QLatin1Char('\n')), QString(), 0,
                  static_cast<int>(qBound<qint64>(qint64(0), spec.steps, qint64(INT_MAX))), owner) {
        dialog_.setWindowTitle(spec.caption);
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(0);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        dialog_.show();
    }
    void update(const QString& step) override {
        if (!step.isEmpty()) dialog_.setLabelText(step);
        dialog_.setValue(qMin(dialog_.value() + 1, dialog_.maximum()));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void advance(qint64 units) override {
        dialog_.setValue(static_cast<int>(qMin<qint64>(dialog_.value() + units, dialog_.maximum())));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    bool cancelled() const override { return dialog_.wasCanceled(); }
    void end() override { dialog_.close(); }

private:
    QProgressDialog dialog_;
};

}  // namespace

int QtUiServices::messageBox(const QString& text, const QString& caption, int style) {
    return runBox(owner_, text, caption, style, nullptr, mb::kIdYes);
}

int QtUiServices::messageBoxWithTick(const QString& text, const QString& caption, int style,
                                     int defaultCode, bool* ticked) {
    auto* tick = new QCheckBox(pdbTxt(90001));
    const int code = runBox(owner_, text, caption, style, tick, defaultCode);
    if (ticked) *ticked = tick->isChecked();
    delete tick;
    return code;
}

void QtUiServices::fixedFontBox(const QString& caption, const QString& text) {
    QDialog dialog(owner_);
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QPlainTextEdit(text);
    edit->setReadOnly(true);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(640, 400);
    dialog.exec();
}

void QtUiServices::clearInput(bool) {
    // Qt's modal loop already keeps input from the windows behind a box; what was typed
    // meanwhile is dropped here so it cannot reach them once the box is gone.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int QtUiServices::choose(const QString& prompt, const QStringList& choices, int preselected) {
    bool ok = false;
    const int current = qBound(0, preselected - 1, qMax(0, static_cast<int>(choices.size()) - 1));
    const QString chosen =
        QInputDialog::getItem(owner_, QApplication::applicationDisplayName(), prompt, choices,
                              current, false, &ok);
    if (!ok) return 0;
    return static_cast<int>(choices.indexOf(chosen)) + 1;
}

std::optional<QString> QtUiServices::askText(const QString& caption, const QString& prompt,
                                             const QString& initial) {
    bool ok = false;
    const QString value =
        QInputDialog::getText(owner_, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return value;
}

std::unique_ptr<Progress> QtUiServices::startProgress(const ProgressSpec& spec) {
    return std::make_unique<QtProgress>(spec, owner_);
}

QString QtUiServices::openFileName(const QString& caption, const QString& folder,
                                   const QString& filter) {
    return QFileDialog::getOpenFileName(owner_, caption, folder, filter);
}

QString QtUiServices::saveFileName(const QString& caption, const QString& folder,
                                   const QString& filter) {
    return QFileDialog::getSaveFileName(owner_, caption, folder, filter);
}

QString QtUiServices::folderName(const QString& caption, const QString& folder) {
    return QFileDialog::getExistingDirectory(owner_, caption, folder);
}

}  // namespace vs
