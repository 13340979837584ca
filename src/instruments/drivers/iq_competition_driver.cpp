#include "instruments/drivers/iq_competition_driver.h"

#include "foundation/call_stack.h"
#include "foundation/codec.h"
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

constexpr int kIqCompStatusColour = 1;

// Byte n (counted from 1) of the block.
quint8 blockByteAt(const QByteArray& block, int n) { return static_cast<quint8>(block.at(n - 1)); }

// The big-endian 16-bit number of bytes n and n + 1.
quint16 blockWord(const QByteArray& block, int n) {
    return static_cast<quint16>(blockByteAt(block, n) << 8 | blockByteAt(block, n + 1));
}

QString clockText(int hundreds) {
    return QString::number(hundreds / 100).rightJustified(2, QLatin1Char('0')) + QLatin1Char(':') +
           QString::number(hundreds % 100).rightJustified(2, QLatin1Char('0')) + QStringLiteral(":00");
}

int clockSeconds(int hundreds) { return (hundreds / 100 * 60 + hundreds % 100) * 60; }

}  // namespace

const QByteArray IqComp::kMarker = "012345";

void IqComp::setupSerialParameters() {
    Vario::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->dcbFlags = dcb::kDtrEnable | dcb::kRtsEnable;
    p->serialMessageMode = true;
    p->receiveBufferSize = 16384;
    p->transmitBufferSize = 1024;
    p->xoffLim = 0;
    p->xonLim = 0;
    p->xoffChar = 0;
    p->xonChar = 0;
}

QString IqComp::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14530);
}

QString IqComp::defaultContinueText() const { return pdbTxt(14531); }

QVariantList IqComp::editAllowedProps() const {
    QVariantList out;
    for (const char* name : {"MAXDESCENT", "ALTSTART", "ALTLAND", "GEWINN", "PILOT"})
        out << makeSymbol(QString::fromLatin1(name));
    return out;
}

RawFlightPtr IqComp::flightOfBlock(const QByteArray& block) const {
    if (block.size() < kHeader) return nullptr;
    auto flight = RawFlight::create();
    flight->setDateRead(QDate::currentDate());
    flight->setNumber(blockByteAt(block, 1));
    flight->setRecLen(blockWord(block, 2));
    flight->setSerial(blockWord(block, 4));
    flight->setDevice(QStringLiteral("IQ COMPETITION"));
    flight->setPilot(instrumentText(fromWin1252(block.mid(5, 25))));
    flight->setVarioType(Symbol(className()));
    const int dayMonth = blockWord(block, 31);
    flight->setFlightDate(QDate(blockWord(block, 33), dayMonth % 100, dayMonth / 100));
    flight->setMaxA1(static_cast<qint16>(blockWord(block, 35)));
    flight->setMaxA2(static_cast<qint16>(blockWord(block, 37)));
    flight->setMaxAscent(blockWord(block, 39) / 10.0);
    const int duration = blockWord(block, 41);
    flight->setMinutes(duration / 100 * 60 + duration % 100);
    flight->setZusatz({blockByteAt(block, 43)});
    const int start = blockWord(block, 44), land = blockWord(block, 46);
    flight->setTimeStart(clockText(start));
    flight->setTimeLand(clockText(land));
    auto baro = Barogram::create();
    // A flight over midnight lands on the next day.
    int seconds = clockSeconds(land) - clockSeconds(start);
    if (seconds < 0) seconds += 86400;
    if (readInstrumentBarogram(*baro, block.mid(kHeader), seconds, false, true, {}, {})) flight->setBaro(baro);
    return flight;
}

void IqComp::readDataSet(quint16 code) {
    VS_SCOPE("IQCOMP:READDATASET");
    if (code != 1) {
        safeDebOut32({QStringLiteral("serial thread threw error")});
        return;
    }
    QString info;
    int taken = 0;
    for (QByteArray one = nextByte(*this, taken); !one.isEmpty(); one = nextByte(*this, taken)) {
        addToBuffer(one);
        // Checked after every byte, so a marker can only have just been completed.
        if (buffer().endsWith(kMarker)) {
            clearBuffer();
            awaitingMarker_ = false;
            continue;
        }
        if (awaitingMarker_) {
            if (buffer().size() > 64) {
                const QByteArray tail = buffer().right(kMarker.size() - 1);
                clearBuffer();
                addToBuffer(tail);
            }
            continue;
        }
        if (buffer().size() == 6 && buffer().startsWith("01234")) {
            const QByteArray last = buffer().right(1);
            clearBuffer();
            addToBuffer(last);
        }
        const QByteArray held = buffer();
        if (held.size() < 3) continue;
        const int length = blockWord(held, 2);
        if (held.size() < length + 1) continue;
        CommDialog* dialog = commDialog();
        if (blockByteAt(held, 1) != 0) {
            const RawFlightPtr flight = length + 1 >= kHeader ? flightOfBlock(held) : nullptr;
            if (!flight) {
                // Its length cannot be right: what follows is no block until the next marker.
                safeDebOut32({QStringLiteral("short block dropped: ") + QString::fromLatin1(held.toHex(' '))});
                clearBuffer();
                awaitingMarker_ = true;
                setCommControlText(pdbTxt(14532) + kParagraphBreak + defaultContinueText(), kIqCompStatusColour);
                continue;
            }
            info = flight->asString().value_or(QString());
            if (dialog) dialog->addFlight(flight, false);
        }
        setCommControlText(info + (info.isEmpty() ? QString() : kParagraphBreak) + pdbTxt(14531), kIqCompStatusColour);
        clearBuffer();
        if (dialog) dialog->enableExit(true);
    }
}

void registerIqCompetitionDrivers() {
    registerDriverClass<IqComp>("IQCOMP", "VARIO");
    registerDriverClass<IqComp4030>("IQCOMP4030", "IQCOMP");
}

}  // namespace vs
