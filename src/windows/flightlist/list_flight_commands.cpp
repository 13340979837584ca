// The flight list's commands on whole flights and their files.

#include "windows/flightlist/list_flight_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "app/config.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/shell.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_images.h"
#include "logbook/flight_optimization.h"
#include "logbook/flight_places.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "persistence/object_reader.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "tracks/raw_flight_from_igc.h"
#include "tracks/optimized_igc.h"
#include "tracks/raw_flight.h"
#include "ui/menus/command_registry.h"
#include "ui/persistent_box.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/flight_list_window.h"
#include "windows/flightlist/list_environment.h"

namespace vs {

namespace {

// The two-byte line end with which the texts here are cut and joined. splitIgcText steps over it
// with a literal + 2, so another length would have to be followed there.
const QByteArray kCrLf("\r\n");

// A browser without a row server counts as being at its end, so a command that returns on true
// does not go on with a null server.
bool atEnd(const FlightBrowser& browser) { return !browser.server() || browser.server()->eof(); }

// Without a hook to ask the user, the whole offered list comes back, as if every flight in it had
// been chosen.
QList<FlightPtr> chooseAmong(const FlightBrowser& browser, const QString& title, const QList<FlightPtr>& offered) {
    const ListFlightHooks& hooks = browser.flightHooks();
    return hooks.chooseFlights ? hooks.chooseFlights(title, offered) : offered;
}

// The marked flights; with more than one the user chooses among them, one alone is
// confirmed when a question is given (No: none).
QList<FlightPtr> selectFlights(FlightBrowser& browser, int title, int question, int caption) {
    QList<FlightPtr> set = browser.visibleAndCheckedFlights();
    // Sizes zero and one both take the else branch, so a given question can also come up for an
    // empty set. Question 0, as pshRecalcPoints passes it, lets a single flight through unasked.
    if (set.size() > 1)
        set = chooseAmong(browser, pdbTxt(title), set);
    else if (question != 0 && !zulJaNeinBox(pdbTxt(question), pdbTxt(caption)))
        set.clear();
    return set;
}

// Where the deletion keeps the tracks, for its question: one flight's backup file, or the
// folder of several; empty when no track file would be kept.
QString keptTracksNote(const QList<FlightPtr>& flights) {
    // Asks the logbook for each flight's backup path and counts the non-empty ones. The result is
    // meant to be appended to a question: it brings its own blank line in front, and an empty
    // result leaves the question as it is.
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook) return {};
    QString kept;
    int count = 0;
    for (const FlightPtr& f : flights) {
        if (!f) continue;
        const QString backup = logbook->keptTrackOf(*f);
        if (backup.isEmpty()) continue;
        // The first path found is the one remembered. With a count of 1 it is shown whole; with a
        // count of 3 its folder alone is shown, standing for all three.
        if (kept.isEmpty()) kept = backup;
        ++count;
    }
    if (count == 0) return {};
    const QString text = count == 1 ? pdbTxt1(98700, QDir::toNativeSeparators(kept))
                                    : pdbTxt1(98701, QDir::toNativeSeparators(stripDir(kept)));
    return QStringLiteral("\r\n\r\n") + text;
}

// Gives null for one flight or none, which is why the callers test the pointer before update() and
// end().
std::unique_ptr<Progress> progressFor(int count, const QString& line) {
    if (count <= 1) return nullptr;
    ProgressSpec spec;
    spec.lines = {line};
    spec.steps = count;
    return ui().startProgress(spec);
}

// Files of the flight-file folder that belong to the flight: the exact "ID." prefix, so that
// "20240501-1." never takes "20240501-10.jpg".
QStringList ownFiles(const QString& folder, const Flight& flight) {
    // Without these checks an empty folder would turn the names into paths relative to the working
    // directory, and an empty id would make the prefix a lone dot.
    if (folder.isEmpty() || flight.id().isEmpty()) return {};
    QStringList names;
    const QString prefix = flight.id() + QLatin1Char('.');
    for (const QString& name : flightFileNames(folder, flight.id()))
        if (name.startsWith(prefix, Qt::CaseInsensitive) && QFileInfo(folder + name).isFile()) names.append(name);
    return names;
}

// Two fixed decimals with a point, whatever the system's locale: 7.5 becomes "7.50".
QString num(double value) { return QString::number(value, 'f', 2); }

// A line start at or after from where the text continues with the key; -1 when none.
qsizetype lineStartingWith(const QByteArray& text, const QByteArray& key) {
    // A hit inside a line is passed over and the search goes on one byte further. With the key
    // "B120000" in "XB120000\nB120000" the hit at 1 follows an X and is refused; the one at 9
    // follows the line feed and is returned.
    for (qsizetype at = text.indexOf(key); at >= 0; at = text.indexOf(key, at + 1))
        if (at == 0 || text.at(at - 1) == '\n') return at;
    return -1;
}

}  // namespace

// ---- split ----------------------------------------------------------------------------------

