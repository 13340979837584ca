#include "ui/zip_progress_dialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"

namespace vs {

DlgProcessZip::DlgProcessZip(int from, int to, const QStringList& lines, int mode, QWidget* owner)
    : DlgProcess(from, to, lines, mode, owner) {
    percentLabel()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

qint64 DlgProcessZip::filePercent(qint64 part, qint64 total) { return zipFilePercent(part, total); }

bool DlgProcessZip::onFabZipProgress(ZipEvent event, const QString&, qint64 number) {
    switch (event) {
        case ZipEvent::TotalFiles:
            totalFiles_ = number;
            filesDone_ = 0;
            break;
        case ZipEvent::New:
            ++filesDone_;
            step_ = filePercent(filesDone_, totalFiles_);
            update();
            break;
        case ZipEvent::End: feedbackLabel()->clear(); break;
        default: break;
    }
    QCoreApplication::processEvents();
    return false;
}

bool DlgProcessZip::onFabZipMessage(qint64 error, const QString& message) {
    if (error == 0) {
        if (!message.isEmpty()) update(message);
        return false;
    }
    if (error != kZipSilentError)
        zulErrorBox(zipErrorText(error, message), pdbTxt(98004));
    return true;
}

bool DlgProcessZip::update(const QString& text) {
    const QPointer<DlgProcessZip> alive(this);
    QCoreApplication::processEvents();
    if (!alive) return true;
    const QString detail = text.isEmpty() ? QString() : QStringLiteral("  (") + text.trimmed() + QLatin1Char(')');
    const qint64 p = step_ > count_ ? 100 : step_ != 0 ? step_ * 100 / count_ : 0;
    if (p != shownPosition_) shownPosition_ = static_cast<double>(p);
    setBarPosition(static_cast<double>(p));
    if (!detail.isEmpty()) setPercentText(QString::number(p) + QStringLiteral(" %") + detail);
    repaint();
    return cancelled_;
}

}  // namespace vs
