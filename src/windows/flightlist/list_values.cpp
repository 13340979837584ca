#include "windows/flightlist/list_values.h"

#include "logbook/logbuch.h"
#include "logbook/value_lists.h"

namespace vs {

namespace {

const QStringList& listProperties() {
    static const QStringList properties = {
        QStringLiteral("PILOT"),   QStringLiteral("PILOT2"),       QStringLiteral("PILOTJOB"),
        QStringLiteral("PILOT2JOB"), QStringLiteral("WING"),       QStringLiteral("AREA"),
        QStringLiteral("START"),   QStringLiteral("LAND"),         QStringLiteral("REGISTRATION"),
        QStringLiteral("PASSENGER"), QStringLiteral("HARNESS"),
    };
    return properties;
}

}  // namespace

bool hasValueList(const QString& property) {
    const QString p = property.toUpper();
    if (p == QLatin1String("STARTART") || p == QLatin1String("WINDBEARING")) return true;
    const LogbuchPtr logbook = mainLogbuch();
    return logbook && listProperties().contains(p) && logbook->valueList(p) != nullptr;
}

QStringList valueListTexts(const QString& listName) {
    const QString name = listName.toUpper();
    if (!name.endsWith(QLatin1String("LIST"))) return {};
    const QString property = name.chopped(4);
    QStringList texts;
    if (property == QLatin1String("STARTART")) {
        for (const QVariant& entry : startArtList()) texts << entry.toList().value(1).toString();
        return texts;
    }
    if (property == QLatin1String("WINDBEARING")) return windBearingList();
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook || !listProperties().contains(property)) return texts;
    if (const QVariantList* list = logbook->valueList(property))
        for (const QVariant& v : *list) texts << v.toString();
    return texts;
}

QList<std::pair<QString, QString>> standardComboBoxList() {
    QList<std::pair<QString, QString>> pairs;
    for (const QString& p : listProperties())
        if (hasValueList(p)) pairs.append({QStringLiteral("ODC") + p, p + QStringLiteral("LIST")});
    pairs.append({QStringLiteral("STARTART"), QStringLiteral("STARTARTLIST")});
    return pairs;
}

}  // namespace vs
