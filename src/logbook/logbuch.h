#pragma once
// The logbook: every flight of the pilot, the value lists behind the editor's combo boxes,
// the path of the logbook file, its flight class, the offset of the running flight numbers
// and the counts behind the tandem and check-flight rules. The whole logbook, flights
// included, is one object file whose first line is a JSON comment with its key figures.
//
//   auto logbook = Logbuch::readFile(path);  // null when the file cannot be read
//   setMainLogbuch(logbook);                 // the one logbook that flights and windows use
//   logbook->setActualPath(path);            // the main logbook keeps dated daily backups
//   logbook->addFlight(flight, false, 0, false, true);
//   logbook->writeToFile({}, false);         // newest first, to the actual path
//
// Beside its file every logbook keeps a folder of flight files (IGC and KML files,
// pictures), named like the file without its extension (extDataDir()).
//
// User-interface thread only.

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>

#include "logbook/flight.h"
#include "logbook/value_lists.h"
#include "persistence/persistent.h"
#include "tracks/raw_flight.h"

namespace vs {

class Progress;

// What the logbook reads of the settings and of the run; the application core fills it.
struct LogbuchSettings {
    qint64 countStart = 0;           // COUNTSTART: offset of the running numbers
    bool noCheckImageSizes = false;  // NOCHECKIMAGESIZES: the photo column does not recount
    QString versionText;             // the program version text
    QDate startupDate;               // the date on which this run started
};
// The current values: the build's version text and today until the application core sets them.
LogbuchSettings& logbuchSettings();

// The windows and lists that the logbook tells or asks. An empty member does nothing (the
// confirmation falls back to a yes/no box).
struct LogbuchServices {
    // SDILOGBUCH:SETCHANGE: TRUE marks the main logbook as changed. Empty while there is no
    // main window.
    std::function<void(bool)> setChange;
    // SHOWHTML: shows the text and answers TRUE when the user confirms.
    std::function<bool(const QString& html, const QString& caption)> showHtml;
    // DLGUPLOAD: the upload dialog for an IGC file (name without extension, its text).
    std::function<void(const QString& name, const QString& igcText)> upload;
    // The main place list (not owned).
    PlaceLookup* places = nullptr;
    // GETLOCATIONBYAREAANDNAME: the main place list holds a place of that area and name.
    std::function<bool(const QString& area, const QString& name)> placeByAreaAndName;
    // Offers the airspaces that an open places window shows from a file but the main place
    // list lacks; TRUE when the pilot took them into the main place list.
    std::function<bool()> offerShownAirspaces;
};
LogbuchServices& logbuchServices();

// PENDINGLOGBOOKCHANGE: a change noticed before the main window existed.
bool pendingLogbookChange();
void setPendingLogbookChange(bool pending);
// Tells the main window that the main logbook changed; while there is none, sets the
// pending flag when asked to.
void markLogbookChanged(bool pendingWithoutWindow = false);

class Logbuch : public SerializableBusinessObject, public ValueListOwner, public RawFlightLogbook {
public:
    VS_PERSISTENT(Logbuch)

    // A bare logbook, as the object reader creates it; create() also runs init().
    Logbuch() = default;
    ~Logbuch() override;
    static std::shared_ptr<Logbuch> create();
    // INIT: empty lists, then the set-up hook.
    void init();
    // DESTROY: empties the ten lists; the flights themselves are left alone.
    Logbuch& destroy();

    // The logbook of an object file; null when the file is missing, cannot be read or does
    // not hold a logbook. The file is never changed: when fewer flights were read than its
    // head line counts (or anything else was left out), the user is told and the file is
    // copied aside first (damaged_file.h).
    static std::shared_ptr<Logbuch> readFile(const QString& path);

    // ---- stored form ----------------------------------------------------------------------
    std::optional<QVariantList> serialize() const override;
    int chunks() const override { return 100; }
    // After loading: empty list repaired, COUNTSTART adopted, an unsorted list sorted oldest
    // first and numbered, tandem counts refreshed.
    void deserialize() override;
    // Refuses (with a message) while a flight lies after the start-up date; sorts newest
    // first; an empty path means the actual path. FALSE when nothing was written, also when
    // there is no path at all. The actual path does not change.
    bool writeToFile(const QString& path, bool oneLine) override;
    // TRUE when a flight is dated after the day the program was started: writeToFile then
    // refuses the logbook and says why itself.
    bool holdsFlightsAfterStart() const;
    // The head line: VERSION, TIMESTAMP, COUNT, LASTFLIGHT, FIRSTFLIGHT, SORTED.
    ObjectPtr metadata() const override;
    std::optional<QString> asString() const override { return QStringLiteral("LOGBUCH"); }

