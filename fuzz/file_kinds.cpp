// fuzz-libs: lb_foundation
// fuzz-seeds: tests/data/igc
// fuzz-options: -max_len=8192
//
// The quick tests of what a file is, made before it is read: the date and first fix time of
// an IGC file, the IGC date line, the logbook and FlyChart tests. Any bytes give an answer of
// the documented form or none.

#include <QDate>
#include <QString>
#include <QStringList>

#include "foundation/codec.h"
#include "foundation/file_kinds.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QByteArray bytes = vs::fuzz::bytes(data, size);
    const QString igc = vs::fuzz::writeScratchFile(QStringLiteral("flight.IGC"), bytes);
    const QString stamp = vs::getIgcTimeStamp(igc);
    if (!stamp.isEmpty()) {
        // "yyyymmddhh:mm:ss"
        if (stamp.size() != 16 || stamp[10] != QLatin1Char(':') || stamp[13] != QLatin1Char(':'))
            vs::fuzz::fail("IGC time stamp of another form");
        if (!QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd")).isValid())
            vs::fuzz::fail("IGC time stamp with a date that is none");
    }
    const QString text = vs::fromWin1252(bytes);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QDate date = vs::extractDateFromHfdte(line.trimmed());
        if (!date.isNull() && (date.year() < 1970 || date.year() > 2069))
            vs::fuzz::fail("IGC date line outside 1970-2069");
    }
    (void)vs::isLogbuchFile(vs::fuzz::writeScratchFile(QStringLiteral("book.XML"), bytes));
    (void)vs::isFlyChartFile(vs::fuzz::writeScratchFile(QStringLiteral("chart.txt"), bytes));
    (void)vs::isImageFile(text.left(64));
    return 0;
}
