// The answers of GlobalSat units: identification, time zone, waypoints, track list, tracks.

#include <QDate>
#include <QTimer>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/local_time.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/globalsat_driver.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/transport/instrument_trace.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

const QString kGlobalSatInitIgc = QStringLiteral("INITIGC");
constexpr int kTrackEntry = 31;
constexpr int kWaypointRecord = 18;
constexpr int kPoint = 15;

quint8 payloadByteAt(const QByteArray& bytes, int position) {  // 1-based, 0 beyond the end
    return position >= 1 && position <= bytes.size() ? static_cast<quint8>(bytes[position - 1]) : 0;
}

// A fixed text field of a payload: up to its first 0x00, trailing blanks removed.
QString textField(const QByteArray& payload, int position, int length) {
    return instrumentText(zeroTrim(fromWin1252(payload.mid(position - 1, length))));
}

QString hexDump(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')).toUpper(); }

}  // namespace

bool Gh625::inTrack() {
    return commDialog() && symRequest() == QLatin1String("FLIGHTDATA") && readIgcMode() && readIgc() == 0 &&
           currentJob();
}

void Gh625::requestTimeoutAction() {
    // A track whose packets stop coming is asked again, then given up; any other request
    // that got no answer ends the wait.
    if (!inTrack()) {
        setSymRequest(QStringLiteral("ENDWAIT"));
        readDataSet(1);
        return;
    }
    // The dialog drops its one-shot timer after this call, so the new request (which arms
    // the timer anew) goes out from the event loop.
    timedOut_ = true;
    const std::weak_ptr<Vario> self = weak_from_this();
    const auto retry = [self] {
        const auto driver = std::dynamic_pointer_cast<Gh625>(self.lock());
        if (!driver || !driver->timedOut_) return;
        driver->timedOut_ = false;
        if (!driver->inTrack()) return;
        driver->trackFailed(false);
        driver->endStep();
    };
    QTimer::singleShot(0, retry);
}

void Gh625::readDataSet(quint16 code) {
    VS_SCOPE("GH625:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("serial thread threw error")});
        return;
    }
    bool endWait = symRequest() == QLatin1String("ENDWAIT");
    QString message;
    int taken = 0;
    while (endWait || (serialDevice() && serialDevice()->receiverPending() > 0)) {
        if (++taken > kMaxDrainBytes) break;  // the rest with the next call
        QByteArray bytes;
        if (serialDevice() && serialDevice()->receiverPending() > 0) bytes = serialDevice()->read(1);
        if (!endWait && bytes.isEmpty()) break;
        addToBuffer(bytes);
        GlobalSatReceived received;
        if (!buffer().isEmpty()) received = globalSatReceived(buffer());
        if (received.state != GlobalSatPacketState::Incomplete) clearBuffer();
        CommDialog* dialog = commDialog();
        if (!endWait) {
            if (dialog && dialog->igcBuffer() == kGlobalSatInitIgc) {
                startTrack();
                setTimeStart(QString());
                lStartFlightData = true;
                clearBuffer();
                addToBuffer(bytes);
                received = globalSatReceived(buffer());
            }
            if (received.state == GlobalSatPacketState::Incomplete) continue;
            if (received.state == GlobalSatPacketState::Damaged) {
                gsDebOut({QStringLiteral("damaged packet"), symRequest()});
                if (inTrack()) {
                    if (trackFailed(true)) break;
                    continue;
                }
                setCommControlText(pdbTxt(14582) + kParagraphBreak + defaultProblemHintText(), kStatusColour);
                continue;
            }
        }
        const QByteArray& packet = received.packet;
        const int id = packet.isEmpty() ? -1 : static_cast<quint8>(packet[0]);
        const QByteArray payload = packet.mid(1);
        const QString request = symRequest();
        gsDebOut({id < 0 ? QString() : QString::number(id, 16).toUpper(), request,
                  payload.isEmpty() || id == 0x80 ? QString() : hexDump(payload)});
        bool leave = false;
        if (request == QLatin1String("FLIGHTDATA") && id == 0x80) {
            trackData(payload);
            requestNext();
        } else if (request == QLatin1String("FLIGHTDATA") && id == 0x8A) {
            endOfTrack(message);
            leave = true;
        } else if (request == QLatin1String("FLIGHTLIST") && id == 0x78) {
            stopRequestTimer(dialog);
            if (dialog) dialog->flights().clear();
            read().clear();
            if (!payload.isEmpty() && payload.size() % kTrackEntry == 0) {
                trackList(payload, message);
                leave = true;
            }
        } else if (request == QLatin1String("SERIALNOEXTENDED") && id == 0x86) {
            timeZone(payload);
        } else if (request == QLatin1String("SERIALNO") && id == 0x85) {
            identification(payload);
        } else if (request == QLatin1String("CLEARWPT") && id == 0x75) {
            deletionAnswered();
            setSymRequest(QString());
        } else if (request == QLatin1String("WPTINFO") && id == 0x77) {
            waypointList(payload);
            setSymRequest(QString());
        } else if (request == QLatin1String("ENDWAIT")) {
            // Late answers are dropped until a new request.
            stopRequestTimer(dialog);
            endWait = false;
        } else {
            message += QStringLiteral("unknown answer!");
        }
        clearBuffer();
        if (leave) break;
    }
    endStep();
    if (instrumentTrace().serialComm && !buffer().isEmpty())
        emitTraceLine(QStringLiteral("Readdataset done...") + QString::number(buffer().size()));
}

