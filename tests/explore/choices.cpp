// What the pilot may do next, read from the windows as they are: every entry of their menus,
// their tool bar buttons and accelerators, the rows of their lists, their buttons, drop-downs
// and text fields, the window's close, minimise and title bar, and whatever box or menu is up.
// Each choice has a weight; one is drawn by the session's seeded random numbers.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <optional>

#include "logbook/logbuch.h"
#include "ui/boxes_in_front.h"
#include "ui/progress_dialog.h"
#include "windows/flightlist/filter_box.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/placeviews/location_list_view.h"
#include "mainwindow/main_window.h"
#include "dialogs/places/dlg_locations.h"
#include "pilot.h"
#include "screen_rules.h"
#include "x_desktop.h"

namespace vs::explore {

namespace {

// Commands left out: the instruments (the pseudo-terminal tests cover them), and what
// writes outside the program folder by its nature (a copy onto a stick).
const QStringList& leftOut() {
    static const QStringList names = {
        QStringLiteral("READDEVICE"),   QStringLiteral("PSHREADDEVICE"),     QStringLiteral("SHOWCOM"),
        QStringLiteral("RECEIVERTEST"), QStringLiteral("INSTALLONUSB"),      QStringLiteral("EXPORTTOSKYTRAXX3"),
    };
    return names;
}

bool shown(const QWidget* w) { return w && w->isVisible() && w->isEnabled() && w->width() > 2 && w->height() > 2; }

// Whether the part lies in sight inside its window (not scrolled away or hidden under a
// parent's edge).
bool inSight(const QWidget* w) {
    // A window of its own among a window's children (a dialog it owns) is no part of it.
    if (!shown(w) || w->isWindow()) return false;
    const QRect own(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        const QRect parent(p->mapTo(w->window(), QPoint(0, 0)), p->size());
        if (!parent.intersects(own)) return false;
    }
    return true;
}

bool insideAComboOrView(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p)) return true;
    return false;
}

QString idOf(const QAction* a) { return a->objectName().isEmpty() ? plainText(a->text()) : a->objectName(); }

// The entries of a menu that do something, with their paths below it.
void leafEntries(QMenu* menu, QStringList path, QList<QStringList>& out, int depth = 0) {
    if (!menu || depth > 4) return;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        QStringList here = path;
        here << idOf(a);
        if (a->menu()) leafEntries(a->menu(), here, out, depth + 1);
        else if (!leftOut().contains(a->objectName().toUpper())) out << here;
    }
}

// Names as the pilot gives them: one as it is, several each in quotes.
QString namesOf(const QStringList& names) {
    if (names.size() == 1) return names.first();
    QStringList quoted;
    for (const QString& name : names) quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return quoted.join(QLatin1Char(' '));
}

QStringList patternsOf(const QString& filter) {
    QStringList patterns;
    const qsizetype open = filter.indexOf(QLatin1Char('(')), close = filter.lastIndexOf(QLatin1Char(')'));
    const QString inner = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    for (const QString& p : inner.split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts))
        if (p.contains(QLatin1Char('*'))) patterns << p;
    return patterns;
}

}  // namespace

// What pilots type, each kind as often as the others: the words of their trade, names of places
// abroad with their accents and alphabets, blanks before, after and alone, numbers as their
// language writes them (thousands separators of German, English and French), digits where a
// name belongs and words where a number does, dates and times as they write them, and now and
// then a long text pasted from elsewhere.
namespace {

const QList<QStringList>& sampleTexts() {
    static const QList<QStringList> kinds = {
        {QStringLiteral("Wank"), QStringLiteral("Thermik gut"), QStringLiteral("Brauneck Süd"), QStringLiteral("Laber"),
         QStringLiteral("Tegelberg"), QStringLiteral("Nordföhn")},
        {QStringLiteral("  Wank  "), QStringLiteral(" "), QStringLiteral("Col de la Forclaz"), QStringLiteral("Monte  Grappa "),
         QString()},
        {QStringLiteral("Ämmerleite"), QStringLiteral("Côte d'Azur"), QStringLiteral("Łódź"), QStringLiteral("Ørsta"),
         QStringLiteral("Δελφοί"), QStringLiteral("Москва"), QStringLiteral("Şile"), QStringLiteral("Straße")},
        {QStringLiteral("1.500"), QStringLiteral("1,500"), QStringLiteral("1\u202f500"), QStringLiteral("1\u00a0500"),
         QStringLiteral("12.345,6"), QStringLiteral("2,5"), QStringLiteral("2.5")},
        {QStringLiteral("0"), QStringLiteral("12"), QStringLiteral("1500"), QStringLiteral("-5"), QStringLiteral("99999"),
         QStringLiteral("12345")},
        {QStringLiteral("abc"), QStringLiteral("1500 ft"), QStringLiteral("FL95"), QStringLiteral("12:3x"), QStringLiteral("GND")},
        {QStringLiteral("31.12.2024"), QStringLiteral("2024-05-03"), QStringLiteral("29.2.23"), QStringLiteral("12:30"),
         QStringLiteral("25:61"), QStringLiteral("1.1.99")},
        {QStringLiteral("Thermik über dem Grat, Basis 2800 m, später Überentwicklung im Süden; Landung am "
                        "Ausweichplatz wegen Rückenwind. Ça a bien marché quand même, Δελφοί next time. ")
             .repeated(3)},
    };
    return kinds;
}

}  // namespace

