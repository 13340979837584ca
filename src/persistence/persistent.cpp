#include "persistence/persistent.h"

#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/value_text.h"
#include "persistence/file_list.h"
#include "persistence/object_writer.h"

namespace vs {

// ---- ClassInfo ------------------------------------------------------------------------------

void ClassInfo::buildIndex() const {
    all_.clear();
    byName_.clear();
    // The chain from the outermost base down to this class; a broken chain that loops
    // back stops at the class already met.
    QList<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c && !chain.contains(c); c = c->base()) chain.prepend(c);
    for (const ClassInfo* c : std::as_const(chain))
        for (const FieldInfo& f : c->fields) {
            all_.append(&f);
            byName_.insert(f.name.toUpper(), &f);  // a subclass's field hides its base's
        }
    indexOwner_ = this;
}

const QList<const FieldInfo*>& ClassInfo::allFields() const {
    if (indexOwner_ != this) buildIndex();
    return all_;
}

const FieldInfo* ClassInfo::field(const QString& name) const {
    if (indexOwner_ != this) buildIndex();
    return byName_.value(name.toUpper(), nullptr);
}

const ClassInfo* ClassInfo::base() const {
    if (baseInfo) return baseInfo;
    if (baseName.isEmpty()) return nullptr;
    return ClassRegistry::instance().findRegistered(baseName);
}

// ---- ClassRegistry --------------------------------------------------------------------------

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    if (!registry.ownClassesAdded_) {
        // Set first: the registration below comes back here.
        registry.ownClassesAdded_ = true;
        registerPersistenceClasses();
    }
    return registry;
}

void ClassRegistry::add(const ClassInfo& info) {
    classes_.insert(info.name.toUpper(), &info);
}

namespace {
thread_local const QSet<QString>* tAllowedClasses = nullptr;
}  // namespace

ClassAllowList::ClassAllowList(const QStringList& classNames) : previous_(tAllowedClasses) {
    for (const QString& n : classNames) names_.insert(n.toUpper());
    tAllowedClasses = &names_;
}

ClassAllowList::~ClassAllowList() {
    tAllowedClasses = previous_;
}

const QSet<QString>* ClassAllowList::current() {
    return tAllowedClasses;
}

ClassAllowList::Lifted::Lifted() : previous_(tAllowedClasses) {
    tAllowedClasses = nullptr;
}

ClassAllowList::Lifted::~Lifted() {
    tAllowedClasses = previous_;
}

const ClassInfo* ClassRegistry::find(const QString& className) const {
    const QString name = className.toUpper();
    if (tAllowedClasses && !tAllowedClasses->contains(name)) return nullptr;
    return classes_.value(name, nullptr);
}

const ClassInfo* ClassRegistry::findRegistered(const QString& className) const {
    return classes_.value(className.toUpper(), nullptr);
}

std::shared_ptr<PersistentObject> ClassRegistry::createBare(const QString& className) const {
    const ClassInfo* info = find(className);
    return info && info->createBare ? info->createBare() : nullptr;
}

void registerPersistenceClasses() {
    registerClass<FileList>();
    registerClass<SerializableFileSpec>();
}

// ---- KnownObjects ---------------------------------------------------------------------------

int KnownObjects::add(const QString& id, const QVariantList& data, ObjectPtr object) {
    const int index = size();
    byId_.emplace(id, index);  // the first entry of an ID keeps it
    if (object && !byObject_.contains(object.get())) byObject_.insert(object.get(), index);
    entries_.append(Entry{id, data, std::move(object)});
    return size();
}

const KnownObjects::Entry* KnownObjects::findId(const QString& id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &entries_.at(it->second);
}

const KnownObjects::Entry* KnownObjects::findObject(const Object* object) const {
    const auto it = byObject_.constFind(object);
    return it == byObject_.constEnd() ? nullptr : &entries_.at(*it);
}

void KnownObjects::setDataById(const QString& id, const QVariantList& data) {
    const auto it = byId_.find(id);
    if (it != byId_.end()) entries_[it->second].data = data;
}

void KnownObjects::setDataByObject(const Object* object, const QVariantList& data) {
    const auto it = byObject_.constFind(object);
    if (it != byObject_.constEnd()) entries_[*it].data = data;
}

void KnownObjects::clear() {
    entries_.clear();
    byId_.clear();
    byObject_.clear();
}

// ---- SerializableBusinessObject -------------------------------------------------------------

