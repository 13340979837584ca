// fuzz-libs: lb_online
// fuzz-seeds: tests/data/online
//
// The contest server's flight-list page as it comes over the network: any bytes give rows
// of the reference layout or none, each with a flight number behind its scrambled id.

#include <QDate>
#include <QVariantList>

#include "foundation/scrambler.h"
#include "online/contest_server.h"
#include "online/url_fetch.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QByteArray input = vs::fuzz::bytes(data, size);
    for (const QVariantList& row : vs::parseDhvFlightList(vs::answerText(input))) {
        if (row.size() != 10) vs::fuzz::fail("a reference row without ten values");
        const QString number = vs::entkrypt(row[9].toString(), vs::referenceKey());
        bool digits = !number.isEmpty();
        for (const QChar c : number)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits) vs::fuzz::fail("a row whose id is no flight number");
        if (row[5].toInt() < 0) vs::fuzz::fail("negative minutes");
        if (row[3].toString() != QStringLiteral("?")) vs::fuzz::fail("landing place made up");
    }
    return 0;
}
