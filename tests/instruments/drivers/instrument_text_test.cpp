// Texts from instruments before they reach IGC headers and file names, their times, and the
// places the drivers hand on.

#include <gtest/gtest.h>

#include "instrument_kit.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/drivers/instrument_text.h"

namespace vs {
namespace {

TEST(InstrumentText, ControlBytesAndPathCharactersGo) {
    EXPECT_EQ(instrumentText(QString::fromLatin1("  Hans\r\nHFPLTPILOT:Evil\x00\xFF ", 27)), "HansHFPLTPILOT:Evil");
    EXPECT_EQ(instrumentText("../../etc/passwd"), "....etcpasswd");
    EXPECT_EQ(instrumentText(QString::fromUtf8("Müller\tC:\\x")), QString::fromUtf8("MüllerC:x"));
    EXPECT_EQ(instrumentFileNamePart("../GH-625 XT.igc"), "GH-625XT.igc");
    EXPECT_EQ(instrumentFileNamePart(".hidden"), "hidden");
    EXPECT_EQ(instrumentFileNamePart("\r\n/"), "");
}

// A name in the code the instrument wrote it in: UTF-8 where the bytes are valid UTF-8, else
// Windows-1252; the fill of erased memory and control bytes go first, and a UTF-8 letter cut
// by the end of a fixed field does not turn the whole name to Windows-1252.
TEST(InstrumentText, NamesInTheCodeTheInstrumentWroteThem) {
    const struct {
        const char* what;
        QByteArray bytes;
        QString name;
    } cases[] = {
        {"UTF-8", "\xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x81 \xC4\x8D \xD0\x90", QString::fromUtf8("Łódź Á č А")},
        {"Windows-1252", "J\xFCrg M\xE4" "der \x80", QString::fromUtf8("Jürg Mäder €")},
        {"ASCII", " Hans Muster ", "Hans Muster"},
        {"UTF-8 in erased memory", "\xC5\x81\xC3\xB3" "d\xC5\xBA\xFF\xFF\x00\x00", QString::fromUtf8("Łódź")},
        {"UTF-8 cut by its field", "\xC5\x81\xC3\xB3" "d\xC5", QString::fromUtf8("Łód")},
        {"Windows-1252 ending in a letter that begins UTF-8", "Hans\xE4", QString::fromUtf8("Hansä")},
        {"path characters", "..\\/x", "..x"},
    };
    for (const auto& c : cases) EXPECT_EQ(instrumentName(c.bytes), c.name) << c.what;
}

// A damaged text as it can be shown: bytes that are no text as their numbers.
TEST(InstrumentText, DamagedBytesAreShownByTheirNumbers) {
    EXPECT_EQ(instrumentShownText(QString::fromLatin1("1\x00:3\xFF" "4:00", 9)), "1<00>:3<FF>4:00");
    EXPECT_EQ(instrumentShownText(QString::fromUtf8("Müller\u0081")), QString::fromUtf8("Müller<81>"));
    EXPECT_EQ(instrumentShownText(QString(100, QLatin1Char('x')), 10), QString(10, QLatin1Char('x')));
}

TEST(InstrumentText, TimesOfTheDay) {
    EXPECT_EQ(instrumentTimeSeconds("10:20:30"), 37230);
    EXPECT_EQ(instrumentTimeSeconds("10:20"), 37200);
    EXPECT_EQ(instrumentTimeSeconds("99999999:99999:x"), 99999999LL * 3600 + 99999 * 60);  // never throws
    EXPECT_EQ(dayTimeText(86400 + 61), "00:01:01");
    EXPECT_EQ(dayTimeText(-1), "23:59:59");
}

TEST(InstrumentPlace, RecordsOfUploadPlaces) {
    auto place = std::make_shared<Location>();
    place->name = "Kössen";
    LocationUploadPlace adapted(place);
    EXPECT_EQ(placeRecord(adapted), place);  // the record itself
    kit::FakePlace plain("Brauneck", "DE");
    const LocationPtr made = placeRecord(plain);
    EXPECT_EQ(made->name, "Brauneck");
    EXPECT_EQ(made->area, "DE");
    EXPECT_FALSE(made->isAirspace());
}

}  // namespace
}  // namespace vs
