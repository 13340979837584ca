/*
 * Holds the one current text table and its language code for the whole program, and builds display
 * texts from it by number. loadLanguage() finds, reads and installs a table, while
 * setCurrentTexts() installs one that was read elsewhere. Lookups pass through rawText(), and the
 * pdbTxt family adds line-end conversion and placeholders on top. Before a table is installed,
 * each number yields its placeholder text.
 */
#include "foundation/texts.h"

#include <QFile>

#include "foundation/paths.h"

namespace vs {

namespace {
TextTable& currentTable() {
    static TextTable table;
    return table;
}
QString gLanguage;

// A missing number 123 shows as "T123$"; an entry that exists but is empty stays empty.
QString rawText(int number) {
    if (currentTable().contains(number)) return currentTable().value(number);
    return QLatin1Char('T') + QString::number(number) + QLatin1Char('$');
}
}  // namespace

bool TextTable::load(const QString& path) {
    QFile f(path);
    // A failed open returns before the old entries are cleared.
    if (!f.open(QIODevice::ReadOnly)) return false;
    loadFromText(QString::fromUtf8(f.readAll()));
    return true;
}

void TextTable::loadFromText(const QString& text) {
    texts_.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Skips lines without a tab or with nothing before it. Only the first tab separates, later
        // ones belong to the text.
        if (tab <= 0) continue;
        bool ok = false;
        const int number = line.left(tab).trimmed().toInt(&ok);
        if (!ok || number <= 0) continue;
        QString value = line.mid(tab + 1);
        value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        // When a number occurs twice, the later line wins.
        texts_.insert(number, value);
    }
}

QString textTablePath(const QString& languageCode) {
    const QString name = QStringLiteral("LB.") + languageCode.toUpper();
    const QString beside = programFolder() + name;
    if (QFile::exists(beside)) return beside;
    const QString builtIn = QStringLiteral(":/lang/") + name;
    if (QFile::exists(builtIn)) return builtIn;
    return {};
}

bool loadLanguage(const QString& languageCode) {
    const QString path = textTablePath(languageCode);
    // Read into a local table first, so a failure leaves the current texts and language as they
    // were.
    TextTable table;
    if (path.isEmpty() || !table.load(path)) return false;
    currentTable() = table;
    gLanguage = languageCode.toUpper();
    return true;
}

// Leaves the language code unchanged, unlike the overload below.
void setCurrentTexts(const TextTable& table) { currentTable() = table; }
void setCurrentTexts(const TextTable& table, const QString& languageCode) {
    currentTable() = table;
    gLanguage = languageCode.toUpper();
}
const TextTable& currentTexts() { return currentTable(); }
QString currentLanguage() { return gLanguage; }

QString pdbTxt(int number) {
    QString text = rawText(number);
    // Cuts only blanks at the end; leading blanks and other white space stay.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
    text.truncate(end);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

QString pdbTxt1(int number, const QString& text1) {
    return pdbTxt(number).replace(QStringLiteral("%1"), text1);
}

QString pdbTxt2(int number, const QString& text1, const QString& text2) {
    // "%2" is searched after text1 has been put in, so the search covers the inserted text as
    // well.
    return pdbTxt1(number, text1).replace(QStringLiteral("%2"), text2);
}

QString pdbTxt3(int number, const QString& text1, const QString& text2, const QString& text3) {
    return pdbTxt2(number, text1, text2).replace(QStringLiteral("%3"), text3);
}

QString properPdbTxt(int number) {
    // Starts from the raw text, so trailing blanks and plain "\n" line breaks are kept here.
    QString text = rawText(number);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QString fluegeVerarbeitet() {
    return QLatin1Char(' ') + pdbTxt(10045) + QLatin1Char(' ') + pdbTxt(10042);
}

QString fluegeVerarbeitet(qsizetype count) {
    // Exactly 1 has a wording of its own with the count as "%1"; 0 and the rest put the count
    // before the general words, which bring their own leading blank.
    return count == 1 ? pdbTxt1(98904, QString::number(count)) : QString::number(count) + fluegeVerarbeitet();
}

}  // namespace vs
