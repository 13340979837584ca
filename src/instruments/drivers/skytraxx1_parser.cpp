// The receiving half of the Skytraxx 1 driver: sentences, the flight list and the track
// packets of the flights read one after the other.

#include <algorithm>

#include <QDate>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/local_time.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/transport/instrument_trace.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

const QString kSkytraxxInitIgc = QStringLiteral("INITIGC");
// Held in range so that counting on from a list number cannot overflow.
constexpr qint64 kMaxListField = 1000000;

}  // namespace

void Skytraxx1::readDataSet(quint16 code) {
    VS_SCOPE("SKYTRAXX:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("SkyTraxx error")});
        return;
    }
    int taken = 0;
    while (serialDevice() && serialDevice()->receiverPending() > 0) {
        // A chatty instrument cannot hold the interface: the rest comes with the next call.
        if (++taken > kMaxDrainBytes) {
            readRestLater(*this);
            break;
        }
        const QByteArray one = serialDevice()->read(1);
        if (one.isEmpty()) break;
        addToBuffer(one);
        CommDialog* dialog = commDialog();
        if (dialog && dialog->igcBuffer() == kSkytraxxInitIgc) downloadStart(one);
        const QByteArray line = buffer();
        if (readIgcMode()) {
            if (!packetComplete(line)) {
                if (line.size() > kMaxLine) clearBuffer();
                continue;
            }
            trackPacket();
            clearBuffer();
            continue;
        }
        if (!line.endsWith("\r\n")) {
            if (line.size() > kMaxSentence) clearBuffer();
            continue;
        }
        const qsizetype comma = line.indexOf(',');
        if (comma < 0 || !answerChecksumOk(line)) {
            clearBuffer();
            continue;
        }
        const QString name = fromWin1252(line.left(comma));
        QByteArray rest = line.mid(comma + 1);
        const qsizetype star = rest.lastIndexOf('*');
        if (star >= 0)
            rest.truncate(star);
        else
            rest.chop(2);  // the line end is no part of the last field
        const QStringList fields = getToken(fromWin1252(rest), QStringLiteral(","), false);
        clearBuffer();
        if (name == QLatin1String("$PSTTL")) {
            if (listEntry(fields)) {
                listComplete();
                break;
            }
        } else if (name == QLatin1String("$PSTWPS")) {
            waypoint(fields);
        } else if (name == QLatin1String("$PMLR")) {
            deviceInfo(fields);
        }
    }
    endOfPass();
}

void Skytraxx1::deviceInfo(const QStringList& fields) {
    if (fields.size() < 6) return;
    setSerial(static_cast<qint32>(leadingInteger(fields[4].trimmed())));
    setOwner(QString());
    setModel(instrumentText(fields[2] + fields[3]));
    setFirmware(instrumentText(fields[5]));
    setReadMode(true);
    setCommControlText(guiInfoString() + kParagraphBreak + defaultInfoText(), kStatusColour);
    requestWptInfo();
    if (commDialog()) commDialog()->setConnected(true);
}

void Skytraxx1::waypoint(const QStringList& fields) {
    if (fields.size() < 6) return;
    const std::optional<qint32> breite = ddmmPosition(fields[0], fields[1], QLatin1Char('N'), 90.0);
    const std::optional<qint32> laenge = ddmmPosition(fields[2], fields[3], QLatin1Char('E'), 180.0);
    if (!breite || !laenge) return;
    auto place = std::make_shared<Location>();
    place->shortName = instrumentText(fields[4]);
    place->hoehe = static_cast<qint32>(leadingInteger(fields[5].trimmed()));
    place->breite = *breite;
    place->laenge = *laenge;
    wptList().append(std::make_shared<LocationUploadPlace>(place));
    if (commControl())
        commControl()->setTextValue(commControl()->textValue() + waypointListLogLine(*place, wptList().size() == 1));
}

