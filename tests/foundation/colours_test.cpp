#include <gtest/gtest.h>

#include <QSet>

#include "foundation/colours.h"
#include "foundation/named_globals.h"

namespace vs {
namespace {

TEST(ColoursKeys, ComponentsAsThreeDigits) {
    EXPECT_EQ(colorKey(255, 0, 0), QStringLiteral("COLOR255000000"));
    EXPECT_EQ(colorKey(0, 0, 255), QStringLiteral("COLOR000000255"));
    EXPECT_EQ(colorKey(0, 2, 55), QStringLiteral("COLOR000002055"));
    EXPECT_EQ(brushKey(QColor(0, 0, 255), 0), QStringLiteral("BRUSH000000255"));
    EXPECT_EQ(brushKey(QColor(0, 0, 255), 3), QStringLiteral("BRUSH0000002553"));
}

TEST(ColoursCache, MadeOnceAndKeptInTheNamedGlobals) {
    const QColor blue = getColor(0, 0, 255);
    EXPECT_EQ(blue, QColor(0, 0, 255));
    EXPECT_EQ(getGlobal(QStringLiteral("COLOR000000255")).value<QColor>(), blue);
    EXPECT_NE(getColor(0, 2, 55), blue);

    // A later request answers what is kept, not a new colour.
    addGlobal(QStringLiteral("COLOR000000255"), QVariant::fromValue(QColor(1, 1, 1)));
    EXPECT_EQ(getColor(0, 0, 255), QColor(1, 1, 1));
    funGlobal(GlobalAction::Kill, QStringLiteral("COLOR000000255"));
    EXPECT_EQ(getColor(0, 0, 255), QColor(0, 0, 255));

    const QBrush solid = getBrush(QColor(0, 0, 255));
    const QBrush hatched = getBrush(QColor(0, 0, 255), 1);
    EXPECT_EQ(solid.style(), Qt::SolidPattern);
    EXPECT_NE(hatched.style(), Qt::SolidPattern);
    EXPECT_EQ(hatched.color(), QColor(0, 0, 255));
    EXPECT_TRUE(isGlobal(QStringLiteral("BRUSH000000255")));
    EXPECT_TRUE(isGlobal(QStringLiteral("BRUSH0000002551")));
    addGlobal(QStringLiteral("BRUSH0000002551"), QVariant::fromValue(QBrush(Qt::red)));
    EXPECT_EQ(getBrush(QColor(0, 0, 255), 1).color(), QColor(Qt::red));
}

TEST(ColoursTexts, HexWhiteAndRandom) {
    EXPECT_EQ(asHexString(QColor(255, 128, 0)), QStringLiteral("FF8000"));
    EXPECT_EQ(asHexString(QColor(1, 2, 3)), QStringLiteral("010203"));
    EXPECT_FALSE(isWhite(QColor(255, 255, 254)));
    EXPECT_TRUE(isWhite(QColor(255, 255, 255)));

    addGlobal(QStringLiteral("COLORMAPTRACK"), QVariant::fromValue(QColor(0x12, 0x34, 0x56)));
    const QSet<QString> allowed{"60", "80", "A0", "C0"};
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString c = randomColor();
        ASSERT_EQ(c.size(), 8);
        EXPECT_TRUE(c.startsWith(QStringLiteral("0012")));
        EXPECT_TRUE(allowed.contains(c.mid(4, 2))) << c.toStdString();
        EXPECT_TRUE(allowed.contains(c.mid(6, 2))) << c.toStdString();
        seen << c.mid(4, 2) << c.mid(6, 2);
    }
    EXPECT_EQ(seen, allowed);
    funGlobal(GlobalAction::Kill, QStringLiteral("COLORMAPTRACK"));
}

}  // namespace
}  // namespace vs
