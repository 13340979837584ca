/*
 * Receives flights from an instrument over the serial line and turns them into IGC files. Incoming
 * bytes gather in the driver's buffer until they form a 40-character header starting with "@",
 * then point lines ended by CR LF. Header, lines and counters are members, so a flight may arrive
 * spread over many calls of readDataSet. Once as many points have come in as the header announces,
 * flightComplete builds the flight, converts the lines to B records, adds it to the flights read
 * and resets the state for the next one.
 */
#include "instruments/drivers/xc_trainer_driver.h"

#include <cctype>

#include <QDate>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/instrument_text.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

constexpr int kHeaderLength = 40;
// The last field point2IgcBRecord reads ends at character 26, so this length keeps everything it
// needs.
constexpr int kLineKept = 28;
// A point line is some 30 characters; anything much longer without its line end is noise.
constexpr int kXcTrainerMaxLine = 256;
constexpr quint32 kLastPositive = 0x7FFFFF;

// Date and start time in digits, point count and interval in hexadecimal digits.
bool wellFormedHeader(const QByteArray& header) {
    // Positions 13 to 24 hold yymmddhhmmss, 27 to 30 the point count and 31 to 32 the interval.
    // The caller must have checked the length. The cast is needed because isdigit is undefined for
    // negative char values.
    for (int i = 13; i < 25; ++i)
        if (!std::isdigit(static_cast<unsigned char>(header[i]))) return false;
    for (int i = 27; i < 33; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(header[i]))) return false;
    return true;
}

// The number a field of hexadecimal digits stands for; 0 when it is not one.
quint32 hexValue(const QString& text) {
    // Empty or damaged text gives 0 as well, so a caller cannot tell it from a real zero.
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 16);
    return ok ? value : 0;
}

// Degrees of a 24-bit count of 1/24000 degree: counts above 0x7FFFFF lie south or west.
double xctDegrees(quint32 count) {
    // 24000 gives 1.0 degree, and 0xFFA23F, which is 24000 below 0xFFFFFF, gives -1.0.
    return count > kLastPositive ? -static_cast<double>(0xFFFFFF - count) / 24000.0 : count / 24000.0;
}

}  // namespace

void XcTrainer::setupSerialParameters() {
    // The base settings come first and are then overridden; without a parameter object only the
    // base call has an effect.
    Vario::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->dcbFlags = 0x10;  // DTR on
    p->serialMessageMode = true;
    p->baudRate = 57600;
    p->receiveBufferSize = 4096;
    p->transmitBufferSize = 2048;
    p->xonLim = 1024;
    p->xoffLim = 1024;
    // In the terms of the Windows COMMTIMEOUTS structure, the largest interval with both read
    // totals at zero makes a read return at once with what has arrived. Zero for both write values
    // means no write timeout.
    p->readIntervalTimeout = 0xFFFFFFFFLL;
    p->readTimeoutMultiplier = 0;
    p->readTimeoutConstant = 0;
    p->writeTimeoutMultiplier = 0;
    p->writeTimeoutConstant = 0;
}

QVariantList XcTrainer::editAllowedProps() const {
    return {makeSymbol(QStringLiteral("GEWINN")), makeSymbol(QStringLiteral("PILOT"))};
}

QString XcTrainer::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14570);
}

QString XcTrainer::defaultContinueText() const { return pdbTxt(14571); }

QString XcTrainer::defaultProblemHintText() const { return pdbTxt(14572); }

// Reads the fields by fixed position, all hexadecimal: seconds since the start at 4, the
// coordinates at 10 and 16, the altitude at 22. With start 23:59:50 and offset 000F the time
// becomes 000005.
QString XcTrainer::point2IgcBRecord(const QString& line, const QString& start) {
    const qint64 offset = hexValue(line.mid(4, 4));
    const quint32 altitude = hexValue(line.mid(22, 4));
    // A flight over midnight goes on at 00:00:00.
    const QString time = dayTimeText(instrumentTimeSeconds(start) + offset).remove(QLatin1Char(':'));
    // Altitudes up to 8191 are taken over; from 8192 on, 0 is written.
    return makeBRecord(xctDegrees(hexValue(line.mid(10, 6))), xctDegrees(hexValue(line.mid(16, 6))), 0, time,
                       QStringLiteral("A"), altitude > 8191 ? 0 : static_cast<qint32>(altitude));
}

