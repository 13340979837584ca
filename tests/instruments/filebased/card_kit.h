#pragma once
// What the tests of the file-based instruments share:
//
// CardTree       a temporary folder shaped as an instrument's card; mixed-case names as
//                the instruments write them
// igcFlight()    a small IGC flight of our own: date line (short or long form), first fix
//                time, length, A record; or without date line or fixes
// sharedIgc()    a real IGC file of ../shared/data/igc (empty when the data are absent)
// FakeDrives     the drive provider: temporary folders, removable or fixed
// peWithProductVersion()  a minimal Windows program file with a version block
// FileBasedTest  the fixture: program folder, test clock, recording dialog, scripted user
//                interface (which also records the save dialog's suggestion), drivers
//                registered, English texts; connect() runs the dialog's connect sequence
//                for a file-based driver on the dummy port

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>
#include <QTime>

#include "instrument_kit.h"
#include "instruments/filebased/drive_scan.h"
#include "instruments/filebased/filebased_family.h"
#include "test_support.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vs::card {

struct IgcSpec {
    QDate date = QDate(2023, 8, 15);
    QTime start = QTime(10, 0, 0);
    int seconds = 300;  // from the first fix to the last
    QString aRecord = QStringLiteral("AXXXtest");
    bool longDateForm = false;  // "HFDTEDATE:ddmmyy,01"
    bool withDate = true;
    bool withFixes = true;
    bool blankLineBeforeFixes = false;
};
// CR LF lines: A record, date line, pilot, fixes every 2 s climbing eastwards, a G line.
QByteArray igcFlight(const IgcSpec& spec = {});

class CardTree {
public:
    CardTree();
    QString root() const;  // ending in "/"
    QString path(const QString& relative) const { return root() + relative; }
    void mkdir(const QString& relative) const;
    void write(const QString& relative, const QByteArray& bytes) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;
    // Copies a shared IGC file; FALSE when the shared data are absent.
    bool copyShared(const QString& name, const QString& relative) const;
    // Every file below the root, relative paths, sorted.
    QStringList files() const;

private:
    QTemporaryDir dir_;
};

// The path of a shared IGC file, or empty when the shared data are not beside the project.
QString sharedIgc(const QString& name);

class FakeDrives : public DriveProvider {
public:
    FakeDrives() { setDriveProvider(this); }
    ~FakeDrives() override { setDriveProvider(nullptr); }
    QList<LogicalDrive> drives() override { return list; }
    void add(const CardTree& card, bool removable = true) { list.append({card.root(), removable}); }
    QList<LogicalDrive> list;
};

QByteArray peWithProductVersion(const QString& version);

// The scripted user interface, recording what the save dialog suggests.
class CardUi : public kit::ScriptedChooser {
public:
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString suggested, filter;
};

class FileBasedTest : public ::testing::Test {
protected:
    FileBasedTest();
    ~FileBasedTest() override;

    // The dialog's connect sequence for a file-based driver: the dummy port, read mode from
    // connected(), then the flights (readFlights) or the device. FALSE when not connected.
    bool connect(const FilebasedFamilyPtr& driver, bool readFlights);
    // A new driver of the class with its root set.
    FilebasedFamilyPtr driverOn(const QString& cls, const CardTree& card);
    // The listed flights' numbers, in list order.
    QList<int> numbers() const;

    test::TempProgramFolder program;
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};
    CardUi ui;
    FakeDrives drives;
};

}  // namespace vs::card
