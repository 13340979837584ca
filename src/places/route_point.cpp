#include "places/route_point.h"

#include "foundation/texts.h"

namespace vs {

namespace {
constexpr int kTextEntry = 14342;
constexpr int kTextExit = 14343;
constexpr int kTextTurnPoint = 14344;
constexpr int kTextRoutePoint = 14345;
constexpr int kTextControlPoint = 14346;
constexpr int kTextCylinder = 14347;
constexpr int kTextOpens = 14348;
constexpr int kTextCloses = 14349;
constexpr int kTextGates = 14350;
constexpr int kTextLine = 14351;

QString diameterText(qint32 cylinder) {
    return QString::number(2 * static_cast<qint64>(cylinder)) + QStringLiteral("m");
}
}  // namespace

const ClassInfo& RoutePointInfo::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<RoutePointInfo>("ROUTEPOINTINFO")
                                      .field("CYLINDER", &RoutePointInfo::cylinder)
                                      .field("STARTTIME", &RoutePointInfo::startTime)
                                      .field("ENDTIME", &RoutePointInfo::endTime)
                                      .field("NUMGATES", &RoutePointInfo::numGates)
                                      .field("GAP", &RoutePointInfo::gap)
                                      .field("TYPE", &RoutePointInfo::type)
                                      .field("COMMENT", &RoutePointInfo::comment);
    return info;
}

std::optional<QString> RoutePointInfo::asString() const {
    QString text = type == QLatin1String("E")   ? pdbTxt(kTextEntry)
                   : type == QLatin1String("X") ? pdbTxt(kTextExit)
                   : type == QLatin1String("L") ? pdbTxt(kTextLine)
                                                : pdbTxt(kTextTurnPoint);
    if (cylinder != 0) text += QStringLiteral(", \u00d8 ") + diameterText(cylinder);
    if (!startTime.isEmpty()) text += QStringLiteral(", ") + startTime;
    if (!comment.isEmpty()) text += QStringLiteral(", ") + comment;
    return text;
}

QString RoutePointInfo::typeAsString() const {
    const QString kind = pdbTxt(startTime.isEmpty() ? kTextControlPoint : kTextTurnPoint);
    const QString cylinderPart =
        cylinder != 0 ? QStringLiteral(" \u00d8 ") + diameterText(cylinder) : QString();
    if (type == QLatin1String("X") || type == QLatin1String("E") || type == QLatin1String("L")) {
        const QString role = type == QLatin1String("X")   ? QStringLiteral(", EXIT)")
                             : type == QLatin1String("E") ? QStringLiteral(", ENTRY)")
                                                          : QStringLiteral(", LINE)");
        return kind + QStringLiteral(" (") + pdbTxt(kTextCylinder) + cylinderPart + role;
    }
    if (cylinder != 0)
        return kind + QStringLiteral(" (") + pdbTxt(kTextCylinder) + cylinderPart +
               QLatin1Char(')');
    return pdbTxt(kTextRoutePoint);
}

QString RoutePointInfo::startInfoAsString() const {
    const QString opening =
        startTime.isEmpty() ? QString() : startTime + QLatin1Char(' ') + pdbTxt(kTextOpens);
    const QString closing =
        endTime.isEmpty() ? QString() : endTime + QLatin1Char(' ') + pdbTxt(kTextCloses);
    QString text = !opening.isEmpty() && !closing.isEmpty()
                       ? opening + QStringLiteral(" - ") + closing
                       : opening + closing;
    if (numGates != 0) {
        if (!text.isEmpty()) text += QStringLiteral(", ") + pdbTxt(kTextGates) + QLatin1Char(':');
        text += QString::number(numGates);
        if (gap != 0) text += QStringLiteral(" zu ") + QString::number(gap) + QStringLiteral("min");
    }
    return text;
}

const ClassInfo& IndexedLocation::staticClassInfo() {
    using visibility::kHidden;
    static const ClassInfo info =
        ClassBuilder<IndexedLocation>("INDEXEDLOCATION", Location::staticClassInfo())
            .field("_NINDEX", &IndexedLocation::nIndex_, kHidden)
            .field("_OROUTEPOINTINFO", &IndexedLocation::oRoutePointInfo_, kHidden);
    return info;
}

void IndexedLocation::setName() {
    shortName = QStringLiteral("TP") + QString::number(nIndex_).rightJustified(3, QLatin1Char('0'));
    if (name.startsWith(QStringLiteral("TP")) && name.size() >= 6 && name.at(5) == QLatin1Char(' '))
        name = shortName + QLatin1Char(' ') + name.mid(6);
    else
        name = shortName + QLatin1Char(' ') + name;
}

}  // namespace vs