void XcTrainer::readDataSet(quint16 code) {
    VS_SCOPE("XCTRAINER:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("serial thread threw error")});
        return;
    }
    CommDialog* dialog = commDialog();
    CommProgressBar* progress = dialog ? dialog->progressBar() : nullptr;
    int taken = 0;
    // Reads byte by byte, so that markers and line ends are noticed however the port splits the
    // data.
    while (serialDevice() && serialDevice()->receiverPending() > 0) {
        if (++taken > kMaxDrainBytes) break;  // the rest with the next call
        const QByteArray one = serialDevice()->read(1);
        if (one.isEmpty()) break;
        addToBuffer(one);
        const QByteArray held = buffer();
        // The first marker: unused header characters may hold "@" as well.
        const qsizetype marker = held.indexOf('@');
        // Also runs for each further byte of a header, since the buffer still starts with the
        // marker. That does no harm, as no points are held yet. Anything in front of the marker is
        // dropped.
        if (marker >= 0) {
            // A start marker begins a flight afresh.
            clearBuffer();
            addToBuffer(held.mid(marker));
            xctPointLines_.clear();
            xctHeader_.clear();
            xctPointCount_ = 0;
            xctPointsReceived_ = 0;
        }
        if (xctHeader_.isEmpty() && buffer().startsWith('@') && buffer().size() >= kHeaderLength &&
            !wellFormedHeader(buffer()) && buffer().indexOf('@', 1) > 0) {
            // A header that broke off: the next start marker begins the flight.
            const QByteArray rest = buffer();
            clearBuffer();
            // If a header stops after 12 characters and a new one follows, the second marker is at
            // 12 when 40 bytes are held; 28 remain and filling goes on.
            addToBuffer(rest.mid(rest.indexOf('@', 1)));
        }
        if (xctHeader_.isEmpty() && buffer().startsWith('@') && buffer().size() >= kHeaderLength) {
            const QByteArray rest = buffer();
            // Windows-1252 has one character per byte, so positions in the text equal those in the
            // bytes.
            xctHeader_ = fromWin1252(rest.left(kHeaderLength));
            clearBuffer();
            addToBuffer(rest.mid(kHeaderLength));
            // "012C" means 300 points.
            xctPointCount_ = hexValue(xctHeader_.mid(27, 4));
            if (progress) {
                progress->setValue(0);
                progress->setRange(0, static_cast<int>(xctPointCount_));
            }
            debOut({xctHeader_, xctHeader_.mid(27, 4) + QStringLiteral(" = ") + QString::number(xctPointCount_)});
        }
        if (buffer().endsWith("\r\n")) {
            const QString line = fromWin1252(buffer().left(kLineKept));
            // A bare line end is no point.
            if (!xctHeader_.isEmpty() && buffer().size() > 2) {
                xctPointLines_.append(line);
                ++xctPointsReceived_;
                if (progress) progress->setValue(xctPointsReceived_);
            }
            clearBuffer();
        } else if (buffer().size() > kXcTrainerMaxLine) {
            // Only the overlong text is dropped; header and points collected so far stay.
            clearBuffer();
        }
    }
    debOut({QString::number(xctPointsReceived_) + QLatin1Char(' ') + QString::number(xctPointCount_) +
            QStringLiteral("  -  ") + QString::number(xctPointLines_.size())});
    // A count of 0, from a missing or unreadable header, never completes a flight.
    if (xctPointCount_ != 0 && static_cast<quint32>(xctPointsReceived_) >= xctPointCount_) flightComplete();
}

void XcTrainer::flightComplete() {
    const QString h = xctHeader_;
    CommDialog* dialog = commDialog();
    auto flight = RawFlight::create();
    flight->setDateRead(QDate::currentDate());
    flight->setNumber(static_cast<qint32>(hexValue(h.mid(11, 2))));
    flight->setRecLen(static_cast<qint32>(xctPointCount_));
    // Two bytes, high one first: "01" and "2C" give 1 * 256 + 44 = 300.
    flight->setSerial(static_cast<qint32>(hexValue(h.mid(7, 2)) * 256 + hexValue(h.mid(9, 2))));
    flight->setFirmware(instrumentText(QStringLiteral("v") + h.mid(3, 1) + QLatin1Char('.') + h.mid(4, 1) +
                                       QLatin1Char('-') + h.mid(5, 2)));
    flight->setDevice(QStringLiteral("XCTrainer"));
    flight->setVarioType(Symbol(className()));
    // The year has two digits and is placed in 2000 to 2099; an impossible date becomes an invalid
    // QDate.
    flight->setFlightDate(QDate::fromString(QStringLiteral("20") + h.mid(13, 6), QStringLiteral("yyyyMMdd")));
    const qint64 interval = hexValue(h.mid(31, 2));
    flight->setInterval(static_cast<qint32>(interval));
    const QString start = dayTimeText(instrumentTimeSeconds(h.mid(19, 2) + QLatin1Char(':') + h.mid(21, 2) +
                                                            QLatin1Char(':') + h.mid(23, 2)));
    // 300 points at 5 seconds are 1500 seconds, which is 25 minutes; the division drops leftover
    // seconds.
    const qint64 duration = interval * xctPointCount_;
    flight->setTimeStart(start);
    flight->setTimeLand(dayTimeText(instrumentTimeSeconds(start) + duration));
    flight->setMinutes(static_cast<qint32>(duration / 60));

    QString records;
    for (const QString& line : xctPointLines_) {
        if (line.trimmed().isEmpty()) continue;
        const QString record = point2IgcBRecord(line, start);
        if (!record.isEmpty()) records += record + QStringLiteral("\r\n");
    }
    if (dialog) {
        // The dialog gets the records before it is asked for the file, because that call passes
        // only the flight. Without a dialog the flight has no IGC text.
        dialog->setIgcBuffer(records);
        flight->setIgcBuffer(dialog->makeIgcFromBRecords(flight));
    }
    setValidIgcName(flight, static_cast<quint32>(xctPointLines_.size() + 1), true);
    bool known = false;
    // The same date and start time mean the same flight. A repeated one is not added again, but is
    // still reported below.
    for (const RawFlightPtr& f : read())
        if (f && f->flightDate() == flight->flightDate() && f->timeStart() == flight->timeStart()) known = true;
    if (!known) {
        read().append(flight);
        if (dialog) dialog->addFlight(flight, false);
    }
    // Zeroing the count keeps readDataSet from completing this flight twice. The point lines stay
    // until the next start marker clears them.
    xctHeader_.clear();
    xctPointsReceived_ = 0;
    xctPointCount_ = 0;
    if (dialog && dialog->progressBar()) dialog->progressBar()->setValue(0);
    const QString summary = flight->asString().value_or(QString());
    setCommControlText(summary + (summary.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + defaultContinueText(),
                       kStatusColour);
    clearBuffer();
    if (dialog) dialog->enableExit(true);
}

void registerXcTrainerDriver() { registerDriverClass<XcTrainer>("XCTRAINER", "VARIOMITGPS"); }

}  // namespace vs
