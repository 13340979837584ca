// fuzz-libs: lb_instruments_filebased
// fuzz-options: -max_len=16384
//
// The files on an instrument's card that tell its model, serial number and firmware: the
// same bytes serve as every one of them (version file, logs, settings, the Hyper's XML,
// the newest flight's A record, the Oudie's program file), and each line as an A record
// and as a name to write under the card. Nothing may crash; a serial number taken from
// an A record has at most four digits, a version from a start line at most three parts,
// and a name reduced to one file name stays one.

#include <QString>
#include <QStringList>
#include <memory>

#include "instruments/filebased/card_paths.h"
#include "instruments/filebased/oudie_driver.h"
#include "instruments/filebased/program_folder_drivers.h"
#include "instruments/filebased/skytraxx2_driver.h"
#include "support/fuzz_support.h"

namespace {

template <class Driver>
void readDeviceData(const QString& root) {
    Driver driver;
    driver.setRoot(root);
    driver.getVarioData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    using namespace vs;
    const QByteArray input = fuzz::bytes(data, size);
    for (const char* file : {"card/_SYSTEM/Version.txt", "card/RUNTIME.log", "card/settings.ini", "card/xcsoar.log",
                             "card/XCTrack.log", "card/log/galapagos.log", "card/hyp0001.xml",
                             "card/FLIGHTS/flight.IGC", "card/2577/mSeeYou.exe"})
        fuzz::writeScratchFile(QString::fromLatin1(file), input);
    const QString root = fuzz::scratchFolder() + QStringLiteral("card/");
    readDeviceData<Lk8000>(root);
    readDeviceData<Flytec7000>(root);
    readDeviceData<Xcsoar>(root);
    readDeviceData<Xctrack>(root);
    readDeviceData<Volirium>(root);
    readDeviceData<Skytraxx2>(root);
    readDeviceData<Oudie3>(root);
    readDeviceData<Hyper>(root);

    const QStringList lines = QString::fromLatin1(input).split(QLatin1Char('\n'));
    for (const qsizetype i : fuzz::sampleIndices(lines.size())) {
        const QString& line = lines[i];
        const IgcDeviceInfo skytraxx = getSkytraxxDeviceInfoFromHeaderLine(line);
        if (skytraxx.serial < 0 || skytraxx.serial > 9999) fuzz::fail("serial number beyond four digits");
        (void)getXctDeviceInfoFromHeaderLine(line);
        if (const std::optional<QString> v = versionFromStartLine(line, QStringLiteral("starting xcsoar xcsoar ")))
            if (v->count(QLatin1Char('.')) > 2) fuzz::fail("a version of more than three parts");
        const QString name = fileNameComponent(line);
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
            name == QLatin1String("..") || name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
            fuzz::fail("a name that is no single file name");
        for (const QChar c : name)
            if (c.unicode() < 0x20) fuzz::fail("a control character in a file name");
    }
    return 0;
}
