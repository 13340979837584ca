// The pilot and the program's places: what each of his steps may do to the place list
// (place_record.h), and the fields he typed into a place or airspace dialog, read back from
// the place the program keeps once he gave the dialog with its OK.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>
#include <algorithm>

#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_add_thermal.h"
#include "dialogs/places/dlg_locations.h"
#include "mainwindow/main_window.h"
#include "pilot.h"
#include "places/location_list.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs::explore {

namespace {

using Effect = PlaceRecord::Effect;

bool isPlaceDialog(const QWidget* w) {
    return qobject_cast<const DlgAddLocation*>(w) || qobject_cast<const DlgAddAirspace*>(w) ||
           qobject_cast<const DlgAddThermal*>(w);
}

// What a command of the places window may do to the program's places. One not named here may
// bring places and change known ones, never take any away.
Effect effectOfPlacesCommand(const QString& command) {
    static const QStringList anything = {QStringLiteral("LOADGLOBALLIST"), QStringLiteral("LOADALL"),
                                         QStringLiteral("CLEAR"), QStringLiteral("PSHCLEAR")};
    static const QStringList looks = {
        QStringLiteral("MARKALL"),      QStringLiteral("SELECTALL"),   QStringLiteral("SELECTVISIBLE"),
        QStringLiteral("CLEARSELECTION"), QStringLiteral("COPY"),      QStringLiteral("COPYLASTSELECTION"),
        QStringLiteral("SHOWROUTELENGTH"), QStringLiteral("SHOWROUTELIST"), QStringLiteral("MAPS"),
        QStringLiteral("TOGGLEAIRSPACES"), QStringLiteral("TOGGLEALLAIRSPACES"), QStringLiteral("MOVETOHOME"),
        QStringLiteral("TESTAIRSPACES"), QStringLiteral("DELETE"),     QStringLiteral("EDIT"),
        QStringLiteral("EDITLOCATION"), QStringLiteral("EDITAIRSPACE"), QStringLiteral("PSHPRINT"),
        QStringLiteral("PRINT"),        QStringLiteral("LOCATIONMENU"), QStringLiteral("SELECTOVERLAYS")};
    static const QStringList looksBy = {QStringLiteral("SORTFROMLOCATION"), QStringLiteral("SAVEAS"),
                                        QStringLiteral("SAVEALL"), QStringLiteral("EXPORT"),
                                        QStringLiteral("LOCATIONFILTER_"), QStringLiteral("AIRSPACEFILTER_")};
    static const QStringList onChosen = {QStringLiteral("SETCOUNTRYCODE"), QStringLiteral("SETMAPSYMBOL")};
    if (anything.contains(command)) return Effect::Anything;
    if (looks.contains(command) ||
        std::any_of(looksBy.begin(), looksBy.end(), [&command](const QString& p) { return command.startsWith(p); }))
        return Effect::None;
    if (onChosen.contains(command)) return Effect::Change;
    return Effect::Bring;
}

}  // namespace

PlaceView Pilot::placesNow() const { return PlaceView::of(LocationList::globalList().get()); }

