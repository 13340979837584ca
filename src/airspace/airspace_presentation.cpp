// How an airspace shows itself: the texts and colours of its class, its pictures, its
// descriptions, its data set on the web map and the route summary of its corners.

#include <algorithm>

#include "airspace/airspace.h"
#include "airspace/airspace_class_table.h"
#include "foundation/call_stack.h"
#include "foundation/colours.h"
#include "foundation/error.h"
#include "foundation/named_globals.h"
#include "foundation/paths.h"
#include "foundation/small_services.h"
#include "foundation/texts.h"
#include "foundation/time_builder.h"
#include "foundation/value_text.h"
#include "geo/distance.h"
#include "geo/polyline.h"
#include "places/export_text.h"
#include "tracks/igc_records.h"
#include "tracks/optimized_igc.h"
#include "tracks/thermal.h"

namespace vs {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QStringList kUnknownColours{QStringLiteral("7d000099"), QStringLiteral("40000099")};

constexpr int kTextShortName = 14233;
constexpr int kTextName = 14234;
constexpr int kTextClass = 14235;
constexpr int kTextFloor = 14236;
constexpr int kTextCeiling = 14237;
constexpr int kTextAltitude = 14238;
constexpr int kTextGain = 14239;
constexpr int kTextThermal = 14240;
constexpr int kTextDuration = 14241;
constexpr int kTextRadius = 14242;
constexpr int kTextAirspace = 14243;
constexpr int kTextLimits = 14244;
constexpr int kTextHeight = 14245;
constexpr int kTextTelephone = 14246;
constexpr int kTextInvalid = 14247;
constexpr int kTextWarning = 10064;
constexpr int kTextClimb = 13163;
constexpr int kTextAbove = 10059;
constexpr int kTextFai = 10031;
constexpr int kTextFlat = 10032;
constexpr int kTextFree = 10033;

QString registeredColourHex(const QString& symbol) {
    const QVariant v = getGlobal(symbol);
    if (v.metaType() != QMetaType::fromType<QColor>()) return {};
    const QColor c = v.value<QColor>();
    return c.isValid() ? asHexString(c) : QString();
}

// Membership of ",code," in a list of codes.
bool inGroup(const QString& code, const char* group) {
    return QString::fromLatin1(group).contains(QLatin1Char(',') + code + QLatin1Char(','));
}

BitmapSpec image(const char* symbol, const QString& file) {
    return {QString::fromLatin1(symbol), programFolder() + QStringLiteral("IMAGES/") + file};
}

// A value inside the tooltip HTML: escaped and on one line, since a line feed ends the
// data set's line.
QString cell(const QString& text) {
    return htmlText(lineField(text));
}

QString wholeNumber(double value) {
    return QString::number(static_cast<qint64>(value));
}

QString trimmedNumber(double value) {
    return standardText(QVariant(value)).trimmed();
}

QString tooltipRow(int label, const QString& value) {
    return QStringLiteral("<tr><td align=\"left\">") + cell(pdbTxt(label)) +
           QStringLiteral(":</td><td align=\"left\"><b>") + value + QStringLiteral("</b></td></tr>");
}

const QString kTooltipHead =
    QStringLiteral("<font face=\"Arial\" size=\"1\"><table border=\"0\" padding=\"1\">");
const QString kTooltipEnd = QStringLiteral("</table></font>");

QString legLine(int leg, double km) {
    return QString::number(leg).rightJustified(2) + QLatin1Char(':') +
           fixedField(km, 6, 2) + QStringLiteral(" km");
}

}  // namespace

// ---- class table -------------------------------------------------------------------------------

namespace {
AirspaceClassTable& classTable() {
    static AirspaceClassTable table;
    return table;
}
}  // namespace

void setAirspaceClassTable(AirspaceClassTable table) {
    classTable() = std::move(table);
}

std::optional<AirspaceClassEntry> findAirspaceClass(const QString& code) {
    if (!classTable()) return std::nullopt;
    for (const AirspaceClassEntry& row : classTable()())
        if (row.code == code) return row;
    return std::nullopt;
}

