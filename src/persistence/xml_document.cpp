/*
 * Holds an XML document in memory as a tree of element and attribute records and converts their
 * values to and from typed data. Records and value bytes are carved from large blocks that the
 * parser owns, and the records are linked by plain pointers into those blocks. Names are kept once
 * in a table and records carry only their id, so a search by name compares integers. Values are
 * stored as Windows-1252 bytes in their escaped form: the string methods escape on the way in and
 * stringValue reverses it on the way out. The first element added becomes the root, where
 * getElements and exportToKeyValuePair start.
 */
#include "persistence/xml_document.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/value_text.h"
#include "persistence/xml_writer.h"

namespace vs {

namespace {

// Both units are multiplied in setup: a multiplier of 4 gives blocks of 4000 records and value
// blocks of 262144 bytes.
constexpr quint32 kRecordsPerUnit = 1000;
constexpr quint32 kValueBlockUnit = 65536;
// Keeps the block sizes within 32 bits (callers pass 1 to 1000).
constexpr unsigned kMaxMultiplier = 4096;

// The zero bytes are the records' starting state. No constructor runs, and the append methods set
// only value and name id, relying on the links being null already. Memory from calloc has to be
// released with free.
template <class T>
T* zeroedRecords(quint32 count) {
    // Records are plain data; calloc leaves untouched pages uncommitted, which matters for
    // the large blocks of the KML reader.
    void* p = std::calloc(count, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The number at the start of the text, after white space: sign, digits, fraction,
// exponent. 0 when the text does not start with a number.
double leadingNumber(QByteArrayView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" qualifies while "-" or "." alone gives 0.
    qsizetype digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is taken only when a digit follows it, so "12em" reads as 12. For "
        // -12.5e2kg" the slice is "-12.5e2" and the result -1250.
        qsizetype j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < n && text[j] >= '0' && text[j] <= '9') {
            while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        }
    }
    bool ok = false;
    const double v = text.sliced(start, i - start).toByteArray().toDouble(&ok);
    // A number too large for a double, such as "1e999", also fails the conversion and gives 0.
    return ok ? v : 0.0;
}

// The whole part of the leading number, wrapped to 32 bits as a 32-bit conversion does.
quint32 leadingInteger32(QByteArrayView text) {
    // Cuts toward zero before wrapping: "-1.9" becomes -1 and then 4294967295, and "4294967301"
    // becomes 5.
    const double v = std::trunc(leadingNumber(text));
    qint64 i = 0;
    // Converting a double outside the 64-bit range is undefined in C++, so values near the limits
    // are pinned first. The limit of 9.2e18 lies just inside that range.
    if (v >= 9.2e18)
        i = std::numeric_limits<qint64>::max();
    else if (v <= -9.2e18)
        i = std::numeric_limits<qint64>::min();
    else
        i = static_cast<qint64>(v);
    return static_cast<quint32>(static_cast<quint64>(i));
}

// Uses fixed notation with the program-wide number of decimals, a negative count being taken as 0.
// Digits beyond that count are lost: with two decimals 3.14159 is stored as "3.14".
QString realText(double value) {
    return QString::number(value, 'f', qMax(0, decimalCount()));
}

// Year, month and day are padded to 4, 2 and 2 digits because dateValue cuts the text at those
// widths. An invalid date gives an empty value, which dateValue reads back as an invalid date.
QString dateText(const QDate& date) {
    if (!date.isValid()) return {};
    return QString::asprintf("%04d%02d%02d", date.year(), date.month(), date.day());
}

}  // namespace

XmlParser2::XmlParser2() {
    // Id 0 is the empty name, which matches the zero that a fresh record carries. The list, the
    // byte table and the hash have to be filled together, here as in nameId.
    names_.append(QString());
    nameBytes_.emplace_back();
    nameIds_.insert(QString(), 0);
    setup(1);
}

XmlParser2::~XmlParser2() = default;

// A later call also retires the current record blocks, whose capacity may be smaller than the new
// recordsPerBlock_. Records made before stay valid, as their blocks are kept.
void XmlParser2::setup(unsigned multiplier, const QString& metadataJson) {
    dwMultiplier_ = qBound(1u, multiplier, kMaxMultiplier);
    def64K_ = kValueBlockUnit * dwMultiplier_;
    recordsPerBlock_ = kRecordsPerUnit * dwMultiplier_;
    // Counters that start full open a block at the first add.
    dwElements_ = recordsPerBlock_;
    dwAttributes_ = recordsPerBlock_;
    strEncoding_ = QString::fromLatin1(kXmlDeclaration);
    if (!metadataJson.isEmpty())
        strEncoding_ =
            QStringLiteral("<!--") + metadataJson + QStringLiteral("-->\r\n") + strEncoding_;
    setNoCommas(true);
    lUpperCase_ = true;
}

// Affects nameIdFromText and symbolValue only. Names passed to the add and search methods are used
// as written, so with the switch on a name read as "abc" is found under "ABC".
bool XmlParser2::upperCaseNames(bool on) {
    lUpperCase_ = on;
    return lUpperCase_;
}

bool XmlParser2::setNoCommas(bool on) {
    lNoCommas_ = on;
    return lNoCommas_;
}

bool XmlParser2::setLoadFileInSharedMode(bool on) {
    lLoadFileInSharedMode_ = on;
    return lLoadFileInSharedMode_;
}

// ---- Records, values and names -------------------------------------------------------------

XmlElement* XmlParser2::newElementRecord() {
    // dwElements_ is the next free index in the last block. A full block is never enlarged or
    // moved, which keeps the pointers between records valid.
    if (dwElements_ >= recordsPerBlock_ || elementBlocks_.empty()) {
        elementBlocks_.emplace_back(zeroedRecords<XmlElement>(recordsPerBlock_));
        dwElements_ = 0;
    }
    return elementBlocks_.back().get() + dwElements_++;
}

XmlAttribute* XmlParser2::newAttributeRecord() {
    // Attributes have blocks and a counter of their own, working as in newElementRecord.
    if (dwAttributes_ >= recordsPerBlock_ || attributeBlocks_.empty()) {
        attributeBlocks_.emplace_back(zeroedRecords<XmlAttribute>(recordsPerBlock_));
        dwAttributes_ = 0;
    }
    return attributeBlocks_.back().get() + dwAttributes_++;
}

// Copies the bytes into the current value block, so the caller's buffer may go away afterwards. No
// terminating zero is added; readers must go by length_.
void XmlParser2::storeValue(XmlRecord* record, QByteArrayView bytes) {
    const auto length = static_cast<quint64>(bytes.size());
    if (length > std::numeric_limits<quint32>::max())
        throw Error(QStringLiteral("XML value too long"));
    // An empty value takes no block space and is held as a null pointer, which rawValue turns into
    // an empty view.
    if (length == 0) {
        record->value_ = nullptr;
        record->length_ = 0;
        return;
    }
    // A value is never split. With 100 bytes left and 300 to store, a new block is opened and the
    // 100 bytes stay unused.
    if (dwCurrValueLeft_ < length) {
        // A value longer than a block gets a block of its own size.
        const quint64 size = qMax<quint64>(def64K_, length);
        char* block = static_cast<char*>(std::malloc(size));
        if (!block) throw std::bad_alloc();
        valueBlocks_.emplace_back(block);
        ptrCurrValue_ = block;
        dwCurrValueLeft_ = size;
    }
    std::memcpy(ptrCurrValue_, bytes.data(), length);
    record->value_ = ptrCurrValue_;
    record->length_ = static_cast<quint32>(length);
    ptrCurrValue_ += length;
    dwCurrValueLeft_ -= length;
}

int XmlParser2::nameId(const QString& name) {
    const auto it = nameIds_.constFind(name);
    if (it != nameIds_.constEnd()) return it.value();
    // The id is the position in names_, so nameBytes_ must grow in step and entries must not be
    // removed or reordered.
    const int id = static_cast<int>(names_.size());
    names_.append(name);
    nameBytes_.push_back(toWin1252(name));
    nameIds_.insert(name, id);
    return id;
}

// Unlike nameId this never adds a name. An answer of -1 tells the search methods that no record
// can carry the name, so they stop without walking the list.
int XmlParser2::findNameId(const QString& name) const {
    return nameIds_.value(name, -1);
}

int XmlParser2::nameIdFromText(QByteArrayView raw) {
    // There is one cache for each case setting, because the same raw bytes "abc" stand for the id
    // of "ABC" under one and of "abc" under the other. A hit saves both the conversion and the
    // upper-casing.
    RawTextIds& cache = rawNameIds_[lUpperCase_ ? 1 : 0];
    if (const int known = cache.find(raw); known >= 0) return known;
    QString text = fromWin1252(raw.toByteArray());
    if (lUpperCase_) text = text.toUpper();
    const int id = nameId(text);
    cache.insert(raw, id);
    return id;
}

// ---- Building -------------------------------------------------------------------------------

XmlElement* XmlParser2::addElement(XmlElement* parent, const QString& name, const QString& value) {
    // The view points into a temporary that lives until this statement ends, which is enough
    // because storeValue copies the bytes.
    return addElement(parent, name, QByteArrayView(toWin1252(value)));
}

XmlElement* XmlParser2::addElement(XmlElement* parent, const QString& name,
                                   QByteArrayView rawValue) {
    return appendElement(parent, nameId(name), rawValue);
}

// The lastChild_ pointer lets a child be added at the end without walking the list, and children
// keep the order in which they were added.
XmlElement* XmlParser2::appendElement(XmlElement* parent, int id, QByteArrayView value) {
    XmlElement* e = newElementRecord();
    storeValue(e, value);
    e->nameId_ = id;
    if (parent) {
        if (parent->lastChild_)
            parent->lastChild_->next_ = e;
        else
            parent->firstChild_ = e;
        parent->lastChild_ = e;
    }
    // The first element becomes the root whatever its parent. A later element without a parent is
    // linked to nothing, so only the returned pointer leads to it.
    if (!anyElement_) {
        anyElement_ = true;
        root_ = e;
    }
    return e;
}

XmlElement* XmlParser2::addEmptyElement(XmlElement* parent, const QString& name) {
    return addElement(parent, name, QByteArrayView());
}

// Expects text that is already escaped, as it stands in a file; addAttribute escapes plain text
// and then comes here.
XmlAttribute* XmlParser2::addAttributeFromFile(XmlElement* element, const QString& name,
                                               const QString& value) {
    if (!element) return nullptr;
    return appendAttribute(element, nameId(name), QByteArrayView(toWin1252(value)));
}

// Does not look for an attribute of the same name. Duplicates are all kept, and getAttributeOnName
// finds the first.
XmlAttribute* XmlParser2::appendAttribute(XmlElement* element, int id, QByteArrayView value) {
    XmlAttribute* a = newAttributeRecord();
    storeValue(a, value);
    a->nameId_ = id;
    if (element->lastAttribute_)
        element->lastAttribute_->next_ = a;
    else
        element->firstAttribute_ = a;
    element->lastAttribute_ = a;
    return a;
}

// Unlinks only the first child with this name. Its record and value stay in their blocks, so a
// pointer to it can still be read, but the tree no longer leads there.
void XmlParser2::deleteElement(XmlElement* parent, const QString& name) {
    if (!parent) return;
    const int id = findNameId(name);
    if (id < 0) return;
    XmlElement* previous = nullptr;
    for (XmlElement* c = parent->firstChild_; c; previous = c, c = c->next_) {
        if (c->nameId_ != id) continue;
        // Without this step the next appendElement would hang its record on the removed one. When
        // the only child goes, both ends of the list become null.
        if (parent->lastChild_ == c) parent->lastChild_ = previous;
        if (previous)
            previous->next_ = c->next_;
        else
            parent->firstChild_ = c->next_;
        return;
    }
}

void XmlParser2::updateElement(XmlElement* parent, const QString& name, const QString& value) {
    // Changes only the first match and adds nothing when the name is absent. The new value takes
    // fresh block space and the old bytes stay behind, so repeated updates use more memory.
    if (XmlElement* c = firstChildNamed(parent, name)) storeValue(c, toWin1252(value));
}

// ---- Navigation -----------------------------------------------------------------------------

QString XmlParser2::name(const XmlRecord* record) const {
    return record ? names_.value(record->nameId_) : QString();
}

// The view points straight into the value block and does not own the bytes. One taken before an
// update goes on showing the old value.
QByteArrayView XmlParser2::rawValue(const XmlRecord* record) const {
    if (!record || !record->value_) return {};
    return QByteArrayView(record->value_, record->length_);
}

// Gives the text still escaped, as stored; stringValue is the one that decodes it.
QString XmlParser2::stringValueInternal(const XmlRecord* record) const {
    return fromWin1252(rawValue(record).toByteArray());
}

unsigned XmlParser2::aantalSubElementen(const XmlElement* element) const {
    // Walks the list of direct children on each call, as no count is stored; deeper levels are not
    // included.
    unsigned n = 0;
    for (const XmlElement* c = element ? element->firstChild_ : nullptr; c; c = c->next_) ++n;
    return n;
}

unsigned XmlParser2::aantalAttributen(const XmlElement* element) const {
    unsigned n = 0;
    for (const XmlAttribute* a = element ? element->firstAttribute_ : nullptr; a; a = a->next_) ++n;
    return n;
}

// Positions count from 1. For position 3 the loop steps twice, while the count falls to 2 and then
// 1, and stops on the third child. Position 0 or one past the end gives null. Each call walks from
// the start, so getNextSibling is cheaper for visiting all children.
XmlElement* XmlParser2::getElementOnPosition(const XmlElement* element, unsigned position) const {
    if (!element || position == 0) return nullptr;
    XmlElement* c = element->firstChild_;
    while (c && --position > 0) c = c->next_;
    return c;
}

XmlElement* XmlParser2::firstChildNamed(const XmlElement* parent, const QString& name) const {
    if (!parent) return nullptr;
    // Turns the name into its id once, so the loop compares integers. The match is exact, upper
    // and lower case included.
    const int id = findNameId(name);
    if (id < 0) return nullptr;
    for (XmlElement* c = parent->firstChild_; c; c = c->next_)
        if (c->nameId_ == id) return c;
    return nullptr;
}

XmlElement* XmlParser2::getElementOnName(const XmlElement* element, const QString& name) const {
    return firstChildNamed(element, name);
}

XmlAttribute* XmlParser2::getAttributeOnPosition(const XmlElement* element,
                                                 unsigned position) const {
    if (!element || position == 0) return nullptr;
    XmlAttribute* a = element->firstAttribute_;
    while (a && --position > 0) a = a->next_;
    return a;
}

XmlAttribute* XmlParser2::getAttributeOnName(const XmlElement* element, const QString& name) const {
    if (!element) return nullptr;
    const int id = findNameId(name);
    if (id < 0) return nullptr;
    for (XmlAttribute* a = element->firstAttribute_; a; a = a->next_)
        if (a->nameId_ == id) return a;
    return nullptr;
}

// Answers the first child of the given element, not a sibling of it; getNextSibling then moves
// along that list.
XmlElement* XmlParser2::getFirstSibling(const XmlElement* element) const {
    return element ? element->firstChild_ : nullptr;
}

XmlElement* XmlParser2::getNextSibling(const XmlElement* element) const {
    return element ? element->next_ : nullptr;
}

bool XmlParser2::hasSubElementen(const XmlElement* element) const {
    return element && element->firstChild_;
}

bool XmlParser2::hasAttributen(const XmlElement* element) const {
    return element && element->firstAttribute_;
}

XmlAttribute* XmlParser2::firstAttribute(const XmlElement* element) const {
    return element ? element->firstAttribute_ : nullptr;
}

XmlAttribute* XmlParser2::nextAttribute(const XmlAttribute* attribute) const {
    return attribute ? attribute->next_ : nullptr;
}

// ---- Typed values ---------------------------------------------------------------------------

XmlElement* XmlParser2::addStringElement(XmlElement* parent, const QString& name,
                                         const QString& text) {
    // Works on a copy because the conversion changes its argument in place.
    QString escaped = text;
    convertCharToXmlString(escaped);
    return addElement(parent, name, escaped);
}

XmlElement* XmlParser2::addLogicElement(XmlElement* parent, const QString& name, bool value) {
    return addElement(parent, name, value ? QByteArrayView("1") : QByteArrayView("0"));
}

XmlElement* XmlParser2::addDateElement(XmlElement* parent, const QString& name,
                                       const QDate& value) {
    return addElement(parent, name, dateText(value));
}

XmlElement* XmlParser2::addDwordElement(XmlElement* parent, const QString& name, quint32 value) {
    return addElement(parent, name, QString::number(value));
}

XmlElement* XmlParser2::addReal4Element(XmlElement* parent, const QString& name, float value) {
    return addElement(parent, name, realText(value));
}

XmlElement* XmlParser2::addReal8Element(XmlElement* parent, const QString& name, double value) {
    return addElement(parent, name, realText(value));
}

void XmlParser2::addAttribute(XmlElement* element, const QString& name, const QString& text) {
    // Escapes first, since addAttributeFromFile stores its text as it comes. A null element is
    // ignored there.
    QString escaped = text;
    convertCharToXmlString(escaped);
    addAttributeFromFile(element, name, escaped);
}

void XmlParser2::updateStringElement(XmlElement* parent, const QString& name, const QString& text) {
    // Must escape just as addStringElement does, because stringValue decodes whichever of the two
    // stored the value.
    QString escaped = text;
    convertCharToXmlString(escaped);
    updateElement(parent, name, escaped);
}

void XmlParser2::updateLogicElement(XmlElement* parent, const QString& name, bool value) {
    updateElement(parent, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void XmlParser2::updateDateElement(XmlElement* parent, const QString& name, const QDate& value) {
    updateElement(parent, name, dateText(value));
}

void XmlParser2::updateDwordElement(XmlElement* parent, const QString& name, quint32 value) {
    updateElement(parent, name, QString::number(value));
}

void XmlParser2::updateReal4Element(XmlElement* parent, const QString& name, float value) {
    updateElement(parent, name, realText(value));
}

void XmlParser2::updateReal8Element(XmlElement* parent, const QString& name, double value) {
    updateElement(parent, name, realText(value));
}

QString XmlParser2::stringValue(const XmlRecord* record) const {
    QString text = stringValueInternal(record);
    convertXmlStringToChar(text);
    return text;
}

// Only the first byte decides: "true", "Yes" and "1" are true, while an empty value or one that
// starts with a blank is false.
bool XmlParser2::logicValue(const XmlRecord* record) const {
    const QByteArrayView raw = rawValue(record);
    if (raw.isEmpty()) return false;
    const char c = raw[0];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1';
}

QDate XmlParser2::dateValue(const XmlRecord* record) const {
    const QByteArrayView raw = rawValue(record).trimmed();
    // Eight digits are needed after trimming; anything behind them, such as a time, is ignored.
    if (raw.size() < 8) return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    qsizetype i = 0;
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < widths[p]; ++k, ++i) {
            const char c = raw[i];
            if (c < '0' || c > '9') return {};
            // Builds the number digit by digit: 1, 9, 8, 7 gives 1, 19, 198, 1987.
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    // Digits alone do not make a date: month 13 passes the loop but comes out as an invalid date.
    const QDate date(parts[0], parts[1], parts[2]);
    return date.isValid() ? date : QDate();
}

quint32 XmlParser2::dwordValue(const XmlRecord* record) const {
    return leadingInteger32(rawValue(record));
}

qint32 XmlParser2::longIntValue(const XmlRecord* record) const {
    // Reads the same 32 bits as dwordValue but as a signed number, so "3000000000" gives
    // -1294967296.
    return static_cast<qint32>(leadingInteger32(rawValue(record)));
}

float XmlParser2::real4Value(const XmlRecord* record) const {
    return static_cast<float>(leadingNumber(rawValue(record)));
}

double XmlParser2::real8Value(const XmlRecord* record) const {
    return leadingNumber(rawValue(record));
}

Symbol XmlParser2::symbolValue(const XmlRecord* record) const {
    QByteArray bytes = rawValue(record).toByteArray();
    // Removes blanks and tabs inside the text as well as at its ends, so "MY SYM" becomes "MYSYM".
    bytes.removeIf([](char c) { return c == ' ' || c == '\t'; });
    Symbol s;
    s.name = fromWin1252(bytes);
    if (lUpperCase_) s.name = s.name.toUpper();
    return s;
}

// The element names serve as type tags and are compared in upper case. A child with an unknown
// name adds nothing, so list positions can differ from child positions, while the nil name adds an
// empty QVariant. ARRAY and DOCUMENT recurse, and wrapping their list in a QVariant keeps it
// nested instead of merging its entries into this one.
QVariantList XmlParser2::getElements(const XmlElement* element) {
    QVariantList result;
    // A null element means the whole document; an empty document then gives an empty list.
    if (!element) element = root_;
    if (!element) return result;
    for (const XmlElement* c = element->firstChild_; c; c = c->next_) {
        const QString& n = names_.at(c->nameId_);
        if (n == QLatin1String("STRING"))
            result.append(stringValue(c));
        else if (n == QLatin1String("DATE"))
            result.append(dateValue(c));
        else if (n == QLatin1String("LOGIC"))
            result.append(logicValue(c));
        else if (n == QLatin1String("REAL8"))
            result.append(real8Value(c));
        else if (n == QLatin1String("REAL4"))
            result.append(static_cast<double>(real4Value(c)));
        else if (n == QLatin1String("LONGINT"))
            result.append(longIntValue(c));
        else if (n == QLatin1String("DWORD"))
            result.append(static_cast<qlonglong>(dwordValue(c)));
        else if (n == QLatin1String("SYMBOL"))
            result.append(QVariant::fromValue(symbolValue(c)));
        else if (n == QLatin1String("ARRAY") || n == QLatin1String("DOCUMENT"))
            result.append(QVariant(getElements(c)));
        else if (n == QLatin1String(kXmlNilName))
            result.append(QVariant());
    }
    return result;
}

// Makes one pair from each child of the root, using the decoded text of that child's first two
// sub-elements whatever their names. A missing one gives an empty string, since stringValue
// accepts null.
QVariantList XmlParser2::exportToKeyValuePair() const {
    QVariantList pairs;
    for (const XmlElement* c = root_ ? root_->firstChild_ : nullptr; c; c = c->next_)
        pairs.append(QVariant(QVariantList{stringValue(getElementOnPosition(c, 1)),
                                           stringValue(getElementOnPosition(c, 2))}));
    return pairs;
}

}  // namespace vs