bool Skytraxx1::listEntry(const QStringList& fields) {
    if (instrumentTrace().serialComm) safeDebOut32({fields.join(QLatin1Char('|'))});
    CommDialog* dialog = commDialog();
    const qint64 highest = std::clamp<qint64>(leadingInteger(fields.value(0).trimmed()), -1, kMaxListField);
    const qint64 index = std::clamp<qint64>(leadingInteger(fields.value(1).trimmed()), -1, kMaxListField);
    qint64 n = highest + 1;
    if (highest == index) {
        // The first entry of a list (the instrument counts down to 0).
        if (dialog) dialog->flights().clear();
        listing_.clear();
        refused_.clear();
        setIgcJobs({});
        setIgcJob(0);
        readClosed_ = false;
        suffix_ = QStringLiteral(" von ") + QString::number(n);
    }
    const QDate date = instrumentDayMonthYear(fields.value(2));
    if (!date.isValid()) {
        // An unreadable entry ends the list with what it holds.
        n = 0;
    } else {
        const QString label = QString::number(index + 1) + suffix_;
        if (dateValid(date)) {
            setCommControlText(pdbTxt1(14564, label) + kParagraphBreak + defaultProblemHintText(), kStatusColour);
            auto flight = RawFlight::create();
            flight->setVarioType(Symbol(className()));
            flight->setDateRead(QDate::currentDate());
            flight->setNumber(static_cast<qint32>(index + 1));
            flight->setRecLen(0);
            flight->setSerial(serial());
            flight->setFirmware(firmware());
            flight->setDevice(model());
            flight->setFlightDate(date);
            const QString startUtc = dayTimeText(instrumentTimeSeconds(fields.value(3).trimmed()));
            flight->setTimeStartUtc(startUtc);
            flight->setTimeStart(utcToLocalTime(startUtc, dialog ? dialog->utcOffset() : QString(),
                                                dialog ? dialog->utcOffsetMode() : 0, date, 0));
            const qint64 duration = std::max<qint64>(0, instrumentTimeSeconds(fields.value(4).trimmed()));
            flight->setMinutes(static_cast<qint32>(std::min<qint64>(duration / 60, 1000000)));
            // The landing is the local take-off minute plus the duration.
            flight->setTimeLand(dayTimeText(instrumentTimeSeconds(flight->timeStart()) + duration));
            flight->clearTrackPoints();
            listing_.append(flight);
        } else {
            setCommControlText(pdbTxt1(14565, label) + kParagraphBreak + defaultProblemHintText(), kStatusColour);
            listing_.append(nullptr);  // counts toward the list's length
        }
    }
    return listing_.size() >= n;
}

void Skytraxx1::listComplete() {
    VS_SCOPE("SKYTRAXX:LISTCOMPLETE");
    QList<RawFlightPtr> flights;
    for (const RawFlightPtr& f : listing_)
        if (f) flights.append(f);
    listing_.clear();
    handFlightList(flights);
    makeJobsFromDialog();
    readClosed_ = false;
    if (instrumentTrace().serialComm && currentJob() && commDialog())
        safeDebOut32({igcJobs().size(), commDialog()->fullRead(), currentJob()->hasValidFile(),
                      currentJob()->wantsValidFile()});
    requestNextJob(false);
    setCommControlText(pdbTxt(14549) + kParagraphBreak + defaultInfoText(), kStatusColour);
}

bool Skytraxx1::requestable(const RawFlightPtr& job) {
    if (!flightIndex(job).isEmpty()) return true;
    const QString text = pdbTxt1(14641, QString::number(job->number()));
    if (!refused_.contains(text)) refused_.append(text);
    return false;
}