std::optional<IgcSplit> splitIgcText(const QByteArray& text, const QString& utcTime, const QString& fileName) {
    // Takes the text apart into header, block of fixes and tail, and cuts the block before the
    // first line that starts with B and the time. Both parts get the full header and the same
    // tail. "12:34:56" gives the key "B123456".
    const QByteArray key = "B" + QString(utcTime).remove(QLatin1Char(':')).toLatin1();
    // Seven bytes are the B and six characters of time. A time without seconds is refused: "12:34"
    // would give "B1234" and match whichever fix of that minute comes first.
    if (key.size() != 7) return std::nullopt;
    // The line end is part of the search, so a B within a header line does not count. A text whose
    // lines end in a bare line feed finds nothing here and gives no split.
    const qsizetype firstB = text.indexOf(kCrLf + "B");
    if (firstB < 0) return std::nullopt;
    const QByteArray header = text.left(firstB);
    // The + 2 skips the line end, so rest begins with the B of the first fix. The header has lost
    // that line end and gets it back when the parts are put together.
    const QByteArray rest = text.mid(firstB + 2);
    const qsizetype lastB = rest.lastIndexOf(kCrLf + "B");
    // With a single fix there is no further line end followed by B, and the last fix line is the
    // one at position 0. Other records standing between the fixes stay in the block and go to the
    // part they fall into.
    const qsizetype lastLine = lastB < 0 ? 0 : lastB + 2;
    const qsizetype lastEnd = rest.indexOf(kCrLf, lastLine);
    // A text that stops right after its last fix gets the missing line end, so the block ends with
    // one in either case and more lines can be appended.
    const QByteArray block = lastEnd < 0 ? rest + kCrLf : rest.left(lastEnd + 2);
    QByteArray tail = lastEnd < 0 ? QByteArray() : rest.mid(lastEnd + 2);
    // The security records go: they no longer sign the cut text. They may follow the last
    // fix directly.
    const qsizetype g = tail.startsWith('G') ? 0 : tail.indexOf(kCrLf + "G");
    // Everything from the first G line on is dropped, including other records after it.
    if (g >= 0) tail.truncate(g);
    VS_TRACE(QString::fromLatin1(header), QString::fromLatin1(tail));
    // The time has to match a fix to the second, else there is no split. If the same time of day
    // occurs twice in the track, the cut is at its first fix.
    const qsizetype at = lineStartingWith(block, key);
    if (at < 0) return std::nullopt;
    const QByteArray name = stripDir(fileName, true).toLatin1();
    const QByteArray time = utcTime.toLatin1();
    // No empty line where there is no tail.
    const QByteArray end = tail.isEmpty() ? QByteArray() : tail + kCrLf;
    IgcSplit parts;
    // With fixes at 12:00:00, 12:00:05 and 12:00:10 and the time 12:00:05, the first part holds
    // one fix and the second part two: the fix at the cut goes to the second part alone. The L
    // line at the end of each part records its origin.
    parts.first = header + kCrLf + block.left(at) + end + "L VSR split " + name + " before " + time + " (UTC)";
    parts.second = header + kCrLf + block.mid(at) + end + "L VSR split " + name + " from " + time + " (UTC)";
    return parts;
}

namespace {

// Joins the date and both times without colons: a flight on 1 May 2024 from 12:05 to 13:10 gets
// "2024050112051310".
QString idOf(const Flight& f) {
    return f.flightDate().toString(QStringLiteral("yyyyMMdd")) + QString(f.timeStart()).remove(QLatin1Char(':')) +
           QString(f.timeLand()).remove(QLatin1Char(':'));
}

// The analysed barogram's values become the flight's, as if the barogram were the source.
void takeBaroValues(Flight& f, Barogram& baro, bool keptOverride) {
    // The override is switched on just for getBaroValues and then set back to what the caller had
    // found, so the barogram does not keep a setting of this step. The id comes last because it is
    // built from the date and times as they stand after the other calls.
    baro.setOverrideRawFlight(true);
    getBaroValues(f);
    baro.setOverrideRawFlight(keptOverride);
    restoreRawData(f, false, false, 0, true, false, false);
    refreshLocationData(f, false);
    f.setId(idOf(f));
}

// A barogram from an instrument: the flight keeps the points up to the landing limit, a copy
// of it takes those from there on; the point at the limit belongs to both.
void splitInstrumentFlight(FlightBrowser& browser, const FlightPtr& f, Barogram& baro, const QString& localSplit) {
    // Kept in a variable of its own, since the flight's marker is cleared below while the position
    // and the remarks still need its value.
    const QString landUtc = f->landUtc();
    if (!zulJaNeinBox(pdbTxt2(12513, localSplit, landUtc), pdbTxt(12514))) return;
    const BaroPointList points = baro.pointList();
    const int n = baro.getTimePos(landUtc);
    // A limit beyond the last point would leave the first part without points.
    if (n <= 0 || n > points.size()) return;
    // The position is used as counting from one. With 5 points and n = 3 the second part gets
    // indexes 2 to 4 and the first part, by mid(0, n), indexes 0 to 2, so index 2 is in both. The
    // check above guarantees that second has at least one point.
    BaroPointList second = points.mid(n - 1);
    const qint32 t0 = second.first().seconds;
    // The second part's time axis has to start at zero again: points at 600 and 610 seconds become
    // 0 and 10.
    for (BaroPoint& p : second) p.seconds -= t0;
    // The landing time of the whole flight is the second part's landing. It is read now because
    // the flight takes on the values of its shortened barogram before the copy is made.
    const QString landBefore = f->timeLand();
    const QString limit = landUtc;

    if (baro.timeStart().isEmpty()) baro.setTimeStart(f->timeStart());
    baro.setTimeLand(localSplit);
    // The marker has done its work once the points end there, so the analysis below is given an
    // empty landing limit.
    f->setLand(QString());
    f->setLandUtc(QString());
    QString remarks = f->remarks();
    if (!remarks.isEmpty()) remarks += QStringLiteral("\r\n\r\n");
    f->setRemarks(remarks + pdbTxt2(12515, localSplit, limit));
    const bool keptOverride = baro.overrideRawFlight();
    baro.setPointsAsString(QString());
    baro.setPointList(points.mid(0, n));
    baro.analyze(f->startUtc(), QString(), false, -1, std::nullopt, true);
    takeBaroValues(*f, baro, keptOverride);

    // Cloned after the first part is finished, so the copy starts out with the shortened points
    // and the extended remarks. Its own points come from second, which was cut from the full list
    // beforehand.
    const FlightPtr copy = std::dynamic_pointer_cast<Flight>(safeClone(f));
    const auto copyBaro = copy ? flightBaro(*copy) : nullptr;
    if (!copy || !copyBaro) return;
    const QString copiedRemarks = copy->remarks();
    copyBaro->setTimeStart(localSplit);
    copyBaro->setTimeLand(landBefore);
    // The take-off marker belongs to the first part; the copy begins at its own first point and is
    // analysed without limits.
    copy->setStart(QString());
    copy->setStartUtc(QString());
    copy->setRemarks(pdbTxt3(12516, f->id(), localSplit, limit) +
                     (copiedRemarks.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + copiedRemarks));
    // The track files and the distance points describe the flight the copy was cloned from, not
    // the stretch it now covers.
    copy->setIgc(QString());
    copy->setKml(QString());
    copy->setXcKm(0);
    copy->setXcPunkte(0);
    copyBaro->setPointList(second);
    copyBaro->analyze(QString(), QString(), false, -1, std::nullopt, false);
    takeBaroValues(*copy, *copyBaro, keptOverride);
    const LogbuchPtr logbook = mainLogbuch();
    // A result of 0 means the logbook has not taken the copy. The method then ends without a
    // refresh and without moving the list to a flight that is not in it.
    if (!logbook || logbook->addFlight(copy, false, 0, false, true) == 0) return;
    browser.host()->setChange(true);
    // The list is rebuilt before gotoFlight, since the new flight has to have a row to go to.
    if (browser.flightHooks().refreshBrowser) browser.flightHooks().refreshBrowser();
    else browser.setup();
    browser.gotoFlight(copy);
}

}  // namespace

