#include <gtest/gtest.h>

#include <functional>

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "foundation/texts.h"

namespace vs {
namespace {

// The source text with comments blanked out (line breaks kept, so line numbers stay),
// and string and character literals kept but never mistaken for code.
QString withoutComments(const QString& s) {
    QString out = s;
    const qsizetype n = s.size();
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != QLatin1Char('\n')) out[k] = QLatin1Char(' ');
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        const QChar previous = i > 0 ? s[i - 1] : QChar(QLatin1Char(' '));
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
            blank(i, end < 0 ? n : end);
            i = end < 0 ? n : end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            blank(i, end < 0 ? n : end + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') &&
                   (!(previous.isLetterOrNumber() || previous == QLatin1Char('_')) ||
                    QStringLiteral("8LuU").contains(previous))) {  // R"(...)", also u8R, LR, uR, UR
            const qsizetype open = s.indexOf(QLatin1Char('('), i + 2);
            if (open < 0) break;
            const QString close = QLatin1Char(')') + s.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = s.indexOf(close, open);
            i = end < 0 ? n : end + close.size();
        } else if (c == QLatin1Char('"') ||
                   // A quote right after a digit or letter separates digits (10'000).
                   (c == QLatin1Char('\'') && !previous.isLetterOrNumber())) {
            qsizetype k = i + 1;
            while (k < n && s[k] != c && s[k] != QLatin1Char('\n')) k += s[k] == QLatin1Char('\\') ? 2 : 1;
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The first argument of the call whose opening bracket ends at `from`.
QString firstArgument(const QString& s, qsizetype from) {
    int depth = 0;
    for (qsizetype k = from; k < s.size(); ++k) {
        const QChar c = s[k];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (depth-- == 0) return s.mid(from, k - from);
        } else if (c == QLatin1Char(',') && depth == 0) {
            return s.mid(from, k - from);
        }
    }
    return {};
}

struct SourceFile {
    QString path;
    QString code;
    QHash<QString, int> constants;  // named integer constants it defines
};

struct Sources {
    QList<SourceFile> files;
    QHash<QString, QSet<int>> everyConstant;
};

Sources readSources() {
    Sources sources;
    const QString root = QStringLiteral(VS_SOURCE_DIR);
    const QRegularExpression constant(
        QStringLiteral(R"(\b(?:constexpr|const)\s+(?:int|qint32|int32_t)\s+(\w+)\s*=\s*(\d+)\s*;)"));
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << path.toStdString();
            continue;
        }
        SourceFile file{path.mid(root.size() + 1), withoutComments(QString::fromUtf8(f.readAll())), {}};
        for (const auto& m : constant.globalMatch(file.code)) {
            file.constants.insert(m.captured(1), m.captured(2).toInt());
            sources.everyConstant[m.captured(1)].insert(m.captured(2).toInt());
        }
        sources.files.append(file);
    }
    return sources;
}

