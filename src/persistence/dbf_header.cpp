#include "persistence/dbf_header.h"

#include <sys/file.h>

#include <QDir>
#include <QFileInfo>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/trace.h"

namespace vs {

namespace {

constexpr qint64 kDescriptorStart = 32;
constexpr qint64 kDescriptorSize = 32;
constexpr char kTerminator = 0x0D;

// Exactly `count` bytes at `offset`, or empty when the file ends first.
QByteArray readAt(QIODevice& table, qint64 offset, qint64 count) {
    if (!table.seek(offset)) return {};
    QByteArray bytes = table.read(count);
    if (bytes.size() != count) {
        VS_TRACE(QStringLiteral("DBF header cut short"), offset, count);
        return {};
    }
    return bytes;
}

unsigned byteAt(const QByteArray& bytes, int i) {
    return static_cast<unsigned char>(bytes[i]);
}

unsigned littleEndian(const QByteArray& bytes) {
    unsigned value = 0;
    for (int i = bytes.size() - 1; i >= 0; --i) value = (value << 8) | byteAt(bytes, i);
    return value;
}

DbfField fieldOf(const QByteArray& block) {
    DbfField field;
    QByteArray name = block.left(11);
    const int zero = name.indexOf('\0');
    if (zero >= 0) name.truncate(zero);
    field.name = fromWin1252(name);
    const char type = block[11];
    if (type != ' ' && type != '\0') field.type = fromWin1252(QByteArray(1, type));
    field.length = static_cast<int>(byteAt(block, 16));
    field.decimals = static_cast<int>(byteAt(block, 17));
    return field;
}

// The name as the table's name: trailing blanks cut, file name upper case, ".DBF" added.
QString tableName(const QString& fileName) {
    QString name = fileName;
    while (name.endsWith(QLatin1Char(' '))) name.chop(1);
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    name = name.left(slash + 1) + name.mid(slash + 1).toUpper();
    if (!name.endsWith(QLatin1String(".DBF"))) name += QLatin1String(".DBF");
    return name;
}

// The file on disk for a table name: the name itself, else the one entry of its folder
// that matches it regardless of letter case (table names are case-blind where they come
// from).
QString fileOnDisk(const QString& name) {
    const QFileInfo info(name);
    if (info.exists()) return name;
    const QDir dir = info.dir();
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return name;
}

}  // namespace

qint64 lsLastRec(QIODevice& table) {
    VS_SCOPE("LSLASTREC");
    const QByteArray bytes = readAt(table, 4, 4);
    return bytes.isEmpty() ? 0 : static_cast<qint64>(littleEndian(bytes));
}

QDate lsLUpdate(QIODevice& table) {
    VS_SCOPE("LSLUPDATE");
    const QByteArray bytes = readAt(table, 1, 3);
    if (bytes.isEmpty()) return {};
    const QDate date(1900 + static_cast<int>(byteAt(bytes, 0)), static_cast<int>(byteAt(bytes, 1)),
                     static_cast<int>(byteAt(bytes, 2)));
    return date.isValid() ? date : QDate();
}

int lsHeader(QIODevice& table) {
    VS_SCOPE("LSHEADER");
    const QByteArray bytes = readAt(table, 8, 2);
    return bytes.isEmpty() ? 0 : static_cast<int>(littleEndian(bytes));
}

int lsRecSize(QIODevice& table) {
    VS_SCOPE("LSRECSIZE");
    const QByteArray bytes = readAt(table, 10, 2);
    return bytes.isEmpty() ? 0 : static_cast<int>(littleEndian(bytes));
}

int lsFCount(QIODevice& table) {
    VS_SCOPE("LSFCOUNT");
    // The descriptors belong to the header: without a terminator the list must not run on
    // into the records (or, with a damaged length, on through the whole file).
    const qint64 headerEnd = lsHeader(table);
    int count = 0;
    for (qint64 at = kDescriptorStart; at + kDescriptorSize <= headerEnd; at += kDescriptorSize) {
        if (!table.seek(at)) break;
        const QByteArray block = table.read(kDescriptorSize);
        if (block.size() < kDescriptorSize) break;
        if (block[0] == kTerminator) return count;
        ++count;
    }
    // A terminator inside a cut-off last block still ends the list properly.
    const QByteArray last = readAt(table, kDescriptorStart + count * kDescriptorSize, 1);
    if (last.isEmpty() || last[0] != kTerminator)
        VS_TRACE(QStringLiteral("DBF field list not terminated"), count);
    return count;
}

QList<DbfField> lsDbStruct(QIODevice& table) {
    VS_SCOPE("LSDBSTRUCT");
    const int count = lsFCount(table);
    QList<DbfField> fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QByteArray block =
            readAt(table, kDescriptorStart + i * kDescriptorSize, kDescriptorSize);
        if (block.isEmpty()) break;
        fields.append(fieldOf(block));
    }
    return fields;
}

