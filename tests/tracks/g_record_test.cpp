#include "tracks/g_record.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace vs {
namespace {

const QStringList kFile{
    QStringLiteral("AXQM 1.8.067"),
    QStringLiteral("HFDTE150623"),
    QStringLiteral("HFPLTPILOT:Jo Muster"),
    QStringLiteral("B1200004730000N00815000EA0123401250"),
    QStringLiteral("B1200014730010N00815020EA0123501251"),
    QStringLiteral("B1200024730020N00815040EA0123601252"),
    QStringLiteral("LXQM"),
    QStringLiteral("L Volatiscriptor 1.8.067"),
};

QString crlfText(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

TEST(GRecordTest, FourLinesOfHexDigits) {
    const QRegularExpression form(QStringLiteral("^G[0-9A-F]{32}$"));
    for (const QString& text : {QString(), crlfText(kFile), QStringLiteral("B\xe4\xf6\xfc")}) {
        const QStringList g = makeGRecords(text);
        ASSERT_EQ(g.size(), 4);
        for (const QString& line : g)
            EXPECT_TRUE(form.match(line).hasMatch()) << line.toStdString();
    }
}

TEST(GRecordTest, WhatDoesNotCount) {
    const QStringList base = makeGRecords(crlfText(kFile));

    // F, E, K and L lines, trailing blanks, empty lines and line ends do not count.
    QStringList other = kFile;
    other.insert(4, QStringLiteral("F120001041523"));
    other.insert(6, QStringLiteral("E120002PEV"));
    other.insert(2, QStringLiteral("K120003090"));
    other.removeAll(QStringLiteral("LXQM"));
    other.append(QStringLiteral("LXSX;changed"));
    other[3] += QStringLiteral("   ");
    EXPECT_EQ(makeGRecords(other.join(QStringLiteral("\n\n")) + QStringLiteral("\r\n\r\n")), base);
    EXPECT_EQ(makeGRecords(other), base);
    EXPECT_EQ(makeGRecords(kFile), base);

    // Anything else does: a changed digit, a leading blank, two lines swapped.
    QStringList changed = kFile;
    changed[4][20] = QLatin1Char('3');
    EXPECT_NE(makeGRecords(changed), base);
    changed = kFile;
    changed[1].prepend(QLatin1Char(' '));
    EXPECT_NE(makeGRecords(changed), base);
    changed = kFile;
    changed.swapItemsAt(3, 5);
    EXPECT_NE(makeGRecords(changed), base);
    EXPECT_NE(makeGRecords(QString()), base);
}

TEST(GRecordTest, AGivenPrefixListReplacesTheDefault) {
    const QStringList onlyB{QStringLiteral("B")};
    const QStringList base = makeGRecords(kFile, onlyB);
    QStringList changed = kFile;
    changed[3] = QStringLiteral("B9999994700000N00800000EA0000000000");
    EXPECT_EQ(makeGRecords(changed, onlyB), base);  // B records no longer count
    changed = kFile;
    changed[6] = QStringLiteral("LXQM changed");
    EXPECT_NE(makeGRecords(changed, onlyB), base);  // L lines do
    EXPECT_NE(base, makeGRecords(kFile));
}

}  // namespace
}  // namespace vs