// Every number the calls matched by `callsOf(file)` pass as first argument that one of the
// three tables lacks, with where it is passed; `checked` counts the numbers read.
QString missingNumbers(const Sources& sources, const std::function<QRegularExpression(const SourceFile&)>& callsOf,
                       const QMap<int, const char*>& allowed, int& checked) {
    TextTable ger, eng, fra;
    if (!ger.load(textTablePath(QStringLiteral("GER"))) || !eng.load(textTablePath(QStringLiteral("ENG"))) ||
        !fra.load(textTablePath(QStringLiteral("FRA"))))
        return QStringLiteral("the language tables could not be read\n");

    // Each alternative of the argument (a ? b : c) counts with its leading literal or named
    // constant; what follows it (an offset, a call) is beyond what can be read here.
    const QRegularExpression splitter(QStringLiteral(R"([?:])"));
    const QRegularExpression leading(QStringLiteral(R"(^[\s(]*(?:(\d+)|([A-Za-z_]\w*))\b(?!\s*(?:\(|\[|##|\.|->)))"));
    QMap<int, QStringList> missing;
    checked = 0;
    for (const SourceFile& file : sources.files) {
        for (const auto& m : callsOf(file).globalMatch(file.code)) {
            QString argument = firstArgument(file.code, m.capturedEnd());
            argument.replace(QStringLiteral("::"), QStringLiteral("##"));  // no alternative there
            for (const QString& part : argument.split(splitter)) {
                const auto lead = leading.match(part);
                if (!lead.hasMatch()) continue;
                int number = 0;
                if (!lead.captured(1).isEmpty()) {
                    number = lead.captured(1).toInt();
                } else if (file.constants.contains(lead.captured(2))) {
                    number = file.constants.value(lead.captured(2));
                } else if (sources.everyConstant.value(lead.captured(2)).size() == 1) {
                    number = *sources.everyConstant.value(lead.captured(2)).cbegin();
                } else {
                    continue;  // a variable: its values are not in the text
                }
                ++checked;
                if (allowed.contains(number)) continue;
                QString lacking;
                if (!ger.contains(number)) lacking += QStringLiteral(" GER");
                if (!eng.contains(number)) lacking += QStringLiteral(" ENG");
                if (!fra.contains(number)) lacking += QStringLiteral(" FRA");
                if (lacking.isEmpty()) continue;
                const int line = static_cast<int>(file.code.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
                missing[number].append(file.path + QLatin1Char(':') + QString::number(line) + QStringLiteral(" (not in") +
                                       lacking + QLatin1Char(')'));
            }
        }
    }
    QString report;
    for (auto m = missing.cbegin(); m != missing.cend(); ++m)
        report += QString::number(m.key()) + QStringLiteral(": ") + m.value().join(QStringLiteral(", ")) +
                  QLatin1Char('\n');
    return report;
}

TEST(LanguageTablesTest, EveryTextNumberOfTheSourcesIsInEveryTable) {
    // Numbers passed on purpose although no table holds them, with the reason.
    const QMap<int, const char*> allowed = {
        {10000, "base of the month names: 10000 + month"},
    };
    const Sources sources = readSources();
    ASSERT_GT(sources.files.size(), 100) << "sources not found under " << VS_SOURCE_DIR;
    const QRegularExpression call(QStringLiteral(R"(\b(?:pdbTxt[0-9]?|properPdbTxt)\s*\()"));
    int checked = 0;
    const QString report = missingNumbers(sources, [&](const SourceFile&) { return call; }, allowed, checked);
    EXPECT_GT(checked, 500);
    EXPECT_TRUE(report.isEmpty()) << "text numbers used but missing:\n" << report.toStdString();
}

// The forms fall back to their German wording where a table lacks the number, so a missing
// number shows German to every pilot: each must be in all three tables as well.
TEST(LanguageTablesTest, EveryNumberOfTheFormTextsIsInEveryTable) {
    const QMap<int, const char*> allowed = {
        {13620, "base of the map content choices: 13620 + choice 1 to 6"},
    };
    const Sources sources = readSources();
    ASSERT_GT(sources.files.size(), 100) << "sources not found under " << VS_SOURCE_DIR;
    // A file's own helpers that hand their number on (a label maker, a row adder) count too.
    const QRegularExpression helper(QStringLiteral(
        R"(\b(\w+)\s*=\s*\[[^\]]*\]\s*\(\s*int\s+(\w+)\s*,[^)]*\)\s*\{[^}]*\b(?:formText|textOr)\s*\(\s*\2\b)"));
    auto callsOf = [&](const SourceFile& file) {
        QStringList names = {QStringLiteral("formText"), QStringLiteral("textOr")};
        for (const auto& m : helper.globalMatch(file.code)) names.append(m.captured(1));
        return QRegularExpression(QStringLiteral(R"((?<![.>])\b(?:)") + names.join(QLatin1Char('|')) +
                                  QStringLiteral(R"()\s*\()"));
    };
    int checked = 0;
    const QString report = missingNumbers(sources, callsOf, allowed, checked);
    EXPECT_GT(checked, 150);
    EXPECT_TRUE(report.isEmpty()) << "form text numbers missing:\n" << report.toStdString();
}

}  // namespace
// One number, one text: a number listed twice shows one of two messages in the other's place.
TEST(LanguageTablesTest, EveryNumberStandsOnceInEachTable) {
    for (const QString& lang : {QStringLiteral("GER"), QStringLiteral("ENG"), QStringLiteral("FRA")}) {
        QFile table(textTablePath(lang));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << lang.toStdString();
        QMap<QByteArray, int> seen;
        QByteArrayList twice;
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QByteArray number = line.left(line.indexOf('\t'));
            if (number.isEmpty() || line.indexOf('\t') < 0) continue;
            if (++seen[number] == 2) twice << number;
        }
        EXPECT_TRUE(twice.isEmpty()) << lang.toStdString() << ": " << twice.join(' ').toStdString();
    }
}

}  // namespace vs
