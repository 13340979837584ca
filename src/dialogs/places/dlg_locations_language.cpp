// The places dialog after a language switch: its title, menus, context menus and control row
// take the new language at once; the list, its selection and the map stay as they are.

#include <QEvent>
#include <QSignalBlocker>

#include "dialogs/places/dlg_locations.h"
#include "foundation/texts.h"
#include "ui/menus/menu_object.h"

namespace vs {

namespace {

// The texts that head a list's name in the title ("<head>: <file> (<kind>)"), or make all
// of it ("Thermals of %1 flights").
const int kListInfoHeads[] = {12191, 12182, 13486, 14099, 14102, 14103, 14104, 14105, 14108, 14117, 10043, 98086};

// The list's name worded again in the current language, when it was made of one of the
// heads in the language of `from`; otherwise (a file name alone, a caller's own caption) as
// it was.
QString reworded(const QString& info, const TextTable& from) {
    QString best;
    qsizetype matched = 0;
    for (const int number : kListInfoHeads) {
        const QString old = from.value(number);
        if (old.isEmpty()) continue;
        const qsizetype hole = old.indexOf(QStringLiteral("%1"));
        if (hole >= 0) {
            const QString before = old.left(hole), after = old.mid(hole + 2);
            if (before.size() + after.size() > matched && info.size() >= before.size() + after.size() &&
                info.startsWith(before) && info.endsWith(after)) {
                matched = before.size() + after.size();
                best = pdbTxt1(number, info.mid(before.size(), info.size() - before.size() - after.size()));
            }
            continue;
        }
        // Some heads begin with a capital in the title, whatever the table says.
        QString proper = old;
        proper[0] = proper[0].toUpper();
        for (const QString& head : {old, proper}) {
            if (head.size() <= matched) continue;
            if (info != head && !info.startsWith(head + QLatin1Char(':'))) continue;
            matched = head.size();
            QString now = pdbTxt(number);
            if (head != old && !now.isEmpty()) now[0] = now[0].toUpper();
            best = now + info.mid(head.size());
        }
    }
    return matched ? best : info;
}

}  // namespace

void DlgLocations::changeEvent(QEvent* event) {
    LocationDialogWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && !destroying_) retranslate();
}

void DlgLocations::retranslate() {
    if (currentLanguage().isEmpty()) return;
    listInfo_ = reworded(listInfo_, listInfoTexts_);
    listInfoTexts_ = currentTexts();
    nameControls();
    // The filter boxes are filled anew from their state (their first row is the chosen one).
    for (QComboBox* box : {cmbLocationFilter_, cmbAirspaceFilter_}) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(0);
    }
    updateLocationSortCombo();
    updateAirspaceSortCombo();
    // The menus are made anew from the new language's descriptions; the old menu bar goes
    // once its events are done.
    if (menuBar_) {
        menuBar_->hide();
        menuBar_->deleteLater();
        menuBar_ = nullptr;
    }
    toolbar_ = nullptr;  // goes with the old menu
    createMenu();
    if (menuBar_) menuBar_->show();
    // The route's rows name their tasks anew; the route's result above them follows in
    // adjust().
    showRouteList();
    updateCaption();
    // The map page follows by itself once told of the switch; its hint comes from here.
    rewordMapHint();
    layoutAll();
}

}  // namespace vs