    // ---- path, folder, numbers ------------------------------------------------------------
    QString actualPath() const { return cActualPath_; }
    // Stores the path; the main logbook first keeps the dated daily backup of the file.
    void setActualPath(const QString& path);
    // The flight-file folder beside the file (flightFileFolderOf(), ending in "/"), created
    // when missing; created tells whether this call made it. Empty without a path.
    QString extDataDir(bool* created);
    QString extDataDir() override { return extDataDir(nullptr); }
    // The values of the logbook itself that no flight carries, taken from another: the value
    // lists (names kept for the editor's boxes), the tandem and check counts with their date,
    // and the count start. A copy of a logbook's flights that stands for the logbook (its
    // backup) holds what the logbook file holds.
    void takeOwnValuesFrom(const Logbuch& other);
    // COUNTSTART: adopts the settings' value while the logbook's is 0.
    qint64 countStart();
    // 0 takes the settings' value.
    qint64 setCountStart(qint64 n);
    // Recounts the tandem and check flights at the date (null: today).
    void checkTandem(const QDate& date = QDate());
    bool tandemOk() const { return nTandemLast90D_ > 2; }
    bool checkOk() const { return nCheckLast3Y_ > 0; }
    qint64 tandemLast90D() const { return nTandemLast90D_; }
    qint64 checkLast3Y() const { return nCheckLast3Y_; }
    QDate checkDate() const { return dCheckDate_; }
    // The file name without folder and extension, and the flight count: "Flugbuch(245)".
    QString id() const;
    QString version() const { return version_; }
    bool isMain() const;

    // ---- flights (logbuch_flights.cpp) ----------------------------------------------------
    int count() const { return static_cast<int>(aFlights_.size()); }
    QList<FlightPtr>& flights() { return aFlights_; }
    const QList<FlightPtr>& flights() const { return aFlights_; }
    // Positions count from 1; 0 means none.
    FlightPtr getFlight(int position) const;
    int getFlightIndex(const Flight& flight) const;
    int getFlightIndexById(const QString& id) const;
    // IGC names compare ignoring letter case.
    int getFlightIndexByIgc(const QString& igcName) override;
    int getFlightIndexByRawId(const RawFlight& raw) const;
    // The position of the logbook's flight that is the same as the given one: by identity,
    // else by IGC name; 0 when it holds none.
    int positionOfSame(const Flight& flight);
    // The position of the added or replaced flight; 0 when the logbook already holds it
    // (positionOfSame) and replace is FALSE.
    int addFlight(const FlightPtr& flight, bool replace, int mark, bool noPlaces, bool renumber);
    void removeFlight(const FlightPtr& flight, bool renumber);
    // Running numbers: COUNTSTART + the position in date and take-off order, oldest first;
    // the list keeps its order.
    void updateIndex();
    bool sorted() const { return lSorted_; }
    bool setSorted(bool sorted) { return lSorted_ = sorted; }
    // Newest first for display, flight files, value lists and places.
    void recalc(bool updateFiles, bool force);
    int countMarked() const;
    FlightPtr createFlight() const;
    QString setFlightClass(const QString& flightClass);
    QString flightClass() const { return symFlightClass_.name; }

    // ---- flight files (flight_files.cpp) ---------------------------------------------------
    // Copies the flights' IGC, KML and attached files, and those of a cut flight waiting for
    // its paste, from the source folder (empty: the data folder) into the flight-file folder:
    // with a given source, or when this call created the folder.
    void updateExtFiles(const QString& sourceFolder = QString(), Progress* progress = nullptr);
    // Lists the files of the flight-file folder that no flight owns and the IGC and KML
    // backups, and deletes exactly those after the user agreed. Answers the number deleted.
    int removeOrphanedIgcs();

