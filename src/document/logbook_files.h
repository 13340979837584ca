#pragma once
// The logbook file commands of the open logbook's document: open (the list of the data folder's
// logbooks, else a file dialog that also imports other files), new, save, save as, export
// of chosen flights to a logbook file or a ZIP archive, delete, and opening or merging a
// logbook file. Every logbook lives in the data folder as name + ".XML" beside its
// flight-file folder of the same name.
//
// Writes go through the logbook's own save (a temporary file renamed into place); a save
// that fails leaves the old file whole and says so, and the changed mark stays set. No
// command deletes a logbook's flights or flight files that the user did not choose to
// delete: a logbook replaced by "save as" or an export is kept aside under a dated name.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "logbook/flight_set.h"

namespace vs {

class Json;
class Logbuch;
class LogbookDocument;

// One logbook of the data folder as OPEN lists it.
struct LogbookEntry {
    QString fileName;  // name and extension
    qint64 size = 0;   // the file and the plain files directly in its folder
    std::shared_ptr<Json> metadata;
};
// The data folder's ".XML" files that have a flight-file folder beside them, in the
// folder's order.
QList<LogbookEntry> listLogbooks(const QString& dataFolder);
// "Flugbuch (245 flights, 3 MB)".
QString logbookChoiceText(const LogbookEntry& entry);

// A name no logbook may take: LOCATIONS, THERMALS, OUT, CONFIG, and any beginning CONFIG
// (letter case ignored).
bool isReservedLogbookName(const QString& name);

// The data folder's logbook file of that name: name + ".XML", or a file there whose name
// differs from it only in letter case (the same file where the logbook came from); the
// former when neither exists. Opening, the open list's choice and a dropped logbook go
// through it, so a name opens whatever the case of its letters.
QString dataFolderLogbookFor(const QString& file);

// What the pilot is told of a ZIP archive opened or dropped, which opens as no logbook: the
// logbook it holds, with how many flights, and how to take it back, naming what that replaces
// in the data folder; or that it holds no logbook.
QString archiveIsNoLogbookText(const QString& archive);

// CHECKACTUALLOGBUCH: TRUE when the current logbook has a file; else tells the user.
bool checkActualLogbuch();

// TRUE when the current logbook holds a flight to export; else the pilot hears that there is
// nothing to export, before any question about the file.
bool hasFlightsToExport(const QString& caption);
// The box after an export's archive was not made: stopped by the pilot (its progress box's
// cancel, the close of the window), which is said as such, or failed with that text.
void tellArchiveNotMade(bool stopped, const QString& archive, const QString& failure, const QString& caption);

class LogbookFiles {
public:
    explicit LogbookFiles(LogbookDocument& document) : doc_(document) {}

    void open();
    void newLogbook();
    // SAVE: the edit in hand goes into its flight, then TRUE when what the user chose to save
    // was written (nothing chosen also counts); FALSE when a write failed or the user
    // cancelled.
    bool save(bool noQuestion = false);
    void saveForced() { save(true); }
    // Before the program ends: whatever is changed is written without a question (a logbook
    // that has no file yet asks where, in the save-as dialog). TRUE when all of it was
    // written; FALSE when a write failed or the save-as dialog was cancelled.
    bool saveAllChanged();
    // The same for the logbook alone.
    bool saveLogbookChanges();
    // _SAVEAS; TRUE when the logbook (or the export) was written.
    bool saveAs(bool exportFlights = false, bool zip = false);
    void deleteLogbook();
    // OPENXML: opens or merges the data folder's logbook of that name.
    void openXml(const QString& file, bool noQuestions);
    // A logbook file chosen or dropped. One of the data folder goes to openXml. One of
    // another folder is read where it lies: its flights are merged from it and the folder
    // beside it; opened, it comes into the data folder with its flights' files, or, where the
    // data folder holds a logbook of its name, that one opens in its place once the pilot
    // agreed.
    void openLogbookFile(const QString& file);
    // The merge of OPENXML: the read logbook's flights that the current one lacks, with
    // their files from the folder beside the read logbook's file; the report names each
    // flight that came without them. Answers {added, not added}.
    std::pair<int, int> merge(const std::shared_ptr<Logbuch>& read, bool showReport = true);

private:
    bool writeLogbook(Logbuch& logbook);
    bool writePlaces();
    // Open it, take its flights, or neither: asked while the open logbook has a file and
    // flights (1, 2, other), else 1. Its flights taken, the edit in hand is kept first.
    int openOrMerge(const QString& path);
    // Another logbook in the open one's place once the pilot let it go (leave()); its folder
    // is made then. FALSE when he stayed.
    bool replaceOpenLogbook(const std::shared_ptr<Logbuch>& other);
    LogbookDocument& doc_;
};

}  // namespace vs
