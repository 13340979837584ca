/*
 * Looks up country names in two kinds of installed data: a JSON list keyed by two-letter code and
 * binary gettext catalogues that translate its English texts. isoCountryName() loads each source
 * on first need, keeps it for the run and passes the catalogue to IsoCountryNames::name(), which
 * uses the English texts as msgids. Both parsers answer bad input with an empty object, and the
 * lookup turns that into an empty name.
 */
#include "app/iso_countries.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <map>

namespace vs {

namespace {

constexpr quint32 kMoMagic = 0x950412de;
const QString kIsoList = QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json");
const QString kLocaleDir = QStringLiteral("/usr/share/locale/");

// A file that cannot be opened looks like an empty one; both parsers turn the empty array into an
// empty result.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The gettext language of a program language; empty for English, the catalogues' own.
QString gettextLanguage(const QString& code) {
    // The comparison is exact, and any code other than these two counts as English.
    if (code == QLatin1String("GER")) return QStringLiteral("de");
    if (code == QLatin1String("FRA")) return QStringLiteral("fr");
    return {};
}

}  // namespace

MoCatalog MoCatalog::fromBytes(const QByteArray& bytes) {
    MoCatalog catalogue;
    // The header takes 28 bytes, seven 32-bit words; this check covers the fixed reads at 8, 12
    // and 16 below.
    if (bytes.size() < 28) return catalogue;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    // The catalogue says by its magic number in which byte order it was written.
    bool big = false;
    if (qFromLittleEndian<quint32>(data) != kMoMagic) {
        if (qFromBigEndian<quint32>(data) != kMoMagic) return catalogue;
        big = true;
    }
    // Does no bounds check itself: the caller must know that four bytes lie at that position.
    const auto word = [data, big](qsizetype at) {
        return big ? qFromBigEndian<quint32>(data + at) : qFromLittleEndian<quint32>(data + at);
    };
    // Held in 64 bits so that the sums below cannot wrap: a count of 0x20000000 times 8 would be 0
    // in 32 bits and pass the check.
    const quint64 count = word(8), originals = word(12), translations = word(16);
    // Each table entry is 8 bytes, a length and an offset. With 250 entries and a table at 28, the
    // file must reach at least byte 2028.
    if (originals + count * 8 > quint64(size) || translations + count * 8 > quint64(size)) return catalogue;
    // A string of the tables, or nothing when its place lies outside the file.
    const auto text = [&](quint64 table, quint64 n, bool& ok) {
        const quint64 length = word(qsizetype(table + n * 8)), offset = word(qsizetype(table + n * 8 + 4));
        ok = offset + length <= quint64(size);
        return ok ? QString::fromUtf8(bytes.constData() + offset, qsizetype(length)) : QString();
    };
    for (quint64 n = 0; n < count; ++n) {
        bool ok1 = false, ok2 = false;
        const QString original = text(originals, n, ok1);
        const QString translation = text(translations, n, ok2);
        // One string outside the file discards the whole catalogue, including the texts already
        // gathered.
        if (!ok1 || !ok2) return MoCatalog{};
        // The header (empty msgid), texts with a context and plural forms are not names.
        if (original.isEmpty() || original.contains(QChar(4)) || original.contains(QChar(0))) continue;
        // Untranslated entries are left out, so an empty answer from translation() means "not
        // translated".
        if (!translation.isEmpty()) catalogue.texts_.insert(original, translation);
    }
    return catalogue;
}

// Malformed JSON or a missing "3166-1" array falls through the Qt conversions to an empty array,
// hence to an empty list.
IsoCountryNames IsoCountryNames::fromJson(const QByteArray& json) {
    IsoCountryNames list;
    const QJsonArray entries = QJsonDocument::fromJson(json).object().value(QStringLiteral("3166-1")).toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        // Keys are upper case because name() upper-cases the code it looks up.
        const QString code = entry.value(QStringLiteral("alpha_2")).toString().toUpper();
        const QString official = entry.value(QStringLiteral("name")).toString();
        if (code.isEmpty() || official.isEmpty()) continue;
        list.names_.insert(code, {official, entry.value(QStringLiteral("common_name")).toString()});
    }
    return list;
}

// With a catalogue the order is translated common name, translated official name, then the English
// common or official name. A translated official name thus wins over an untranslated common one.
QString IsoCountryNames::name(const QString& alpha2, const MoCatalog* catalogue) const {
    const auto it = names_.constFind(alpha2.trimmed().toUpper());
    if (it == names_.constEnd()) return {};
    if (!catalogue) return it->common.isEmpty() ? it->official : it->common;
    if (!it->common.isEmpty()) {
        const QString common = catalogue->translation(it->common);
        if (!common.isEmpty()) return common;
    }
    const QString official = catalogue->translation(it->official);
    return official.isEmpty() ? (it->common.isEmpty() ? it->official : it->common) : official;
}

QString isoCountryName(const QString& alpha2, const QString& languageCode) {
    static const IsoCountryNames list = IsoCountryNames::fromJson(readAll(kIsoList));
    // One catalogue per language, read once. An empty one from a failed read is kept too, so a
    // file installed later goes unnoticed until the next run.
    static std::map<QString, MoCatalog> catalogues;
    if (list.isEmpty()) return {};
    const QString language = gettextLanguage(languageCode);
    if (language.isEmpty()) return list.name(alpha2, nullptr);
    auto it = catalogues.find(language);
    if (it == catalogues.end())
        it = catalogues.emplace(language, MoCatalog::fromBytes(readAll(kLocaleDir + language +
                                                                         QStringLiteral("/LC_MESSAGES/iso_3166-1.mo"))))
                 .first;
    // Without the language's catalogue no name: the program's own table stays.
    return it->second.isEmpty() ? QString() : list.name(alpha2, &it->second);
}

}  // namespace vs
