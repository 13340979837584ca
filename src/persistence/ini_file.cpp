/*
 * Reads an INI file into a table of sections with their entries and answers look-ups by scanning
 * that table. The constructor completes the path, chooses the reading mode and calls leseIni(),
 * which fills aIni_ through readLines() or readBlocks() and then sorts the sections. The typed
 * getters build on getString(), which puts section and key names into the same form the readers
 * stored them in. iniFileInit() shares one object per file name, so its callers see the table as
 * it was when first read.
 */
#include "persistence/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "foundation/value_text.h"

namespace vs {

namespace {

constexpr qint64 kBlockSize = 8192;
constexpr qsizetype kTokenLimit = 1024;  // a token reaching this length stops the reading

QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

// The console of the reader's syntax errors.
void consoleLine(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

QString completedPath(const QString& file) {
    QString p = file;
    // Backslashes go first, since QFileInfo on Linux would take them for part of the name. The
    // names club and club. both become club.ini, while club.opt is kept.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(p).suffix().isEmpty())
        p += p.endsWith(QLatin1Char('.')) ? QStringLiteral("ini") : QStringLiteral(".ini");
    return QFileInfo(p).absoluteFilePath();
}

// The integer a text begins with: blanks skipped, sign read, 0 without digits.
int leadingInt(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        negative = s[i++] == QLatin1Char('-');
    // Capping at 2147483648 on each digit keeps a long number from overflowing, while -2147483648
    // still comes out exactly. 99999999999 gives 2147483647, and 12abc gives 12.
    qint64 v = 0;
    for (; i < s.size() && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i)
        v = std::min<qint64>(v * 10 + (s[i].unicode() - '0'),
                             qint64(std::numeric_limits<int>::max()) + 1);
    v = negative ? -v : v;
    return static_cast<int>(
        std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

MaskenIni::MaskenIni(const QString& file, bool optional) : oIniFile_(completedPath(file)) {
    // A marker "_SECURE_" in place of the file's name (every occurrence, also in folder
    // names) selects line mode. Letter case is ignored in the match but kept in the rest
    // of the path, since Linux file names are case-sensitive.
    const QString name = fileName();
    // An empty name, as left by an empty path that became .ini, would match at every position of
    // the path.
    if (!name.isEmpty()) {
        // For /club/club.ini the marker looked for is /_SECURE_/_SECURE_.ini.
        QString marker = oIniFile_;
        marker.replace(name, QStringLiteral("_SECURE_"), Qt::CaseInsensitive);
        lLeseSicher_ = QFileInfo::exists(marker);
    }
    // The table stays empty here. A later leseIni() call on a file still missing does show the
    // error box.
    if (optional && !QFileInfo::exists(oIniFile_)) return;
    leseIni();
}

MaskenIni::~MaskenIni() = default;

QString MaskenIni::fileName() const {
    return QFileInfo(oIniFile_).completeBaseName();
}

QString MaskenIni::path() const {
    return stripDir(oIniFile_);
}

void MaskenIni::leseIni() {
    VS_SCOPE("MASKENINI:LESEINI");
    aIni_.clear();
    if (fileName().toUpper() == QStringLiteral("DUMMY")) return;
    QFile file(oIniFile_);
    if (!file.open(QIODevice::ReadOnly)) {
        zulErrorBox(pdbTxt2(99616, oIniFile_, file.errorString()), QString());
        return;
    }
    if (lLeseSicher_)
        readLines(file);
    else
        readBlocks(file);
    file.close();
    // Sections of the same name are not merged. The stable sort keeps them in file order, so
    // findSection() meets the one written first.
    std::stable_sort(aIni_.begin(), aIni_.end(),
                     [](const IniSection& a, const IniSection& b) { return a.name < b.name; });
}

void MaskenIni::readLines(QFile& file) {
    VS_TRACE(QStringLiteral("Lese ") + oIniFile_ + QStringLiteral(" auf die altmodische Tour..."));
    while (!file.atEnd()) {
        QString line = fromWin1252(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        if (line.startsWith(QLatin1Char('[')) && close > 0) {
            aIni_.append({line.mid(1, close - 1).toUpper(), {}});
            continue;
        }
        // Only the first = splits, so a=b=c gives the value b=c. Lines without a key, and entries
        // ahead of the first section, are dropped; readBlocks() instead stops with an error at an
        // entry line without =.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !aIni_.isEmpty())
            aIni_.last().entries.append({Symbol(line.left(eq)).name, line.mid(eq + 1)});
    }
}

void MaskenIni::readBlocks(QFile& file) {
    enum class State {
        Prologue,
        PrologueComment,
        Section,
        AfterSection,
        LineStart,
        Key,
        Value,
        Comment,
        End,
        Error
    };
    // State and token live outside the block loop, so a name or value may run across the border of
    // two blocks.
    State state = State::Prologue;
    QByteArray token;
    token.reserve(kTokenLimit + 2);
    QString key;
    QString reason;
    auto fail = [&](const QString& why) {
        reason = why;
        state = State::Error;
    };
    // The byte is added before the test, so 1023 bytes is the longest token that passes.
    auto append = [&](char c, const char* why) {
        token.append(c);
        if (token.size() >= kTokenLimit) fail(QString::fromLatin1(why));
    };
    // last() needs a section to exist: the Value state is reached only by way of Section, which
    // has appended one.
    auto addEntry = [&] {
        aIni_.last().entries.append({key, fromWin1252(token)});
        token.clear();
    };

    QByteArray block;
    while (state != State::Error && state != State::End &&
           !(block = file.read(kBlockSize)).isEmpty()) {
        for (qsizetype i = 0; i < block.size() && state != State::Error; ++i) {
            const char c = block[i];
            if (c == '\r') continue;
            switch (state) {
                case State::Prologue:
                    if (c == '[') {
                        token.clear();
                        state = State::Section;
                    } else if (c == ';' || c == '/') {
                        state = State::PrologueComment;
                    }
                    break;
                case State::PrologueComment:
                    if (c == '\n') state = State::Prologue;
                    break;
                case State::Section:
                    if (c == ']') {
                        aIni_.append({fromWin1252(token).toUpper(), {}});
                        token.clear();
                        state = State::AfterSection;
                    } else if (c == '\n') {
                        // A section name must close on its own line. The reason is empty, so the
                        // console shows the line naming the file and then a blank one.
                        fail(QString());
                    } else {
                        append(c, "Sektion: Puffer voll");
                    }
                    break;
                case State::AfterSection:
                    if (c == '\n') state = State::LineStart;
                    break;
                case State::LineStart:
                    if (c == ';' || c == '/') {
                        state = State::Comment;
                    } else if (c == '[') {
                        token.clear();
                        state = State::Section;
                    } else if (c != '\n' && c != ' ' && c != '\t') {
                        state = State::Key;
                        // The index is signed: at the first byte of a block it drops to -1 and the
                        // loop brings it back to 0.
                        --i;  // the byte begins the key
                    }
                    break;
                case State::Key:
                    if (c == '=') {
                        key = Symbol(fromWin1252(token)).name;
                        token.clear();
                        state = State::Value;
                    } else if (c == '\n') {
                        fail(QString());
                    } else {
                        append(c, "Key: Puffer voll");
                    }
                    break;
                case State::Value:
                    if (c == '\n') {
                        addEntry();
                        state = State::LineStart;
                    } else if (c == 26) {
                        // Byte 26 closes the value and ends the reading; what follows it in the
                        // file is ignored.
                        addEntry();
                        state = State::End;
                    } else {
                        append(c, "Wert: Puffer voll");
                    }
                    break;
                case State::Comment:
                    if (c == '\n')
                        state = State::LineStart;
                    else if (c == 26)
                        state = State::End;
                    break;
                case State::End:
                case State::Error:
                    break;
            }
        }
    }
    // Only a value can be completed by the end of the file. A section name or key cut off there is
    // dropped without a message.
    if (state == State::Value) addEntry();  // the last line needs no line break
    // Entries read before the error stay in the table; the token at hand is lost.
    if (state == State::Error) {
        consoleLine(QStringLiteral("Fehler in ") + oIniFile_);
        consoleLine(reason);
    }
}

// Expects the name in upper case already. The pointer reaches into aIni_ and holds until the next
// leseIni().
const IniSection* MaskenIni::findSection(const QString& upperName) const {
    for (const IniSection& s : aIni_)
        if (s.name == upperName) return &s;
    return nullptr;
}

QString MaskenIni::getString(const QString& section, const QString& key) const {
    const QString k = Symbol(key).name;
    const IniSection* s = findSection(rightTrimmed(section.toUpper()));
    if (!s) return {};
    for (const IniEntry& e : s->entries)
        if (e.key == k) return rightTrimmed(e.value);
    return {};
}

int MaskenIni::getInt(const QString& section, const QString& key) const {
    return leadingInt(getString(section, key));
}

bool MaskenIni::getLogic(const QString& section, const QString& key) const {
    return usual2Logic(getString(section, key));
}

QString MaskenIni::getStringUpper(const QString& section, const QString& key) const {
    return getString(section, key).toUpper();
}

QString MaskenIni::getStringDefault(const QString& section, const QString& key,
                                    const QString& defaultValue) const {
    const QString v = getString(section, key);
    return v.trimmed().isEmpty() ? defaultValue : v;
}

QString MaskenIni::getPfad(const QString& section, const QString& key) const {
    const QString v = getString(section, key);
    // An empty value stays empty, because a lone / would mean the root folder.
    if (v.isEmpty() || v.endsWith(QLatin1Char('/')) || v.endsWith(QLatin1Char('\\'))) return v;
    return v + QLatin1Char('/');
}

QString MaskenIni::getFirstSection(const QString& value) const {
    // The order is the sorted one, not the file's. Values are compared with their trailing blanks,
    // which getString() takes off.
    for (const IniSection& s : aIni_)
        for (const IniEntry& e : s.entries)
            if (e.value.compare(value, Qt::CaseInsensitive) == 0) return s.name;
    return {};
}

// Testing getFirstSection() for an empty answer would not do the same, since a section may itself
// have an empty name.
bool MaskenIni::hasString(const QString& value) const {
    for (const IniSection& s : aIni_)
        for (const IniEntry& e : s.entries)
            if (e.value.compare(value, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList MaskenIni::alleSektionsNamen() const {
    QStringList names;
    for (const IniSection& s : aIni_) names.append(s.name);
    return names;
}

QStringList MaskenIni::alleKeysNamen(const QString& section) const {
    QStringList keys;
    if (const IniSection* s = findSection(section.toUpper()))
        for (const IniEntry& e : s->entries) keys.append(e.key);
    return keys;
}

std::shared_ptr<IniFile> iniFileInit(const QString& fileName, bool optional) {
    struct Cached {
        std::shared_ptr<IniFile> kept;
        std::weak_ptr<IniFile> held;
    };
    static QHash<QString, Cached> cache;
    // The cache goes by the name as given, not the completed path, so two spellings of one file
    // can give two objects.
    const QString symbol = Symbol(fileName).name;
    auto it = cache.find(symbol);
    if (it != cache.end()) {
        if (it->kept) return it->kept;
        if (auto held = it->held.lock()) return held;
    }
    // The optional argument counts only when the object is made; a later call gets the cached
    // object whatever it passes.
    const bool opt = symbol.contains(QStringLiteral(".OPT"));
    auto ini = std::make_shared<IniFile>(fileName, optional || opt);
    // This also replaces an entry whose object has gone, so such a file is read anew.
    cache.insert(symbol, opt ? Cached{nullptr, ini} : Cached{ini, ini});
    return ini;
}

}  // namespace vs
