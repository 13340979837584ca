#pragma once
// A picture of a window for a look, saved when VS_GRAB_DIR names a folder.

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace vs::test {

inline void grabIfAsked(QWidget& window, const QString& name) {
    const QImage image = window.grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString folder = qEnvironmentVariable("VS_GRAB_DIR");
    if (!folder.isEmpty()) image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The screen with the window and the menus open over it, saved when VS_GRAB_DIR names a
// folder and the test runs on a real display ("-platform xcb" under Xvfb): popups are
// windows of their own, which a window's grab leaves out.
inline bool screenGrabAsked() {
    return !qEnvironmentVariable("VS_GRAB_DIR").isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb");
}

inline void grabScreen(const QString& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QImage image = screen->grabWindow(0).toImage();
    EXPECT_FALSE(image.isNull());
    image.save(qEnvironmentVariable("VS_GRAB_DIR") + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace vs::test
