/*
 * Builds dBASE table files byte by byte in a temporary directory and checks what LowLevelDbf
 * answers about them. Free helpers assemble the header from a field list, and the fixture adds
 * records and an end marker and writes the result to disk. The tests then open that file by name
 * and compare record count, date, field list, memo kind and size check with the values put in.
 * Later tests cut the header short or store false lengths and counts in it, to pin down which
 * answers remain and where the field list stops.
 */
#include "persistence/dbf_header.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace vs {
namespace {

// One column of a test table. Length and decimals end up in one byte each of the descriptor, so
// they must lie between 0 and 255.
struct FieldSpec {
    QByteArray name;
    char type;
    int length;
    int decimals;
};

// Lowest byte first, cut to the given width: le(97, 2) gives 0x61 0x00. Higher bytes are dropped
// without notice.
QByteArray le(quint32 value, int width) {
    QByteArray bytes;
    for (int i = 0; i < width; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

QByteArray descriptor(const FieldSpec& f) {
    QByteArray block(32, '\0');
    // The replaced span is as long as the name itself, so the block stays 32 bytes and zeros pad
    // the name up to the type letter at offset 11.
    block.replace(0, f.name.size(), f.name);
    block[11] = f.type;
    block[16] = static_cast<char>(f.length);
    block[17] = static_cast<char>(f.decimals);
    return block;
}

// A table header as dBASE writes it: 32 bytes, the descriptors, the 0x0D terminator.
QByteArray dbfHeader(const QList<FieldSpec>& fields, quint32 records, int recSize,
                     unsigned char version = 0x03, QByteArray date = QByteArray("\x7C\x05\x03")) {
    QByteArray bytes(32, '\0');
    bytes[0] = static_cast<char>(version);
    bytes.replace(1, 3, date);
    bytes.replace(4, 4, le(records, 4));
    // For two fields this stores 32 + 64 + 1 = 97, the offset of the first record. Tests that need
    // a false length overwrite these two bytes afterwards.
    bytes.replace(8, 2, le(32 + 32 * fields.size() + 1, 2));
    // Taken from the caller and not added up from the fields, so a test can store a record size
    // that disagrees with them.
    bytes.replace(10, 2, le(recSize, 2));
    for (const FieldSpec& f : fields) bytes += descriptor(f);
    bytes += '\x0D';
    return bytes;
}

// A record of these takes 1 byte for the deletion flag plus 30 plus 10, which is the 41 used as
// record size below.
const QList<FieldSpec> kTwoFields = {{"NAME", 'C', 30, 0}, {"PRICE", 'N', 10, 2}};

class DbfHeaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    // Opening with WriteOnly truncates, so a test can write the same name again to replace the
    // table. The return type is void because the ASSERT macros require it.
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A table of `records` records of the two fields (41 bytes each) with end marker.
    QByteArray table(quint32 records) {
        // The total is 97 + 41 * records + 1 bytes, so three records make a file of 221 bytes.
        QByteArray bytes = dbfHeader(kTwoFields, records, 41);
        bytes += QByteArray(41 * records, ' ');
        bytes += '\x1A';
        return bytes;
    }

    // The fixture is built anew for each test, so tables from one test are not seen by another.
    // The directory is deleted with the fixture.
    QTemporaryDir dir_;
};

TEST_F(DbfHeaderTest, ReadsTheHeader) {
    write(QStringLiteral("SHOP.DBF"), table(3));
    LowLevelDbf dbf(path(QStringLiteral("SHOP")));
    ASSERT_TRUE(dbf.open());
    EXPECT_EQ(dbf.lastRec(), 3);
    // The year byte counts from 1900: 0x7C is 124, giving 2024, followed by month 5 and day 3.
    EXPECT_EQ(dbf.lastUpdate(), QDate(2024, 5, 3));
    EXPECT_EQ(dbf.header(), 97);
    EXPECT_EQ(dbf.recSize(), 41);
    EXPECT_EQ(dbf.fCount(), 2);
    EXPECT_EQ(dbf.dbStruct(),
              (QList<DbfField>{{QStringLiteral("NAME"), QStringLiteral("C"), 30, 0},
                               {QStringLiteral("PRICE"), QStringLiteral("N"), 10, 2}}));
    EXPECT_EQ(dbf.memoType(), QString());
    EXPECT_TRUE(dbf.sizeOk());
}

TEST_F(DbfHeaderTest, FieldNameAndFieldInfoByPosition) {
    write(QStringLiteral("SHOP.DBF"), table(0));
    LowLevelDbf dbf(path(QStringLiteral("shop")));
    ASSERT_TRUE(dbf.open());
    EXPECT_EQ(dbf.fieldName(1), QStringLiteral("NAME"));
    EXPECT_EQ(dbf.fieldName(2), QStringLiteral("PRICE"));
    EXPECT_EQ(dbf.fieldName(0), QString());
    EXPECT_EQ(dbf.fieldName(3), QString());
    // The first argument picks the attribute (1 name, 2 type, 3 length, 4 decimals) and the second
    // the field, counted from 1. A position or attribute out of range gives an invalid QVariant,
    // which a caller can tell apart from a length of 0 or an empty text.
    EXPECT_EQ(dbf.fieldInfo(1, 2), QVariant(QStringLiteral("PRICE")));
    EXPECT_EQ(dbf.fieldInfo(2, 2), QVariant(QStringLiteral("N")));
    EXPECT_EQ(dbf.fieldInfo(3, 1), QVariant(30));
    EXPECT_EQ(dbf.fieldInfo(4, 2), QVariant(2));
    EXPECT_FALSE(dbf.fieldInfo(3, 0).isValid());
    EXPECT_FALSE(dbf.fieldInfo(3, 3).isValid());
    EXPECT_FALSE(dbf.fieldInfo(0, 1).isValid());
    EXPECT_FALSE(dbf.fieldInfo(5, 1).isValid());
}

TEST_F(DbfHeaderTest, NameIsUpperCasedAndGetsTheExtension) {
    write(QStringLiteral("CUSTOMERS.DBF"), table(1));
    write(QStringLiteral("A.DBF"), table(2));
    EXPECT_TRUE(LowLevelDbf(path(QStringLiteral("customers"))).open());
    // The extension is already there and a blank follows it; the name must still lead to A.DBF,
    // without a second extension.
    LowLevelDbf a(path(QStringLiteral("a.dbf ")));
    ASSERT_TRUE(a.open());
    EXPECT_EQ(a.lastRec(), 2);
    // A name differing only in case also finds a lower-case file on disk.
    write(QStringLiteral("lower.dbf"), table(4));
    LowLevelDbf lower(path(QStringLiteral("Lower")));
    ASSERT_TRUE(lower.open());
    EXPECT_EQ(lower.lastRec(), 4);
}

TEST_F(DbfHeaderTest, MissingFileAnswersNotOpenValues) {
    LowLevelDbf dbf(path(QStringLiteral("nothere")));
    EXPECT_FALSE(dbf.open());
    EXPECT_EQ(dbf.lastRec(), 0);
    EXPECT_TRUE(dbf.lastUpdate().isNull());
    EXPECT_EQ(dbf.header(), 0);
    EXPECT_EQ(dbf.recSize(), 0);
    EXPECT_EQ(dbf.fCount(), 0);
    EXPECT_TRUE(dbf.dbStruct().isEmpty());
    EXPECT_EQ(dbf.memoType(), QString());
    EXPECT_FALSE(dbf.sizeOk());
    EXPECT_EQ(dbf.fieldName(1), QString());
    LowLevelDbf empty;
    EXPECT_FALSE(empty.open());
    // Opening for exclusive use never creates the file.
    EXPECT_FALSE(LowLevelDbf(path(QStringLiteral("nothere")), true).open());
    // Looks for the upper-cased name with extension, because that is the name under which a
    // created table would appear.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("NOTHERE.DBF"))));
}

TEST_F(DbfHeaderTest, SizeTestAllowsTheEndMarkerOrItsAbsence) {
    // 10 records of 50 bytes behind a header of 97 bytes.
    QByteArray bytes = dbfHeader(kTwoFields, 10, 50);
    ASSERT_EQ(bytes.size(), 97);
    bytes += QByteArray(500, ' ');
    for (int size : {597, 598, 599, 596}) {
        // The table is 597 bytes without a marker. Size 596 cuts the last record short, while 598
        // and 599 are padded with one and two 0x1A bytes.
        QByteArray sized = bytes.left(qMin<qsizetype>(size, bytes.size()));
        sized += QByteArray(size - sized.size(), '\x1A');
        write(QStringLiteral("T.DBF"), sized);
        LowLevelDbf dbf(path(QStringLiteral("T")));
        // Expected is 97 + 10 * 50 = 597, or one more for the marker. The 50 comes from the
        // header, although the fields add up to 41. No open() call is needed before asking.
        EXPECT_EQ(dbf.sizeOk(), size == 597 || size == 598) << size;
    }
}

TEST_F(DbfHeaderTest, MemoKindFromTheVersionByte) {
    const QList<QPair<unsigned char, QString>> cases = {{0x03, QString()},
                                                        {0x83, QStringLiteral("DBT")},
                                                        {0x8B, QStringLiteral("DBT")},
                                                        {0xF5, QStringLiteral("FPT")},
                                                        {0xF7, QStringLiteral("FPT")},
                                                        {0x30, QString()}};
    for (const auto& [version, kind] : cases) {
        write(QStringLiteral("M.DBF"), dbfHeader(kTwoFields, 0, 41, version));
        LowLevelDbf dbf(path(QStringLiteral("M")));
        EXPECT_EQ(dbf.memoType(), kind) << int(version);
    }
}

TEST_F(DbfHeaderTest, InvalidUpdateBytesGiveTheEmptyDate) {
    write(QStringLiteral("D.DBF"),
          dbfHeader(kTwoFields, 0, 41, 0x03, QByteArray("\x7C\x0D\x01", 3)));
    EXPECT_TRUE(LowLevelDbf(path(QStringLiteral("D"))).lastUpdate().isNull());
    write(QStringLiteral("D.DBF"),
          dbfHeader(kTwoFields, 0, 41, 0x03, QByteArray("\x7C\x02\x1E", 3)));
    EXPECT_TRUE(LowLevelDbf(path(QStringLiteral("D"))).lastUpdate().isNull());
}

TEST_F(DbfHeaderTest, BlankTypeLetterIsEmpty) {
    write(QStringLiteral("B.DBF"), dbfHeader({{"ODD", ' ', 5, 0}}, 0, 5));
    LowLevelDbf dbf(path(QStringLiteral("B")));
    // A blank type gives a valid QVariant holding an empty string, not the invalid one returned
    // for a position out of range.
    EXPECT_EQ(dbf.fieldInfo(2, 1), QVariant(QString()));
    EXPECT_EQ(dbf.fieldName(1), QStringLiteral("ODD"));
}

TEST_F(DbfHeaderTest, CloseTwiceAndThenDestroy) {
    write(QStringLiteral("C.DBF"), table(1));
    LowLevelDbf dbf(path(QStringLiteral("C")));
    ASSERT_TRUE(dbf.open());
    dbf.close();
    // After close() the object stays closed: open() reports false and does not reopen the file,
    // and the counts fall back to 0. A second close() and the destructor must cope with that
    // state.
    EXPECT_FALSE(dbf.open());
    EXPECT_EQ(dbf.lastRec(), 0);
    dbf.close();
    EXPECT_FALSE(dbf.open());
}

TEST_F(DbfHeaderTest, ExclusiveOpenLocksOutASecondExclusiveOpen) {
    write(QStringLiteral("X.DBF"), table(1));
    {
        // The inner block ends the life of the first object, and its destructor must release the
        // lock. Otherwise the exclusive open after the block would fail.
        LowLevelDbf first(path(QStringLiteral("X")), true);
        ASSERT_TRUE(first.open());
        EXPECT_EQ(first.lastRec(), 1);
        EXPECT_FALSE(LowLevelDbf(path(QStringLiteral("X")), true).open());
    }
    EXPECT_TRUE(LowLevelDbf(path(QStringLiteral("X")), true).open());
}

// Damaged and hostile headers: the answers stay within the bytes that exist.
TEST_F(DbfHeaderTest, CutOffHeader) {
    const QByteArray full = table(2);
    write(QStringLiteral("H.DBF"), full.left(6));  // version, date, half the record count
    LowLevelDbf dbf(path(QStringLiteral("H")));
    ASSERT_TRUE(dbf.open());
    EXPECT_EQ(dbf.lastUpdate(), QDate(2024, 5, 3));
    // The two count bytes present are 02 00, yet the answer is 0 and not 2: a number that is only
    // partly there is not used.
    EXPECT_EQ(dbf.lastRec(), 0);
    EXPECT_EQ(dbf.header(), 0);
    EXPECT_EQ(dbf.recSize(), 0);
    EXPECT_EQ(dbf.fCount(), 0);
    EXPECT_TRUE(dbf.dbStruct().isEmpty());
    EXPECT_FALSE(dbf.sizeOk());

    // Cut inside the second descriptor: only the whole first one counts.
    write(QStringLiteral("H.DBF"), full.left(32 + 32 + 20));
    LowLevelDbf cut(path(QStringLiteral("H")));
    EXPECT_EQ(cut.fCount(), 1);
    EXPECT_EQ(cut.fieldName(1), QStringLiteral("NAME"));
    EXPECT_EQ(cut.fieldName(2), QString());
}

TEST_F(DbfHeaderTest, MissingTerminatorEndsAtTheHeaderOrTheFile) {
    // Header length and the terminator lost; the records follow the descriptors directly.
    QByteArray bytes = dbfHeader(kTwoFields, 40, 32);
    bytes.chop(1);
    bytes.replace(8, 2, le(96, 2));
    // Each record is as long as a descriptor and contains no 0x0D, so a reader running past byte
    // 96 would take the 40 records for 40 more fields.
    bytes += QByteArray(40 * 32, 'x');
    write(QStringLiteral("N.DBF"), bytes);
    LowLevelDbf dbf(path(QStringLiteral("N")));
    EXPECT_EQ(dbf.fCount(), 2);
    EXPECT_EQ(dbf.dbStruct().size(), 2);

    // A header length far beyond the file: the list ends with the file.
    bytes = dbfHeader(kTwoFields, 0, 41);
    bytes.chop(1);
    bytes.replace(8, 2, le(0xFFFF, 2));
    write(QStringLiteral("N.DBF"), bytes);
    LowLevelDbf beyond(path(QStringLiteral("N")));
    // The stored length is reported as it stands, even though the file has only 96 bytes; the
    // field list and the size check are what take the real size into account.
    EXPECT_EQ(beyond.header(), 0xFFFF);
    EXPECT_EQ(beyond.fCount(), 2);
    EXPECT_FALSE(beyond.sizeOk());
}

TEST_F(DbfHeaderTest, LargeFileWithoutTerminatorIsBoundedByTheHeaderLength) {
    // A megabyte of non-terminator bytes behind a header that claims the largest length.
    QByteArray bytes = dbfHeader({}, 0, 1);
    bytes.chop(1);
    bytes.replace(8, 2, le(0xFFFF, 2));
    bytes += QByteArray(1 << 20, 'F');
    write(QStringLiteral("L.DBF"), bytes);
    LowLevelDbf dbf(path(QStringLiteral("L")));
    // (65535 - 32) / 32 is 2046 whole descriptors. Reading on to the end of the file would give
    // 32768.
    EXPECT_EQ(dbf.fCount(), (0xFFFF - 32) / 32);
    EXPECT_EQ(dbf.dbStruct().size(), (0xFFFF - 32) / 32);
}

TEST_F(DbfHeaderTest, HugeCountsDoNotOverflowTheSizeTest) {
    QByteArray bytes = dbfHeader(kTwoFields, 0xFFFFFFFFu, 0xFFFF);
    write(QStringLiteral("O.DBF"), bytes);
    LowLevelDbf dbf(path(QStringLiteral("O")));
    // The count is unsigned and needs more than 32 signed bits. Multiplied by 65535 it gives about
    // 281 trillion, so the size test has to calculate in 64 bits to see that this 97-byte file is
    // too small.
    EXPECT_EQ(dbf.lastRec(), 4294967295LL);
    EXPECT_EQ(dbf.recSize(), 0xFFFF);
    EXPECT_FALSE(dbf.sizeOk());
}

}  // namespace
}  // namespace vs
