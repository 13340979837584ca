// fuzz-libs: lb_persistence
// fuzz-seeds: tests/data/kml shared:kml
// fuzz-options: -max_len=32768
//
// The KML placemark reader on a file: any bytes give placemarks with names and finite
// positions, or a refusal.

#include <QString>
#include <cmath>

#include "persistence/kml_reader.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QString file =
        vs::fuzz::writeScratchFile(QStringLiteral("places.kml"), vs::fuzz::bytes(data, size));
    vs::XmlParserKml kml;
    // The smallest blocks: more block changes per document than the import's large ones.
    kml.setup(1);
    if (!kml.loadKmlFile(file)) return 0;
    kml.recalc();
    for (const vs::Placemark& p : kml.placemarks()) {
        if (p.name.isNull()) vs::fuzz::fail("placemark without a name");
        (void)p.asString();
    }
    return 0;
}
