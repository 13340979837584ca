#include "persistence/object_writer.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "persistence/json.h"
#include "persistence/persistent.h"
#include "persistence/xml_parser3.h"

namespace vs {

namespace {

const QString kIvar = QStringLiteral("IVAR");
const QString kObjectTag = QStringLiteral("OBJECT");
const QString kArrayTag = QStringLiteral("ARRAY");

// The name of a field entry: a symbol's text, or any other value's text upper-cased.
QString entryName(const QVariant& v) {
    if (kindOf(v) == Kind::Symbol) return v.value<Symbol>().name;
    if (kindOf(v) == Kind::Text) return v.toString().toUpper();
    return usualAsString(v).toUpper();
}

struct FieldEntry {
    QString name;
    QVariant value;
};

// The entries to store for an object: those the class supplies through serialize() first
// (also when empty), then each field of the table that is not empty. Names that
// serialize() lists alone are left out.
QList<FieldEntry> fieldList(const SerializableBusinessObject& object, bool exportOnly) {
    const QList<const FieldInfo*>& fields = object.classInfo().allFields();
    QList<FieldEntry> list;
    list.reserve(fields.size());
    QSet<QString> listed;
    if (const std::optional<QVariantList> own = object.serialize()) {
        for (const QVariant& e : *own) {
            if (kindOf(e) != Kind::Array) continue;
            const QVariantList entry = e.toList();
            if (entry.isEmpty()) continue;
            const QString name = entryName(entry[0]);
            listed.insert(name);
            if (entry.size() >= 2) list.append({name, entry[1]});
        }
    }
    for (const FieldInfo* f : fields) {
        if (!listed.isEmpty() && listed.contains(f->name)) continue;
        if (exportOnly ? f->visibility != visibility::kExported
                       : f->visibility >= visibility::kProperty)
            continue;
        QVariant value;
        try {
            value = f->get(object);
        } catch (...) {
            VS_TRACE(object.className() + QLatin1Char(':') + f->name + QStringLiteral(" (") +
                     QString::number(f->visibility) +
                     QStringLiteral(") unavailable - is this an ASSIGN?"));
            continue;
        }
        if (!isEmptyValue(value)) list.append({f->name, std::move(value)});
    }
    return list;
}

void saveValue(const QVariant& item, XmlParser3& parser, XmlElement* parent, WriteMode mode,
               bool exportOnly);

// One "IVAR" element: the field's name and its one value.
void saveField(const QString& name, const QVariant& value, XmlParser3& parser, XmlElement* parent,
               bool exportOnly) {
    XmlElement* ivar = parser.addEmptyElement(parent, kIvar);
    parser.addAttributeText(ivar, QStringLiteral("NAME"), name);
    saveValue(value, parser, ivar, parser.compact() ? WriteMode::Child : WriteMode::None,
              exportOnly);
}

void saveObject(const QVariant& item, XmlParser3& parser, XmlElement* parent, bool exportOnly) {
    const ObjectPtr object = toObject(item);
    const auto* persistent = dynamic_cast<const SerializableBusinessObject*>(object.get());
    const bool placeholder = !persistent ||
                             (persistent->isWindowLike() && !persistent->forceSerialize()) ||
                             !isEmptyValue(persistent->unserializableProperty());
    if (placeholder) {
        XmlElement* e = parser.addEmptyElement(parent, kObjectTag);
        saveValue(makeSymbol(object ? object->className() : QString()), parser, e, WriteMode::None,
                  exportOnly);
        return;
    }
    QString id = parser.getKnownObjectsIdByHandle(object.get());
    const bool isNew = id.isEmpty();
    if (isNew) {
        id = parser.getNextObjectId();
        parser.addKnownObject(id, {}, object);
    }
    XmlElement* e = parser.addEmptyElement(parent, kObjectTag);
    parser.addAttributeText(e, QStringLiteral("CLASSNAME"), persistent->className().toUpper());
    parser.addAttributeText(e, QStringLiteral("ID"), id);
    if (!isNew) return;
    // The entries written are not kept in the object's table entry: nothing reads them, and
    // a large graph would be held twice while the document is built.
    for (const FieldEntry& f : fieldList(*persistent, exportOnly))
        saveField(f.name, f.value, parser, e, exportOnly);
}

void saveValue(const QVariant& item, XmlParser3& parser, XmlElement* parent, WriteMode mode,
               bool exportOnly) {
    const bool compactChild = parser.compact() && mode == WriteMode::Child;
    // The element name of a value: none in a compact field, whose "TYPE" attribute names it.
    const auto elementName = [&](const QString& type) {
        return compactChild ? QString() : parser.typeSymbol(type);
    };
    const auto typeAttribute = [&](const QString& type) {
        if (compactChild)
            parser.addAttributeText(parent, QStringLiteral("TYPE"), parser.typeSymbol(type, true));
    };
    switch (kindOf(item)) {
        case Kind::Text: {
            static const QString type = QStringLiteral("STRING");
            parser.addStringElement(parent, elementName(type), item.toString());
            typeAttribute(type);
            break;
        }
        case Kind::Float: {
            static const QString type = QStringLiteral("REAL8");
            parser.addReal8Element(parent, elementName(type), item.toDouble());
            typeAttribute(type);
            break;
        }
        case Kind::Date: {
            static const QString type = QStringLiteral("DATE");
            const QDate date = item.metaType().id() == QMetaType::QDateTime
                                   ? item.toDateTime().date()
                                   : item.toDate();
            parser.addDateElement(parent, elementName(type), date);
            typeAttribute(type);
            break;
        }
        case Kind::Logic: {
            static const QString type = QStringLiteral("LOGIC");
            parser.addLogicElement(parent, elementName(type), item.toBool());
            typeAttribute(type);
            break;
        }
        case Kind::Integer: {
            static const QString dword = QStringLiteral("DWORD");
            static const QString longInt = QStringLiteral("LONGINT");
            const bool isUnsigned = item.metaType().id() == QMetaType::ULongLong;
            const bool negative = !isUnsigned && item.toLongLong() < 0;
            const QString text = isUnsigned ? QString::number(item.toULongLong())
                                            : QString::number(item.toLongLong());
            parser.addStringElement(parent, elementName(negative ? longInt : dword), text);
            typeAttribute(negative ? longInt : dword);
            break;
        }
        case Kind::Nil:
            parser.addStringElement(parent, QString::fromLatin1(kXmlNilName), QString());
            break;
        case Kind::Symbol: {
            static const QString type = QStringLiteral("SYMBOL");
            parser.addStringElement(parent, elementName(type), item.value<Symbol>().name);
            typeAttribute(type);
            break;
        }
        case Kind::Array: {
            const QVariantList list = item.toList();
            if (mode == WriteMode::Ivar) {
                saveField(list.isEmpty() ? QString() : entryName(list[0]), list.value(1), parser,
                          parent, exportOnly);
            } else {
                XmlElement* array = parser.addEmptyElement(parent, kArrayTag);
                saveArrayDimension2Array(list, parser, array, WriteMode::None, exportOnly);
            }
            break;
        }
        case Kind::Object:
            saveObject(item, parser, parent, exportOnly);
            break;
        case Kind::Other:
            break;  // code blocks, pointers and the like are not stored
    }
}

// Builds the document and saves it: the file name when saved, the text for an empty file
// name, else empty.
QString fillParser(const QString& fileName, const QVariantList& items, const QString& rootName,
                   unsigned sizeClass, bool readable, bool encrypt, bool oem, bool exportOnly,
                   bool compact, const ObjectPtr& metadata) {
    VS_SCOPE("_FILLPARSER");
    return protect(
        [&]() -> QString {
            XmlParser3 parser;
            setupParser(parser, qMax(1u, sizeClass), oem, compact, metadata);
            XmlElement* root = parser.addEmptyElement(nullptr, rootName);
            parser.addLogicElement(root, QStringLiteral("__OEM__"), oem);
            parser.addLogicElement(root, QStringLiteral("__CPC__"), compact);
            saveArrayDimension2Array(items, parser, root, WriteMode::None, exportOnly);
            parser.setReadable(readable);
            parser.setEncrypted(encrypt);
            if (fileName.isEmpty()) return parser.save2String();
            if (parser.saveFile(fileName) && QFileInfo::exists(fileName)) return fileName;
            return {};
        },
        [](const Error&) { return QString(); });
}

}  // namespace

void setupParser(XmlParser3& parser, unsigned sizeClass, bool oem, bool compact,
                 const ObjectPtr& metadata) {
    QString json;
    if (const auto m = std::dynamic_pointer_cast<Json>(metadata); m && !m->empty())
        json = m->getString(QString());
    parser.setup(sizeClass, json);
    parser.resetRefs();
    parser.setOem(oem);
    parser.setCompact(compact);
}

void saveArrayDimension2Array(const QVariantList& items, XmlParser3& parser, XmlElement* parent,
                              WriteMode mode, bool exportOnly) {
    for (const QVariant& item : items) saveValue(item, parser, parent, mode, exportOnly);
}

bool objectToXmlSerializedFile(const ObjectPtr& object, const QString& fileName, bool readable,
                               bool encrypt, bool oem, unsigned sizeClass, bool exportOnly,
                               bool compact, const ObjectPtr& metadata) {
    VS_SCOPE("OBJECTTOXMLSERIALIZEDFILE");
    if (fileName.isEmpty()) return false;
    return !fillParser(fileName, {makeObject(object)}, QStringLiteral("SERIALIZEDOBJECT"),
                       sizeClass, readable, encrypt, oem, exportOnly, compact, metadata)
                .isEmpty();
}

QString objectToXmlSerializedString(const ObjectPtr& object, bool readable, bool oem,
                                    unsigned sizeClass, bool exportOnly, bool encrypt,
                                    bool compact) {
    VS_SCOPE("OBJECTTOXMLSERIALIZEDSTRING");
    return fillParser(QString(), {makeObject(object)}, QStringLiteral("SERIALIZEDOBJECT"),
                      sizeClass, readable, encrypt, oem, exportOnly, compact, nullptr);
}

bool arrayToXmlSerializedFile(const QVariantList& array, const QString& fileName, bool readable,
                              bool encrypt, bool oem, unsigned sizeClass, bool exportOnly,
                              bool compact) {
    VS_SCOPE("ARRAYTOXMLSERIALIZEDFILE");
    if (fileName.isEmpty()) return false;
    return !fillParser(fileName, array, QStringLiteral("SERIALIZEDARRAY"), sizeClass, readable,
                       encrypt, oem, exportOnly, compact, nullptr)
                .isEmpty();
}

}  // namespace vs
