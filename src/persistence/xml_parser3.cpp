/*
 * Turns the elements of a parsed XML document into typed values and live objects, and writes a
 * document back as text. Loading runs from loadFile through deciphering to the inherited parser,
 * during which elementCreated picks up the two format switches. Values are decoded afterwards:
 * getElements and objectValue reach each other through childValue and fieldValue, so nested arrays
 * and objects are read by recursion. These share the table of known objects, caches for names and
 * symbols, and the loss counters. The OEM and compact switches must be right before values are
 * read, since they choose the code page and how a field gets its type. Saving ends in
 * writeElement2String, which recurses with one shared depth counter.
 */
#include "persistence/xml_parser3.h"

#include <QDateTime>
#include <QHash>
#include <limits>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"
#include "persistence/enciphered_xml.h"
#include "persistence/iv_file.h"
#include "persistence/xml_writer.h"

namespace vs {

namespace {

// kNone must stay 0, the initial type of a SymbolInfo, and no value may be negative: typeByNameId_
// uses -1 for a name not looked up yet.
enum ElementType {
    kNone,
    kString,
    kDate,
    kLogic,
    kReal8,
    kReal4,
    kLongInt,
    kDword,
    kArray,
    kSymbol,
    kNil,
    kIvar,
    kObject,
};

// Element names of the object file format, long and short, as the reader knows them.
int elementType(const QString& name) {
    // Built on the first call. The lookup is case-sensitive: symbolOf passes upper-case text,
    // while elementTypeOf passes the name as the document gives it.
    static const QHash<QString, int> types = {
        {QStringLiteral("STRING"), kString},      {QStringLiteral("ST"), kString},
        {QStringLiteral("DATE"), kDate},          {QStringLiteral("DT"), kDate},
        {QStringLiteral("LOGIC"), kLogic},        {QStringLiteral("LO"), kLogic},
        {QStringLiteral("REAL8"), kReal8},        {QStringLiteral("R8"), kReal8},
        {QStringLiteral("REAL4"), kReal4},        {QStringLiteral("R4"), kReal4},
        {QStringLiteral("LONGINT"), kLongInt},    {QStringLiteral("DWORD"), kDword},
        {QStringLiteral("DW"), kDword},           {QStringLiteral("ARRAY"), kArray},
        {QStringLiteral("SYMBOL"), kSymbol},      {QStringLiteral("SY"), kSymbol},
        {QString::fromLatin1(kXmlNilName), kNil}, {QStringLiteral("IVAR"), kIvar},
        {QStringLiteral("OBJECT"), kObject},
    };
    return types.value(name, kNone);
}

// Types without a short form, such as LONGINT and ARRAY, come back unchanged. Each short name here
// must also stand in elementType's table, or compact documents could not be read back.
QString shortTypeName(const QString& type) {
    static const QHash<QString, QString> shortNames = {
        {QStringLiteral("STRING"), QStringLiteral("ST")},
        {QStringLiteral("DWORD"), QStringLiteral("DW")},
        {QStringLiteral("DATE"), QStringLiteral("DT")},
        {QStringLiteral("LOGIC"), QStringLiteral("LO")},
        {QStringLiteral("REAL8"), QStringLiteral("R8")},
        {QStringLiteral("REAL4"), QStringLiteral("R4")},
        {QStringLiteral("SYMBOL"), QStringLiteral("SY")},
    };
    return shortNames.value(type, type);
}

// A name read as a symbol: blanks and TABs removed, upper case.
QString symbolText(QString text) {
    // Line breaks and other white space stay. Example: " my field" becomes "MYFIELD".
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    return text.toUpper();
}

// A plain decimal integer that fits 64 bits; nullopt for any other text.
std::optional<qint64> plainInteger(QByteArrayView raw) {
    raw = raw.trimmed();
    bool negative = false;
    qsizetype i = 0;
    // The index moves past either sign, but only "-" sets negative.
    if (i < raw.size() && (raw[i] == '-' || raw[i] == '+')) negative = raw[i++] == '-';
    // Empty text or a lone sign is no number.
    if (i >= raw.size()) return std::nullopt;
    quint64 value = 0;
    for (; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c < '0' || c > '9') return std::nullopt;
        // Checked before multiplying, so the sum below cannot wrap: the largest value let through,
        // 1844674407370955160, gives at most 18446744073709551609 with a last digit 9, still
        // within 64 unsigned bits.
        if (value > (std::numeric_limits<quint64>::max() - 9) / 10) return std::nullopt;
        value = value * 10 + static_cast<quint64>(c - '0');
    }
    // The negative range reaches one further: 9223372036854775808 is accepted with a minus sign
    // and refused without one.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (value > limit) return std::nullopt;
    // Negated while unsigned, because the lowest value has no positive counterpart in qint64 and a
    // signed negation would overflow.
    return negative ? static_cast<qint64>(0 - value) : static_cast<qint64>(value);
}

// Picks the elements whose end tag gets its own line in the readable layout. A compact IVAR is
// left out because its value is its own text: a line break before the end tag would be read back
// as part of that value.
bool closesOnOwnLine(QByteArrayView tag, bool compact) {
    return tag == "OBJECT" || tag == "ARRAY" || tag == "SERIALIZEDARRAY" ||
           tag == "SERIALIZEDOBJECT" || (!compact && tag == "IVAR");
}

}  // namespace

