#pragma once
// The program's own XML document: an element tree with attributes and raw text values,
// built from text (xml_parser.cpp), written as text (xml_writer.cpp) and read or filled
// with typed values. Every persistent object's file, and the KML and GPX files the program
// imports, pass through it.
//
//   XmlParser2 doc;
//   doc.setup(1);
//   XmlElement* root = doc.addElement(nullptr, "ROOT", {});
//   doc.addAttribute(root, "A", "1");
//   doc.addDwordElement(root, "D", 57600);
//   for (XmlElement* c = doc.getFirstSibling(root); c; c = doc.getNextSibling(c)) ...
//   doc.saveFile(path, XmlLayout::Readable);
//
// Records come from blocks of 1000 x n and values from blocks of n x 64 KiB (n the
// multiplier given to setup), so large documents need few allocations. A handle (element
// or attribute pointer) stays valid until the document is destroyed, also after the
// element was unlinked; nullptr means "none", and every reader answers an empty result
// for it.
//
// Values are stored as the file's bytes (Windows-1252): a value read from text keeps its
// entity references until it is read with stringValue(); a value added by the program is
// stored as given (the typed adders escape first). Names are compared exactly, so a
// look-up must use the case under which the name was stored; names read from text are
// upper-cased while upperCaseNames is on (the default).

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/value.h"

namespace vs {

// Name of the element that stands for a nil value in typed-array documents.
inline constexpr char kXmlNilName[] = "NIL";

// Numbers of raw texts met in a document (names, symbols): a document asks for the same few
// texts at every element, so the lookup hashes the bytes where they lie and remembers the
// last text found.
class RawTextIds {
public:
    RawTextIds() = default;
    RawTextIds(const RawTextIds& other) : ids_(other.ids_) {}
    RawTextIds& operator=(const RawTextIds& other) {
        ids_ = other.ids_;
        last_ = nullptr;
        return *this;
    }

    // -1 when the text has no number yet.
    int find(QByteArrayView raw) const {
        const std::string_view key(raw.data(), static_cast<size_t>(raw.size()));
        if (last_ && last_->first == key) return last_->second;
        const auto it = ids_.find(key);
        if (it == ids_.end()) return -1;
        last_ = &*it;
        return it->second;
    }
    void insert(QByteArrayView raw, int id) {
        last_ = &*ids_.emplace(std::string(raw.data(), static_cast<size_t>(raw.size())), id).first;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> ids_;
    // Entries stay where they are while the table grows.
    mutable const std::pair<const std::string, int>* last_ = nullptr;
};

// The head that element and attribute records share: every value reader takes either.
class XmlRecord {
    friend class XmlParser2;
    int nameId_;
    quint32 length_;
    const char* value_;
};

class XmlAttribute : public XmlRecord {
    friend class XmlParser2;
    XmlAttribute* next_;
};

class XmlElement : public XmlRecord {
    friend class XmlParser2;
    XmlElement* next_;
    XmlElement* firstChild_;
    XmlElement* lastChild_;
    XmlAttribute* firstAttribute_;
    XmlAttribute* lastAttribute_;
};

// Text layouts of saveFile and save2String.
enum class XmlLayout {
    OneLine,   // no white space between tags
    Readable,  // each start tag on a new line (CR LF), indented by one TAB per depth
};

class XmlParser2 {
public:
    XmlParser2();
    virtual ~XmlParser2();
    XmlParser2(const XmlParser2&) = delete;
    XmlParser2& operator=(const XmlParser2&) = delete;

    // ---- Set-up -------------------------------------------------------------------------

    // Block-size multiplier n (1 to 4096; 0 counts as 1) and the metadata line: the JSON
    // text of a metadata object that has at least one entry, or empty for none. Must come
    // before any other use.
    void setup(unsigned multiplier = 1, const QString& metadataJson = {});
    unsigned multiplier() const { return dwMultiplier_; }
    // Bytes per value block and growth step of the writer's buffer: n x 65,536.
    quint32 def64K() const { return def64K_; }

    bool upperCaseNames(bool on);
    bool upperCaseNames() const { return lUpperCase_; }

    // The prolog the writer puts before the root element; after loading, the last
    // processing instruction of the document's prolog.
    QString encoding() const { return strEncoding_; }
    void setEncoding(const QString& text) { strEncoding_ = text; }

    // Numbers are always written and read with "." and no thousands separator, whatever the
    // locale; the flag is only kept.
    bool noCommas() const { return lNoCommas_; }
    bool setNoCommas(bool on);

    // Open files for reading without denying other readers or writers (nothing to deny on
    // Linux; kept for callers).
    bool loadFileInSharedMode() const { return lLoadFileInSharedMode_; }
    bool setLoadFileInSharedMode(bool on);

    // ---- Building and changing the tree -------------------------------------------------

