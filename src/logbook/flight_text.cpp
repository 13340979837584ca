#include "logbook/flight_text.h"

#include <optional>

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/value_text.h"
#include "logbook/flight.h"
#include "online/contest_tables.h"

namespace vs {

FlightTextSettings& flightTextSettings() {
    static FlightTextSettings settings;
    return settings;
}

namespace {

// "%1 XC points, %2 km, max. %3 MSL, %4 m above take-off"
constexpr int kTextInfoValues = 99780;

QString dateText(const QDate& d) {
    return standardText(QVariant(d));
}

QString numberText(const QVariant& v) {
    return standardText(v).trimmed();
}

bool excludedName(const QString& name) {
    static const QStringList excluded = {
        QStringLiteral("PROPERTYASTAG"), QStringLiteral("ASSIMPLEXML"),
        QStringLiteral("ASROW"),         QStringLiteral("ASCONTROLS"),
        QStringLiteral("COLS"),          QStringLiteral("BROWSERCOLUMNS")};
    return excluded.contains(name);
}

// A number's default text with a decimal point, one lone decimal padded to two.
QString pointNumber(const QVariant& v) {
    QString t = standardText(v).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype dot = t.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && t.size() - dot - 1 == 1) t += QLatin1Char('0');
    return t;
}

QString xmlEscaped(QString t) {
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    t.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return t;
}

struct ExportCache {
    QStringList list;
    std::optional<bool> syncImages;
};

ExportCache& exportCache() {
    static ExportCache cache;
    return cache;
}

}  // namespace

QString areaAndStart(const QString& area, const QString& start, const QString& separator) {
    if (area.isEmpty()) return start;
    return start.isEmpty() ? area : area + separator + start;
}

std::optional<QString> Flight::asString() const {
    Flight& f = const_cast<Flight&>(*this);
    QString end = f.start();
    while (end.endsWith(QLatin1Char(' '))) end.chop(1);
    return cId_ + QStringLiteral(", ") + dateText(dDate_) + QLatin1Char(',') + f.timeStart() +
           QLatin1Char('-') + f.timeLand() + QLatin1Char(',') + QString::number(f.minutes()) +
           QLatin1Char(',') + areaAndStart(f.area().trimmed(), end, QStringLiteral(" "));
}

QString infoZeile(Flight& f) {
    QString s = areaAndStart(f.area(), f.start(), QStringLiteral("-"));
    if (!s.isEmpty()) s += QStringLiteral(", ");
    // The values' words in the pilot's language: the line heads reports and questions that
    // are all in it.
    s += dateText(f.flightDate()) + QLatin1Char(' ') + f.timeStart() + QStringLiteral(": ") +
         f.dauer().left(5) + QStringLiteral("h, ") +
         pdbTxt3(kTextInfoValues, numberText(f.xcPunkte()), numberText(f.xcKm()), numberText(f.maxA1()))
             .replace(QStringLiteral("%4"), numberText(f.ueberhoehung()));
    return s;
}

QString shortInfoText(Flight& f) {
    QString s = pdbTxt(11009) + QLatin1Char(' ') + dateText(f.flightDate()) + QStringLiteral(", ") +
                f.timeStart();
    if (!f.area().isEmpty()) s += QStringLiteral(" (") + f.area() + QLatin1Char(')');
    return s;
}

QString wingShortForm(const Flight& f, int makerNumber) {
    for (const auto& [maker, number] : getOlcManufacturers()) {
        if (number != makerNumber) continue;
        const QString padded = QLatin1Char(' ') + f.wing() + QLatin1Char(' ');
        return strTranExt(padded, QLatin1Char(' ') + maker + QLatin1Char(' '), QString(), true)
            .trimmed();
    }
    return f.wing();
}

QString asSimpleCsv(Flight& f, bool header) {
    static const QString csvKinds = QStringLiteral("CDLNI");
    QStringList pieces;
    for (const FieldInfo* field : f.classInfo().allFields()) {
        const QString& name = field->name;
        if (name.size() < 3 || !name.startsWith(QLatin1Char('_')) || !csvKinds.contains(name.at(1)))
            continue;
        pieces.append(header ? name.mid(2) : propertyAsCsv(f, name));
    }
    return pieces.join(QLatin1Char(';'));
}

