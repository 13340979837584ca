#pragma once
// HOLEBITMAP: the program's pictures by name, made once and kept for the run in the
// named global "BITMAPS" (pairs {key symbol, picture}); ACCELERATORSTRING: the shortcut
// text of a menu entry.
//
// A picture name is looked up without regard to case: first among the registered bitmap
// classes (registerBitmapClass, pictures drawn in code), then among the resources
// ":/bitmaps/<name>.svg|.png|.bmp" and ":/icons/<name>.svg|.png". A name may carry a
// variant after "___" (the class is the part before it; the whole name is the key), so
// one picture can be kept under several keys. A size gives a second picture of that
// height, kept under name + "_" + height.

#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

namespace vs {

// Makes a picture of the class at a size (an invalid size: its own size).
using BitmapFactory = std::function<QPixmap(const QSize& size)>;
void registerBitmapClass(const QString& name, BitmapFactory factory);

// The picture of the name; when there is none of that name, the picture file (read
// once, kept under the plain name); null when neither exists (traced unless silent).
QPixmap holeBitmap(const QString& name, bool silent = false, const QString& file = QString(),
                   const QSize& size = QSize());

// "FCONTROL;VK_A" gives text 20008 + "+A"; "F;VK_DEL" gives "DEL"; the modifier names
// are texts 20006 (Shift), 20007 (Alt) and 20008 (Control). A text without ";" gives the
// modifiers alone.
QString acceleratorString(const QString& accelerator);

// The width a window needs for its whole title in its title bar (the title in the title bar's
// bold font, the window's icon and buttons beside it), no more than nine tenths of its screen.
int titleBarWidth(const QWidget& window);

}  // namespace vs