QString lsMemoType(QIODevice& table) {
    VS_SCOPE("LSMEMOTYPE");
    const QByteArray bytes = readAt(table, 0, 1);
    if (bytes.isEmpty()) return {};
    switch (byteAt(bytes, 0)) {
        case 0x83:
        case 0x8B:
            return QStringLiteral("DBT");
        case 0xF5:
        case 0xF7:
            return QStringLiteral("FPT");
        default:
            return {};
    }
}

LowLevelDbf::LowLevelDbf(const QString& fileName, bool exclusive)
    : cFileName_(tableName(fileName)), lExclusive_(exclusive) {
    VS_SCOPE("LOWLEVELDBF:INIT");
    pHandle_.setFileName(fileOnDisk(cFileName_));
    if (!exclusive) {
        lOpen_ = pHandle_.open(QIODevice::ReadOnly);
        return;
    }
    // Linux has no exclusive open; an exclusive lock on the open file stands in for it.
    if (!pHandle_.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return;
    if (::flock(pHandle_.handle(), LOCK_EX | LOCK_NB) != 0) {
        VS_TRACE(cFileName_, QStringLiteral("is locked by another process"));
        pHandle_.close();
        return;
    }
    lOpen_ = true;
}

LowLevelDbf::~LowLevelDbf() {
    close();
}

QList<DbfField> LowLevelDbf::dbStruct() {
    return lOpen_ ? lsDbStruct(pHandle_) : QList<DbfField>();
}

int LowLevelDbf::fCount() {
    return lOpen_ ? lsFCount(pHandle_) : 0;
}

int LowLevelDbf::header() {
    return lOpen_ ? lsHeader(pHandle_) : 0;
}

qint64 LowLevelDbf::lastRec() {
    return lOpen_ ? lsLastRec(pHandle_) : 0;
}

QDate LowLevelDbf::lastUpdate() {
    return lOpen_ ? lsLUpdate(pHandle_) : QDate();
}

QString LowLevelDbf::memoType() {
    return lOpen_ ? lsMemoType(pHandle_) : QString();
}

int LowLevelDbf::recSize() {
    return lOpen_ ? lsRecSize(pHandle_) : 0;
}

bool LowLevelDbf::sizeOk() {
    if (!lOpen_) return false;
    // 64-bit: a hostile record count times the record length overflows 32 bits.
    const qint64 expected = qint64(recSize()) * lastRec() + header() + 1;
    const qint64 size = QFileInfo(pHandle_.fileName()).size();
    return size == expected || size == expected - 1;
}

void LowLevelDbf::close() {
    if (!lOpen_) return;
    pHandle_.close();
    lOpen_ = false;
}

QVariant LowLevelDbf::fieldInfo(int kind, int position) {
    const QList<DbfField> fields = dbStruct();
    if (position < 1 || position > fields.size()) return {};
    const DbfField& field = fields[position - 1];
    switch (kind) {
        case 1:
            return field.name;
        case 2:
            return field.type;
        case 3:
            return field.length;
        case 4:
            return field.decimals;
        default:
            return {};
    }
}

QString LowLevelDbf::fieldName(int position) {
    const QList<DbfField> fields = dbStruct();
    if (position < 1 || position > fields.size()) return {};
    return fields[position - 1].name;
}

}  // namespace vs
