// fuzz-libs: lb_persistence
// fuzz-seeds: tests/data/ini
// fuzz-options: -max_len=20000
//
// INI files, read both ways the reader knows: byte by byte, and line by line where the
// marker file "_SECURE_" lies beside the file. Every look-up answers for whatever was read.

#include <QString>
#include <QStringList>

#include "persistence/ini_file.h"
#include "support/fuzz_support.h"

namespace {

void lookUpEverything(const vs::IniFile& ini) {
    const QStringList sections = ini.alleSektionsNamen();
    // Every look-up walks the table: a sample of sections and keys suffices.
    for (const qsizetype i : vs::fuzz::sampleIndices(sections.size())) {
        const QString& section = sections[i];
        const QStringList keys = ini.alleKeysNamen(section);
        for (const qsizetype k : vs::fuzz::sampleIndices(keys.size())) {
            const QString& key = keys[k];
            (void)ini.getString(section, key);
            (void)ini.getInt(section, key);
            (void)ini.getLogic(section, key);
            (void)ini.getStringUpper(section, key);
            (void)ini.getStringDefault(section, key, QStringLiteral("-"));
            (void)ini.getPfad(section, key);
        }
        if (!keys.isEmpty()) {
            const QString value = ini.getString(section, keys.first());
            (void)ini.hasString(value);
            (void)ini.getFirstSection(value);
        }
    }
    (void)ini.getString(QStringLiteral("none"), QStringLiteral("none"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    static const bool markerMade = [] {
        vs::fuzz::writeScratchFile(QStringLiteral("lines/_SECURE_.ini"), {});
        return true;
    }();
    (void)markerMade;
    const QByteArray bytes = vs::fuzz::bytes(data, size);
    for (const char* folder : {"blocks/", "lines/"}) {
        const QString path =
            vs::fuzz::writeScratchFile(QLatin1String(folder) + QStringLiteral("input.ini"), bytes);
        const vs::IniFile ini(path);
        lookUpEverything(ini);
    }
    return 0;
}
