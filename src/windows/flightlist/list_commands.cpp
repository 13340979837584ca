// The flight list's commands on its rows: new, paste, cut, the removal of one flight with
// its files, the commands that recompute the current flight, the clipboard descriptions
// and the statistics over the rows a filter lets through.

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "logbook/flight_airspaces.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_reimport.h"
#include "logbook/flight_text.h"
#include "document/logbook_document.h"
#include "logbook/logbuch.h"
#include "logbook/statistic_presets.h"
#include "persistence/object_reader.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/list_environment.h"

namespace vs {

namespace {

constexpr int kTextNoProgramFor = 49230;
constexpr int kTextCut = 40474;
constexpr int kTextCutsOnlyTheCurrent = 99971;

// An identity for a flight entered by hand: today's date and the time of day, "-man", and a
// number when a flight of the logbook has that identity already (two in one second).
QString handEnteredId(const Logbuch& logbook) {
    const QString base = listToday().toString(QStringLiteral("yyyyMMdd")) +
                         QTime::currentTime().toString(QStringLiteral("hhmmss")) + QStringLiteral("-man");
    QString id = base;
    for (int n = 2; logbook.getFlightIndexById(id) != 0; ++n) id = base + QString::number(n);
    return id;
}

}  // namespace

bool FlightBrowser::insertFlight(const FlightPtr& templateFlight, bool whole) {
    VS_SCOPE("FLIGHTBROWSER:_INSERT");
    const LogbuchPtr logbook = mainLogbuch();
    if (!server_ || !logbook) return false;
    FlightPtr f;
    if (templateFlight && whole) {
        f = templateFlight;
    } else if (templateFlight) {
        f = std::dynamic_pointer_cast<Flight>(safeClone(templateFlight));
        if (!f) return false;
    } else {
        f = logbook->createFlight();
        f->setFlightDate(listToday());
        const QVariantList* pilots = logbook->valueList(QStringLiteral("PILOT"));
        f->setPilot(pilots && !pilots->isEmpty() ? pilots->first().toString() : QString());
    }
    if (!whole) {
        f->setStartUtc(QString());
        f->setLandUtc(QString());
        if (!f->igc().isEmpty()) {
            QString remarks = pdbTxt1(12501, ohneExt(f->igc()));
            if (!f->remarks().isEmpty()) remarks += QStringLiteral("\r\n\r\n") + f->remarks();
            f->setRemarks(remarks);
        }
        f->setIgc(QString());
        f->setKml(QString());
        f->resetXc();
        f->setXcKm(0);
        f->setXcPunkte(0);
        f->setId(handEnteredId(*logbook));
        f->setRawFlight(nullptr);
    }
    // A flight the logbook does not take gets no row.
    if (logbook->addFlight(f, false, 0, false, true) == 0) return false;
    // Shift+Ins and Ctrl+V are the paste's own keys, no range or Ctrl click: the new flight
    // becomes the pilot's flight, ticked alone (several ticks would be a group edit with a
    // blank editor, and the ticked original the first offer of the next deletion).
    plainMove_ = true;
    suspendMarkerChange();
    server_->append(asRow(*f));
    resetMarkerChange();
    plainMove_ = false;
    setAllVisibleMarks(false, 0, 0);
    markFlight(f, true);
    // The flights after the new one in time moved up a number.
    refreshNumbers();
    refresh();
    return true;
}

bool FlightBrowser::deleteExtended(bool last) {
    VS_SCOPE("FLIGHTBROWSER:DELETEEXTENDED");
    if (!server_ || server_->eof()) return false;
    const FlightPtr f = server_->flight();
    if (f && f == flightInBuffer()) {
        takeIntoClipboard(nullptr, false);
        refreshMenu(true);
    }
    const LogbuchPtr logbook = mainLogbuch();
    // Its files go when the logbook is saved without it.
    if (f && logbook) logbook->removeFilesWhenWritten(*f);
    const bool deleted = server_->deleteCurrent();
    if (f && logbook) logbook->removeFlight(f, last);
    if (last) refreshNumbers();
    if (server_->eof() && last) host_->loadEditor(nullptr);
    return deleted;
}

void FlightBrowser::pshFlugNeu() {
    if (!server_) return;
    if (!heldFlightMayGo()) return;
    if (!insertFlight()) return;
    takeIntoClipboard(nullptr, false);
    host_->setChange(true);
    refreshMenu(false);
}

void FlightBrowser::pshFlugEinfuegen() {
    HeldFlight& held = logbookDocument().held();
    const FlightPtr clip = held.flight();
    if (!server_ || !clip) return;
    // A cut flight comes back as it went, once; pasted again it is copied as any flight of
    // the list. Into another logbook it goes as a copy: its files are not there.
    const LogbuchPtr logbook = mainLogbuch();
    const bool whole = held.comesBackWhole(logbook);
    if (!insertFlight(clip, whole)) {
        // The logbook holds it again (imported anew since the cut): the pilot hears why
        // nothing came, and the cut flight stays on the clipboard.
        if (const int same = whole ? logbook->positionOfSame(*clip) : 0; same > 0)
            if (const FlightPtr there = logbook->getFlight(same))
                zulMessageBox(pdbTxt2(99975, QString::number(there->index()), flightReference(*there)),
                              pdbTxt(40476));
        return;
    }
    if (whole) held.pastedWhole();
    host_->setChange(true);
    refreshMenu(false);
}

void FlightBrowser::pshFlugAusschneiden() {
    if (!server_ || server_->eof()) return;
    const FlightPtr current = server_->flight();
    if (!current) return;
    // The cut takes the current flight alone. With other flights ticked the pilot may mean
    // those: he is told which one goes and that they stay, and may keep it.
    const QList<FlightPtr> ticked = visibleAndCheckedFlights();
    const bool othersTicked =
        std::any_of(ticked.begin(), ticked.end(), [&current](const FlightPtr& f) { return f != current; });
    if (othersTicked && !zulJaNeinBox(pdbTxt1(kTextCutsOnlyTheCurrent, infoZeile(*current)), pdbTxt(kTextCut)))
        return;
    if (!heldFlightMayGo()) return;
    // The clipboard keeps the flight as the logbook file would: taken out of the logbook,
    // the flight itself lets go of its track, barogram and contest result.
    const auto kept = std::dynamic_pointer_cast<Flight>(safeClone(current));
    if (!kept) return;
    deleteExtended(true);
    // Its files stay in the flight folder while it is held.
    takeIntoClipboard(kept, true);
    refreshMenu(true);
    recalculate();
    refresh();
    {
        // The row that takes the cut one's place is not ticked for it.
        const ProgramMove move(*this);
        notify(RowServer::kRecordChanged);
    }
    host_->setChange(true);
    refreshMenu(true);
}

void FlightBrowser::pshChkAirspace() {
    const FlightPtr f = flight();
    if (f && !f->igc().isEmpty()) {
        if (!airspacesToTestOrOffered()) {
            zulMessageBox(pdbTxt(95507), pdbTxt(11013));
        } else {
            testAirspaces(*f, true);
            refreshRow();
        }
    }
    refresh();
}

void FlightBrowser::pshOptimize() {
    const FlightPtr f = flight();
    if (f && !f->igc().isEmpty()) {
        QElapsedTimer clock;
        clock.start();
        optimize(*f, true, nullptr, 0, QString());
        VS_TRACE(QStringLiteral("DLL based: ") + QString::number(clock.elapsed()));
        refreshRow();
        // The editor below shows the new result at once, not only once the flight is chosen again.
        host_->showEditorValues(f, contestValueProperties());
    }
    refresh();
}

bool FlightBrowser::shellOpenFile(const QString& file, const QString& folder) {
    const LogbuchPtr logbook = mainLogbuch();
    if (file.isEmpty() || !logbook) return false;
    const QFileInfo info(folder.isEmpty() ? file : QDir(folder).absoluteFilePath(file));
    const QString suffix = info.suffix().toLower();
    const QString files = QFileInfo(logbook->extDataDir()).canonicalFilePath();
    const QString path = info.canonicalFilePath();
    if (!info.isFile() || (suffix != QLatin1String("igc") && suffix != QLatin1String("kml")) || files.isEmpty() ||
        !path.startsWith(files + QLatin1Char('/'))) {
        VS_TRACE(QStringLiteral("SHELLOPENFILE refused"), info.filePath());
        return false;
    }
    // The desktop's opener answers yes whatever it finds: for KML the desktop is asked first.
    const bool handed = keyState().shift()                ? shellOpenAs(path, folder).has_value()
                        : suffix == QLatin1String("kml") ? openFileWithItsProgram(path, QString::fromLatin1(kKmlMimeType))
                                                          : openUrl(QUrl::fromLocalFile(path));
    // Without a program for the kind of file the desktop does nothing: the pilot hears why
    // and where the file is.
    if (!handed)
        zulMessageBox(pdbTxt2(kTextNoProgramFor, suffix.toUpper(), QDir::toNativeSeparators(path)), info.fileName());
    return true;
}

void FlightBrowser::pshKmlFromIgc() {
    const FlightPtr f = flight();
    if (f && !f->igc().isEmpty()) {
        host_->kmlFromIgc(f);
        refreshRow();
    }
    refresh();
}

void FlightBrowser::pshBarogrammLoeschen() {
    const FlightPtr f = flight();
    if (f && removeBarogramAllowed(*f, false)) {
        removeBarogram(*f, true);
        refreshRow();
    }
    refresh();
}

void FlightBrowser::showInvalidProps() {
    const FlightPtr f = flight();
    if (!f || f->valid()) return;
    QString text = pdbTxt(12511) + QStringLiteral(":\r\n\r\n");
    for (const QVariant& entry : f->invalidProps()) text += QStringLiteral("\r\n- ") + flightvalues::valueText(entry);
    zulMessageBox(text, pdbTxt(12512) + QLatin1Char('!'));
}

QString FlightBrowser::bufferedFlightInfo(const QString& part) const {
    const FlightPtr clip = flightInBuffer();
    if (!clip) return {};
    const QString p = part.toUpper();
    if (p.isEmpty()) return QLatin1Char(' ') + pdbTxt(10060) + QLatin1Char(' ') + shortInfoText(*clip);
    const QString with = QLatin1Char(' ') + pdbTxt(12401) + QStringLiteral(" '");
    if (p == QLatin1String("COUNTRYCODE")) return with + clip->countryCode() + QLatin1Char('\'');
    if (p == QLatin1String("UTC")) {
        const int mode = clip->utcOffsetMode();
        const QString zone = mode == 0 ? QStringLiteral("auto")
                                       : (mode > 0 ? QStringLiteral("+") : QStringLiteral("-")) + clip->utcOffset();
        return with + zone + QLatin1Char('\'');
    }
    return with + flightvalues::valueText(clip->property(p)) + QLatin1Char('\'');
}

// ---- statistics --------------------------------------------------------------------------

QList<FlightPtr> FlightBrowser::flightsPassing(const RowFilter& filter) const {
    QList<FlightPtr> flights;
    if (!server_) return flights;
    const auto test = server_->compile(filter);
    if (!test) return flights;
    for (int r = 1; r <= server_->recCount(); ++r) {
        const FlightPtr f = server_->flightOf(r);
        if (f && (*test)(server_->row(r), f.get())) flights.append(f);
    }
    return flights;
}

void FlightBrowser::setTotalsGroupBox(GraphGroupBox& box, const RowFilter& filter, bool shortForm) {
    const FlightSet set(flightsPassing(filter));
    const QList<TotalsResult> totals = set.getTotals({}, shortForm);
    const QList<StatisticDefinition> definitions = statisticDefinitions();
    if (definitions.isEmpty()) return;
    box.fillTotals(totals, definitions.first().brush);
    // Hours and sums count only the flights of more than 9 minutes: the box says so.
    bool sums = false;
    for (const TotalsTableRow& row : totalsTable()) sums = sums || FlightSet::countsLongFlightsOnly(row.kind);
    box.setNote(sums ? FlightSet::shortFlightsNote(set.countShortFlights()) : QString());
}

void FlightBrowser::setGraphGroupBox(GraphGroupBox& box, const RowFilter& filter, int statisticNumber,
                                     const QString& grouping, int maxRows) {
    const LogbuchPtr logbook = mainLogbuch();
    int lastYear = 0;
    const QStringList presets =
        statisticPresets(logbook ? logbook->flights() : QList<FlightPtr>(), lastYear, listToday());
    const QList<FlightPtr> flights = flightsPassing(filter);
    const StatisticResult r = listStatistic(flights, statisticNumber, grouping, presets, listToday());
    box.fillUsing(r.entries, r.brush, r.grouped ? maxRows : static_cast<int>(r.entries.size()));
    const QList<StatisticDefinition> definitions = statisticDefinitions();
    const bool sums = statisticNumber >= 1 && statisticNumber <= definitions.size() &&
                      FlightSet::countsLongFlightsOnly(definitions.at(statisticNumber - 1).rule);
    box.setNote(sums ? FlightSet::shortFlightsNote(FlightSet(flights).countShortFlights()) : QString());
}

}  // namespace vs