void pshSplit(FlightBrowser& browser) {
    // Two ways lead on from the landing marker. A barogram from an IGC file is cut as text, and
    // both halves go through the normal import as files; for other barograms splitInstrumentFlight
    // cuts the points in memory and adds a copy of the flight.
    VS_SCOPE("FLIGHTBROWSER:PSHSPLIT");
    if (atEnd(browser)) return;
    const FlightPtr f = browser.flight();
    if (!f || !splitable(*f)) return;
    const auto baro = flightBaro(*f);
    // The landing marker counts seconds on the barogram's axis, which starts at its first
    // point: the flight's take-off time is cut to the minute and moved by a take-off marker.
    // Fixes carry the time of day: a flight across midnight UTC wraps.
    QString localSplit;
    QString utcSplit;
    if (!baro->rawTimeStart().isEmpty()) {
        const qint32 at = Barogram::secondsOfTime(f->landUtc());
        localSplit = baro->localAtAxis(at);
        utcSplit = baro->utcAtAxis(at);
    } else {
        // An instrument's barogram without a start time of its own counts from the flight's.
        TimeBuilder local(f->timeStart());
        // The marker is an elapsed time and is added to the take-off in local time and in UTC
        // alike: 12:05 and a marker of 00:30 give 12:35.
        local.add(f->landUtc());
        TimeBuilder utc(f->timeStartUtc());
        utc.add(f->landUtc());
        localSplit = local.dayTime();
        utcSplit = utc.dayTime();
    }
    if (!std::dynamic_pointer_cast<BarogramFromIgc>(baro)) {
        splitInstrumentFlight(browser, f, *baro, localSplit);
        return;
    }
    if (!zulJaNeinBox(pdbTxt2(12513, localSplit, f->landUtc()) + QLatin1Char(' ') + pdbTxt(98057),
                      pdbTxt(12514)))
        return;
    const QString path = igcFullPath(*f);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        zulErrorBox(path + QStringLiteral("\r\n") + in.errorString(), pdbTxt(12514));
        return;
    }
    const QByteArray text = in.readAll();
    in.close();
    const auto parts = splitIgcText(text, utcSplit, path);
    // Reached when no fix carries exactly this time. Nothing has been written or changed up to
    // here, so the flight stays as it was.
    if (!parts) return;
    // The parts live in a folder of our own until the import has taken them.
    QTemporaryDir temp(QDir(tempDirectory()).filePath(QStringLiteral("vs-split-XXXXXX")));
    if (!temp.isValid()) {
        zulErrorBox(temp.errorString(), pdbTxt(12514));
        return;
    }
    const QString name = stripDir(path, true);
    // Puts the letter before the ending and writes the ending in capitals: "x.igc" becomes
    // "xa.IGC". Only an ending at the very end is replaced, so "x.igc.bak" becomes
    // "x.igc.baka.IGC".
    const auto partName = [&](const QString& letter) {
        QString n = name;
        const qsizetype dot = n.lastIndexOf(QStringLiteral(".IGC"), -1, Qt::CaseInsensitive);
        if (dot >= 0 && dot == n.size() - 4)
            n.replace(dot, 4, letter + QStringLiteral(".IGC"));
        else
            n += letter + QStringLiteral(".IGC");
        return temp.filePath(n);
    };
    const QStringList files = {partName(QStringLiteral("a")), partName(QStringLiteral("b"))};
    // In the same order as files, so index 0 is the part before the cut and index 1 the part from
    // it on.
    const QByteArray* texts[] = {&parts->first, &parts->second};
    for (int i = 0; i < 2; ++i) {
        QSaveFile out(files[i]);
        // The file gets its final name at commit(), so a short write or a failed commit leaves no
        // half part to import. On the early return the temporary folder goes together with a part
        // already written.
        if (!out.open(QIODevice::WriteOnly) || out.write(*texts[i]) != texts[i]->size() || !out.commit()) {
            zulErrorBox(files[i] + QStringLiteral("\r\n") + out.errorString(), pdbTxt(12514));
            return;
        }
    }
    // The answer is taken before the import but acted on after it, when it is known whether the
    // parts have arrived.
    const bool remove = zulJaNeinBox(pdbTxt2(98058, infoZeile(*f), path), pdbTxt(12514));
    // The flight goes only when both parts have arrived as flights of their own: with one
    // part missing, its stretch of the track would have no flight.
    const ListFlightHooks hooks = browser.flightHooks();  // the import works on the whole main window
    const LogbuchPtr target = mainLogbuch();
    // The state has to be taken before the import, as it is what the folder is compared with
    // afterwards to find the new files.
    const Logbuch::FlightFolderState before = target ? target->flightFolderState() : Logbuch::FlightFolderState();
    const bool imported =
        hooks.importIgcs && hooks.importIgcs(files, pdbTxt2(98059, name, utcSplit), f);
    // The parts' files stay only with a logbook that is saved with their flights.
    if (target) target->removeNewFilesUnlessSaved(before);
    if (remove) {
        if (!imported)
            zulMessageBox(pdbTxt1(98720, infoZeile(*f)), pdbTxt(12514));
        else if (const LogbuchPtr logbook = mainLogbuch())
            logbook->removeFlight(f, true);
    }
    if (hooks.refreshBrowser) hooks.refreshBrowser();
    else browser.setup();
}

