#pragma once
// One saved window placement (DIALOGLAYOUT) and the lists of them per screen resolution
// that the setting LAYOUTS keeps.
//
// Coordinates follow the layout numbers of the program: the origin is the lower-left
// corner with y growing upwards (geometry.h converts). A free window stores its own
// origin on the screen; a docked dialog stores its origin relative to the main window's
// top-right corner (x - (main x + main width), y - (main y + main height)).
// The first layout of a list describes the main window (empty name and class).

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariantList>

namespace vs {

struct DialogLayout {
    QString name;       // the dialog's registry name (_SYMNAME)
    QString className;  // the dialog's class name (_SYMCLASS), upper case
    bool docked = false;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    QVariantList params;  // what the dialog's saveParams() gave
    bool maximized = false;

    QPoint origin() const { return {x, y}; }
    void setOrigin(const QPoint& p) {
        x = p.x();
        y = p.y();
    }
    QSize size() const { return {width, height}; }
    void setSize(const QSize& s) {
        width = s.width();
        height = s.height();
    }

    // One line for the trace: name padded to 25, class padded to 22, ":", origin, size,
    // then ", MAXIMIZED" and ", DOCKED" when they apply.
    QString asString() const;

    // The stored fields under the names the settings file uses (_SYMNAME, _SYMCLASS,
    // _LDOCKED, _NWIDTH, _NHEIGHT, _NX, _NY, _APARAMS, _LMAXIMIZED), in that order, for
    // the persistent class that carries a layout into the settings file.
    QList<QPair<QString, QVariant>> storedFields() const;
    // Takes the stored fields back; names compare without regard to case, missing ones
    // keep their defaults.
    static DialogLayout fromStoredFields(const QList<QPair<QString, QVariant>>& fields);

    bool operator==(const DialogLayout&) const = default;
};

// The layouts saved at one screen resolution.
struct ScreenLayouts {
    QString screenKey;  // width + "X" + height of the primary screen, e.g. "1920X1080"
    QList<DialogLayout> layouts;
};

// "1920X1080" for a screen of 1920 by 1080 pixels.
QString screenKey(const QSize& screen);
// The key of the primary screen now (logical pixels, as windows are placed).
QString currentScreenKey();

}  // namespace vs
