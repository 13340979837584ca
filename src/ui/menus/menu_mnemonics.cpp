#include "ui/menus/menu_mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

namespace vs {

namespace {

// The letter of an Alt+letter key (Shift aside), or a null character.
QChar altLetter(const QKeySequence& keys) {
    if (keys.count() != 1) return {};
    const QKeyCombination combination = keys[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers() & ~Qt::ShiftModifier;
    if (modifiers != Qt::AltModifier) return {};
    const int key = combination.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return QChar(key);
    return {};
}

// The title without its mnemonic marks ("&&" stays a literal ampersand).
QString plainTitle(const QString& title) {
    QString plain;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) == QLatin1Char('&') && i + 1 < title.size()) {
            ++i;
            plain += title.at(i);
            continue;
        }
        plain += title.at(i);
    }
    return plain;
}

bool usable(QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); }

}  // namespace

QSet<QChar> altLettersTaken(const QWidget* window, const QMenuBar* bar) {
    QSet<QChar> taken;
    const auto note = [&taken](const QKeySequence& keys) {
        if (const QChar c = altLetter(keys); !c.isNull()) taken.insert(c.toUpper());
    };
    QList<QAction*> actions = window->actions();
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (bar && (w == bar || bar->isAncestorOf(w))) continue;
        actions += w->actions();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) note(QKeySequence::mnemonic(button->text()));
        if (const auto* label = qobject_cast<const QLabel*>(w); label && label->buddy())
            note(QKeySequence::mnemonic(label->text()));
    }
    actions += window->findChildren<QAction*>();
    for (const QAction* action : actions)
        for (const QKeySequence& keys : action->shortcuts()) note(keys);
    return taken;
}

void assignMenuLetters(QMenuBar* bar, const QSet<QChar>& taken) {
    struct Title {
        QAction* action;
        QString plain;
        QList<qsizetype> candidates;  // positions, word starts first
        qsizetype chosen = -1;
    };
    QList<Title> titles;
    for (QAction* action : bar->actions()) {
        if (!action->menu()) continue;
        Title t{action, plainTitle(action->text()), {}};
        const QString& text = t.plain;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (usable(text.at(i)) && (i == 0 || !text.at(i - 1).isLetterOrNumber())) t.candidates.append(i);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (usable(text.at(i)) && !t.candidates.contains(i)) t.candidates.append(i);
        titles.append(t);
    }
    // The title with the fewest free letters chooses first, so that a short title such as
    // "OLC" is not left without one by the titles before it.
    QSet<QChar> used = taken;
    const auto freeCount = [&used](const Title& t) {
        return std::count_if(t.candidates.begin(), t.candidates.end(),
                             [&](qsizetype i) { return !used.contains(t.plain.at(i).toUpper()); });
    };
    for (;;) {
        Title* next = nullptr;
        for (Title& t : titles)
            if (t.chosen < 0 && freeCount(t) > 0 && (!next || freeCount(t) < freeCount(*next))) next = &t;
        if (!next) break;
        for (const qsizetype i : next->candidates)
            if (!used.contains(next->plain.at(i).toUpper())) {
                next->chosen = i;
                used.insert(next->plain.at(i).toUpper());
                break;
            }
    }
    for (const Title& t : titles) {
        QString marked = QString(t.plain).replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The position in the marked text: every literal ampersand before it doubled.
        if (t.chosen >= 0) marked.insert(t.chosen + t.plain.left(t.chosen).count(QLatin1Char('&')), QLatin1Char('&'));
        t.action->setText(marked);
    }
}

}  // namespace vs
