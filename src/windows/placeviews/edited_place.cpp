#include "windows/placeviews/edited_place.h"

#include <QSet>
#include <QStringList>
#include <cmath>

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/yes_no_cancel.h"
#include "geo/distance.h"

namespace vs {

namespace {
constexpr int kTextReplaceQuestion = 99023;
constexpr int kTextAddAsNew = 99024;
constexpr int kTextReplace = 99025;
constexpr int kTextEditCaption = 13140;
constexpr int kTextCancel = 10076;

bool sameText(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString shownName(const Location& place) {
    const QString name = place.name.trimmed();
    return place.area.trimmed().isEmpty() ? name : place.area.trimmed() + QStringLiteral(", ") + name;
}
}  // namespace

LocationPtr placeReplacedUnasked(LocationList& list, const Location& place, const LocationPtr& edited) {
    if (place.isAirspace() || place.turnPoint) return nullptr;
    const LocationPtr existing = list.findLocation(place);
    if (!existing || existing == edited) return nullptr;
    // The code alone does not make it the same place: a map point near a known place comes to
    // the editor with that place's code, and a pilot who names it anew means another place.
    if (sameText(existing->name, place.name)) return nullptr;
    return existing;
}

NearPlaceAnswer askAboutNearPlace(LocationList& list, const Location& place, const LocationPtr& edited) {
    const LocationPtr other = placeReplacedUnasked(list, place, edited);
    if (!other) return NearPlaceAnswer::NoQuestion;
    const double metres =
        1000.0 * distBtwnInteger(other->laenge, other->breite, place.laenge, place.breite, kDistGreatCircle);
    const QString theirs = shownName(*other);
    const int answer =
        yesNoCancelBox(pdbTxt3(kTextReplaceQuestion, theirs, QString::number(std::lround(metres)), shownName(place)),
                       pdbTxt(kTextEditCaption), {pdbTxt(kTextAddAsNew), pdbTxt1(kTextReplace, theirs), pdbTxt(kTextCancel)});
    if (answer == mb::kIdYes) return NearPlaceAnswer::AddAsNew;
    if (answer == mb::kIdNo) return NearPlaceAnswer::Replace;
    return NearPlaceAnswer::GoBack;
}

QString instrumentLetters(const Location& place) {
    // Any altitude but 0 and -9999 gives the letters and then the digits.
    return Location::createWaypointName(QString(), place.name, place.shortName, 1).left(3);
}

QString ownWaypointCode(const LocationList& list, const Location& place) {
    QSet<QString> taken;
    for (const LocationPtr& p : list.locations)
        if (p && !p->isAirspace()) taken.insert(instrumentLetters(*p));
    const auto plain = [](const QString& text) {
        QString out;
        for (const QChar c : normStr(text, true).toUpper())
            if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                out += c;
        return out;
    };
    QString prefix = plain(place.shortName).left(2);
    if (prefix.size() < 2) prefix = plain(place.area + place.name).left(2);
    prefix = prefix.leftJustified(2, QLatin1Char('0'));
    // The third letter: the initials of the name's words from the last on, then each letter of
    // the name, then every other letter and digit.
    QString thirdLetters;
    const QStringList words = place.name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = words.size() - 1; i >= 0; --i) thirdLetters += plain(words.at(i)).left(1);
    thirdLetters += plain(place.name) + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789");
    for (const QChar c : thirdLetters)
        if (!taken.contains(prefix + c)) return prefix + c;
    static const QString all = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (const QChar a : all)
        for (const QChar b : all)
            for (const QChar c : all) {
                const QString code = QString(a) + b + c;
                if (!taken.contains(code)) return code;
            }
    return place.shortName;
}

void giveOwnWaypointCode(const LocationList& list, Location& place) {
    const QString letters = instrumentLetters(place);
    for (const LocationPtr& p : list.locations)
        if (p && p.get() != &place && !p->isAirspace() && instrumentLetters(*p) == letters) {
            place.shortName = ownWaypointCode(list, place);
            return;
        }
}

EditedPlaceAdd addEditedPlace(LocationList& list, const PlaceEditResult& result, bool refresh,
                              const LocationPtr& edited) {
    const LocationPtr& place = result.place;
    if (!place) return EditedPlaceAdd::Cancelled;
    // A key other than the near place's area and name makes the list add the place anew.
    QString key = result.forceNew ? place->area + place->name : QString();
    if (key.isEmpty() && !result.nearAnswered) switch (askAboutNearPlace(list, *place, edited)) {
            case NearPlaceAnswer::GoBack: return EditedPlaceAdd::Cancelled;
            case NearPlaceAnswer::AddAsNew:
                key = place->area + place->name;
                giveOwnWaypointCode(list, *place);
                break;
            default: break;
        }
    list.addLocation(place, refresh, true, key);
    return EditedPlaceAdd::Added;
}

}  // namespace vs