// ---- copy and delete ------------------------------------------------------------------------

void pshFlugKopieren(FlightBrowser& browser) {
    if (atEnd(browser)) return;
    // Asked before the buffer is touched, because the next step replaces the flight held there. On
    // a refusal the buffer and the clipboard both stay as they are.
    if (!browser.heldFlightMayGo()) return;
    const FlightPtr f = browser.flight();
    browser.setFlightInBuffer(f);
    const QString folder = flightFileFolder();
    const QString igc = f ? bareFileName(f->igc()) : QString();
    // The path goes to the clipboard only for a track file that exists. Otherwise the clipboard
    // text is emptied, so that a path from an earlier copy is not taken for this flight's.
    if (!igc.isEmpty() && !folder.isEmpty() && QFileInfo(folder + igc).isFile())
        setClipboardText(folder + igc);
    else
        setClipboardText(QString());
    browser.refreshMenu(true);
}

void pshFlugLoeschen(FlightBrowser& browser) {
    VS_SCOPE("FLIGHTBROWSER:PSHFLUGLOESCHEN");
    if (atEnd(browser)) return;
    QList<FlightPtr> set = browser.visibleAndCheckedFlights();
    // With no flight ticked the question is about the flight the list and the editor show,
    // and that is the one a Yes deletes.
    if (set.isEmpty() && browser.flight()) set = {browser.flight()};
    // A single flight is settled by one Yes or No. Several are chosen first, and if more than one
    // is left a second question names their number.
    if (set.size() > 1)
        set = chooseAmong(browser, pdbTxt(12502), set);
    else if (!zulJaNeinBox(pdbTxt(12503) + keptTracksNote(set), pdbTxt(12536)))
        set.clear();
    if (set.isEmpty()) return;
    if (set.size() > 1 &&
        !zulJaNeinBox(pdbTxt1(12534, QString::number(set.size())) + keptTracksNote(set), pdbTxt(12536)))
        return;
    const auto progress = progressFor(static_cast<int>(set.size()), pdbTxt(12506));
    // The cursor goes from one flight of the set to the next and, at the end, to the row that
    // takes their place: none of them is ticked for it, and the ticks of the flights that
    // stay are the pilot's.
    const FlightBrowser::ProgramMove move(browser);
    bool deleted = false;
    bool renumbered = false;
    // Runs backwards so that index 0 comes last: deleteExtended is told true for that flight
    // alone, when the others of the set have already gone.
    for (qsizetype i = set.size() - 1; i >= 0; --i) {
        const FlightPtr& f = set[i];
        if (!f) continue;
        VS_TRACE(QStringLiteral("delete"), f->id());
        if (progress) progress->update(infoZeile(*f));
        // A flight the list does not show is not the current row: nothing of it is touched.
        if (!browser.gotoFlight(f)) continue;
        browser.deleteExtended(i == 0);
        deleted = true;
        renumbered = renumbered || i == 0;
    }
    // The first flight of the set renumbers the rest; one the list did not show left that undone.
    if (deleted && !renumbered) {
        // The logbook's index is updated first, so that the numbers the list then refreshes are
        // the new ones.
        if (const LogbuchPtr logbook = mainLogbuch()) logbook->updateIndex();
        browser.refreshNumbers();
    }
    if (progress) progress->end();
    RowServer* server = browser.server();
    // Deleting the last rows can leave the cursor behind the end. It then goes to the top, and if
    // that is the end too, the list is empty and the editor is cleared of the deleted flight.
    if (server->eof()) server->goTop();
    if (server->eof()) browser.host()->loadEditor(nullptr);
    browser.recalculate();
    browser.refresh();
    browser.notify(RowServer::kRecordChanged);
    browser.host()->setChange(true);
}

void replaceAttributesFromClipboard(FlightBrowser& browser, const QStringList& properties) {
    // With Shift held and a hook set, the property names are handed to the hook and this method
    // changes nothing itself. Otherwise the named properties go from the copied flight into the
    // current one.
    if (keyState().shift() && browser.flightHooks().replaceAttributes) {
        browser.flightHooks().replaceAttributes(properties);
        return;
    }
    const FlightPtr f = browser.flight();
    const FlightPtr clip = browser.flightInBuffer();
    if (!f || !clip) return;
    f->replaceAttributesFromFlight(clip.get(), properties);
    browser.refreshCurrent();
    browser.host()->setChange(true);
    // The editor shows the pasted values: its old ones would be written back with the pilot's
    // next change.
    browser.host()->loadEditor(f);
}

