#pragma once
// Waiting for the web engine in tests: pages load in another process.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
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

}  // namespace vs
