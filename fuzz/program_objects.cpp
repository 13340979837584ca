// fuzz-libs: lb_app lb_logbook
// fuzz-seeds: tests/data/xml
// fuzz-options: -max_len=16384 -detect_leaks=0
//
// The object reader with the program's own classes: logbooks, flights, raw flights,
// barograms, thermals, settings. Any object text gives objects whose deserialize() has
// coped with what the fields hold, or nothing.
//
// Leaks are not checked here: the classes hold owning references and values of any kind,
// so a file can make an object own itself (references back to an object resolve by design)
// and leak it; the object_reader target checks the reader's own memory use with classes
// whose cycles it breaks.

#include <QString>

#include "app/config.h"
#include "foundation/codec.h"
#include "logbook/flight.h"
#include "persistence/object_reader.h"
#include "support/fuzz_support.h"

// Turns the leak checker off for this executable, also at exit.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    static const bool registered = [] {
        vs::registerAppClasses();
        vs::registerLogbookClasses();
        return true;
    }();
    (void)registered;
    const QByteArray bytes = vs::fuzz::bytes(data, size);
    const QString file = vs::fuzz::writeScratchFile(QStringLiteral("objects.xml"), bytes);
    if (const vs::ObjectPtr object = vs::objectFromXmlSerializedFile(file)) {
        (void)object->asString();
        (void)vs::safeClone(object);
    }
    (void)vs::arrayFromXmlSerializedString(vs::fromWin1252(bytes), false);
    return 0;
}