QString Pilot::sampleText(int kind) {
    // 0: a filter; 1: a value for a field.
    const QList<QStringList>& kinds = sampleTexts();
    if (kind == 0) {
        // The filter: a year, a word of a flight as the list shows it, or any of the above.
        if (randomInt(3) == 0)
            if (const LogbuchPtr logbook = mainLogbuch(); logbook && logbook->count() > 0) {
                const FlightPtr f = logbook->flights().value(randomInt(logbook->count()));
                if (f) return f->flightDate().toString(QStringLiteral("yyyy"));
            }
        if (randomInt(2) == 0) return QStringList{QStringLiteral("2019"), QStringLiteral("2018"), QStringLiteral("THERMIK"),
                                                  QStringLiteral("XYZ"), QString()}
                                          .value(randomInt(5));
    }
    const QStringList& words = kinds.at(randomInt(int(kinds.size())));
    return words.value(randomInt(int(words.size())));
}

bool Pilot::ownShare(const QString& entry) const {
    // Seeds flown side by side share the menus' entries out, each a part of its own to try
    // first: together they get round all of them sooner than seeds that each start anywhere.
    // A sum of the name's letters, the same in every run.
    const Options& o = session_.options();
    if (o.shareCount <= 1) return true;
    quint64 sum = 0;
    for (const QChar c : entry) sum = sum * 31 + c.unicode();
    return int(sum % quint64(o.shareCount)) == o.shareIndex;
}

void Pilot::menuChoices(QWidget* window, QList<Candidate>& out, double weight) {
    auto* bar = window->findChild<QMenuBar*>();
    if (!bar || !bar->isVisible()) return;
    QList<QAction*> menus;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && a->menu()) menus << a;
    const QString group = qobject_cast<SdiLogbuch*>(window)    ? kMainMenus
                          : qobject_cast<DlgLocations*>(window) ? kPlacesMenus
                                                                : QString();
    // The menus' entries share the weight. A pilot new to the program gets round to every
    // command: an entry not tried yet in this exploration weighs much more than one tried (the
    // share of the seeds flown beside it most of all); a tried one he uses as often as any
    // other, but the windows of their own he works in (the places window, the map, the
    // statistics): he goes back to them as to ten commands.
    QList<Candidate> entries;
    for (QAction* top : menus) {
        QList<QStringList> leaves;
        leafEntries(top->menu(), {idOf(top)}, leaves);
        if (!group.isEmpty())
            for (const QStringList& path : leaves) session_.reach().offered(group, path.last());
        for (const QStringList& path : leaves) {
            Step s;
            s.kind = QStringLiteral("menu");
            s.window = windowKey(window);
            s.path = path;
            QStringList texts;
            QMenu* menu = top->menu();
            texts << plainText(top->text());
            for (qsizetype i = 1; i < path.size() && menu; ++i) {
                QAction* a = nullptr;
                for (QAction* c : menu->actions())
                    if (idOf(c) == path[i]) a = c;
                if (!a) break;
                texts << plainText(a->text());
                menu = a->menu();
            }
            s.note = texts.join(QStringLiteral(" > "));
            const QString entry = s.path.join(QLatin1Char('>'));
            entries << Candidate{(session_.tried(entry) ? (session_.openedWindow(entry) ? 10.0 : 1.0)
                                  : ownShare(entry)     ? 80.0
                                                        : 20.0),
                                 s};
        }
    }
    double total = 0;
    for (const Candidate& c : entries) total += c.weight;
    // The program is for a pilot's flights and for his places (sites, routes, airspaces) alike,
    // each in a window of its own: while the places window is not open, the entry that opens it
    // takes a sixth of the main menu's choices, whatever the others weigh.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool placesOpen = std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* w) {
        return qobject_cast<const DlgLocations*>(w) && w->isVisible();
    });
    for (Candidate& c : entries)
        if (!placesOpen && c.step.path.last().compare(QLatin1String("EDITLOCATIONS"), Qt::CaseInsensitive) == 0) {
            total -= c.weight;
            c.weight = total / 5.0;
            total += c.weight;
        }
    for (const Candidate& c : entries) out << Candidate{weight * c.weight / total, c.step};
}

