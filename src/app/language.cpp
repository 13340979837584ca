#include "app/language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <algorithm>
#include <optional>

#include "app/startup_tables.h"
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

// Qt's own buttons and dialogs ("Cancel", the file dialogs) speak the program's language, and
// dates, months and numbers that Qt writes (a file dialog's dates, a calendar) follow it too.
// Every window then hears of the switch by Qt's LanguageChange event, posted to each one, so
// windows already open follow it: Qt sends it when its translations change, and here when
// they do not (English, or no translations installed).
void installQtTranslations(const QString& code) {
    QLocale::setDefault(languageLocale(code));
    static QTranslator* installed = nullptr;
    if (!QCoreApplication::instance()) return;
    bool told = false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
        told = true;
    }
    const QString locale = code == QLatin1String("GER")   ? QStringLiteral("de")
                           : code == QLatin1String("FRA") ? QStringLiteral("fr")
                                                          : QString();
    if (!locale.isEmpty()) {
        auto translator = std::make_unique<QTranslator>();
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (translator->load(QStringLiteral("qtbase_") + locale, folder) &&
            QCoreApplication::installTranslator(translator.get())) {
            installed = translator.release();
            told = true;
        } else {
            VS_TRACE(QStringLiteral("no Qt translations: ") + folder + QStringLiteral("/qtbase_") + locale);
        }
    }
    if (!told) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    }
}

}  // namespace

QLocale languageLocale(const QString& code) {
    const QString c = code.toUpper();
    if (c == QLatin1String("GER")) return QLocale(QLocale::German, QLocale::Germany);
    if (c == QLatin1String("FRA")) return QLocale(QLocale::French, QLocale::France);
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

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
    // The tables named in the language are renamed before the windows hear of the switch,
    // which they answer by naming their controls from them.
    setupSortDirections();
    installQtTranslations(code);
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
