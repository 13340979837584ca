#pragma once
// The main window's measures: its standard (and minimum) size, the widths of its status
// items, and where it opens at start from the stored size and origin. Positions are the
// program's y-up screen coordinates (geometry.h).

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <optional>

#include "ui/geometry.h"

namespace vs {

// 1300 x 580 in tablet mode, else 1024 x 580; the width raised to startWidth when larger.
QSize standardMainWindowSize(bool tablet, int startWidth);

// The status items in the order they are added, with their widths.
struct StatusItemSpec {
    QString name;
    int normal = 0;
    int tablet = 0;
    bool icon = false;  // shows an icon, no text
};
const QList<StatusItemSpec>& statusItemSpecs();
int statusItemWidth(const StatusItemSpec& item, bool tablet);

// Where the window opens: the size cut to the work area and the stored origin when the
// stored window lay inside the work area (2 pixels of tolerance); no origin: centred. A
// first start (no stored origin) fills the work area. The origin counts from the screen's
// bottom: stored on a screen of another height (storedScreen: {width, height}), the window
// keeps its distance from the screen's top instead (screenHeight: the screen's now).
struct StartPlacement {
    QSize size;
    std::optional<QPoint> origin;
};
StartPlacement startPlacement(const QVariantList& storedOrigin, const QVariantList& storedSize,
                              const YUpRect& workArea, const QVariantList& storedScreen = {},
                              int screenHeight = 0);

}  // namespace vs
