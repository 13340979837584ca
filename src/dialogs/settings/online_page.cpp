/*
 * Builds the form for the online services' addresses and check values and hands the typed texts to
 * the online settings. The constructor makes a line edit for each listed value and uses the
 * value's name as object name. edit() finds the control again by that name, and apply() collects
 * the texts through edit(). The page keeps no copy of the values; the controls hold them until
 * apply() runs.
 */
#include "dialogs/settings/online_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "online/online_settings.h"
#include "ui/form_texts.h"

namespace vs {

namespace {

struct Row {
    const char* name;
    int text;
    const char* wording;
};

// The rows in the order of onlineValues(): the contest server's four, then the download
// server's two.
constexpr Row kRows[] = {
    {"ContestHost", 94043, "Wettbewerbsserver (Adresse)"},
    {"ContestDownloadHost", 94044, "Server der IGC-Downloads"},
    {"ContestCheckPrefix", 94045, "Prüfwert, Anfang"},
    {"ContestCheckSuffix", 94046, "Prüfwert, Ende"},
    {"DownloadUrl", 94048, "Download-Server (Adresse bis \"/downloads\")"},
    {"DownloadCheckValue", 94049, "Prüfwert der Downloads"},
};

}  // namespace

PageOnline::PageOnline(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("otpOnline"));
    auto* column = new QVBoxLayout(this);
    auto* about = new QLabel(
        formText(94041,
                 QStringLiteral("Ohne diese Adressen arbeitet das Programm offline: Flugbuch, "
                                "Importe, Geräte, Orte, eigene Karten und Ausdrucke brauchen "
                                "kein Netz. Die Adressen und Prüfwerte nennt der Betreiber des "
                                "jeweiligen Dienstes.")),
        this);
    about->setObjectName(QStringLiteral("about"));
    about->setWordWrap(true);
    column->addWidget(about);

    const QList<OnlineValue>& values = onlineValues();
    // Each group is a slice of kRows and onlineValues() alike: first 0 with count 4 takes rows 0
    // to 3, first 4 with count 2 takes rows 4 and 5. A value added in the middle needs its row at
    // the same index and the later slices moved.
    const struct {
        int text;
        const char* wording;
        int first, count;
    } groups[] = {
        {94042, "Wettbewerbsserver: Flüge hochladen, Flugseiten und IGC-Dateien laden", 0, 4},
        {94047, "Download-Server: Geländekacheln, Reliefkarten und Programm-Aktualisierungen", 4,
         2},
    };
    for (const auto& g : groups) {
        auto* box = new QGroupBox(formText(g.text, QString::fromUtf8(g.wording)), this);
        auto* form = new QFormLayout(box);
        form->setRowWrapPolicy(QFormLayout::WrapLongRows);
        for (int i = g.first; i < g.first + g.count && i < values.size(); ++i) {
            const Row& row = kRows[i];
            auto* edit = new QLineEdit(onlineValue(values[i].name), box);
            edit->setObjectName(values[i].name);
            if (!values[i].secret) {
                form->addRow(formText(row.text, QString::fromUtf8(row.wording)), edit);
                continue;
            }
            // Masks the display only: text() still returns the real content, so apply() gets the
            // same value whether the box is ticked or not.
            edit->setEchoMode(QLineEdit::Password);
            auto* line = new QWidget(box);
            auto* h = new QHBoxLayout(line);
            h->setContentsMargins(0, 0, 0, 0);
            edit->setParent(line);
            auto* show = new QCheckBox(formText(94004, QStringLiteral("anzeigen")), line);
            show->setObjectName(QStringLiteral("show") + values[i].name);
            // The edit is the context object, so Qt drops the connection when the edit is
            // destroyed and the captured pointer is not used after that.
            connect(show, &QCheckBox::toggled, edit, [edit](bool on) {
                edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
            });
            h->addWidget(edit, 1);
            h->addWidget(show);
            form->addRow(formText(row.text, QString::fromUtf8(row.wording)), line);
        }
        column->addWidget(box);
    }
    // The wording quotes the caption of GEONAMESONIMPORT and the page title "Internet" from
    // settings_pages.cpp, so renaming either there means changing this hint too.
    auto* lookups = new QLabel(
        formText(94050,
                 QStringLiteral("Höhen importierter Orte kommen aus den Geländedaten dieses "
                                "Rechners. Höhe und Land aus dem Web fragt das Programm nur mit "
                                "einem Konto beim Geodienst und der Einstellung \"Orte beim "
                                "Import online ergänzen\" (Seite Internet) ab.")),
        this);
    lookups->setObjectName(QStringLiteral("lookups"));
    lookups->setWordWrap(true);
    column->addWidget(lookups);
    column->addStretch();
}

QLineEdit* PageOnline::edit(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

// Passes on the values as typed, untrimmed and whether changed or not; an emptied edit counts as
// empty text. A value without an edit is left out, not sent as empty.
bool PageOnline::apply() {
    QList<std::pair<QString, QString>> edited;
    for (const OnlineValue& v : onlineValues())
        if (const QLineEdit* e = edit(v.name)) edited.append({v.name, e->text()});
    return setOnlineValues(edited);
}

}  // namespace vs
