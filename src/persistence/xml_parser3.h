#pragma once
// The XML document extended for the program's object files: the per-document switches (OEM
// code page, compact form, readable layout, enciphered file), the long and short names of
// value elements, object IDs with the table of objects met, string values with the OEM
// conversion, and the text writer of both forms. One parser serves one document, either for
// writing (object_writer.h) or for reading (object_reader.h).
//
// Reading trusts nothing in the text: only registered persistent classes are created, only
// their declared fields are set (each value checked by the field's type), and an ID names
// one object of one class.

#include <QString>
#include <QVariantList>
#include <deque>
#include <vector>

#include "foundation/value.h"
#include "persistence/persistent.h"
#include "persistence/xml_document.h"

namespace vs {

// What a reading left out: objects of classes that are not stored (or that failed to build),
// fields their class does not have, and values that a field could not take or whose element
// the format does not know. Placeholders and deliberately refused objects are no loss.
struct ReadLosses {
    int objects = 0;
    int fields = 0;
    int values = 0;
    int total() const { return objects + fields + values; }
    bool any() const { return total() > 0; }
};

class XmlParser3 : public XmlParser2 {
public:
    XmlParser3();
    ~XmlParser3() override;

    // ---- Switches ------------------------------------------------------------------------

    bool oem() const { return lOem_; }
    void setOem(bool on) { lOem_ = on; }
    bool readable() const { return lReadable_; }
    void setReadable(bool on) { lReadable_ = on; }
    bool compact() const { return lShort_; }
    void setCompact(bool on) { lShort_ = on; }

    // The enciphered file form (enciphered_xml.h): saveFile writes it while the mark is set;
    // loadFile sets the mark and the key number from the file it reads.
    bool isEncrypted() const { return lEncrypted_; }
    void setEncrypted(bool on) { lEncrypted_ = on; }
    unsigned defaultEncryption() const { return dwDefaultEncryption_; }
    // Clamped to 1 .. number of keys.
    void setDefaultEncryption(unsigned keyNumber);
    QByteArray encryptionKey() const;

    // ---- Type names ----------------------------------------------------------------------

    // The element name of a value type: the short name ("ST", "DW", "DT", "LO", "R8", "R4",
    // "SY") when the document is compact or short is forced, else the name as given.
    QString typeSymbol(const QString& type, bool forceShort = false) const;
    // TRUE when the element name is the type's long or short name.
    static bool isTypeSymbol(const QString& elementName, const QString& type);

    // ---- Known objects -------------------------------------------------------------------

    // "R" and the number of known objects + 1 in ten digits.
    QString getNextObjectId() const;
    int addKnownObject(const QString& id, const QVariantList& data, ObjectPtr object);
    // The ID of that very instance; empty when it is not known.
    QString getKnownObjectsIdByHandle(const Object* object) const;
    bool isKnownObjectByHandle(const Object* object) const;
    bool updateKnownObjectByHandle(const Object* object, const QVariantList& data);
    bool updateKnownObject(const QString& id, const QVariantList& data);
    void resetRefs();
    const KnownObjects& knownObjects() const { return aRefs_; }

    // ---- Values --------------------------------------------------------------------------

    // The text in the OEM code page when oem() is set, escaped, then added. An empty name
    // makes a nameless element, which the compact form writes as its text alone.
    XmlElement* addStringElement(XmlElement* parent, const QString& name,
                                 const QString& text) override;
    // addAttribute(), without the copy when the text holds nothing to escape.
    void addAttributeText(XmlElement* element, const QString& name, const QString& text);
    // The raw text with its entities turned back, from the OEM code page when oem() is set.
    QString stringValue(const XmlRecord* record) const override;
    // stringValue() up to its first CR LF, without TABs.
    QString stringValueTrimmed(const XmlRecord* record) const;

    // The values of the element's children (the root's for nullptr), as the object file
    // format reads them: typed values, arrays, objects, and field entries {NAME, value...}
    // for the "IVAR" children of an object.
    QVariantList getElements(const XmlElement* element) override;
    // The object of an "OBJECT" element, or null: a placeholder, a class that is not
    // registered, an ID that names an object of another class, or a failure while building.
    ObjectPtr objectValue(const XmlElement* element);
    // What getElements and objectValue left out so far.
    const ReadLosses& losses() const { return losses_; }

    // ---- Files and text (these take the layout from readable()) -------------------------

    // Reads, deciphers when enciphered, and parses the file. FALSE when it cannot be read,
    // an enciphered file is refused, or the text is no complete document.
    bool loadFile(const QString& fileName);
    // Saves through a temporary file renamed into place, enciphered while isEncrypted().
    bool saveFile(const QString& fileName);
    QString save2String();

protected:
    // Recognises the first "__OEM__" and the first "__CPC__" element as the text is parsed.
    void elementCreated(XmlElement* element) override;
    void writeElement2String(const XmlElement* element) override;

private:
    // An attribute value read as a symbol (a field, class or type name), with what it names;
    // each distinct text of a document is looked up once.
    struct SymbolInfo {
        QString text;   // blanks and TABs removed, upper case
        int type = 0;   // the element type of that name
        QHash<const ClassInfo*, const FieldInfo*> fields;  // the field by class, null for none
    };
    // One field entry of an object being read: the field and its value.
    struct FieldValue {
        SymbolInfo* symbol = nullptr;  // the name read, or null: then name
        QString name;
        QVariant value;
        QVariantList more;  // values after the first, for the rare field element with several
    };

    QVariant typedValue(int type, const XmlElement* element);
    QByteArray nameBytes(const XmlRecord* record);
    int elementTypeOf(const XmlRecord* record);
    SymbolInfo& symbolOf(const XmlRecord* record);
    const XmlAttribute* attribute(const XmlElement* element, int& nameId, const char* name) const;
    // The value of an "IVAR" element as getElements reads it: FALSE when it gives no entry;
    // hasValue FALSE for an entry without value.
    bool fieldValue(const XmlElement* ivar, FieldValue& entry, bool& hasValue);
    // The value of one child as getElements reads it; FALSE when it gives none.
    bool childValue(const XmlElement* child, int type, QVariant& value);

    bool lOem_ = false;
    bool lReadable_ = false;
    bool lShort_ = false;
    bool lOemRecognized_ = false;
    bool lCompactRecognized_ = false;
    bool lEncrypted_ = false;
    unsigned dwDefaultEncryption_ = 1;
    KnownObjects aRefs_;
    ReadLosses losses_;
    // Start tags written and not yet closed.
    int depth_ = 0;
    QHash<QString, QByteArray> nameBytes_;
    // Reading.
    std::vector<int> typeByNameId_;
    std::deque<SymbolInfo> symbols_;
    RawTextIds symbolIds_[2];  // raw text to symbol: plain, OEM
    int nameAttribute_ = -1;
    int typeAttribute_ = -1;
    int classAttribute_ = -1;
    int idAttribute_ = -1;
};

}  // namespace vs
