/*
 * Tests how an object set stores shared pointers: in the order they were added, duplicates
 * included, and compared by instance. Each test fills a small set and then looks at the stored
 * list itself. Deleting takes out one entry per call, and destroying empties the set while leaving
 * the objects to their other owners.
 */
#include "persistence/object_set.h"

#include <gtest/gtest.h>

#include <memory>

namespace vs {
namespace {

class Thing : public Object {
public:
    explicit Thing(int v) : value(v) {}
    QString className() const override { return QStringLiteral("THING"); }
    int value;
};

// The using-declaration makes aData() callable from the tests.
class ThingSet : public ObjectSetAbstract {
public:
    using ObjectSetAbstract::aData;
};

ObjectPtr thing(int v) {
    return std::make_shared<Thing>(v);
}

TEST(ObjectSetTest, SameObjectTwiceIsKeptTwiceAndDeletedOnce) {
    ThingSet set;
    const ObjectPtr a = thing(1);
    EXPECT_EQ(set.addObject(a), a);
    set.addObject(a);
    ASSERT_EQ(set.aData().size(), 2);
    // One call removes one of the two entries.
    EXPECT_TRUE(set.deleteObject(a));
    ASSERT_EQ(set.aData().size(), 1);
    EXPECT_EQ(set.aData()[0], a);
}

TEST(ObjectSetTest, DeleteMatchesIdentityOnly) {
    ThingSet set;
    const ObjectPtr a = thing(1);
    set.addObject(a);
    const ObjectPtr twin = thing(1);  // same contents, another instance
    EXPECT_FALSE(set.deleteObject(twin));
    EXPECT_FALSE(set.deleteObject(thing(2)));
    EXPECT_FALSE(set.deleteObject(nullptr));
    ASSERT_EQ(set.aData().size(), 1);
    EXPECT_EQ(set.aData()[0], a);
}

TEST(ObjectSetTest, DeleteClosesTheGapAndKeepsOrder) {
    ThingSet set;
    const ObjectPtr a = thing(1), b = thing(2), c = thing(3);
    set.addObject(a);
    set.addObject(b);
    set.addObject(c);
    EXPECT_TRUE(set.deleteObject(b));
    EXPECT_EQ(set.aData(), (QList<ObjectPtr>{a, c}));
    EXPECT_FALSE(set.deleteObject(b));
}

TEST(ObjectSetTest, DestroyDropsTheElementsButNotTheObjects) {
    const ObjectPtr a = thing(7);
    {
        ThingSet set;
        set.addObject(a);
        set.destroy();
        EXPECT_TRUE(set.aData().isEmpty());
        set.addObject(a);
        // The local pointer plus one entry: had destroy() kept its reference, the count would be
        // 3.
        EXPECT_EQ(a.use_count(), 2);
    }
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(static_cast<Thing&>(*a).value, 7);
}

}  // namespace
}  // namespace vs
