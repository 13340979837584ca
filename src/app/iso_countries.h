#pragma once
// Country names in the pilot's language from the system's iso-codes data: the ISO 3166-1
// list (English names) and its gettext catalogues (the other languages).
//
//   const QString name = isoCountryName(QStringLiteral("AR"), QStringLiteral("FRA"));  // "Argentine"
//
// User-interface thread only.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace vs {

// The translations of a gettext catalogue (.mo file), msgid to msgstr. A file that is not a
// catalogue, or whose tables point outside it, gives none.
class MoCatalog {
public:
    static MoCatalog fromBytes(const QByteArray& bytes);
    bool isEmpty() const { return texts_.isEmpty(); }
    // Empty when the catalogue does not translate the text.
    QString translation(const QString& text) const { return texts_.value(text); }

private:
    QHash<QString, QString> texts_;
};

// The ISO 3166-1 names: for each two-letter code its official and, where it has one, its
// common name (as iso-codes' JSON list gives them).
class IsoCountryNames {
public:
    static IsoCountryNames fromJson(const QByteArray& json);
    bool isEmpty() const { return names_.isEmpty(); }
    // The name in the catalogue's language (English without one): the common name where
    // the catalogue has it, else the official name; empty for an unknown code.
    QString name(const QString& alpha2, const MoCatalog* catalogue) const;

private:
    struct Names {
        QString official;
        QString common;
    };
    QHash<QString, Names> names_;
};

// The country's name in the program language of that code ("GER", "ENG", "FRA") from the
// installed iso-codes; empty when they are missing or do not know the code.
QString isoCountryName(const QString& alpha2, const QString& languageCode);

}  // namespace vs
