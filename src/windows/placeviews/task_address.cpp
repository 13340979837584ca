#include "windows/placeviews/task_address.h"

#include <QUrl>

namespace vs {

namespace {

QUrl webUrl(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

}  // namespace

bool validateUrl(const QString& text) {
    const QString t = text.trimmed();
    const QString lower = t.toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://"))) return false;
    for (const QChar c : t)
        if (c.isSpace()) return false;
    if (!webUrl(t).isValid()) return false;
    return lower.contains(QLatin1String(".igc")) || lower.contains(QLatin1String("gpx"));
}

QString secureCandidate(const QString& address) {
    QUrl url = webUrl(address);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("http")) return {};
    if (url.port() != -1 && url.port() != 80) return {};
    url.setScheme(QStringLiteral("https"));
    url.setPort(-1);
    return url.toString(QUrl::FullyEncoded);
}

bool isPlannerTask(const QString& address, const QString& planner) {
    const QUrl a = webUrl(address);
    const QUrl p = webUrl(planner);
    if (!a.isValid() || !p.isValid()) return false;
    if (a.host().compare(p.host(), Qt::CaseInsensitive) != 0) return false;
    QString base = p.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    const QString path = a.path();
    return base.isEmpty() || path == base || path.startsWith(base + QLatin1Char('/'));
}

bool looksLikeGpx(const QByteArray& bytes) {
    // The root element within the first few hundred bytes, after a declaration or comment.
    const QByteArray head = bytes.left(2048).toLower();
    const qsizetype at = head.indexOf("<gpx");
    if (at < 0) return false;
    const char after = at + 4 < head.size() ? head.at(at + 4) : ' ';
    return after == ' ' || after == '>' || after == '\n' || after == '\r' || after == '\t';
}

bool looksLikeIgc(const QByteArray& bytes) {
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    text = text.trimmed();
    if (!text.startsWith('A')) return false;
    return text.contains("\nB") && !text.left(4096).contains('\0');
}

bool isTriangleTask(const QString& text) {
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("triangle")) || lower.contains(QLatin1String("dreieck"));
}

void numberTaskPlaces(LocationList& list, bool triangle, const QString& trianglePrefix,
                      const QString& otherPrefix) {
    if (triangle) {
        for (qsizetype i = 0; i < list.locations.size(); ++i) {
            const LocationPtr& p = list.locations.at(i);
            if (p && p->name == QLatin1String("TP4")) {
                list.locations.removeAt(i);
                break;
            }
        }
    }
    int counter = 1;
    for (const LocationPtr& p : list.locations) {
        if (!p || p->isAirspace()) continue;
        p->turnPoint = true;
        if (triangle && p->shortName.contains(QLatin1String("TP0"))) {
            p->name = QStringLiteral("FAI-Start");
            p->shortName = QStringLiteral("TPS");
            p->start = true;
        } else if (triangle && p->shortName.contains(QLatin1String("TPL"))) {
            p->name = QStringLiteral("FAI-Land");
            p->land = true;
        } else {
            p->name = (triangle ? trianglePrefix : otherPrefix) + QLatin1Char(' ') + QString::number(counter);
            p->shortName = QStringLiteral("TP") + QString::number(counter);
            ++counter;
        }
    }
}

}  // namespace vs
