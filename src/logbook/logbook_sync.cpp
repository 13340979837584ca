#include "logbook/logbook_sync.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/file_copy.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_files.h"
#include "logbook/logbuch.h"

namespace vs {

namespace {

constexpr int kSyncCaption = 90200;
constexpr int kFilesNotCopied = 90201;
constexpr int kOtherNotWritten = 90202;

SyncDifferenceDialog& differenceDialog() {
    static SyncDifferenceDialog dialog;
    return dialog;
}

bool sameIgcName(const QString& a, const QString& b) {
    return !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The other logbook's flight-file folder, as its logbook names it, without creating it.
QString flightFolderOf(const Logbuch& logbook) {
    const QString path = logbook.actualPath();
    return path.isEmpty() ? QString() : checkPath(flightFileFolderOf(path));
}

// The name a file of that name has in the folder, letter case ignored; empty when none.
class FolderNames {
public:
    explicit FolderNames(const QString& folder) {
        if (folder.isEmpty()) return;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            byUpper_.insert(name.toUpper(), name);
    }
    QString find(const QString& name) const { return byUpper_.value(name.toUpper()); }

private:
    QHash<QString, QString> byUpper_;
};

void traceDifferentRows(Flight& a, Flight& b) {
    const auto rowsA = a.exportRows();
    const auto rowsB = b.exportRows();
    for (qsizetype i = 0; i < std::min(rowsA.size(), rowsB.size()); ++i) {
        if (flightvalues::valueText(rowsA[i].second) == flightvalues::valueText(rowsB[i].second))
            continue;
        VS_TRACE(rowsA[i].first + QLatin1Char('=') + flightvalues::valueText(rowsA[i].second),
                 rowsB[i].first + QLatin1Char('=') + flightvalues::valueText(rowsB[i].second));
    }
}

void reportFailedCopies(const QVariantList& failed, qsizetype from) {
    if (failed.size() <= from) return;
    QStringList lines;
    for (qsizetype i = from; i < failed.size(); ++i) {
        const QVariantList pair = failed.at(i).toList();
        lines.append(pair.value(0).toString() + QStringLiteral(" -> ") + pair.value(1).toString());
    }
    zulErrorBox(pdbTxt2(kFilesNotCopied, QString::number(lines.size()), lines.join(u'\n')),
                pdbTxt(kSyncCaption));
}

}  // namespace

void setSyncDifferenceDialog(SyncDifferenceDialog dialog) {
    differenceDialog() = std::move(dialog);
}

QList<SyncDifference> compareWithLogbuch(Logbuch& here, Logbuch& other, int defaultAction) {
    VS_SCOPE("LOGBUCH:COMPAREWITHLOGBUCH");
    QElapsedTimer clock;
    clock.start();
    QList<SyncDifference> records;
    for (const FlightPtr& f : here.flights()) {
        if (!f) continue;
        FlightPtr match;
        for (const FlightPtr& g : other.flights()) {
            if (g && (g->id() == f->id() || sameIgcName(f->igc(), g->igc()))) {
                match = g;
                break;
            }
        }
        if (!match) {
            records.append({f, nullptr, syncaction::kCopyToOther, 1});
        } else if (f->getHash() != match->getHash()) {
            traceDifferentRows(*f, *match);
            records.append({f, match, defaultAction, 0});
        }
    }
    for (const FlightPtr& g : other.flights()) {
        if (!g) continue;
        const bool listed = std::any_of(records.begin(), records.end(), [&](const auto& r) {
            return (r.here && r.here->id() == g->id()) || (r.there && r.there->id() == g->id());
        });
        if (listed || here.getFlightIndexById(g->id()) != 0) continue;
        records.append({nullptr, g, syncaction::kCopyFromOther, 2});
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    VS_TRACE(QStringLiteral("compared in ") + QString::number(clock.elapsed() / 1000.0) +
                 QStringLiteral(" s, differences: ") + QString::number(records.size()));
    return records;
}

void copyFlightFilesForSync(Flight& flight, const QString& sourceFolder,
                            const QString& targetFolder, bool force, bool withFiles,
                            QVariantList& failedCopies, Progress* progress) {
    VS_SCOPE("FLIGHT:_COPYADDITIONALFILES");
    const QString source = checkPath(sourceFolder);
    const QString target = checkPath(targetFolder);
    if (source.isEmpty() || target.isEmpty()) return;
    const FolderNames inSource(source);
    const FolderNames inTarget(target);
    // A name already at the target in another letter case is that file: it is replaced, not
    // joined by a second one.
    const auto targetName = [&](const QString& name) {
        const QString existing = inTarget.find(name);
        return existing.isEmpty() ? name : existing;
    };
    const QString igc = bareFileName(flight.igc());
    if (!igc.isEmpty() && (force || inTarget.find(igc).isEmpty())) {
        for (const QString& name : {igc, bareFileName(flight.kml())}) {
            const QString found = name.isEmpty() ? QString() : inSource.find(name);
            if (!found.isEmpty())
                fCopySafe(source + found, target + targetName(found), failedCopies, true);
        }
    }
    if (!withFiles) return;
    const QString id = bareFileName(flight.id());
    if (id.isEmpty()) return;
    if (progress) progress->update(flight.copyInfo() + QStringLiteral("; ") + pdbTxt(12206));
    for (const QString& name : flightFileNames(source, id)) {
        const QString existing = inTarget.find(name);
        if (!existing.isEmpty() &&
            QFileInfo(target + existing).size() == QFileInfo(source + name).size())
            continue;
        fCopySafe(source + name, target + targetName(name), failedCopies);
    }
}

SyncResult syncWithLogbuchDiffBased(Logbuch& here, Logbuch& other, const QString& targetKind,
                                    bool withFiles, QVariantList& failedCopies,
                                    Progress* progress, bool& otherChanged, int defaultAction) {
    VS_SCOPE("LOGBUCH:SYNCWITHLOGBUCHDIFFBASED");
    otherChanged = false;
    const QString otherFolder = flightFolderOf(other);
    QList<SyncDifference> records = compareWithLogbuch(here, other, defaultAction);
    if (records.isEmpty()) return SyncResult::Done;
    if (!differenceDialog() || !differenceDialog()(records, targetKind))
        return SyncResult::Cancelled;

    const qsizetype failedBefore = failedCopies.size();
    const QString hereFolder = here.extDataDir();
    bool hereChanged = false;
    for (const SyncDifference& r : std::as_const(records)) {
        switch (r.action) {
            case syncaction::kCopyFromOther:
                if (!r.there) break;
                here.addFlight(r.there, true, 0, false, false);
                copyFlightFilesForSync(*r.there, otherFolder, hereFolder, true, withFiles,
                                       failedCopies, progress);
                hereChanged = true;
                break;
            case syncaction::kCopyToOther:
                if (!r.here) break;
                other.addFlight(r.here, true, 0, false, false);
                copyFlightFilesForSync(*r.here, hereFolder, otherFolder, true, withFiles,
                                       failedCopies, progress);
                otherChanged = true;
                break;
            case syncaction::kRemoveHere:
            case syncaction::kRemoveThere:
            case syncaction::kRemoveBoth:
                // Only the listed records are removed; their files stay where they are.
                if (r.action != syncaction::kRemoveThere && r.here) {
                    here.removeFlight(r.here, false);
                    hereChanged = true;
                }
                if (r.action != syncaction::kRemoveHere && r.there) {
                    other.removeFlight(r.there, false);
                    otherChanged = true;
                }
                break;
            default:
                break;
        }
    }
    if (hereChanged) here.updateIndex();
    SyncResult result = SyncResult::Done;
    if (otherChanged) {
        other.updateIndex();
        if (!other.writeToFile(other.actualPath(), false)) {
            zulErrorBox(pdbTxt1(kOtherNotWritten, other.actualPath()), pdbTxt(kSyncCaption));
            result = SyncResult::OtherNotWritten;
        }
        // The flights handed over are this logbook's too: the other's numbering took them.
        here.updateIndex();
    }
    reportFailedCopies(failedCopies, failedBefore);
    return result;
}

void synchWithLogbuch(Logbuch& here, Logbuch& target, bool replace, bool withFiles,
                      QVariantList& failedCopies, Progress* progress) {
    VS_SCOPE("LOGBUCH:SYNCHWITHLOGBUCH");
    const QString targetFolder = flightFolderOf(target);
    const QString sourceFolder = here.extDataDir();
    const qsizetype failedBefore = failedCopies.size();
    // A copy of the list: adding to the target must not disturb the walk when both are one.
    const QList<FlightPtr> flights = here.flights();
    for (const FlightPtr& f : flights) {
        if (!f) continue;
        if (progress) progress->update(f->copyInfo());
        target.addFlight(f, replace, 0, false, true);
        // Also when the target refused the flight as a duplicate: its files may be missing.
        copyFlightFilesForSync(*f, sourceFolder, targetFolder, replace, withFiles, failedCopies,
                               progress);
    }
    reportFailedCopies(failedCopies, failedBefore);
}

}  // namespace vs
