#include "instruments/drivers/vario_mit_gps.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "foundation/call_stack.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/igc_line_form.h"
#include "instruments/transport/instrument_clock.h"
#include "tracks/igc_reader.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {
const QString kFlightOfDay = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kInitIgc = QStringLiteral("INITIGC");
constexpr int kTextNoneInDateRange = 98881;
constexpr int kTextNothingReadAfterProblems = 98882;
constexpr int kTextSilentDuringFlight = 99652;
constexpr int kTextStoppedDuringFlight = 99653;
constexpr int kTextDamagedTrack = 99654;
constexpr int kTextSilent = 99656;
constexpr int kTextStopped = 99657;
constexpr int kTextDamagedLine = 99900;
constexpr int kTextOneFlightRead = 99901;
constexpr int kTextNoneWhole = 99902;
constexpr int kTextNoFix = 99915;
// "The flights read were not taken into the logbook directly, so that you can read what
// went wrong: take them with ">>"."
constexpr int kTextNotTakenDirectly = 99685;
// "None of them is new: the logbook holds them already (%1). ..."
constexpr int kTextNoneNew = 97608;
constexpr int kTextSomeNew = 97609;
// "No flight is left in the list: ..."
constexpr int kTextNoneLeft = 97261;

QString dayText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

int secondsOf(const QString& time) {
    const TimeBuilder t(time);
    return t.hours() * 3600 + t.minutes() * 60 + t.seconds();
}
}  // namespace

VarioMitGps::VarioMitGps(bool useDefaultSettings) : Vario(useDefaultSettings) {}

bool VarioMitGps::setReadIgcMode(bool on) {
    lReadIgcMode_ = on;
    dwReadIgcModeTicks_ = on ? instrumentClock().tickCount() : 0;
    ticksSet_ = on;
    return lReadIgcMode_;
}

bool VarioMitGps::readIgcModeTimeout() const {
    if (!ticksSet_) return false;
    return static_cast<quint32>(instrumentClock().tickCount() - dwReadIgcModeTicks_) > kReadModeLimitMs;
}

void VarioMitGps::setAirspaceCounts(quint32 stored, quint32 allowed, quint32 points) {
    nAirspaces_ = stored;
    nAirspacesAllowed_ = allowed;
    nAirspacePoints_ = points;
}

bool VarioMitGps::setValidIgcNameChecked(const RawFlightPtr& flight, quint32 index, bool checkFiles) {
    VS_SCOPE("VARIOMITGPS:SETVALIDIGCNAME");
    if (!flight) return false;
    RawFlightLogbook* logbook = rawFlightLogbook();
    const QString folder = logbook ? logbook->extDataDir() : QString();
    const QString base = date2Igc(flight->flightDate()) + driverSettings().igcCode;
    const auto taken = [&](const QString& name) {
        const QString file = name + QStringLiteral(".IGC");
        for (const RawFlightPtr& r : aRead_)
            if (r && r->extFileName() == file) return true;
        return checkFiles && !folder.isEmpty() && QFileInfo::exists(folder + file);
    };
    const QString first = base + kFlightOfDay.at(0);
    QString name = first;
    int i = 1;
    while (taken(name) && i < kFlightOfDay.size()) {
        ++i;
        name = base + kFlightOfDay.at(i - 1);
    }
    if (taken(name)) {
        // Every flight-of-day character is in use: a second flight under a taken name
        // would overwrite the first one's file.
        flight->setExtFileName(QString());
        flight->setExtFileDate(QDate());
        flight->setIgcBuffer(QStringLiteral("ERROR"));
        setCommControlText(pdbTxt1(14496, flight->flightDate().toString(QStringLiteral("dd.MM.yyyy"))));
        debOut({QString::number(index).rightJustified(3) + QStringLiteral(": ") + first + QStringLiteral(" => none free")});
        return false;
    }
    debOut({QString::number(index).rightJustified(3) + QStringLiteral(": ") + first +
            (name != first ? QStringLiteral(" => ") + name : QString())});
    flight->setExtFileName(name + QStringLiteral(".IGC"));
    const QFileInfo file(folder + flight->extFileName());
    flight->setExtFileDate(!folder.isEmpty() && file.exists() ? file.lastModified().date() : QDate());
    return true;
}

