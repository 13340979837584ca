// The receiving half of the Flymaster driver: sentences and binary track packets.

#include <QDate>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/hex_nmea.h"
#include "foundation/local_time.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/flymaster_driver.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/transport/instrument_trace.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

const QString kFlymasterInitIgc = QStringLiteral("INITIGC");
// A text answer longer than this without its line end is noise.
constexpr int kFlymasterMaxSentence = 1024;

// The flight list's date as the instrument writes it.
QDate listDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) return d;
    }
    for (const char* format : {"dd.MM.yy", "d.M.yy", "dd/MM/yy", "ddMMyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) return d.addYears(100);  // two-digit years are 20yy
    }
    return {};
}

QString sortKey(const RawFlight& f) { return f.flightDate().toString(QStringLiteral("yyyyMMdd")) + f.timeStart(); }

// Degrees of an instrument's DDMM.mmm text with its hemisphere; nothing for a value beyond
// the globe.
std::optional<qint32> ddmmToPosition(const QString& text, const QString& hemisphere, const QString& positive,
                                    double limit) {
    double degrees = igc2DezimalGrad(leadingNumber(text.trimmed()) / 100.0);
    if (!std::isfinite(degrees) || std::fabs(degrees) > limit) return std::nullopt;
    if (hemisphere.trimmed() != positive) degrees = -degrees;
    return static_cast<qint32>(std::llround(degrees * 100000.0));
}

}  // namespace

bool FlymasterB1Nav::trackInProgress() {
    CommDialog* dialog = commDialog();
    return dialog && readIgcMode() && readIgc() == 0 && currentJob() && dialog->igcBuffer() != kFlymasterInitIgc;
}

bool FlymasterB1Nav::checksumAccepted(const QByteArray& sentence) const {
    const int star = static_cast<int>(sentence.lastIndexOf('*'));
    if (star < 0) return true;
    const QByteArray given = sentence.mid(star + 1, 2).toUpper();
    if (given.size() < 2 || !std::isxdigit(static_cast<unsigned char>(given[0])) ||
        !std::isxdigit(static_cast<unsigned char>(given[1])))
        return true;  // no checksum sent
    quint8 sum = 0;
    for (int i = 1; i < star; ++i) sum ^= static_cast<quint8>(sentence[i]);
    if (QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() == given) return true;
    flyDebOut({QStringLiteral("checksum error: ") + QString::fromLatin1(sentence.trimmed())});
    return instrumentTrace().lenientChecksums;
}

void FlymasterB1Nav::readDataSet(quint16 code) {
    VS_SCOPE("FLYMASTERB1NAV:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("serial thread threw error")});
        return;
    }
    bool endWait = symRequest() == QLatin1String("ENDWAIT");
    if (!runningBuffer_) runningBuffer_ = std::make_unique<FlymasterBinaryModePacket>();
    QString pass;
    QString suffix;
    int storedFlights = 0;
    int taken = 0;
    while (endWait || (serialDevice() && serialDevice()->receiverPending() > 0)) {
        // A chatty instrument cannot hold the interface: the rest comes with the next call.
        if (++taken > kMaxDrainBytes) break;
        QByteArray one;
        if (serialDevice() && serialDevice()->receiverPending() > 0) one = serialDevice()->read(1);
        if (!endWait && one.isEmpty()) break;
        addToBuffer(one);
        CommDialog* dialog = commDialog();
        if (!endWait && dialog && dialog->igcBuffer() == kFlymasterInitIgc) startTrackDownload(one);

        if (!endWait && binaryMode()) {
            // A flight given up asks for the next one; what is still pending is not its track.
            if (trackPacketStep()) break;
            continue;
        }
        if (!endWait) {
            const QByteArray& held = buffer();
            if (!held.endsWith("\r\n")) {
                if (held.size() > kFlymasterMaxSentence) clearBuffer();
                continue;
            }
        }

        if (symRequest() == QLatin1String("ENDWAIT")) {
            // A time-out always starts over with the device information.
            stopRequestTimer(dialog);
            endWait = false;
            requestDeviceInfo();
            clearBuffer();
            continue;
        }

        QString word;
        QByteArray body;
        QByteArray sentence = buffer();
        if (sentence.startsWith("$PFM")) {
            if (!checksumAccepted(sentence)) {
                // A damaged answer is dropped; should the conversation stall for want of it,
                // the request timer starts it over.
                setCommControlText(pdbTxt(14582) + kParagraphBreak + defaultProblemHintText(), kStatusColour);
                startRequestTimer(dialog, 2);
                clearBuffer();
                continue;
            }
            sentence.remove(0, 4);
            const int comma = static_cast<int>(sentence.indexOf(','));
            const int star = static_cast<int>(sentence.lastIndexOf('*'));
            if (comma >= 0 && star > comma) {
                word = QString::fromLatin1(sentence.left(comma));
                body = sentence.mid(comma + 1, star - comma - 1);
            }
        }
        if (instrumentTrace().flymaster)
            flyDebOut({symRequest(), endWait, word, binaryMode(), buffer().size(), QString::fromLatin1(buffer().toHex(' '))});

        const QStringList fields = fromWin1252(body).split(QLatin1Char(','));
        bool leave = false;
        if (word == QLatin1String("LST")) {
            leave = flightListStep(fields, pass, suffix, storedFlights);
        } else if (word == QLatin1String("CTR") || word == QLatin1String("CTT") || word == QLatin1String("CTD") ||
                   word == QLatin1String("CTP") || word == QLatin1String("CTC")) {
            safeDebOut32({fromWin1252(buffer())});
        } else if (word == QLatin1String("WPL")) {
            waypointStep(fields);
        } else if (word == QLatin1String("SNP") && symRequest() == QLatin1String("SERIALNO")) {
            deviceInfoStep(body);
        } else {
            pass += QStringLiteral("unknown answer!");
        }
        clearBuffer();
        if (leave) break;
    }
    endStep();
    if (instrumentTrace().serialComm)
        emitTraceLine(QStringLiteral("Readdataset done...") + QString::number(buffer().size()));
}

