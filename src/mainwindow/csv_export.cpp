#include "mainwindow/csv_export.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include "foundation/codec.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/value_text.h"
#include "logbook/flight_set.h"
#include "logbook/flight_text.h"
#include "document/logbook_document.h"
#include "document/logbook_files.h"

namespace vs {

QString csvFileName(const QString& chosen) {
    return withEnding(chosen, QStringLiteral("csv"));
}

bool writeCsvFile(const QString& path, const QList<FlightPtr>& flights) {
    const QString title = pdbTxt(12130);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        zulErrorBox(pdbTxt1(12133, path), title);
        return false;
    }
    ProgressSpec spec;
    spec.caption = title;
    // "1 flight is exported.", "36 flights are exported."
    spec.lines = {(flights.size() == 1 ? pdbTxt(97421) : pdbTxt1(12132, QString::number(flights.size()))) +
                  pdbTxt(10026)};
    spec.steps = flights.size();
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    bool ok = true;
    bool first = true;
    for (const FlightPtr& f : flights) {
        if (!f) continue;
        QByteArray lines;
        if (first) lines = toWin1252(asSimpleCsv(*f, true)) + "\r\n";
        first = false;
        lines += toWin1252(asSimpleCsv(*f, false)) + "\r\n";
        if (file.write(lines) != lines.size()) {
            ok = false;
            break;
        }
        QCoreApplication::processEvents();
        progress->update(standardText(f->flightDate()) + QStringLiteral(", ") + f->timeStart() +
                         QStringLiteral("   ") + f->area());
    }
    progress->end();
    // An earlier file of that name stays as it was unless every line was written.
    if (!ok || !file.commit()) {
        file.cancelWriting();
        zulErrorBox(pdbTxt1(12134, path), title);
        return false;
    }
    return true;
}

void exportAsCsv(DocumentHost& host) {
    VS_SCOPE("SDILOGBUCH:EXPORTASCSV");
    const QString title = pdbTxt(12130);
    if (!checkActualLogbuch() || !hasFlightsToExport(title)) return;
    QString path;
    for (;;) {
        // The dialog leaves the question to the loop, which asks about the ".csv" written.
        const QString chosen = ui().saveFileNameUnasked(
            title, dataDir(),
            properPdbTxt(10038) + QStringLiteral(" (*.CSV *.csv)"));
        if (chosen.isEmpty()) return;
        path = csvFileName(chosen);
        if (!QFileInfo::exists(path) && (path == chosen || !QFileInfo::exists(chosen + QStringLiteral(".CSV"))))
            break;
        if (zulJaNeinBox(pdbTxt1(10074, path), title)) break;
    }
    const FlightSet set = host.getSelectedFlights(pdbTxt(12131), true, true, false, true);
    if (set.count() == 0) return;
    if (writeCsvFile(path, set.flights()))
        zulMessageBox(fluegeVerarbeitet(set.count()) + QStringLiteral(": ") + path, title);
}

}  // namespace vs
