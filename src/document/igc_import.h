#pragma once
// IMPORTIGCS: the one road by which IGC tracks become logbook flights. Every source ends
// here: the menu command, dropped files, converted GPX files, downloads and the instrument
// dialog's raw flights. The run screens out files that the logbook already holds, asks once
// for the defaults that IGC files lack, builds one flight per file, adds it to the logbook
// (replacing a flight of the same identity), shows one summary of what was skipped or
// failed, and leaves exactly the new flights marked.
//
//   IgcImportArguments args;
//   args.files = {"/home/anna/flights/2023-06-15.igc"};
//   importIgcs(mainWindow, args);

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "document/import_options.h"
#include "logbook/flight.h"

namespace vs {

class RawFlight;

struct IgcImportArguments {
    QStringList files;                                // IGC file paths, or
    QList<std::shared_ptr<RawFlight>> rawFlights;     // the instrument dialog's raw flights
    bool fromCommDialog = false;  // files screened out get no summary line; a flight the logbook holds does
    std::optional<bool> autoCommit;  // no options dialog (default: the setting IGCAUTOIMPORT)
    bool download = false;           // with no files: the address dialog instead of the files'
    bool withoutPlaces = false;      // the flights' places stay out of the place list
    QString remark;                  // appended to each new flight's remarks
    FlightPtr templateFlight;        // pilot, glider, harness, area, tandem, passenger
    QString report;                  // lines that an earlier step (GPX conversion) collected
};

// What the import needs of the main window.
class IgcImportHost {
public:
    virtual ~IgcImportHost();
    // CHECKACTUALLOGBUCH: FALSE (after telling the user) when no logbook file is open.
    virtual bool checkActualLogbuch() = 0;
    // The file dialog (several files, "*.IGC"); empty when cancelled.
    virtual QStringList chooseIgcFiles(const QString& startFolder) = 0;
    // The address dialog (DLGFILELIST), which imports by itself.
    virtual void openAddressDialog() = 0;
    // The flight list before many flights arrive: favourites off, filter cleared.
    virtual void prepareFlightList() = 0;
    // After the run: the list reloaded and at the last flight (none: stays), the new flights
    // marked, and optimised when the settings ask for it.
    virtual void importFinished(const QList<FlightPtr>& newFlights, const FlightPtr& last) = 0;
    // The options dialog (DLGIGCIMPORT); empty: the settings' defaults without a question.
    virtual IgcImportOptionsDialog igcImportOptionsDialog() const { return {}; }
};

struct IgcImportResult {
    QList<FlightPtr> added;  // in import order
    QString report;          // what the summary showed
    bool cancelled = false;  // the options dialog or the progress was cancelled (added: what came in)
};

IgcImportResult importIgcs(IgcImportHost& host, IgcImportArguments args);

// The start folder of the import's file dialogs: the setting IGCPATH when it names an
// existing folder longer than 3 characters (not a bare root) and is not "NIL"; else empty.
QString igcStartFolder(const QString& setting);

}  // namespace vs