void Pilot::notePlaceChoice(const Step& step) {
    QWidget* target = findWindow(step.window);
    QWidget* part = findWidget(target, step.target);
    QWidget* modal = QApplication::activeModalWidget();
    const bool blocked = modal && modal->isVisible() && target && target != modal && !modal->isAncestorOf(target);
    // The window the step works in: a context menu's is the one it was opened from, a key's the
    // one with the keyboard.
    QWidget* in = target;
    if (step.kind == QLatin1String("popup")) {
        in = nullptr;
        for (auto it = recent_.rbegin(); it != recent_.rend() && !in; ++it)
            if (it->kind != QLatin1String("popup")) in = findWindow(it->window);
    }
    if (!in && step.kind == QLatin1String("keys")) in = QApplication::activeWindow();
    const LocationListPtr global = LocationList::globalList();
    auto* places = qobject_cast<DlgLocations*>(in);
    LocationListAdapter* adapter = places ? places->mainListAdapter() : nullptr;
    // The places of the program's list that the places window has chosen.
    const auto chosenThere = [&]() {
        PlaceSet chosen;
        if (!adapter || adapter->locationList() != global) return chosen;
        for (const LocationPtr& p : adapter->selectedLocations())
            if (p && !p->overlayed()) chosen.insert(p.get());
        if (chosen.isEmpty())
            if (const LocationPtr p = adapter->currentLocation(); p && !p->overlayed()) chosen.insert(p.get());
        return chosen;
    };
    const auto add = [&](Effect effect, const PlaceSet& chosen = {}) {
        placeChoices_ << PlaceChoice{step.describe(), effect, chosen, blocked, false};
    };
    // A place or airspace dialog up: what the pilot does there (its OK, the question about a
    // near place that follows) is his edit of the place it shows, or a new one.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto dialog = std::find_if(windows.begin(), windows.end(),
                                     [](const QWidget* w) { return w->isVisible() && isPlaceDialog(w); });
    if (dialog != windows.end() && (isPlaceDialog(target) || qobject_cast<QMessageBox*>(target))) {
        PlaceSet shown;
        for (QWidget* w : windows)
            if (auto* p = qobject_cast<DlgLocations*>(w); p && p->isVisible() && p->mainListAdapter() &&
                                                           p->mainListAdapter()->locationList() == global)
                if (const LocationPtr current = p->mainListAdapter()->currentLocation()) shown.insert(current.get());
        add(Effect::Edit, shown);
        return;
    }
    if (places) {
        QString command;
        if (step.kind == QLatin1String("menu") || step.kind == QLatin1String("popup")) command = step.path.value(step.path.size() - 1);
        else if (step.kind == QLatin1String("tool"))
            if (auto* tool = qobject_cast<QToolButton*>(part); tool && tool->defaultAction())
                command = tool->defaultAction()->objectName();
        const bool inList = qobject_cast<LocationListView*>(QApplication::focusWidget()) != nullptr;
        if (step.kind == QLatin1String("keys") && inList) {
            // The places list's own keys: Ctrl+Delete deletes the chosen places from the
            // program's list (Delete takes them off the list shown), Ctrl+V pastes, Ctrl+L loads.
            if (step.keys == QLatin1String("Ctrl+Delete")) add(Effect::Remove, chosenThere());
            else if (step.keys == QLatin1String("Ctrl+V")) add(Effect::Bring);
            else if (step.keys == QLatin1String("Ctrl+L")) add(Effect::Anything);
            else if (const QString c = commandOfKey(step.keys); !c.isEmpty()) add(effectOfPlacesCommand(c.toUpper()));
            else add(Effect::None);
        } else if (step.kind == QLatin1String("keys")) {
            const QString c = commandOfKey(step.keys);
            add(c.isEmpty() ? Effect::None : effectOfPlacesCommand(c.toUpper()));
        } else if (step.kind == QLatin1String("drop")) {
            add(Effect::Bring);
        } else if (!command.isEmpty()) {
            const Effect effect = effectOfPlacesCommand(command.toUpper());
            add(effect, effect == Effect::Change ? chosenThere() : PlaceSet());
        } else {
            add(Effect::None);
        }
        return;
    }
    // In the main window every step may be work on flights: an import, a commit of the edit in
    // hand (the places of its take-off and landing follow it), another logbook opened. A
    // restore or a synchronisation brings the place list anew.
    if (qobject_cast<SdiLogbuch*>(in) || !step.then.isEmpty()) {
        const QString command = step.path.value(step.path.size() - 1).toUpper();
        const bool anew = command.contains(QLatin1String("RESTORE")) || command.contains(QLatin1String("SYNC")) ||
                          command.contains(QLatin1String("BACKUP"));
        add(anew ? Effect::Anything : Effect::Flights);
        return;
    }
    add(Effect::None);
}

