#include "instruments/drivers/ascent_driver.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "instruments/drivers/ascent_h1_driver.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/instrument_text.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/serial_parameters.h"
#include "tracks/barogram.h"
#include "tracks/instrument_barogram.h"

namespace vs {

namespace {

const QString kHexDigits = QStringLiteral("0123456789ABCDEF");
const QString kNoRecord = QString(24, QLatin1Char('0'));
// The samples of one flight fill at most one page of the memory.
constexpr qint32 kMaxSamples = 0x10000;

qint64 le(const QByteArray& b, int at, int size) {
    quint64 v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(b.at(at + i));
    return static_cast<qint64>(v);
}
qint32 le32(const QByteArray& b, int at) { return static_cast<qint32>(static_cast<quint32>(le(b, at, 4))); }
qint16 le16s(const QByteArray& b, int at) { return static_cast<qint16>(static_cast<quint16>(le(b, at, 2))); }

qint32 metres(qint32 millimetres) { return static_cast<qint32>(std::llround(millimetres / 1000.0)); }
double tenths(qint16 millimetresPerSecond) { return std::round(millimetresPerSecond / 100.0) / 10.0; }

bool samplesRead(const RawFlight& f) { return f.zusatz().value(2).toBool(); }

// Take-off plus the duration, as a time of day (any duration the instrument names).
QString landingOf(const RawFlight& f) {
    return dayTimeText(instrumentTimeSeconds(f.timeStartRaw()) + static_cast<qint64>(f.minutes()) * 60);
}

// Samples that can be read: an interval, more than one sample, and all inside the memory.
bool sampleable(const RawFlight& f) {
    const qint64 start = f.zusatz().value(0).toLongLong();
    return f.interval() > 0 && f.recLen() > 1 && f.recLen() <= kMaxSamples && start >= 0 &&
           start + 2LL * f.recLen() <= Ascent::kMemoryEnd;
}

}  // namespace

QVariantList Ascent::validProps() const {
    QVariantList out;
    for (const char* p : {"FLIGHTDATE", "MAXA1", "MAXA2", "MAXDESCENT", "MAXASCENT", "TIMESTART", "TIMELAND"})
        out << makeSymbol(QString::fromLatin1(p));
    return out;
}

QVariantList Ascent::editAllowedProps() const {
    return {makeSymbol(QStringLiteral("ALTSTART")), makeSymbol(QStringLiteral("ALTLAND")),
            makeSymbol(QStringLiteral("GEWINN"))};
}

QString Ascent::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14430);
}

QString Ascent::defaultProblemHintText() const { return pdbTxt(14431); }

void Ascent::setupSerialParameters() {
    CompetinoFamily::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    // RTS on, no XON/XOFF.
    p->dcbFlags = dcb::kRtsHandshake;
    p->baudRate = 115200;
    p->xoffLim = 32768;
    p->xonLim = 49152;
}

void Ascent::requestDeviceInfo() {
    nStatus_ = 1;
    sendString("V?\r\n");
}

void Ascent::readAtOffset(quint32 address) {
    const auto page = [this](bool high) {
        const QString command = high ? QStringLiteral("ee.up:01") : QStringLiteral("ee.up:00");
        safeDebOut32({command});
        sendString(command.toLatin1() + "\r\n");
        instrumentClock().sleep(50);
        lReadHigh_ = high;
    };
    if (address == 0) {
        page(false);
        return;
    }
    if (address >= 0x10000) {
        address -= 0x10000;
        if (!lReadHigh_) page(true);
    } else if (lReadHigh_) {
        page(false);
    }
    sendString("ee." + QByteArray::number(address, 16).toUpper().rightJustified(8, '0').right(4) + "\r\n");
}

void Ascent::readDataSet(quint16 code) {
    VS_SCOPE("ASCENT:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("error from serial thread")});
        return;
    }
    if (nStatus_ == 0) {
        safeDebOut32({QStringLiteral("resetting buffer")});
        clearBuffer();
        clearEepromBuffer();
        readAtOffset(0);
        nStatus_ = 1;
    }
    completePendingReads();
    switch (nStatus_) {
        case 1: identity(); break;
        case 2: directory(); break;
        case 3: samples(); break;
        default: break;
    }
}

bool Ascent::answerComplete() const {
    const QByteArray b = buffer();
    return b.size() >= kStandardAnswerLength && (b.endsWith('\r') || b.endsWith("\r\n"));
}