const QList<PasteDetailsEntry>& pasteDetailsEntries() {
    // Each row gives a command and the properties it pastes; registerListFlightCommands loops over
    // the list, so a new row is registered without a further line there. The UTC row names two
    // properties, so that the offset and its mode are taken over together.
    static const QList<PasteDetailsEntry> entries{
        {QStringLiteral("PSHPASTEPILOT"), {QStringLiteral("PILOT")}, QStringLiteral("PILOT")},
        {QStringLiteral("PSHPASTEWING"), {QStringLiteral("WING")}, QStringLiteral("WING")},
        {QStringLiteral("PSHPASTEHARNESS"), {QStringLiteral("HARNESS")}, QStringLiteral("HARNESS")},
        {QStringLiteral("PSHPASTEPASSENGER"), {QStringLiteral("PASSENGER")}, QStringLiteral("PASSENGER")},
        {QStringLiteral("PSHPASTEAREA"), {QStringLiteral("AREA")}, QStringLiteral("AREA")},
        {QStringLiteral("PSHPASTESTART"), {QStringLiteral("START")}, QStringLiteral("START")},
        {QStringLiteral("PSHPASTELAND"), {QStringLiteral("LAND")}, QStringLiteral("LAND")},
        {QStringLiteral("PSHPASTECOUNTRYCODE"), {QStringLiteral("COUNTRYCODE")}, QStringLiteral("COUNTRYCODE")},
        {QStringLiteral("PSHPASTEUTC"), {QStringLiteral("UTCOFFSET"), QStringLiteral("UTCOFFSETMODE")},
         QStringLiteral("UTC")},
    };
    return entries;
}

void onShAltR(FlightBrowser& browser) {
    const FlightPtr f = browser.flight();
    // Raw data is made just for a flight that has none, so existing raw data is not replaced. The
    // refresh below runs in either case.
    if (f && !f->rawFlight()) {
        makeRawData(*f, true);
        browser.refreshCurrent();
        browser.host()->setChange(true);
    }
    browser.refresh();
}

// ---- maintenance ----------------------------------------------------------------------------

void pshShowOptimize(FlightBrowser& browser) {
    const FlightPtr f = browser.flight();
    const auto o = f ? f->optimizedIgcAs<OptimizedIgc>() : nullptr;
    if (!o) return;
    // Closes the bracket that each "km (" below opens: 42.5 km and 63.75 points read as "42.50km
    // (63.75 ", then the unit and the bracket.
    const QString points = QLatin1Char(' ') + pdbTxt(40136) + QLatin1Char(')');
    // The kind in words, as the three kinds below are named: the symbol is the picture's name.
    const QString kind = xcModeText(o->xcMode().name);
    const QString text = pdbTxt(12154) + QStringLiteral(": ") + kind + QStringLiteral("\r\n") +
                         num(o->xcKm()) + QStringLiteral("km (") + num(o->xcPt()) + points +
                         QStringLiteral("\r\n\r\n\r\n") + pdbTxt(10033) + QStringLiteral(": \r\n") +
                         num(o->fstKm) + QStringLiteral("km (") + num(o->fstXc) + points + QStringLiteral("\r\n\r\n") +
                         pdbTxt(10032) + QStringLiteral(": \r\n") + num(o->fldKm) + QStringLiteral("km (") +
                         num(o->fldXc) + points + QStringLiteral("\r\n\r\n") + pdbTxt(10031) +
                         QStringLiteral(": \r\n") + num(o->faiKm) + QStringLiteral("km (") + num(o->faiXc) + points;
    zulMessageBox(text, pdbTxt(12154));
}

void pshStartIgc(FlightBrowser& browser) {
    const FlightPtr f = browser.flight();
    const QString folder = flightFileFolder();
    if (!f || f->igc().isEmpty() || folder.isEmpty()) return;
    browser.shellOpenFile(folder + bareFileName(f->igc()), folder);
}

void pshKillImages(FlightBrowser& browser) {
    const FlightPtr f = browser.flight();
    if (!f) return;
    // Answer 1 deletes the flight's own files except those with ".extimages" in the name, 3
    // deletes those as well, and 2 removes just the file with the ending from imageRefExtension().
    // With any other answer nothing changes.
    const int option =
        ui().choose(pdbTxt(12518), {pdbTxt(12519), pdbTxt(12520), pdbTxt(12521), pdbTxt(10076)}, 4);
    const QString folder = flightFileFolder();
    int count = 0;
    if (option == 1 || option == 3) {
        for (const QString& name : ownFiles(folder, *f)) {
            // Compared in lower case, so the exceptions hold however a name is written:
            // "20240501-1.MapSmall.png" is kept under both answers.
            const QString lower = name.toLower();
            if (lower.contains(QStringLiteral(".mapsmall."))) continue;
            if (option == 1 && lower.contains(QStringLiteral(".extimages"))) continue;
            ++count;
            QFile::remove(folder + name);
        }
    } else if (option == 2) {
        if (!folder.isEmpty() && !f->id().isEmpty() &&
            QFile::remove(folder + bareFileName(f->id()) + imageRefExtension()))
            ++count;
    }
    // The flight holds its reference list once read: without the file it is read afresh,
    // else the next picture added writes the old references back.
    if (option == 2 || option == 3) f->setImageRefsField(nullptr);
    if (count > 0) {
        browser.refreshCurrent();
        browser.host()->loadEditor(f);
        const int kind = option == 1 ? 12522 : option == 2 ? 12523 : 12524;
        persistentBox(QString::number(count) + QLatin1Char(' ') + pdbTxt(kind) + QLatin1Char(' ') + pdbTxt(12535),
                      pdbTxt(12526), QStringLiteral("IMAGES_DELETE_DONE"), 0);
    }
}