XmlParser3::XmlParser3() = default;
XmlParser3::~XmlParser3() = default;

// ---- Switches ------------------------------------------------------------------------------

void XmlParser3::setDefaultEncryption(unsigned keyNumber) {
    // Key numbers count from 1, so 0 becomes 1 and a number above the last key becomes the last.
    dwDefaultEncryption_ = qBound(1u, keyNumber, static_cast<unsigned>(kXmlCipherKeyCount));
}

QByteArray XmlParser3::encryptionKey() const {
    return xmlCipherKey(static_cast<int>(dwDefaultEncryption_));
}

// ---- Type names ----------------------------------------------------------------------------

QString XmlParser3::typeSymbol(const QString& type, bool forceShort) const {
    return lShort_ || forceShort ? shortTypeName(type) : type;
}

bool XmlParser3::isTypeSymbol(const QString& elementName, const QString& type) {
    // Independent of the compact switch. The type must be given by its long name: "DW" and "DWORD"
    // both match "DWORD", but "DWORD" does not match "DW".
    return elementName == type || elementName == shortTypeName(type);
}

// ---- Known objects -------------------------------------------------------------------------

QString XmlParser3::getNextObjectId() const {
    // With 41 objects known the result is "R0000000042". Nothing is reserved: until an object is
    // added, another call returns the same ID, so register the object before asking for the next.
    return QLatin1Char('R') +
           QString::number(aRefs_.size() + 1).rightJustified(10, QLatin1Char('0'));
}

int XmlParser3::addKnownObject(const QString& id, const QVariantList& data, ObjectPtr object) {
    return aRefs_.add(id, data, std::move(object));
}

QString XmlParser3::getKnownObjectsIdByHandle(const Object* object) const {
    const KnownObjects::Entry* e = aRefs_.findObject(object);
    return e ? e->id : QString();
}

bool XmlParser3::isKnownObjectByHandle(const Object* object) const {
    return aRefs_.findObject(object) != nullptr;
}

bool XmlParser3::updateKnownObjectByHandle(const Object* object, const QVariantList& data) {
    aRefs_.setDataByObject(object, data);
    return false;
}

bool XmlParser3::updateKnownObject(const QString& id, const QVariantList& data) {
    aRefs_.setDataById(id, data);
    return false;
}

void XmlParser3::resetRefs() {
    // Afterwards IDs start from R0000000001 again and earlier IDs no longer resolve. Loss counters
    // and name caches are left as they are.
    aRefs_.clear();
}

// ---- Values --------------------------------------------------------------------------------