QString VarioMitGps::getElapTimeFromBRecordSet(const RawFlightPtr& flight, const QString& bRecords,
                                               CommProgressBar* progress) {
    const QString tail = bRecords.right(50);
    const int b = tail.indexOf(QLatin1Char('B'));
    if (b < 0) return {};
    if (cTimeStart_.isEmpty() && flight) cTimeStart_ = flight->timeStartRaw();
    const QString digits = tail.mid(b + 1, 6);
    const auto part = [&](int at) { return digits.mid(at, 2).toInt(); };
    const int end = part(0) * 3600 + part(2) * 60 + part(4);
    int elapsed = end - secondsOf(cTimeStart_);
    if (elapsed < 0) elapsed += 86400;
    if (progress) progress->setValue(elapsed);
    return TimeBuilder::textOf(elapsed / 3600, (elapsed / 60) % 60, elapsed % 60);
}

void VarioMitGps::editTrackPointsDialog(const RawFlightPtr& flight) {
    if (flight && commDialog()) commDialog()->showTrackPoints(flight);
}

// ---- the job cycle ------------------------------------------------------------------------

bool VarioMitGps::jobNeedsTrack(const RawFlightPtr& job) const {
    return job && !job->hasValidFile() && !job->wantsValidFile() && !(skipsRedJobs() && job->displayRed());
}

void VarioMitGps::handFlightList(const QList<RawFlightPtr>& flights) {
    VS_SCOPE("VARIOMITGPS:HANDFLIGHTLIST");
    CommDialog* dialog = commDialog();
    if (dialog) dialog->flights().clear();
    aRead_.clear();
    for (const RawFlightPtr& f : flights)
        if (f && dateValid(f->flightDate())) aRead_.append(f);
    std::stable_sort(aRead_.begin(), aRead_.end(), [](const RawFlightPtr& a, const RawFlightPtr& b) {
        const auto key = [](const RawFlight& f) {
            return f.flightDate().toString(QStringLiteral("yyyyMMdd")) + f.timeStart();
        };
        return key(*a) < key(*b);
    });
    for (int i = 0; i < aRead_.size(); ++i) setValidIgcName(aRead_[i], static_cast<quint32>(i + 1), false);
    drainPort();
    if (dialog)
        for (int i = 0; i < aRead_.size(); ++i) dialog->addFlight(aRead_[i], i < aRead_.size() - 1);
    aRead_.clear();
}

RawFlightPtr VarioMitGps::currentJob() const {
    return nIgcJob_ >= 1 && nIgcJob_ <= aIgcJobs_.size() ? aIgcJobs_[nIgcJob_ - 1] : nullptr;
}

void VarioMitGps::reportJobProblem(const QString& text) {
    jobProblems_ << text;
    setCommControlText(text + kParagraphBreak + defaultInfoText(), kFailureColour);
}

QString VarioMitGps::problemsAbove() const {
    return jobProblems_.isEmpty() ? QString() : jobProblems_.join(QStringLiteral("\r\n")) + kParagraphBreak;
}

void VarioMitGps::makeJobsFromDialog() {
    aIgcJobs_ = commDialog() ? commDialog()->flights() : QList<RawFlightPtr>();
    nIgcJob_ = 1;
    readFinished_ = false;
    // What a read cut off (a lost port) had to tell is no problem of this one.
    jobProblems_.clear();
}

bool VarioMitGps::chooseJob() {
    CommDialog* dialog = commDialog();
    if (!dialog) return false;
    while (nIgcJob_ <= aIgcJobs_.size()) {
        const RawFlightPtr job = aIgcJobs_[nIgcJob_ - 1];
        if (dialog->fullRead() && jobNeedsTrack(job)) {
            dialog->setIgcBuffer(kInitIgc);
            setReadIgcMode(true);
            setReadIgc(0);
            requestInfo(job);
            return true;
        }
        ++nIgcJob_;
    }
    return false;
}

void VarioMitGps::startTrack() {
    CommDialog* dialog = commDialog();
    const RawFlightPtr job = nIgcJob_ >= 1 && nIgcJob_ <= aIgcJobs_.size() ? aIgcJobs_[nIgcJob_ - 1] : nullptr;
    // A flight given up before stays told above the one read now, in the colour of a failure.
    if (job)
        setCommControlText(problemsAbove() + pdbTxt2(14442, QString::number(job->number()),
                                                     job->flightDate().toString(QStringLiteral("dd.MM.yyyy"))),
                           jobProblems_.isEmpty() ? -1 : kFailureColour);
    setReadIgcMode(true);
    setReadIgc(0);
    cTimeStart_.clear();
    if (!dialog) return;
    dialog->setIgcBuffer(QString());
    if (CommProgressBar* progress = dialog->progressBar()) {
        progress->setValue(0);
        progress->setRange(0, (job ? job->minutes() : 0) * 60 + 60);
    }
}