void Pilot::popupChoices(QList<Candidate>& out) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    Step escape;
    escape.kind = QStringLiteral("keys");
    escape.keys = QStringLiteral("Escape");
    out << Candidate{1.0, escape};
    if (!menu) {
        // A drop-down's list or another popup: a click into it, or away.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Step click;
            click.kind = QStringLiteral("keys");
            click.keys = randomInt(2) ? QStringLiteral("Down") : QStringLiteral("Return");
            out << Candidate{2.0, click};
            Q_UNUSED(popup);
        }
        return;
    }
    QList<QStringList> leaves;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        if (leftOut().contains(a->objectName().toUpper())) continue;
        leaves << QStringList{idOf(a)};
    }
    for (const QStringList& path : leaves) {
        Step s;
        s.kind = QStringLiteral("popup");
        s.path = path;
        s.note = path.join(QStringLiteral(" > "));
        out << Candidate{6.0 / double(leaves.size()), s};
    }
}

QPair<QString, QStringList> Pilot::pickFiles(const QStringList& patterns, int most) {
    const QString incoming = session_.options().incoming;
    QList<QPair<QString, QStringList>> folders;
    for (const QString& sub : QDir(incoming).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir folder(incoming + sub);
        QStringList names;
        for (const QString& name : folder.entryList(QDir::Files))
            if (patterns.isEmpty() || std::any_of(patterns.begin(), patterns.end(), [&](const QString& p) {
                    return QDir::match(p, name) || p == QLatin1String("*") || p == QLatin1String("*.*");
                }))
                names << name;
        if (!names.isEmpty()) folders << qMakePair(folder.absolutePath(), names);
    }
    if (folders.isEmpty()) return {};
    const auto& [folder, names] = folders.value(randomInt(int(folders.size())));
    QStringList chosen;
    const int many = 1 + randomInt(qMin<int>(most, int(names.size())));
    while (chosen.size() < many) {
        const QString name = names.value(randomInt(int(names.size())));
        if (!chosen.contains(name)) chosen << name;
    }
    return {folder, chosen};
}

void Pilot::fileDialogChoices(QWidget* dialogWidget, QList<Candidate>& out) {
    auto* dialog = qobject_cast<QFileDialog*>(dialogWidget);
    const QString key = windowKey(dialog);
    Step escape;
    escape.kind = QStringLiteral("keys");
    escape.keys = QStringLiteral("Escape");
    escape.window = key;
    out << Candidate{1.0, escape};
    Step answer;
    answer.kind = QStringLiteral("file");
    answer.window = key;
    const Options& o = session_.options();
    if (dialog->acceptMode() == QFileDialog::AcceptSave) {
        QString extension;
        for (const QString& filter : dialog->nameFilters())
            for (const QString& p : patternsOf(filter))
                if (extension.isEmpty() && p.startsWith(QLatin1String("*.")) && p.count(QLatin1Char('*')) == 1)
                    extension = p.mid(1);
        if (extension == QLatin1String(".*")) extension.clear();
        answer.target = o.programFolder + QStringLiteral("exports");
        answer.keys = QStringLiteral("saved%1%2").arg(randomInt(6)).arg(extension);
        answer.note = QStringLiteral("save as ") + answer.keys;
    } else if (dialog->fileMode() == QFileDialog::Directory) {
        const QStringList folders = {o.programFolder + QStringLiteral("exports"), o.incoming + QStringLiteral("igc")};
        answer.target = folders.value(randomInt(int(folders.size())));
        answer.keys = QString();
        answer.note = QStringLiteral("the folder ") + answer.target;
    } else {
        // Files of the pilot's own that the dialog's filter shows.
        QStringList patterns;
        for (const QString& filter : dialog->nameFilters()) patterns << patternsOf(filter);
        const auto [folder, chosen] = pickFiles(patterns, dialog->fileMode() == QFileDialog::ExistingFiles ? 6 : 1);
        if (chosen.isEmpty()) {
            out << Candidate{3.0, escape};
            return;
        }
        answer.target = folder;
        answer.keys = namesOf(chosen);
        answer.note = QStringLiteral("open ") + answer.keys;
    }
    out << Candidate{12.0, answer};
}

