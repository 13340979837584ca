// fuzz-libs: lb_instruments_filebased
// fuzz-options: -max_len=16384
//
// The flight list file the download program writes. Every flight line gets a file of its
// own, a plain file name: no flight may take another one's file, and no name may leave the
// download folder.

#include <QSet>
#include <QString>

#include "instruments/filebased/gpsdump_driver.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    // The first line doubles as the IGC code, which comes from the settings.
    const QString text = QString::fromLatin1(input);
    const QString code = text.section(QLatin1Char('\n'), 0, 0).left(8);
    const QList<GpsDumpFlight> flights = gpsDumpFlightList(text, code);
    qsizetype lines = 0;
    const QStringList all = gpsDumpListLines(text);
    for (qsizetype i = 1; i < all.size(); ++i)
        if (!all[i].trimmed().isEmpty()) ++lines;
    if (flights.size() != lines) fuzz::fail("a flight line without its flight");
    QSet<QString> names;
    for (const GpsDumpFlight& f : flights) {
        if (f.fileName.contains(QLatin1Char('/')) || f.fileName.contains(QLatin1Char('\\')) ||
            f.fileName.startsWith(QLatin1Char('.')))
            fuzz::fail("a file name that leaves the download folder");
        if (names.contains(f.fileName.toUpper())) fuzz::fail("two flights share one file");
        names.insert(f.fileName.toUpper());
    }
    return 0;
}