namespace {

// Writes the instrument name into each flight: into its raw flight when empty or when
// overwriting, else (no raw flight) into the flight itself.
bool askOverwrite(const QString& what) {
    // Just asks and writes nothing. The text in question stands first, so the user sees what would
    // replace the existing entries; a Yes holds for the whole run.
    return zulJaNeinBox(what + QStringLiteral("\r\n\r\n") + pdbTxt(12530), pdbTxt(12529));
}

}  // namespace

void pshCopyDeviceInfo(FlightBrowser& browser) {
    const FlightPtr clip = browser.flightInBuffer();
    const auto source = clip ? clip->rawFlightAs<RawFlight>() : nullptr;
    if (atEnd(browser) || !source) return;
    const QList<FlightPtr> set = selectFlights(browser, 12527, 12528, 12529);
    if (set.isEmpty()) return;
    const bool overwrite = askOverwrite(deviceInfo(*clip));
    const auto progress = progressFor(static_cast<int>(set.size()), pdbTxt(10027) + QStringLiteral(", ") + pdbTxt(10026));
    for (const FlightPtr& f : set) {
        if (!f) continue;
        if (progress) progress->update(infoZeile(*f));
        const auto raw = f->rawFlightAs<RawFlight>();
        // The copied flight may itself be among the chosen ones and needs no copy of its own
        // values. Flights without a raw flight are passed over here, unlike in pshEnterDeviceInfo.
        if (!raw || raw == source) continue;
        // Without the overwrite, an entry is filled in only where the device is empty and the
        // flight is based on an IGC file. The three fields are written together, so that serial
        // number and firmware belong to the device named.
        if (overwrite || (raw->device().isEmpty() && f->igcBased())) {
            raw->setDevice(source->device());
            raw->setSerial(source->serial());
            raw->setFirmware(source->firmware());
        }
    }
    if (progress) progress->end();
    browser.refreshAll();
    browser.host()->setChange(true);
}

void pshEnterDeviceInfo(FlightBrowser& browser) {
    if (atEnd(browser)) return;
    const QList<FlightPtr> set = selectFlights(browser, 12527, 12528, 12529);
    if (set.isEmpty()) return;
    const auto name = ui().askText(pdbTxt(98060), pdbTxt(98060), QString());
    // A cancelled input and an empty one both end the command before any flight is changed.
    if (!name || name->isEmpty()) return;
    const bool overwrite = askOverwrite(*name);
    const auto progress = progressFor(static_cast<int>(set.size()), pdbTxt(10027) + QStringLiteral(", ") + pdbTxt(10026));
    for (const FlightPtr& f : set) {
        if (!f) continue;
        if (progress) progress->update(infoZeile(*f));
        // The overwrite answer counts only where there is a raw flight. The flight's own field
        // below is set whatever the answer was.
        if (const auto raw = f->rawFlightAs<RawFlight>()) {
            if (raw->device().isEmpty() || overwrite) raw->setDevice(*name);
        } else {
            f->setDevice(*name);
        }
    }
    if (progress) progress->end();
    browser.refreshAll();
    browser.host()->setChange(true);
}

void pshRecalcPoints(FlightBrowser& browser) {
    if (atEnd(browser)) return;
    const QList<FlightPtr> set = selectFlights(browser, 12527, 0, 0);
    if (set.isEmpty()) return;
    const auto progress = progressFor(static_cast<int>(set.size()), pdbTxt(10027) + QStringLiteral(", ") + pdbTxt(10026));
    for (const FlightPtr& f : set) {
        if (!f) continue;
        if (progress) progress->update(infoZeile(*f));
        // Flights without a track file have nothing to compute from and keep the points they have.
        if (!f->igc().isEmpty()) updateXcPunkte(*f);
    }
    if (progress) progress->end();
    browser.refreshAll();
    browser.host()->setChange(true);
}

void pshIncreaseIgcName(FlightBrowser& browser) {
    const FlightPtr f = browser.flight();
    // A false result ends the command here, so the logbook is not marked as changed.
    if (!f || !increaseIgcName(*f)) return;
    browser.host()->setChange(true);
    browser.refreshCurrent();
}

// ---- recompute from the tracks ---------------------------------------------------------------

