#pragma once
// The registry of named globals: process-wide values kept under a symbol, such as the
// main window, the icon list or the single-instance tool windows. Names are symbols, so
// they compare in upper case. Entries keep the order in which their names were first
// stored; a name is stored at most once.
//
// What the registry holds and how it lets go:
// - plain values (texts, arrays, Qt fonts and brushes): dropped when removed;
// - objects (ObjectPtr): the registry holds a share and drops it when removed;
// - windows and other QObjects: not owned. The registry watches them (a destroyed one
//   answers nothing), calls their methods by name, and deletes them at shut-down, or
//   when one of the classes that killGlobal destroys is removed.
//
// User-interface thread only.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QObject;

namespace vs {

enum class GlobalAction { Add, Set, Get, Check, CheckMem, Name, Count, Kill, Run, Axit };

// The one dispatcher behind the wrappers below (FUNGLOBAL):
// - Add, Set: stores the value, replacing that of a registered name; answers the previous
//   value of a registered name, else the value just stored;
// - Get: the value, nothing when the name is not registered;
// - Check: whether the name is registered; CheckMem: always FALSE (no variables by name);
// - Name: the names (symbols) of the entries whose value has the value's type and equals
//   it, in registry order; one empty symbol when there is none;
// - Count: the number of entries;
// - Kill: removes the entry (see killGlobal) and answers its value;
// - Run: the name is a method name (see runGlobal); Axit: see axitGlobal. Both answer nothing.
QVariant funGlobal(const QString& name, const QVariant& value, GlobalAction action);
// Run or Kill with only a name.
void funGlobal(GlobalAction action, const QString& name);

QVariant addGlobal(const QString& name, const QVariant& value);
QVariant addGlobal(const QString& name, QObject* object);
// The same as addGlobal: stores whether or not the name is registered.
QVariant setGlobal(const QString& name, const QVariant& value);
// The value stored under the name; nothing when there is none or its QObject is gone.
QVariant getGlobal(const QString& name);
// Whether the name is registered; with checkMem the question is about variables created by
// name at run time, of which the program has none: FALSE.
bool isGlobal(const QString& name, bool checkMem = false);
// The names under which exactly this value is stored (see GlobalAction::Name).
QVariantList globalNames(const QVariant& value);
int globalCount();

// Kill: removes the entry of that name (nothing when there is none). A value whose class is
// exactly FONT, BRUSH, DRAWOBJECT or HELPDISPLAY is destroyed with it; any other window or
// object stays alive.
// Run: calls the method of that name, without arguments, on every stored object that has
// it (letter case ignored: "REFRESHCONTENTS" reaches refreshContents()); an ObjectPtr is
// reached when its object is also a QObject. Errors in a called method stay silent.

// Releases every named global: calls remoteClose() on each stored object that has it, then
// destroys the windows and other QObjects (deleteLater: one of them may be the caller) and
// drops every object and value. The registry is empty afterwards.
void axitGlobal();

// TRUE when the class of the value's object (an ObjectPtr or a QObject) is exactly one of
// the names, compared in upper case; a subclass of a listed class does not match.
bool isInstanceInList(const QVariant& value, const QStringList& classNames);

}  // namespace vs