XmlElement* XmlParser3::addStringElement(XmlElement* parent, const QString& name,
                                         const QString& text) {
    QString escaped = text;
    // Escaping comes first, on the text itself, and the code page conversion follows; stringValue
    // undoes the two in reverse order.
    if (needsXmlEscape(text)) convertCharToXmlString(escaped);
    if (!lOem_) return addElement(parent, name, escaped);
    return addElement(parent, name, QByteArrayView(toCp850(escaped)));
}

void XmlParser3::addAttributeText(XmlElement* element, const QString& name, const QString& text) {
    if (needsXmlEscape(text))
        addAttribute(element, name, text);
    else
        addAttributeFromFile(element, name, text);
}

QString XmlParser3::stringValue(const XmlRecord* record) const {
    // Decoded from the document's own bytes, without a copy of them.
    const QByteArrayView raw = rawValue(record);
    // This array neither owns nor copies the bytes, so it must not outlive the document's buffer.
    // The decoded string returned below is independent of it.
    const QByteArray bytes = QByteArray::fromRawData(raw.data(), raw.size());
    QString text = lOem_ ? fromCp850(bytes) : fromWin1252(bytes);
    convertXmlStringToChar(text);
    return text;
}

QString XmlParser3::stringValueTrimmed(const XmlRecord* record) const {
    QString text = stringValue(record);
    const qsizetype lineEnd = text.indexOf(QStringLiteral("\r\n"));
    if (lineEnd >= 0) {
        // TABs go only when a CR LF was found: "A", TAB, "B", CR LF, "C" gives "AB", while "A",
        // TAB, "B" alone keeps its TAB.
        text.truncate(lineEnd);
        text.remove(QLatin1Char('\t'));
    }
    return text;
}

QVariant XmlParser3::typedValue(int type, const XmlElement* element) {
    switch (type) {
        case kString:
            return stringValue(element);
        case kDate:
            return dateValue(element);
        case kLogic:
            return logicValue(element);
        case kReal8:
            return real8Value(element);
        case kReal4:
            // Widened so that both real types arrive as a double.
            return static_cast<double>(real4Value(element));
        case kLongInt:
            // Plain decimal text is taken in full 64-bit range; longIntValue gets whatever
            // plainInteger turns down.
            if (const auto v = plainInteger(rawValue(element))) return static_cast<qlonglong>(*v);
            return static_cast<qlonglong>(longIntValue(element));
        case kDword:
            // The same first attempt as for LONGINT, so a sign is accepted here too: "-1" gives
            // -1.
            if (const auto v = plainInteger(rawValue(element))) return static_cast<qlonglong>(*v);
            return static_cast<qlonglong>(dwordValue(element));
        case kArray:
            return QVariant(getElements(element));
        case kSymbol:
            return QVariant::fromValue(symbolValue(element));
        // NIL ends here as an invalid QVariant. childValue still reports it as a value, so a nil
        // keeps its place in an array.
        default:
            return QVariant();
    }
}

int XmlParser3::elementTypeOf(const XmlRecord* record) {
    const int id = nameIdOf(record);
    if (id < 0) return kNone;
    // Grows to the current number of names at once, with -1 for those not looked up. Names that
    // appear later make it grow again.
    if (static_cast<size_t>(id) >= typeByNameId_.size())
        typeByNameId_.resize(static_cast<size_t>(nameCount()), -1);
    int& type = typeByNameId_[static_cast<size_t>(id)];
    if (type < 0) type = elementType(name(record));
    return type;
}

XmlParser3::SymbolInfo& XmlParser3::symbolOf(const XmlRecord* record) {
    // Callers pass the result of attribute() straight in, so a missing attribute arrives as
    // nullptr, and rawValue and stringValue have to accept that.
    const QByteArrayView raw = rawValue(record);
    // One table per code page, because the same bytes can mean different text: byte 0x8E is a
    // different letter in each.
    RawTextIds& ids = symbolIds_[lOem_ ? 1 : 0];
    if (const int known = ids.find(raw); known >= 0) return symbols_[static_cast<size_t>(known)];
    // symbols_ is a deque so that adding at the end leaves earlier entries in place. Callers hold
    // references, and FieldValue keeps a pointer, while further symbols are added; a vector would
    // leave these dangling.
    SymbolInfo& symbol = symbols_.emplace_back();
    symbol.text = symbolText(stringValue(record));
    symbol.type = elementType(symbol.text);
    ids.insert(raw, static_cast<int>(symbols_.size() - 1));
    return symbol;
}

