#include "persistence/object_writer.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "foundation/whole_file.h"
#include "persistence/enciphered_xml.h"
#include "persistence/json.h"
#include "persistence/persistent.h"
#include "persistence/xml_parser3.h"
#include "persistence/xml_writer.h"

namespace vs {

namespace {

// The name of a field entry: a symbol's text, or any other value's text upper-cased.
QString entryName(const QVariant& v) {
    if (kindOf(v) == Kind::Symbol) return v.value<Symbol>().name;
    if (kindOf(v) == Kind::Text) return v.toString().toUpper();
    return usualAsString(v).toUpper();
}

// The element names of a value kind: long, and short for the compact form.
struct TypeName {
    std::string_view full;
    std::string_view compact;
};
constexpr TypeName kStringType{"STRING", "ST"};
constexpr TypeName kReal8Type{"REAL8", "R8"};
constexpr TypeName kDateType{"DATE", "DT"};
constexpr TypeName kLogicType{"LOGIC", "LO"};
constexpr TypeName kDwordType{"DWORD", "DW"};
constexpr TypeName kLongIntType{"LONGINT", "LONGINT"};
constexpr TypeName kSymbolType{"SYMBOL", "SY"};

std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

QStringView withoutBlanks(QStringView text) {
    while (!text.isEmpty() && text.front() == QLatin1Char(' ')) text = text.sliced(1);
    while (!text.isEmpty() && text.back() == QLatin1Char(' ')) text.chop(1);
    return text;
}

// Writes a document of the object file format straight into its text, value by value, in
// the layout the document tree's writer gives it (xml_parser3.cpp): readable documents put
// each start tag on a line of its own, indented by depth; compact documents write a field's
// single value as the text of its "IVAR" element, typed by a "TYPE" attribute, and an element
// without text or children as an empty-element tag. Values are written without blanks at
// both ends. Each persistent object gets an ID at its first appearance; later appearances
// refer to it.
class ObjectTextWriter {
public:
    ObjectTextWriter(unsigned sizeClass, bool readable, bool oem, bool compact, bool exportOnly)
        : readable_(readable), oem_(oem), compact_(compact), exportOnly_(exportOnly) {
        out_.reserve(static_cast<size_t>(qMax(1u, sizeClass)) * 65536);
    }

    // The header, then the root element with the two switches and the items.
    void writeDocument(const QString& header, std::string_view rootName,
                       const QVariantList& items) {
        out_ += toWin1252(header).toStdString();
        startTag(rootName);
        closeStartTag();
        writeRaw(std::string_view("__OEM__"), oem_ ? std::string_view("1") : "0");
        writeRaw(std::string_view("__CPC__"), compact_ ? std::string_view("1") : "0");
        saveArrayDimension2Array(items);
        endTag(rootName, true);
    }

    const std::string& text() const { return out_; }

private:
    // ---- Tags ------------------------------------------------------------------------------

    void indent() {
        out_ += "\r\n";
        out_.append(static_cast<size_t>(depth_), '\t');
    }
    void startTag(std::string_view tag) {
        if (readable_) indent();
        out_ += '<';
        out_ += tag;
    }
    // An attribute value as the file holds it: escaped where it needs it.
    void attribute(std::string_view name, QStringView value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        appendXmlEscaped(value, out_);
        out_ += '"';
    }
    void closeStartTag() {
        out_ += '>';
        ++depth_;
    }
    // ownLine: the end tag of an element that holds elements, on a line of its own.
    void endTag(std::string_view tag, bool ownLine) {
        --depth_;
        if (readable_ && ownLine) indent();
        out_ += "</";
        out_ += tag;
        out_ += '>';
    }
    // The end of an element whose start tag is not closed yet: it has no text and no
    // children.
    void endEmpty(std::string_view tag, bool ownLine) {
        if (compact_) {
            out_ += "/>";
            return;
        }
        closeStartTag();
        endTag(tag, ownLine);
    }

    // ---- Values ----------------------------------------------------------------------------

