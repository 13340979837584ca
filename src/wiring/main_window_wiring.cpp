#include "wiring/main_window_wiring.h"

#include <QPointer>

#include "app/memory_stats.h"
#include "mainwindow/main_window.h"

namespace vs {

// The summary may arrive after the window is gone.
void installMemoryInfo(SdiLogbuch& window) {
    setMemorySummaryReceiver([w = QPointer<SdiLogbuch>(&window)](const QString& text) {
        if (w) w->setupMemInfo(QString(), text);
    });
}

}  // namespace vs
