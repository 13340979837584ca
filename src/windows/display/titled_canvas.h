#pragma once
// A memory canvas of the graphics kit that paints a title: a ready component for a picture
// with a caption.
//
//   Tgm canvas(QSize(400, 300));
//   canvas.setTitle("Kössen"); canvas.paint();   // the title at world 100, 100

#include <QSize>
#include <QString>

#include "windows/display/graphics.h"

namespace vs {

class Tgm {
public:
    explicit Tgm(const QSize& size) : graphics_(size) {
        graphics_.setBackgroundColor(Qt::white);
        graphics_.paintEraseCanvas();
        graphics_.end();
    }
    void setTitle(const QString& title) { cTitle_ = title; }
    QString title() const { return cTitle_; }
    void paint();
    Graphics& graphics() { return graphics_; }

private:
    Graphics graphics_;
    QString cTitle_;
};

}  // namespace vs