void VarioMitGps::finishTrack(const RawFlightPtr& flight) {
    CommDialog* dialog = commDialog();
    if (flight && dialog) {
        if (!keepsTrackPoints()) {
            flight->setIgcBuffer(dialog->igcBuffer());
            flight->setIgcBuffer(dialog->makeIgcFromBRecords(flight));
        }
        flight->setBaro(nullptr);
        dialog->updateFlightList(flight);
    }
    setReadIgc(readIgc() + 1);
    setIgcJob(igcJob() + 1);
    chooseJob();
}

void VarioMitGps::endStep() {
    VS_SCOPE("VARIOMITGPS:ENDSTEP");
    CommDialog* dialog = commDialog();
    if (!dialog || readFinished_) return;
    const int n = aIgcJobs_.size();
    if (!((readIgcMode() && readIgc() >= trackEndGLines()) || nIgcJob_ > n)) return;
    if (nIgcJob_ >= 1 && nIgcJob_ <= n) {
        const RawFlightPtr job = aIgcJobs_[nIgcJob_ - 1];
        if (CommMainListBox* list = dialog->mainListBox()) list->setCurrentItemNo(nIgcJob_);
        if (commControl()) commControl()->setTextColor(kStatusColour);
        if (keepsInstrumentIgc())
            job->setIgcBuffer(dialog->igcBuffer());
        else if (!keepsTrackPoints())
            job->setIgcBuffer(dialog->makeIgcFromBRecords(job));
        if (!keepsTrackPoints()) refusedTrack(job);
        job->setBaro(nullptr);
        dialog->updateFlightList(job);
    }
    setReadIgc(0);
    dialog->setIgcBuffer(QString());
    setReadIgcMode(false);
    while (nIgcJob_ < n) {
        ++nIgcJob_;
        const RawFlightPtr job = aIgcJobs_[nIgcJob_ - 1];
        if (dialog->fullRead() && jobNeedsTrack(job)) {
            requestInfo(job);
            dialog->setIgcBuffer(kInitIgc);
            setReadIgcMode(true);
            return;
        }
    }
    if (readIgcMode()) return;
    // The read is over; it is reported and committed once per list. Its problems are told
    // with it, and only with it.
    readFinished_ = true;
    const QString problems = problemsAbove();
    const int colour = jobProblems_.isEmpty() ? -1 : kFailureColour;
    jobProblems_.clear();
    if (n == 0) {
        // An empty list is not an empty instrument when answers were lost or the dates
        // left every flight out.
        QString closing;
        if (!problems.isEmpty())
            closing = pdbTxt(kTextNothingReadAfterProblems);
        else if (canFilterDate() && dialog->bis().isValid())
            closing = pdbTxt1(kTextNoneInDateRange, dialog->von().toString(QStringLiteral("dd.MM.yyyy")) +
                                                        QLatin1Char('-') +
                                                        dialog->bis().toString(QStringLiteral("dd.MM.yyyy")));
        else
            closing = pdbTxt1(14476, QString());
        setCommControlText(problems + closing + kParagraphBreak + defaultInfoText(), colour);
        return;
    }
    // A direct read that had something to tell waits for the pilot: committed at once, the
    // window would close over the word of which flight was not kept and why.
    const bool direct = hasFreshFlights() && dialog->autoCommit();
    const QString waits = direct && !problems.isEmpty() ? kParagraphBreak + pdbTxt(kTextNotTakenDirectly) : QString();
    tellReadOver(problems, [this, waits] { return readCount() + waits + kParagraphBreak + defaultInfoText(); },
                 flightsListed() == 0 ? kFailureColour : colour);
    if (direct && problems.isEmpty()) dialog->exitButton();
    dialog->enableExit(true);
}

bool VarioMitGps::hasFreshFlights() const {
    CommDialog* dialog = commDialog();
    if (!dialog) return false;
    const QList<RawFlightPtr>& flights = dialog->flights();
    return std::any_of(flights.cbegin(), flights.cend(),
                       [this](const RawFlightPtr& f) { return f && !f->displayRed() && !inLogbook(*f); });
}

