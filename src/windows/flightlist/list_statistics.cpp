#include "windows/flightlist/list_statistics.h"

#include <algorithm>
#include <cmath>

#include "foundation/formats.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"

namespace vs {

namespace {

QList<StatisticDefinition>& definitionStore() {
    static QList<StatisticDefinition> store;
    return store;
}

QList<StatisticGrouping>& groupingStore() {
    static QList<StatisticGrouping> store;
    return store;
}

QString statisticNumberText(double value) {
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return standardText(QVariant(value)).trimmed();
}

// The whole number at the start of the text; 0 when it starts otherwise.
int leadingWholeNumber(const QString& text) {
    int n = 0;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isDigit() && i < 9) n = n * 10 + text.at(i++).digitValue();
    return n;
}

// Month and day compared as days of the year 2000, so 29 February is one.
bool laterInYear(const QDate& a, const QDate& b) {
    return QDate(2000, a.month(), a.day()) > QDate(2000, b.month(), b.day());
}

}  // namespace

GraphGroupBox::~GraphGroupBox() = default;

QList<StatisticDefinition> statisticDefinitions() {
    if (!definitionStore().isEmpty()) return definitionStore();
    QList<StatisticDefinition> defaults;
    for (const TotalsTableRow& r : totalsTable())
        defaults.append({r.caption, r.property, r.kind, r.unit, r.brush});
    return defaults;
}

void setStatisticDefinitions(const QList<StatisticDefinition>& definitions) {
    definitionStore() = definitions;
}

QList<StatisticGrouping> standardGroupings() {
    const auto up = [](int n) { return pdbTxt(n).toUpper(); };
    return {
        {up(10050), QStringLiteral("WING"), true},
        {up(10052), QStringLiteral("AREA"), true},
        {up(10053), QStringLiteral("COUNTRYCODE"), true},
        {up(13347), QStringLiteral("PILOT"), true},
        {up(10051), QStringLiteral("DEVICEINFOSHORT"), true},
        {up(10054), QStringLiteral("STARTART"), true},
        {up(10046), QStringLiteral("MONAT"), true},
        {up(10048), QStringLiteral("WOCHENTAG"), true},
        {up(98), QStringLiteral("PASSENGER"), false},
        {up(149), QStringLiteral("HARNESS"), true},
        {up(10049), QStringLiteral("STARTZEIT"), true},
    };
}

QList<StatisticGrouping> statisticGroupings() {
    return groupingStore().isEmpty() ? standardGroupings() : groupingStore();
}

void setStatisticGroupings(const QList<StatisticGrouping>& groupings) {
    groupingStore() = groupings;
}

QString groupValue(Flight& flight, const QString& field) {
    return flightvalues::valueText(flight.property(field));
}