    // Appends a child with the raw value (no escaping). Without a parent the element
    // belongs to no tree, unless it is the document's first element, which is the root.
    XmlElement* addElement(XmlElement* parent, const QString& name, const QString& value);
    XmlElement* addElement(XmlElement* parent, const QString& name, QByteArrayView rawValue);
    XmlElement* addEmptyElement(XmlElement* parent, const QString& name);
    // Appends an attribute with the raw value; nullptr (and nothing added) without an
    // element.
    XmlAttribute* addAttributeFromFile(XmlElement* element, const QString& name,
                                       const QString& value);
    // Unlinks the first child of that name.
    void deleteElement(XmlElement* parent, const QString& name);
    // Replaces the raw value of the first child of that name; adds nothing when none has it.
    void updateElement(XmlElement* parent, const QString& name, const QString& value);

    // ---- Navigation ---------------------------------------------------------------------

    XmlElement* rootElement() const { return root_; }
    QString name(const XmlRecord* record) const;
    // The value as stored (entities unresolved).
    QString stringValueInternal(const XmlRecord* record) const;
    QByteArrayView rawValue(const XmlRecord* record) const;
    unsigned aantalSubElementen(const XmlElement* element) const;
    unsigned aantalAttributen(const XmlElement* element) const;
    // 1-based; nullptr for 0 or beyond the last.
    XmlElement* getElementOnPosition(const XmlElement* element, unsigned position) const;
    XmlElement* getElementOnName(const XmlElement* element, const QString& name) const;
    XmlAttribute* getAttributeOnPosition(const XmlElement* element, unsigned position) const;
    XmlAttribute* getAttributeOnName(const XmlElement* element, const QString& name) const;
    // The element's first child.
    XmlElement* getFirstSibling(const XmlElement* element) const;
    XmlElement* getNextSibling(const XmlElement* element) const;
    bool hasSubElementen(const XmlElement* element) const;
    bool hasAttributen(const XmlElement* element) const;

    // Blocks allocated so far.
    int elementBlockCount() const { return static_cast<int>(elementBlocks_.size()); }
    int attributeBlockCount() const { return static_cast<int>(attributeBlocks_.size()); }
    int valueBlockCount() const { return static_cast<int>(valueBlocks_.size()); }

    // ---- Typed values --------------------------------------------------------------------

    // The text escaped (five entities), then added.
    virtual XmlElement* addStringElement(XmlElement* parent, const QString& name,
                                         const QString& text);
    XmlElement* addLogicElement(XmlElement* parent, const QString& name, bool value);
    // Eight digits year, month, day; a null date gives an empty value.
    XmlElement* addDateElement(XmlElement* parent, const QString& name, const QDate& value);
    XmlElement* addDwordElement(XmlElement* parent, const QString& name, quint32 value);
    // Decimal text with "." and the current count of decimals (decimalCount()).
    XmlElement* addReal4Element(XmlElement* parent, const QString& name, float value);
    XmlElement* addReal8Element(XmlElement* parent, const QString& name, double value);
    // The text escaped, then added as an attribute.
    void addAttribute(XmlElement* element, const QString& name, const QString& text);

    void updateStringElement(XmlElement* parent, const QString& name, const QString& text);
    void updateLogicElement(XmlElement* parent, const QString& name, bool value);
    void updateDateElement(XmlElement* parent, const QString& name, const QDate& value);
    void updateDwordElement(XmlElement* parent, const QString& name, quint32 value);
    void updateReal4Element(XmlElement* parent, const QString& name, float value);
    void updateReal8Element(XmlElement* parent, const QString& name, double value);

    // The value with its entities decoded (also numeric character references).
    virtual QString stringValue(const XmlRecord* record) const;
    // TRUE when the value, upper-cased, begins with "T", "Y" or "1".
    bool logicValue(const XmlRecord* record) const;
    // Eight digits as a date; empty or invalid text gives the null date.
    QDate dateValue(const XmlRecord* record) const;
    // The leading number of the text (0 when there is none), made the type.
    quint32 dwordValue(const XmlRecord* record) const;
    qint32 longIntValue(const XmlRecord* record) const;
    float real4Value(const XmlRecord* record) const;
    double real8Value(const XmlRecord* record) const;
    // Blanks and TABs removed; upper-cased while upperCaseNames is on.
    Symbol symbolValue(const XmlRecord* record) const;

    // The typed-array document under the element (the root for nullptr): one entry per
    // child named after a value type, nested arrays for "ARRAY" and "DOCUMENT", nil for
    // kXmlNilName; children of other names give no entry.
    virtual QVariantList getElements(const XmlElement* element);
    // {key, value} string pairs from the first two children of each child of the root.
    QVariantList exportToKeyValuePair() const;

    // ---- Text output (xml_writer.cpp) ----------------------------------------------------

    // The document text; empty when the document has no element.
    QString save2String(XmlLayout layout = XmlLayout::OneLine);
    QByteArray save2Bytes(XmlLayout layout = XmlLayout::OneLine);
    // Writes the text through a temporary file renamed into place; FALSE (old file intact)
    // when the document is empty or anything fails.
    bool saveFile(const QString& fileName, XmlLayout layout = XmlLayout::OneLine);

