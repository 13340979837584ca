#include "persistence/xml_document.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "foundation/value_text.h"

namespace vs {
namespace {

class XmlDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { doc_.setup(1); }
    XmlParser2 doc_;
};

// Restores the count of decimals and the default locale after a test changed them.
class NumberFormatGuard {
public:
    NumberFormatGuard() : decimals_(decimalCount()), locale_(QLocale()) {}
    ~NumberFormatGuard() {
        setDecimalCount(decimals_);
        QLocale::setDefault(locale_);
    }

private:
    int decimals_;
    QLocale locale_;
};

TEST_F(XmlDocumentTest, ChildrenKeepCallOrderAndPositionsAreOneBased) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    doc_.addElement(root, "A", QStringLiteral("1"));
    XmlElement* b = doc_.addElement(root, "B", QStringLiteral("2"));
    doc_.addElement(root, "C", QStringLiteral("3"));

    EXPECT_EQ(doc_.rootElement(), root);
    EXPECT_EQ(doc_.aantalSubElementen(root), 3u);
    EXPECT_EQ(doc_.getElementOnPosition(root, 2), b);
    EXPECT_EQ(doc_.getElementOnPosition(root, 0), nullptr);
    EXPECT_EQ(doc_.getElementOnPosition(root, 4), nullptr);
    EXPECT_EQ(doc_.getElementOnName(root, "C"), doc_.getElementOnPosition(root, 3));

    QStringList seen;
    for (XmlElement* c = doc_.getFirstSibling(root); c; c = doc_.getNextSibling(c))
        seen << doc_.name(c) + doc_.stringValueInternal(c);
    EXPECT_EQ(seen, QStringList({"A1", "B2", "C3"}));

    // Elements added later without a parent belong to no tree.
    doc_.addEmptyElement(nullptr, "LOOSE");
    EXPECT_EQ(doc_.rootElement(), root);
    EXPECT_EQ(doc_.aantalSubElementen(root), 3u);
}

TEST_F(XmlDocumentTest, NullHandlesGiveEmptyAnswers) {
    EXPECT_EQ(doc_.rootElement(), nullptr);
    EXPECT_EQ(doc_.name(nullptr), QString());
    EXPECT_EQ(doc_.stringValueInternal(nullptr), QString());
    EXPECT_EQ(doc_.stringValue(nullptr), QString());
    EXPECT_EQ(doc_.aantalSubElementen(nullptr), 0u);
    EXPECT_EQ(doc_.aantalAttributen(nullptr), 0u);
    EXPECT_EQ(doc_.getElementOnName(nullptr, "A"), nullptr);
    EXPECT_EQ(doc_.getAttributeOnPosition(nullptr, 1), nullptr);
    EXPECT_EQ(doc_.getFirstSibling(nullptr), nullptr);
    EXPECT_EQ(doc_.getNextSibling(nullptr), nullptr);
    EXPECT_FALSE(doc_.hasSubElementen(nullptr));
    EXPECT_FALSE(doc_.hasAttributen(nullptr));
    EXPECT_FALSE(doc_.logicValue(nullptr));
    EXPECT_EQ(doc_.dwordValue(nullptr), 0u);
    EXPECT_FALSE(doc_.dateValue(nullptr).isValid());
    EXPECT_EQ(doc_.symbolValue(nullptr).name, QString());
    EXPECT_EQ(doc_.addAttributeFromFile(nullptr, "A", "1"), nullptr);
    doc_.deleteElement(nullptr, "A");
    doc_.updateElement(nullptr, "A", "1");
    EXPECT_TRUE(doc_.getElements(nullptr).isEmpty());
}

TEST_F(XmlDocumentTest, AttributesOfOneNameAreAllKeptInOrder) {
    XmlElement* e = doc_.addEmptyElement(nullptr, "E");
    doc_.addAttributeFromFile(e, "K", "first");
    doc_.addAttributeFromFile(e, "L", "other");
    doc_.addAttributeFromFile(e, "K", "second");
    EXPECT_EQ(doc_.aantalAttributen(e), 3u);
    EXPECT_TRUE(doc_.hasAttributen(e));
    EXPECT_EQ(doc_.stringValueInternal(doc_.getAttributeOnName(e, "K")), "first");
    EXPECT_EQ(doc_.stringValueInternal(doc_.getAttributeOnPosition(e, 3)), "second");
    EXPECT_EQ(doc_.name(doc_.getAttributeOnPosition(e, 2)), "L");
    EXPECT_EQ(doc_.getAttributeOnPosition(e, 4), nullptr);
}

