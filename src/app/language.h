#pragma once
// The language of the user interface: German, English or French. Each language is a
// definition class of the menus (MENUDEFINITIONSGER, ...ENG, ...FRA) with a text table of
// its numbered texts, "LB." + the class name's last three letters, which texts.h finds and
// reads (loadLanguage). Text tables are data: no code is ever loaded for a language.
//
// The registry of available languages is built on the first call and kept for the run.

#include <QList>
#include <QLocale>
#include <QString>
#include <functional>

namespace vs {

// The locale of a language code ("GER", "ENG", "FRA"), which setLanguage() makes Qt's default.
QLocale languageLocale(const QString& code);

// What the language selection needs of a language's definition class.
struct LanguageClass {
    QString className;  // "MENUDEFINITIONSGER"
    QString language;   // its symbol: "GERMAN", "ENGLISH", "FRENCH"
};

// The definition classes of the program, in the order the program lists them.
QList<LanguageClass> languageClasses();

// Where a language's text table lies, by its code ("GER"); empty when there is none. A
// language counts as available when its table is there. The default is textTablePath()
// (the program folder's table, else the built-in one), which loadLanguage() reads.
using LanguageFileLookup = std::function<QString(const QString& code)>;
void setLanguageFileLookup(LanguageFileLookup lookup);  // empty restores the default

// LANGUAGEFILE: the text table of a definition class.
QString languageFile(const LanguageClass& language);

// APP:SETLANGUAGE: makes the language of that symbol current; when it is not available
// or its table cannot be read, English, else any other available language. A table is
// read once and kept for the run. When no language can be used, tells the user and ends
// the program (zulQuit) and answers FALSE: the caller then stops at once.
bool setLanguage(const QString& symbol);

// The symbols of the available languages, German first, then by class name.
QStringList availableLanguages();
// The current language's symbol; empty before the first setLanguage().
QString currentLanguageSymbol();

// Forgets the registry, the current language and the lookup (a new run, for tests).
void resetLanguages();

}  // namespace vs