const XmlAttribute* XmlParser3::attribute(const XmlElement* element, int& nameId,
                                          const char* name) const {
    // A name's number, once known, stays the same for the document.
    if (nameId < 0) nameId = nameIdOf(QString::fromLatin1(name));
    // The document has no such name so far. The number stays -1, so the next call looks again.
    if (nameId < 0) return nullptr;
    for (const XmlAttribute* a = firstAttribute(element); a; a = nextAttribute(a))
        if (nameIdOf(a) == nameId) return a;
    return nullptr;
}

// Callers must handle IVAR themselves: here it would fall into the default case and read as nil.
bool XmlParser3::childValue(const XmlElement* c, int type, QVariant& value) {
    switch (type) {
        case kNone:
            // The switches are read as the text is parsed; anything else is unknown.
            if (const QString n = name(c);
                n != QLatin1String("__OEM__") && n != QLatin1String("__CPC__"))
                ++losses_.values;
            return false;
        case kObject:
            // A null object gives no value; objectValue has already counted it where it is a loss.
            if (ObjectPtr o = objectValue(c)) {
                value = makeObject(std::move(o));
                return true;
            }
            return false;
        default:
            value = typedValue(type, c);
            return true;
    }
}

bool XmlParser3::fieldValue(const XmlElement* c, FieldValue& entry, bool& hasValue) {
    SymbolInfo& field = symbolOf(attribute(c, nameAttribute_, "NAME"));
    const SymbolInfo* typeName =
        lShort_ ? &symbolOf(attribute(c, typeAttribute_, "TYPE")) : nullptr;
    // Set before any return, so the name is known even when the entry has no value.
    entry.symbol = &field;
    if (typeName && !typeName->text.isEmpty()) {
        // The value is the element's own text, typed by the attribute.
        const int valueType = typeName->type;
        // An IVAR or OBJECT cannot be expressed as the element's own text. Example in compact
        // form: NAME="Age" TYPE="DW" with text 42 gives the symbol AGE and the value 42.
        hasValue = valueType != kNone && valueType != kIvar && valueType != kObject;
        if (hasValue)
            entry.value = typedValue(valueType, c);
        else
            ++losses_.values;
        // True even without a value: getElements then lists the name alone, and objectValue leaves
        // the field untouched.
        return true;
    }
    if (lShort_ && field.text.isEmpty()) return false;
    const XmlElement* first = getFirstSibling(c);
    // A shortcut that avoids building a list for a single child. A nested IVAR is excluded because
    // getElements has to turn it into an entry of its own.
    if (first && !getNextSibling(first) && elementTypeOf(first) != kIvar) {
        // The one value, as getElements would list it.
        hasValue = childValue(first, elementTypeOf(first), entry.value);
        return hasValue;
    }
    QVariantList values = getElements(c);
    if (values.isEmpty()) return false;
    hasValue = true;
    // Children DW 1 and DW 2 give the value 1 and the remainder {2}. getElements lists both,
    // objectValue uses the first.
    entry.value = values.takeFirst();
    entry.more = std::move(values);
    return true;
}

