#include "instruments/drivers/ascent_h1_driver.h"

#include <QDate>
#include <climits>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/local_time.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/transport/serial_parameters.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

const QByteArray kInit = "INIT";

quint16 be16(const QByteArray& bytes, int at) {
    return static_cast<quint16>((static_cast<quint8>(bytes.at(at)) << 8) | static_cast<quint8>(bytes.at(at + 1)));
}

quint8 answerByteAt(const QByteArray& bytes, int at) {
    return at < bytes.size() ? static_cast<quint8>(bytes.at(at)) : 0;
}

QString dayClockText(int seconds) {
    const int s = ((seconds % 86400) + 86400) % 86400;
    return TimeBuilder::textOf(s / 3600, (s / 60) % 60, s % 60);
}

// Degrees of a coordinate: degrees x 100 + whole minutes, and the minute's fraction in
// 1/10000 minute.
double coordinate(quint16 degreesMinutes, quint16 fraction, bool negative) {
    const double degrees = igc2DezimalGrad(degreesMinutes / 100.0 + fraction / 1000000.0);
    return negative ? -degrees : degrees;
}

}  // namespace

QString AscentH1::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14435);
}

QString AscentH1::defaultProblemHintText() const { return pdbTxt(14436); }

void AscentH1::setupSerialParameters() {
    VarioMitGps::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    // CTS and DSR output flow, DTR on, RTS handshake, abort on error.
    p->dcbFlags = 0x601C;
    p->baudRate = kBaud;
    p->xonChar = 0;
    p->xonLim = 0;
    p->xoffChar = 0;
    p->xoffLim = 0;
    p->readIntervalTimeout = 1;
    p->readTimeoutMultiplier = 0;
    p->readTimeoutConstant = 500;
    p->writeTimeoutMultiplier = 0;
    p->writeTimeoutConstant = 500;
    p->receiveBufferSize = 1024;
    p->transmitBufferSize = 1024;
}

void AscentH1::requestDeviceInfo() {
    nStatus_ = 1;
    sendString(QByteArray(1, '\x01'));
}

void AscentH1::requestFlightMemory() {
    nStatus_ = 2;
    sendString(QByteArray("\x03\x05\x00\x00", 4));
}

void AscentH1::requestSingleFlight(const RawFlightPtr& flight) {
    nStatus_ = 3;
    const quint16 number = flight ? static_cast<quint16>(flight->number()) : 0;
    QByteArray request("\x03\x03", 2);
    request.append(static_cast<char>(number >> 8));
    request.append(static_cast<char>(number & 0xFF));
    sendString(request);
}

QString AscentH1::displayBinaryString(const QByteArray& bytes) {
    static const QByteArray kept =
        " .,-_:;#+*\\?=)(/&%$\xA7!abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString out;
    for (const char c : bytes) {
        if (kept.contains(c))
            out += QChar(static_cast<quint8>(c));
        else
            out += QLatin1Char('[') + QString::number(static_cast<quint8>(c), 16).rightJustified(2, QLatin1Char('0')).toUpper() +
                   QLatin1Char(']');
    }
    return out + QStringLiteral(" (") + QString::number(bytes.size()) + QLatin1Char(')');
}

void AscentH1::readDataSet(quint16 code) {
    VS_SCOPE("ASCENTH1:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("error from serial thread")});
        return;
    }
    if (nStatus_ == 0) {
        safeDebOut32({QStringLiteral("resetting buffer")});
        clearBuffer();
        nStatus_ = 1;
    }
    completePendingReads();
    switch (nStatus_) {
        case 1: deviceData(); break;
        case 2: listRecord(); break;
        case 3: flightChunk(); break;
        default: break;
    }
}