TEST_F(XmlDocumentTest, NamesAreComparedExactly) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    doc_.addElement(root, "Doc", QStringLiteral("x"));
    EXPECT_EQ(doc_.getElementOnName(root, "DOC"), nullptr);
    EXPECT_NE(doc_.getElementOnName(root, "Doc"), nullptr);
    EXPECT_EQ(doc_.getElementOnName(root, "NEVER_USED"), nullptr);
}

TEST_F(XmlDocumentTest, RecordBlocksGrowAndHandlesStayValid) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    std::vector<XmlElement*> first;
    for (int i = 1; i < 1000; ++i) first.push_back(doc_.addElement(root, "E", QString::number(i)));
    EXPECT_EQ(doc_.elementBlockCount(), 1);
    XmlElement* e1001 = doc_.addElement(root, "E", QStringLiteral("1001"));
    EXPECT_EQ(doc_.elementBlockCount(), 2);
    for (int i = 0; i < 999; ++i)
        ASSERT_EQ(doc_.stringValueInternal(first[i]), QString::number(i + 1));
    EXPECT_EQ(doc_.getNextSibling(first.back()), e1001);
    EXPECT_EQ(doc_.aantalSubElementen(root), 1000u);

    for (int i = 0; i < 1001; ++i) doc_.addAttributeFromFile(root, "A", QString::number(i));
    EXPECT_EQ(doc_.attributeBlockCount(), 2);
    EXPECT_EQ(doc_.stringValueInternal(doc_.getAttributeOnPosition(root, 1000)), "999");
}

TEST_F(XmlDocumentTest, ValueBlocksHoldValuesWhole) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    EXPECT_EQ(doc_.valueBlockCount(), 0);  // an empty value needs no block
    doc_.addElement(root, "S", QStringLiteral("small"));
    EXPECT_EQ(doc_.valueBlockCount(), 1);

    // Exactly one block's size does not fit behind "small": a fresh block, filled.
    const QByteArray full(65536, 'f');
    XmlElement* f = doc_.addElement(root, "F", QByteArrayView(full));
    EXPECT_EQ(doc_.valueBlockCount(), 2);
    doc_.addElement(root, "N", QStringLiteral("n"));
    EXPECT_EQ(doc_.valueBlockCount(), 3);

    // A value longer than a block gets a block of its own size instead of overrunning one.
    QByteArray huge(200000, 'h');
    huge[0] = 'A';
    huge[huge.size() - 1] = 'Z';
    XmlElement* h = doc_.addElement(root, "H", QByteArrayView(huge));
    XmlElement* after = doc_.addElement(root, "AFTER", QStringLiteral("tail"));
    EXPECT_EQ(doc_.rawValue(h), QByteArrayView(huge));
    EXPECT_EQ(doc_.rawValue(f), QByteArrayView(full));
    EXPECT_EQ(doc_.stringValueInternal(after), "tail");
}

TEST_F(XmlDocumentTest, MultiplierScalesTheBlocks) {
    XmlParser2 doc;
    doc.setup(3);
    EXPECT_EQ(doc.multiplier(), 3u);
    EXPECT_EQ(doc.def64K(), 3u * 65536u);
    XmlElement* root = doc.addEmptyElement(nullptr, "ROOT");
    for (int i = 0; i < 2999; ++i) doc.addEmptyElement(root, "E");
    EXPECT_EQ(doc.elementBlockCount(), 1);
    doc.addEmptyElement(root, "E");
    EXPECT_EQ(doc.elementBlockCount(), 2);

    XmlParser2 zero;
    zero.setup(0);
    EXPECT_EQ(zero.multiplier(), 1u);
}

TEST_F(XmlDocumentTest, DeleteElementRelinksFirstMatch) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    doc_.addEmptyElement(root, "A");
    XmlElement* b = doc_.addEmptyElement(root, "B");
    XmlElement* c = doc_.addEmptyElement(root, "C");

    doc_.deleteElement(root, "C");
    EXPECT_EQ(doc_.aantalSubElementen(root), 2u);
    EXPECT_EQ(doc_.getNextSibling(b), nullptr);
    XmlElement* d = doc_.addEmptyElement(root, "D");
    EXPECT_EQ(doc_.getNextSibling(b), d);
    EXPECT_EQ(doc_.name(c), "C");  // the unlinked handle stays readable

    doc_.deleteElement(root, "A");
    EXPECT_EQ(doc_.getFirstSibling(root), b);
    doc_.deleteElement(root, "NONE");
    EXPECT_EQ(doc_.aantalSubElementen(root), 2u);

    XmlElement* single = doc_.addEmptyElement(root, "SINGLE");
    doc_.addEmptyElement(single, "ONLY");
    doc_.deleteElement(single, "ONLY");
    EXPECT_FALSE(doc_.hasSubElementen(single));
    XmlElement* again = doc_.addEmptyElement(single, "AGAIN");
    EXPECT_EQ(doc_.getFirstSibling(single), again);
}