QVariantList XmlParser3::getElements(const XmlElement* element) {
    QVariantList result;
    if (!element) element = rootElement();
    // getFirstSibling yields the first child of the element, and getNextSibling walks on from
    // there.
    for (const XmlElement* c = getFirstSibling(element); c; c = getNextSibling(c)) {
        const int type = elementTypeOf(c);
        if (type == kIvar) {
            FieldValue entry;
            bool hasValue = false;
            if (!fieldValue(c, entry, hasValue)) continue;
            QVariantList list{makeSymbol(entry.symbol->text)};
            if (hasValue) list.append(std::move(entry.value));
            // Appending a list adds its items one by one, so the entry stays flat: {X, 1, 2}. The
            // finished entry is wrapped in a QVariant below so that it goes into the result as one
            // item.
            list.append(entry.more);
            result.append(QVariant(std::move(list)));
            continue;
        }
        QVariant value;
        // A child without a value leaves no gap; the values after it move up.
        if (childValue(c, type, value)) result.append(std::move(value));
    }
    return result;
}

ObjectPtr XmlParser3::objectValue(const XmlElement* element) {
    VS_SCOPE("XMLPARSER3:OBJECTVALUE");
    const QString className = symbolOf(attribute(element, classAttribute_, "CLASSNAME")).text;
    const QString id = symbolText(stringValue(attribute(element, idAttribute_, "ID")));
    const ClassInfo* info = ClassRegistry::instance().find(className);
    if (!info || !info->createBare) {
        // A placeholder has no class name; anything else names a class we do not store.
        if (!className.isEmpty()) {
            VS_TRACE(QStringLiteral("object of unknown class skipped: ") + className);
            ++losses_.objects;
        }
        return nullptr;
    }
    // An Error while building costs this object alone. Objects inside come through their own call,
    // so their failure does not reach the outer one.
    return protect(
        [&]() -> ObjectPtr {
            if (!id.isEmpty()) {
                if (const KnownObjects::Entry* known = aRefs_.findId(id)) {
                    // A known ID returns the existing instance and the children of this element
                    // are not read. The class must be exactly the same; a derived class is
                    // refused.
                    if (known->object && known->object->className() == info->name)
                        return known->object;
                    VS_TRACE(QStringLiteral("object ID of another class refused: ") + id +
                             QLatin1Char(' ') + className);
                    ++losses_.objects;
                    return nullptr;
                }
            }
            const std::shared_ptr<PersistentObject> object = info->createBare();
            // Asked before registration, so a refused object does not enter the table under this
            // ID.
            if (!object || object->unserializableOnRead(aRefs_)) return nullptr;
            // Registered before its fields are read, so that references inside it, also back
            // to it, resolve. An object without ID cannot be referred to.
            if (!id.isEmpty()) aRefs_.add(id, {}, object);
            // Every value is read (objects inside complete) before the first field is set.
            std::vector<FieldValue> entries;
            entries.reserve(aantalSubElementen(element));
            for (const XmlElement* c = getFirstSibling(element); c; c = getNextSibling(c)) {
                const int type = elementTypeOf(c);
                FieldValue entry;
                if (type == kIvar) {
                    bool hasValue = false;
                    // No value: the field keeps its initial value.
                    if (fieldValue(c, entry, hasValue) && hasValue)
                        entries.push_back(std::move(entry));
                    continue;
                }
                // Any other child that reads as an array stands for a field entry too.
                QVariant value;
                // Example: an ARRAY holding SY AGE and DW 42 sets field AGE to 42. Other children
                // are dropped here, but an OBJECT among them has been read and its ID is known
                // from then on.
                if (!childValue(c, type, value) || kindOf(value) != Kind::Array) continue;
                const QVariantList list = value.toList();
                // A name without a value leaves the field as it is.
                if (list.size() < 2) continue;
                entry.name = kindOf(list[0]) == Kind::Symbol ? list[0].value<Symbol>().name
                                                             : list[0].toString().toUpper();
                entry.value = list[1];
                entries.push_back(std::move(entry));
            }
            // Set in document order, so when a field occurs twice the later value is the last one
            // set.
            for (FieldValue& entry : entries) {
                const FieldInfo* f = nullptr;
                if (entry.symbol) {
                    // Looked up once per class and name.
                    auto& fields = entry.symbol->fields;
                    auto known = fields.constFind(info);
                    if (known == fields.constEnd())
                        known = fields.insert(info, info->field(entry.symbol->text));
                    f = known.value();
                } else {
                    f = info->field(entry.name);
                }
                const QString& field = entry.symbol ? entry.symbol->text : entry.name;
                // A field that fails is traced and skipped; the remaining fields are still set.
                try {
                    if (!f || !f->set) {
                        ++losses_.fields;
                        throw Error(field + QStringLiteral(": no such field"));
                    }
                    // The inner block counts failures of the value. The unknown field above throws
                    // outside it, so it is counted once, under fields.
                    try {
                        f->set(*object, entry.value);
                        // A value the file holds stays in the next file, also an empty one.
                        const Kind kind = kindOf(entry.value);
                        if (kind != Kind::Nil && kind != Kind::Object && isEmptyValue(entry.value))
                            object->keepFieldReadEmpty(f->name);
                    } catch (...) {
                        ++losses_.values;
                        throw;
                    }
                } catch (...) {
                    // Tested first so that the message, with the value as text, is not put
                    // together for nothing.
                    if (traceSwitch())
                        VS_TRACE(QStringLiteral("error deserializing ") + info->name +
                                     QLatin1Char(':') + field + QStringLiteral(" => ") +
                                     usualAsString(entry.value),
                                 QStringLiteral("e"));
                }
            }
            // Runs once the fields are set. Objects inside have already run theirs, so one that
            // refers back to this object did so while its fields still had their initial values.
            object->deserialize();
            return object;
        },
        [&](const Error&) -> ObjectPtr {
            ++losses_.objects;
            return nullptr;
        });
}

