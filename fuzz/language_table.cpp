// fuzz-libs: lb_foundation
// fuzz-seeds: resources/lang
// fuzz-options: -max_len=16384
//
// A language table "LB.<code>" as a user or a translator may leave it: any bytes give a
// table whose texts can be looked up and filled in, from text and from a file alike.

#include <QString>

#include "foundation/texts.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QByteArray bytes = vs::fuzz::bytes(data, size);
    vs::TextTable fromText;
    fromText.loadFromText(QString::fromUtf8(bytes));
    vs::TextTable fromFile;
    if (!fromFile.load(vs::fuzz::writeScratchFile(QStringLiteral("LB.XXX"), bytes)))
        vs::fuzz::fail("a table file that exists was not read");
    if (fromFile.size() != fromText.size()) vs::fuzz::fail("file and text give other tables");

    const vs::TextTable saved = vs::currentTexts();
    vs::setCurrentTexts(fromText);
    for (const int n : {0, 1, 10064, 12614, 90011, 90040, -1, 2147483647}) {
        if (fromText.contains(n) && fromText.value(n) != fromFile.value(n))
            vs::fuzz::fail("file and text give another text");
        (void)vs::pdbTxt(n);
        (void)vs::pdbTxt3(n, QStringLiteral("%2"), QStringLiteral("%1"), QStringLiteral("%%3"));
        (void)vs::properPdbTxt(n);
    }
    vs::setCurrentTexts(saved);
    return 0;
}