namespace {

// State of the debug dump, shared by every persistent object: the next number per class,
// the objects of the dump under way with their numbers, and the nesting depth.
struct DumpState {
    QHash<QString, int> nextNumber;
    QHash<const Object*, int> dumped;
    int depth = 0;
};

DumpState& dumpState() {
    static DumpState state;
    return state;
}

}  // namespace

SerializableBusinessObject::~SerializableBusinessObject() = default;

void SerializableBusinessObject::keepFieldReadEmpty(const QString& name) {
    if (!readEmpty_.contains(name)) readEmpty_.append(name);
}

ObjectPtr SerializableBusinessObject::selfPtr() const {
    if (auto owned = weak_from_this().lock())
        return std::const_pointer_cast<SerializableBusinessObject>(owned);
    // Aliasing an empty owner: the handle compares and reads like the object, owns nothing.
    return ObjectPtr(ObjectPtr(), const_cast<SerializableBusinessObject*>(this));
}

std::optional<QString> SerializableBusinessObject::toStringDump(bool shortArrays) const {
    DumpState& s = dumpState();
    const QString cls = className();
    if (!s.nextNumber.contains(cls)) s.nextNumber.insert(cls, 1);
    QString out;
    if (const auto known = s.dumped.constFind(this); known != s.dumped.constEnd()) {
        out = QString::number(*known) + QLatin1Char('.') + cls + QStringLiteral(" (known)");
    } else {
        const int number = s.nextNumber.value(cls);
        out = QString::number(number) + QLatin1Char('.') + cls + QLatin1Char(' ') +
              QStringLiteral("{%1 0x%2}")
                  .arg(cls, QString::number(reinterpret_cast<quintptr>(this), 16)) +
              QLatin1Char(':');
        ++s.depth;
        s.dumped.insert(this, number);
        s.nextNumber.insert(cls, number + 1);

        // Fields holding objects (by the "_O" naming habit) first, each group by name.
        QList<const FieldInfo*> sorted = classInfo().allFields();
        const auto key = [](const FieldInfo* f) {
            return (f->name.contains(QStringLiteral("_O")) ? QStringLiteral(" ")
                                                           : QStringLiteral("1")) +
                   f->name;
        };
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const FieldInfo* a, const FieldInfo* b) { return key(a) < key(b); });
        for (const FieldInfo* f : std::as_const(sorted)) {
            if (f->visibility == visibility::kProperty) continue;
            QString label = f->visibility == visibility::kInstance   ? QStringLiteral("INSTANCE")
                            : f->visibility == visibility::kExported ? QStringLiteral("EXPORT")
                                                                     : QString();
            QVariant value;
            bool read = true;
            try {
                value = f->get(*this);
            } catch (...) {
                read = false;
                label = QStringLiteral("ASSIGN(?)");
            }
            if (read && label.isEmpty()) label = QStringLiteral("PROTECT");
            QString valueText;
            if (read) {
                valueText = shortArrays && kindOf(value) == Kind::Array
                                ? QStringLiteral("Array[%1]").arg(value.toList().size())
                                : usualAsString(value);
            }
            const QString head = (label.left(3) + QLatin1Char(' ') + f->name +
                                  QStringLiteral(" (") + usualType2String(value) + QLatin1Char(')'))
                                     .leftJustified(40, QLatin1Char(' '), true);
            out += QStringLiteral("\r\n") + QString(3 * s.depth, QLatin1Char(' ')) + head;
            if (!valueText.isEmpty()) out += QStringLiteral(": ") + valueText;
        }
        --s.depth;
    }
    if (s.depth <= 0) {
        s.depth = 0;
        s.nextNumber.clear();
        s.dumped.clear();
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString SerializableBusinessObject::writeTo() const {
    VS_SCOPE("SERIALIZABLEBUSINESSOBJECT:WRITETO");
    return objectToXmlSerializedString(selfPtr(), true, oem(), chunks(), exportOnly(), encrypt(),
                                       false);
}

bool SerializableBusinessObject::writeToFile(const QString& file, bool oneLine) {
    VS_SCOPE("SERIALIZABLEBUSINESSOBJECT:WRITETOFILE");
    return objectToXmlSerializedFile(selfPtr(), file, !oneLine, encrypt(), oem(), chunks(),
                                     exportOnly(), compact(), metadata());
}

QList<std::pair<QString, QVariant>> SerializableBusinessObject::readableFields() const {
    QList<std::pair<QString, QVariant>> result;
    for (const FieldInfo* f : classInfo().allFields()) {
        if (f->visibility != visibility::kExported) continue;
        try {
            result.append({f->name, f->get(*this)});
        } catch (...) {
            // a field that cannot be read is not listed
        }
    }
    return result;
}

}  // namespace vs
