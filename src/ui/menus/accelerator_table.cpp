#include "ui/menus/accelerator_table.h"

#include <QAction>
#include <QHash>
#include <QSet>

#include "foundation/trace.h"
#include "ui/menus/menu_model.h"
#include "ui/menus/menu_object.h"

namespace vs {

namespace {

const QHash<QString, int>& keyNames() {
    static const QHash<QString, int> names = [] {
        QHash<QString, int> n{
            {QStringLiteral("ESC"), 27},      {QStringLiteral("ESCAPE"), 27},
            {QStringLiteral("BILDAB"), 34},   {QStringLiteral("NEXT"), 34},
            {QStringLiteral("PAGEDOWN"), 34}, {QStringLiteral("BILDHOCH"), 33},
            {QStringLiteral("PRIOR"), 33},    {QStringLiteral("PAGEUP"), 33},
            {QStringLiteral("DEL"), 46},      {QStringLiteral("DELETE"), 46},
            {QStringLiteral("INS"), 45},      {QStringLiteral("INSERT"), 45},
            {QStringLiteral("LEFT"), 37},     {QStringLiteral("UP"), 38},
            {QStringLiteral("RIGHT"), 39},    {QStringLiteral("DOWN"), 40},
            {QStringLiteral("SPACE"), 32},    {QStringLiteral("RETURN"), 13},
            {QStringLiteral("ENTER"), 13},    {QStringLiteral("TAB"), 9},
            {QStringLiteral("BACK"), 8},      {QStringLiteral("BACKSPACE"), 8},
            {QStringLiteral("HOME"), 36},     {QStringLiteral("END"), 35},
            {QStringLiteral("PAUSE"), 19},    {QStringLiteral("SNAPSHOT"), 44},
            {QStringLiteral("APPS"), 93},     {QStringLiteral("MULTIPLY"), 106},
            {QStringLiteral("ADD"), 107},     {QStringLiteral("SUBTRACT"), 109},
            {QStringLiteral("DECIMAL"), 110}, {QStringLiteral("DIVIDE"), 111},
        };
        for (int f = 1; f <= 24; ++f) n.insert(QStringLiteral("F") + QString::number(f), 111 + f);
        for (int d = 0; d <= 9; ++d) n.insert(QStringLiteral("NUMPAD") + QString::number(d), 96 + d);
        return n;
    }();
    return names;
}

int qtKeyOfCharacter(QChar c) {
    const QChar upper = c.toUpper();
    return upper.unicode() >= 0x20 ? upper.unicode() : 0;
}

}  // namespace

int virtualKeyCode(const QString& name) {
    QString key = name.trimmed().toUpper();
    if (key.startsWith(QStringLiteral("VK_"))) key = key.mid(3);
    if (key.size() == 1 && key[0].isLetterOrNumber() && key[0].unicode() < 128)
        return key[0].unicode();
    return keyNames().value(key, 0);
}

int qtKeyOfVirtualKey(int keyCode) {
    if (keyCode >= 112 && keyCode <= 135) return Qt::Key_F1 + (keyCode - 112);
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')) return keyCode;
    if (keyCode >= 96 && keyCode <= 105) return Qt::Key_0 + (keyCode - 96);
    switch (keyCode) {
        case 8: return Qt::Key_Backspace;
        case 9: return Qt::Key_Tab;
        case 13: return Qt::Key_Return;
        case 19: return Qt::Key_Pause;
        case 27: return Qt::Key_Escape;
        case 32: return Qt::Key_Space;
        case 33: return Qt::Key_PageUp;
        case 34: return Qt::Key_PageDown;
        case 35: return Qt::Key_End;
        case 36: return Qt::Key_Home;
        case 37: return Qt::Key_Left;
        case 38: return Qt::Key_Up;
        case 39: return Qt::Key_Right;
        case 40: return Qt::Key_Down;
        case 44: return Qt::Key_Print;
        case 45: return Qt::Key_Insert;
        case 46: return Qt::Key_Delete;
        case 93: return Qt::Key_Menu;
        case 106: return Qt::Key_Asterisk;
        case 107: return Qt::Key_Plus;
        case 109: return Qt::Key_Minus;
        case 110: return Qt::Key_Period;
        case 111: return Qt::Key_Slash;
        default: return 0;
    }
}

AcceleratorKey acceleratorKey(const QStringList& parts, int command) {
    AcceleratorKey key;
    key.command = command;
    const QString modifiers = parts.value(0).trimmed().toUpper();
    QString name;
    for (qsizetype i = 1; i < parts.size() && name.isEmpty(); ++i) name = parts[i].trimmed();
    if (modifiers.contains(QStringLiteral("ALT"))) key.flags |= AcceleratorKey::kAlt;
    if (modifiers.contains(QStringLiteral("CONTROL"))) key.flags |= AcceleratorKey::kControl;
    if (modifiers.contains(QStringLiteral("SHIFT"))) key.flags |= AcceleratorKey::kShift;
    if (name.isEmpty()) return key;
    if (name.size() == 1) {
        key.keyCode = name[0].toUpper().unicode();
        key.qtKey = qtKeyOfCharacter(name[0]);
        return key;
    }
    key.keyCode = virtualKeyCode(name);
    if (key.keyCode != 0) {
        key.qtKey = qtKeyOfVirtualKey(key.keyCode);
        return key;
    }
    VS_TRACE(QStringLiteral("Accelerator key not known: ") + name);
    key.keyCode = name[0].toUpper().unicode();
    key.qtKey = qtKeyOfCharacter(name[0]);
    return key;
}

QKeySequence AcceleratorKey::sequence() const {
    if (qtKey == 0) return {};
    Qt::KeyboardModifiers modifiers;
    if (flags & kShift) modifiers |= Qt::ShiftModifier;
    if (flags & kControl) modifiers |= Qt::ControlModifier;
    if (flags & kAlt) modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(qtKey)));
}

MyAccelerator::MyAccelerator(const QList<AcceleratorEntry>& entries) {
    for (const AcceleratorEntry& entry : entries) table_.append(acceleratorKey(entry.parts, entry.number));
}

void MyAccelerator::apply(MyVoMenu& menu) const {
    QSet<QKeySequence> taken;
    for (const AcceleratorKey& key : table_) {
        const QKeySequence sequence = key.sequence();
        QAction* action = menu.action(key.command);
        if (sequence.isEmpty() || !action) continue;
        if (taken.contains(sequence)) {
            VS_TRACE(QStringLiteral("Accelerator ") + sequence.toString() +
                     QStringLiteral(" already taken; left out for item ") + QString::number(key.command));
            continue;
        }
        taken.insert(sequence);
        action->setShortcut(sequence);
    }
}

}  // namespace vs
