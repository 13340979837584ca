#include "dialogs/places/web_map_places.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace vs {

namespace {
std::optional<QPair<double, double>> checked(const QString& lat, const QString& lon) {
    bool okLat = false, okLon = false;
    const double la = lat.trimmed().toDouble(&okLat);
    const double lo = lon.trimmed().toDouble(&okLon);
    if (!okLat || !okLon || la < -90 || la > 90 || lo < -180 || lo > 180 || (la == 0 && lo == 0))
        return std::nullopt;
    return QPair<double, double>(la, lo);
}
}  // namespace

std::optional<QPair<double, double>> positionFromMapText(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty() || text.size() > 4096) return std::nullopt;
    static const QRegularExpression plain(QStringLiteral(R"(^(-?\d{1,2}(?:\.\d+)?)\s*[,;]\s*(-?\d{1,3}(?:\.\d+)?)$)"));
    if (const auto m = plain.match(text); m.hasMatch()) return checked(m.captured(1), m.captured(2));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return std::nullopt;
    static const QRegularExpression fragment(QStringLiteral(R"(map=\d+(?:\.\d+)?/(-?[\d.]+)/(-?[\d.]+))"));
    if (const auto m = fragment.match(url.fragment()); m.hasMatch()) return checked(m.captured(1), m.captured(2));
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("mlat")) && query.hasQueryItem(QStringLiteral("mlon")))
        return checked(query.queryItemValue(QStringLiteral("mlat")), query.queryItemValue(QStringLiteral("mlon")));
    static const QRegularExpression at(QStringLiteral(R"(@(-?\d{1,2}\.\d+),(-?\d{1,3}\.\d+))"));
    if (const auto m = at.match(url.path()); m.hasMatch()) return checked(m.captured(1), m.captured(2));
    for (const char* key : {"q", "ll", "query"}) {
        const QString value = query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
        if (const auto m = plain.match(value.trimmed()); m.hasMatch()) return checked(m.captured(1), m.captured(2));
    }
    return std::nullopt;
}

}  // namespace vs
