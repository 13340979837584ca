#include "ui/startup_probe.h"

#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vs {

namespace {

bool mainWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return true;
    return false;
}

// What a user pressing Enter does.
void answer(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        if (QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->escapeButton()) {
            b->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

}  // namespace

void armStartupProbe() {
    if (!qEnvironmentVariableIsSet("VS_STARTUP_PROBE")) return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(qApp->thread());
    if (!dispatcher) return;
    struct State {
        int boxes = 0;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [state] {
        if (state->done) return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::fprintf(stderr, "startup probe: answered \"%s\"\n",
                         qPrintable(modal->windowTitle()));
            ++state->boxes;
            answer(modal);
            return;
        }
        if (!mainWindowShown()) return;
        state->done = true;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("startup_idle peak_rss_kb=%ld boxes=%d\n", usage.ru_maxrss, state->boxes);
        std::fflush(stdout);
        std::fflush(stderr);
        // Ended at once: closing the program would ask its closing questions and save the
        // logbook, which is no part of the start-up.
        std::_Exit(0);
    });
}

}  // namespace vs