void Pilot::boxChoices(QWidget* box, QList<Candidate>& out) {
    const QString key = windowKey(box);
    // A box is answered by its keys, its buttons or its close box (the window manager's ✕),
    // a notice as any box: a notice holds nothing up, and the pilot's other choices beside it
    // (the windows he goes on working in) leave it up for later as often as he does.
    for (const char* keys : {"Escape", "Return", "Tab", "space"}) {
        Step s;
        s.kind = QStringLiteral("keys");
        s.keys = QLatin1String(keys);
        s.window = key;
        out << Candidate{keys[0] == 'E' || keys[0] == 'R' ? 1.0 : 0.3, s};
    }
    if (!qobject_cast<DlgProcess*>(box)) {
        Step close;
        close.kind = QStringLiteral("close");
        close.window = key;
        close.note = box->windowTitle();
        out << Candidate{0.7, close};
    }
    QList<QAbstractButton*> buttons;
    // A notice is never silenced: the pilot wants to see what it would tell him next time.
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (inSight(b) && !insideAComboOrView(b) && !(isNotice(box) && qobject_cast<QCheckBox*>(b))) buttons << b;
    for (QAbstractButton* b : buttons) {
        Step s;
        s.kind = QStringLiteral("button");
        s.window = key;
        s.target = widgetKey(b);
        s.note = plainText(b->text()).isEmpty() ? b->toolTip() : plainText(b->text());
        // The box's own answers weigh more than its tick boxes and options.
        const bool answer = qobject_cast<QCheckBox*>(b) == nullptr && qobject_cast<QRadioButton*>(b) == nullptr;
        out << Candidate{(answer ? 8.0 : 2.0) / double(buttons.size()), s};
        // Now and then, having answered a box that sets work going, the pilot goes on at once
        // in the main window while "Please wait…" shows: a key of the list there (a cut, a
        // deletion, a copy, a move), on the flight he sees current as he presses it.
        const auto* push = qobject_cast<QPushButton*>(b);
        const QString boxClass = QLatin1String(box->metaObject()->className());
        const bool setsGoing = push && push->isDefault() && !qobject_cast<DlgProcess*>(box) &&
                               !boxClass.startsWith(QLatin1String("QPrint")) && !qobject_cast<QFileDialog*>(box) &&
                               boxClass != QLatin1String("QPageSetupDialog") && session_.setWorkGoing(key);
        if (setsGoing && window_ && box != window_.data())
            for (const char* keys : {"Ctrl+X", "Ctrl+Delete", "Delete", "Ctrl+C", "Down"}) {
                Step impatient = s;
                impatient.then = QLatin1String(keys);
                out << Candidate{0.1, impatient};
            }
    }
    windowChoices(box, out, 0.8);
}

void Pilot::listChoices(QWidget* window, QList<Candidate>& out, double weight) {
    QList<QAbstractItemView*> views;
    for (QAbstractItemView* v : window->findChildren<QAbstractItemView*>())
        if (inSight(v) && v->model() && v->model()->rowCount() > 0 && !qobject_cast<QHeaderView*>(v) &&
            !insideAComboOrView(v))
            views << v;
    for (QAbstractItemView* view : views) {
        // Rows in sight, each with its middle: from the one at the top of the viewport to the
        // one at its bottom.
        const int rowMiddle = view->sizeHintForRow(0) / 2;
        const int first = view->indexAt(QPoint(4, rowMiddle)).row();
        int last = view->indexAt(QPoint(4, view->viewport()->height() - rowMiddle)).row();
        if (first < 0) continue;
        if (last < 0) last = view->model()->rowCount() - 1;
        const bool flights = qobject_cast<FlightGridView*>(view) != nullptr;
        const double share = weight * (flights ? 2.0 : 1.0) / double(views.size());
        // A row is chosen by a click most, rows added with Ctrl or a range with Shift often,
        // the context menu and a double click now and then.
        const struct {
            const char* modifiers;
            bool right, twice;
            double weight;
        } clicks[] = {{"", false, false, 1.0}, {"Ctrl", false, false, 0.6}, {"Shift", false, false, 0.5},
                      {"", true, false, 0.25}, {"", false, true, 0.15}};
        for (const auto& c : clicks) {
            Step s;
            s.kind = QStringLiteral("row");
            s.window = windowKey(window);
            s.target = widgetKey(view);
            s.row = first + randomInt(last - first + 1);
            s.modifiers = QLatin1String(c.modifiers);
            s.right = c.right;
            s.twice = c.twice;
            s.at = QPointF(0.3 + 0.4 * randomUnit(), 0.5);
            s.note = QStringLiteral("%1 %2").arg(QLatin1String(view->metaObject()->className()), view->model()->index(s.row, 0).data().toString().left(30));
            out << Candidate{share * c.weight, s};
        }
    }
}

