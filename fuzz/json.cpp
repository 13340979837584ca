// fuzz-libs: lb_persistence
// fuzz-seeds: shared:openair
//
// JSON text, as servers answer and metadata lines carry it: the tolerant reader takes any
// text, and what it read is written as JSON that reads back to the same content.

#include <QString>

#include "persistence/json.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QString text = QString::fromUtf8(vs::fuzz::bytes(data, size));
    vs::Json json;
    json.read(text);
    (void)json.asRawString();
    (void)json.getDeep(QStringLiteral("a:b"));
    for (int i = 1; i <= json.count(); ++i) (void)json.getByIndex(i);
    const QString written = json.getString(QString());
    if (written.isEmpty()) return 0;
    vs::Json again;
    if (!again.read(written)) vs::fuzz::fail("the JSON written does not read back soundly");
    if (again.getString(QString()) != written)
        vs::fuzz::fail("the JSON written reads back to other content");
    return 0;
}
