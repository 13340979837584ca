#pragma once
// MYMENUFROMFILE: reads a menu description text into the menu model.
//
// One line per entry, ended by a line feed (a carriage return is ignored, a tab counts as
// one blank). The level of a line is its leading blanks divided by 3; a line of one field
// is a submenu title (cut at its first ";") or, when it reads "---", a separator; an item
// line holds up to six fields separated by "|": caption, event, groups (";"-separated),
// accelerator ("modifiers;key"), toolbar field ("bitmap position;bitmap name;tool
// position", digits and blanks in the numbers) and tooltip. "//" at column 1 or inside a
// field starts a comment; blanks after a single "/" are moved before it.
//
// A malformed line (a bad toolbar field) is dropped whole and reading goes on at the next
// line. Every item and separator takes the next number of one counter of the run that
// starts at 12000, so the numbers of all menus of a run differ.

#include <QString>

#include "ui/menus/menu_model.h"

namespace vs {

class MyMenuFromFile : public MyMenu {
public:
    // Parses the description text.
    explicit MyMenuFromFile(const QString& text);

    // Replaces the description by the parse of the text (isText) or of the file of that
    // name (Windows-1252); a file that cannot be opened leaves an empty description. The group registry
    // and the item counter carry on.
    void makeDescFromFile(const QString& source, bool isText);
    // Builds a description from the "SubButtons" section of an ini file (Count, ButtonN
    // naming sections with ToolTip, EventName and Accel) and parses it.
    void makeDescFromIniFile(const QString& iniFile);

    QString nameIntern() const { return nameIntern_; }

    // The number the next item will get.
    static int nextItemNumber();

private:
    enum class Action;
    struct Transition;
    static const QList<QList<Transition>>& uebergang();
    void parse(const QString& text);
    void run(Action action, QChar current);

    void addByteToWert(QChar character);
    void subTitel();
    void subItem();
    void registriereItemInGruppen(const QString& groups, int number);
    void dropLine();
    QList<int>& stackEntry(int level);
    MenuNode& nodeAt(const QList<int>& path);

    QString nameIntern_;
    QString wert_;
    int leer_ = 1;
    int ebene_ = 0;
    QList<QList<int>> stack_;  // paths from the root: the root, then the latest title per level
    MenuItem pending_;
    QString pendingGroups_;
};

}  // namespace vs