void Pilot::keyChoices(QWidget* window, QList<Candidate>& out, double weight) {
    // The accelerators of the window's commands, wherever they are.
    QStringList accelerators;
    for (QAction* a : window->findChildren<QAction*>())
        if (a->isEnabled() && !a->shortcut().isEmpty() && !leftOut().contains(a->objectName().toUpper())) {
            const QString keys = a->shortcut().toString(QKeySequence::PortableText);
            if (!accelerators.contains(keys) && !keys.contains(QLatin1Char(','))) accelerators << keys;
        }
    for (const QString& keys : accelerators) {
        Step s;
        s.kind = QStringLiteral("keys");
        s.window = windowKey(window);
        s.keys = keys;
        out << Candidate{weight * 1.5 / double(accelerators.size()), s};
    }
    // Keys of the part that has the keyboard: a list's moves, marks and edits, type-ahead.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == window && qobject_cast<QAbstractItemView*>(focus)) {
        static const QStringList listKeys = {
            QStringLiteral("Up"),     QStringLiteral("Down"),         QStringLiteral("PgDown"),      QStringLiteral("PgUp"),
            QStringLiteral("Home"),   QStringLiteral("End"),          QStringLiteral("Ctrl+A"),      QStringLiteral("Delete"),
            QStringLiteral("Ctrl+Delete"), QStringLiteral("Shift+Delete"), QStringLiteral("Ctrl+X"), QStringLiteral("Ctrl+C"),
            QStringLiteral("Ctrl+V"), QStringLiteral("Insert"),       QStringLiteral("Return"),      QStringLiteral("space"),
            QStringLiteral("F2"),
        };
        // What a pilot does with rows he has just marked (all of them, or a range): acts on
        // them, with a deletion, a cut or a copy.
        static const QStringList onMarked = {QStringLiteral("Delete"), QStringLiteral("Ctrl+Delete"),
                                             QStringLiteral("Shift+Delete"), QStringLiteral("Ctrl+X"),
                                             QStringLiteral("Ctrl+C")};
        const QString here = windowKey(window);
        const bool marked = std::any_of(recent_.begin(), recent_.end(), [&here](const Step& s) {
            return s.window == here && ((s.kind == QLatin1String("keys") && s.keys == QLatin1String("Ctrl+A")) ||
                                        (s.kind == QLatin1String("row") && s.modifiers == QLatin1String("Shift")));
        });
        // Having cut or copied, he pastes it where it belongs.
        const bool cut = std::any_of(recent_.begin(), recent_.end(), [&here](const Step& s) {
            return s.kind == QLatin1String("keys") && s.window == here &&
                   (s.keys == QLatin1String("Ctrl+X") || s.keys == QLatin1String("Ctrl+C"));
        });
        // The keys of the places list count apart from the flight list's: what he has done in
        // the one he has not done in the other.
        const QString group = qobject_cast<FlightGridView*>(focus)     ? kListKeys
                              : qobject_cast<LocationListView*>(focus) ? kPlaceListKeys
                                                                       : QString();
        for (const QString& keys : listKeys) {
            if (!group.isEmpty()) session_.reach().offered(group, keys);
            // A key not pressed yet in this exploration weighs more: he gets round to all.
            const double fresh = group.isEmpty() || session_.reach().wasReached(group, keys) ? 1.0 : 3.0;
            Step s;
            s.kind = QStringLiteral("keys");
            s.window = here;
            s.keys = keys;
            const double habit = marked && onMarked.contains(keys)            ? 4.0
                                 : cut && keys == QLatin1String("Ctrl+V")      ? 4.0
                                 : keys == QLatin1String("Ctrl+A")             ? 2.0
                                                                               : 1.0;
            out << Candidate{fresh * habit * weight * 3.0 / double(listKeys.size()), s};
        }
        // Type-ahead: the first letters of a row's text.
        auto* view = static_cast<QAbstractItemView*>(focus);
        const int rows = view->model() ? view->model()->rowCount() : 0;
        if (rows > 0) {
            const QString text = view->model()->index(randomInt(rows), qMax(0, view->currentIndex().column())).data().toString();
            if (!group.isEmpty()) session_.reach().offered(group, QStringLiteral("type-ahead"));
            if (!text.trimmed().isEmpty()) {
                Step s;
                s.kind = QStringLiteral("keys");
                s.window = windowKey(window);
                s.keys = text.trimmed().left(1 + randomInt(3));
                if (s.keys.size() > 1) s.kind = QStringLiteral("typeahead");
                out << Candidate{weight * 0.6, s};
            }
        }
    }
    // The keys any window takes, the program's end among them.
    for (const char* keys : {"Escape", "Return", "Tab", "F1", "Alt+F4"}) {
        Step s;
        s.kind = QStringLiteral("keys");
        s.window = windowKey(window);
        s.keys = QLatin1String(keys);
        out << Candidate{weight * 0.1, s};
    }
}

void Pilot::frameChoices(QWidget* window, QList<Candidate>& out, double weight) {
    for (const auto& [kind, w] : {std::pair{"close", 1.0}, std::pair{"minimise", 0.25}, std::pair{"title", 0.6}}) {
        Step s;
        s.kind = QLatin1String(kind);
        s.window = windowKey(window);
        s.note = window->windowTitle();
        out << Candidate{weight * w, s};
    }
    // The window moved by its title, or made larger or smaller by its lower right corner, as
    // far as the screen lets it stay whole on the screen.
    const QRect screen = screenRect();
    for (const ShownWindow& shown : stackedWindows()) {
        if (shown.widget != window || !shown.shown) continue;
        const QRect frame = shown.frame;
        const int dx = randomInt(401) - 200, dy = randomInt(301) - 150;
        Step move;
        move.kind = QStringLiteral("move");
        move.window = windowKey(window);
        move.at = QPointF(std::clamp(dx, screen.left() - frame.left(), screen.right() - frame.right()),
                          std::clamp(dy, screen.top() - frame.top(), screen.bottom() - frame.bottom()));
        move.note = window->windowTitle();
        out << Candidate{weight * 0.2, move};
        Step resize = move;
        resize.kind = QStringLiteral("resize");
        resize.at = QPointF(std::clamp(dx, 200 - frame.width(), screen.right() - frame.right()),
                            std::clamp(dy, 150 - frame.height(), screen.bottom() - frame.bottom()));
        out << Candidate{weight * 0.15, resize};
    }
}

