#pragma once
// DIALOGGROUP: the main window's registry of open dialogs.
//
// Every dialog on DlgDialogWindow enters itself when it is constructed and leaves when it
// is destroyed or ended. An entry holds the dialog under a name, its class name and
// whether the main window has docked it. A dialog registered without a name is filed
// under its class name (the Qt class name without namespace, upper case: a dialog class
// declares Q_OBJECT so that it is filed under its own name). Names need not be unique:
// dialogs that can be open several times register under numbered names themselves.
//
// User-interface thread only.

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace vs {

class DialogWindowAbstract;

// The registry name of an object's class: "vs::DlgStatModal" gives "DLGSTATMODAL"; a
// dialog answers its registryClass().
QString registryClassName(const QObject* object);

class DialogGroup {
public:
    struct Entry {
        QString name;       // the name filed under (the class name when none was given)
        DialogWindowAbstract* window = nullptr;
        QString className;  // upper case
        bool docked = false;
    };

    // isDocked answers the main window's docked state of a dialog (RECALC asks it).
    explicit DialogGroup(std::function<bool(const QWidget*)> isDocked = {});

    // Adds or renews the entry of a dialog: the first entry with that name or that window
    // is taken over (a non-empty name renames it); otherwise a new entry is appended.
    // Windows that are not dialogs of DialogWindowAbstract are ignored.
    void updateWindow(const QString& name, QWidget* window);
    void removeWindow(const QWidget* window);
    // The first entry's window with that name (case-insensitive), or null.
    DialogWindowAbstract* getWindow(const QString& name) const;
    // The window of entry n, 1 <= n <= count(); null otherwise.
    DialogWindowAbstract* getWindowByIndex(int n) const;
    int count() const;
    // Renews every entry's docked flag from the main window.
    void recalc();
    // recalc(), then the entries whose dialog is restorable, in registry order.
    QList<Entry> restorableDialogs();
    // Ends every restorable dialog, from the last entry to the first, then recalc().
    void closeAllRestorables();
    void clear();
    QList<Entry> entries() const;
    QString asString() const { return QStringLiteral("DIALOGGROUP"); }

private:
    struct Item {
        QString name;  // empty: the window's class name
        QPointer<DialogWindowAbstract> window;
        bool docked = false;
    };
    Entry entryOf(const Item& item) const;

    QList<Item> items_;
    std::function<bool(const QWidget*)> isDocked_;
};

}  // namespace vs