TEST_F(XmlDocumentTest, UpdateElementChangesOnlyAnExistingChild) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    XmlElement* a = doc_.addElement(root, "A", QStringLiteral("old"));
    doc_.updateElement(root, "A", "new value");
    EXPECT_EQ(doc_.stringValueInternal(a), "new value");
    doc_.updateElement(root, "MISSING", "x");
    doc_.updateDwordElement(root, "ALSO_MISSING", 5);
    EXPECT_EQ(doc_.aantalSubElementen(root), 1u);

    doc_.updateLogicElement(root, "A", true);
    EXPECT_EQ(doc_.stringValueInternal(a), "1");
    doc_.updateDateElement(root, "A", QDate(2009, 5, 20));
    EXPECT_EQ(doc_.stringValueInternal(a), "20090520");
    doc_.updateStringElement(root, "A", "a<b");
    EXPECT_EQ(doc_.stringValueInternal(a), "a&lt;b");
}

TEST_F(XmlDocumentTest, LogicValues) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    EXPECT_EQ(doc_.stringValueInternal(doc_.addLogicElement(root, "T", true)), "1");
    EXPECT_EQ(doc_.stringValueInternal(doc_.addLogicElement(root, "F", false)), "0");
    const struct {
        const char* text;
        bool value;
    } cases[] = {{"1", true},  {"t", true},  {"true", true}, {"Y", true}, {"yes", true},
                 {"0", false}, {"F", false}, {"no", false},  {"", false}, {" 1", false}};
    for (const auto& c : cases) {
        XmlElement* e = doc_.addElement(root, "L", QString::fromLatin1(c.text));
        EXPECT_EQ(doc_.logicValue(e), c.value) << c.text;
    }
}

TEST_F(XmlDocumentTest, DateValues) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    XmlElement* d = doc_.addDateElement(root, "D", QDate(2024, 3, 5));
    EXPECT_EQ(doc_.stringValueInternal(d), "20240305");
    EXPECT_EQ(doc_.dateValue(d), QDate(2024, 3, 5));

    XmlElement* empty = doc_.addDateElement(root, "E", QDate());
    EXPECT_EQ(doc_.stringValueInternal(empty), QString());
    EXPECT_TRUE(doc_.dateValue(empty).isNull());

    for (const char* bad : {"2024", "20241340", "2024-03-05", "abcdefgh"})
        EXPECT_TRUE(doc_.dateValue(doc_.addElement(root, "B", QString::fromLatin1(bad))).isNull())
            << bad;
}

TEST_F(XmlDocumentTest, NumbersUseAPointWhateverTheLocale) {
    NumberFormatGuard guard;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");

    XmlElement* dw = doc_.addDwordElement(root, "DW", 4000000000u);
    EXPECT_EQ(doc_.stringValueInternal(dw), "4000000000");
    EXPECT_EQ(doc_.dwordValue(dw), 4000000000u);

    setDecimalCount(2);
    XmlElement* r8 = doc_.addReal8Element(root, "R8", 1234567.23456);
    EXPECT_EQ(doc_.stringValueInternal(r8), "1234567.23");
    EXPECT_DOUBLE_EQ(doc_.real8Value(r8), 1234567.23);
    setDecimalCount(5);
    XmlElement* r5 = doc_.addReal8Element(root, "R8", 1.23456);
    EXPECT_EQ(doc_.stringValueInternal(r5), "1.23456");
    XmlElement* r4 = doc_.addReal4Element(root, "R4", 0.5f);
    EXPECT_EQ(doc_.stringValueInternal(r4), "0.50000");
    EXPECT_FLOAT_EQ(doc_.real4Value(r4), 0.5f);
}

TEST_F(XmlDocumentTest, NumbersReadTheLeadingNumber) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    const struct {
        const char* text;
        double real;
        qint32 longInt;
        quint32 dword;
    } cases[] = {
        {"42", 42, 42, 42},
        {"  -3", -3, -3, 4294967293u},
        {"12.7abc", 12.7, 12, 12},
        {"1.5e2", 150, 150, 150},
        {"7e", 7, 7, 7},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"-", 0, 0, 0},
        {"4294967296", 4294967296.0, 0, 0},
        {"1e30", 1e30, -1, 4294967295u},
        {"1e400", 0, 0, 0},
    };
    for (const auto& c : cases) {
        XmlElement* e = doc_.addElement(root, "N", QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(doc_.real8Value(e), c.real) << c.text;
        EXPECT_EQ(doc_.longIntValue(e), c.longInt) << c.text;
        EXPECT_EQ(doc_.dwordValue(e), c.dword) << c.text;
    }
}

