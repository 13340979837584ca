#pragma once
// The registry of named globals: process-wide values kept under a symbol, such as the
// icon list or the single-instance tool windows. Names compare without regard to case.
//
// What the registry holds and how it lets go:
// - plain values (texts, arrays, fonts, brushes): dropped when removed;
// - objects (ObjectPtr): the registry holds a share and drops it when removed;
// - windows and other QObjects: not owned. The registry watches them (a destroyed one
//   answers nothing), calls their methods by name, and deletes them only at shut-down.
//
// User-interface thread only.

#include <QString>
#include <QVariant>

class QObject;

namespace vs {

enum class GlobalAction { Run, Kill };

// Stores a value under a name, replacing the value of an existing entry.
void addGlobal(const QString& name, const QVariant& value);
void addGlobal(const QString& name, QObject* object);
// Replaces the value of an existing entry; false (and nothing stored) when there is none.
bool setGlobal(const QString& name, const QVariant& value);
// The value stored under the name; nothing when there is none or its QObject is gone.
QVariant getGlobal(const QString& name);
bool isGlobal(const QString& name);

// Run: calls the method of that name, without arguments, on every stored object that has
// it (letter case ignored: "REFRESHCONTENTS" reaches refreshContents()); an ObjectPtr is
// reached when its object is also a QObject. Errors in a called method stay silent.
// Kill: removes the entry of that name; nothing when there is none.
void funGlobal(GlobalAction action, const QString& name);

// Releases every named global: asks each stored object to close (its close() when it has
// one), then empties the registry, deleting windows and dropping objects and values.
void axitGlobal();

}  // namespace vs
