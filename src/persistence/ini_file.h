#pragma once
// Read-only INI files: the file is read into memory once, when the object is made, and
// answers typed look-ups from there. Section names are upper case; keys compare without
// regard to letter case. Nothing writes INI files back.
//
// The reader scans the file byte by byte (Windows-1252); a file "_SECURE_" beside it, with
// the same extension, switches it to the plainer line-by-line reading.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QFile;

namespace vs {

struct IniEntry {
    QString key;    // upper case
    QString value;  // as written after the first "="
};

struct IniSection {
    QString name;  // upper case, blanks inside the brackets kept
    QList<IniEntry> entries;
};

class MaskenIni {
public:
    // A path without extension gets "ini". With optional set, a missing file gives an empty
    // table without a message.
    explicit MaskenIni(const QString& file = QString(), bool optional = false);
    virtual ~MaskenIni();

    // Builds the section table from the file; a file that cannot be opened is reported in
    // an error box and gives an empty table.
    void leseIni();

    // The value of the first key in the first section of that name, trailing blanks
    // removed; empty when either is missing.
    QString getString(const QString& section, const QString& key) const;
    // The integer getString() begins with, 0 when none.
    int getInt(const QString& section, const QString& key) const;
    // getString() judged as a yes/no word ("1", "yes", "ja", "true", ...).
    bool getLogic(const QString& section, const QString& key) const;
    QString getStringUpper(const QString& section, const QString& key) const;
    // getString(), or the default when that is empty or blank.
    QString getStringDefault(const QString& section, const QString& key,
                             const QString& defaultValue) const;
    // getString() as a folder value, ending in a separator unless empty.
    QString getPfad(const QString& section, const QString& key) const;

    // The first section holding an entry of that value (letter case ignored); empty if none.
    QString getFirstSection(const QString& value) const;
    bool hasString(const QString& value) const;

    // Every section name, sorted.
    QStringList alleSektionsNamen() const;
    // The keys of the first section of that name, in file order.
    QStringList alleKeysNamen(const QString& section) const;

    const QList<IniSection>& aIni() const { return aIni_; }
    bool empty() const { return aIni_.isEmpty(); }
    QString fullPath() const { return oIniFile_; }
    // The file's name without folder and extension.
    QString fileName() const;
    // The file's folder without the final separator.
    QString path() const;

private:
    const IniSection* findSection(const QString& upperName) const;
    void readLines(QFile& file);
    void readBlocks(QFile& file);

    QString oIniFile_;
    QList<IniSection> aIni_;
    bool lLeseSicher_ = false;
};

class IniFile : public MaskenIni {
public:
    using MaskenIni::MaskenIni;
};

class MyMaskenIni : public MaskenIni {
public:
    using MaskenIni::MaskenIni;
};

class SecureIniFile : public IniFile {
public:
    using IniFile::IniFile;
    // Only a label: the reading mode is decided by the marker file.
    bool leseSicher() const { return true; }
};

// The run's shared INI object of a file: read once and kept for the rest of the run.
// Names containing ".OPT" are optional files, kept only while someone holds them.
std::shared_ptr<IniFile> iniFileInit(const QString& fileName, bool optional = false);

}  // namespace vs
