#include "ui/menus/menu_parser.h"

#include <QFile>

#include "foundation/codec.h"
#include "foundation/message_boxes.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "persistence/ini_file.h"
#include "ui/gui_utilities.h"

namespace vs {

namespace {

int gItemCounter = 12000;

constexpr int kOther = -1;
constexpr int kDigit = -2;
constexpr int kBlank = ' ';
constexpr int kLf = '\n';
constexpr int kBar = '|';
constexpr int kSlash = '/';
constexpr int kMalformed = 13;
constexpr int kBroken = -1;
constexpr int kValueLimit = 1023;

// The numeric value of a position field: its leading digits after blanks.
int numericValue(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    return trimmed.left(end).toInt();
}

}  // namespace

enum class MyMenuFromFile::Action {
    ResetWert, AddToWert, AddSlash, ResetLeer, IncLeer, CalcEbene, Titel, Event, Gruppe,
    Accel, PosBitm, Bitmap, PosTool, Tooltip, SubTitel, SubItem
};

struct MyMenuFromFile::Transition {
    int character;
    int next;
    QList<Action> actions;

    bool matches(QChar c) const {
        if (character == kOther) return true;
        if (character == kDigit) return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        return c.unicode() == character;
    }
};

// UEBERGANG: one row per state, the catch-all transition last.
const QList<QList<MyMenuFromFile::Transition>>& MyMenuFromFile::uebergang() {
    using A = Action;
    // The state a "/" leads to from a field state, and back.
    auto slashState = [](int ownState, int fieldState, QList<Action> endField) {
        QList<Action> comment = endField;
        comment << A::ResetWert;
        // A "/" before the line's end stays in the field, which then ends with the line.
        QList<Action> atEnd{A::AddSlash};
        atEnd << endField;
        return QList<Transition>{{kSlash, 3, comment},
                                 {kLf, 1, atEnd},
                                 {kBlank, ownState, {A::AddToWert}},
                                 {kOther, fieldState, {A::AddSlash, A::AddToWert}}};
    };
    static const QList<QList<Transition>> table = [&] {
        QList<QList<Transition>> t(20);
        t[1] = {{kLf, 1, {}},
                {kSlash, 2, {}},
                {kBlank, 4, {A::ResetLeer}},
                {kOther, 5, {A::ResetLeer, A::CalcEbene, A::AddToWert}}};
        t[2] = {{kSlash, 3, {A::ResetWert}},
                {kBlank, 3, {A::AddToWert}},
                {kOther, 1, {A::AddSlash, A::AddToWert}}};
        t[3] = {{kLf, 1, {}}, {kOther, 3, {}}};
        t[4] = {{kBlank, 4, {A::IncLeer}},
                {kLf, 1, {}},
                {kOther, 5, {A::CalcEbene, A::ResetWert, A::AddToWert}}};
        t[5] = {{kLf, 1, {A::SubTitel}}, {kBar, 6, {A::Titel}}, {kSlash, 14, {}}, {kOther, 5, {A::AddToWert}}};
        t[6] = {{kLf, 1, {A::Event, A::SubItem}}, {kSlash, 15, {}}, {kBar, 7, {A::Event}}, {kOther, 6, {A::AddToWert}}};
        t[7] = {{kLf, 1, {A::Gruppe, A::SubItem}}, {kSlash, 16, {}}, {kBar, 8, {A::Gruppe}}, {kOther, 7, {A::AddToWert}}};
        t[8] = {{kLf, 1, {A::Accel, A::SubItem}}, {kSlash, 17, {}}, {kBar, 9, {A::Accel}}, {kOther, 8, {A::AddToWert}}};
        t[9] = {{kDigit, 9, {A::AddToWert}}, {';', 10, {A::PosBitm}}, {kBlank, 9, {A::AddToWert}}, {kOther, kMalformed, {}}};
        t[10] = {{';', 11, {A::Bitmap}}, {kLf, kMalformed, {}}, {kOther, 10, {A::AddToWert}}};
        t[11] = {{kLf, 1, {A::PosTool, A::SubItem}}, {kSlash, 18, {}}, {kDigit, 11, {A::AddToWert}},
                 {kBar, 12, {A::PosTool}}, {kBlank, 11, {A::AddToWert}}, {kOther, kBroken, {}}};
        t[12] = {{kLf, 1, {A::Tooltip, A::SubItem}}, {kSlash, 19, {}}, {kOther, 12, {A::AddToWert}}};
        t[13] = {{kLf, 1, {A::ResetWert}}, {kBlank, 13, {A::AddToWert}}, {kOther, kBroken, {}}};
        t[14] = slashState(14, 5, {A::SubTitel});
        t[15] = slashState(15, 6, {A::Event, A::SubItem});
        t[16] = slashState(16, 7, {A::Gruppe, A::SubItem});
        t[17] = slashState(17, 8, {A::Accel, A::SubItem});
        t[18] = slashState(18, 11, {A::PosTool, A::SubItem});
        t[19] = slashState(19, 12, {A::Tooltip, A::SubItem});
        return t;
    }();
    return table;
}

MyMenuFromFile::MyMenuFromFile(const QString& text) {
    makeDescFromFile(text, true);
}

int MyMenuFromFile::nextItemNumber() {
    return gItemCounter;
}

void MyMenuFromFile::makeDescFromFile(const QString& source, bool isText) {
    menuDesc_ = MenuNode::root();
    stack_ = {QList<int>{}};
    if (isText) {
        parse(source);
        return;
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) return;
    parse(fromWin1252(file.readAll()));
}

void MyMenuFromFile::makeDescFromIniFile(const QString& iniFile) {
    const std::shared_ptr<IniFile> ini = iniFileInit(iniFile);
    const QString sub = QStringLiteral("SubButtons");
    const int count = ini->getInt(sub, QStringLiteral("Count"));
    QString text = QStringLiteral("Kontext\r\n");
    for (int n = 1; n <= count; ++n) {
        const QString section = ini->getString(sub, QStringLiteral("Button") + QString::number(n));
        QString tip = ini->getString(section, QStringLiteral("ToolTip"));
        tip.replace(QStringLiteral(" / "), QStringLiteral("/"));
        text += QStringLiteral("   ") + tip + QLatin1Char('|') +
                ini->getString(section, QStringLiteral("EventName")) + QStringLiteral("||") +
                ini->getString(section, QStringLiteral("Accel")) + QStringLiteral("\r\n");
    }
    makeDescFromFile(text, true);
}

void MyMenuFromFile::parse(const QString& text) {
    wert_.clear();
    leer_ = 1;
    ebene_ = 0;
    pending_ = MenuItem();
    pendingGroups_.clear();
    const QList<QList<Transition>>& table = uebergang();
    int state = 1;
    for (QChar c : text) {
        if (c == QLatin1Char('\r')) continue;
        if (c == QLatin1Char('\t')) c = QLatin1Char(' ');
        if (state == 0) {  // the rest of a dropped line
            if (c == QLatin1Char('\n')) state = 1;
            continue;
        }
        const QList<Transition>& row = table[state];
        const Transition* hit = &row.last();
        for (const Transition& t : row)
            if (t.matches(c)) {
                hit = &t;
                break;
            }
        for (Action action : hit->actions) run(action, c);
        if (hit->next == kMalformed || hit->next == kBroken) {
            VS_TRACE(QLatin1Char('\'') + c + QStringLiteral("' ") + QString::number(c.unicode()) +
                     QStringLiteral("   ") + QString::number(state));
            // The broken line is dropped whole: nothing of it reaches the next item.
            dropLine();
            state = c == QLatin1Char('\n') ? 1 : 0;
            continue;
        }
        state = hit->next;
    }
}

void MyMenuFromFile::run(Action action, QChar current) {
    auto take = [this] {
        const QString value = wert_.trimmed();
        wert_.clear();
        return value;
    };
    switch (action) {
        case Action::ResetWert: wert_.clear(); break;
        case Action::AddToWert: addByteToWert(current); break;
        case Action::AddSlash: addByteToWert(QLatin1Char('/')); break;
        case Action::ResetLeer: leer_ = 1; break;
        case Action::IncLeer: ++leer_; break;
        case Action::CalcEbene:
            ebene_ = leer_ / 3;
            leer_ = 1;
            break;
        case Action::Titel: pending_.caption = take(); break;
        case Action::Event: pending_.event = take().toUpper(); break;
        case Action::Gruppe: pendingGroups_ = take(); break;
        case Action::Accel: pending_.accelerator = take(); break;
        case Action::PosBitm: pending_.bitmapPosition = numericValue(take()); break;
        case Action::Bitmap: pending_.bitmap = take(); break;
        case Action::PosTool: pending_.toolPosition = numericValue(take()); break;
        case Action::Tooltip: pending_.tooltip = take(); break;
        case Action::SubTitel: subTitel(); break;
        case Action::SubItem: subItem(); break;
    }
}

void MyMenuFromFile::addByteToWert(QChar character) {
    if (wert_.size() >= kValueLimit) {
        wert_ += character;
        messageBoxRaw(pdbTxt1(98007, nameIntern_.toUpper()) + QStringLiteral("\r\n") + wert_ +
                          QStringLiteral("..."),
                      QString(), 0);
        wert_.clear();
        return;
    }
    wert_ += character;
}

QList<int>& MyMenuFromFile::stackEntry(int level) {
    // An entry deeper than any open submenu goes to the deepest one.
    return stack_[std::clamp<qsizetype>(level, 0, stack_.size() - 1)];
}

MenuNode& MyMenuFromFile::nodeAt(const QList<int>& path) {
    MenuNode* node = &menuDesc_;
    for (int index : path) node = &node->children[index];
    return *node;
}

void MyMenuFromFile::subTitel() {
    QString title = wert_.trimmed();
    wert_.clear();
    if (const qsizetype semicolon = title.indexOf(QLatin1Char(';')); semicolon >= 0)
        title = title.left(semicolon);
    if (title == QLatin1String("---")) {
        pending_.caption = QStringLiteral("SEPARATOR");
        subItem();
        return;
    }
    const qsizetype parentIndex = std::clamp<qsizetype>(ebene_, 0, stack_.size() - 1);
    QList<int> path = stack_[parentIndex];
    MenuNode& parent = nodeAt(path);
    parent.children.append(MenuNode::titled(title));
    path.append(static_cast<int>(parent.children.size() - 1));
    // Titles of deeper levels under the previous submenu no longer take entries.
    stack_.resize(parentIndex + 1);
    stack_.append(path);
}

void MyMenuFromFile::subItem() {
    MenuItem item = pending_;
    item.flags = 0;
    if (!item.accelerator.isEmpty()) {
        item.flags |= MenuItem::kAccelerator;
        // "F;;VK_DEL" means "F;VK_DEL": the empty part is not a key.
        QStringList parts = string2Array(item.accelerator, QStringLiteral(";"));
        parts.removeAll(QString());
        const QString suffix = QLatin1Char('\t') + acceleratorString(parts.join(QLatin1Char(';')));
        item.caption += suffix;
        item.tooltip += suffix;
    }
    if (!item.bitmap.isEmpty()) item.flags |= MenuItem::kToolButton;
    item.number = gItemCounter;
    if (!pendingGroups_.isEmpty()) registriereItemInGruppen(pendingGroups_, item.number);
    nodeAt(stackEntry(ebene_)).children.append(MenuNode::of(item));
    pending_ = MenuItem();
    pendingGroups_.clear();
    ++gItemCounter;
}

void MyMenuFromFile::registriereItemInGruppen(const QString& groups, int number) {
    for (const QString& part : string2Array(groups, QStringLiteral(";"))) {
        const QString name = part.toUpper();
        bool found = false;
        for (MenuGroup& group : gruppen_) {
            if (group.name != name) continue;
            group.members.append({number, 0});
            found = true;
            break;
        }
        if (!found) gruppen_.append({name, {{number, 0}}});
    }
}

void MyMenuFromFile::dropLine() {
    wert_.clear();
    pending_ = MenuItem();
    pendingGroups_.clear();
}

}  // namespace vs