void Ascent::identity() {
    // The whole line: what followed a cut answer would be taken for memory digits.
    const QByteArray b = buffer();
    if (b.size() < 10 || (!b.contains('\r') && !b.contains('\n'))) return;
    disableMessages();
    const QStringList words = fromWin1252(buffer()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() >= 2) {
        setSerial(0);
        setModel(QStringLiteral("Ascent ") + instrumentText(words[0]));
        setFirmware(instrumentText(words[1]));
        const auto line = [](int label, const QString& value) {
            return pdbTxt(label).leftJustified(10, QLatin1Char(' '), true) + QStringLiteral("= ") + value;
        };
        setCommControlText(line(14410, model()) + QStringLiteral("\r\n") + line(14413, QString::number(serial())) +
                               QStringLiteral("\r\n") + line(14411, firmware()) + kParagraphBreak + defaultInfoText(),
                           kStatusColour);
    }
    records_ = 0;
    position_ = 0;
    readAtOffset(0);
    clearBuffer();
    clearEepromBuffer();
    nStatus_ = 2;
    address_ = kDirectory;
    readAtOffset(address_);
    if (CommDialog* dialog = commDialog(); dialog && dialog->progressBar()) {
        dialog->progressBar()->setValue(0);
        dialog->progressBar()->setRange(0, 128);
    }
    flights_.clear();
}

RawFlightPtr Ascent::flightOfRecord(const QString& digits, qint32 number) const {
    const QByteArray r = QByteArray::fromHex(digits.left(kRecordDigits).toLatin1()).leftJustified(40, '\0');
    auto f = RawFlight::create();
    f->setVarioType(Symbol(className()));
    f->setDateRead(QDate::currentDate());
    f->setNumber(number);
    f->setRecLen(le32(r, 0));
    f->setInterval(static_cast<qint32>(le(r, 4, 2)));
    const quint32 start = static_cast<quint32>(le(r, 6, 4));
    f->setFlightDate(QDate(2000 + static_cast<quint8>(r[10]), static_cast<quint8>(r[11]), static_cast<quint8>(r[12])));
    const QString takeOff = dayTimeText(static_cast<quint8>(r[13]) * 3600 + static_cast<quint8>(r[14]) * 60 +
                                        static_cast<quint8>(r[15]));
    f->setTimeStartRaw(takeOff);
    f->setTimeStart(takeOff);
    f->setMinutes(static_cast<qint32>(le(r, 16, 2)));
    f->setAltStart(metres(le32(r, 18)));
    f->setAltLand(metres(le32(r, 22)));
    f->setMaxA1(metres(le32(r, 26)));
    f->setMaxAscent(tenths(le16s(r, 32)));
    f->setMaxDescent(tenths(le16s(r, 34)));
    f->setZusatz({static_cast<qint64>(start), static_cast<qint64>(f->recLen()) * 2, false});
    f->setSerial(serial());
    f->setFirmware(firmware());
    f->setTimeLand(landingOf(*f));
    f->setSpeedMeasure(false);
    f->setMaxA2(f->maxA1() - f->altStart());
    f->setIgnoreBaroValues({QVariantList{makeSymbol(QStringLiteral("MAXASCENT")), makeSymbol(QStringLiteral("MAXDESCENT")),
                                         makeSymbol(QStringLiteral("VMAX"))},
                            QVariantList{f->maxAscent(), f->maxDescent(), f->vMax()}});
    f->setDevice(model());
    return f;
}

void Ascent::directory() {
    if (!answerComplete()) return;
    const QString digits = chrOnly(fromWin1252(buffer()), kHexDigits);
    // The empty-record test looks only at the record's own digits: the answer that ends a
    // record also holds the next record's first bytes.
    const QString own = (cEepromBuffer_ + digits).left(kRecordDigits).mid(cEepromBuffer_.size());
    if (digits.isEmpty() || address_ >= kMemoryEnd || own.contains(kNoRecord)) {
        directoryEnd();
        return;
    }
    addToEepromBuffer(digits);
    clearBuffer();
    if (cEepromBuffer_.size() < kRecordDigits) {
        address_ += kStandardAnswerLength;
        readAtOffset(address_);
        return;
    }
    ++records_;
    const RawFlightPtr flight = flightOfRecord(cEepromBuffer_, records_);
    if (dateValid(flight->flightDate())) flights_.append(flight);
    clearEepromBuffer();
    address_ = kDirectory + 40 * static_cast<quint32>(records_);
    if (CommDialog* dialog = commDialog(); dialog && dialog->progressBar()) dialog->progressBar()->setValue(records_);
    readAtOffset(address_);
}

int Ascent::nextFlightToRead() const {
    for (int i = 0; i < flights_.size(); ++i)
        if (sampleable(*flights_[i]) && !samplesRead(*flights_[i])) return i + 1;
    return 0;
}

void Ascent::readFlight(int position) {
    const RawFlightPtr& flight = flights_[position - 1];
    setCommControlText(pdbTxt2(14432, QString::number(flight->number()), QString::number(records_)) + kParagraphBreak +
                       defaultProblemHintText());
    if (CommDialog* dialog = commDialog(); dialog && dialog->progressBar()) dialog->progressBar()->setValue(position);
    clearEepromBuffer();
    clearBuffer();
    address_ = static_cast<quint32>(flight->zusatz().value(0).toLongLong());
    readAtOffset(address_);
}

