#include "ui/menus/menu_definitions.h"

#include <QHash>

#include "app/language.h"
#include "foundation/texts.h"
#include "ui/menus/menu_object.h"
#include "ui/time_edit.h"

namespace vs {

namespace {

// The definitions of each class, made once and kept for the run.
QHash<QString, std::shared_ptr<MenuDefinitions>>& objects() {
    static QHash<QString, std::shared_ptr<MenuDefinitions>> table;
    return table;
}

const MenuDefinitions* objectOf(const QString& className) {
    auto& table = objects();
    auto it = table.find(className);
    if (it == table.end()) {
        std::unique_ptr<MenuDefinitions> made = createMenuDefinitions(className);
        if (!made) return nullptr;
        it = table.insert(className, std::shared_ptr<MenuDefinitions>(std::move(made)));
    }
    return it->get();
}

const MenuDefinitions* definitionsOfLanguage(const QString& symbol) {
    for (const LanguageClass& c : languageClasses())
        if (c.language == symbol) return objectOf(c.className);
    return nullptr;
}

QString ownLine(const QString& head, const QString& symbol, const QString& flag, const QString& tip) {
    return head + symbol + QStringLiteral("||") + flag + QLatin1Char('|') + tip + QStringLiteral("\r\n");
}

}  // namespace

MenuDefinitions::~MenuDefinitions() = default;

QString MenuDefinitions::languageFile() const {
    return vs::languageFile({asString(), language()});
}

QString MenuDefinitions::flagField(unsigned toolPosition) const {
    return QStringLiteral("1;bmpFlag") + asString().right(3) + QLatin1Char(';') + QString::number(toolPosition);
}

QString MenuDefinitions::ownMainMenuItemDefinition(unsigned) const {
    return {};
}

QString MenuDefinitions::getLanguageBlock(unsigned base, const QString& indent) {
    QString block;
    unsigned row = 0;
    for (const MenuDefinitions* definitions : languageTable())
        block += indent + QStringLiteral("--> ") + definitions->ownMainMenuItemDefinition(base + ++row);
    return block;
}

QString MenuDefinitionsGer::ownMainMenuItemDefinition(unsigned toolPosition) const {
    return ownLine(QStringLiteral("Deutsch|Switch2German|"), language(), flagField(toolPosition),
                   QStringLiteral("auf deutsch umschalten"));
}

QString MenuDefinitionsEng::ownMainMenuItemDefinition(unsigned toolPosition) const {
    return ownLine(QStringLiteral("English|Switch2English|"), language(), flagField(toolPosition),
                   QStringLiteral("switch to english mode"));
}

QString MenuDefinitionsFra::ownMainMenuItemDefinition(unsigned toolPosition) const {
    return ownLine(QStringLiteral("Français|Switch2French|"), language(), flagField(toolPosition),
                   QStringLiteral("passer en français"));
}

QStringList MenuDefinitions::compassDirections() const {
    QStringList list;
    for (int k = 0; k < 16; ++k) list << pdbTxt(40450 + k);
    return list;
}

QList<SortDirectionRow> MenuDefinitions::sortDirections() const {
    return sortDirectionList();
}

QList<TimeZoneValue> MenuDefinitions::timeZones() const {
    static const struct {
        const char* suffix;
        double offset;
    } rows[] = {
        {" (GMT+1)", 1},      {" (GMT+1)", 1},  {" (GMT+1)", 1},  {" (GMT+1)", 1},  {" (GMT+1)", 1},
        {" (GMT+1)", 1},      {" (GMT+1)", 1},  {" (GMT-1)", -1}, {" (GMT+0)", 0},  {" (GMT+0)", 0},
        {" (GMT+0)", 0},      {" (GMT+2)", 2},  {" (GMT+2)", 2},  {" (GMT+2)", 2},  {" (GMT+2)", 2},
        {" (GMT+2)", 2},      {" (GMT+2)", 2},  {" (GMT+1)", 1},  {" (GMT+1)", 1},  {" (GMT+0)", 0},
        {" (GMT+2)", 2},      {" (GMT+2)", 2},  {" (GMT+3)", 3},  {" (GMT+3)", 3},  {" (GMT+8)", 8},
        {" (GMT+10)", 10},    {" (GMT+9½)", 9.5}, {" (GMT-4½)", -4.5}, {" (GMT-3)", -3}, {" (GMT-5)", -5},
        {" (GMT-4)", -4},     {" (GMT+5½)", 5.5}, {" (GMT+4½)", 4.5}, {" (GMT+3½)", 3.5}, {" (GMT+8)", 8},
        {" (GMT+7)", 7},      {" (GMT+9)", 9},  {" (GMT-10)", -10}, {" (GMT-12)", -12},
    };
    QList<TimeZoneValue> list;
    int number = 40210;
    for (const auto& row : rows) list.append({pdbTxt(number++) + QString::fromUtf8(row.suffix), row.offset});
    return list;
}

QList<CountryCodeValueRow> MenuDefinitions::countryCodes() const {
    return countryCodeValues(false);
}

QList<CountryCodeValueRow> MenuDefinitionsGer::countryCodes() const {
    return countryCodeValues(true);
}

std::unique_ptr<MenuDefinitions> createMenuDefinitions(const QString& className) {
    const QString name = className.toUpper();
    if (name == QLatin1String("MENUDEFINITIONSGER")) return std::make_unique<MenuDefinitionsGer>();
    if (name == QLatin1String("MENUDEFINITIONSENG")) return std::make_unique<MenuDefinitionsEng>();
    if (name == QLatin1String("MENUDEFINITIONSFRA")) return std::make_unique<MenuDefinitionsFra>();
    return nullptr;
}

QList<const MenuDefinitions*> languageTable() {
    QList<const MenuDefinitions*> table;
    for (const QString& symbol : availableLanguages())
        if (const MenuDefinitions* definitions = definitionsOfLanguage(symbol)) table.append(definitions);
    return table;
}

const MenuDefinitions* currentMenuDefinitions() {
    const QString symbol = currentLanguageSymbol();
    return symbol.isEmpty() ? nullptr : definitionsOfLanguage(symbol);
}

bool switchLanguage(const QString& symbol) {
    const MenuDefinitions* current = currentMenuDefinitions();
    if (current && current->language() == symbol.toUpper()) return false;
    if (!setLanguage(symbol)) return false;
    publishTimeZones();
    return true;
}

void refreshLanguageLines(MyVoMenu& menu) {
    const MenuDefinitions* current = currentMenuDefinitions();
    for (const MenuDefinitions* definitions : languageTable()) {
        menu.setActive(definitions->language(), false);
        if (definitions != current) menu.setActive(definitions->language(), true);
    }
}

void publishTimeZones() {
    QList<TimeZoneEntry> zones;
    if (const MenuDefinitions* definitions = currentMenuDefinitions())
        for (const TimeZoneValue& zone : definitions->timeZones()) zones.append({zone.label, zone.offset});
    SleTime::setTimeZoneList(zones);
}

}  // namespace vs
