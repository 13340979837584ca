#pragma once
// The program's own pictures: the named bitmaps of menus, toolbars, grid cells, buttons
// and dialogs, the three language flags, and the icons of the status bar and the windows.
// They are drawn as one set (SVG, in the resources under ":/bitmaps" and ":/icons") and
// found by name without regard to case through holeBitmap() and holeIcon().

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace vs {

struct PictureClass {
    const char* name;  // as the program names it: "bmpOpen", "icoLED10green"
    QSize size;        // its own size
};

// The named bitmaps, in the order of their declaration.
const QList<PictureClass>& bitmapClasses();
// The three flags of the language choice.
const QList<PictureClass>& flagClasses();
// The icons of the status bar and of the windows.
const QList<PictureClass>& iconClasses();

// The icon of a menu command: the desktop theme's icon where one fits the command (new,
// open, save, print, settings, add, delete), the program's own picture otherwise.
QIcon commandIcon(const QString& bitmapName, const QPixmap& own);

// Makes the resources of the pictures known (static builds need it once) and gives the
// time-edit controls the time zones of the current language. Start-up calls it once.
void installMenuResources();

}  // namespace vs
