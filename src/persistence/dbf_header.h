#pragma once
// The header of a dBASE table (".DBF") read straight from its bytes, without a database
// driver: record count, date of last update, header and record length, field descriptors,
// the kind of memo file that goes with the table, and a test of the file's size.
//
// Every read is bounded by the file and by the header length it declares, so a cut-off or
// damaged header yields zeros and empty values (and a trace line), never a read past the
// data or an allocation the file does not justify.

#include <QDate>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QVariant>

namespace vs {

// One field descriptor: name, type letter (empty for a blank type), length, decimals.
struct DbfField {
    QString name;
    QString type;
    int length = 0;
    int decimals = 0;
    bool operator==(const DbfField&) const = default;
};

// The plain readers: each positions the open table at its bytes and reads them afresh.
// A value whose bytes lie beyond the end of the file reads as 0 or empty.
qint64 lsLastRec(QIODevice& table);
QDate lsLUpdate(QIODevice& table);  // null when the bytes are no valid date
int lsHeader(QIODevice& table);
int lsRecSize(QIODevice& table);
// Descriptors before the 0x0D terminator, within the declared header and the file.
int lsFCount(QIODevice& table);
QList<DbfField> lsDbStruct(QIODevice& table);
// "DBT", "FPT" or empty, by the version byte.
QString lsMemoType(QIODevice& table);

class LowLevelDbf {
public:
    // The name's trailing blanks are cut, its file-name part is upper-cased and ".DBF" is
    // added unless it ends so. The table opens read-only and shared, or with `exclusive`
    // for reading and writing under an exclusive lock. A name that differs from the file
    // on disk only in letter case finds the file.
    explicit LowLevelDbf(const QString& fileName = {}, bool exclusive = false);
    ~LowLevelDbf();
    LowLevelDbf(const LowLevelDbf&) = delete;
    LowLevelDbf& operator=(const LowLevelDbf&) = delete;

    // Every accessor reads the file again; when the table is not open they answer 0,
    // empty texts, a null date, an empty list or FALSE.
    QList<DbfField> dbStruct();
    int fCount();
    int header();
    qint64 lastRec();
    QDate lastUpdate();
    QString memoType();
    bool open() const { return lOpen_; }
    int recSize();
    // TRUE when the file's size is recSize * lastRec + header, plus one end-of-file byte or
    // without it.
    bool sizeOk();

    void close();
    // Element `kind` (1 name, 2 type letter, 3 length, 4 decimals) of the field at
    // `position` counted from 1; an invalid value for any other kind or position.
    QVariant fieldInfo(int kind, int position);
    // Empty for 0 or a position beyond the field count.
    QString fieldName(int position);

private:
    QString cFileName_;
    QFile pHandle_;
    bool lOpen_ = false;
    bool lExclusive_ = false;
};

}  // namespace vs
