#pragma once
// Helpers of the window library's tests.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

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

}  // namespace vs::test