void Ascent::directoryEnd() {
    CommDialog* dialog = commDialog();
    std::stable_sort(flights_.begin(), flights_.end(), [](const RawFlightPtr& a, const RawFlightPtr& b) {
        return a->flightDate().toString(QStringLiteral("yyyyMMdd")) + a->timeStartRaw() <
               b->flightDate().toString(QStringLiteral("yyyyMMdd")) + b->timeStartRaw();
    });
    if (dialog)
        for (int i = 0; i < flights_.size(); ++i) dialog->addFlight(flights_[i], i < flights_.size() - 1);
    address_ = 0;
    resetBufferComplete();
    position_ = nextFlightToRead();
    if (position_ == 0) {
        closeDevice();
        nStatus_ = 0;
        if (!dialog) return;
        if (dialog->autoCommit()) {
            dialog->exitButton();
            return;
        }
        const QString found =
            records_ > 0 ? pdbTxt1(99638, (QString::number(records_) + QLatin1Char(' ') + pdbTxt(10044) +
                                           QLatin1Char(' ') + filterDateText())
                                              .trimmed())
                         : properPdbTxt(10057);
        setCommControlText(found + kParagraphBreak + defaultInfoText());
        dialog->enableExit(true);
        return;
    }
    if (dialog && dialog->progressBar()) dialog->progressBar()->setRange(1, records_);
    readAtOffset(0);
    nStatus_ = 3;
    readFlight(position_);
}

void Ascent::samples() {
    if (position_ < 1 || position_ > flights_.size()) return;
    // The whole answer first: the next request purges the port, and a part left behind would
    // shift every later sample.
    if (!answerComplete()) return;
    const RawFlightPtr flight = flights_[position_ - 1];
    addToEepromBuffer(chrOnly(fromWin1252(buffer()), kHexDigits));
    clearBuffer();
    const qsizetype wanted = static_cast<qsizetype>(flight->recLen()) * 4;
    if (cEepromBuffer_.size() < wanted) {
        address_ += kStandardAnswerLength;
        readAtOffset(address_);
        return;
    }
    const QByteArray bytes = QByteArray::fromHex(cEepromBuffer_.left(wanted).toLatin1());
    QVariantList zusatz = flight->zusatz();
    zusatz[2] = true;
    flight->setZusatz(zusatz);
    if (!barogramOf(flight, bytes)) {
        flight->setRecLen(0);
        flight->setZusatz({0, 0, false});
        flight->setInterval(0);
    }
    CommDialog* dialog = commDialog();
    if (dialog) dialog->addFlight(flight, false);
    position_ = nextFlightToRead();
    if (position_ == 0) {
        disableMessages();
        closeDevice();
        nStatus_ = 0;
        if (dialog) {
            if (dialog->autoCommit()) {
                dialog->exitButton();
            } else {
                // The count of the list as it is when told: the pilot may delete flights from it.
                tellReadOver({}, [this] { return pdbTxt1(14433, QString::number(commDialog()->flights().size())); },
                             kStatusColour);
                dialog->enableExit(true);
            }
        }
        flights_.clear();
        return;
    }
    readFlight(position_);
}

bool Ascent::barogramOf(const RawFlightPtr& flight, const QByteArray& bytes) {
    QList<QByteArray> samples;
    for (int i = 0; i + 1 < bytes.size(); i += 2) samples.append(bytes.mid(i, 2));
    const int n = static_cast<int>(samples.size());
    // The instrument's first and last two samples are not measured values.
    if (n >= 3) {
        samples[0] = samples[1] = samples[2];
        samples[n - 1] = samples[n - 2] = samples[n - 3];
    }
    const qint64 secs = static_cast<qint64>(flight->minutes()) * 60;
    const qint32 interval = flight->interval();
    QByteArray input;
    for (int i = 0; i < n && static_cast<qint64>(i) * interval <= secs; ++i) input += samples[i] + QByteArray(1, '\0');
    auto baro = Barogram::create();
    baro->setOverrideRawFlight(true);
    baro->setTimeStart(flight->timeStartRaw());
    baro->setTimeLand(landingOf(*flight));
    // A flight whose samples cannot be read keeps its directory values, without barogram.
    if (interval < 1 || !readInstrumentBarogram(*baro, input, -interval, false, flight->speedMeasure(), {}, {}))
        return true;
    const QString dauer = baro->dauer();
    const bool plausible = dauer >= QLatin1String("00:03:00") && dauer <= QLatin1String("20:00:00") &&
                           baro->maxAscent() <= 3 * std::max(flight->maxAscent(), 2.0) &&
                           baro->maxDescent() >= 3 * std::min(flight->maxDescent(), -2.0);
    if (!plausible) {
        safeDebOut32({QStringLiteral("discard barogram: ") + flight->infoString(), dauer, baro->maxAscent(),
                      baro->maxDescent(), flight->maxAscent(), flight->maxDescent()});
        return false;
    }
    flight->setBaro(baro);
    return true;
}

void registerAscentDrivers() {
    registerCompetinoDrivers();
    registerDriverClass<Ascent>("ASCENT", "COMPETINO_FAMILY");
    registerDriverClass<AscentH1>("ASCENTH1", "VARIOMITGPS");
}

}  // namespace vs
