#include "reach.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <utility>

#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/dlg_add_location.h"
#include "windows/editors/flight_editor.h"

namespace vs::explore {

QString editorFieldName(const QWidget* w) {
    if (w && w->objectName().startsWith(QLatin1String("qt_"))) w = w->parentWidget();
    if (!w || w->objectName().isEmpty() ||
        !(qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
          qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)))
        return {};
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const FlightEditor*>(p)) return w->objectName();
    return {};
}

QString placeDialogFieldName(const QWidget* w) {
    if (!w) return {};
    // The text part of a list field is the field.
    if (w->parentWidget() && qobject_cast<const QComboBox*>(w->parentWidget())) w = w->parentWidget();
    if (const auto* place = qobject_cast<const DlgAddLocation*>(w->window())) {
        const std::pair<const QWidget*, const char*> fields[] = {
            {place->areaBox(), "area"},         {place->nameBox(), "name"},           {place->waypointEdit(), "code"},
            {place->altitudeEdit(), "altitude"}, {place->latitudeEdit(), "latitude"}, {place->longitudeEdit(), "longitude"},
            {place->countryBox(), "country"}};
        for (const auto& [field, name] : fields)
            if (field == w) return QStringLiteral("place: ") + QLatin1String(name);
    }
    if (const auto* airspace = qobject_cast<const DlgAddAirspace*>(w->window())) {
        const std::pair<const QWidget*, const char*> fields[] = {
            {airspace->nameEdit(), "name"},   {airspace->designationEdit(), "designation"}, {airspace->classBox(), "class"},
            {airspace->floorEdit(), "floor"}, {airspace->ceilingEdit(), "ceiling"},         {airspace->infoEdit(), "info"}};
        for (const auto& [field, name] : fields)
            if (field == w) return QStringLiteral("airspace: ") + QLatin1String(name);
    }
    return {};
}

void Reach::reached(const QString& group, const QString& what) {
    Group& g = groups_[group];
    g.offered.insert(what);
    g.reached.insert(what);
    ++g.times;
}

QString Reach::table() const {
    QStringList lines;
    for (auto it = groups_.begin(); it != groups_.end(); ++it)
        for (const QString& what : it->offered)
            lines << it.key() + QLatin1Char('\t') + what + QLatin1Char('\t') +
                         (it->reached.contains(what) ? QStringLiteral("reached") : QStringLiteral("offered"));
    lines.sort();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString Reach::summary() const {
    QStringList lines{QStringLiteral("%1 of %2 steps reached their target").arg(reachedSteps_).arg(steps_)};
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
        QStringList missed = QStringList(it->offered.begin(), it->offered.end());
        missed.removeIf([&](const QString& what) { return it->reached.contains(what); });
        missed.sort();
        lines << QStringLiteral("%1: %2 of %3 reached (%4 steps)%5")
                     .arg(it.key())
                     .arg(it->reached.size())
                     .arg(it->offered.size())
                     .arg(it->times)
                     .arg(missed.isEmpty() ? QString() : QStringLiteral("; not: ") + missed.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace vs::explore