void pshVerwerfeFlugAenderungen(FlightBrowser& browser) {
    VS_SCOPE("FLIGHTBROWSER:PSHVERWERFEFLUGAENDERUNGEN");
    if (atEnd(browser)) return;
    QList<FlightPtr> set = browser.visibleAndCheckedFlights();
    if (set.size() > 1) set = chooseAmong(browser, pdbTxt(12527), set);
    // Several flights: no question, their manual limits stay.
    std::optional<bool> dropLimits;
    const auto progress = progressFor(static_cast<int>(set.size()), pdbTxt(10027) + QStringLiteral(", ") + pdbTxt(10026));
    // The optional has three states: empty means not asked yet, otherwise it holds the answer for
    // the whole run. Filling in false for several flights is what keeps the question below from
    // coming up.
    if (set.size() > 1) dropLimits = false;
    const QString folder = flightFileFolder();
    for (const FlightPtr& f : set) {
        if (!f) continue;
        const QString igc = bareFileName(f->igc());
        const QString path = folder + igc;
        const bool hasFile = !folder.isEmpty() && !igc.isEmpty() && QFileInfo(path).isFile();
        const auto raw = f->rawFlightAs<RawFlight>();
        const auto baro = f->barogramAs<Barogram>();
        // At least one source is needed: a raw flight, a track file or a barogram. Behind this
        // line a flight with neither raw flight nor file is therefore known to have a barogram.
        if (!raw && !hasFile && !baro) continue;
        if (progress) progress->update(infoZeile(*f));
        // These two flags steer the second half of the loop. With reread the raw flight is read
        // again from its track; with noTrackFile the barogram is analysed instead. With neither,
        // an instrument's raw flight has been kept and at most completed from the file.
        bool reread = false;
        bool noTrackFile = false;
        const bool winch = f->startArt() == QLatin1String("W");
        if (!raw) {
            if (hasFile) {
                f->setRawFlight(RawFlightFromIgc::create());
                reread = true;
            } else {
                noTrackFile = true;
            }
        } else if (!std::dynamic_pointer_cast<RawFlightFromIgc>(raw) && hasFile) {
            // Yes keeps the instrument's raw flight and fills it up from the file; No replaces it
            // with a new one that is read from the file below.
            if (zulJaNeinBox(pdbTxt(12507), pdbTxt(12508))) {
                // The instrument's values stay; the file completes them.
                const auto fromFile = RawFlightFromIgc::create();
                // Asked here because this path leaves reread false and so does not reach the later
                // question about the limits. They have to go before the file is read, since the
                // reading is given them.
                if ((!f->startUtc().isEmpty() || !f->landUtc().isEmpty()) &&
                    zulJaNeinBox(pdbTxt(12509), pdbTxt(12510))) {
                    f->setStartUtc(QString());
                    f->setLandUtc(QString());
                }
                if (fromFile->rereadFromIgcFile(path, -1, winch, false, f->startUtc(), f->landUtc(), false)) {
                    raw->setLaengeLand(fromFile->laengeLand());
                    raw->setBreiteLand(fromFile->breiteLand());
                    raw->setLaengeStart(fromFile->laengeStart());
                    raw->setBreiteStart(fromFile->breiteStart());
                    raw->setAltLand(fromFile->altLand());
                    raw->setAltStart(fromFile->altStart());
                    raw->setDistance(fromFile->distance());
                    // Positions, altitudes and distance come from the file in any case, but these
                    // values only where the instrument has none: a zero is filled in, while a
                    // measured ascent of 3.2 stays.
                    if (raw->maxDescent() == 0) raw->setMaxDescent(fromFile->maxDescent());
                    if (raw->maxAscent() == 0) raw->setMaxAscent(fromFile->maxAscent());
                    if (raw->maxA2() == 0) raw->setMaxA2(fromFile->maxA2());
                    if (raw->maxA1() == 0) raw->setMaxA1(fromFile->maxA1());
                    if (raw->gewinn() == 0) raw->setGewinn(fromFile->gewinn());
                }
            } else {
                f->setRawFlight(RawFlightFromIgc::create());
                reread = true;
            }
        } else {
            // Raw flights that already come from an IGC file end up here, and so do instrument
            // flights without a file on disk.
            reread = true;
        }
        if ((reread || noTrackFile) && (!f->startUtc().isEmpty() || !f->landUtc().isEmpty())) {
            // Tests whether there is an answer, not what it says: a No counts as answered and is
            // not asked again.
            if (!dropLimits)
                dropLimits = zulJaNeinBox(pdbTxt(98061), pdbTxt(98062));
            if (*dropLimits) {
                f->setLandUtc(QString());
                f->setStartUtc(QString());
            }
        }
        if (reread) {
            // Fetched again because the flight may have been given a new raw flight above; raw
            // still points to the old one or is null.
            if (const auto r = f->rawFlightAs<RawFlight>()) {
                // Offset, mode and country have to be in place before the file is read in the last
                // step here.
                r->setUtcOffset(f->utcOffset());
                r->setUtcOffsetMode(f->utcOffsetMode());
                // Without an offset the take-off's country decides the zone, before the nearest.
                if (!f->countryCode().trimmed().isEmpty()) r->setCountryCode(f->countryCode());
                r->rereadFromIgcFile(path, -1, winch, false, f->startUtc(), f->landUtc(), true);
            }
        } else if (noTrackFile && baro) {
            baro->analyze(f->startUtc(), f->landUtc(), true, -1);
        }
        restoreRawData(*f, true, !reread, 0, false, true, true);
        browser.host()->setChange(true);
        if (removeBarogramAllowed(*f, true)) removeBarogram(*f, true);
    }
    if (progress) progress->end();
    browser.refreshAll();
    // The list stands on the same flight again, which is not ticked for it.
    const FlightBrowser::ProgramMove move(browser);
    // The guard declared above lives until the end of the method and so covers this notification.
    browser.notify(RowServer::kRecordChanged, true);
}

// ---- uploads --------------------------------------------------------------------------------

void pshUpload(FlightBrowser& browser, int target) {
    const FlightPtr f = browser.flight();
    if (!f || f->igc().isEmpty()) return;
    // The target number goes to the hook unchanged. The two upload commands registered below
    // differ in this number alone, 0 and 1.
    if (browser.flightHooks().uploadSingleFlight) browser.flightHooks().uploadSingleFlight(f, target);
}

void leonardoUpload(FlightBrowser& browser) {
    const FlightPtr f = browser.flight();
    const QString folder = flightFileFolder();
    // The upload needs the file itself, so a name without an existing file in the flight folder
    // ends the command.
    if (!f || f->igc().isEmpty() || folder.isEmpty() || !QFileInfo(folder + bareFileName(f->igc())).isFile()) return;
    uploadFlight(*f);
}

// ---- KML ------------------------------------------------------------------------------------

