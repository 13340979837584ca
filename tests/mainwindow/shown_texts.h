#pragma once
// What a window shows in words, and the texts of a language table, for the tests that walk
// the program in one language.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace vs::test {

// The texts of a table, as a pilot reads them (no mnemonic "&", no blanks around).
inline QSet<QString> tableTexts(const QString& code) {
    QFile file(QStringLiteral(":/lang/LB.") + code);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QString> texts;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.contains(QLatin1Char('\t'))) texts.insert(line.section(QLatin1Char('\t'), 1).remove(QLatin1Char('&')).trimmed());
    return texts;
}

inline QString asRead(QString text) {
    return text.remove(QLatin1Char('&')).trimmed();
}

// What a window shows in words: its title, captions, items, headings, tips and menus.
inline QStringList shownTexts(QWidget* root) {
    QStringList texts{root->windowTitle()};
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        texts << w->toolTip();
        if (auto* label = qobject_cast<QLabel*>(w)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(w)) texts << group->title();
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            for (int c = 0; c < view->model()->columnCount(); ++c)
                texts << view->model()->headerData(c, Qt::Horizontal).toString()
                      << view->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        for (QAction* a : w->actions()) texts << a->text() << a->toolTip();
    }
    for (QMenu* menu : root->findChildren<QMenu*>())
        for (QAction* a : menu->actions()) texts << a->text() << a->toolTip();
    QStringList plain;
    for (const QString& t : texts)
        if (!asRead(t).isEmpty()) plain << asRead(t);
    plain.removeDuplicates();
    return plain;
}

// Of the texts shown, those the tables of the other languages word differently from this
// one's (the German table's, and for French also the English one's).
inline QStringList foreignTexts(const QStringList& shown, const QString& code) {
    const QSet<QString> own = tableTexts(code);
    QSet<QString> foreign = tableTexts(QStringLiteral("GER"));
    if (code == QLatin1String("FRA")) foreign.unite(tableTexts(QStringLiteral("ENG")));
    QStringList found;
    for (const QString& text : shown)
        if (foreign.contains(text) && !own.contains(text)) found << text;
    return found;
}

}  // namespace vs::test