TEST_F(XmlDocumentTest, StringsAreEscapedAndOnlyStringValueDecodes) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    XmlElement* s = doc_.addStringElement(root, "S", "a<b & 'c' \"d\" > e");
    EXPECT_EQ(doc_.stringValueInternal(s), "a&lt;b &amp; &apos;c&apos; &quot;d&quot; &gt; e");
    EXPECT_EQ(doc_.stringValue(s), "a<b & 'c' \"d\" > e");

    XmlElement* n = doc_.addStringElement(root, "N", "5&");
    EXPECT_EQ(doc_.dwordValue(n), 5u);
    EXPECT_EQ(doc_.symbolValue(n).name, "5&AMP;");

    doc_.addAttribute(root, "A", "x\"y");
    EXPECT_EQ(doc_.stringValueInternal(doc_.getAttributeOnName(root, "A")), "x&quot;y");
    EXPECT_EQ(doc_.stringValue(doc_.getAttributeOnName(root, "A")), "x\"y");

    // Latin-1 letters are stored as their bytes; what the declared ISO-8859-1 cannot hold
    // (the euro sign, which Windows-1252 puts at 0x80) as a numeric reference.
    XmlElement* u = doc_.addStringElement(root, "U", QStringLiteral("Ä€"));
    EXPECT_EQ(doc_.rawValue(u), QByteArrayView("\xC4&#8364;"));
    EXPECT_EQ(doc_.stringValue(u), QStringLiteral("Ä€"));
}

TEST_F(XmlDocumentTest, SymbolValuesDropBlanksAndTabs) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    XmlElement* e = doc_.addElement(root, "S", QStringLiteral(" xy\tz "));
    EXPECT_EQ(doc_.symbolValue(e).name, "XYZ");
    doc_.upperCaseNames(false);
    EXPECT_EQ(doc_.symbolValue(e).name, "xyz");
}

TEST_F(XmlDocumentTest, GetElementsReadsTypedArrays) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "DOCUMENT");
    doc_.addStringElement(root, "STRING", "a&b");
    XmlElement* array = doc_.addEmptyElement(root, "ARRAY");
    doc_.addDwordElement(array, "DWORD", 7);
    doc_.addElement(array, "REAL8", QStringLiteral("2.5"));
    doc_.addElement(root, "FOO", QStringLiteral("skipped"));
    doc_.addLogicElement(root, "LOGIC", true);
    doc_.addDateElement(root, "DATE", QDate(2001, 2, 3));
    doc_.addElement(root, "LONGINT", QStringLiteral("-9"));
    doc_.addElement(root, "REAL4", QStringLiteral("0.25"));
    doc_.addElement(root, "SYMBOL", QStringLiteral("abc"));
    doc_.addEmptyElement(root, kXmlNilName);
    XmlElement* nested = doc_.addEmptyElement(root, "DOCUMENT");
    doc_.addStringElement(nested, "STRING", "in");

    const QVariantList values = doc_.getElements(nullptr);
    ASSERT_EQ(values.size(), 9);
    EXPECT_EQ(values[0], QVariant(QStringLiteral("a&b")));
    EXPECT_EQ(values[1].toList(), QVariantList({qlonglong(7), 2.5}));
    EXPECT_EQ(values[2], QVariant(true));
    EXPECT_EQ(values[3], QVariant(QDate(2001, 2, 3)));
    EXPECT_EQ(values[4], QVariant(qint32(-9)));
    EXPECT_EQ(values[5], QVariant(0.25));
    EXPECT_EQ(kindOf(values[6]), Kind::Symbol);
    EXPECT_EQ(values[6].value<Symbol>().name, "ABC");
    EXPECT_EQ(kindOf(values[7]), Kind::Nil);
    EXPECT_EQ(values[8].toList(), QVariantList({QStringLiteral("in")}));
}

TEST_F(XmlDocumentTest, ExportToKeyValuePairTakesTheFirstTwoGrandchildren) {
    XmlElement* root = doc_.addEmptyElement(nullptr, "ROOT");
    XmlElement* p1 = doc_.addEmptyElement(root, "P");
    doc_.addStringElement(p1, "K", "key1");
    doc_.addStringElement(p1, "V", "a&b");
    XmlElement* p2 = doc_.addEmptyElement(root, "OTHER");
    doc_.addStringElement(p2, "X", "key2");

    const QVariantList pairs = doc_.exportToKeyValuePair();
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].toList(), QVariantList({QStringLiteral("key1"), QStringLiteral("a&b")}));
    EXPECT_EQ(pairs[1].toList(), QVariantList({QStringLiteral("key2"), QString()}));
}

}  // namespace
}  // namespace vs