// ---- Parsing and writing -------------------------------------------------------------------

void XmlParser3::elementCreated(XmlElement* element) {
    // Called for each element parsed, so it leaves early once both switches are settled. Later
    // elements of the same name change nothing.
    if (lOemRecognized_ && lCompactRecognized_) return;
    const QString n = name(element);
    if (!lOemRecognized_ && n == QLatin1String("__OEM__")) {
        // Any text other than "1" turns the switch off, overriding what setOem set before loading.
        lOem_ = rawValue(element).trimmed() == "1";
        lOemRecognized_ = true;
    } else if (!lCompactRecognized_ && n == QLatin1String("__CPC__")) {
        lShort_ = rawValue(element).trimmed() == "1";
        lCompactRecognized_ = true;
    }
}

// Returns a shared copy rather than a reference: writeElement2String keeps the tag while its
// recursion adds names, which may move the table's entries.
QByteArray XmlParser3::nameBytes(const XmlRecord* record) {
    const QString n = name(record);
    auto it = nameBytes_.constFind(n);
    if (it == nameBytes_.constEnd()) it = nameBytes_.insert(n, toWin1252(n));
    return *it;
}

void XmlParser3::writeElement2String(const XmlElement* element) {
    if (!element) return;
    // Each writing of the whole document starts at the margin, whatever an earlier one that broke
    // off left behind.
    if (element == rootElement()) depth_ = 0;
    const bool readable = layout() == XmlLayout::Readable;
    const QByteArray tag = nameBytes(element);
    const QByteArrayView text = rawValue(element);
    const XmlAttribute* attributes = firstAttribute(element);
    const XmlElement* firstChild = getFirstSibling(element);

    // Compact: a nameless element gives its text only, and an element with neither text
    // nor children is an empty-element tag.
    const bool written = !lShort_ || !tag.isEmpty();
    // In the long form an empty element still gets a start and an end tag.
    const bool candidate = lShort_ && text.isEmpty() && !firstChild;
    const auto indent = [&] {
        static const QByteArray tabs(64, '\t');
        writeString(QByteArrayView("\r\n"));
        // Written in blocks of up to 64 TABs: depth 130 gives 64, 64 and 2.
        for (int left = depth_; left > 0; left -= tabs.size())
            writeString(QByteArrayView(tabs).first(qMin<qsizetype>(left, tabs.size())));
    };

    if (written) {
        // A compact OBJECT with no attributes, text or children writes nothing at all, yet the
        // depth still rises and falls around it.
        if (!(candidate && tag == "OBJECT" && !attributes)) {
            if (readable) indent();
            writeString(QByteArrayView("<"));
            writeString(tag);
            for (const XmlAttribute* a = attributes; a; a = nextAttribute(a)) {
                writeString(QByteArrayView(" "));
                writeString(nameBytes(a));
                writeString(QByteArrayView("=\""));
                writeAttributeValue(rawValue(a));
                writeString(QByteArrayView("\""));
            }
            writeString(candidate ? QByteArrayView("/>") : QByteArrayView(">"));
        }
        ++depth_;
    }
    if (!candidate) {
        // Values are written without their leading and trailing blanks.
        qsizetype b = 0;
        // Only blanks are cut; TABs and line breaks at the ends stay.
        qsizetype e = text.size();
        while (b < e && text[b] == ' ') ++b;
        while (e > b && text[e - 1] == ' ') --e;
        writeString(text.sliced(b, e - b));
        for (const XmlElement* c = firstChild; c; c = getNextSibling(c)) writeElement2String(c);
    }
    if (written) {
        // Lowered before the end tag is indented, so that it lines up with its start tag.
        depth_ = qMax(0, depth_ - 1);
        if (!candidate) {
            if (readable && closesOnOwnLine(tag, lShort_)) indent();
            writeString(QByteArrayView("</"));
            writeString(tag);
            writeString(QByteArrayView(">"));
        }
    }
}