// ---- connection ------------------------------------------------------------------------------

void Gh625::identification(const QByteArray& payload) {
    QString model = textField(payload, 1, 20);
    if (payload.contains("256813")) model += QStringLiteral(" (TCM)");
    setModel(model);
    setFirmware(textField(payload, 26, 17));
    // The pilot's name in the code the instrument wrote it in, up to its first 0x00.
    const QByteArray owner = payload.mid(42, 11);
    const qsizetype nul = owner.indexOf('\0');
    setOwner(instrumentName(nul < 0 ? owner : owner.left(nul)));
    nWptCount_ = payloadByteAt(payload, 64);
    nTrkCount_ = payloadByteAt(payload, 65);
    gsDebOut({nWptCount_, nTrkCount_});
    const QString text = guiInfoStringWithWaypoints();
    setReadMode(true);
    setCommControlText(text + kParagraphBreak + defaultInfoText(), kStatusColour);
    if (wptEnabled())
        requestDeviceInfoExtended();
    else
        setSymRequest(QString());
    if (commDialog()) commDialog()->setConnected(true);
}

void Gh625::timeZone(const QByteArray& payload) {
    setUtcOffsetMinutes(0);
    const int zone = payloadByteAt(payload, 27);
    const QList<double>& offsets = timeZoneOffsets();
    if (zone < offsets.size()) {
        setUtcOffsetMinutes(static_cast<qint32>(std::lround(offsets[zone] * 60)) +
                            (payloadByteAt(payload, 29) == 1 ? 60 : 0));
    } else if (zone == 118) {
        // Half hours counted from UTC-14; whole hours only.
        setUtcOffsetMinutes(static_cast<qint32>(std::trunc(payloadByteAt(payload, 28) * 0.5 - 14)) * 60);
    }
    gsDebOut({hexDump(payload.mid(26, 3)), utcOffsetMinutes()});
    if (wptEnabled())
        requestWptInfo();
    else
        setSymRequest(QString());
    if (commDialog()) commDialog()->setConnected(true);
}

void Gh625::waypointList(const QByteArray& payload) {
    if (payload.isEmpty() || payload.size() % kWaypointRecord != 0) return;
    gsDebOut({nWptCount_});
    for (int i = 1; i <= nWptCount_ && payload.size() >= i * kWaypointRecord; ++i) {
        const QByteArray record = payload.mid((i - 1) * kWaypointRecord, kWaypointRecord);
        gsDebOut({hexDump(record)});
        auto place = std::make_shared<Location>();
        place->name = textField(record, 1, 7);
        place->hoehe = static_cast<qint16>(static_cast<quint16>(globalSatBin2I(record.mid(8, 2))));
        place->breite = globalSatBin2L(record.mid(10, 4)) / 10;
        place->laenge = globalSatBin2L(record.mid(14, 4)) / 10;
        place->shortName = place->waypointName();
        gsDebOut({QString::number(place->laenge, 'f', 2).rightJustified(10),
                  QString::number(place->breite, 'f', 2).rightJustified(10)});
        wptList().append(std::make_shared<LocationUploadPlace>(place));
        if (commControl())
            commControl()->setTextValue(commControl()->textValue() + waypointListLogLine(*place, wptList().size() == 1));
    }
}