// ---- track packets ---------------------------------------------------------------------------

void FlymasterB1Nav::startTrackDownload(const QByteArray& firstByte) {
    startTrack();
    firstBRecord_.clear();
    if (const RawFlightPtr job = currentJob()) setTimeStart(job->timeStartRaw());
    clearBuffer();
    addToBuffer(firstByte);
    runningBuffer_->clear();
    packetAttempts_ = 0;
    // The first packet must arrive whole; see packetFailed().
    startRequestTimer(commDialog(), kPacketWaitSeconds);
}

bool FlymasterB1Nav::trackPacketStep() {
    FlymasterBinaryModePacket& packet = *runningBuffer_;
    packet.addData(buffer());
    clearBuffer();
    CommDialog* dialog = commDialog();
    if (packet.valid()) {
        packetAttempts_ = 0;
        timedOut_ = false;
        const RawFlightPtr job = currentJob();
        QString records;
        packet.updateIgcRecords(records);
        if (job)
            for (const QString& record : records.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                job->addGarminTrackPoint(igcRecord2GarminTrackPoint(record, job->flightDate()));
        const int b = static_cast<int>(records.indexOf(QLatin1Char('B')));
        if (firstBRecord_.isEmpty() && b >= 0) {
            firstBRecord_ = records.mid(b, 7);
            flyDebOut({timeStart()});
            const QString t = firstBRecord_.mid(1);
            setTimeStart(t.left(2) + QLatin1Char(':') + t.mid(2, 2) + QLatin1Char(':') + t.mid(4, 2));
            flyDebOut({timeStart()});
        }
        getElapTimeFromBRecordSet(job, records, dialog ? dialog->progressBar() : nullptr);
        if (!packet.done()) {
            requestNextBlock();
            // A packet that stops half-way would otherwise hold the download for ever.
            startRequestTimer(dialog, kPacketWaitSeconds);
        }
    }
    if (packet.done()) {
        stopRequestTimer(dialog);
        packet.clear();
        setReadIgc(1);
        return false;
    }
    if (!packet.broken()) return false;
    if (trackInProgress()) return packetFailed();
    packet.clear();  // bytes outside a track's download are dropped, not kept
    return false;
}

bool FlymasterB1Nav::packetFailed() {
    runningBuffer_->clear();
    clearBuffer();
    if (++packetAttempts_ < kPacketAttempts) {
        flyDebOut({QStringLiteral("damaged packet, asked again: ") + QString::number(packetAttempts_)});
        requestSameBlock();
        return false;
    }
    // Given up: the instrument stops sending, the flight is marked and the next one is read.
    packetAttempts_ = 0;
    requestStopTransmission();
    stopRequestTimer(commDialog());
    if (const RawFlightPtr job = currentJob()) {
        job->clearTrackPoints();
        job->setIgcBuffer(QStringLiteral("ERROR"));
        reportJobProblem(pdbTxt1(14580, QString::number(job->number())));
    }
    setReadIgc(1);
    endStep();
    return true;
}

// ---- sentences -------------------------------------------------------------------------------

bool FlymasterB1Nav::flightListStep(const QStringList& fields, QString& pass, QString& suffix, int& storedFlights) {
    CommDialog* dialog = commDialog();
    stopRequestTimer(dialog);
    setSymRequest(QStringLiteral("ENDFLIGHTLIST"));
    if (storedFlights == 0) storedFlights = static_cast<int>(leadingInteger(fields.value(0)));
    const int index = static_cast<int>(leadingInteger(fields.value(1)));
    if (index == 0) {
        if (dialog) dialog->flights().clear();
        read().clear();
        suffix = QStringLiteral(" von ") + QString::number(storedFlights);
    }
    if (commControl()) commControl()->setTextColor(kStatusColour);
    const QDate date = listDate(fields.value(2));
    if (dateValid(date)) {
        pass = QStringLiteral("Erkenne Flug ") + QString::number(index + 1) + suffix + QStringLiteral("...") + kParagraphBreak +
               defaultProblemHintText();
        setCommControlText(pass);
        auto flight = RawFlight::create();
        flight->setDateRead(QDate::currentDate());
        flight->setNumber(index + 1);
        flight->setRecLen(0);
        flight->setSerial(serial());
        flight->setFirmware(firmware());
        flight->setFlightDate(date);
        const QString startUtc = dayTimeText(instrumentTimeSeconds(fields.value(3)));
        flight->setTimeStartRaw(startUtc);
        const QString offset = dialog ? dialog->utcOffset() : QString();
        const int mode = dialog ? dialog->utcOffsetMode() : 0;
        flight->setTimeStart(utcToLocalTime(startUtc, offset, mode, date, 0));
        const qint64 duration = std::max<qint64>(0, instrumentTimeSeconds(fields.value(4)));
        flight->setMinutes(static_cast<qint32>(std::min<qint64>(duration / 60, 1000000)));
        flight->setTimeLand(dayTimeText(instrumentTimeSeconds(flight->timeStart()) + duration));
        flight->clearTrackPoints();
        read().append(flight);
    } else {
        setCommControlText(pdbTxt1(14444, QString::number(index + 1) + suffix) + kParagraphBreak + defaultProblemHintText());
    }
    if (index + 1 < storedFlights) return false;

    // The last flight: sorted by date and take-off, numbered, named and handed over.
    QList<RawFlightPtr> listed = read();
    std::stable_sort(listed.begin(), listed.end(),
                     [](const RawFlightPtr& a, const RawFlightPtr& b) { return sortKey(*a) < sortKey(*b); });
    for (int i = 0; i < listed.size(); ++i) listed[i]->setNumber(i + 1);
    handFlightList(listed);
    makeJobsFromDialog();
    chooseJob();
    setCommControlText(pass + (pass.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
    return true;
}

void FlymasterB1Nav::waypointStep(const QStringList& fields) {
    if (fields.size() < 7) return;
    const std::optional<qint32> breite = ddmmToPosition(fields[0], fields[1], QStringLiteral("N"), 90.0);
    const std::optional<qint32> laenge = ddmmToPosition(fields[2], fields[3], QStringLiteral("E"), 180.0);
    if (!breite || !laenge) return;
    auto place = std::make_shared<Location>();
    place->hoehe = static_cast<qint32>(leadingInteger(fields[4]));
    place->name = instrumentText(fields[5]);
    place->shortName = place->waypointName();
    place->breite = *breite;
    place->laenge = *laenge;
    wptList().append(std::make_shared<LocationUploadPlace>(place));
    if (commControl())
        commControl()->setTextValue(commControl()->textValue() + waypointListLogLine(*place, wptList().size() == 1));
}

void FlymasterB1Nav::deviceInfoStep(const QByteArray& body) {
    // Empty fields keep their places: an empty owner leaves serial and firmware at 3 and 4.
    const QStringList fields = fromWin1252(body).split(QLatin1Char(','));
    if (fields.size() < 4) return;
    setSerial(static_cast<qint32>(leadingInteger(fields[2])));
    // The pilot's name in the code the instrument wrote it in.
    setOwner(instrumentName(body.split(',').value(1)));
    setModel(instrumentText(fields[0]));
    setFirmware(instrumentText(fields[3]));
    if (model().isEmpty()) setModel(modelCaption());
    setReadMode(true);
    const QString info = guiInfoString();
    setCommControlText(info + (info.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
    requestWptInfo();
    if (commDialog()) commDialog()->setConnected(true);
}

}  // namespace vs
