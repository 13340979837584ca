#include "mainwindow/window_placement.h"

namespace vs {

QSize standardMainWindowSize(bool tablet, int startWidth) {
    QSize size(tablet ? 1300 : 1024, 580);
    if (startWidth > size.width()) size.setWidth(startWidth);
    return size;
}

const QList<StatusItemSpec>& statusItemSpecs() {
    static const QList<StatusItemSpec> items{
        {QStringLiteral("MEMINFO"), 130, 150, false},
        {QStringLiteral("MAGNETIC"), 18, 36, true},
        {QStringLiteral("DOWNLOAD"), 18, 36, true},
        {QStringLiteral("OWNMAPS"), 18, 36, true},
        {QStringLiteral("THERMALS"), 18, 36, true},
        {QStringLiteral("ONLINE"), 18, 36, true},
        {QStringLiteral("CHANGED"), 18, 36, true},
        {QStringLiteral("LOCATIONS"), 150, 180, false},
        {QStringLiteral("FILTER"), 530, 400, false},
        {QStringLiteral("COUNT"), 150, 180, false},
    };
    return items;
}

int statusItemWidth(const StatusItemSpec& item, bool tablet) {
    return tablet ? item.tablet : item.normal;
}

StartPlacement startPlacement(const QVariantList& storedOrigin, const QVariantList& storedSize,
                              const YUpRect& workArea, const QVariantList& storedScreen, int screenHeight) {
    if (storedOrigin.size() < 2) return {workArea.size(), std::nullopt};
    const int x = storedOrigin.at(0).toInt();
    int y = storedOrigin.at(1).toInt();
    // A window 60 px below the top of a 768 px screen stays 60 px below the top of a taller one.
    const int storedHeight = storedScreen.value(1).toInt();
    if (storedHeight > 0 && screenHeight > 0) y += screenHeight - storedHeight;
    const int w = storedSize.value(0).toInt();
    const int h = storedSize.value(1).toInt();
    StartPlacement p;
    p.size = QSize(qMin(workArea.width, w), qMin(workArea.height, h));
    // The stored (uncut) size decides whether the window lay inside.
    if (x >= workArea.left() && y >= workArea.bottom() && x + w - 2 <= workArea.right() &&
        y + h - 2 <= workArea.top())
        p.origin = QPoint(x, y);
    return p;
}

}  // namespace vs