    // A value's text: escaped, in code page 850 in an OEM document.
    void appendText(QStringView text) {
        if (!oem_) {
            appendXmlEscaped(text, out_);
            return;
        }
        QString escaped = text.toString();
        if (needsXmlEscape(escaped)) convertCharToXmlString(escaped);
        out_ += toCp850(escaped).toStdString();
    }

    // An element holding raw text (ASCII).
    void writeRaw(std::string_view tag, std::string_view text) {
        startTag(tag);
        if (compact_ && text.empty()) {
            out_ += "/>";
            return;
        }
        closeStartTag();
        out_ += withoutBlanks(text);
        endTag(tag, false);
    }
    void writeText(std::string_view tag, QStringView text) {
        startTag(tag);
        if (compact_ && text.isEmpty()) {
            out_ += "/>";
            return;
        }
        closeStartTag();
        appendText(withoutBlanks(text));
        endTag(tag, false);
    }

    // A scalar value's element name and text; FALSE for the kinds that are no scalar.
    // The text is raw (numbers, dates, logic) or a text to escape.
    struct Scalar {
        TypeName type;
        std::string_view raw;
        QString text;
        bool isText = false;
    };
    bool scalar(const QVariant& item, Kind kind, Scalar& s) {
        switch (kind) {
            case Kind::Text:
                s.type = kStringType;
                s.text = item.toString();
                s.isText = true;
                return true;
            case Kind::Symbol:
                s.type = kSymbolType;
                s.text = item.value<Symbol>().name;
                s.isText = true;
                return true;
            case Kind::Float:
                s.type = kReal8Type;
                real_ = QByteArray::number(item.toDouble(), 'f', qMax(0, decimalCount()));
                s.raw = std::string_view(real_.constData(), static_cast<size_t>(real_.size()));
                return true;
            case Kind::Date: {
                s.type = kDateType;
                const QDate date = item.metaType().id() == QMetaType::QDateTime
                                       ? item.toDateTime().date()
                                       : item.toDate();
                s.raw = {};
                if (date.isValid()) {
                    const int n = std::snprintf(number_, sizeof number_, "%04d%02d%02d",
                                                date.year(), date.month(), date.day());
                    s.raw = std::string_view(number_, static_cast<size_t>(n));
                }
                return true;
            }
            case Kind::Logic:
                s.type = kLogicType;
                s.raw = item.toBool() ? std::string_view("1") : std::string_view("0");
                return true;
            case Kind::Integer: {
                const bool isUnsigned = item.metaType().id() == QMetaType::ULongLong;
                std::to_chars_result r;
                if (isUnsigned) {
                    s.type = kDwordType;
                    r = std::to_chars(number_, number_ + sizeof number_, item.toULongLong());
                } else {
                    const qlonglong v = item.toLongLong();
                    s.type = v < 0 ? kLongIntType : kDwordType;
                    r = std::to_chars(number_, number_ + sizeof number_, v);
                }
                s.raw = std::string_view(number_, static_cast<size_t>(r.ptr - number_));
                return true;
            }
            default:
                return false;
        }
    }
    std::string_view typeName(const TypeName& t) const { return compact_ ? t.compact : t.full; }

    void writeScalar(const Scalar& s) {
        if (s.isText)
            writeText(typeName(s.type), s.text);
        else
            writeRaw(typeName(s.type), s.raw);
    }

    // An item of an array, of the root, or the value of a long-form field.
    void saveValue(const QVariant& item) {
        const Kind kind = kindOf(item);
        Scalar s;
        if (scalar(item, kind, s)) {
            writeScalar(s);
            return;
        }
        switch (kind) {
            case Kind::Nil:
                writeRaw(kXmlNilName, {});
                break;
            case Kind::Array:
                saveArray(item.toList());
                break;
            case Kind::Object:
                saveObject(item);
                break;
            default:
                break;  // code blocks, pointers and the like are not stored
        }
    }

    void saveArrayDimension2Array(const QVariantList& items) {
        for (const QVariant& item : items) saveValue(item);
    }

