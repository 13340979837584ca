#pragma once
// Persistent objects and the class registry behind the object writer and reader.
//
// Every persistent class describes its stored fields in an explicit field table and is
// registered by its upper-case class name. The reader creates a bare instance by name
// (the default constructor: declared initial values, no construction logic), sets the
// stored fields through the table and calls deserialize(). Adding a class:
//
//   // serial_parameters.h
//   class SerialParameters : public SerializableBusinessObject {
//   public:
//       VS_PERSISTENT(SerialParameters)
//       int baudRate = 0;
//       int dataBits = 0;
//   };
//   // serial_parameters.cpp
//   const ClassInfo& SerialParameters::staticClassInfo() {
//       static const ClassInfo info = ClassBuilder<SerialParameters>("SERIALPARAMETERS")
//           .field("BAUDRATE", &SerialParameters::baudRate)
//           .field("DATABITS", &SerialParameters::dataBits);
//       return info;
//   }
//   // and one line in the library's registerClasses(): registerClass<SerialParameters>();
//
// A subclass of another persistent class names its base's table:
//   ClassBuilder<IndexedPlace>("INDEXEDPLACE", Place::staticClassInfo()).field(...)
//
// Object fields are std::shared_ptr<T> (or QList of them); a back-reference that would
// close a cycle of owners is better a std::weak_ptr<T>, which is stored like any reference.

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "foundation/error.h"
#include "foundation/value.h"
#include "persistence/named_array.h"

namespace vs {

// Visibility codes as the writer and the dump read them.
namespace visibility {
constexpr int kHidden = 0;    // protected or hidden field
constexpr int kInstance = 1;  // instance field
constexpr int kExported = 2;  // exported field
constexpr int kProperty = 3;  // served by access methods only
}  // namespace visibility

class SerializableBusinessObject;
using PersistentObject = SerializableBusinessObject;

struct FieldInfo {
    QString name;  // upper case, as files store it
    int visibility = visibility::kExported;
    // Reads the value; throws vs::Error when the field cannot be read (write-only property).
    std::function<QVariant(const PersistentObject&)> get;
    // Sets the value; throws vs::Error for a value the field cannot take.
    std::function<void(PersistentObject&, const QVariant&)> set;
};

class ClassInfo {
public:
    QString name;                         // upper case
    QString baseName;                     // upper case, empty for the base of the family
    const ClassInfo* baseInfo = nullptr;  // the base's table when the builder was given it
    // Null for a class that cannot be created by name (an abstract base).
    std::function<std::shared_ptr<PersistentObject>()> createBare;
    QList<FieldInfo> fields;  // own fields in declaration order

    // Base-class fields first, then the class's own, each in declaration order.
    const QList<const FieldInfo*>& allFields() const;
    // Case-insensitive lookup through the class and its bases.
    const FieldInfo* field(const QString& name) const;
    const ClassInfo* base() const;

private:
    void buildIndex() const;
    // Built on first use by the instance that answers (tables are static and never change
    // after construction).
    mutable const ClassInfo* indexOwner_ = nullptr;
    mutable QList<const FieldInfo*> all_;
    mutable QHash<QString, const FieldInfo*> byName_;
};

class ClassRegistry {
public:
    // The process's registry; the persistence library's own classes are in it from the first
    // call on.
    static ClassRegistry& instance();
    // The table must live as long as the registry (a class's static table does). Adding a
    // name again replaces the entry.
    void add(const ClassInfo& info);
    const ClassInfo* find(const QString& className) const;  // case-insensitive
    // The same whatever ClassAllowList allows (a base class's table).
    const ClassInfo* findRegistered(const QString& className) const;
    std::shared_ptr<PersistentObject> createBare(const QString& className) const;

private:
    QHash<QString, const ClassInfo*> classes_;
    bool ownClassesAdded_ = false;
};

// Restricts, while it lives and on its thread, the classes that find() and createBare()
// answer to the names given: a document that comes from outside may then build only the
// classes that its kind of object holds, and any other class is skipped like an unknown one.
// Guards nest; the innermost one holds.
class ClassAllowList {
public:
    explicit ClassAllowList(const QStringList& classNames);
    ~ClassAllowList();
    ClassAllowList(const ClassAllowList&) = delete;
    ClassAllowList& operator=(const ClassAllowList&) = delete;
    // The names allowed now; null when no guard is active.
    static const QSet<QString>* current();

