#include "instruments/drivers/iq_one_driver.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/message_boxes.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/transport/serial_parameters.h"
#include "tracks/barogram.h"
#include "tracks/instrument_barogram.h"

namespace vs {

namespace {

constexpr int kRecordSize = 21;
constexpr int kFirstRecord = 256;
constexpr int kEndMarker = 36;
const QString kIqOneLineEnd = QStringLiteral("\r\n");

quint8 imageByteAt(const QByteArray& bytes, qsizetype at) { return static_cast<quint8>(bytes.at(at)); }

quint16 word(const QByteArray& bytes, qsizetype at) {
    return static_cast<quint16>(imageByteAt(bytes, at) | imageByteAt(bytes, at + 1) << 8);
}

// A BCD byte as its two decimal digits; nothing for a digit beyond 9.
std::optional<int> bcd(quint8 byte) {
    if ((byte >> 4) > 9 || (byte & 0x0F) > 9) return std::nullopt;
    return (byte >> 4) * 10 + (byte & 0x0F);
}

bool allFf(const QByteArray& bytes, qsizetype from, qsizetype count) {
    for (qsizetype i = from; i < from + count; ++i)
        if (imageByteAt(bytes, i) != 0xFF) return false;
    return true;
}

double perSecond(qint16 value) { return std::round(value / 256.0 * 10.0) / 10.0; }

QString twoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

}  // namespace

QString IqOneRecord::landing() const {
    return dayTimeText(qint64(startHour) * 3600 + startMinute * 60 + durationHours * 3600 + durationMinutes * 60 +
                       durationSeconds);
}

std::optional<IqOneRecord> decodeIqOneRecord(const QByteArray& bytes) {
    if (bytes.size() < kRecordSize) return std::nullopt;
    IqOneRecord r;
    r.maxA1 = static_cast<qint16>(word(bytes, 0));
    r.maxA2 = static_cast<qint16>(word(bytes, 2));
    r.maxAscent = perSecond(static_cast<qint16>(word(bytes, 4)));
    r.maxDescent = perSecond(static_cast<qint16>(word(bytes, 6)));
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        const std::optional<int> v = bcd(imageByteAt(bytes, 8 + i));
        if (!v) return std::nullopt;
        digits[i] = *v;
    }
    r.durationSeconds = digits[0];
    r.durationMinutes = digits[1];
    r.durationHours = digits[2];
    r.date = QDate(2000 + digits[5], digits[4], digits[3]);
    r.startMinute = digits[6];
    r.startHour = digits[7];
    if (!r.date.isValid() || r.startMinute > 59 || r.startHour > 23 || r.durationMinutes > 59 ||
        r.durationSeconds > 59)
        return std::nullopt;
    const quint8 flags = imageByteAt(bytes, 16);
    static const int intervals[] = {0, 1, 5, 15};
    r.interval = intervals[flags & 0x03];
    r.speed = ((flags >> 2) & 0x03) == 1;
    r.temperature = ((flags >> 2) & 0x03) == 2;
    r.first = word(bytes, 17);
    r.last = word(bytes, 19);
    if (r.last < r.first) return std::nullopt;
    return r;
}

void IqOne::setupSerialParameters() {
    CompetinoFamily::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->dcbFlags = dcb::kRtsHandshake;  // RTS asserted; without CTS output flow no handshake
    p->baudRate = 9600;
    p->xoffLim = 32768;
    p->xonLim = 49152;
}

QString IqOne::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + kIqOneLineEnd + pdbTxt(14540);
}

QVariantList IqOne::validProps() const {
    QVariantList out;
    for (const char* name : {"FLIGHTDATE", "MAXA1", "MAXA2", "MAXDESCENT", "MAXASCENT", "TIMESTART", "TIMELAND"})
        out << makeSymbol(QString::fromLatin1(name));
    return out;
}

QVariantList IqOne::editAllowedProps() const {
    return {makeSymbol(QStringLiteral("ALTSTART")), makeSymbol(QStringLiteral("ALTLAND")),
            makeSymbol(QStringLiteral("GEWINN"))};
}

void IqOne::requestDeviceInfo() {
    nStatus_ = 1;
    if (serialDevice()) serialDevice()->flush();
    sendString("A0000BD\r\n");
}

