#pragma once
// The pages of the settings dialog: each field of the settings with the page and group a
// pilot looks for it in, its caption (a numbered text with the German wording as default)
// and the kind of control that edits it. The dialog builds its tabs from this table, and
// the tests walk it to reach every field.

#include <QList>
#include <QString>

namespace vs {

struct SettingsField {
    // Slider: a whole number on a slider with value labels over min to max (a stored value
    // outside widens the range, so opening the page never changes it).
    enum Kind { Check, Text, Integer, Number, Password, ReadOnly, Date, UtcOffset, IpAddress, Slider };
    QString field;  // the settings field ("IGCPILOT"); "LB_" + name: the logbook's
    int text = 0;
    QString caption;  // German wording when the language has no text of that number
    Kind kind = Text;
    double min = 0;  // Integer and Number: the allowed range when max > min
    double max = 0;
};

struct SettingsGroup {
    int text = 0;  // 0: no frame
    QString caption;
    QList<SettingsField> fields;
};

struct SettingsPage {
    QString name;  // object name of the tab ("otpIgc")
    int text = 0;
    QString caption;
    QList<SettingsGroup> groups;
};

// The pages in tab order: Allgemeines, Anzeige, Vario/GPS, XC/OLC, IGC-Erstellung/Import,
// Barogramme, Internet. The colours and the thermal-detection button are placed by the
// dialog itself (on "Anzeige" and "IGC-Erstellung/Import").
const QList<SettingsPage>& settingsPages();

// The settings fields the pages do not show: positions, layouts, paths and states that
// other windows keep, and fixed values. Every other field of the settings is on a page.
const QStringList& settingsFieldsKeptElsewhere();

}  // namespace vs
