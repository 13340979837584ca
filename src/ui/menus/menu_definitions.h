#pragma once
// MENUDEFINITIONS: per language, the description texts of the main menu and of every
// context menu, and the value lists whose texts depend on the language. The texts are
// built anew on every request from literal pieces and numbered texts of the current
// language, so the same object gives the captions of whatever language is loaded.
//
// One object per available language (app/language.h decides which are available); the
// current one answers currentMenuDefinitions(). The German object differs only in its
// country names; each language has its own line in the main menu's language list.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/startup_tables.h"

namespace vs {

class MyVoMenu;

// A time zone of the value list: its label and its UTC offset in hours.
struct TimeZoneValue {
    QString label;
    double offset = 0;
};

class MenuDefinitions {
public:
    virtual ~MenuDefinitions();

    // The class name, "MENUDEFINITIONSGER".
    virtual QString asString() const { return QStringLiteral("MENUDEFINITIONS"); }
    // The language symbol: "GERMAN", "ENGLISH", "FRENCH".
    virtual QString language() const { return QStringLiteral("ENGLISH"); }
    // The language's text table.
    QString languageFile() const;

    QString mainMenu() const;
    QString flightListMenu() const;
    QString locationMenu() const;
    QString locationMenuLocationDialog() const;
    QString locationMenuCommDialog() const;
    QString routeMenu() const;
    QString trackpointMenu() const;
    QString overlayMenu() const;
    QString sync3Menu() const;
    QString referenceMenu() const;

    // The sixteen compass points clockwise from north.
    QStringList compassDirections() const;
    QList<SortDirectionRow> sortDirections() const;
    QList<TimeZoneValue> timeZones() const;
    virtual QList<CountryCodeValueRow> countryCodes() const;

    // The language's own line of the main menu's language list, with its toolbar place;
    // empty in the base.
    virtual QString ownMainMenuItemDefinition(unsigned toolPosition) const;
    // indent + "--> " + each available language's own line, toolbar places base + 1, ...
    static QString getLanguageBlock(unsigned base, const QString& indent);

protected:
    // "1;bmpFlag" + the class name's last three letters + ";" + the tool position.
    QString flagField(unsigned toolPosition) const;
};

class MenuDefinitionsGer : public MenuDefinitions {
public:
    QString asString() const override { return QStringLiteral("MENUDEFINITIONSGER"); }
    QString language() const override { return QStringLiteral("GERMAN"); }
    QList<CountryCodeValueRow> countryCodes() const override;
    QString ownMainMenuItemDefinition(unsigned toolPosition) const override;
};

class MenuDefinitionsEng : public MenuDefinitions {
public:
    QString asString() const override { return QStringLiteral("MENUDEFINITIONSENG"); }
    QString ownMainMenuItemDefinition(unsigned toolPosition) const override;
};

class MenuDefinitionsFra : public MenuDefinitions {
public:
    QString asString() const override { return QStringLiteral("MENUDEFINITIONSFRA"); }
    QString language() const override { return QStringLiteral("FRENCH"); }
    QString ownMainMenuItemDefinition(unsigned toolPosition) const override;
};

// The definitions of a class name ("MENUDEFINITIONSFRA"); null for an unknown name.
std::unique_ptr<MenuDefinitions> createMenuDefinitions(const QString& className);

// LANGUAGETABLE: the definitions of every available language, German first; the objects
// live for the run.
QList<const MenuDefinitions*> languageTable();
// CURRENTMENUDEFINITIONS: those of the current language; null before the first language
// selection.
const MenuDefinitions* currentMenuDefinitions();

// SWITCH2GERMAN, SWITCH2ENGLISH, SWITCH2FRENCH: makes the language of the symbol current.
// FALSE when it already is (nothing happens) or when no language could be loaded (the
// program is ending then); the caller then refreshes its constant tables, the settings'
// language, its panes and its menu.
bool switchLanguage(const QString& symbol);

// Greys the current language's line of a main menu and enables the other languages'.
void refreshLanguageLines(MyVoMenu& menu);

// Gives the time-edit controls the time zones of the current language.
void publishTimeZones();

}  // namespace vs