void IqOne::readDataSet(quint16 code) {
    VS_SCOPE("IQONE:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("serial thread threw error")});
        return;
    }
    if (nStatus_ == 0) {
        clearBuffer();
        nStatus_ = 1;
    }
    QByteArray bytes;
    while (serialDevice() && serialDevice()->receiverPending() > 0) {
        if (bytes.size() >= kMaxDrainBytes) {
            readRestLater(*this);
            break;
        }
        const QByteArray one = serialDevice()->read(1);
        if (one.isEmpty()) break;
        bytes += one;
    }
    addToBuffer(bytes);
    if (nStatus_ >= 1 && buffer().size() > kMaxImage) {
        // An answer that never ends: the read-out stops instead of collecting for ever.
        setCommControlText(pdbTxt(14544) + QStringLiteral("\r\n\r\n") + defaultInfoText(), kStatusColour);
        endReadOut();
        return;
    }
    switch (nStatus_) {
        case 1:
            identification();
            break;
        case 2:
            directory();
            break;
        case 3:
            trackMemory();
            break;
        default:
            break;
    }
}

void IqOne::identification() {
    const QByteArray held = buffer();
    if (!held.endsWith("\r\n")) {
        if (held.size() > 1024) clearBuffer();
        return;
    }
    safeDebOut32({QStringLiteral("evaluating device info:")});
    nStatus_ = -1;
    const QStringList words = fromWin1252(held).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 2) {
        setSerial(static_cast<qint32>(leadingInteger(words[1])));
        setModel(instrumentText(words[0]));
        const auto label = [](int number) {
            return pdbTxt(number).leftJustified(10, QLatin1Char(' '), true) + QStringLiteral("= ");
        };
        setCommControlText(label(14410) + model() + kIqOneLineEnd + label(14413) + instrumentText(words[1]) +
                               kIqOneLineEnd + kIqOneLineEnd + defaultInfoText(),
                           kStatusColour);
    }
    awaited_ = 0;
    clearBuffer();
    nStatus_ = 2;
    if (serialDevice()) serialDevice()->flush();
    sendString("A000085\r\n");
    flights_.clear();
}

void IqOne::directory() {
    const QByteArray image = buffer();
    const qsizetype size = image.size();
    if (size <= kEndMarker + 1 || !allFf(image, size - 37, 35) || imageByteAt(image, size - 1) == 0xFF) return;
    safeDebOut32({QStringLiteral("evaluating memory buffer:")});
    awaited_ = 0;
    if (size >= 208 + kRecordSize) setOwner(instrumentName(image.mid(208, 21)));
    if (size >= 131) setFirmware(QString::number(word(image, 129)));
    nStatus_ = -1;
    flights_.clear();
    const int stored = size > 241 ? imageByteAt(image, 241) : 0;
    int walked = 0;
    QStringList damaged;
    for (qsizetype at = kFirstRecord; at + 1 < size && walked < stored; at += kRecordSize) {
        if (imageByteAt(image, at) == 0xFF && imageByteAt(image, at + 1) == 0xFF) break;
        ++walked;
        const std::optional<IqOneRecord> record = decodeIqOneRecord(image.mid(at, kRecordSize));
        if (!record) {
            damaged << QString::number(walked);
            continue;
        }
        auto flight = RawFlight::create();
        flight->setVarioType(Symbol(className()));
        flight->setDateRead(QDate::currentDate());
        flight->setNumber(walked);
        flight->setRecLen(record->last - record->first + 1);
        flight->setZusatz({record->first, record->last, false});
        flight->setSerial(serial());
        flight->setPilot(owner());
        flight->setFirmware(firmware());
        flight->setFlightDate(record->date);
        flight->setTimeStart(twoDigits(record->startHour) + QLatin1Char(':') + twoDigits(record->startMinute) +
                             QStringLiteral(":00"));
        flight->setMinutes(record->durationHours * 60 + record->durationMinutes);
        flight->setTimeLand(record->landing());
        flight->setInterval(record->interval);
        flight->setSpeedMeasure(record->speed);
        flight->setTempMeasure(record->temperature);
        flight->setMaxA1(record->maxA1);
        flight->setMaxA2(record->maxA2);
        flight->setMaxAscent(record->maxAscent);
        flight->setMaxDescent(record->maxDescent);
        flight->setIgnoreBaroValues(
            {QVariantList{makeSymbol(QStringLiteral("MAXASCENT")), makeSymbol(QStringLiteral("MAXDESCENT")),
                          makeSymbol(QStringLiteral("VMAX"))},
             QVariantList{flight->maxAscent(), flight->maxDescent(), flight->vMax()}});
        flight->setDevice(model());
        if (dateValid(flight->flightDate())) flights_.append(flight);
    }
    // One box for every record that could not be read, not one per record.
    if (!damaged.isEmpty()) zulErrorBox(pdbTxt1(14541, damaged.join(QStringLiteral(", "))), pdbTxt(14542));
    std::stable_sort(flights_.begin(), flights_.end(), [](const RawFlightPtr& a, const RawFlightPtr& b) {
        const auto key = [](const RawFlight& f) { return f.flightDate().toString(QStringLiteral("yyyyMMdd")) + f.timeStart(); };
        return key(*a) < key(*b);
    });
    CommDialog* dialog = commDialog();
    if (dialog)
        for (int i = 0; i < flights_.size(); ++i) dialog->addFlight(flights_[i], i < flights_.size() - 1);
    resetBufferComplete();
    awaited_ = nextAwaited();
    const QString found =
        (QString::number(walked) + QLatin1Char(' ') + pdbTxt(10044) + QLatin1Char(' ') + filterDateText()).trimmed();
    const QString log = commControl() ? commControl()->textValue() : QString();
    if (awaited_ != 0) {
        setCommControlText(log + kIqOneLineEnd + pdbTxt1(99639, found));
        nStatus_ = 3;
        sendString("A000086\r\n");
        return;
    }
    setCommControlText(log + (walked > 0 ? pdbTxt1(99638, found) : properPdbTxt(10057)) + kIqOneLineEnd);
    clearBuffer();
    if (dialog) dialog->closeDevice();
    nStatus_ = 0;
    if (dialog) dialog->enableExit(true);
}

