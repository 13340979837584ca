#include "instruments/drivers/mlr_family.h"

#include <QDate>
#include <cctype>
#include <cmath>

#include "foundation/codec.h"
#include "foundation/hex_nmea.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/trace.h"
#include "instruments/drivers/como_driver.h"
#include "instruments/drivers/competino_common.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/mlr24_driver.h"
#include "instruments/drivers/skytraxx1_driver.h"
#include "instruments/transport/instrument_trace.h"
#include "instruments/transport/serial_parameters.h"
#include "tracks/igc_records.h"

namespace vs {

namespace {

InstrumentLogSink& mlrLog() {
    static InstrumentLogSink sink;
    return sink;
}

void logLine(const QString& line, const QString& kind) {
    if (mlrLog()) mlrLog()(line, kind);
}

qint32 bigEndian32(const QByteArray& bytes, int at) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<quint8>(bytes.at(at + i));
    return static_cast<qint32>(v);
}

bool isDataHeader(const QByteArray& b) {
    return b.size() >= 6 && static_cast<quint8>(b[0]) == 0x8B && b[2] == 'T' && b[3] == '\x01' && b[4] == '\0';
}

bool allHex(const QByteArray& text) {
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return !text.isEmpty();
}

}  // namespace

void setMlrProgramLog(InstrumentLogSink sink) { mlrLog() = std::move(sink); }

QString Mlr24Family::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14480);
}

void Mlr24Family::setupSerialParameters() {
    VarioMitGps::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->baudRate = 4800;
    p->dcbFlags = dcb::kDtrHandshake;
    p->receiveBufferSize = 4096;
    p->transmitBufferSize = 2048;
    p->readIntervalTimeout = 0;
    p->readTimeoutMultiplier = 500;
    p->readTimeoutConstant = 0;
    p->writeTimeoutMultiplier = 500;
    p->writeTimeoutConstant = 0;
}

// ---- requests ------------------------------------------------------------------------------

void Mlr24Family::setLineSpeed(quint32 baud, bool store) {
    if (store && serialParameters()) serialParameters()->baudRate = baud;
    if (!serialDevice()) return;
    serialDevice()->setBaud(baud);
    // A refused speed is the port's to report; the request goes out all the same.
    serialDevice()->setProtocol();
}

bool Mlr24Family::writeRequest(const QByteArray& text) {
    if (instrumentTrace().serialComm) emitTraceLine(QStringLiteral("MLR > ") + QString::fromLatin1(text.trimmed()));
    return sendString(text);
}

void Mlr24Family::requestStopTransmission() {
    if (!serialDevice()) return;
    serialDevice()->flush();
    setLineSpeed(serialParameters() ? static_cast<quint32>(serialParameters()->baudRate) : 4800);
    writeRequest(kStopTransmission);
}

void Mlr24Family::requestDeviceInfo() {
    requestStopTransmission();
    if (!serialDevice()) return;
    serialDevice()->flush();
    setLineSpeed(serialParameters() ? static_cast<quint32>(serialParameters()->baudRate) : 4800);
    writeRequest(kDeviceInfo);
}

void Mlr24Family::requestFlightMemory() {
    writeRequest(kFlightMemory);
    setLineSpeed(kDumpBaud);
}

// ---- track packets -------------------------------------------------------------------------

bool Mlr24Family::packetComplete(const QByteArray& bytes) {
    if (!bytes.endsWith("\r\n")) return false;
    if (!isDataHeader(bytes)) return true;
    const int n = static_cast<quint8>(bytes[5]);
    return bytes.size() - 2 >= 6 + kPointLength * n;
}

QString Mlr24Family::mlr2Igc(const QByteArray& packet, bool appendDate) {
    if (packet.size() < 2) return {};
    const QByteArray p = packet.chopped(2);
    if (p.size() < 4 || static_cast<quint8>(p[0]) != 0x8B || p[2] != 'T' || p[3] != '\x01') return {};
    if (p.contains("FIN") || p.contains("DEBUT")) return {};
    if (p.size() < 6 || p[4] != '\0') return {};
    const int n = static_cast<quint8>(p[5]);
    QString out;
    for (int j = 0; j < n; ++j) {
        const int at = 6 + j * kPointLength;
        // A record cut short by a stray line end would decode as a wrong fix.
        if (at + kPointLength > p.size()) break;
        const QString record = mlrPoint2IgcBRecord(p.mid(at, kPointLength), false, appendDate);
        if (!record.isEmpty()) out += record + QStringLiteral("\r\n");
    }
    return out;
}

