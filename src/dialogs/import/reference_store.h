#pragma once
// The reference flights that reach the tracks dialog: each IGC file becomes a flight kept as
// one object file in the data folder's "REFERENCES/" (with its A, H and B records as the
// stored track) and one row of the reference list, keyed by the file's reference id.
//
//   ReferenceStore store(readIgc);                   // the import's reader of IGC files
//   QList<FlightPtr> batch = store.addIgc(files);   // stored copies used when present
//
// User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "logbook/flight.h"

namespace vs {

class Progress;

// IDFROMFILE: the file's base name in upper case; a six-digit flight number scrambled with
// the reference key.
QString referenceIdFromFile(const QString& path);
// The A, H and B lines of an IGC text, each ended by CR LF, then "Gdummy".
QString reducedTrackText(const QString& igcText);
// DATADIR + "REFERENCES/" + the bare base name + ".XML", or the stored copy whose name
// differs from that only in letter case; empty for a name that is no plain file name.
QString referenceFileOf(const QString& igcPath);
// The list row of a flight (ten values).
QVariantList referenceRowOf(Flight& flight, const QString& id);

class ReferenceStore {
public:
    // Reads a new flight from an IGC file without the logbook's checks; null when the
    // file holds none.
    using IgcReader = std::function<FlightPtr(const QString& path)>;
    // Contest optimisation of a flight over a track source (an IGC file or the stored
    // track text); FALSE when it failed.
    using Optimizer = std::function<bool(Flight& flight, const QString& trackSource)>;
    explicit ReferenceStore(IgcReader reader, Optimizer optimizer = {})
        : reader_(std::move(reader)), optimizer_(std::move(optimizer)) {}

    // _ADDIGC: the flights of the files that are not shown already (shown: the IGC names
    // on the map), each from its stored copy when there is one, else read and stored;
    // files that cannot be read are left out. With optimise, flights without a contest
    // distance are optimised and stored again; a shown one of them comes back in the batch
    // (takenOut() names it). The progress gets two steps per file: its name as it begins,
    // and the flight's line once read (an optimisation reports its own steps instead).
    QList<FlightPtr> addIgc(const QStringList& files, const QList<FlightPtr>& shown,
                            bool optimise = false, Progress* progress = nullptr);
    QList<FlightPtr> takenOut() const { return takenOut_; }

    // Writing the list failed on the last change.
    bool listWriteFailed() const { return listWriteFailed_; }
    // The stored copies and the list file that could not be written.
    QStringList failedWrites() const { return failedWrites_; }

private:
    FlightPtr loadStored(const QString& referenceFile) const;
    bool writeList();

    bool writeFlight(const FlightPtr& flight, const QString& referenceFile);

    IgcReader reader_;
    Optimizer optimizer_;
    QList<FlightPtr> takenOut_;
    bool listWriteFailed_ = false;
    QStringList failedWrites_;
};

// The IGC files among dropped paths (".IGC" in any case).
QStringList droppedIgcFiles(const QStringList& paths);

// A downloaded text is an IGC file: its head names the date, and it is no web page (an
// error page that quotes a header).
bool isIgcText(const QString& text);

}  // namespace vs