int IqOne::nextAwaited() const {
    for (int i = 0; i < flights_.size(); ++i) {
        const RawFlight& f = *flights_[i];
        const QVariantList z = f.zusatz();
        if (f.interval() > 0 && f.recLen() > 1 && !(z.size() >= 3 && z.at(2).toBool())) return i + 1;
    }
    return 0;
}

void IqOne::trackMemory() {
    QByteArray image = buffer();
    qsizetype leading = 0;
    while (leading < image.size() && imageByteAt(image, leading) == 0xFF) ++leading;
    if (leading > 0) {
        image.remove(0, leading);
        clearBuffer();
        addToBuffer(image);
    }
    CommDialog* dialog = commDialog();
    // Every flight whose samples are here gets its barogram, also when the end of the image
    // came in the same burst.
    while (awaited_ >= 1 && awaited_ <= flights_.size()) {
        const RawFlightPtr flight = flights_[awaited_ - 1];
        const QVariantList z = flight->zusatz();
        const int first = z.value(0).toInt(), last = z.value(1).toInt();
        if (first >= kTrackBase && image.size() < last - kTrackBase + 1) break;
        if (first >= kTrackBase) buildBarogram(flight);
        flight->setZusatz({first, last, true});
        if (dialog) dialog->addFlight(flight, false);
        awaited_ = nextAwaited();
    }
    if (!((image.size() > kEndMarker && allFf(image, image.size() - kEndMarker, kEndMarker)) || awaited_ == 0)) return;
    while (!image.isEmpty() && imageByteAt(image, image.size() - 1) == 0xFF) image.chop(1);
    setCommControlText(pdbTxt2(14543, QString::number(flights_.size()), QString::number(image.size() / 3)));
    endReadOut();
}

void IqOne::buildBarogram(const RawFlightPtr& flight) {
    const QVariantList z = flight->zusatz();
    const int first = z.value(0).toInt();
    QByteArray samples = buffer().mid(first - kTrackBase, flight->recLen());
    if (!flight->speedMeasure() && !flight->tempMeasure()) {
        // Two bytes of altitude per sample; the barogram reads three.
        QByteArray three;
        for (qsizetype i = 0; i + 1 < samples.size(); i += 2) three += samples.mid(i, 2) + '\0';
        samples = three;
    }
    if (flight->interval() <= 0) return;
    auto baro = Barogram::create();
    baro->setOverrideRawFlight(true);
    baro->setTimeStart(flight->timeStart());
    baro->setTimeLand(flight->timeLand());
    // The interval is known, so the barogram need not estimate it from the duration.
    if (!readInstrumentBarogram(*baro, samples, -flight->interval(), false, flight->speedMeasure(), {}, {})) return;
    flight->setBaro(baro);
    flight->getBaroValues(false);
}

void IqOne::endReadOut() {
    if (CommDialog* dialog = commDialog()) dialog->enableExit(true);
    flights_.clear();
    awaited_ = 0;
    nStatus_ = -1;
    resetBufferComplete();
    closeDevice();
    nStatus_ = 0;
}

void registerIqOneDrivers() {
    registerCompetinoDrivers();
    registerDriverClass<IqOne>("IQONE", "COMPETINO_FAMILY");
    registerDriverClass<IqOne6010>("IQONE6010", "IQONE");
}

}  // namespace vs
