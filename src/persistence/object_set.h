#pragma once
// A set of objects held by reference, the base of typed sets (such as the protocol
// descriptions an instrument announces). Elements are told apart by identity only.

#include <QList>

#include "foundation/value.h"

namespace vs {

class ObjectSetAbstract {
public:
    virtual ~ObjectSetAbstract();

    // Appends the object, also when it is in the set already; answers it.
    virtual ObjectPtr addObject(ObjectPtr object);
    // Removes the first element that is this very instance; FALSE when there is none.
    virtual bool deleteObject(const ObjectPtr& object);
    // Drops every element; the objects themselves live on where else they are held.
    void destroy();

protected:
    ObjectSetAbstract() = default;
    // The elements in the order they were added.
    const QList<ObjectPtr>& aData() const { return aData_; }

private:
    QList<ObjectPtr> aData_;
};

}  // namespace vs