// ---- flights ---------------------------------------------------------------------------------

void Gh625::trackList(const QByteArray& payload, const QString& message) {
    gsDebOut({nTrkCount_});
    CommDialog* dialog = commDialog();
    const QString offset = dialog ? dialog->utcOffset() : QString();
    const int mode = dialog ? dialog->utcOffsetMode() : 0;
    QList<RawFlightPtr> listed;
    for (int i = 1; i <= nTrkCount_ && payload.size() >= i * kTrackEntry; ++i) {
        const QByteArray entry = payload.mid((i - 1) * kTrackEntry, kTrackEntry);
        setCommControlText(pdbTxt1(14443, QString::number(i)) + kParagraphBreak + defaultProblemHintText());
        auto flight = RawFlight::create();
        flight->setDateRead(QDate::currentDate());
        flight->setNumber(i);
        flight->setRecLen(globalSatBin2I(entry.mid(27, 2)));
        flight->setSerial(serial());
        flight->setFirmware(firmware());
        flight->setDevice(model());
        const int year = payloadByteAt(entry, 1);
        const QDate date = year <= 99 ? QDate(2000 + year, payloadByteAt(entry, 2), payloadByteAt(entry, 3)) : QDate();
        flight->setFlightDate(date);
        // The unit counts in its own local time; without its offset it is UTC.
        const qint64 unitStart =
            payloadByteAt(entry, 4) * 3600 + payloadByteAt(entry, 5) * 60 + payloadByteAt(entry, 6);
        flight->setTimeStartRaw(dayTimeText(unitStart));
        const QString startUtc = dayTimeText(unitStart - qint64(utcOffsetMinutes()) * 60);
        flight->setTimeStart(utcToLocalTime(startUtc, offset, mode, date, 0));
        const qint32 minutes = std::max(0, globalSatBin2L(entry.mid(7, 4)) / 600);
        flight->setMinutes(minutes);
        flight->setTimeLand(dayTimeText(instrumentTimeSeconds(flight->timeStart()) + qint64(minutes) * 60));
        flight->clearTrackPoints();
        if (!date.isValid() || QDate::currentDate() < date) flight->setIgcBuffer(QStringLiteral("ERROR"));
        if (dateValid(date))
            listed.append(flight);
        else
            setCommControlText(pdbTxt1(14444, QString::number(i)) + kParagraphBreak + defaultProblemHintText());
    }
    handFlightList(listed);
    makeJobsFromDialog();
    chooseJob();
    setCommControlText(message + (message.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
}

void Gh625::trackData(const QByteArray& payload) {
    CommDialog* dialog = commDialog();
    stopRequestTimer(dialog);
    const RawFlightPtr job = currentJob();
    if (job) gsDebOut({QStringLiteral("is data for "), job->number(), QStringLiteral("/"), job->flightDate()});
    silentAttempts_ = 0;
    timedOut_ = false;
    if (payload.isEmpty()) return;
    if (lStartFlightData) {
        // The unit's start less its UTC offset, once: B records are UTC.
        const qint64 start = job ? instrumentTimeSeconds(job->timeStartRaw()) : 0;
        cFixTime_ = dayTimeText(start - qint64(utcOffsetMinutes()) * 60);
        fixTenths_ = instrumentTimeSeconds(cFixTime_) * 10;
        lStartFlightData = false;
        gsDebOut({QStringLiteral("Lap;"), hexDump(payload)});
        return;
    }
    gsDebOut({QStringLiteral("Points;"), hexDump(payload.left(50)), QStringLiteral("...")});
    QString text;
    qint64 fix = instrumentTimeSeconds(cFixTime_);
    for (int p = dialog && dialog->igcBuffer().isEmpty() ? 47 : 32; p <= payload.size(); p += kPoint) {
        const QByteArray point = payload.mid(p - 1, kPoint);
        // The intervals are summed in tenths and rounded once, so the times do not drift.
        fixTenths_ += globalSatBin2I(point.mid(13, 2));
        fix = (fixTenths_ + 5) / 10;
        const QString record =
            makeBRecord(globalSatBin2L(point.mid(0, 4)) / 1000000.0, globalSatBin2L(point.mid(4, 4)) / 1000000.0,
                        static_cast<qint16>(static_cast<quint16>(globalSatBin2I(point.mid(8, 2)))),
                        dayTimeText(fix), QStringLiteral("A"), 0);
        gsDebOut({record});
        // A point without a fix gives no record; the points after it still count.
        if (!record.isEmpty()) text += record + QStringLiteral("\r\n");
    }
    cFixTime_ = dayTimeText(fix);
    if (!text.startsWith(QLatin1Char('B'))) return;
    const QString first = bRecordTime(text);
    if (timeStart().isEmpty()) setTimeStart(first);
    if (dialog && dialog->progressBar()) {
        qint64 elapsed = instrumentTimeSeconds(first) - instrumentTimeSeconds(timeStart());
        if (elapsed < 0) elapsed += 86400;
        dialog->progressBar()->setValue(static_cast<int>(elapsed));
    }
    if (keepsTrackPoints()) {
        if (job)
            for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                job->addGarminTrackPoint(igcRecord2GarminTrackPoint(line, job->flightDate()));
    } else if (dialog) {
        dialog->setIgcBuffer(dialog->igcBuffer() + text);
    }
}

void Gh625::endOfTrack(const QString& message) {
    CommDialog* dialog = commDialog();
    stopRequestTimer(dialog);
    timedOut_ = false;
    if (const RawFlightPtr job = currentJob(); job && dialog) {
        if (!keepsTrackPoints()) {
            job->setIgcBuffer(dialog->igcBuffer());
            job->setIgcBuffer(dialog->makeIgcFromBRecords(job));
        }
        job->setBaro(nullptr);
        dialog->updateFlightList(job);
        gsDebOut({QStringLiteral("one flight DONE!")});
    }
    setReadIgc(readIgc() + 1);
    setIgcJob(igcJob() + 1);
    clearBuffer();
    nextJob();
    setCommControlText(message + (message.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
}

void Gh625::nextJob() {
    CommDialog* dialog = commDialog();
    if (!dialog) return;
    while (igcJob() <= igcJobs().size()) {
        const RawFlightPtr job = igcJobs()[igcJob() - 1];
        if (dialog->fullRead() && job && !job->hasValidFile() && !job->wantsValidFile() && !job->displayRed()) {
            dialog->setIgcBuffer(kGlobalSatInitIgc);
            setReadIgcMode(true);
            setReadIgc(0);
            requestInfo(job);
            return;
        }
        setIgcJob(igcJob() + 1);
    }
}

bool Gh625::trackFailed(bool damaged) {
    CommDialog* dialog = commDialog();
    const RawFlightPtr job = currentJob();
    if (!dialog || !job) return false;
    if (failedJob_.lock() != job) {
        failedJob_ = job;
        restartAttempts_ = 0;
        silentAttempts_ = 0;
    }
    clearBuffer();
    stopRequestTimer(dialog);
    if (damaged && ++restartAttempts_ < kTrackAttempts) {
        // "Next" would skip the lost points: the track is read again from its start.
        gsDebOut({QStringLiteral("damaged track packet, track read again")});
        job->clearTrackPoints();
        dialog->setIgcBuffer(kGlobalSatInitIgc);
        setReadIgcMode(true);
        setReadIgc(0);
        requestInfo(job);
        return false;
    }
    if (!damaged && ++silentAttempts_ < kTrackAttempts) {
        gsDebOut({QStringLiteral("no answer, asked again")});
        if (dialog->igcBuffer() == kGlobalSatInitIgc)
            requestSingleFlight(job);
        else
            requestNext();
        return false;
    }
    job->clearTrackPoints();
    job->setIgcBuffer(QStringLiteral("ERROR"));
    job->setBaro(nullptr);
    dialog->updateFlightList(job);
    reportJobProblem(pdbTxt1(damaged ? 14580 : 14581, QString::number(job->number())));
    setReadIgc(readIgc() + 1);
    setIgcJob(igcJob() + 1);
    nextJob();
    return true;
}

}  // namespace vs