bool XmlParser3::loadFile(const QString& fileName) {
    VS_SCOPE("XMLPARSER3:LOADFILE");
    return protect(
        [&] {
            IvFile file;
            if (!file.openFile(fileName, IvFile::kRead)) return false;
            const qint64 size = file.size();
            if (size < 0) return false;
            // The buffer starts uninitialized, so it is cut to the bytes really read before
            // anything looks at it.
            QByteArray bytes(size, Qt::Uninitialized);
            const qint64 got = size > 0 ? file.readIntoPtr(bytes.data(), size) : 0;
            file.close();
            if (got < 0) return false;
            bytes.truncate(got);
            DecipheredXml d = decipherXmlDocument(bytes);
            if (d.state == DecipheredXml::Refused) {
                VS_TRACE(QStringLiteral("enciphered XML document refused"), fileName);
                return false;
            }
            // Reached only if the document was not refused, so a refusal leaves the mark and key
            // number alone. A plain file clears the mark but keeps the key number.
            lEncrypted_ = d.state == DecipheredXml::Deciphered;
            if (lEncrypted_) {
                // Kept so that a later saveFile enciphers with the same key number.
                dwDefaultEncryption_ = static_cast<unsigned>(d.keyNumber);
                bytes = std::move(d.text);
            }
            return loadFileFromString(bytes);
        },
        [](const Error&) { return false; });
}

bool XmlParser3::saveFile(const QString& fileName) {
    VS_SCOPE("XMLPARSER3:SAVEFILE");
    const XmlLayout layout = lReadable_ ? XmlLayout::Readable : XmlLayout::OneLine;
    if (!lEncrypted_) return XmlParser2::saveFile(fileName, layout);
    // Without a root element there is nothing to encipher, and no file is written.
    if (!rootElement()) return false;
    return protect(
        [&] {
            // The complete text is built in memory first, as enciphering takes it in one piece.
            const QByteArray text = save2Bytes(layout);
            return string2File(encipherXmlDocument(text, static_cast<int>(dwDefaultEncryption_),
                                                   QDateTime::currentDateTime()),
                               fileName);
        },
        [&](const Error&) {
            VS_TRACE(QStringLiteral("XML file not saved"), fileName);
            return false;
        });
}

QString XmlParser3::save2String() {
    // The encryption mark plays no part here: the text comes out plain even when saveFile would
    // encipher it.
    return XmlParser2::save2String(lReadable_ ? XmlLayout::Readable : XmlLayout::OneLine);
}

}  // namespace vs
