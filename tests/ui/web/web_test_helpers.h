#pragma once
// Waiting for the web engine in tests: pages load in another process.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QWebEngineView>
#include <functional>

#include "ui/web/web_engine.h"

namespace vs {

inline bool waitFor(const std::function<bool()>& condition, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QTest::qWait(50);
    }
    return true;
}

inline bool waitLoaded(WebEngine& engine) {
    return waitFor([&engine] { return engine.loaded(); });
}

// The entries of the menu a right click in the middle of the page opens (it is closed again);
// empty when none opens within a few seconds.
inline QStringList rightClickMenu(WebEngine& engine) {
    QWidget* page = engine.view()->focusProxy() ? engine.view()->focusProxy() : engine.view();
    QTest::mouseClick(page, Qt::RightButton, Qt::NoModifier, page->rect().center());
    QStringList entries;
    waitFor(
        [&entries] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* menu = qobject_cast<QMenu*>(w);
                if (!menu || !menu->isVisible()) continue;
                for (const QAction* a : menu->actions())
                    if (!a->isSeparator()) entries << a->text();
                menu->close();
                return true;
            }
            return false;
        },
        3000);
    return entries;
}

}  // namespace vs