StatisticResult listStatistic(const QList<FlightPtr>& flights, int statisticNumber,
                              const QString& grouping, const QStringList& presets,
                              const QDate& today) {
    StatisticResult result;
    const QList<StatisticDefinition> definitions = statisticDefinitions();
    if (statisticNumber < 1 || statisticNumber > definitions.size()) return result;
    const StatisticDefinition& d = definitions.at(statisticNumber - 1);
    result.brush = d.brush;
    const QString unknown = pdbTxt(10025);

    QString g = grouping.trimmed().toUpper();
    const QString yearEntry = properPdbTxt(10046) + QStringLiteral(" (");
    if (g.contains(yearEntry.toUpper())) g = chrOnly(g, QStringLiteral("0123456789"));
    const bool progress = g.contains(pdbTxt(98066).toUpper());
    const bool season = g.contains(pdbTxt(98067).toUpper());
    const bool flyingYear = g.contains(pdbTxt(98068).toUpper());
    const int year = leadingWholeNumber(g);

    StatisticGrouping group;
    bool grouped = false;
    for (const StatisticGrouping& row : statisticGroupings()) {
        if (row.caption.trimmed().toUpper() != g) continue;
        group = row;
        grouped = true;
        break;
    }
    result.grouped = grouped;

    QStringList groups;
    if (grouped) {
        if (group.field == QLatin1String("MONAT")) {
            for (int m = 1; m <= 12; ++m) groups << month2String(m).toUpper();
        } else if (group.field == QLatin1String("WOCHENTAG")) {
            for (int dow : {2, 3, 4, 5, 6, 7, 1}) groups << dow2String(dow).toUpper();
        } else if (group.field == QLatin1String("STARTZEIT")) {
            for (int h = 0; h < 24; ++h) groups << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
        } else {
            for (const FlightPtr& f : flights) {
                QString v = groupValue(*f, group.field).toUpper();
                if (v.isEmpty() && group.emptyGroup) v = unknown;
                if (!v.isEmpty() && !groups.contains(v)) groups << v;
            }
            std::sort(groups.begin(), groups.end());
        }
    }

    int shift = 0;
    if (flyingYear && !grouped) {
        QDate first(2100, 1, 1);
        for (const FlightPtr& f : flights)
            if (f->flightDate().isValid() && f->flightDate() < first) first = f->flightDate();
        shift = first.dayOfYear() - 1;
        VS_TRACE(QStringLiteral("flying year shift"), shift);
    }

    int yearEntries = 0;
    for (const QString& p : presets)
        if (p.contains(yearEntry, Qt::CaseInsensitive)) ++yearEntries;
    int bars;
    if (year != 0)
        bars = 12;
    else if (grouped)
        bars = static_cast<int>(groups.size());
    else if (flyingYear)
        bars = std::max(0, yearEntries - 1);
    else
        bars = yearEntries;
    QList<TotalsRow> rows(bars);

    const int firstYearEntry = static_cast<int>(presets.size()) - yearEntries;
    for (const FlightPtr& f : flights) {
        QDate day = f->flightDate();
        bool include = true;
        if (progress) {
            if (day.isValid() && laterInYear(day, today)) include = false;
        } else if (season) {
            day = day.addDays(92);
        } else if (flyingYear) {
            day = day.addDays(-shift);
        }
        if (year != 0) {
            if (day.isValid() && day.year() == year)
                FlightSet::evalStatisticRules(*f, d.valueSymbol, d.rule, rows, day.month() - 1);
        } else if (grouped) {
            QString v = groupValue(*f, group.field).toUpper();
            if (v.isEmpty() || v.startsWith(QLatin1String("UNBEKANNT"))) v = unknown;
            const qsizetype k = groups.indexOf(v);
            if (k >= 0) FlightSet::evalStatisticRules(*f, d.valueSymbol, d.rule, rows, static_cast<int>(k));
        } else if (include && day.isValid()) {
            const QString key = QLatin1Char('(') + QString::number(day.year()) + QLatin1Char(')');
            for (qsizetype k = 0; k < presets.size(); ++k) {
                if (!presets.at(k).contains(key)) continue;
                FlightSet::evalStatisticRules(*f, d.valueSymbol, d.rule, rows,
                                              static_cast<int>(k) - firstYearEntry);
                break;
            }
        }
    }

    for (TotalsRow& r : rows) {
        if (d.rule == 3) r.value = r.count > 0 ? r.value / r.count : 0;
        if (d.rule == 6 || d.rule == 9) r.value = static_cast<double>(r.distinct.size());
    }
    if (yearEntries == 0) return result;
    for (int i = 0; i < bars; ++i) {
        QString caption;
        if (year != 0)
            caption = month2String(i + 1);
        else if (flyingYear)
            caption = QString::number(i + 1) + QStringLiteral(". ") + pdbTxt(10047);
        else if (grouped)
            caption = groups.at(i).left(1).toUpper() + groups.at(i).mid(1).toLower();
        else
            caption = chrOnly(presets.value(firstYearEntry + i), QStringLiteral("0123456789"));
        const double value = rows.at(i).value;
        const QString shown =
            d.valueSymbol == QLatin1String("HOURS") ? flightTimeText(value) : statisticNumberText(value);
        const QString text = value == 0 ? QString() : shown + QLatin1Char(' ') + d.unit + QLatin1Char(' ');
        result.entries.append({caption, value, text});
    }
    if (grouped && group.field != QLatin1String("MONAT") && group.field != QLatin1String("WOCHENTAG") &&
        group.field != QLatin1String("STARTZEIT")) {
        const QString pinned = pdbTxt(12533);
        const auto key = [&pinned](const StatisticEntry& e) {
            return std::fabs(e.value) + (e.caption.contains(pinned) ? 9999999999.0 : 0.0);
        };
        std::stable_sort(result.entries.begin(), result.entries.end(),
                         [&key](const StatisticEntry& a, const StatisticEntry& b) { return key(a) > key(b); });
        if (result.entries.size() > 24) result.entries.resize(24);
    }
    return result;
}

}  // namespace vs
