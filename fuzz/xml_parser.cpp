// fuzz-libs: lb_persistence
// fuzz-seeds: tests/data/xml tests/data/kml tests/data/gpx shared:kml shared:gpx
//
// The XML text parser: any bytes give a document or a refusal, and every reader of the
// document built from them answers without fault.

#include <QList>
#include <vector>

#include "persistence/xml_document.h"
#include "persistence/xml_parser.h"
#include "support/fuzz_support.h"

namespace {

void readRecord(const vs::XmlParser2& doc, const vs::XmlRecord* r) {
    (void)doc.name(r);
    (void)doc.stringValueInternal(r);
    (void)doc.stringValue(r);
    (void)doc.logicValue(r);
    (void)doc.dateValue(r);
    (void)doc.dwordValue(r);
    (void)doc.longIntValue(r);
    (void)doc.real4Value(r);
    (void)doc.real8Value(r);
    (void)doc.symbolValue(r);
}

// Every element and attribute, depth first without recursion.
void readTree(vs::XmlParser2& doc) {
    std::vector<const vs::XmlElement*> stack;
    if (doc.rootElement()) stack.push_back(doc.rootElement());
    while (!stack.empty()) {
        const vs::XmlElement* e = stack.back();
        stack.pop_back();
        readRecord(doc, e);
        const unsigned children = doc.aantalSubElementen(e);
        const unsigned attributes = doc.aantalAttributen(e);
        if (children > 0 && !doc.getElementOnPosition(e, children))
            vs::fuzz::fail("last child not found by position");
        if (doc.getElementOnPosition(e, children + 1)) vs::fuzz::fail("child beyond the last");
        // Look-ups by position and name walk the list: a sample suffices.
        for (const qsizetype i : vs::fuzz::sampleIndices(attributes)) {
            const vs::XmlAttribute* a = doc.getAttributeOnPosition(e, unsigned(i + 1));
            if (!a) vs::fuzz::fail("attribute not found by position");
            readRecord(doc, a);
            if (!doc.getAttributeOnName(e, doc.name(a)))
                vs::fuzz::fail("attribute not found by its name");
        }
        if (doc.getAttributeOnPosition(e, attributes + 1))
            vs::fuzz::fail("attribute beyond the last");
        for (const vs::XmlElement* c = doc.getFirstSibling(e); c; c = doc.getNextSibling(c))
            stack.push_back(c);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vs::fuzz::InputScope scope;
    const QByteArray text = vs::fuzz::bytes(data, size);
    vs::XmlParser2 doc;
    doc.setup(1);
    const bool loaded = doc.loadFileFromString(text);
    if (loaded != (doc.rootElement() != nullptr))
        vs::fuzz::fail("the answer of loadFileFromString does not match the root");
    readTree(doc);
    (void)doc.getElements(nullptr);
    (void)doc.exportToKeyValuePair();
    (void)doc.encoding();
    // The writer must take whatever the parser built.
    (void)doc.save2Bytes(vs::XmlLayout::OneLine);
    (void)doc.save2Bytes(vs::XmlLayout::Readable);
    return 0;
}