    // Lifts the restriction while it lives: for the program's own documents that an object
    // reads while it is rebuilt (a result it computes on load), which are no part of the
    // document from outside.
    class Lifted {
    public:
        Lifted();
        ~Lifted();
        Lifted(const Lifted&) = delete;
        Lifted& operator=(const Lifted&) = delete;

    private:
        const QSet<QString>* previous_;
    };

private:
    QSet<QString> names_;
    const QSet<QString>* previous_;
};

template <class T>
void registerClass() {
    ClassRegistry::instance().add(T::staticClassInfo());
}

// Registers the persistence library's classes (FILELIST, SERIALIZABLEFILESPEC). The registry
// does it by itself; calling it again does no harm.
void registerPersistenceClasses();

// The table of objects met in one document. While writing an entry holds the object's ID,
// the field entries written for it and the object; while reading, the ID and the object
// built for it. Look-ups by ID and by instance take constant time; both answer the first
// entry that matches.
// A plain hash of a text's letters, for tables asked in hot loops (object IDs, field and
// property names).
struct PlainStringHash {
    size_t operator()(const QString& text) const noexcept {
        return std::hash<std::u16string_view>{}(std::u16string_view(
            reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
    }
};

class KnownObjects {
public:
    struct Entry {
        QString id;
        QVariantList data;
        ObjectPtr object;
    };

    int size() const { return static_cast<int>(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }
    const Entry& at(int i) const { return entries_.at(i); }
    QList<Entry>::const_iterator begin() const { return entries_.cbegin(); }
    QList<Entry>::const_iterator end() const { return entries_.cend(); }

    // Appends an entry; answers the number of entries.
    int add(const QString& id, const QVariantList& data, ObjectPtr object);
    const Entry* findId(const QString& id) const;
    const Entry* findObject(const Object* object) const;
    // Replaces the data of the first entry with that ID or instance; nothing without one.
    void setDataById(const QString& id, const QVariantList& data);
    void setDataByObject(const Object* object, const QVariantList& data);
    void clear();

private:
    QList<Entry> entries_;
    // A document names thousands of objects.
    std::unordered_map<QString, int, PlainStringHash> byId_;
    QHash<const Object*, int> byObject_;
};

// SERIALIZABLEBUSINESSOBJECT: the hooks through which a class tells the writer and the
// reader how it is stored, with the base's answers. The JSON writer lists a persistent
// object by its exported fields.
class SerializableBusinessObject : public Object,
                                   public ReadableFields,
                                   public std::enable_shared_from_this<SerializableBusinessObject> {
public:
    ~SerializableBusinessObject() override;
    virtual const ClassInfo& classInfo() const = 0;
    QString className() const override { return classInfo().name; }

    // SERIALIZE: entries {name} exclude a field, {name, value} store the value under the
    // name first (also when it is empty). Names are symbols or texts. nullopt = no array.
    virtual std::optional<QVariantList> serialize() const { return std::nullopt; }
    virtual int chunks() const { return 1; }
    virtual bool encrypt() const { return false; }
    virtual bool exportOnly() const { return false; }
    virtual bool oem() const { return false; }
    virtual bool compact() const { return true; }
    virtual void deserialize() {}
    virtual ObjectPtr metadata() const { return nullptr; }  // a Json object or none

    // Writer hook: a non-empty value makes the object a placeholder (UNSERIALIZABLE property).
    virtual QVariant unserializableProperty() const { return {}; }
    // Reader hook: TRUE discards the object being rebuilt (UNSERIALIZABLE method).
    virtual bool unserializableOnRead(const KnownObjects&) const { return false; }
    // A window, control or the application object is stored only with FORCESERIALIZE.
    virtual bool isWindowLike() const { return false; }
    virtual bool forceSerialize() const { return false; }

    std::optional<QString> toStringDump(bool shortArrays) const override;  // TOSTRING
    QString writeTo() const;                                               // WRITETO
    virtual bool writeToFile(const QString& file, bool oneLine);           // WRITETOFILE

    // The exported fields with their values, in field order.
    QList<std::pair<QString, QVariant>> readableFields() const override;

    // A field that the file read held with an empty value: a number too small for the
    // decimals written (0.001 stands as 0.00) reads back as 0, and the writer, which leaves
    // out what is empty, would drop it from the next file. Such a field is written again;
    // one that no file held stays out as before. The name as the field table spells it.
    void keepFieldReadEmpty(const QString& name);
    bool fieldReadEmpty(const QString& name) const { return readEmpty_.contains(name); }

protected:
    // This object as a value: shared with its owners when it is held by a shared_ptr, else a
    // handle that does not own it.
    ObjectPtr selfPtr() const;

private:
    QStringList readEmpty_;  // almost always none
};

// Builds a class's field table from member pointers; values are converted and checked on set.
template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(const char* name, const char* baseName = "") {
        info_.name = QString::fromLatin1(name).toUpper();
        info_.baseName = QString::fromLatin1(baseName).toUpper();
        setFactory();
    }
    ClassBuilder(const char* name, const ClassInfo& base) {
        info_.name = QString::fromLatin1(name).toUpper();
        info_.baseName = base.name;
        info_.baseInfo = &base;
        setFactory();
    }

    template <class T>
    ClassBuilder& field(const char* name, T C::*member, int vis = visibility::kExported) {
        FieldInfo f;
        f.name = QString::fromLatin1(name).toUpper();
        f.visibility = vis;
        f.get = [member](const PersistentObject& o) {
            return toVariant(static_cast<const C&>(o).*member);
        };
        f.set = [member, n = f.name](PersistentObject& o, const QVariant& v) {
            fromVariant(v, static_cast<C&>(o).*member, n);
        };
        info_.fields.append(f);
        return *this;
    }

    // A name served by access methods (visibility 3): stored only through serialize().
    ClassBuilder& property(const char* name, std::function<QVariant(const C&)> get,
                           std::function<void(C&, const QVariant&)> set) {
        FieldInfo f;
        f.name = QString::fromLatin1(name).toUpper();
        f.visibility = visibility::kProperty;
        if (get)
            f.get = [get](const PersistentObject& o) { return get(static_cast<const C&>(o)); };
        else
            f.get = [n = f.name](const PersistentObject&) -> QVariant {
                throw Error(n + QStringLiteral(" has no read access"));
            };
        if (set)
            f.set = [set](PersistentObject& o, const QVariant& v) { set(static_cast<C&>(o), v); };
        else
            f.set = [n = f.name](PersistentObject&, const QVariant&) {
                throw Error(n + QStringLiteral(" has no write access"));
            };
        info_.fields.append(f);
        return *this;
    }

    operator ClassInfo() const { return info_; }

    // Conversions between stored values and field types.
    static QVariant toVariant(const QVariant& v) { return v; }
    static QVariant toVariant(const QString& v) { return v; }
    static QVariant toVariant(bool v) { return v; }
    static QVariant toVariant(int v) { return v; }
    static QVariant toVariant(qint64 v) { return v; }
    static QVariant toVariant(double v) { return v; }
    static QVariant toVariant(const QDate& v) { return v; }
    static QVariant toVariant(const Symbol& v) { return QVariant::fromValue(v); }
    static QVariant toVariant(const QVariantList& v) { return v; }
    template <class T>
    static QVariant toVariant(const std::shared_ptr<T>& v) {
        return v ? makeObject(std::static_pointer_cast<Object>(v)) : QVariant();
    }
    template <class T>
    static QVariant toVariant(const std::weak_ptr<T>& v) {
        return toVariant(v.lock());
    }
    template <class T>
    static QVariant toVariant(const QList<std::shared_ptr<T>>& v) {
        QVariantList list;
        list.reserve(v.size());
        for (const auto& o : v) list.append(toVariant(o));
        return list;
    }

    static void fromVariant(const QVariant& v, QVariant& out, const QString&) { out = v; }
    static void fromVariant(const QVariant& v, QString& out, const QString& n) {
        out = checked(v, Kind::Text, n).toString();
    }
    static void fromVariant(const QVariant& v, bool& out, const QString& n) {
        out = checked(v, Kind::Logic, n).toBool();
    }
    static void fromVariant(const QVariant& v, int& out, const QString& n) {
        const qint64 x = checked(v, Kind::Integer, n).toLongLong();
        if (x < INT_MIN || x > INT_MAX) throw Error(n + QStringLiteral(": number out of range"));
        out = static_cast<int>(x);
    }
    static void fromVariant(const QVariant& v, qint64& out, const QString& n) {
        out = checked(v, Kind::Integer, n).toLongLong();
    }
    static void fromVariant(const QVariant& v, double& out, const QString& n) {
        const Kind k = kindOf(v);
        if (k != Kind::Float && k != Kind::Integer)
            throw Error(n + QStringLiteral(": not a number"));
        out = v.toDouble();
    }
    static void fromVariant(const QVariant& v, QDate& out, const QString& n) {
        out = checked(v, Kind::Date, n).toDate();
    }
    static void fromVariant(const QVariant& v, Symbol& out, const QString& n) {
        out = checked(v, Kind::Symbol, n).value<Symbol>();
    }
    static void fromVariant(const QVariant& v, QVariantList& out, const QString& n) {
        out = checked(v, Kind::Array, n).toList();
    }
    template <class T>
    static void fromVariant(const QVariant& v, std::shared_ptr<T>& out, const QString& n) {
        if (kindOf(v) == Kind::Nil) {
            out.reset();
            return;
        }
        auto typed = std::dynamic_pointer_cast<T>(toObject(checked(v, Kind::Object, n)));
        if (!typed) throw Error(n + QStringLiteral(": object of the wrong class"));
        out = typed;
    }
    template <class T>
    static void fromVariant(const QVariant& v, std::weak_ptr<T>& out, const QString& n) {
        std::shared_ptr<T> strong;
        fromVariant(v, strong, n);
        out = strong;
    }
    // Every item must be an object of the class (or nil); otherwise the field keeps its value.
    template <class T>
    static void fromVariant(const QVariant& v, QList<std::shared_ptr<T>>& out, const QString& n) {
        const QVariantList items = checked(v, Kind::Array, n).toList();
        QList<std::shared_ptr<T>> typed;
        typed.reserve(items.size());
        for (const QVariant& item : items) {
            std::shared_ptr<T> o;
            fromVariant(item, o, n);
            typed.append(std::move(o));
        }
        out = std::move(typed);
    }

private:
    void setFactory() {
        if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
            info_.createBare = [] {
                return std::static_pointer_cast<PersistentObject>(std::make_shared<C>());
            };
    }
    static const QVariant& checked(const QVariant& v, Kind k, const QString& n) {
        if (kindOf(v) != k) throw Error(n + QStringLiteral(": value of the wrong kind"));
        return v;
    }
    ClassInfo info_;
};

}  // namespace vs

// Declares the class-info accessors of a persistent class.
#define VS_PERSISTENT(Class)                            \
    static const ::vs::ClassInfo& staticClassInfo();    \
    const ::vs::ClassInfo& classInfo() const override { \
        return staticClassInfo();                       \
    }
