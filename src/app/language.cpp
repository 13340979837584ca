#include "app/language.h"

#include <QFileInfo>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "foundation/trace.h"

namespace vs {

namespace {

struct Entry {
    LanguageClass definition;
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
        if (!file.isEmpty() && QFileInfo::exists(file)) s.registry.append(Entry{c});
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

bool setLanguage(const QString& symbol) {
    VS_SCOPE("APP:SETLANGUAGE");
    State& s = state();
    if (!s.built) buildRegistry();
    const QString requested = symbol.toUpper();
    QString lookedFor = requested;
    Entry* entry = findLanguage(lookedFor);
    if (!entry) {
        lookedFor = QStringLiteral("ENGLISH");
        entry = findLanguage(lookedFor);
    }
    // The table is read through texts.h, which then knows the current language's code.
    const bool failed =
        entry == nullptr || !loadLanguage(entry->definition.className.right(3).toUpper());
    if (!failed) s.current = entry->definition.language;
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