bool Skytraxx1::requestNextJob(bool stepFirst) {
    CommDialog* dialog = commDialog();
    if (!dialog) return false;
    const int n = static_cast<int>(igcJobs().size());
    const auto tryJob = [&]() {
        const RawFlightPtr job = currentJob();
        if (!dialog->fullRead() || !job || job->hasValidFile() || job->wantsValidFile() || !requestable(job))
            return false;
        dialog->setIgcBuffer(kSkytraxxInitIgc);
        setReadIgcMode(true);
        setReadIgc(0);
        requestInfo(job);
        return true;
    };
    if (stepFirst) {
        while (igcJob() < n) {
            setIgcJob(igcJob() + 1);
            if (tryJob()) return true;
        }
        return false;
    }
    while (igcJob() <= n) {
        if (tryJob()) return true;
        setIgcJob(igcJob() + 1);
    }
    return false;
}

void Skytraxx1::downloadStart(const QByteArray& firstByte) {
    startTrack();
    if (const RawFlightPtr job = currentJob())
        setCommControlText(pdbTxt2(14442, QString::number(job->number()),
                                   job->flightDate().toString(QStringLiteral("dd.MM.yyyy"))) +
                           kParagraphBreak + defaultProblemHintText());
    clearBuffer();
    addToBuffer(firstByte);
}

void Skytraxx1::trackPacket() {
    const QByteArray packet = buffer();
    const RawFlightPtr job = currentJob();
    if (packet.contains("FIN")) {
        requestStopTransmission();
        setReadIgc(readIgc() + 1);
    }
    const QString records = mlr2Igc(packet, false);
    if (!records.startsWith(QLatin1Char('B')) || !job) return;
    if (timeStart().isEmpty())
        setTimeStart(records.mid(1, 2) + QLatin1Char(':') + records.mid(3, 2) + QLatin1Char(':') + records.mid(5, 2));
    for (const QString& record : records.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (job->trackPoints().size() >= kMaxTrackPoints) {
            // No flight holds this many points: the instrument is stopped, the track kept.
            requestStopTransmission();
            setReadIgc(readIgc() + 1);
            break;
        }
        job->addGarminTrackPoint(igcRecord2GarminTrackPoint(record, job->flightDate()));
    }
    CommDialog* dialog = commDialog();
    getElapTimeFromBRecordSet(job, records, dialog ? dialog->progressBar() : nullptr);
}

void Skytraxx1::endOfPass() {
    CommDialog* dialog = commDialog();
    if (!dialog) return;
    const int n = static_cast<int>(igcJobs().size());
    if (!((readIgcMode() && readIgc() >= 1) || igcJob() > n)) return;
    // A read is reported and committed once per list.
    if (readClosed_) return;
    if (igcJob() >= 1 && igcJob() <= n) {
        const RawFlightPtr job = igcJobs()[igcJob() - 1];
        if (CommMainListBox* list = dialog->mainListBox()) list->setCurrentItemNo(igcJob());
        if (commControl()) commControl()->setTextColor(kStatusColour);
        job->setBaro(nullptr);
        dialog->updateFlightList(job);
    }
    setReadIgc(0);
    dialog->setIgcBuffer(QString());
    setReadIgcMode(false);
    if (requestNextJob(true)) return;

    readClosed_ = true;
    int count = 0;
    for (const RawFlightPtr& job : igcJobs())
        if (job && job->wantsValidFile()) ++count;
    const QString problems = refused_.isEmpty() ? QString() : refused_.join(QStringLiteral("\r\n")) + kParagraphBreak;
    if (count == 0) {
        setCommControlText(problems + pdbTxt1(14476, filterDateText()) + kParagraphBreak + defaultInfoText(), kStatusColour);
        return;
    }
    if (dialog->autoCommit())
        dialog->exitButton();
    else
        setCommControlText(problems + pdbTxt2(14551, QString::number(count), QString::number(n) + QLatin1Char(' ') +
                                                                              filterDateText()) +
                               kParagraphBreak + defaultInfoText(),
                           kStatusColour);
    dialog->enableExit(true);
}

}  // namespace vs
