// fuzz-libs: lb_persistence
// fuzz-seeds:
// fuzz-options: -max_len=8192
//
// The dBASE header reader: on a buffer through the plain readers, and on a file through the
// table object. Any bytes give values within what the bytes hold.

#include <QBuffer>
#include <QString>

#include "persistence/dbf_header.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    QByteArray bytes = vs::fuzz::bytes(data, size);
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        (void)vs::lsLastRec(buffer);
        (void)vs::lsLUpdate(buffer);
        const int header = vs::lsHeader(buffer);
        (void)vs::lsRecSize(buffer);
        const int count = vs::lsFCount(buffer);
        const QList<vs::DbfField> fields = vs::lsDbStruct(buffer);
        (void)vs::lsMemoType(buffer);
        // Descriptors lie inside the declared header and inside the bytes.
        if (fields.size() != count) vs::fuzz::fail("field list and field count differ");
        if (count > 0 &&
            (32 + 32 * qint64(count) > header || 32 + 32 * qint64(count) > qint64(size)))
            vs::fuzz::fail("descriptors counted beyond the header or the bytes");
    }
    const QString file = vs::fuzz::writeScratchFile(QStringLiteral("TABLE.DBF"), bytes);
    vs::LowLevelDbf table(file);
    if (!table.open()) vs::fuzz::fail("the table did not open");
    (void)table.sizeOk();
    (void)table.lastUpdate();
    (void)table.memoType();
    const int count = table.fCount();
    // Each look-up reads the descriptors afresh: the edges are enough.
    for (int position : {0, 1, count, count + 1}) {
        (void)table.fieldName(position);
        for (int kind = 0; kind <= 5; ++kind) (void)table.fieldInfo(kind, position);
    }
    return 0;
}
