#include "app/language.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"

namespace vs {

namespace {

struct Entry {
    LanguageClass definition;
    // The table once read; it stays for the run, so switching back reads nothing.
    std::optional<TextTable> table;
};

struct State {
    bool built = false;
    QList<Entry> registry;
    QString current;
    LanguageFileLookup lookup;
};

State& state() {
    static State s;
    return s;
}

void buildRegistry() {
    State& s = state();
    s.built = true;
    for (const LanguageClass& c : languageClasses()) {
        const QString file = languageFile(c);
        if (!file.isEmpty() && QFileInfo::exists(file)) s.registry.append(Entry{c, std::nullopt});
    }
    auto key = [](const Entry& e) {
        return (e.definition.language == QLatin1String("GERMAN") ? QLatin1Char('0')
                                                                 : QLatin1Char('1')) +
               e.definition.className;
    };
    std::stable_sort(s.registry.begin(), s.registry.end(),
                     [&key](const Entry& a, const Entry& b) { return key(a) < key(b); });
}

Entry* findLanguage(const QString& symbol) {
    for (Entry& e : state().registry)
        if (e.definition.language == symbol) return &e;
    return nullptr;
}

}  // namespace

QList<LanguageClass> languageClasses() {
    return {
        {QStringLiteral("MENUDEFINITIONSENG"), QStringLiteral("ENGLISH")},
        {QStringLiteral("MENUDEFINITIONSFRA"), QStringLiteral("FRENCH")},
        {QStringLiteral("MENUDEFINITIONSGER"), QStringLiteral("GERMAN")},
    };
}

void setLanguageFileLookup(LanguageFileLookup lookup) {
    state().lookup = std::move(lookup);
}

QString languageFile(const LanguageClass& language) {
    const QString code = language.className.right(3).toUpper();
    return state().lookup ? state().lookup(code) : textTablePath(code);
}

// Reads the language's table once and makes it current; FALSE when it cannot be read.
bool makeCurrent(Entry& entry) {
    const QString code = entry.definition.className.right(3).toUpper();
    if (!entry.table) {
        TextTable table;
        if (!table.load(languageFile(entry.definition))) return false;
        entry.table = table;
    }
    setCurrentTexts(*entry.table, code);
    state().current = entry.definition.language;
    return true;
}

bool setLanguage(const QString& symbol) {
    VS_SCOPE("APP:SETLANGUAGE");
    State& s = state();
    if (!s.built) buildRegistry();
    const QString requested = symbol.toUpper();
    // The requested language, else English, else any other that is there: the program
    // ends only when no language at all can be used.
    QStringList candidates{requested, QStringLiteral("ENGLISH")};
    for (const Entry& e : s.registry) candidates << e.definition.language;
    candidates.removeDuplicates();
    QString lookedFor = requested;
    bool failed = true;
    for (const QString& candidate : candidates) {
        lookedFor = candidate;
        Entry* entry = findLanguage(candidate);
        if (!entry) continue;
        if (makeCurrent(*entry)) {
            failed = false;
            break;
        }
    }
    VS_TRACE(requested, lookedFor, failed);
    if (!failed) return true;
    zulErrorBox(QStringLiteral("Language ") + requested + QLatin1Char('(') + lookedFor +
                    QStringLiteral(") could not be loaded, programm will be terminated."),
                QStringLiteral("VSR system"));
    zulQuit();
    return false;
}

QStringList availableLanguages() {
    if (!state().built) buildRegistry();
    QStringList list;
    for (const Entry& e : state().registry) list << e.definition.language;
    return list;
}

QString currentLanguageSymbol() {
    return state().current;
}

void resetLanguages() {
    state() = State();
}

}  // namespace vs
