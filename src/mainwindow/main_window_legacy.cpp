// The legacy binary logbook's flights taken over, and the tracks of flights whose IGC file
// lies in the flight-file folder dropped from memory.

#include <QDir>
#include <QFileInfo>

#include "app/config.h"
#include "app/memory_stats.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flg_import.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/logbuch.h"
#include "tracks/raw_flight_from_igc.h"
#include "mainwindow/main_window.h"
#include "mainwindow/panes.h"

namespace vs {

int SdiLogbuch::importFlg(const QStringList& files) {
    VS_SCOPE("SDILOGBUCH:IMPORTFLG");
    // Flights taken into no logbook file would be asked about when another one is opened.
    if (!checkActualLogbuch()) return 0;
    const std::shared_ptr<Config> config = currentConfig();
    QStringList list = files;
    if (list.isEmpty()) {
        const QString start = config->flgPath == QLatin1String("NIL") ? QString() : config->flgPath;
        const QString chosen = ui().openFileName(
            QString(), start, QStringLiteral("FlyLog - ") + pdbTxt(10038) + QStringLiteral(" (*.FLG *.flg)"));
        if (chosen.isEmpty()) return 0;
        list = {chosen};
    }
    const QString file = list.first();
    const LogbuchPtr logbook = mainLogbuch();
    if (file.isEmpty() || !QFileInfo(file).isFile() || !logbook) return 0;
    const FlgFlightSet set(file);
    config->flgPath = QFileInfo(file).absolutePath();
    // Another file under that extension would bring flights of no date and impossible
    // times and renumber the logbook: it is refused before anything changes.
    if (!set.isLogbook()) {
        VS_TRACE(QStringLiteral("not an FLG logbook"), file);
        zulMessageBox(pdbTxt1(99210, QDir::toNativeSeparators(file)), pdbTxt(98763));
        return 0;
    }
    if (browser_) {
        browser_->setFavoritesOnly(false);
        browser_->clearFilter();
    }
    const int taken = importFlgFlights(*logbook, set);
    VS_TRACE(QString::number(set.flightCount()) + QStringLiteral(" flights read from ") + file +
             QStringLiteral(" (w/o barograms)"));
    refreshBrowser();
    QStringList notes;
    if (!set.leftOut().isEmpty()) {
        QString text = pdbTxt1(99211, QDir::toNativeSeparators(file));
        for (const FlgFlight& r : set.leftOut()) {
            const QString when = QStringLiteral("%1.%2.%3, %4 - %5")
                                     .arg(r.nDay, 2, 10, QLatin1Char('0'))
                                     .arg(r.nMonth, 2, 10, QLatin1Char('0'))
                                     .arg(r.nYear)
                                     .arg(r.cStartZeit.left(r.cStartZeit.size() - 3),
                                          r.cLandeZeit.left(r.cLandeZeit.size() - 3));
            text += QStringLiteral("\n") +
                    pdbTxt3(99212, QString::number(r.nOrdinal), QString::number(r.nFlightNumber), when);
        }
        notes << text;
    }
    // A file cut short (a copy broken off, a full disk at the time) must not pass for whole.
    if (!set.complete()) {
        VS_TRACE(QStringLiteral("FLG file announces %1 flights").arg(set.declaredCount()));
        const int read = set.flightCount() + static_cast<int>(set.leftOut().size());
        const int missing = set.declaredCount() - read;
        const QString name = QDir::toNativeSeparators(file);
        // The one flight announced, one of several, or several of them missing.
        notes << (set.declaredCount() == 1 ? pdbTxt1(97426, name)
                  : missing == 1           ? pdbTxt2(97425, name, QString::number(set.declaredCount()))
                                           : pdbTxt3(98762, name, QString::number(set.declaredCount()),
                                                     QString::number(missing)));
    }
    if (!notes.isEmpty()) zulMessageBox(notes.join(QStringLiteral("\n\n")), pdbTxt(98763));
    return taken;
}

void SdiLogbuch::removeAllIgcRawData(bool quiet) {
    VS_SCOPE("SDILOGBUCH:REMOVEALLIGCRAWDATA");
    if (!checkActualLogbuch()) return;
    if (!quiet && !zulJaNeinBox(pdbTxt(12046), pdbTxt(12047))) return;
    const LogbuchPtr logbook = mainLogbuch();
    for (const FlightPtr& f : logbook->flights()) {
        // Only what can be read again from the flight-file folder goes.
        if (!f || !f->rawFlightAs<RawFlightFromIgc>() || f->igc().isEmpty() ||
            !QFileInfo(igcFullPath(*f)).isFile())
            continue;
        removeBarogram(*f, false);
    }
    gcClean();
    // The quiet form runs while the list leaves a row: its rows are refreshed where they
    // stand, for rebuilding the list would pull it out from under the move (and drop the
    // pilot's filter and place).
    if (quiet && browser_)
        browser_->refreshAll();
    else
        refreshBrowser(true);
    const std::shared_ptr<Config> config = currentConfig();
    if (quiet && !config->flagSuspendEmptyCacheWarning) {
        config->flagSuspendEmptyCacheWarning = zulJaNeinBox(pdbTxt(12048), pdbTxt(98006));
        if (config->flagSuspendEmptyCacheWarning) config->writeToFile();
    }
}

}  // namespace vs
