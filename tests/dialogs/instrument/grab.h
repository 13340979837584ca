#pragma once
// A picture of a window for a look, saved when VS_GRAB_DIR names a folder.

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace vs::test {

inline void grabIfAsked(QWidget& window, const QString& name) {
    const QImage image = window.grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString folder = qEnvironmentVariable("VS_GRAB_DIR");
    if (!folder.isEmpty()) image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace vs::test