    void saveArray(const QVariantList& items) {
        startTag("ARRAY");
        if (items.isEmpty()) {
            endEmpty("ARRAY", true);
            return;
        }
        closeStartTag();
        saveArrayDimension2Array(items);
        endTag("ARRAY", true);
    }

    // One "IVAR" element: the field's name and its one value.
    void saveField(QStringView name, const QVariant& value) {
        startTag("IVAR");
        attribute("NAME", name);
        const Kind kind = kindOf(value);
        if (!compact_) {
            closeStartTag();
            saveValue(value);
            endTag("IVAR", true);
            return;
        }
        // Compact: a scalar is the element's own text, its kind the "TYPE" attribute.
        Scalar s;
        if (scalar(value, kind, s)) {
            out_ += " TYPE=\"";
            out_ += s.type.compact;
            out_ += "\">";
            if (s.isText)
                appendText(withoutBlanks(QStringView(s.text)));
            else
                out_ += withoutBlanks(s.raw);
            out_ += "</IVAR>";
            return;
        }
        if (kind != Kind::Nil && kind != Kind::Array && kind != Kind::Object) {
            out_ += "/>";  // nothing stored for it
            return;
        }
        closeStartTag();
        saveValue(value);
        endTag("IVAR", false);
    }

    void saveObject(const QVariant& item) {
        const ObjectPtr object = toObject(item);
        const auto* persistent = dynamic_cast<const SerializableBusinessObject*>(object.get());
        const bool placeholder = !persistent ||
                                 (persistent->isWindowLike() && !persistent->forceSerialize()) ||
                                 !isEmptyValue(persistent->unserializableProperty());
        if (placeholder) {
            startTag("OBJECT");
            closeStartTag();
            writeText(typeName(kSymbolType), object ? object->className().toUpper() : QString());
            endTag("OBJECT", true);
            return;
        }
        auto known = ids_.constFind(object.get());
        const bool isNew = known == ids_.constEnd();
        if (isNew) {
            // The object is kept while the document is written, so that its address names it
            // alone.
            objects_.push_back(object);
            known = ids_.insert(object.get(), static_cast<int>(objects_.size()));
        }
        char id[16];
        const int idLength = std::snprintf(id, sizeof id, "R%010d", known.value());
        startTag("OBJECT");
        attribute("CLASSNAME", persistent->className().toUpper());
        out_ += " ID=\"";
        out_.append(id, static_cast<size_t>(idLength));
        out_ += '"';
        if (!isNew) {
            endEmpty("OBJECT", true);
            return;
        }
        const bool any = saveFields(*persistent, [this] { closeStartTag(); });
        if (any)
            endTag("OBJECT", true);
        else
            endEmpty("OBJECT", true);
    }

    // The entries to store for an object: those the class supplies through serialize()
    // first (also when empty), then each field of the table that is not empty or that the
    // file it came from held (see fieldReadEmpty). Names that
    // serialize() lists alone are left out. first() runs before the first entry is written;
    // TRUE when any was.
    template <class First>
    bool saveFields(const SerializableBusinessObject& object, First&& first) {
        bool any = false;
        const auto write = [&](QStringView name, const QVariant& value) {
            if (!any) first();
            any = true;
            saveField(name, value);
        };
        QVarLengthArray<QString, 8> listed;
        if (const std::optional<QVariantList> own = object.serialize()) {
            for (const QVariant& e : *own) {
                if (kindOf(e) != Kind::Array) continue;
                const QVariantList entry = e.toList();
                if (entry.isEmpty()) continue;
                const QString name = entryName(entry[0]);
                listed.append(name);
                if (entry.size() >= 2) write(name, entry[1]);
            }
        }
        const auto isListed = [&](const QString& name) {
            for (const QString& l : listed)
                if (l == name) return true;
            return false;
        };
        for (const FieldInfo* f : object.classInfo().allFields()) {
            if (exportOnly_ ? f->visibility != visibility::kExported
                            : f->visibility >= visibility::kProperty)
                continue;
            if (!listed.isEmpty() && isListed(f->name)) continue;
            QVariant value;
            try {
                value = f->get(object);
            } catch (...) {
                VS_TRACE(object.className() + QLatin1Char(':') + f->name + QStringLiteral(" (") +
                         QString::number(f->visibility) +
                         QStringLiteral(") unavailable - is this an ASSIGN?"));
                continue;
            }
            if (!isEmptyValue(value) || object.fieldReadEmpty(f->name)) write(f->name, value);
        }
        return any;
    }