// ---- class texts and colours -------------------------------------------------------------------

QString Airspace::klasseLang(const QString& code) {
    const std::optional<AirspaceClassEntry> row = findAirspaceClass(code);
    return row ? row->caption : code;
}

QStringList Airspace::klasseAlsFarbe() const {
    return protect(
        [this]() -> QStringList {
            if (thermal) {
                const QString hex = registeredColourHex(QStringLiteral("COLORMAPTHERMAL"));
                if (hex.isEmpty()) return kUnknownColours;
                return {QStringLiteral("ff") + hex, QStringLiteral("40") + hex};
            }
            const std::optional<AirspaceClassEntry> row = findAirspaceClass(cClass_);
            if (!row) return kUnknownColours;
            const QString hex = registeredColourHex(row->colorSymbol);
            if (hex.isEmpty()) return kUnknownColours;
            return {row->lineAlpha + hex, row->fillAlpha + hex};
        },
        [](const Error&) { return kUnknownColours; });
}

QColor Airspace::klasseAlsColor() const {
    QString digits = klasseAlsFarbe().value(0).mid(2, 6);
    if (lOpenPolygon_ || lTemp_) digits = QStringLiteral("303030");
    const auto part = [&digits](int at) { return digits.mid(at, 2).toInt(nullptr, 16); };
    return QColor(part(0), part(2), part(4));
}

// ---- pictures and list marks -------------------------------------------------------------------

BitmapSpec Airspace::dynamicNationBitmap() const {
    if (inGroup(cClass_, ",Q,TMZ,RMZ,F,"))
        return image("BMPDYNAIRSPACEWARN", QStringLiteral("AirspaceWarn.bmp"));
    if (inGroup(cClass_, ",W,X,"))
        return image("BMPDYNAIRSPACEIGNORE", QStringLiteral("AirspaceIgnore.bmp"));
    if (cClass_.contains(QLatin1String("FAI")))
        return image("BMPDYNAIRSPACEFAI", QStringLiteral("AirspaceFAI.bmp"));
    return image("BMPDYNAIRSPACE", QStringLiteral("Airspace.bmp"));
}

BitmapSpec Airspace::markerTypeBitmap() const {
    if (inGroup(cClass_, ",Q,TMZ,RMZ,F,"))
        return image("BMPMARKERAIRSPACEWARN", QStringLiteral("MarkerAirspaceWarn.bmp"));
    if (inGroup(cClass_, ",W,X,"))
        return image("BMPMARKERAIRSPACEIGNORE", QStringLiteral("MarkerAirspaceIgnore.bmp"));
    if (cClass_.contains(QLatin1String("FAI"))) return {};
    return image("BMPMARKERAIRSPACE", QStringLiteral("MarkerAirspace.bmp"));
}

BitmapSpec Airspace::dynamicClassBitmap() const {
    if (cClass_.isEmpty()) return {};
    // The class names a file: a code from outside that holds a folder part names none.
    if (stripDir(cClass_, true) != cClass_) return {};
    return {QStringLiteral("BMPDYNAIRSPACE") + cClass_,
            programFolder() + QStringLiteral("IMAGES/Airspace") + cClass_ + QStringLiteral(".bmp")};
}

bool Airspace::displayRed() const {
    return invalid || const_cast<Airspace*>(this)->points().isEmpty();
}

// ---- descriptions ------------------------------------------------------------------------------

QString Airspace::infoString(bool withSupportPoints) {
    QString text = pdbTxt(kTextShortName) + QStringLiteral(": ") + name + kLineEnd +
                   pdbTxt(kTextClass) + QStringLiteral(": ") + cClass_ + kLineEnd +
                   pdbTxt(kTextFloor) + QStringLiteral(" MSL: ") + QString::number(nBottom_) +
                   kLineEnd + pdbTxt(kTextCeiling) + QStringLiteral(" MSL: ") +
                   QString::number(nTop_);
    for (const AirspacePointPtr& p : points())
        if (p) text += kLineEnd + p->toString(withSupportPoints);
    return text;
}

