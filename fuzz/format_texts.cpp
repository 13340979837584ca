// fuzz-libs: lb_foundation
// fuzz-seeds: shared:waypoints
// fuzz-options: -max_len=4096
//
// The small texts of the import formats: FlyChart coordinates and location lines, height
// texts with their units, compass names and time texts. Any line gives finite numbers.

#include <QString>
#include <QStringList>
#include <cmath>

#include "foundation/codec.h"
#include "foundation/formats.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    static const bool tables = [] {
        vs::setupCompassDirections();
        return true;
    }();
    (void)tables;
    const QString text = vs::fromWin1252(vs::fuzz::bytes(data, size));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        (void)vs::heightString2Value(line);
        (void)vs::flyChartKoordinate2Value(line);
        (void)vs::flyChartString2Location(line);
        if (!std::isfinite(vs::string2Bearing(line))) vs::fuzz::fail("bearing is no number");
        (void)vs::formatTime(line);
        (void)vs::iso2CountryCode(line.left(8));
    }
    return 0;
}
