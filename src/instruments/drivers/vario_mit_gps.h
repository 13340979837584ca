#pragma once
// VARIOMITGPS: the base of every driver that lists the instrument's flights, downloads
// their tracks one after another and exchanges places: the read list, the download jobs
// with their cursor, the IGC read mode with its five-minute limit, the IGC short file
// names, the elapsed time at a block of B records, and the job cycle's steps that the
// answer parsers call:
//
//   list arrived  -> handFlightList(flights)        names, hands to the dialog, then
//                    makeJobsFromDialog()            and chooseJob() for the first track
//   track begins  -> startTrack()                    when the dialog's buffer is "INITIGC"
//   track ends    -> finishTrack(flight)             and chooseJob() for the next one
//   every answer  -> endStep()                       finishes the read when no job is left
//
// User-interface thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "instruments/drivers/igc_line_form.h"
#include "instruments/drivers/vario.h"

namespace vs {

class VarioMitGps : public Vario {
public:
    explicit VarioMitGps(bool useDefaultSettings = false);
    QString className() const override { return QStringLiteral("VARIOMITGPS"); }

    // Read list, jobs, cursor, finished-track count, track start time.
    QList<RawFlightPtr>& read() { return aRead_; }
    void setRead(const QList<RawFlightPtr>& flights) { aRead_ = flights; }
    QList<RawFlightPtr>& igcJobs() { return aIgcJobs_; }
    void setIgcJobs(const QList<RawFlightPtr>& jobs) { aIgcJobs_ = jobs; }
    quint16 igcJob() const { return nIgcJob_; }
    quint16 setIgcJob(quint32 job) { return nIgcJob_ = static_cast<quint16>(job); }
    quint16 readIgc() const { return nReadIgc_; }
    quint16 setReadIgc(quint32 n) { return nReadIgc_ = static_cast<quint16>(n); }
    QString timeStart() const { return cTimeStart_; }
    QString setTimeStart(const QString& t) { return cTimeStart_ = t; }

    bool readIgcMode() const override { return lReadIgcMode_; }
    // Writing TRUE notes the tick count, FALSE clears it.
    bool setReadIgcMode(bool on) override;
    // TRUE when read mode was switched on more than 300000 ms ago (tick arithmetic wraps).
    bool readIgcModeTimeout() const;

    quint32 locationCount() const override { return static_cast<quint32>(aWptList_.size()); }
    quint32 airspaceCount() const override { return nAirspaces_; }
    quint32 airspacesAllowed() const { return nAirspacesAllowed_; }
    void setAirspaceCounts(quint32 stored, quint32 allowed, quint32 points);
    QList<UploadPlacePtr>& wptList() { return aWptList_; }
    QVariantList& trackPoints() { return aTrackPoints_; }

    // SETVALIDIGCNAME: date characters + IGC code + flight-of-day character ("1".."9",
    // "A".."Z"), avoiding names of the read list (and, with checkFiles, of files in the
    // flight-file folder). When all 35 are taken the flight gets no name: it is marked
    // "ERROR" and the log says so. FALSE then.
    bool setValidIgcNameChecked(const RawFlightPtr& flight, quint32 index, bool checkFiles);
    void setValidIgcName(const RawFlightPtr& flight, quint32 index, bool checkFiles) override {
        setValidIgcNameChecked(flight, index, checkFiles);
    }

    // GETELAPTIMEFROMBRECORDSET: hh:mm:ss from timeStart() to the first B record in the
    // text's last 50 characters; empty when they hold none.
    QString getElapTimeFromBRecordSet(const RawFlightPtr& flight, const QString& bRecords,
                                      CommProgressBar* progress);

    // _EDITTRACKPOINTS: the dialog's track-point dialog for the flight.
    void editTrackPointsDialog(const RawFlightPtr& flight);