std::optional<QString> Airspace::asString() const {
    const auto label = [](int text) { return pdbTxt(text).leftJustified(11) + QStringLiteral(": "); };
    const QString indent(13, QLatin1Char(' '));
    const auto limits = [&](double feet, double metres, bool agl) {
        return indent + wholeNumber(feet) + QStringLiteral("ft, ") + wholeNumber(metres) +
               QLatin1Char('m') + (agl ? QStringLiteral(" relativ") : QString());
    };
    const AirspacePointList elements = const_cast<Airspace*>(this)->points();
    QString text = label(kTextShortName) + shortName + kLineEnd + label(kTextName) + name +
                   kLineEnd + label(kTextClass) + cClass_ + kLineEnd + label(kTextFloor) +
                   cBottom_ + QStringLiteral(" / ") + QString::number(nBottom_) + kLineEnd +
                   limits(untergrenzeFeet(), untergrenzeMeter(), lIsUntergrenzeAgl_) + kLineEnd +
                   label(kTextCeiling) + cTop_ + QStringLiteral(" / ") + QString::number(nTop_) +
                   kLineEnd + limits(obergrenzeFeet(), obergrenzeMeter(), lIsObergrenzeAgl_) +
                   kLineEnd + label(kTextAltitude) + QString::number(hoehe) + kLineEnd +
                   QStringLiteral("Points").leftJustified(11) + QStringLiteral(": ") +
                   QString::number(elements.size());
    for (const AirspacePointPtr& p : elements)
        if (p)
            text += kLineEnd + p->toString(false) + QStringLiteral(" (") + p->className() +
                    QLatin1Char(')');
    return text;
}

QString Airspace::waypointNameLongComplete() const {
    return shortName + QStringLiteral(" (") + cClass_ + QStringLiteral(", ") + cBottom_ +
           QLatin1Char('-') + cTop_ + QLatin1Char(')');
}

// ---- web map -----------------------------------------------------------------------------------

QString Airspace::googleMapsTooltip() const {
    QString html = kTooltipHead;
    QString opacity;
    if (thermal) {
        const Thermal& t = *thermal;
        html += QStringLiteral("<tr><td align=\"left\"><u>") + cell(pdbTxt(kTextThermal)) +
                QStringLiteral(":</u></td><td align=\"left\"><b>") + cell(name) +
                QStringLiteral("</b></td></tr>");
        html += tooltipRow(kTextClimb, trimmedNumber(t.climbRate) + QStringLiteral(" m/s"));
        html += tooltipRow(kTextGain, QString::number(t.hoeheMax - t.hoeheMin) +
                                          QStringLiteral(" m ") + cell(pdbTxt(kTextAbove)) +
                                          QLatin1Char(' ') + QString::number(t.hoeheMin) +
                                          QStringLiteral(" MSL"));
        TimeBuilder duration;
        duration.fromSeconds(static_cast<qint32>(t.seconds()));
        html += tooltipRow(kTextDuration, duration.time().mid(3));
        html += tooltipRow(kTextRadius, QString::number(t.radius()) + QStringLiteral(" m"));
        opacity = QString::number(t.opacityFromClimbRate(), 'f', 1);
    } else {
        html += tooltipRow(kTextAirspace, cell(name));
        html += tooltipRow(kTextClass, cell(klasseAlsString()));
        const double floorMetres = untergrenzeMeter();
        html += tooltipRow(kTextLimits,
                           cell(cBottom_) +
                               (floorMetres != 0 ? QStringLiteral(" (") + wholeNumber(floorMetres) +
                                                       QStringLiteral("m)")
                                                 : QString()) +
                               QStringLiteral(" - ") + cell(cTop_));
        html += tooltipRow(kTextHeight, QString::number(hoehe) + QStringLiteral(" m"));
        if (!cTelephone_.isEmpty())
            html += QStringLiteral("<tr><td align=\"left\">") + cell(pdbTxt(kTextTelephone)) +
                    QStringLiteral(":</td><td><b>") + cell(cTelephone_) +
                    QStringLiteral("</b></td></tr>");
        if (invalid)
            html += tooltipRow(kTextWarning, cell(pdbTxt(kTextInvalid)) + QLatin1Char('!'));
        opacity = turnPoint ? QStringLiteral("0.17") : QStringLiteral("0.3");
    }
    html += kTooltipEnd;
    return QStringList{QStringLiteral("A"), QLatin1Char('#') + klasseAlsFarbe().value(0), html,
                       thermal ? QStringLiteral("false") : QStringLiteral("true"), opacity}
        .join(QLatin1Char('\n'));
}

