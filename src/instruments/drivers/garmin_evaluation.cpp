// The receiving half of the Garmin driver: frames from the serial port, the evaluation of
// every packet, track points with their Garmin times, and the track log cut into flights.

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "foundation/codec.h"
#include "foundation/folders.h"
#include "foundation/local_time.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/garmin_driver.h"
#include "instruments/transport/instrument_trace.h"
#include "persistence/program_log.h"

namespace vs {

namespace {

constexpr int kDay = 86400;
// Points further apart than this belong to different flights.
constexpr int kGapSeconds = 120;

int secondsOfDay(const QString& time) {
    const QStringList parts = time.split(QLatin1Char(':'));
    if (parts.size() < 3) return 0;
    return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
}

// From one time of day to a later one, passing midnight when the second is earlier.
int forwardSeconds(const QString& from, const QString& to) {
    return ((secondsOfDay(to) - secondsOfDay(from)) % kDay + kDay) % kDay;
}

QString hexText(const QByteArray& bytes) {
    QString text;
    for (char c : bytes) text += QStringLiteral("%1 ").arg(static_cast<quint8>(c), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString paddedLabel(int text) { return pdbTxt(text).leftJustified(11, QLatin1Char(' '), true) + QStringLiteral("= "); }

}  // namespace

// ---- serial reception -------------------------------------------------------------------------

void Garmin::readDataSet(quint16 code) {
    if (code != commnotify::kCharacters) {
        safeDebOut32({code == commnotify::kWaitFailed ? QStringLiteral("Garmin error") : QString::number(code)});
        return;
    }
    const SerialPortPtr port = serialDevice();
    if (!port) return;
    QByteArray bytes;
    while (bytes.size() < kMaxDrainBytes) {
        const quint32 waiting = port->receiverPending();
        if (waiting == 0) break;
        const QByteArray chunk = port->read(static_cast<int>(qMin<quint32>(waiting, 4096)), true);
        if (chunk.isEmpty()) break;
        bytes += chunk;
    }
    for (const QByteArray& frame : assembler_.feed(bytes)) {
        GarminPacket packet(frame);
        clearBuffer();
        if (!packet.validate()) {
            // Dropped unanswered: the unit sends it again when no acknowledgement comes.
            tracePacket(QStringLiteral("recv "), packet);
            continue;
        }
        tracePacket(QStringLiteral("recv "), packet);
        if (garmin::isAcknowledgement(packet.rawType())) continue;
        evalGarminPacket(packet);
        // Without a purge first: it would discard a request the evaluation has just written
        // and bytes the unit sends meanwhile.
        GarminPacket ack = getAcknowledgePacket(packet.type());
        if (SerialPortPtr p = serialDevice()) p->write(ack.inhalt(), false);
    }
}

// ---- evaluation ----------------------------------------------------------------------------------

void Garmin::evalGarminPacket(GarminPacket& packet) {
    const QByteArray data = packet.nutzdaten();
    switch (packet.type()) {
        case garmin::kPidWptData:
        case garmin::kPidPrxWptData:
            if (const auto layout = garminWaypointLayout(symWptClass_)) addWaypoint(data, *layout, false);
            break;
        case garmin::kPidRecords:
            evalRecords(data);
            break;
        case garmin::kPidTrkHdr:
            setReadIgcMode(true);
            setReadIgc(0);
            setTimeStart(QString());
            if (commDialog()) commDialog()->setIgcBuffer(QString());
            if (instrumentTrace().packets)
                safeDebOut32({knowsProtocol(QStringLiteral("D312"))   ? QStringLiteral("must be D312_Trk_Hdr_Type")
                              : knowsProtocol(QStringLiteral("D311")) ? QStringLiteral("must be D311_Trk_Hdr_Type")
                                                                      : QStringLiteral("must be D310_Trk_Hdr_Type")});
            progressStep();
            break;
        case garmin::kPidTrkData: {
            bool known = false;
            for (const char* type : {"D304", "D303", "D302", "D301"}) {
                if (knowsProtocol(QLatin1String(type))) {
                    addTrackPoint(data);
                    known = true;
                    break;
                }
            }
            if (!known) {
                if (instrumentTrace().packets)
                    safeDebOut32({QStringLiteral("must be D300_Trk_Point_Type; not supported( no Alt value)")});
                logReadError(QStringLiteral("unknown Trackpoint type (must be 300)"));
            }
            progressStep();
            break;
        }
        case garmin::kPidProductData:
            evalProductData(data);
            break;
        case garmin::kPidProtocolArray:
            evalProtocolArray(data);
            break;
        case garmin::kPidXferCmplt:
            evalTransferComplete();
            break;
        default:
            break;
    }
    clearBuffer();
}

void Garmin::evalProductData(const QByteArray& data) {
    if (symRequest() != QLatin1String("SERIALNO")) return;
    setReadIgcMode(false);
    QByteArray model = data.mid(4);
    const qsizetype nul = model.indexOf('\0');
    if (nul >= 0) model.truncate(nul);
    setModel(fromWin1252(model));
    const int version = garmin::uint16At(data, 3);
    setFirmware(QString::number(version / 100.0, 'f', 2));
    debOut({QStringLiteral("Garmin ") + this->model() + QStringLiteral(" ") + firmware()});
    setSymRequest(QStringLiteral("PROTOKOLLINFO"));
}

void Garmin::evalRecords(const QByteArray& data) {
    const int n = garmin::uint16At(data, 1);
    const QString symbol = symRequest();
    if (symbol == QLatin1String("TRACKLOG")) {
        if (oReadLog_) {
            // The last read ended without its transfer-complete packet.
            closeReadLog();
            if (lReadErrors_)
                reportReadErrors();
            else
                QFile::remove(readLogPath_);
        }
        openReadLog();
        lReadErrors_ = false;
        aTrackPoints_.clear();
        if (commDialog()) commDialog()->flights().clear();
        read().clear();
        setCommControlText(pdbTxt1(14474, QString::number(n)) + kParagraphBreak + defaultProblemHintText(), kStatusColour);
    } else if (symbol == QLatin1String("WPTINFO")) {
        wptList().clear();
        symWptClass_ = 0;
        for (int number = 159; number >= 100; --number) {
            const auto layout = garminWaypointLayout(number);
            if (knowsProtocol(QStringLiteral("D") + QString::number(number)) && layout && layout->implemented) {
                symWptClass_ = number;
                break;
            }
        }
        if (instrumentTrace().packets)
            safeDebOut32({QStringLiteral("GarminWayPoint") + QString::number(symWptClass_)});
    }
    progress_ = 0;
    progressMax_ = n;
    if (CommProgressBar* bar = commDialog() ? commDialog()->progressBar() : nullptr) {
        bar->setRange(0, n);
        bar->setValue(0);
    }
    debOut({symbol + QStringLiteral(" ") + QString::number(n) + QStringLiteral(" recs to read ")});
}

void Garmin::evalProtocolArray(const QByteArray& data) {
    aProtocols_.destroy();
    QString info = paddedLabel(14410) + model() + QStringLiteral("\r\n") + paddedLabel(14411) + firmware() +
                   QStringLiteral("\r\n");
    for (int at = 1; at + 2 <= data.size(); at += 3) {
        const QChar tag = QLatin1Char(static_cast<char>(garmin::byteAt(data, at)));
        aProtocols_.addProtocol(tag + QString::number(garmin::uint16At(data, at + 1)).rightJustified(3, QLatin1Char('0')));
    }
    addProtocolInfo(info);
    if (const auto& keep = driverSettings().deviceInfoRead) keep(infoString());
    setReadMode(true);
    setCommControlText(info + (info.isEmpty() ? QString() : kParagraphBreak) + defaultInfoText(), kStatusColour);
    requestWptInfo();
    if (commDialog()) commDialog()->setConnected(true);
}

void Garmin::evalTransferComplete() {
    const bool readOpen = oReadLog_ != nullptr;
    closeReadLog();
    const QString symbol = symRequest();
    if (symbol == QLatin1String("WPTINFO")) {
        requestWptInfoPrx();
    } else if (symbol == QLatin1String("WPTINFOPRX")) {
        if (SerialMle* control = commControl()) control->setTextValue(control->textValue() + waypointListing());
    } else if (symbol == QLatin1String("TRACKLOG")) {
        trackLogToFlights();
        handOverFlights();
        // The pilot learns of rejected points at the end of the read that had them.
        if (readOpen && lReadErrors_) {
            reportReadErrors();
            lReadErrors_ = false;
        }
    }
}

void Garmin::progressStep() {
    progress_ = qMin(progress_ + 1, qMax(0, progressMax_));
    if (CommProgressBar* bar = commDialog() ? commDialog()->progressBar() : nullptr) bar->setValue(progress_);
}

// ---- the read error log ------------------------------------------------------------------------

void Garmin::openReadLog() {
    readLogPath_ = garminLogPath();
    // Each read starts its own log; the last one's errors were reported when it ended.
    QFile::remove(readLogPath_);
    mkDirDeep(QFileInfo(readLogPath_).absolutePath());
    oReadLog_ = std::make_unique<Protokoll>(readLogPath_);
    QStringList lines = infoString().split(QStringLiteral("\r\n"));
    lines.removeAll(QString());
    oReadLog_->schreibe(lines, QStringLiteral("-"), true);
    const QDateTime now = QDateTime::currentDateTime();
    oReadLog_->zeitStempel(QStringLiteral("Read date ") + now.date().toString(QStringLiteral("dd.MM.yyyy")) +
                               QLatin1Char(' ') + now.time().toString(QStringLiteral("HH:mm:ss")),
                           QStringLiteral("-"));
}

void Garmin::closeReadLog() {
    if (!oReadLog_) return;
    oReadLog_->schliessen(QStringLiteral("Read end"));
    oReadLog_.reset();
}

void Garmin::logReadError(const QString& text) {
    if (oReadLog_) oReadLog_->schreibe(text, QStringLiteral("-"), true);
    lReadErrors_ = true;
}

void Garmin::reportReadErrors() const { zulMessageBox(pdbTxt1(14473, readLogPath_), QStringLiteral("Garmin")); }

// ---- track points ----------------------------------------------------------------------------------

QDate Garmin::garminSeconds2Date(qint64 n) {
    const qint64 t = n + 43200;
    const qint64 days = t >= 0 ? t / kDay : -((-t + kDay - 1) / kDay);
    return QDate(1989, 12, 31).addDays(days);
}

QString Garmin::garminSeconds2Time(qint64 n) {
    const qint64 s = ((n + 43200) % kDay + kDay) % kDay;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

bool Garmin::addTrackPoint(const QByteArray& bytes) {
    auto point = std::make_shared<GarminTrackPoint>();
    point->valid = true;
    const GarminPosition position = GarminPosition::fromBytes(bytes, 1);
    point->breite = position.breite;
    point->laenge = position.laenge;
    point->hoehe = garmin::altitudeFromFloat(garmin::float32At(bytes, 13));
    qint64 t = garmin::uint32At(bytes, 9);
    if (garmin::byteAt(bytes, 12) >= 128) {
        const QString hex = hexText(bytes);
        logReadError(QStringLiteral("invalid timestamp; modified: ") + hex);
        debOut({hex});
        t = 0;
    }
    if (t == 0 || t == 0x7FFFFFFF || t == 0xFFFFFFFF) {
        point->valid = false;
        return false;
    }
    point->trackDate = garminSeconds2Date(t - 43200);
    point->trackTime = garminSeconds2Time(t - 43200);
    const GarminTrackPointPtr last = aTrackPoints_.isEmpty() ? nullptr : aTrackPoints_.last();
    point->newTrackSegment = !last || last->trackDate != point->trackDate ||
                             forwardSeconds(last->trackTime, point->trackTime) > kGapSeconds;
    aTrackPoints_.append(point);
    return point->newTrackSegment;
}

// ---- the track log as flights ---------------------------------------------------------------------

void Garmin::trackLogToFlights() {
    // Every run of points without a date change or a gap becomes one flight that lands at
    // its own last point; a run too short to be a flight (a lone point among them) is kept
    // and marked "ERROR".
    setReadIgc(0);
    RawFlightPtr flight;
    GarminTrackPointPtr first, last;
    const auto close = [&] {
        if (!flight) return;
        const int elapsed = forwardSeconds(first->trackTime, last->trackTime);
        flight->setMinutes(elapsed / 3600 * 60 + (elapsed / 60) % 60);
        flight->setTimeLand(last->trackTime);
        if (elapsed <= kGapSeconds || flight->trackPoints().isEmpty()) flight->setIgcBuffer(QStringLiteral("ERROR"));
        setReadIgc(readIgc() + 1);
    };
    for (const GarminTrackPointPtr& point : aTrackPoints_) {
        if (!flight || point->newTrackSegment) {
            close();
            flight = RawFlight::create();
            flight->setDateRead(QDate::currentDate());
            flight->setNumber(readIgc() + 1);
            flight->setRecLen(0);
            flight->setSerial(serial());
            flight->setFirmware(firmware());
            flight->setDevice(model());
            flight->setFlightDate(point->trackDate);
            flight->setTimeStart(point->trackTime);
            flight->clearTrackPoints();
            first = point;
            read().append(flight);
        }
        flight->addGarminTrackPoint(point);
        last = point;
    }
    close();
}

void Garmin::handOverFlights() {
    CommDialog* dialog = commDialog();
    QList<RawFlightPtr>& flights = read();
    flights.removeAll(nullptr);
    std::stable_sort(flights.begin(), flights.end(), [](const RawFlightPtr& a, const RawFlightPtr& b) {
        const auto key = [](const RawFlight& f) {
            return f.flightDate().toString(QStringLiteral("yyyyMMdd")) + f.timeStart();
        };
        return key(*a) < key(*b);
    });
    // The last flight actually handed over tells the dialog that no more follow.
    int lastHanded = -1;
    for (int i = 0; i < flights.size(); ++i)
        if (dateValid(flights[i]->flightDate())) lastHanded = i;
    for (int i = 0; i <= lastHanded; ++i) {
        const RawFlightPtr& f = flights[i];
        if (!dateValid(f->flightDate())) continue;
        setValidIgcName(f, static_cast<quint32>(i + 1), false);
        const QList<GarminTrackPointPtr>& points = f->trackPoints();
        const QString start = points.isEmpty() ? f->timeStart() : points.first()->trackTime;
        const QString land = points.isEmpty() ? f->timeLand() : points.last()->trackTime;
        const QString offset = dialog ? dialog->utcOffset() : QString();
        const int mode = dialog ? dialog->utcOffsetMode() : 0;
        f->setTimeStart(utcToLocalTime(start, offset, mode, f->flightDate(), 0));
        f->setTimeLand(utcToLocalTime(land, offset, mode, f->flightDate(), 0));
        if (dialog) dialog->addFlight(f, i < lastHanded);
    }
    const int nRead = static_cast<int>(flights.size());
    const int nSel = static_cast<int>(std::count_if(flights.begin(), flights.end(), [](const RawFlightPtr& f) {
        return f->displayGreen() && f->wantsValidFile();
    }));
    if (nSel == 0) {
        setCommControlText(pdbTxt1(14476, filterDateText()) + kParagraphBreak + defaultInfoText());
        return;
    }
    setCommControlText(pdbTxt2(14475,
                               QString::number(nSel) + QLatin1Char(' ') + pdbTxt(10060) + QLatin1Char(' ') +
                                   QString::number(nRead),
                               filterDateText()) +
                       kParagraphBreak + defaultInfoText());
    if (dialog) dialog->enableExit(true);
}

}  // namespace vs
