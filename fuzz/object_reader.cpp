// fuzz-libs: lb_persistence
// fuzz-seeds: tests/data/xml
// fuzz-options: -max_len=16384
//
// The object reader: object files (plain and enciphered), object texts and the metadata line
// of a file. Any bytes give objects of registered classes with checked field values, or
// nothing; the deep copy takes whatever was read.
//
// Two classes of the target's own hold a field of every kind the field tables know, so that
// typed setting is exercised whatever classes the program registers. Their objects can be
// made to own each other in a cycle by a file, as any class with an owning reference can;
// the target breaks such cycles after each input so that the leak checker sees none.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/codec.h"
#include "foundation/value.h"
#include "persistence/json.h"
#include "persistence/object_reader.h"
#include "persistence/persistent.h"
#include "support/fuzz_support.h"

namespace vs {
namespace {

class FuzzLeaf : public SerializableBusinessObject {
public:
    VS_PERSISTENT(FuzzLeaf)
    QString text;
    int number = 0;
    qint64 wide = 0;
    double real = 0.0;
    bool flag = false;
    QDate date;
    Symbol symbol;
};

const ClassInfo& FuzzLeaf::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<FuzzLeaf>("FUZZLEAF")
                                      .field("TEXT", &FuzzLeaf::text)
                                      .field("NUMBER", &FuzzLeaf::number)
                                      .field("WIDE", &FuzzLeaf::wide)
                                      .field("REAL", &FuzzLeaf::real)
                                      .field("FLAG", &FuzzLeaf::flag)
                                      .field("DATE", &FuzzLeaf::date)
                                      .field("SYMBOL", &FuzzLeaf::symbol);
    return info;
}

class FuzzNode;
std::unordered_set<FuzzNode*>& liveNodes() {
    static std::unordered_set<FuzzNode*> nodes;
    return nodes;
}

class FuzzNode : public FuzzLeaf {
public:
    VS_PERSISTENT(FuzzNode)
    FuzzNode() { liveNodes().insert(this); }
    ~FuzzNode() override { liveNodes().erase(this); }

    QVariantList items;
    std::shared_ptr<FuzzNode> child;
    std::weak_ptr<FuzzNode> parent;
    std::shared_ptr<FuzzLeaf> leaf;
    QList<std::shared_ptr<FuzzLeaf>> leaves;
    int deserialized = 0;

    void deserialize() override { ++deserialized; }
};

const ClassInfo& FuzzNode::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<FuzzNode>("FUZZNODE", FuzzLeaf::staticClassInfo())
                                      .field("ITEMS", &FuzzNode::items)
                                      .field("CHILD", &FuzzNode::child)
                                      .field("PARENT", &FuzzNode::parent)
                                      .field("LEAF", &FuzzNode::leaf)
                                      .field("LEAVES", &FuzzNode::leaves);
    return info;
}

// Empties the owning fields of every node alive, so that nodes owning each other are freed.
void breakCycles() {
    struct Owned {
        QVariantList items;
        std::shared_ptr<FuzzNode> child;
        std::shared_ptr<FuzzLeaf> leaf;
        QList<std::shared_ptr<FuzzLeaf>> leaves;
    };
    std::vector<Owned> released;
    const std::vector<FuzzNode*> nodes(liveNodes().begin(), liveNodes().end());
    for (FuzzNode* n : nodes) {
        if (n->deserialized != 1) fuzz::fail("deserialize() did not run exactly once");
        released.push_back(
            {std::move(n->items), std::move(n->child), std::move(n->leaf), std::move(n->leaves)});
        n->items.clear();
        n->leaves.clear();
    }
    released.clear();
    if (!liveNodes().empty()) fuzz::fail("objects left alive after their owners were gone");
}

void registerFuzzClasses() {
    static const bool done = [] {
        registerClass<FuzzLeaf>();
        registerClass<FuzzNode>();
        return true;
    }();
    (void)done;
}

}  // namespace
}  // namespace vs

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vs;
    fuzz::InputScope scope;
    registerFuzzClasses();
    const QByteArray bytes = fuzz::bytes(data, size);
    {
        const QString file = fuzz::writeScratchFile(QStringLiteral("object.xml"), bytes);
        const ObjectPtr object = objectFromXmlSerializedFile(file);
        if (object) (void)safeClone(object);
        if (const std::shared_ptr<Json> meta = metadataFromXmlSerializedFile(file))
            (void)meta->getString(QStringLiteral("\r\n"));
        (void)arrayFromXmlSerializedString(fromWin1252(bytes), false);
    }
    breakCycles();
    return 0;
}
