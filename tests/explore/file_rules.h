#pragma once
// What must hold of the files after every save and every end of the program:
// - a logbook file reads back whole, every flight it holds has its IGC and KML files, and its
//   flight folder holds no other file but those of a cut flight the list still holds, the
//   flights' own attached files, the flights joined for Google Earth and the program's
//   .IBK/.KBK backups; a logbook once seen stays one (emptied, cut short or gone it breaks the
//   rule) unless the pilot deleted it;
// - the open logbook's file holds the flights the program holds whenever the program says it
//   has nothing unsaved, and after the end that saved it those it held last;
// - the place list (Locations.XML) is there and holds a whole list: all of it as it was before
//   the last command, or all of it as it is after;
// - a value the pilot typed into a flight's field is in its logbook after an end that saved,
//   or that asked nothing;
// - after the end the data folder's lock file is gone;
// - no file outside the program's folder changed.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace vs {
class Logbuch;
}

namespace vs::explore {

class FileRules {
public:
    // The program folder, and the folders outside it whose files the program must leave as
    // they are.
    FileRules(const QString& programFolder, const QStringList& outside);

    // What is there now, before the first start.
    void takeStock();

    // The open logbook as the program holds it: its file, the track names of its flights
    // (one per flight, empty without a track), and whether it says all of it is saved.
    struct Open {
        QString path;
        QStringList tracks;
        bool saved = false;
        // A value typed into the blank editor of no flight: saved, it is one new flight
        // without a track.
        bool newFlightInHand = false;
    };
    // The logbooks and the place list written since the last look, each checked. held: the
    // names of the files of the flight the list holds (cut or copied), kept in its folder;
    // inMemory: the flights' file names of the open logbook, which may not be saved yet (a
    // name ending in "." stands for the files a flight keeps under its own name, its ID);
    // placesNow: the places the program holds now (-1 while a command still works on them).
    QString checkWritten(const QSet<QString>& held, const QSet<QString>& inMemory, int placesNow, const Open& open);
    // After the program ended: the above (only what the files hold counts), the lock file
    // gone, nothing outside changed. placesAtEnd and openAtEnd: the places and the open
    // logbook at the program's last idle moment.
    QString checkAfterEnd(int placesAtEnd, const Open& openAtEnd);
    // Files outside the program folder made, changed or deleted since takeStock().
    QString changedOutside() const;
    // A folder the pilot chose in a folder dialog (a synchronisation's target, an export's):
    // the program may make files there; it still changes and deletes none it found.
    void allowNewFilesUnder(const QString& folder);
    // A file the pilot named in a dialog of Qt's (the print dialog's output file, a file
    // dialog's choice): the program may make it, also with an extension of its own.
    void allowNewFile(const QString& path);
    // The pilot typed a new name over a file name of that flight of that logbook: the flight
    // may name the new one though no such file is there, as he wrote it, wherever it goes (a
    // logbook saved under another name takes it along), and the old one may stay in the flight
    // folder of a logbook that holds the flight, or held it as he typed, with no flight naming
    // it (the program leaves a track the pilot unhooked). Neither counts for another flight.
    void allowTypedFileName(const QString& logbook, const QString& flightId, const QString& old, const QString& typed);
    // The pilot deleted the logbook of that name (the program's own command).
    void allowLogbookGone(const QString& name);

    // A logbook file whose names the check must know: its path and the names of its folder's
    // files that belong to its flights. typed: new names the pilot typed ("ID|NAME", each for
    // its flight); unhooked: the names he typed over; named: files he named in a file dialog (a
    // place list exported into the flight folder, which the dialog entered as he typed its
    // name), with any extension.
    static QString checkLogbook(const QString& path, const QSet<QString>& alsoAllowed,
                                const QSet<QString>& typed = {}, const QSet<QString>& unhooked = {},
                                const QSet<QString>& named = {});
    // A value the pilot typed into a field of a flight, as the field has it.
    struct TypedValue {
        QString logbook;
        QString flightId;
        QString flight;  // for the report
        QString field;
        QString value;
        // The pilot's answer to a question dropped it, and he has not taken the way back since.
        bool mayDrop = false;
        // The logbook as the program holds it: saved under another name, it is the same one.
        std::weak_ptr<Logbuch> held;
    };
    // Each value in its logbook file, where the flight still is (but those the pilot dropped).
    static QString checkTypedValues(const QList<TypedValue>& values);
    // A value of a flight of the logbook still open, against what its flight holds and the
    // editor shows of it (none: the editor shows another flight). It is still there; or the
    // pilot's own step at the editor changed it (the value follows); or his answer dropped it
    // (it goes); else it is lost, which breaks the rule. keep: whether the value is held on.
    static QString checkTypedValue(TypedValue& value, const QString& inFlight, const std::optional<QString>& inEditor,
                                   bool pilotAtEditor, bool& keep);
    // The logbook file against the flights the program holds of it: none missing, none more.
    static QString checkHolds(const QString& path, const QStringList& tracks, const QSet<QString>& unhooked = {},
                              bool newFlightInHand = false);

private:
    struct Seen {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Seen& o) const { return modified == o.modified && size == o.size; }
    };
    QHash<QString, Seen> logbooksNow() const;
    QString checkLogbooks(const QSet<QString>& alsoAllowed, const Open& open);
    QString programFolder_;
    QStringList outside_;
    QHash<QString, Seen> logbooks_;
    Seen places_;
    int placesInFile_ = -1;
    QHash<QString, QByteArray> outsideStock_;
    QStringList chosenFolders_;
    QSet<QString> namedFiles_;
    struct TypedName {
        QString logbook;  // as the pilot typed it
        QString flightId;
        QString old;
        QString typed;
    };
    QList<TypedName> typedNames_;
    // The names typed and unhooked that count for the logbook in that file.
    void typedNamesFor(const QString& path, QSet<QString>& typed, QSet<QString>& unhooked) const;
    QSet<QString> deletedLogbooks_;
    QStringList lastSaved_;
};

}  // namespace vs::explore