    const bool readable_;
    const bool oem_;
    const bool compact_;
    const bool exportOnly_;
    int depth_ = 0;
    std::string out_;
    QHash<const Object*, int> ids_;
    std::vector<ObjectPtr> objects_;
    char number_[24];  // an integer's or a date's text
    QByteArray real_;  // a floating-point number's text
};

// The header before the root: the metadata line when the metadata is a Json object with
// entries, then the declaration.
QString documentHeader(const ObjectPtr& metadata) {
    QString header = QString::fromLatin1(kXmlDeclaration);
    if (const auto m = std::dynamic_pointer_cast<Json>(metadata); m && !m->empty())
        header = QStringLiteral("<!--") + m->getString(QString()) + QStringLiteral("-->\r\n") +
                 header;
    return header;
}

// Writes the document and saves it: the file name when saved, the text for an empty file
// name, else empty.
QString fillParser(const QString& fileName, const QVariantList& items, std::string_view rootName,
                   unsigned sizeClass, bool readable, bool encrypt, bool oem, bool exportOnly,
                   bool compact, const ObjectPtr& metadata) {
    VS_SCOPE("_FILLPARSER");
    return protect(
        [&]() -> QString {
            ObjectTextWriter writer(sizeClass, readable, oem, compact, exportOnly);
            writer.writeDocument(documentHeader(metadata), rootName, items);
            const std::string& text = writer.text();
            const QByteArray bytes =
                QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
            // The text is the plain document, enciphered or not.
            if (fileName.isEmpty()) return fromWin1252(bytes);
            bool saved = false;
            if (encrypt)
                saved = string2File(
                    encipherXmlDocument(bytes, 1, QDateTime::currentDateTime()), fileName);
            else
                saved = saveXmlText(bytes, fileName);
            if (saved && QFileInfo::exists(fileName)) return fileName;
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

bool objectToXmlSerializedFile(const ObjectPtr& object, const QString& fileName, bool readable,
                               bool encrypt, bool oem, unsigned sizeClass, bool exportOnly,
                               bool compact, const ObjectPtr& metadata) {
    VS_SCOPE("OBJECTTOXMLSERIALIZEDFILE");
    if (fileName.isEmpty()) return false;
    return !fillParser(fileName, {makeObject(object)}, "SERIALIZEDOBJECT", sizeClass, readable,
                       encrypt, oem, exportOnly, compact, metadata)
                .isEmpty();
}

QString objectToXmlSerializedString(const ObjectPtr& object, bool readable, bool oem,
                                    unsigned sizeClass, bool exportOnly, bool encrypt,
                                    bool compact) {
    VS_SCOPE("OBJECTTOXMLSERIALIZEDSTRING");
    return fillParser(QString(), {makeObject(object)}, "SERIALIZEDOBJECT", sizeClass, readable,
                      encrypt, oem, exportOnly, compact, nullptr);
}

bool arrayToXmlSerializedFile(const QVariantList& array, const QString& fileName, bool readable,
                              bool encrypt, bool oem, unsigned sizeClass, bool exportOnly,
                              bool compact) {
    VS_SCOPE("ARRAYTOXMLSERIALIZEDFILE");
    if (fileName.isEmpty()) return false;
    return !fillParser(fileName, array, "SERIALIZEDARRAY", sizeClass, readable, encrypt, oem,
                       exportOnly, compact, nullptr)
                .isEmpty();
}

}  // namespace vs
