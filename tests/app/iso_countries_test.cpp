// Country names from iso-codes: the gettext catalogue reader (either byte order, broken
// files giving nothing) and the choice between common and official names.

#include <gtest/gtest.h>

#include <QtEndian>

#include "app/iso_countries.h"

namespace vs {
namespace {

// A .mo file of the pairs (msgid, msgstr), in the byte order asked.
QByteArray moFile(const QList<std::pair<QByteArray, QByteArray>>& pairs, bool big) {
    // Layout: a 28-byte header, the table of originals, the table of translations, then the texts.
    // A table entry is 8 bytes, length and offset. With the five pairs of kFrench the tables start
    // at 28 and 68 and the texts at 108. Pairs are written in the order given; the format wants
    // them sorted by msgid, so the caller must list them that way.
    const quint32 count = quint32(pairs.size());
    const quint32 originals = 28, translations = originals + count * 8;
    quint32 strings = translations + count * 8;
    QByteArray head(28, '\0'), tables(int(count * 16), '\0'), texts;
    // Writes without a bounds check, so the target must already have its full size; head and
    // tables are therefore allocated up front.
    const auto put = [big](QByteArray& into, int at, quint32 value) {
        uchar* p = reinterpret_cast<uchar*>(into.data()) + at;
        big ? qToBigEndian(value, p) : qToLittleEndian(value, p);
    };
    // The magic number is written in the chosen byte order, which is how a reader can tell the two
    // apart. The revision at offset 4 and the hash table fields at 20 and 24 stay zero.
    put(head, 0, 0x950412de);
    put(head, 8, count);
    put(head, 12, originals);
    put(head, 16, translations);
    for (quint32 n = 0; n < count; ++n) {
        for (int side = 0; side < 2; ++side) {
            const QByteArray& s = side == 0 ? pairs[int(n)].first : pairs[int(n)].second;
            put(tables, int(side * count * 8 + n * 8), quint32(s.size()));
            // Offsets count from the start of the file. The length written before leaves out the
            // closing NUL, though the NUL is stored.
            put(tables, int(side * count * 8 + n * 8 + 4), strings + quint32(texts.size()));
            texts += s + '\0';
        }
    }
    return head + tables + texts;
}

// The entry with an empty msgid is the catalogue's header. In the last one \x04 separates a
// context from the msgid, so it must not answer a plain "Argentina". Its literal is split because
// the A would otherwise be taken as a further hex digit.
const QList<std::pair<QByteArray, QByteArray>> kFrench = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Argentina", "Argentine"},
    {"Korea, Democratic People's Republic of", "Corée, République populaire démocratique de"},
    {"North Korea", "Corée du Nord"},
    {"menu\x04" "Argentina", "wrong"},
};

TEST(IsoCountries, CataloguesAreReadInEitherByteOrderAndBrokenOnesGiveNothing) {
    for (const bool big : {false, true}) {
        const MoCatalog c = MoCatalog::fromBytes(moFile(kFrench, big));
        EXPECT_EQ(c.translation("Argentina"), QString::fromUtf8("Argentine")) << big;
        EXPECT_EQ(c.translation("North Korea"), QString::fromUtf8("Corée du Nord"));
        EXPECT_TRUE(c.translation("").isEmpty());  // the header is no name
        EXPECT_TRUE(c.translation("Chile").isEmpty());
    }
    const QByteArray good = moFile(kFrench, false);
    QByteArray pointsOutside = good;
    // Byte 40 is the offset field of the second original, "Argentina": 28 for the header, 8 for
    // the first entry, 4 for the length.
    qToLittleEndian<quint32>(0x7fffffff, reinterpret_cast<uchar*>(pointsOutside.data()) + 28 + 8 + 4);
    QByteArray tooMany = good;
    // The count is at byte 8. Times 8 bytes an entry, this one no longer fits in 32 bits, so a
    // size check done in that width would wrap.
    qToLittleEndian<quint32>(0xffffffff, reinterpret_cast<uchar*>(tooMany.data()) + 8);
    // The cut at 40 bytes keeps a valid header announcing five entries, while the tables alone
    // reach to byte 108.
    for (const QByteArray& broken : {QByteArray(), QByteArray("not a catalogue at all, just text"),
                                     good.left(40), pointsOutside, tooMany})
        EXPECT_TRUE(MoCatalog::fromBytes(broken).isEmpty());
}

TEST(IsoCountries, TheCommonNameComesFirstThenTheOfficialThenEnglish) {
    // An entry without alpha_2 has no key to be found by and must not spoil the rest of the list.
    const IsoCountryNames list = IsoCountryNames::fromJson(R"({"3166-1": [
        {"alpha_2": "AR", "name": "Argentina"},
        {"alpha_2": "KP", "name": "Korea, Democratic People's Republic of", "common_name": "North Korea"},
        {"alpha_2": "CL", "name": "Chile"},
        {"name": "no code"}]})");
    const MoCatalog french = MoCatalog::fromBytes(moFile(kFrench, false));
    EXPECT_EQ(list.name("ar", nullptr), "Argentina");
    EXPECT_EQ(list.name("KP", nullptr), "North Korea");
    EXPECT_EQ(list.name("AR", &french), QString::fromUtf8("Argentine"));
    // The catalogue translates both names of KP, so this shows that the common name is tried
    // first.
    EXPECT_EQ(list.name("KP", &french), QString::fromUtf8("Corée du Nord"));
    EXPECT_EQ(list.name("CL", &french), "Chile");  // untranslated: the English name
    EXPECT_TRUE(list.name("XX", &french).isEmpty());
    EXPECT_TRUE(IsoCountryNames::fromJson("{broken").isEmpty());
}

}  // namespace
}  // namespace vs