void AscentH1::deviceData() {
    const QByteArray b = buffer();
    if (b.size() < 18 || static_cast<quint8>(b[0]) != 0x02) {
        if (b.size() > 4096) clearBuffer();  // noise, not an answer
        return;
    }
    nStatus_ = -1;
    setSerial(0);
    setModel(QStringLiteral("Ascent H1 GPS"));
    setFirmware(QString::number(be16(b, 7) / 1000.0, 'f', 3).trimmed());
    lNew_ = firmwareAsNum() >= 1.3;
    safeDebOut32({firmware() + QStringLiteral(" -> ") + (lNew_ ? QStringLiteral("neues") : QStringLiteral("altes")) +
                  QStringLiteral(" Format!")});
    const auto line = [](const QString& label, const QString& value) {
        return label.leftJustified(10, QLatin1Char(' '), true) + QStringLiteral("= ") + value;
    };
    const QString id = QString::fromLatin1(b.mid(1, 4).toHex().toUpper());
    const QString clock = QString::number(answerByteAt(b, 15)) + QLatin1Char('.') +
                          QString::number(answerByteAt(b, 16)) + QLatin1Char('.') +
                          QString::number(answerByteAt(b, 17)) + QStringLiteral(", ") +
                          TimeBuilder::textOf(answerByteAt(b, 12), answerByteAt(b, 13), answerByteAt(b, 14));
    setCommControlText(QStringList{line(pdbTxt(14410), model()), line(pdbTxt(14413), id),
                                   line(pdbTxt(14411), firmware()), line(QStringLiteral("System"), clock)}
                               .join(QStringLiteral("\r\n")) +
                           kParagraphBreak + defaultInfoText(),
                       kStatusColour);
    clearBuffer();
    sizeSum_ = 0;
    if (CommDialog* dialog = commDialog(); dialog && dialog->progressBar()) {
        dialog->progressBar()->setValue(0);
        dialog->progressBar()->setRange(0, 100);
    }
    requestFlightMemory();
    read().clear();
    igcJobs().clear();
}

void AscentH1::listRecord() {
    const QByteArray b = buffer();
    if (b.isEmpty()) return;
    if (static_cast<quint8>(b[0]) != 0x05) {
        // Not an answer: the next data start over (and wait for device data).
        nStatus_ = 0;
        return;
    }
    if (b.size() < 4) return;
    const int length = answerByteAt(b, 3) == 0 ? 256 : answerByteAt(b, 3);
    // The whole record first: one taken in part would be skipped and lost.
    if (b.size() < 4 + length) return;
    nStatus_ = 0;
    const quint16 more = be16(b, 1);
    const QByteArray record = b.mid(4, length);
    const int expected = firmwareAsNum() >= 1.227 ? 44 : 9;
    CommDialog* dialog = commDialog();
    if (record.size() == expected) {
        const QDate date(2000 + answerByteAt(record, 8), answerByteAt(record, 7), answerByteAt(record, 6));
        if (date.isValid() && dateValid(date)) {
            if (expected == 44) sizeSum_ += be16(record, 9);
            auto flight = RawFlight::create();
            flight->setVarioType(Symbol(className()));
            flight->setDateRead(QDate::currentDate());
            flight->setNumber(be16(record, 2));
            flight->setRecLen(0);
            flight->setSerial(serial());
            flight->setFirmware(firmware());
            flight->setDevice(model());
            flight->setFlightDate(date);
            const QString utc = dayTimeText(answerByteAt(record, 4) * 3600 + answerByteAt(record, 5) * 60);
            flight->setTimeStartUtc(utc);
            flight->setTimeStart(utcToLocalTime(utc, dialog ? dialog->utcOffset() : QString(),
                                                dialog ? dialog->utcOffsetMode() : 0, date, 0));
            read().append(flight);
        }
    }
    if (more != 0) {
        clearBuffer();
        requestFlightMemory();
        return;
    }
    clearBuffer();
    if (read().isEmpty()) {
        setCommControlText(pdbTxt1(14476, filterDateText()) + kParagraphBreak + defaultInfoText(), kStatusColour);
        return;
    }
    const QList<RawFlightPtr> listed = read();
    handFlightList(listed);
    if (!dialog) return;
    setIgcJobs(dialog->flights());
    bytesReceived_ = 0;
    if (CommProgressBar* progress = dialog->progressBar())
        progress->setRange(0, static_cast<int>(qMin<qint64>(60 * sizeSum_, INT_MAX)));
    if (igcJobs().isEmpty()) return;
    setIgcJob(1);
    const RawFlightPtr job = currentJob();
    setCommControlText(pdbTxt2(14442, QString::number(job->number()),
                               job->flightDate().toString(QStringLiteral("dd.MM.yyyy"))),
                       kStatusColour);
    dialog->setIgcBuffer(QString());
    rest_ = kInit;
    requestSingleFlight(job);
}