QString VarioMitGps::readCount() const {
    CommDialog* dialog = commDialog();
    if (!dialog) return {};
    // What the list holds now: only what arrived whole counts as read (a flight marked red
    // cannot be taken), and a flight the pilot deleted from the list on the way no longer does.
    const int whole = flightsListed();
    if (dialog->flights().isEmpty()) return pdbTxt(kTextNoneLeft);
    QString closing = whole == 0   ? pdbTxt(kTextNoneWhole)
                      : whole == 1 ? pdbTxt1(kTextOneFlightRead, filterDateText())
                                   : pdbTxt2(14490, QString::number(whole), filterDateText());
    // Flights the logbook holds already are read, but nothing new: the count says which are
    // which, so that a ">>" that takes none of them comes as no surprise.
    QStringList known;
    QStringList fresh;
    for (const RawFlightPtr& f : dialog->flights()) {
        if (!f || f->displayRed()) continue;
        const QString line = QStringLiteral("%1").arg(f->number(), 2, 10, QLatin1Char('0')) + QStringLiteral(": ") +
                             dayText(f->flightDate()) + QLatin1Char(' ') + f->timeStart();
        (inLogbook(*f) ? known : fresh) << line;
    }
    const QString separator = QStringLiteral(", ");
    if (!known.isEmpty())
        closing = closing.trimmed() + QLatin1Char(' ') +
                  (fresh.isEmpty() ? pdbTxt1(kTextNoneNew, known.join(separator))
                                   : pdbTxt2(kTextSomeNew, fresh.join(separator), known.join(separator)));
    return closing;
}

bool VarioMitGps::inLogbook(const RawFlight& flight) const {
    RawFlightLogbook* logbook = rawFlightLogbook();
    return needsValidFile() && logbook && flight.hasValidFile() && logbook->getFlightIndexByIgc(flight.extFileName()) > 0;
}

bool VarioMitGps::refusedTrack(const RawFlightPtr& job) {
    const QString text = job->igcBuffer();
    const bool noTrack = text == QLatin1String("ERROR");
    // The instrument's own text is kept as it came: each of its lines has to be in form. A
    // driver that keeps part of it has looked at each line as it came.
    const std::optional<IgcLineFault> damaged =
        keepsInstrumentIgc() ? (noTrack ? std::nullopt : igcLineFault(text)) : trackLineFault();
    QString fault;
    if (damaged) fault = pdbTxt2(kTextDamagedLine, QString::number(damaged->line), damaged->shown);
    if (fault.isEmpty() && !noTrack) {
        const QString sent = sentTrackText();
        fault = igcRecordFault(sent.isEmpty() ? text : sent);
    }
    if (fault.isEmpty() && noTrack) {
        // A transfer that ended without a single fix: the flight is marked, and the pilot told why.
        debOut({QString::number(job->number()) + QStringLiteral(": no fix in the track")});
        reportJobProblem(pdbTxt2(kTextNoFix, QString::number(job->number()), dayText(job->flightDate())));
        return true;
    }
    if (fault.isEmpty()) return false;
    // Kept, the file would block the flight: a later read would take it for read already.
    debOut({QString::number(job->number()) + QStringLiteral(": track refused: ") + fault});
    job->setIgcBuffer(QStringLiteral("ERROR"));
    reportJobProblem(pdbTxt3(kTextDamagedTrack, QString::number(job->number()), dayText(job->flightDate()), fault));
    return true;
}

void VarioMitGps::stopReading(bool byPilot, int silentSeconds) {
    VS_SCOPE("VARIOMITGPS:STOPREADING");
    if (!readIgcMode()) return;
    CommDialog* dialog = commDialog();
    stopRequestTimer(dialog);
    const RawFlightPtr job = currentJob();
    dropTrackInProgress();
    setReadIgcMode(false);
    setReadIgc(0);
    cTimeStart_.clear();
    // Late bytes of the given-up track end no read.
    readFinished_ = true;
    if (dialog) {
        dialog->setIgcBuffer(QString());
        if (CommProgressBar* progress = dialog->progressBar()) progress->setValue(0);
    }
    QString text;
    if (job) {
        const QString number = QString::number(job->number());
        text = byPilot ? pdbTxt2(kTextStoppedDuringFlight, number, dayText(job->flightDate()))
                       : pdbTxt3(kTextSilentDuringFlight, QString::number(silentSeconds), number,
                                 dayText(job->flightDate()));
    } else {
        text = byPilot ? pdbTxt(kTextStopped) : pdbTxt1(kTextSilent, QString::number(silentSeconds));
    }
    debOut({QStringLiteral("transfer given up: ") + text});
    const QString problems = problemsAbove();
    const int colour = jobProblems_.isEmpty() ? kStatusColour : kFailureColour;
    jobProblems_.clear();
    setCommControlText(problems + text + kParagraphBreak + defaultInfoText(), colour);
    if (dialog) dialog->enableExit(true);
}

void VarioMitGps::destroy() {
    aRead_.clear();
    aIgcJobs_.clear();
    jobProblems_.clear();
    Vario::destroy();
    aWptList_.clear();
}

}  // namespace vs
