// Hard copies: the pane on the clipboard (also by Ctrl + right-click beside the charts),
// BMP and JPG files with their names and headers, the colour tables of DIB headers.

#include "windows/display/hard_copy.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "display_test_support.h"
#include "windows/display/display_canvas.h"

namespace vs {
namespace {

QByteArray head(const QString& file, int bytes) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

quint32 le32(const QByteArray& data, int offset) {
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

// A barogram pane of the editor kind: charts and the map square.
class Pane : public DisplayCanvas {
public:
    bool hasCharts() const override { return true; }
    std::optional<bool> baroMap() const override { return true; }
    std::optional<QStringList> baroPreset() const override { return QStringList{"MSL", "VARIO"}; }
};

TEST(HardCopies, FilesByTheirNames) {
    QTemporaryDir dir;
    Pane pane;
    pane.resize(320, 200);
    pane.setUpController();
    pane.controller()->setFlight(test::syntheticFlight());
    pane.repaintDisplay();
    const QString base = dir.path() + "/map";
    ASSERT_TRUE(QFile(base + ".bmp").open(QIODevice::WriteOnly));  // a file of the user's beside it
    ASSERT_TRUE(fabWindowHardCopyToFile(&pane, base + ".JPG"));
    EXPECT_TRUE(head(base + ".jpg", 3).startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QFile(base + ".bmp").size(), 0);  // untouched

    for (const QString name : {"/shot.png", "/shot.jpeg", "/shot"}) {
        QFile::remove(dir.path() + "/shot.bmp");
        ASSERT_TRUE(fabWindowHardCopyToFile(&pane, dir.path() + name));
        const QByteArray bmp = head(dir.path() + "/shot.bmp", 54);
        ASSERT_EQ(bmp.size(), 54);
        EXPECT_TRUE(bmp.startsWith("BM"));
        EXPECT_EQ(le32(bmp, 2), QFile(dir.path() + "/shot.bmp").size());
        EXPECT_EQ(le32(bmp, 10), 54u);
        EXPECT_EQ(le32(bmp, 18), 320u);
        EXPECT_EQ(le32(bmp, 22), 200u);
    }
    EXPECT_FALSE(fabWindowHardCopyToFile(&pane, dir.path() + "/missing/folder/x.bmp"));
}

TEST(HardCopies, ColourTablesOfDibHeaders) {
    auto header = [](quint32 size, int bitsOffset, quint16 bits, quint32 used) {
        QByteArray h(size, '\0');
        qToLittleEndian<quint32>(size, h.data());
        qToLittleEndian<quint16>(bits, h.data() + bitsOffset);
        if (size == 40) qToLittleEndian<quint32>(used, h.data() + 32);
        return h;
    };
    const struct {
        QByteArray dib;
        int table;
        quint32 pixelOffset;
    } cases[] = {{header(40, 14, 8, 0), 1024, 1078}, {header(40, 14, 24, 0), 0, 54}, {header(40, 14, 16, 0), 0, 54},
                 {header(40, 14, 32, 0), 0, 54},     {header(12, 10, 8, 0), 768, 794}, {header(40, 14, 8, 12), 48, 102},
                 {header(12, 10, 1, 0), 6, 32},      {header(40, 14, 4, 0), 64, 118}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(fabPaletteSize(c.dib), c.table);
        QByteArray dib = c.dib;
        dib.append(QByteArray(c.table + 16, '\x7f'));
        ASSERT_TRUE(fabWriteDib2BmpFile(dib, dir.path() + "/x.bmp"));
        const QByteArray written = head(dir.path() + "/x.bmp", 14);
        EXPECT_EQ(le32(written, 10), c.pixelOffset);
        EXPECT_EQ(le32(written, 2), quint32(dib.size() + 14));
    }
    EXPECT_FALSE(fabWriteDib2BmpFile(QByteArray(), dir.path() + "/empty.bmp"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/empty.bmp"));
}

TEST(HardCopies, CtrlRightClickBesideTheChartsCopiesThePane) {
    Pane pane;
    pane.resize(400, 250);
    pane.setUpController();
    pane.controller()->setFlight(test::syntheticFlight());
    pane.show();
    pane.repaintDisplay();
    QGuiApplication::clipboard()->clear();
    setModifierQuery([] { return ModifierState{false, true}; });
    QTest::mouseRelease(&pane, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
    setModifierQuery({});
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(400, 250));
    // The pane grabbed shows its charts: the upper chart's plot, not the background.
    EXPECT_EQ(copied.pixelColor(100, 60), QColor(255, 255, 218));
    EXPECT_TRUE(canvasHardCopyToClipboard(&pane, false));
    EXPECT_FALSE(canvasHardCopyToClipboard(nullptr, false));
}

TEST(DisplayCanvasPane, ForwardsMouseCodesInItsOwnCoordinates) {
    Pane pane;
    pane.resize(1000, 600);
    pane.setUpController();
    pane.controller()->setFlight(test::syntheticFlight());
    pane.show();
    pane.repaintDisplay();
    BaroGraphicsController& c = *pane.controller();
    const int x = c.graphics()->getPhysCoordX(c.chartWorldXOfTime(200));
    QTest::mouseMove(&pane, QPoint(x, 300));
    ASSERT_TRUE(c.getDrawObject("CURSORLINE"));
    EXPECT_EQ(std::dynamic_pointer_cast<LineObject>(c.getDrawObject("CURSORLINE"))->from().x(), x);
    QTest::mouseClick(&pane, Qt::LeftButton, Qt::NoModifier, QPoint(x, 300));
    EXPECT_TRUE(c.diffMode());
    const QImage shown = pane.render();
    EXPECT_EQ(shown.size(), QSize(1000, 600));
}

}  // namespace
}  // namespace vs