void Pilot::dropChoices(QWidget* window, QList<Candidate>& out, double weight) {
    if (!window->acceptDrops()) return;
    // Files dragged from a file manager onto the window they belong in: flights and tracks onto
    // the logbook, place and airspace files onto the places window; now and then whatever
    // lies in the folder.
    static const QStringList flights = {QStringLiteral("*.igc"), QStringLiteral("*.IGC"), QStringLiteral("*.gpx"),
                                        QStringLiteral("*.kml")};
    static const QStringList places = {QStringLiteral("*.wpt"), QStringLiteral("*.cup"), QStringLiteral("*.txt"),
                                       QStringLiteral("*.kml"), QStringLiteral("*.gpx"), QStringLiteral("*.xml"),
                                       QStringLiteral("*.XML"), QStringLiteral("*.tsk")};
    const bool belongs = randomInt(4) != 0;
    const QStringList patterns = !belongs                              ? QStringList()
                                 : qobject_cast<DlgLocations*>(window) ? places
                                 : qobject_cast<SdiLogbuch*>(window)   ? flights
                                                                       : QStringList();
    const auto [folder, chosen] = pickFiles(patterns, 4);
    if (chosen.isEmpty()) return;
    Step s;
    s.kind = QStringLiteral("drop");
    s.window = windowKey(window);
    s.target = folder;
    s.keys = namesOf(chosen);
    s.at = QPointF(0.2 + 0.6 * randomUnit(), 0.2 + 0.6 * randomUnit());
    s.note = QStringLiteral("drop ") + s.keys;
    out << Candidate{weight * 0.5, s};
}

void Pilot::windowChoices(QWidget* window, QList<Candidate>& out, double weight) {
    const QString key = windowKey(window);
    listChoices(window, out, weight * 2.0);
    // The parts by kind, each kind with its share of the window: a window of many fields
    // offers each field less, but its fields as a whole as much as ever. Most of a pilot's
    // time in a logbook goes into its forms (the flight editor, the place dialog), typing; he
    // looks at each page of a window, presses its buttons, turns the wheel over a list or a
    // map. A pilot new to the program fills in every field of a form he meets: a field, or a way
    // of the filter, not reached yet in this exploration weighs much more within its kind (the
    // seeds flown beside his share them out as they share the menus).
    enum Kind { Tool, Filter, Field, Combo, Button, Tab, Wheel, Other };
    static constexpr double kShare[] = {1.0, 0.8, 12.0, 0.5, 0.7, 1.0, 0.3, 0.2};
    QList<Candidate> parts[std::size(kShare)];
    const auto fresh = [this](const QString& group, const QString& what) {
        session_.reach().offered(group, what);
        return session_.reach().wasReached(group, what) ? 1.0 : ownShare(group + what) ? 16.0 : 8.0;
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!inSight(w) || insideAComboOrView(w)) continue;
        // A spin box's or date field's own text is typed into as the field.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
        const QString field = editorFieldName(w);
        const QString placeField = placeDialogFieldName(w);
        const double freshField = !field.isEmpty()        ? fresh(kEditorFields, field)
                                  : !placeField.isEmpty() ? fresh(kPlaceDialogFields, placeField)
                                                          : 1.0;
        Step s;
        s.window = key;
        s.target = widgetKey(w);
        // A value typed: in a form (a flight's, a place's) mostly left as typed, without Return,
        // going on to the next field or the form's own buttons; elsewhere half the time with
        // Return.
        const auto typed = [&](Step t) {
            t.kind = QStringLiteral("type");
            t.keys = sampleText(1);
            t.enter = randomInt(field.isEmpty() && placeField.isEmpty() ? 2 : 4) == 0;
            t.at = QPointF(0.3, 0.5);
            parts[Field] << Candidate{freshField, t};
        };
        if (auto* tool = qobject_cast<QToolButton*>(w); tool && qobject_cast<QToolBar*>(w->parentWidget())) {
            if (tool->defaultAction() && leftOut().contains(tool->defaultAction()->objectName().toUpper())) continue;
            s.kind = QStringLiteral("tool");
            s.note = tool->defaultAction() ? plainText(tool->defaultAction()->text()) : tool->toolTip();
            parts[Tool] << Candidate{1.0, s};
        } else if (auto* filter = qobject_cast<FilterBox*>(w)) {
            s.kind = QStringLiteral("type");
            s.keys = sampleText(0);
            s.enter = true;
            s.at = QPointF(0.3, 0.5);
            s.note = QStringLiteral("the filter");
            parts[Filter] << Candidate{2.0 * fresh(kFilterBox, s.kind), s};
            if (filter->count() > 0) {
                Step pick = s;
                pick.kind = QStringLiteral("combo");
                pick.keys.clear();
                pick.enter = false;
                pick.at = QPointF(0.9, 0.5);
                pick.item = randomInt(filter->count());
                parts[Filter] << Candidate{0.8 * fresh(kFilterBox, pick.kind), pick};
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // A list field: an entry picked from its list, or (where it takes a text of its own)
            // a value typed, each as often; a list still empty takes only what is typed.
            const bool fieldOfAForm = !field.isEmpty() || !placeField.isEmpty();
            if (combo->count() > 0) {
                Step pick = s;
                pick.kind = QStringLiteral("combo");
                pick.item = randomInt(combo->count());
                pick.at = QPointF(0.9, 0.5);
                pick.note = combo->itemText(pick.item);
                parts[fieldOfAForm ? Field : Combo] << Candidate{freshField * (combo->isEditable() ? 0.5 : 1.0), pick};
            }
            if (combo->isEditable() && combo->lineEdit() && !combo->lineEdit()->isReadOnly())
                typed(s);
        } else if (qobject_cast<QAbstractSpinBox*>(w) && !static_cast<QAbstractSpinBox*>(w)->isReadOnly()) {
            // A number or a date: typed as the pilot writes it.
            typed(s);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (edit->isReadOnly()) continue;
            typed(s);
        } else if ((qobject_cast<QPlainTextEdit*>(w) && !static_cast<QPlainTextEdit*>(w)->isReadOnly()) ||
                   (qobject_cast<QTextEdit*>(w) && !static_cast<QTextEdit*>(w)->isReadOnly())) {
            s.kind = QStringLiteral("type");
            s.keys = sampleText(1);
            s.at = QPointF(0.3, 0.3);
            parts[Field] << Candidate{freshField, s};
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (qobject_cast<QToolBar*>(w->parentWidget())) continue;
            s.kind = QStringLiteral("button");
            s.note = plainText(button->text()).isEmpty() ? button->toolTip() : plainText(button->text());
            parts[Button] << Candidate{1.0, s};
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            s.kind = QStringLiteral("click");
            const int tab = randomInt(tabs->count());
            const QRect r = tabs->tabRect(tab);
            s.at = QPointF((r.center().x() + 0.5) / tabs->width(), (r.center().y() + 0.5) / tabs->height());
            parts[Tab] << Candidate{1.0, s};
        } else if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->viewport()) {
            // A list, a text or a map turned by the wheel.
            s.kind = QStringLiteral("wheel");
            s.item = (randomInt(2) ? 1 : -1) * (1 + randomInt(5));
            s.at = QPointF(0.2 + 0.6 * randomUnit(), 0.2 + 0.6 * randomUnit());
            parts[Wheel] << Candidate{1.0, s};
        } else if (w->children().isEmpty() && !qobject_cast<QScrollBar*>(w) && w->width() > 40 && w->height() > 20) {
            // Anything else the pilot sees: a chart, a map, a label of the status bar.
            s.kind = QStringLiteral("click");
            s.at = QPointF(0.1 + 0.8 * randomUnit(), 0.1 + 0.8 * randomUnit());
            s.modifiers = randomInt(4) == 0 ? QStringLiteral("Shift") : QString();
            s.right = randomInt(5) == 0;
            parts[Other] << Candidate{1.0, s};
        }
    }
    for (size_t kind = 0; kind < std::size(kShare); ++kind) {
        double total = 0;
        for (const Candidate& c : parts[kind]) total += c.weight;
        for (const Candidate& c : parts[kind]) out << Candidate{weight * kShare[kind] * c.weight / total, c.step};
    }
}

