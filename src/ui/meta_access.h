#pragma once
// Properties and methods of QObjects by name, compared without regard to case as the
// program's names are (a control named after "CYLINDER" reaches the property cylinder,
// "NOTIFYMAGNETICCLICK" the slot notifyMagneticClick). Methods are slots and
// Q_INVOKABLE methods; their arguments and results travel as QVariant and are converted
// to the declared types.

#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QObject;

namespace vs {

// The property of that name; an invalid one when there is none.
QMetaProperty findProperty(const QObject* object, const QString& name);
// Whether the object has an invokable method of that name taking that many arguments
// (-1: any number).
bool hasMethod(const QObject* object, const QString& name, int argumentCount = -1);
// Calls the method of that name that takes as many arguments as given. Nothing when there
// is no such method, an argument does not convert or the call fails; an invalid QVariant
// for a method without result.
std::optional<QVariant> callMethod(QObject* object, const QString& name,
                                   const QVariantList& arguments = {});

}  // namespace vs
