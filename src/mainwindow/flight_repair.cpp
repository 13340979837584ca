#include "mainwindow/flight_repair.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/value_text.h"
#include "logbook/flight_from_raw.h"
#include "places/location_list.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {

namespace {

bool hasIgcFile(const QString& folder, const Flight& flight) {
    return !flight.igc().isEmpty() && QFileInfo::exists(folder + flight.igc());
}

}  // namespace

QString BackupComparison::summary() const {
    return pdbTxt3(98097, QString::number(equal), QString::number(corrected), QString::number(different))
        .replace(QStringLiteral("%4"), QString::number(missing))
        .replace(QStringLiteral("%5"), QString::number(total));
}

int rereadAllIgcRawData(const LogbuchPtr& logbook) {
    VS_SCOPE("SDILOGBUCH:REREADALLIGCRAWDATA");
    if (!logbook) return -1;
    if (!zulJaNeinBox(pdbTxt(12043), pdbTxt(12044))) return -1;
    if (!zulJaNeinBox(pdbTxt(12045), pdbTxt(12044)))
        LocationList::setGlobalList(std::make_shared<LocationList>());
    const QString folder = logbook->extDataDir();
    QList<FlightPtr> chosen;
    for (const FlightPtr& f : logbook->flights())
        if (f && (f->rawFlight() || hasIgcFile(folder, *f))) chosen.append(f);
    ProgressSpec spec;
    spec.caption = pdbTxt(12044);
    spec.lines = {pdbTxt(10027) + QString::number(chosen.size()) + QLatin1Char(' ') +
                  pdbTxt(10044) + QStringLiteral(" - ") + pdbTxt(10026)};
    spec.steps = chosen.size();
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    int reread = 0;
    for (const FlightPtr& f : chosen) {
        progress->update(standardText(f->flightDate()) + QStringLiteral(", ") + f->timeStart() +
                         QStringLiteral("   ") + f->area());
        if (!f->rawFlight()) {
            f->setRawFlight(RawFlightFromIgc::create());
            markLogbookChanged();
        }
        // A flight read from an instrument keeps what the instrument gave it.
        if (!f->rawFlightAs<RawFlightFromIgc>()) continue;
        restoreRawData(*f, false, true, 1, false, false, false);
        removeBarogram(*f, false);
        markLogbookChanged();
        ++reread;
    }
    progress->end();
    return reread;
}

BackupComparison compareWithBackup(Logbuch& current, const Logbuch& backup) {
    BackupComparison counts;
    counts.total = current.count();
    std::optional<bool> automatic;
    ProgressSpec spec;
    spec.lines = {pdbTxt(98098)};
    spec.steps = current.count();
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    const QString caption = pdbTxt(98099);
    for (const FlightPtr& f : current.flights()) {
        if (!f) continue;
        const auto step = [&] {
            progress->update(f->id() + QLatin1Char(' ') +
                             pdbTxt3(98100, QString::number(counts.corrected), QString::number(counts.different),
                                     QString::number(counts.missing))
                                 .replace(QStringLiteral("%4"), QString::number(counts.equal)));
        };
        if (f->igc().isEmpty()) {
            ++counts.equal;
            step();
            continue;
        }
        FlightPtr old;
        for (const FlightPtr& b : backup.flights())
            if (b && b->igc() == f->igc()) {
                old = b;
                break;
            }
        if (!old) {
            VS_TRACE(QStringLiteral(" err  ") + f->id());
            ++counts.missing;
            step();
            continue;
        }
        const QString info = deviceInfo(*f);
        const QString oldInfo = deviceInfo(*old);
        if (f->pilot() == old->pilot() && f->wing() == old->wing() && info == oldInfo) {
            VS_TRACE(QStringLiteral(" ok   ") + f->id());
            ++counts.equal;
            step();
            continue;
        }
        ++counts.different;
        QString now = pdbTxt(98101) + QStringLiteral("\r\n");
        QString then = pdbTxt(98102) + QStringLiteral("\r\n");
        const auto line = [&](int label, const QString& a, const QString& b) {
            if (a == b) return;
            now += pdbTxt(label) + QStringLiteral(" = ") + a + QStringLiteral("\r\n");
            then += pdbTxt(label) + QStringLiteral(" = ") + b + QStringLiteral("\r\n");
        };
        line(13347, f->pilot(), old->pilot());
        line(106, f->wing(), old->wing());
        line(98107, info, oldInfo);
        bool correct = false;
        if (!automatic) {
            correct = zulJaNeinBox(now + QStringLiteral("\r\n") + then + QStringLiteral("\r\n") +
                                       pdbTxt(98103),
                                   caption);
            if (correct) {
                if (zulJaNeinBox(pdbTxt(98104), caption))
                    automatic = true;
            } else if (zulJaNeinBox(pdbTxt(98105), caption)) {
                automatic = false;
            }
        } else {
            correct = *automatic;
        }
        if (correct) {
            f->setPilot(old->pilot());
            f->setWing(old->wing());
            f->setDevice(old->device());
            f->setSerial(old->serial());
            const auto raw = f->rawFlightAs<RawFlight>();
            const auto oldRaw = old->rawFlightAs<RawFlight>();
            if (raw && oldRaw) {
                raw->setPilot(oldRaw->pilot());
                raw->setDevice(oldRaw->device());
                raw->setSerial(oldRaw->serial());
                raw->setFirmware(oldRaw->firmware());
            }
            markLogbookChanged();
            VS_TRACE(now + QStringLiteral("korrigiert zu:") + then);
            --counts.different;
            ++counts.corrected;
        }
        step();
    }
    progress->end();
    return counts;
}

void getEditableIgcStringsFromBackup() {
    VS_SCOPE("SDILOGBUCH:GETEDITABLEIGCSTRINGSFROMBACKUP");
    const LogbuchPtr current = mainLogbuch();
    if (!current) return;
    const QString path =
        ui().openFileName(QString(), dataDir(), properPdbTxt(10038) + QStringLiteral(" (*.XML *.xml)"));
    if (path.isEmpty()) return;
    VS_TRACE(path);
    const LogbuchPtr backup = Logbuch::readFile(path);
    if (!backup || backup->count() == 0) {
        zulMessageBox(pdbTxt1(99231, QDir::toNativeSeparators(path)), pdbTxt(98106));
        return;
    }
    VS_TRACE(QString::number(backup->count()));
    const BackupComparison counts = compareWithBackup(*current, *backup);
    zulMessageBox(counts.summary(), pdbTxt(98106));
}

}  // namespace vs