QList<Pilot::Candidate> Pilot::candidates() {
    QList<Candidate> out;
    if (QApplication::activePopupWidget()) {
        popupChoices(out);
        return out;
    }
    SdiLogbuch* main = window_.data();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !modal->isVisible()) modal = nullptr;
    if (modal) {
        if (qobject_cast<QFileDialog*>(modal)) fileDialogChoices(modal, out);
        else boxChoices(modal, out);
        // Now and then the pilot turns to another window meanwhile.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != modal && w->isVisible() && !w->isMinimized() && w->windowType() != Qt::Popup &&
                w->windowType() != Qt::ToolTip)
                frameChoices(w, out, qobject_cast<SdiLogbuch*>(w) ? 0.4 : 0.2);
        if (main) listChoices(main, out, 0.2);
        return out;
    }
    QList<QWidget*> windows, minimised;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) continue;
        if (w->isMinimized()) minimised << w;
        else windows << w;
    }
    QWidget* keyboard = keyboardWindow();
    bool working = false;
    for (QWidget* w : windows) {
        const bool progress = qobject_cast<DlgProcess*>(w) != nullptr;
        working = working || progress;
        const double weight = w == keyboard ? 3.0 : 1.0;
        if (progress) {
            // The progress box: its cancel, or the pilot waits.
            boxChoices(w, out);
            continue;
        }
        if (isNotice(w) || qobject_cast<QMessageBox*>(w)) {
            boxChoices(w, out);
            frameChoices(w, out, 0.3);
            continue;
        }
        menuChoices(w, out, 12.0 * weight);
        windowChoices(w, out, weight);
        dropChoices(w, out, weight);
        if (w == keyboard) keyChoices(w, out, weight);
        frameChoices(w, out, 0.3 * weight);
    }
    // Windows minimised, by the pilot or with the main window: brought back as a task bar does.
    for (const ShownWindow& shown : stackedWindows())
        if (!shown.shown && shown.widget->isVisible() && !minimised.contains(shown.widget)) minimised << shown.widget;
    for (QWidget* w : minimised) {
        Step s;
        s.kind = QStringLiteral("restore");
        s.window = windowKey(w);
        out << Candidate{0.5, s};
    }
    if (working) {
        // While a command runs the pilot mostly waits; he goes on with his other choices above
        // beside it, and now and then clicks into the main window and presses a key of the
        // list there, or closes a window he is tired of waiting on (the one whose work it is
        // as any other).
        for (QWidget* w : windows)
            if (!qobject_cast<DlgProcess*>(w)) frameChoices(w, out, 0.5);
        if (main && main != keyboard)
            for (const char* keys : {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+Delete", "Delete", "Ctrl+A", "Down", "Return"}) {
                Step s;
                s.kind = QStringLiteral("titlekeys");
                s.window = windowKey(main);
                s.keys = QLatin1String(keys);
                out << Candidate{0.15, s};
            }
        Step wait;
        wait.kind = QStringLiteral("wait");
        wait.waitMs = 300 + randomInt(1500);
        out << Candidate{4.0, wait};
    }
    Step wait;
    wait.kind = QStringLiteral("wait");
    wait.waitMs = 200 + randomInt(800);
    out << Candidate{0.3, wait};
    return out;
}

