#pragma once
// MYACCELERATOR: the shortcuts of a menu, from the accelerator fields of its description.
//
// A field reads modifiers ";" key. The modifiers are upper-cased; "ALT", "CONTROL" and
// "SHIFT" in them add those keys (the flags 16, 8 and 4 besides the always-set 1). The key
// is a key name ("VK_F5", "VK_DEL", "DEL", "VK_A", with or without "VK_") or a single
// character. An empty part is no key ("F;;VK_DEL" reads "F;VK_DEL"). A key name the table
// does not know takes its first character, as a single character does.
//
// When two entries of one table have the same keys, the first entry of the table takes
// them; the table lists the description's entries from the last to the first, so the
// later entry of the description wins, as it did on Windows.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

namespace vs {

class MyVoMenu;

struct AcceleratorKey {
    enum Flag { kVirtKey = 1, kShift = 4, kControl = 8, kAlt = 16 };
    int flags = kVirtKey;
    int keyCode = 0;  // Windows virtual-key code, or the character code of a character key
    int qtKey = 0;    // the same key for Qt; 0 when it has none
    int command = 0;  // item number
    QKeySequence sequence() const;
};

// The key of one accelerator field (its parts split at ";").
AcceleratorKey acceleratorKey(const QStringList& parts, int command = 0);
// The virtual-key code of a key name ("VK_F1" 112, "DEL" 46); 0 when the name is unknown.
int virtualKeyCode(const QString& name);
// The Qt key of a virtual-key code; 0 when there is none.
int qtKeyOfVirtualKey(int keyCode);

class MyAccelerator {
public:
    // The accelerator entries of a menu model, in their order.
    explicit MyAccelerator(const QList<struct AcceleratorEntry>& entries);

    const QList<AcceleratorKey>& table() const { return table_; }
    // Gives each entry's item its shortcut; an entry whose keys an earlier one took is left
    // out (traced).
    void apply(MyVoMenu& menu) const;

private:
    QList<AcceleratorKey> table_;
};

}  // namespace vs