QString propertyAsCsv(const Flight& f, const QString& fieldName) {
    const QString name = fieldName.toUpper();
    if (excludedName(name)) return {};
    const FieldInfo* field = f.classInfo().field(name);
    if (!field) return {};
    QVariant value;
    try {
        value = field->get(f);
    } catch (const std::exception&) {
        return {};
    }
    if (isEmptyValue(value)) return {};
    QString out;
    const Kind kind = kindOf(value);
    if (name == QLatin1String("_CSTARTART")) {
        out = value.toString().left(1);
    } else if (name == QLatin1String("_CID")) {
        out = QLatin1Char('\'') + value.toString();
    } else if (kind == Kind::Logic) {
        out = QStringLiteral("Ja");
    } else if (kind == Kind::Object) {
        out = QString();
    } else if (kind == Kind::Array) {
        out = QString::number(value.toList().size());
    } else if (kind == Kind::Integer || kind == Kind::Float) {
        out = pointNumber(value);
        out.replace(QLatin1Char('.'), QLatin1Char(','));
    } else {
        out = standardText(value);
    }
    out.replace(QLatin1Char(';'), QLatin1Char(':'));
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // A lone line feed or carriage return would break the record just as well.
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

QString propertyAsTag(Flight& f, const QString& propertyName) {
    const QString name = propertyName.toUpper();
    if (excludedName(name) || !f.hasReadAccess(name)) return {};
    const QVariant value = f.property(name);
    if (isEmptyValue(value)) return {};
    QString text;
    switch (kindOf(value)) {
        case Kind::Logic:
            text = QStringLiteral("Ja");
            break;
        case Kind::Object:
            break;
        case Kind::Array:
            text = QString::number(value.toList().size());
            break;
        case Kind::Integer:
        case Kind::Float:
            text = pointNumber(value);
            break;
        default:
            text = standardText(value);
    }
    const QString tag = name.toLower();
    return QLatin1Char('<') + tag + QLatin1Char('>') + xmlEscaped(text) + QStringLiteral("</") +
           tag + QLatin1Char('>');
}

QString asSimpleXml(Flight& f, int runningNumber) {
    const QString crlf = QStringLiteral("\r\n");
    QString s = QStringLiteral("    <flight id=\"") + xmlEscaped(f.id()) + QStringLiteral("\">") +
                crlf + QStringLiteral("        <lfdnr>") + QString::number(runningNumber) +
                QStringLiteral("</lfdnr>") + crlf;
    for (const QString& name : Flight::readAccessorNames()) {
        if (name == QLatin1String("GEOCODE")) continue;
        const QString tag = propertyAsTag(f, name);
        if (!tag.isEmpty()) s += QStringLiteral("        ") + tag + crlf;
    }
    s += QStringLiteral("    </flight>");
    return s;
}

QString exportFileName(Flight& f) {
    QString area = f.area();
    area.replace(QLatin1Char(' '), QLatin1Char('_'));
    // The answer is a file name: a separator in the area must not make it a path.
    area.replace(QLatin1Char('/'), QLatin1Char('_'));
    area.replace(QLatin1Char('\\'), QLatin1Char('_'));
    QString time = f.timeStart();
    time.remove(QLatin1Char(':'));
    return area + QLatin1Char('_') + f.flightDate().toString(QStringLiteral("yyyyMMdd")) +
           QLatin1Char('_') + time.left(4);
}

QVariant exportValue(Flight& f, const QString& property) {
    if (property == QLatin1String("_DWFLUG")) return f.flugInfo();
    return f.property(property);
}

QStringList getExportProperties(Flight& f) {
    ExportCache& cache = exportCache();
    const bool syncImages = flightTextSettings().syncImages;
    if (!cache.syncImages) cache.syncImages = syncImages;
    if (!cache.list.isEmpty() && *cache.syncImages == syncImages) return cache.list;
    cache.syncImages = syncImages;
    QStringList list;
    for (const FieldInfo* field : f.classInfo().allFields()) {
        const QString& name = field->name;
        if (!name.startsWith(QLatin1Char('_')) || name.size() < 3) continue;
        QString symbol = name.mid(2);
        if (symbol == QLatin1String("WFLUG"))
            symbol = QStringLiteral("_DWFLUG");
        else if (symbol == QLatin1String("DATE"))
            symbol = QStringLiteral("FLIGHTDATE");
        else if (symbol == QLatin1String("INDEX"))
            continue;
        else if (symbol == QLatin1String("FILESIZE") && !syncImages)
            continue;
        if (symbol != QLatin1String("_DWFLUG") && !f.hasReadAccess(symbol)) continue;
        switch (kindOf(exportValue(f, symbol))) {
            case Kind::Text:
            case Kind::Date:
            case Kind::Logic:
            case Kind::Integer:
            case Kind::Float:
            case Kind::Symbol:
                list.append(symbol);
                break;
            default:
                break;
        }
    }
    cache.list = list;
    return cache.list;
}

}  // namespace vs
