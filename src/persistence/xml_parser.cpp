/*
 * Turns XML text into the document's element tree in one forward pass over a byte buffer. The
 * loading methods fill readBuffer_, bufferStart_ and dwLength_, with a file's bytes going through
 * decryptXml first; then parseBuffer reads the prolog and has createElement build the root with
 * all its descendants. The helpers share startAt_, an absolute position in readBuffer_ that each
 * step leaves where the next must begin, so their order matters. A break in the text ends in
 * failParse, which drops the root.
 */
#include "persistence/xml_parser.h"

#include <cstring>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/trace.h"
#include "persistence/enciphered_xml.h"
#include "persistence/iv_file.h"
#include "persistence/xml_document.h"

namespace vs {

namespace {

// Works on bytes: a Windows-1252 non-breaking space counts as content, not as white space.
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// An empty range answers TRUE.
bool onlySpace(const char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (!isXmlSpace(p[i])) return false;
    return true;
}

}  // namespace

bool XmlParser2::loadFile(const QString& fileName) {
    VS_SCOPE("XMLPARSER2:LOADFILE");
    return protect(
        [&] {
            IvFile file;
            if (!file.openFile(fileName,
                               lLoadFileInSharedMode_ ? IvFile::kShareAll : IvFile::kRead))
                return false;
            const qint64 size = file.size();
            if (size < 0) return false;
            QByteArray buffer(size, Qt::Uninitialized);
            const qint64 got = size > 0 ? file.readIntoPtr(buffer.data(), size) : 0;
            file.close();
            if (got < 0) return false;
            // The buffer was allocated uninitialized at the reported size, so when fewer bytes
            // arrive the unread tail must be cut off before parsing.
            buffer.truncate(got);
            readBuffer_ = std::move(buffer);
            bufferStart_ = 0;
            dwLength_ = readBuffer_.size();
            if (!decryptXml()) return false;
            return createXmlFromBuffer();
        },
        [](const Error&) { return false; });
}

bool XmlParser2::loadFileFromString(const QString& text) {
    return loadFileFromString(toWin1252(text));
}

bool XmlParser2::loadFileFromString(const QByteArray& bytes) {
    VS_SCOPE("XMLPARSER2:LOADFILEFROMSTRING");
    return protect(
        [&] {
            readBuffer_ = bytes;
            bufferStart_ = 0;
            dwLength_ = readBuffer_.size();
            // Stricter than loadFile: text without any element gives FALSE here, because the
            // result is the root pointer and not the failure flag.
            return parseBuffer() != nullptr;
        },
        [](const Error&) { return false; });
}

bool XmlParser2::createXmlFromBuffer() {
    parseBuffer();
    return !parseFailed_;
}

XmlElement* XmlParser2::parseBuffer() {
    parseFailed_ = false;
    startAt_ = bufferStart_;
    if (!scanProlog()) {
        failParse();
        return nullptr;
    }
    return createElement(nullptr);
}

bool XmlParser2::decryptXml() {
    // Any state other than Refused or Deciphered leaves the buffer as read, so plain XML goes on
    // to the parser unchanged.
    DecipheredXml d =
        decipherXmlDocument(QByteArrayView(readBuffer_.constData() + bufferStart_, dwLength_));
    if (d.state == DecipheredXml::Refused) {
        VS_TRACE(QStringLiteral("enciphered XML document refused"));
        return false;
    }
    if (d.state == DecipheredXml::Deciphered) {
        readBuffer_ = std::move(d.text);
        bufferStart_ = 0;
        dwLength_ = readBuffer_.size();
    }
    return true;
}

// Returns a position counted from the start of readBuffer_, not from bufferStart_, or -1. The
// check on from also keeps the length given to memchr from going negative.
qsizetype XmlParser2::findByte(char c, qsizetype from) const {
    const qsizetype end = bufferStart_ + dwLength_;
    if (from >= end) return -1;
    const char* base = readBuffer_.constData();
    const void* hit = std::memchr(base + from, c, end - from);
    return hit ? static_cast<const char*>(hit) - base : -1;
}

qsizetype XmlParser2::findText(QByteArrayView text, qsizetype from) const {
    const QByteArrayView all(readBuffer_.constData(), bufferStart_ + dwLength_);
    return from > all.size() ? -1 : all.indexOf(text, from);
}

bool XmlParser2::scanProlog() {
    const qsizetype end = bufferStart_ + dwLength_;
    const char* b = readBuffer_.constData();
    qsizetype p = startAt_;
    while (p < end) {
        if (b[p] != '<') {
            // White space, a byte-order mark or stray text before the root.
            p = findByte('<', p);
            if (p < 0) p = end;
            continue;
        }
        const QByteArrayView rest(b + p, end - p);
        if (rest.startsWith("<!--")) {
            // The search starts behind the four opening characters, so that their own dashes
            // cannot serve as the end of the comment.
            const qsizetype close = findText("-->", p + 4);
            if (close < 0) return false;
            p = close + 3;
        } else if (rest.startsWith("<?")) {
            const qsizetype close = findText("?>", p + 2);
            if (close < 0) return false;
            // Keeps the instruction with its delimiters: for "<?xml?>" at 0, close is 5 and 7
            // bytes are taken. A later instruction replaces it; without one, strEncoding_ keeps
            // its earlier value.
            strEncoding_ = fromWin1252(QByteArray(b + p, close + 2 - p));
            p = close + 2;
        } else {
            break;
        }
    }
    startAt_ = p;
    return true;
}

// Each round builds one element, then takes the closing tags that follow. For "<A><B/></A>", A is
// pushed, B is built under it without being pushed, and "</A>" pops A; the empty stack ends the
// loop and A is returned.
XmlElement* XmlParser2::createElement(XmlElement* parent) {
    // Elements whose children are being read; a stack rather than recursion, so that no
    // text can exhaust the call stack.
    std::vector<XmlElement*> open;
    XmlElement* first = nullptr;
    XmlElement* current = parent;
    for (;;) {
        XmlElement* e = nullptr;
        bool selfClosing = false;
        const TagResult r = parseStartTag(current, e, selfClosing);
        if (r != TagResult::Built) {
            // Finding no tag before the first element is no failure, which is why a file without
            // elements loads with TRUE. Once an element is open, the same result means the text
            // broke off.
            if (r == TagResult::NoTag && !first) return nullptr;
            failParse();
            return nullptr;
        }
        if (!first) first = e;
        if (!selfClosing) {
            // Only elements still open count, so a self-closing one may sit one level below the
            // deepest open element.
            if (open.size() >= static_cast<size_t>(kXmlMaxDepth)) {
                VS_TRACE(QStringLiteral("XML document nests too deeply"));
                failParse();
                return nullptr;
            }
            open.push_back(e);
        }
        while (!open.empty() && atClosingTag()) {
            if (!skipClosingTag()) {
                failParse();
                return nullptr;
            }
            open.pop_back();
        }
        if (open.empty()) return first;
        current = open.back();
    }
}

// In "<D A="1">57600</D>", lt is 0, gt is 8 and next is 14, so the value has 14 - 8 - 1 = 5 bytes.
// startAt_ stays on the "<" at 14, where atClosingTag looks next.
XmlParser2::TagResult XmlParser2::parseStartTag(XmlElement* parent, XmlElement*& element,
                                                bool& selfClosing) {
    const char* b = readBuffer_.constData();
    const qsizetype lt = findByte('<', startAt_);
    if (lt < 0) return TagResult::NoTag;
    const qsizetype gt = findByte('>', lt + 1);
    if (gt < 0) return TagResult::Broken;

    selfClosing = gt - 1 > lt && b[gt - 1] == '/';
    const qsizetype contentEnd = selfClosing ? gt - 1 : gt;
    qsizetype nameEnd = lt + 1;
    while (nameEnd < contentEnd && !isXmlSpace(b[nameEnd])) ++nameEnd;
    const int id = nameIdFromText(QByteArrayView(b + lt + 1, nameEnd - lt - 1));

    if (selfClosing) {
        element = appendElement(parent, id, {});
        startAt_ = gt + 1;
    } else {
        const qsizetype next = findByte('<', gt + 1);
        if (next < 0) return TagResult::Broken;
        const qsizetype length = next - gt - 1;
        // White space alone is stored as an empty value, so the line breaks and indentation of a
        // readable layout do not become values of parent elements.
        const bool blank = onlySpace(b + gt + 1, length);
        element = appendElement(parent, id,
                                blank ? QByteArrayView() : QByteArrayView(b + gt + 1, length));
        startAt_ = next;
    }
    parseAttributes(element, nameEnd, contentEnd);
    // Comes after the attributes, so an override can already read them along with the value.
    elementCreated(element);
    return TagResult::Built;
}

// Reads name, "=" and quoted value in turn, and stops at the first thing that does not fit;
// attributes appended before that stay.
void XmlParser2::parseAttributes(XmlElement* element, qsizetype from, qsizetype to) {
    const char* b = readBuffer_.constData();
    qsizetype i = from;
    for (;;) {
        while (i < to && isXmlSpace(b[i])) ++i;
        if (i >= to || b[i] == '/') return;
        const qsizetype nameStart = i;
        while (i < to && b[i] != '=' && !isXmlSpace(b[i])) ++i;
        const qsizetype nameStop = i;
        while (i < to && isXmlSpace(b[i])) ++i;
        if (i >= to || b[i] != '=') return;
        ++i;
        while (i < to && isXmlSpace(b[i])) ++i;
        if (i >= to || (b[i] != '"' && b[i] != '\'')) return;
        const char quote = b[i++];
        // Only the same quote character ends the value, so 'x"y' gives x"y.
        const void* close = std::memchr(b + i, quote, to - i);
        if (!close) return;
        const qsizetype valueEnd = static_cast<const char*>(close) - b;
        appendAttribute(element,
                        nameIdFromText(QByteArrayView(b + nameStart, nameStop - nameStart)),
                        QByteArrayView(b + i, valueEnd - i));
        i = valueEnd + 1;
    }
}

// Also moves startAt_ to the next "<", passing over text before it; skipClosingTag relies on that.
// When no tag follows, startAt_ stays and the next parseStartTag reports the break.
bool XmlParser2::atClosingTag() {
    const qsizetype lt = findByte('<', startAt_);
    if (lt < 0 || lt + 1 >= bufferStart_ + dwLength_) return false;
    startAt_ = lt;
    return readBuffer_.at(lt + 1) == '/';
}

bool XmlParser2::skipClosingTag() {
    const qsizetype gt = findByte('>', startAt_ + 1);
    if (gt < 0) return false;
    startAt_ = gt + 1;
    return true;
}

// Elements built so far are only detached from the document, not freed, so handles to them stay
// valid.
void XmlParser2::failParse() {
    parseFailed_ = true;
    root_ = nullptr;
    anyElement_ = true;
}

void XmlParser2::elementCreated(XmlElement*) {}

}  // namespace vs