void AscentH1::flightChunk() {
    const QByteArray b = buffer();
    if (b.isEmpty() || static_cast<quint8>(b[0]) != 0x04) {
        if (b.size() > 4 + 255) clearBuffer();  // noise, not an answer
        return;
    }
    if (b.size() < 4) return;
    const int length = answerByteAt(b, 3);
    // The whole chunk first: the next request would drop what is still on its way.
    if (b.size() < 4 + length) return;
    const quint16 more = be16(b, 1);
    const QByteArray chunk = b.mid(4, length);
    clearBuffer();
    CommDialog* dialog = commDialog();
    const int jobs = static_cast<int>(igcJobs().size());
    if (igcJob() <= jobs) {
        extractIgcRecords(rest_, chunk, more == 0);
        bytesReceived_ += length;
        if (dialog && dialog->progressBar())
            dialog->progressBar()->setValue(static_cast<int>(qMin<qint64>(bytesReceived_, INT_MAX)));
    }
    const RawFlightPtr job = currentJob();
    if (more != 0) {
        requestSingleFlight(job);
        return;
    }
    if (!dialog) return;
    if (igcJob() < jobs) {
        if (job) {
            setCommControlText(pdbTxt2(14442, QString::number(job->number()),
                                       job->flightDate().toString(QStringLiteral("dd.MM.yyyy"))),
                               kStatusColour);
            dialog->updateFlightList(job);
        }
        rest_ = kInit;
        setIgcJob(igcJob() + 1);
        dialog->setIgcBuffer(QString());
        requestSingleFlight(currentJob());
        return;
    }
    if (CommProgressBar* progress = dialog->progressBar()) progress->setValue(0);
    // The count of the list as it is when told: the pilot may delete flights from it.
    tellReadOver({},
                 [this] {
                     return pdbTxt2(14447, QString::number(commDialog()->flights().size()), filterDateText()) +
                            kParagraphBreak + defaultInfoText();
                 },
                 kStatusColour);
    if (job) dialog->updateFlightList(job);
    if (dialog->autoCommit()) dialog->exitButton();
    dialog->enableExit(true);
}