    // ---- Text input (xml_parser.cpp) -----------------------------------------------------

    // Reads the whole file and parses it; an enciphered file of our form is deciphered first.
    // FALSE when the file does not open or cannot be read, when an enciphered header does not
    // check out, or when its text breaks off inside an element; a file without any element
    // answers TRUE with no root.
    bool loadFile(const QString& fileName);
    // Parses the text (taken as Windows-1252); TRUE when a complete root element was built.
    bool loadFileFromString(const QString& text);
    bool loadFileFromString(const QByteArray& bytes);
    // Parses the read buffer: the prolog, then the root with everything inside it. FALSE
    // when the text breaks off or nests too deeply.
    bool createXmlFromBuffer();
    // Builds the next element of the loaded text, with all it holds, under the parent.
    // nullptr when there is no further element, or when the text breaks off inside it (then
    // the document has failed: it has no root any more).
    XmlElement* createElement(XmlElement* parent);

protected:
    // Called right after each element has been built from the text, before its children.
    virtual void elementCreated(XmlElement* element);

    // Writes the element with its attributes, value and descendants to the output.
    virtual void writeElement2String(const XmlElement* element);
    // Appends to the output, up to the first NUL byte.
    void writeString(QByteArrayView text);
    void writeString(const QByteArray& text) { writeString(QByteArrayView(text)); }
    void writeString(const char* text) { writeString(QByteArrayView(text)); }
    void writeString(const QString& text);
    // An attribute's raw value for its double quotes: a value read from single quotes may
    // hold a double quote (or a "<"), which is written as its entity.
    void writeAttributeValue(QByteArrayView raw);
    XmlLayout layout() const { return layout_; }

    // The first attribute and the next one, for writers.
    XmlAttribute* firstAttribute(const XmlElement* element) const;
    XmlAttribute* nextAttribute(const XmlAttribute* attribute) const;
    // Names by number, for readers that look names up once: a record's name number (-1 for
    // nullptr), a name's number (-1 when no record has it yet), the count of names so far.
    int nameIdOf(const XmlRecord* record) const { return record ? record->nameId_ : -1; }
    int nameIdOf(const QString& name) const { return findNameId(name); }
    int nameCount() const { return static_cast<int>(names_.size()); }

private:
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    template <class T>
    using Block = std::unique_ptr<T, FreeDeleter>;

    XmlElement* newElementRecord();
    XmlAttribute* newAttributeRecord();
    // Copies the bytes into a value block and points the record at the copy.
    void storeValue(XmlRecord* record, QByteArrayView bytes);
    int nameId(const QString& name);            // registers a new name
    int findNameId(const QString& name) const;  // -1 when unknown
    int nameIdFromText(QByteArrayView raw);     // name read from text
    XmlElement* firstChildNamed(const XmlElement* parent, const QString& name) const;

    XmlElement* appendElement(XmlElement* parent, int id, QByteArrayView value);
    XmlAttribute* appendAttribute(XmlElement* element, int id, QByteArrayView value);

    // Parsing helpers (xml_parser.cpp).
    enum class TagResult { Built, NoTag, Broken };
    bool decryptXml();
    bool scanProlog();
    XmlElement* parseBuffer();
    qsizetype findByte(char c, qsizetype from) const;
    qsizetype findText(QByteArrayView text, qsizetype from) const;
    TagResult parseStartTag(XmlElement* parent, XmlElement*& element, bool& selfClosing);
    void parseAttributes(XmlElement* element, qsizetype from, qsizetype to);
    bool atClosingTag();
    bool skipClosingTag();
    void failParse();

    unsigned dwMultiplier_ = 1;
    quint32 def64K_ = 65536;
    quint32 recordsPerBlock_ = 1000;

    std::vector<Block<XmlElement>> elementBlocks_;
    quint32 dwElements_ = 0;  // records handed out from the current block
    std::vector<Block<XmlAttribute>> attributeBlocks_;
    quint32 dwAttributes_ = 0;
    std::vector<Block<char>> valueBlocks_;
    char* ptrCurrValue_ = nullptr;
    quint64 dwCurrValueLeft_ = 0;

    XmlElement* root_ = nullptr;
    bool anyElement_ = false;

    QStringList names_;
    std::vector<QByteArray> nameBytes_;  // names_ as Windows-1252
    QHash<QString, int> nameIds_;
    RawTextIds rawNameIds_[2];  // names read from text: as written, upper-cased

    QString strEncoding_;
    bool lNoCommas_ = true;
    bool lLoadFileInSharedMode_ = false;
    bool lUpperCase_ = true;

    // Read buffer and parse position.
    QByteArray readBuffer_;
    qsizetype bufferStart_ = 0;
    qsizetype dwLength_ = 0;
    qsizetype startAt_ = 0;  // parse position
    bool parseFailed_ = false;

    // Writer state.
    QByteArray writeBuffer_;
    XmlLayout layout_ = XmlLayout::OneLine;
    int writeDepth_ = 0;
};

}  // namespace vs
