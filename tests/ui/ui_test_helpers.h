#pragma once
// Helpers of the window library's tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace vs::test {

// Lets a running single-shot timer expire now instead of waiting for it.
inline void expireTimer(QTimer* timer) {
    if (!timer || !timer->isActive()) return;
    timer->start(0);
    QElapsedTimer guard;
    guard.start();
    while (timer->isActive() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Grabs a widget into a PNG: into the folder named by VS_SCREENSHOT_DIR when that is set
// (to look at), else into the given folder. Answers the grabbed picture.
inline QImage grabToPng(QWidget* widget, const QString& folder, const QString& name) {
    const QImage image = widget->grab().toImage();
    QString target = qEnvironmentVariable("VS_SCREENSHOT_DIR");
    if (target.isEmpty()) target = folder;
    image.save(target + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// Runs the work on the modal dialog of that class once it is shown (the call that shows it
// comes after this one and returns when the work closed the dialog).
template <class T>
void whenShown(std::function<void(T&)> work) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [work, tries, self] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            work(*dialog);
            return;
        }
        if (++*tries > 400) {
            ADD_FAILURE() << "no dialog was shown";
            return;
        }
        if (auto again = self.lock()) QTimer::singleShot(5, [again] { (*again)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

// Clicks the dialog's standard button of that kind.
inline void press(QDialog& d, QDialogButtonBox::StandardButton which) {
    for (auto* box : d.findChildren<QDialogButtonBox*>())
        if (QPushButton* b = box->button(which)) b->click();
}

}  // namespace vs::test
