// The program's pictures: every named bitmap, flag and icon is there at its size, found
// without regard to case, and made once.

#include <gtest/gtest.h>

#include <QImageReader>

#include "foundation/icons_choice.h"
#include "ui/gui_utilities.h"
#include "ui/menus/pictures.h"

namespace vs {
namespace {

TEST(Pictures, EveryNamedBitmapAndFlagHasItsPictureAtItsSize) {
    installMenuResources();
    EXPECT_EQ(bitmapClasses().size(), 102);
    EXPECT_EQ(flagClasses().size(), 3);
    for (const auto* list : {&bitmapClasses(), &flagClasses()}) {
        for (const PictureClass& c : *list) {
            const QString name = QString::fromLatin1(c.name);
            const QPixmap picture = holeBitmap(name);
            ASSERT_FALSE(picture.isNull()) << c.name;
            EXPECT_EQ(picture.size(), c.size) << c.name;
            // Upper case names the same picture: the one kept the first time.
            EXPECT_EQ(holeBitmap(name.toUpper()).cacheKey(), picture.cacheKey()) << c.name;
        }
    }
}

TEST(Pictures, AFlagNamedInAnotherCaseResolvesAndIsMadeOnce) {
    const QPixmap flag = holeBitmap("bmpFlagGER");
    ASSERT_FALSE(flag.isNull());
    EXPECT_EQ(flag.size(), QSize(16, 16));
    EXPECT_EQ(holeBitmap("bmpflagger").cacheKey(), flag.cacheKey());
    // Black, red and gold from the top.
    const QImage image = flag.toImage();
    EXPECT_LT(image.pixelColor(8, 4).lightness(), 40);
    EXPECT_GT(image.pixelColor(8, 8).red(), 180);
    EXPECT_GT(image.pixelColor(8, 12).green(), 150);
}

TEST(Pictures, AGivenSizeMakesASecondPictureOfTheSameClass) {
    const QPixmap small = holeBitmap("bmpOpen");
    const QPixmap large = holeBitmap("bmpOpen", false, QString(), QSize(32, 32));
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(large.size(), QSize(32, 32));
    EXPECT_NE(small.cacheKey(), large.cacheKey());
    EXPECT_EQ(holeBitmap("BMPOPEN", false, QString(), QSize(64, 32)).cacheKey(), large.cacheKey());
    EXPECT_TRUE(holeBitmap("bmpNoSuchPicture", true).isNull());
}

TEST(Pictures, EveryIconIsThereAtItsSize) {
    EXPECT_EQ(iconClasses().size(), 19);
    for (const PictureClass& c : iconClasses()) {
        const QString name = QString::fromLatin1(c.name);
        const QIcon icon = holeIcon(name.toUpper());
        ASSERT_FALSE(icon.isNull()) << c.name;
        EXPECT_EQ(holeIcon(name).cacheKey(), icon.cacheKey()) << c.name;
        EXPECT_EQ(QImageReader(":/icons/" + name + ".svg").size(), c.size) << c.name;
    }
}

}  // namespace
}  // namespace vs