    // ---- the job cycle -------------------------------------------------------------------
    // Step 1: the flights of the instrument's list.
    void handFlightList(const QList<RawFlightPtr>& flights);
    // Step 2: every flight of the dialog becomes a job; the cursor goes to 1.
    void makeJobsFromDialog();
    // Step 3: requests the next job that needs its track; FALSE when none is left.
    bool chooseJob();
    // A job needs its track when it has no IGC file and holds no track yet. Drivers whose
    // instrument lists flights it cannot give a track of also pass over those marked red
    // (no time between take-off and landing, or the "ERROR" marker).
    virtual bool skipsRedJobs() const { return false; }
    // Step 4: the first track answer of a job.
    void startTrack();
    // Step 6: the job's track is complete (B records in the dialog's buffer, or track points
    // when keepsTrackPoints()).
    void finishTrack(const RawFlightPtr& flight);
    // Step 7, after every answer the parser handled.
    void endStep();
    // Drivers that build tracks point by point keep them instead of IGC text.
    virtual bool keepsTrackPoints() const { return false; }
    // Drivers whose instrument sends a whole IGC file keep its text as it came, without the
    // dialog's own header lines and G record.
    virtual bool keepsInstrumentIgc() const { return false; }
    // Drivers that build the file from the B records of an IGC text keep only part of what
    // came: they look at each line as it arrives, and this is the first line of the current
    // track out of the form of its record.
    virtual std::optional<IgcLineFault> trackLineFault() const { return std::nullopt; }
    // Those drivers keep what the instrument sent of the current track too, for the check of
    // its records as a whole (a record that does not belong among the fixes): the same check
    // of the same text as for the instruments whose file is kept. Empty: the job's text.
    virtual QString sentTrackText() const { return {}; }
    // The G lines that end a track (the Competino family sends four).
    virtual int trackEndGLines() const { return 1; }
    // The job at the cursor; null while the cursor stands outside the jobs.
    RawFlightPtr currentJob() const;
    // A flight given up during the read (damaged data, no answer): shown now, and again
    // above the closing text when the read is over.
    void reportJobProblem(const QString& text);

    // The transfer under way (readIgcMode()) is given up: the flight being read keeps no
    // track, and reading it again fetches it; the flights read before it stay, and the
    // pilot is told why and can take them.
    void stopReading(bool byPilot, int silentSeconds) override;

    void destroy() override;

    static constexpr quint32 kReadModeLimitMs = 300000;

protected:
    // The dialog's text colour for status texts.
    static constexpr int kStatusColour = 1;
    // The dialog's text colour for failures (its colour value, blue-green-red).
    static constexpr int kFailureColour = 0x0000FF;
    // A track given up halfway: the driver drops what it holds of it (its line buffer).
    virtual void dropTrackInProgress() { clearBuffer(); }

private:
    bool jobNeedsTrack(const RawFlightPtr& job) const;
    // The closing count of a read over the dialog's list as it is: how many flights arrived
    // whole, and which of them the logbook holds already.
    QString readCount() const;
    // A flight of the list that arrived whole and that the logbook does not hold.
    bool hasFreshFlights() const;
    // The flight's IGC file is one a flight of the logbook carries: nothing new to take.
    bool inLogbook(const RawFlight& flight) const;
    // The job's track with a line out of form, a text the IGC reader would refuse, or no
    // fix at all: the job keeps no track and the pilot is told at once. TRUE then.
    bool refusedTrack(const RawFlightPtr& job);
    // The flights given up so far, one a line, with a paragraph break after them; empty
    // when none was.
    QString problemsAbove() const;

    bool lReadIgcMode_ = false;
    quint16 nReadIgc_ = 0;
    QList<RawFlightPtr> aIgcJobs_;
    quint16 nIgcJob_ = 0;
    QList<RawFlightPtr> aRead_;
    QString cTimeStart_;
    quint32 dwReadIgcModeTicks_ = 0;
    bool ticksSet_ = false;
    bool readFinished_ = false;
    quint32 nAirspaces_ = 0;
    quint32 nAirspacesAllowed_ = 0;
    quint32 nAirspacePoints_ = 0;
    QVariantList aTrackPoints_;
    QList<UploadPlacePtr> aWptList_;
    QStringList jobProblems_;
};

}  // namespace vs