void Pilot::notePlaceTyping(QWidget* field) {
    QWidget* dialog = field ? field->window() : nullptr;
    const QString name = placeDialogFieldName(field);
    if (!dialog || name.isEmpty()) return;
    auto typing = std::find_if(placeTypings_.begin(), placeTypings_.end(),
                               [dialog](const PlaceTyping& t) { return t.dialog == dialog && !t.accepted; });
    if (typing == placeTypings_.end()) {
        PlaceTyping fresh;
        fresh.dialog = dialog;
        fresh.airspace = qobject_cast<DlgAddAirspace*>(dialog) != nullptr;
        placeTypings_ << fresh;
        typing = placeTypings_.end() - 1;
        // What the fields hold as the pilot gives the dialog with its OK.
        connect(static_cast<QDialog*>(dialog), &QDialog::finished, this, [this, dialog](int) {
            for (PlaceTyping& t : placeTypings_) {
                if (t.dialog != dialog || t.accepted) continue;
                if (auto* place = qobject_cast<DlgAddLocation*>(dialog); place && place->changed()) {
                    t.accepted = true;
                    t.name = place->nameBox()->currentText();
                    t.area = place->areaBox()->currentText();
                    for (const QString& f : std::as_const(t.fields)) {
                        const QString which = f.mid(7);
                        t.given.insert(f, which == QLatin1String("name")       ? place->nameBox()->currentText()
                                          : which == QLatin1String("area")     ? place->areaBox()->currentText()
                                          : which == QLatin1String("code")     ? place->waypointEdit()->text()
                                          : which == QLatin1String("altitude") ? place->altitudeEdit()->text()
                                          : which == QLatin1String("country")  ? place->countryCode()
                                                                                : QString());
                    }
                } else if (auto* airspace = qobject_cast<DlgAddAirspace*>(dialog); airspace && airspace->changed()) {
                    t.accepted = true;
                    t.name = airspace->nameEdit()->text();
                    t.area = airspace->designationEdit()->text();
                    for (const QString& f : std::as_const(t.fields)) {
                        const QString which = f.mid(10);
                        t.given.insert(f, which == QLatin1String("name")          ? airspace->nameEdit()->text()
                                          : which == QLatin1String("designation") ? airspace->designationEdit()->text()
                                          : which == QLatin1String("class")       ? airspace->klasse()
                                          : which == QLatin1String("floor")       ? airspace->floorEdit()->text()
                                          : which == QLatin1String("ceiling")     ? airspace->ceilingEdit()->text()
                                          : which == QLatin1String("info")        ? airspace->infoEdit()->text()
                                                                                  : QString());
                    }
                }
                // Given back with Cancel, or unchanged: nothing of it is the program's.
                t.given.remove(QString());
            }
            placeTypings_.removeIf([](const PlaceTyping& t) { return !t.accepted; });
        });
    }
    if (!typing->fields.contains(name)) typing->fields << name;
}

QString Pilot::checkPlaceTypings() {
    QString broken;
    const LocationListPtr global = LocationList::globalList();
    QList<LocationListPtr> lists{global};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* places = qobject_cast<DlgLocations*>(w); places && places->mainListAdapter())
            if (const LocationListPtr shown = places->mainListAdapter()->locationList(); shown && !lists.contains(shown))
                lists << shown;
    for (const PlaceTyping& t : std::as_const(placeTypings_)) {
        if (!t.accepted || t.given.isEmpty() || !broken.isEmpty()) continue;
        QList<LocationPtr> candidates;
        for (const LocationListPtr& list : std::as_const(lists))
            if (list)
                for (const LocationPtr& p : list->locations) {
                    if (!p || p->isAirspace() != t.airspace) continue;
                    const bool named = t.airspace ? p->shortName.left(17).compare(t.name.trimmed(), Qt::CaseInsensitive) == 0
                                                  : p->name.trimmed().compare(t.name.trimmed(), Qt::CaseInsensitive) == 0 &&
                                                        p->area.trimmed().compare(t.area.trimmed(), Qt::CaseInsensitive) == 0;
                    if (named) candidates << p;
                }
        QHash<QString, QString> given = t.given;
        // A place given as new beside a near one of its code gets a code of its own, after the
        // question about it.
        if (boxCameSinceIdle_) given.remove(QStringLiteral("place: code"));
        const QString named = t.airspace ? QStringLiteral("airspace %1").arg(t.name)
                                         : (t.area.trimmed().isEmpty() ? t.name : t.area + QStringLiteral(", ") + t.name);
        // A place that is in no list after a word of the program's was refused with it.
        if (candidates.isEmpty() && boxCameSinceIdle_) continue;
        broken = placeTypingBroken(candidates, given, named);
    }
    placeTypings_.clear();
    return broken;
}

}  // namespace vs::explore
