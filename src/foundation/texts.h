#pragma once
// Numbered texts of the current language, read from the text tables "LB.<code>"
// (one "number<TAB>text" per line, UTF-8, "\n" for a line break).

#include <QHash>
#include <QString>

namespace vs {

class TextTable {
public:
    bool load(const QString& path);  // FALSE when the file cannot be read
    void loadFromText(const QString& text);
    bool contains(int number) const { return texts_.contains(number); }
    QString value(int number) const { return texts_.value(number); }
    int size() const { return static_cast<int>(texts_.size()); }

private:
    QHash<int, QString> texts_;
};

// The text table of a language code ("GER", "ENG", "FRA"): the program folder's
// "LB.<code>" when present, else the built-in one. Empty path when neither exists.
QString textTablePath(const QString& languageCode);
// Loads the language's table as the current one; FALSE when there is none.
bool loadLanguage(const QString& languageCode);
void setCurrentTexts(const TextTable& table);
// Makes an already read table current as the language of that code.
void setCurrentTexts(const TextTable& table, const QString& languageCode);
const TextTable& currentTexts();
QString currentLanguage();

QString pdbTxt(int number);
QString pdbTxt1(int number, const QString& text1);
QString pdbTxt2(int number, const QString& text1, const QString& text2);
QString pdbTxt3(int number, const QString& text1, const QString& text2, const QString& text3);
QString properPdbTxt(int number);
QString fluegeVerarbeitet();
// "1 flight processed", "3 flights processed": the count and its words, in number with it.
QString fluegeVerarbeitet(qsizetype count);

}  // namespace vs