    // ---- files of deleted flights (deleted_flight_files.cpp) ------------------------------
    // A flight taken out of the logbook leaves its files as they are until the logbook is
    // written to its own file: a session ended without saving finds every track where the
    // file on disk names it. Once written, the IGC and KML files become their backups
    // (".IBK", ".KBK") and the files named by the flight's identity go, unless a flight of
    // the logbook names them by then. Saving under another name forgets them: the old file
    // still holds the flight.
    void removeFilesWhenWritten(const Flight& flight);
    // A flight cut out of the list waits on the clipboard to be pasted: its files stay where
    // they are also when the logbook is written meanwhile. Pasted, they are its own again
    // (keepFilesOf); let go unpasted, they go as a deleted flight's do (releaseFilesOf): at
    // once when the logbook file was written without the flight since, else with the next
    // write. Saved under another name, the logbook takes them along into its new flight-file
    // folder (updateExtFiles).
    void holdFilesOf(const Flight& flight);
    void keepFilesOf(const Flight& flight);
    // Whether the file of the flight-file folder (bare name, letter case ignored) is the IGC or
    // KML file of a cut flight that waits on the clipboard: no flight of the logbook names it,
    // yet it belongs to one.
    bool heldTrackFile(const QString& name);
    void releaseFilesOf(const Flight& flight);
    // The backup path its IGC file would get: empty when it has none in the flight-file
    // folder or another flight of the logbook names that file too.
    QString keptTrackOf(const Flight& flight);
    // Files a command wrote into the flight-file folder for flights that the logbook file
    // does not hold yet (a split's parts), by bare name. Writing the logbook to its own file
    // keeps them; a logbook given up unsaved takes them away (removeUnsavedFlightFiles).
    void removeFilesUnlessSaved(const QStringList& names);
    // A flight's track renamed in the flight-file folder (the flight-of-day stepping), by bare
    // names: the logbook file names the old name until it is written, so a logbook given up
    // unsaved gives the files their old names back (removeUnsavedFlightFiles).
    void renamedUnlessSaved(const QString& from, const QString& to);
    void removeUnsavedFlightFiles();
    // What removeUnsavedFlightFiles would undo, kept by whoever moves the logbook to another
    // file (save as): once its flights' files are in the new flight-file folder, the old
    // folder gets back what the old logbook file names (leaveUnsavedFlightFiles).
    struct UnsavedFlightFiles {
        QStringList files;                                // full paths
        QList<std::pair<QString, QString>> renames;      // full paths, old and new, oldest first
    };
    UnsavedFlightFiles unsavedFlightFiles() const { return {unsavedFlightFiles_, unsavedRenames_}; }
    // The track files (bare name, and whether an IGC) of the cut flights waiting on the
    // clipboard that the logbook file was written without.
    QList<std::pair<QString, bool>> heldTracksNotInFile() const;
    // Those tracks, once in the flight folder, become backups in the folder they were left in,
    // as a deleted flight's tracks do.
    void backUpTracksLeftIn(const QString& folder, const QList<std::pair<QString, bool>>& tracks);
    static void leaveUnsavedFlightFiles(const UnsavedFlightFiles& unsaved);
    // Whether the logbook file held the flight (by identity) when it was last read or written.
    bool inItsFile(const Flight& flight) const;
    // A file just written into the flight-file folder for the flight (a picture, a map): it
    // goes with a logbook given up unsaved while the logbook file does not hold the flight.
    void writtenForFlight(const Flight& flight, const QString& path);
    // The flight-file folder's files and the track files the flights name, taken before a
    // command writes files for new flights (an import, a split).
    struct FlightFolderState {
        QString folder;
        QSet<QString> files;  // as listed
        QSet<QString> named;  // in upper case
    };
    FlightFolderState flightFolderState();
    // The files written since that state for flights the logbook file does not hold yet: in
    // the folder now but not then, named by a flight now but by none then. They go with
    // removeFilesUnlessSaved.
    void removeNewFilesUnlessSaved(const FlightFolderState& before);

    // ---- value lists (ValueListOwner) -----------------------------------------------------
    QVariantList* valueList(const QString& symbol) override;
    bool hasFlightClass() const override { return !symFlightClass_.name.isEmpty(); }

    // The sort key of a flight: date as yyyyMMdd, then the take-off time.
    static QString sortKey(const Flight& flight);

protected:
    // _SETUP: hook called last by init().
    virtual void setup() {}

private:
    void sortFlights(bool newestFirst);
    void keepDailyBackup(const QString& path);
    void removeDeletedFlightFiles();

    // Files of a deleted flight, as they were named when it went.
    struct DeletedFlightFiles {
        QString folder;  // the flight-file folder, ending in "/"
        QString igc;
        QString kml;
        QString id;
        bool held = false;     // the flight waits on the clipboard
        bool written = false;  // the logbook file was written without it while it waited
        bool of(const Flight& flight) const;
    };
    void removeFilesOf(const DeletedFlightFiles& deleted);
    QList<DeletedFlightFiles> deletedFlightFiles_;
    QSet<QString> idsInFile_;  // inItsFile()
    QStringList unsavedFlightFiles_;  // full paths
    QList<std::pair<QString, QString>> unsavedRenames_;  // full paths, old and new, oldest first

    QList<FlightPtr> aFlights_;
    QVariantList aPilots_;
    QVariantList aWings_;
    QVariantList aAreas_;
    QVariantList aStarts_;
    QVariantList aLands_;
    QVariantList aPassengers_;
    QVariantList aHarnesses_;
    QVariantList aRegistrations_;
    QVariantList aPilotJobs_;
    QString cActualPath_;
    qint64 nTandemLast90D_ = 0;
    qint64 nCheckLast3Y_ = 0;
    QDate dCheckDate_;
    Symbol symFlightClass_;
    qint64 nCountStart_ = 0;
    bool lSorted_ = false;
    QString version_;
};
using LogbuchPtr = std::shared_ptr<Logbuch>;

// The main logbook: the one whose value lists, flight-file folder and window the flights
// use. Setting it installs it for value lists, raw flights and file-name controls.
LogbuchPtr mainLogbuch();
void setMainLogbuch(LogbuchPtr logbook);

// The flight-file folder of a logbook file, without trailing "/": the path without its
// extension, or the whole path + "_files" when that would be the file itself (no extension)
// or the folder it lies in (a name that is only an extension). Empty for an empty path.
QString flightFileFolderOf(const QString& logbookPath);

}  // namespace vs