QString Airspace::googleMapsCoords() const {
    QVariantList pairs;
    for (const DegreePair& p : const_cast<Airspace*>(this)->polygonPointsAsPairs())
        pairs.append(QVariant(QVariantList{p.breite, p.laenge}));
    return polyline2GeoCode(pairs) + QLatin1Char('\n') + QString(pairs.size(), QLatin1Char('B'));
}

// ---- route summary -----------------------------------------------------------------------------

QStringList Airspace::asRouteInfo(double closingBreite, double closingLaenge, bool optimize,
                                  bool noClosingLeg) {
    VS_SCOPE("AIRSPACE:ASROUTEINFO");
    QStringList lines;
    QStringList track;
    double total = 0;
    // Fixes a minute apart, the first ones doubled so that the optimiser gets five at least.
    const auto addFixes = [&track](double lat, double lon, int k) {
        TimeBuilder time;
        time.fromSeconds(k * 60);
        const auto add = [&](const TimeBuilder& t) {
            const QString record = makeBRecord(lat, lon, 0, t.time(), QStringLiteral("A"), 0);
            if (!record.isEmpty()) track.append(record);
        };
        add(time);
        if (track.size() < 5) {
            time.fromSeconds(k * 60 + 2);
            add(time);
        }
    };
    const AirspacePointList elements = points();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const AirspacePoint& p = *elements[i];
        if (i > 0) {
            const AirspacePoint& prev = *elements[i - 1];
            if (prev.breite != 0 || prev.laenge != 0) {
                const double km =
                    distBtwn(prev.laenge, prev.breite, p.laenge, p.breite, kDistGreatCircle);
                total += km;
                lines.append(legLine(static_cast<int>(i), km));
            }
        }
        if (optimize) addFixes(p.breite, p.laenge, static_cast<int>(i + 1));
    }
    if ((closingBreite != 0 || closingLaenge != 0) && !noClosingLeg && !elements.isEmpty()) {
        const AirspacePoint& last = *elements.last();
        const double km =
            distBtwn(last.laenge, last.breite, closingLaenge, closingBreite, kDistGreatCircle);
        total += km;
        lines.append(legLine(static_cast<int>(elements.size()), km));
        if (optimize) addFixes(closingBreite, closingLaenge, static_cast<int>(elements.size() + 1));
    }
    lines.append(kLineEnd + QString(25, QLatin1Char('-')));
    lines.append(fixedField(total, 6, 2) + QStringLiteral(" km"));
    if (optimize && elements.size() >= 2 && track.size() >= 5) {
        protect([&] {
            const auto result =
                std::dynamic_pointer_cast<OptimizedIgc>(optimizeBuffer(track.join(kLineEnd)));
            if (!result) return;
            const auto candidate = [](int label, double points, double km) {
                return std::pair<double, QString>(
                    points, pdbTxt(label) + QStringLiteral(": ") + fixedText(points, 2) +
                                QStringLiteral(" Pt/") + trimmedNumber(km) + QStringLiteral(" km"));
            };
            QList<std::pair<double, QString>> results{
                candidate(kTextFree, result->fstXc, result->fstKm),
                candidate(kTextFlat, result->fldXc, result->fldKm),
                candidate(kTextFai, result->faiXc, result->faiKm)};
            std::stable_sort(results.begin(), results.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            if (results.first().first > 0) {
                lines.append(QString());
                lines.append(results.first().second);
            }
        });
    }
    return lines;
}

}  // namespace vs