namespace {

// Where a step clicks first, for the steps that click into a window.
std::optional<QPoint> firstClickOf(const Step& step) {
    QWidget* window = findWindow(step.window);
    if (!window) return std::nullopt;
    if (step.kind == QLatin1String("menu")) {
        auto* bar = window->findChild<QMenuBar*>();
        if (!bar) return std::nullopt;
        for (QAction* a : bar->actions())
            if (idOf(a) == step.path.value(0)) return bar->mapToGlobal(bar->actionGeometry(a).center());
        return std::nullopt;
    }
    QWidget* part = findWidget(window, step.target);
    if (!part) return std::nullopt;
    if (step.kind == QLatin1String("row")) {
        auto* view = qobject_cast<QAbstractItemView*>(part);
        if (!view || !view->model()) return std::nullopt;
        const QRect rect = view->visualRect(view->model()->index(step.row, 0));
        return view->viewport()->mapToGlobal(QPoint(int(view->viewport()->width() * step.at.x()), rect.center().y()));
    }
    static const QStringList pointed = {QStringLiteral("click"), QStringLiteral("button"), QStringLiteral("tool"),
                                        QStringLiteral("type"),  QStringLiteral("combo"),  QStringLiteral("wheel")};
    if (pointed.contains(step.kind))
        return part->mapToGlobal(QPoint(int(part->width() * step.at.x()), int(part->height() * step.at.y())));
    return std::nullopt;
}

// Whether the pilot sees that window at that point of the screen: no other window of the
// program lies over it there.
bool seenThere(const QList<ShownWindow>& stack, const QWidget* window, const QPoint& point) {
    for (qsizetype i = stack.size() - 1; i >= 0; --i)
        if (stack[i].shown && stack[i].frame.contains(point)) return stack[i].widget == window;
    return false;
}

// The step clicks where the pilot sees its part: the point it meant, else another of the part
// (the row's, along the row). FALSE where no point of it is seen.
bool uncovered(const QList<ShownWindow>& stack, Step& step) {
    const std::optional<QPoint> first = firstClickOf(step);
    QWidget* window = findWindow(step.window);
    if (!first || seenThere(stack, window, *first)) return true;
    if (step.kind == QLatin1String("menu")) return false;
    const QPointF meant = step.at;
    for (const double x : {0.1, 0.3, 0.5, 0.7, 0.9})
        for (const double y : {0.5, 0.2, 0.8}) {
            step.at = QPointF(x, step.kind == QLatin1String("row") ? meant.y() : y);
            if (const std::optional<QPoint> at = firstClickOf(step); at && seenThere(stack, window, *at)) return true;
        }
    step.at = meant;
    return false;
}

}  // namespace

Step Pilot::pickStep() {
    QList<Candidate> all = candidates();
    // The pilot clicks what he sees: where another window covers the part he meant, he clicks
    // it where he sees it, and leaves it where he sees nothing of it.
    const QList<ShownWindow> stack = stackedWindows();
    all.erase(std::remove_if(all.begin(), all.end(), [&stack](Candidate& c) { return !uncovered(stack, c.step); }),
              all.end());
    double total = 0;
    for (const Candidate& c : all) total += c.weight;
    double at = randomUnit() * total;
    for (const Candidate& c : all) {
        at -= c.weight;
        if (at <= 0) return c.step;
    }
    return all.isEmpty() ? Step{} : all.last().step;
}

}  // namespace vs::explore
