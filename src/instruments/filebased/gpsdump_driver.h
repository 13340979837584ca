#pragma once
// VARIOGPSDUMP: instruments read through the external download program GPSDump, which lies
// in the program folder as "gpsdump<version>.exe" (version 524 or newer). One run writes
// the instrument's flight list, then one run per flight (up to six, each followed by the
// model's wait) writes that flight as an IGC file; those files are listed like the flights
// of the file-based instruments. Nothing is written to the instrument.
//
// GPSDump runs through QProcess with an argument list, never through a shell; the device
// kind must be a plain word ([a-z0-9_-]+). Each listing works in a private temporary folder
// of its own, removed when the listing ends, with one file name per flight. A missing
// program, a run that cannot start, ends without its file or does not end in time are
// reported above the listing's closing text.
//
// The instrument list (instrument_list.h) makes these drivers for the models of
// "logbuch.gpsdump.ini" and the four built-in ones.
//
// User-interface thread only.

#include <QDate>
#include <QTemporaryDir>
#include <memory>

#include "instruments/filebased/filebased_family.h"

namespace vs {

class VarioGpsDump : public FilebasedFamily, public GpsDumpModel {
public:
    QString className() const override { return QStringLiteral("VARIOGPSDUMP"); }

    // INI: the model file in the program folder.
    QString ini() const;
    // NAME (write): the model name; finds the first section of the model file whose
    // "name" the new name begins with.
    QString setName(const QString& name);
    QString varioSection() const { return cVarioSection_; }
    QString setVarioSection(const QString& section) { return cVarioSection_ = section; }
    QString subType() const { return cSubType_; }
    QString setSubType(const QString& kind) { return cSubType_ = kind; }
    quint32 timeout() const { return dwTimeout_; }
    quint32 setTimeout(quint32 seconds) { return dwTimeout_ = seconds; }
    void setGpsDumpModel(const QString& name, const QString& subType, quint32 timeoutSeconds) override;

    QString modelCaption() const override { return cName_; }
    bool connected() const override { return true; }
    bool needsValidFile() const override { return true; }
    QString defaultInfoText() const override;
    void getVarioData() override {}
    void requestFlightMemory() override;

    // _READGPSDUMP: runs GPSDump and answers one row {path, size, date, time} per IGC file
    // obtained, in the private folder of this listing.
    QVariantList readGpsDump(CommProgressBar* progress);

    // The longest one GPSDump run may take before it is stopped.
    static void setRunLimitMs(int ms);
    static int runLimitMs();

private:
    QString cVarioSection_;
    QString cName_;
    QString cSubType_;
    quint32 dwTimeout_ = 0;
    std::unique_ptr<QTemporaryDir> downloadFolder_;
};

// A flight of GPSDump's flight list: the file GPSDump is asked to write it to and its date.
struct GpsDumpFlight {
    QString fileName;
    QDate date;
};
// The lines of a flight list file (CR LF or LF).
QStringList gpsDumpListLines(const QString& text);
// The flights of a flight list file: after its header line every line that is not empty,
// dated by its first ten characters ("yyyy.mm.dd"); the file names are the IGC short
// names with the IGC code and the flight of the day, one of its own for every flight.
QList<GpsDumpFlight> gpsDumpFlightList(const QString& text, const QString& igcCode);

// GETGPSDUMPEXE: the newest "gpsdump???.exe" of version 524 or above in the program
// folder; empty when there is none. Searched once per run.
QString getGpsDumpExe();
// Lets the next call search again (the program folder changed).
void resetGpsDumpExeSearch();

}  // namespace vs
