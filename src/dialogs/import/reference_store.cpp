#include "dialogs/import/reference_store.h"

#include "foundation/ui_services.h"

#include <QFile>
#include <QFileInfo>

#include "app/reference_flights.h"
#include "foundation/codec.h"
#include "foundation/folders.h"
#include "foundation/paths.h"
#include "foundation/scrambler.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "tracks/raw_flight_from_igc.h"

namespace vs {

namespace {

QString baseNameOf(const QString& path) {
    const QString bare = bareFileName(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
    return bare.isEmpty() ? QString() : ohneExt(bare);
}

qsizetype rowOf(const QString& id) {
    const QVariantList& list = referenceFlights();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariantList row = list.at(i).toList();
        if (!row.isEmpty() && row.last().toString() == id) return i;
    }
    return -1;
}

}  // namespace

QString referenceIdFromFile(const QString& path) {
    return scrambleReferenceId(baseNameOf(path).toUpper());
}

QString reducedTrackText(const QString& igcText) {
    QString out;
    // Lines end in CR LF; a file with bare line feeds is read the same way.
    for (QString line : igcText.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.startsWith(QLatin1Char('A')) || line.startsWith(QLatin1Char('H')) ||
            line.startsWith(QLatin1Char('B')))
            out += line + QStringLiteral("\r\n");
    }
    return out + QStringLiteral("Gdummy");
}

QString referenceFileOf(const QString& igcPath) {
    const QString base = baseNameOf(igcPath);
    if (base.isEmpty()) return {};
    // Ids ignore letter case, so a stored copy is found whatever case its name was given.
    const QString folder = dataDir() + QStringLiteral("REFERENCES/");
    const QString stored = findFileIgnoringCase(folder, base + QStringLiteral(".XML"));
    return stored.isEmpty() ? folder + base + QStringLiteral(".XML") : stored;
}

QVariantList referenceRowOf(Flight& flight, const QString& id) {
    return {flight.flightDate(), flight.pilot(),     flight.start(),
            QStringLiteral("?"), flight.dauer().left(5), flight.minutes(),
            flight.xcModeAsSymbol(), flight.xcPunkte(), flight.xcKm(), id};
}

QStringList droppedIgcFiles(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths)
        if (p.right(4).toUpper() == QLatin1String(".IGC")) out << p;
    return out;
}

bool isIgcText(const QString& text) {
    const QString head = text.left(500);
    if (head.trimmed().startsWith(QLatin1Char('<'))) return false;
    return head.contains(QLatin1String("HFDTE")) || head.contains(QLatin1String("HPDTE"));
}

FlightPtr ReferenceStore::loadStored(const QString& referenceFile) const {
    auto flight = std::dynamic_pointer_cast<Flight>(objectFromXmlSerializedFile(referenceFile, 15));
    if (!flight) return nullptr;
    if (auto raw = flight->rawFlightAs<RawFlightFromIgc>())
        raw->rereadFromIgcText(flight->remarks(), 1, flight->startArt() == QLatin1String("W"), true,
                               flight->startUtc(), flight->landUtc(), false);
    return flight;
}

bool ReferenceStore::writeList() {
    listWriteFailed_ = !arrayToXmlSerializedFile(referenceFlights(), referenceFlightsFileName(),
                                                 false, false, false, 20, false, true);
    if (listWriteFailed_ && !failedWrites_.contains(referenceFlightsFileName()))
        failedWrites_ << referenceFlightsFileName();
    return !listWriteFailed_;
}

bool ReferenceStore::writeFlight(const FlightPtr& flight, const QString& referenceFile) {
    if (objectToXmlSerializedFile(flight, referenceFile, false, false, false, 15, false, true))
        return true;
    if (!failedWrites_.contains(referenceFile)) failedWrites_ << referenceFile;
    return false;
}

QList<FlightPtr> ReferenceStore::addIgc(const QStringList& files, const QList<FlightPtr>& shown,
                                        bool optimise, Progress* progress) {
    QList<FlightPtr> batch;
    takenOut_.clear();
    for (const QString& file : files) {
        VS_TRACE(file);
        const QString base = baseNameOf(file);
        if (progress) progress->update(base);
        if (base.isEmpty()) continue;
        FlightPtr flight;
        bool skip = false;
        for (const FlightPtr& f : shown) {
            if (!f || baseNameOf(f->igc()) != base) continue;
            if (optimise && f->xcKm() == 0) {
                VS_TRACE(QStringLiteral("geändert (XC) -> vorübergehend raus aus Dialog"));
                flight = f;
                takenOut_ << f;
            } else {
                skip = true;
            }
            break;
        }
        if (skip) {
            VS_TRACE(QStringLiteral("interessiert uns gerade nicht, schon im DIalog"));
            continue;
        }
        bool optimised = false;
        try {
            const QString referenceFile = referenceFileOf(file);
            if (!flight && QFile::exists(referenceFile)) {
                VS_TRACE(referenceFile + QStringLiteral(" wird eingelesen..."));
                flight = loadStored(referenceFile);
            }
            if (flight) {
                if (optimise && flight->xcKm() == 0) {
                    optimised = true;
                    VS_TRACE(referenceFile + QStringLiteral(" wird optimiert..."));
                    if (optimizer_) optimizer_(*flight, flight->remarks());
                    VS_TRACE(QStringLiteral(" wird wegen Nachoptimierung geschrieben..."));
                    writeFlight(flight, referenceFile);
                    const QString id = referenceIdFromFile(referenceFile);
                    if (const qsizetype row = rowOf(id); row >= 0) {
                        QVariantList r = referenceFlights().at(row).toList();
                        const QVariantList fresh = referenceRowOf(*flight, id);
                        for (int i : {6, 7, 8}) r[i] = fresh.at(i);
                        referenceFlights()[row] = r;
                        writeList();
                    }
                }
            } else {
                // A stored copy that does not load is no IGC file to read instead.
                if (QFileInfo(file) == QFileInfo(referenceFile)) continue;
                flight = reader_ ? reader_(file) : nullptr;
                if (!flight) continue;
                const QString id = referenceIdFromFile(referenceFile);
                if (const qsizetype row = rowOf(id); row >= 0) {
                    const QVariantList r = referenceFlights().at(row).toList();
                    flight->setPilot(r.value(1).toString());
                    flight->setStart(r.value(2).toString());
                }
                flight->setIgc(file);
                if (optimise && optimizer_) {
                    optimised = true;
                    VS_TRACE(file + QStringLiteral(" wird optimiert..."));
                    optimizer_(*flight, file);
                }
                flight->setRemarks(reducedTrackText(fromWin1252(file2String(file))));
                // A row only for a flight whose stored copy is there to be found.
                if (writeFlight(flight, referenceFile) && rowOf(id) < 0) {
                    referenceFlights().append(QVariant(referenceRowOf(*flight, id)));
                    writeList();
                }
            }
            batch.append(flight);
            if (progress && !optimised)
                progress->update(base + QStringLiteral(": ") + flight->asString().value_or(QString()));
        } catch (...) {
            // A file that fails is left out; the others go on.
            VS_TRACE(QStringLiteral("skip ") + file);
        }
    }
    return batch;
}

}  // namespace vs
