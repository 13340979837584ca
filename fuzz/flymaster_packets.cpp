// fuzz-libs: lb_instruments_drivers
// fuzz-options: -max_len=4096
//
// Bytes of a Flymaster track download fed one at a time to the binary packet, as the driver
// does: a packet is valid only at its exact length with its checksum, a valid one gives B
// records of 35 characters (or empty ones) and is consumed, and a packet that can never
// become valid is dropped, so none grows beyond its announced length. The input also names a
// place whose upload sentence must stay one sentence with its fields and checksum.

#include <QByteArray>
#include <QStringList>
#include <QtEndian>

#include "foundation/codec.h"
#include "instruments/drivers/flymaster_driver.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/transport/flymaster_binary_packet.h"
#include "support/fuzz_support.h"

namespace {

void checkRecords(const QString& records) {
    if (!records.isEmpty() && !records.endsWith(QStringLiteral("\r\n"))) vs::fuzz::fail("records without a line end");
    const QStringList lines = records.split(QStringLiteral("\r\n"));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QString& line = lines[i];
        if (!line.isEmpty() && (line.size() != 35 || !line.startsWith(QLatin1Char('B')))) vs::fuzz::fail("a malformed B record");
    }
}

void checkSentence(const QByteArray& sentence) {
    if (!sentence.startsWith("$PFMWPR,") || !sentence.endsWith("\r\n")) vs::fuzz::fail("sentence frame");
    const QByteArray body = sentence.chopped(2);
    if (body.count('$') != 1 || body.count('*') != 1 || body.contains('\r') || body.contains('\n'))
        vs::fuzz::fail("a name broke into the sentence");
    const qsizetype star = body.indexOf('*');
    quint8 sum = 0;
    for (qsizetype i = 1; i < star; ++i) sum ^= static_cast<quint8>(body[i]);
    if (body.mid(star + 1) != QByteArray::number(sum, 16).rightJustified(2, '0').toUpper()) vs::fuzz::fail("checksum");
    if (body.left(star).count(',') != 8) vs::fuzz::fail("fields shifted");
    for (const char c : body)
        if (static_cast<quint8>(c) > 0x7E) vs::fuzz::fail("a byte beyond ASCII");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    resetFlymasterTrackState();

    FlymasterBinaryModePacket packet;
    for (const char byte : input) {
        packet.addData(QByteArray(1, byte));
        const int n = packet.expectedLength();
        const qsizetype held = packet.content().size();
        if (packet.complete() && held < n + 2) fuzz::fail("complete too early");
        if (packet.valid()) {
            if (held != n + 4 || packet.cargo().size() != n || packet.broken()) fuzz::fail("valid at the wrong length");
            QString records;
            packet.updateIgcRecords(records);
            checkRecords(records);
            if (!packet.done() && !packet.content().isEmpty()) fuzz::fail("a valid packet was not consumed");
        }
        if (packet.done() || packet.broken()) packet.clear();
        if (packet.content().size() > 259) fuzz::fail("a packet grew beyond any length");
    }

    auto place = std::make_shared<Location>();
    place->name = size % 2 ? fromWin1252(input.left(80)) : QString::fromUtf8(input.left(80));
    place->area = fromWin1252(input.mid(80, 8));
    place->breite = input.size() >= 4 ? static_cast<qint32>(qFromBigEndian<quint32>(input.constData())) % 9000001 : 0;
    place->laenge = input.size() >= 8 ? static_cast<qint32>(qFromBigEndian<quint32>(input.constData() + 4)) % 18000001 : 0;
    place->hoehe = input.size() >= 10 ? static_cast<qint16>(qFromBigEndian<quint16>(input.constData() + 8)) : 0;
    FlymasterB1Nav driver(true);
    checkSentence(driver.location2WaypointSequence(LocationUploadPlace(place)));
    return 0;
}
