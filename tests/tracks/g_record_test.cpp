#include "tracks/g_record.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "foundation/codec.h"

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

// A file as the program writes it: its text signed, then written as Windows-1252 bytes.
QByteArray signedFile(const QString& text) {
    QString whole = text;
    for (const QString& g : makeGRecords(text)) whole += g + QStringLiteral("\r\n");
    return toWin1252(whole);
}

// The bytes of a file are what is signed and what is checked: letters an instrument sent in
// UTF-8 (kept as their bytes, one character each) hold as Windows-1252 letters do; any byte
// changed fails, also where the letters read the same (the file saved again as UTF-8) or where
// both letters lack a Windows-1252 code.
TEST(GRecordTest, TheCheckReadsTheBytesTheSignatureWasTakenOver) {
    const QString utf8Crew = fromWin1252("HFCM2CREW2:\xC5\x81\xC3\xB3" "d\xC5\xBA \xC3\x81 \xC4\x8D \xD0\x90");
    const QString ansiCrew = QStringLiteral("HFCM2CREW2:J\u00FCrg M\u00E4der");
    for (const QString& crew : {utf8Crew, ansiCrew}) {
        QStringList lines = kFile;
        lines.insert(3, crew);
        const QByteArray file = signedFile(crlfText(lines));
        SCOPED_TRACE(file.left(80).toStdString());
        EXPECT_TRUE(gRecordHolds(file));
        EXPECT_TRUE(gRecordHolds(file.left(file.indexOf("\r\nG") + 2) + QByteArray("LXQM late note\r\n") +
                                 file.mid(file.indexOf("\r\nG") + 2)))
            << "an L line counts for nothing";
        QByteArray changed = file;
        changed[changed.indexOf("B1200014730010N") + 20] = '9';
        EXPECT_FALSE(gRecordHolds(changed));
        EXPECT_FALSE(gRecordHolds("\xEF\xBB\xBF" + file)) << "a mark put before the A record";
    }
    // Saved again as UTF-8, the Windows-1252 letters read the same but are other bytes.
    QStringList lines = kFile;
    lines.insert(3, ansiCrew);
    const QString text = crlfText(lines);
    QByteArray resaved = text.toUtf8();
    for (const QString& g : makeGRecords(text)) resaved += g.toLatin1() + "\r\n";
    EXPECT_FALSE(gRecordHolds(resaved));
    // Two letters without a Windows-1252 code: the one written is not the other.
    lines = kFile;
    lines.insert(3, QStringLiteral("HFCM2CREW2:\u0416"));
    const QByteArray withZhe = signedFile(crlfText(lines));
    QByteArray withYa = withZhe;
    withYa.replace("CREW2:?", "CREW2:\xD0\xAF");
    EXPECT_TRUE(gRecordHolds(withZhe));
    EXPECT_FALSE(gRecordHolds(withYa));
}

}  // namespace
}  // namespace vs