int AscentH1::extractIgcRecords(QByteArray& rest, const QByteArray& chunk, bool lastChunk) {
    const RawFlightPtr flight = currentJob();
    if (rest == kInit) {
        rest.clear();
        previousB_.clear();
        // Each flight keeps its own clock: one without a time record starts at its list time.
        timeValid_ = false;
        firstFix_ = true;
        headerPending_ = true;
    }
    rest += chunk;
    int pos = 0;
    if (headerPending_) {
        if (lNew_) {
            if (rest.size() < 3 && !lastChunk) return 0;
            const bool header = answerByteAt(rest, 0) == 254 && rest.size() >= 3 && flight &&
                                be16(rest, 1) == static_cast<quint16>(flight->number());
            if (header && rest.size() < 9 && !lastChunk) return 0;
            if (header) pos = 9;
        } else {
            if (rest.size() < 9 && !lastChunk) return 0;
            pos = 9;
        }
        headerPending_ = false;
    }
    const int recordLength = lNew_ ? 15 : 13;
    // A record must be followed by one more byte, except at the end of the last chunk.
    const int extra = lastChunk ? 0 : 1;
    int count = 0;
    while (pos < rest.size()) {
        const quint8 kind = answerByteAt(rest, pos);
        const int available = static_cast<int>(rest.size()) - pos;
        if (kind == 245 && available >= 166) {
            QByteArray text = rest.mid(pos + 2, 16) + rest.mid(pos + 24, 10);
            text.replace('\0', QByteArray());
            safeDebOut32({displayBinaryString(text)});
            pos += 166;
        } else if (kind == 246 && available >= 35) {
            safeDebOut32({QStringLiteral("G:") + displayBinaryString(rest.mid(pos + 1, 34))});
            pos += 35;
        } else if (kind == 254 && available >= 7 + extra) {
            timeOfDay_ =
                answerByteAt(rest, pos + 1) * 3600 + answerByteAt(rest, pos + 2) * 60 + answerByteAt(rest, pos + 3);
            timeValid_ = true;
            safeDebOut32(
                {QString::fromLatin1(rest.mid(pos, 7).toHex(' ')) + QStringLiteral(" - ") + dayClockText(timeOfDay_)});
            pos += 7;
        } else if (kind >= 248 && kind <= 251 && available >= recordLength + extra) {
            if (!timeValid_) {
                timeOfDay_ = flight ? static_cast<int>(instrumentTimeSeconds(flight->timeStart()) % 86400) : 0;
                timeValid_ = true;
                safeDebOut32({QStringLiteral("no timerec - ") + dayClockText(timeOfDay_)});
            }
            decodePosition(rest.mid(pos, recordLength), flight);
            ++count;
            pos += recordLength;
        } else {
            break;
        }
    }
    rest = rest.mid(pos);
    if (rest.size() > kMaxRest) rest.clear();
    if (flight && count > 0) {
        CommDialog* dialog = commDialog();
        flight->setTimeLand(utcToLocalTime(dayClockText(timeOfDay_), dialog ? dialog->utcOffset() : QString(),
                                           dialog ? dialog->utcOffsetMode() : 0, flight->flightDate(),
                                           firstFixLongitude_));
    }
    return count;
}

void AscentH1::decodePosition(const QByteArray& r, const RawFlightPtr& flight) {
    const quint8 kind = answerByteAt(r, 0);
    const bool south = kind == 249 || kind == 251;
    const bool west = kind == 248 || kind == 249;
    double latitude, longitude;
    qint32 pressure, gps;
    if (lNew_) {
        latitude = coordinate(be16(r, 3), be16(r, 5), south);
        longitude = coordinate(be16(r, 7), be16(r, 9), west);
        pressure = be16(r, 11);
        gps = be16(r, 13);
    } else {
        latitude = coordinate(be16(r, 1), be16(r, 3), south);
        longitude = coordinate(be16(r, 5), be16(r, 7), west);
        pressure = be16(r, 9);
        gps = 0;
    }
    const QString time = dayClockText(timeOfDay_);
    CommDialog* dialog = commDialog();
    if (firstFix_ && flight) {
        firstFix_ = false;
        firstFixLongitude_ = static_cast<qint32>(std::llround(longitude * 100000.0));
        flight->setTimeStart(utcToLocalTime(time, dialog ? dialog->utcOffset() : QString(),
                                            dialog ? dialog->utcOffsetMode() : 0, flight->flightDate(),
                                            firstFixLongitude_));
    }
    const QString record = makeBRecord(latitude, longitude, gps, time, QStringLiteral("A"), pressure);
    if (flight && !record.isEmpty() && record != previousB_)
        flight->addGarminTrackPoint(igcRecord2GarminTrackPoint(record, flight->flightDate()));
    previousB_ = record;
    // The next fix is one second later.
    timeOfDay_ = (timeOfDay_ + 1) % 86400;
}

}  // namespace vs