QString Mlr24Family::mlrPoint2IgcBRecord(const QByteArray& point, bool dateOnly, bool appendDate) {
    if (point.isEmpty()) {
        logLine(QStringLiteral("Warnung: leerer MLR-Punkt übergeben"), QStringLiteral("-"));
        return {};
    }
    QByteArray p = point;
    if (p.size() > kPointLength) {
        logLine(QStringLiteral("Warnung: zu langer MLR-Punkt übergeben (") + QString::number(p.size()) +
                    QLatin1Char(')'),
                QStringLiteral("-"));
        p.truncate(kPointLength);
    }
    if (mlrLog()) logLine(QString::fromLatin1(p.toHex().toUpper()), QStringLiteral("-"));
    if (p.size() < kPointLength) return {};
    const qint32 seconds = bigEndian32(p, 2);
    const qint32 days = seconds / 86400;
    const QDate date = QDate(1980, 1, 6).addDays(days);
    if (dateOnly) return date.toString(QStringLiteral("yyyyMMdd"));
    const quint32 decimetres = (static_cast<quint32>(static_cast<quint8>(p[14])) << 16) |
                               (static_cast<quint32>(static_cast<quint8>(p[15])) << 8) | static_cast<quint8>(p[16]);
    qint32 altitude = static_cast<qint32>(decimetres / 10);
    if (altitude > 32768) altitude = 0;
    const double latitude = bigEndian32(p, 6) * 360.0 / 4294967296.0;
    const double longitude = bigEndian32(p, 10) * 360.0 / 4294967296.0;
    const qint32 timeOfDay = seconds - days * 86400;
    QString record;
    if (timeOfDay >= 0)
        record = makeBRecord(latitude, longitude, altitude,
                             TimeBuilder::textOf(timeOfDay / 3600, (timeOfDay / 60) % 60, timeOfDay % 60),
                             QStringLiteral("A"), 0);
    else
        logLine(QString::number(latitude, 'f', 5).rightJustified(10) + QString::number(longitude, 'f', 5).rightJustified(10) +
                    QString::number(altitude).rightJustified(6) + QString::number(seconds).rightJustified(10) +
                    QString::number(days).rightJustified(10),
                QStringLiteral("e"));
    if (!record.isEmpty() && appendDate) record += QLatin1Char('|') + date.toString(QStringLiteral("yyyyMMdd"));
    return record;
}

bool Mlr24Family::answerChecksumOk(const QByteArray& sentence) {
    const qsizetype star = sentence.lastIndexOf('*');
    const qsizetype dollar = sentence.indexOf('$');
    if (star < 0 || dollar < 0 || dollar > star) return true;
    const QByteArray given = sentence.mid(star + 1).trimmed().toUpper();
    if (!allHex(given)) return true;
    QByteArray computed;
    if (given.size() == 2) {
        quint8 x = 0;
        for (qsizetype i = dollar + 1; i < star; ++i) x ^= static_cast<quint8>(sentence[i]);
        computed = QByteArray::number(x, 16).rightJustified(2, '0').toUpper();
    } else if (given.size() == 4) {
        quint32 sum = 0;
        for (qsizetype i = dollar; i < star; ++i) sum += static_cast<quint8>(sentence[i]);
        computed = QByteArray::number(sum & 0xFFFF, 16).rightJustified(4, '0').toUpper();
    } else {
        return true;  // a form we cannot check
    }
    if (computed == given) return true;
    if (instrumentTrace().serialComm || instrumentTrace().allVarios)
        emitTraceLine(QStringLiteral("checksum error: ") + QString::fromLatin1(sentence.trimmed()));
    return instrumentTrace().lenientChecksums;
}

QByteArray mlrWaypointSentence(double latitude, double longitude, const QString& name, const QString& altitude) {
    return pbrSentence(QStringLiteral("$GPWPL,") + ddmmText(latitude, 8) +
                       (latitude < 0 ? QStringLiteral(",S,") : QStringLiteral(",N,")) + ddmmText(longitude, 9) +
                       (longitude < 0 ? QStringLiteral(",W,") : QStringLiteral(",E,")) + pbrFieldText(name) +
                       QLatin1Char(',') + altitude);
}

void registerMlrDrivers() {
    registerDriverClass<Mlr24Family>("MLR24_FAMILY", "VARIOMITGPS");
    registerDriverClass<Como>("COMO", "MLR24_FAMILY");
    registerDriverClass<Mlr24>("MLR24", "MLR24_FAMILY");
    registerDriverClass<Skytraxx1>("SKYTRAXX", "MLR24_FAMILY");
}

}  // namespace vs