QByteArray joinKmlTexts(const QList<QByteArray>& texts) {
    QByteArray joined;
    const qsizetype k = texts.size();
    for (qsizetype i = 0; i < k; ++i) {
        QList<QByteArray> lines;
        for (const QByteArray& line : texts[i].split('\n')) {
            // Carriage returns and empty lines are taken out first, so that the three head lines
            // and the tail are counted on lines with content. The output gets uniform line ends.
            const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
            if (!bare.isEmpty()) lines.append(bare);
        }
        const qsizetype m = lines.size();
        // Head: the first three lines; tail: the last one. A file too short has neither.
        const qsizetype from = i == 0 ? 0 : 3;
        const qsizetype to = i == k - 1 ? m : m - 1;
        for (qsizetype n = from; n < to; ++n) joined += lines[n] + kCrLf;
    }
    return joined;
}

void pshStartKml(FlightBrowser& browser) {
    VS_SCOPE("FLIGHTBROWSER:PSHSTARTKML");
    const QString folder = flightFileFolder();
    if (folder.isEmpty()) return;
    QList<FlightPtr> set = browser.visibleAndCheckedFlights();
    const auto config = currentConfig();
    // Runs backwards because entries are removed on the way: removeAt then shifts only flights
    // that have already been looked at.
    for (qsizetype n = set.size() - 1; n >= 0; --n) {
        const FlightPtr f = set[n];
        const QString kml = f ? bareFileName(f->kml()) : QString();
        if (kml.isEmpty() || !QFileInfo(folder + kml).isFile()) {
            set.removeAt(n);
            continue;
        }
        if (config && config->googleMapsShowClimb) {
            QFile file(folder + kml);
            if (!file.open(QIODevice::ReadOnly)) continue;
            const QByteArray head = file.read(2048);
            file.close();
            // The file is made anew when its first 2048 bytes are full and lack the marker. A
            // shorter file is left alone, as is one that cannot be opened; both stay in the set.
            if (head.size() == 2048 && !head.contains("\"asc1\"")) {
                ProgressSpec spec;
                spec.lines = {pdbTxt(98063)};
                spec.steps = 1;
                auto progress = ui().startProgress(spec);
                browser.host()->kmlFromIgc(f);
                if (progress) progress->end();
            }
        }
    }
    VS_TRACE(QString::number(set.size()) + QStringLiteral(" Flüge verbleibend..."));
    QString open;
    // Five flights or more are refused, two to four are joined into one file, and a single one is
    // opened directly. With none left, open stays empty and nothing is started.
    if (set.size() >= 5) {
        zulErrorBox(pdbTxt(98064), QString());
        return;
    }
    if (set.size() >= 2) {
        ProgressSpec spec;
        spec.lines = {pdbTxt(98065)};
        spec.steps = set.size();
        auto progress = ui().startProgress(spec);
        QList<QByteArray> texts;
        for (const FlightPtr& f : set) {
            QFile file(folder + bareFileName(f->kml()));
            // A file that cannot be read adds an empty text, from which joinKmlTexts takes no
            // lines.
            texts.append(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
            if (progress) progress->update(infoZeile(*f));
        }
        if (progress) progress->end();
        const QByteArray joined = joinKmlTexts(texts);
        QSaveFile out(folder + QStringLiteral("flights.kml"));
        // An earlier flights.kml is replaced only when commit() succeeds. After a failure open
        // stays empty, so the old file is not shown as if it were the new one.
        if (out.open(QIODevice::WriteOnly) && out.write(joined) == joined.size() && out.commit()) {
            open = folder + QStringLiteral("flights.kml");
            VS_TRACE(QStringLiteral("written"));
        }
    } else if (set.size() == 1) {
        open = folder + bareFileName(set.first()->kml());
    }
    if (!open.isEmpty()) browser.shellOpenFile(open, stripDir(open));
}

// ---- registration ---------------------------------------------------------------------------

void registerListFlightCommands(FlightListWindow& window) {
    // The handlers keep this bare pointer, so the browser has to outlive the commands registered
    // with it.
    FlightBrowser* b = &window.browser();
    CommandRegistry* c = window.commands();
    const auto add = [c](const char* name, std::function<void()> handler) {
        c->add(QString::fromLatin1(name), std::move(handler));
    };
    add("PSHSPLIT", [b] { pshSplit(*b); });
    add("PSHFLUGKOPIEREN", [b] { pshFlugKopieren(*b); });
    add("PSHFLUGLOESCHEN", [b] { pshFlugLoeschen(*b); });
    add("ONSHALTR", [b] { onShAltR(*b); });
    add("PSHSHOWOPTIMIZE", [b] { pshShowOptimize(*b); });
    add("PSHSTARTIGC", [b] { pshStartIgc(*b); });
    add("PSHKILLIMAGES", [b] { pshKillImages(*b); });
    add("PSHCOPYDEVICEINFO", [b] { pshCopyDeviceInfo(*b); });
    add("PSHENTERDEVICEINFO", [b] { pshEnterDeviceInfo(*b); });
    add("PSHRECALCPOINTS", [b] { pshRecalcPoints(*b); });
    add("PSHINCREASEIGCNAME", [b] { pshIncreaseIgcName(*b); });
    add("PSHUPLOAD", [b] { pshUpload(*b, 0); });
    add("PSHUPLOADXCONTEST", [b] { pshUpload(*b, 1); });
    add("LEONARDOUPLOAD", [b] { leonardoUpload(*b); });
    add("PSHSTARTKML", [b] { pshStartKml(*b); });
    add("PSHVERWERFEFLUGAENDERUNGEN", [b] { pshVerwerfeFlugAenderungen(*b); });
    for (const PasteDetailsEntry& e : pasteDetailsEntries())
        c->add(e.command, [b, properties = e.properties] { replaceAttributesFromClipboard(*b, properties); });
    add("PSHSTARTIMAGES", [b] {
        // The hook goes first, and without one the host shows the images. It is looked up at each
        // call, so a hook set after the registration is used too.
        if (b->flightHooks().showImages) b->flightHooks().showImages();
        else b->host()->showImages();
    });
}

}  // namespace vs
