// The totals bar chart: zero line and bar widths for one and both signs, default brushes,
// the rows shown of a longer list, rows that do not fit, texts of empty values.

#include <QApplication>

#include "dialogs/settings/bar_chart.h"
#include "settings_fixture.h"

namespace vs {
namespace {

// Every text 6 pixels per character and 10 high.
QSize measure(const QString& text) {
    return text.isEmpty() ? QSize(0, 0) : QSize(6 * static_cast<int>(text.size()), 10);
}

QList<BarRow> rows(const QList<double>& values) {
    QList<BarRow> out;
    for (double v : values) out.append({QStringLiteral("ab"), v, QStringLiteral("v")});
    return out;
}

TEST(BarChartLayout, ZeroLineAndWidths) {
    const QSize box(300, 100);
    // Captions "ab   " 30 wide, value texts "v   " 24 wide: AW = 300 - 32 - 26 - 20 = 222.
    const int aw = 222;
    const int left = 30 + 12;
    struct Case {
        QList<double> values;
        int zeroOffset;
        QList<int> widths;
        QList<int> xs;
        QString brush;
    };
    for (const Case& c :
         {Case{{10, 5}, 0, {aw, aw / 2}, {left, left}, "BRUSHWHITE"},
          Case{{10, -5},
               static_cast<int>(aw / 15.0 * 5),
               {static_cast<int>(aw / 15.0 * 10), static_cast<int>(aw / 15.0 * 5)},
               {left + 74, left + 74 - 74},
               "BRUSHERROR"},
          Case{{-3, -6}, aw, {aw / 2, aw}, {left + aw - aw / 2, left}, "BRUSHWHITE"},
          Case{{0, 0}, 0, {0, 0}, {left, left}, "BRUSHWHITE"}}) {
        const QList<BarGeometry> g = barLayout(rows(c.values), box, measure);
        ASSERT_EQ(g.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(g[i].bar.width(), c.widths[i]) << i;
            EXPECT_EQ(g[i].bar.x(), c.xs[i]) << i;
            EXPECT_EQ(g[i].valueText.x(), g[i].bar.right() + 1 + 4);
            EXPECT_EQ(g[i].caption.x(), 10);
        }
        EXPECT_EQ(defaultBarBrush(rows(c.values)), c.brush);
        // Row 1 stands at the top, bars 2 pixels lower than their pitch of 48.
        EXPECT_LT(g[0].bar.y(), g[1].bar.y());
        EXPECT_EQ(g[0].bar.height(), 46);
    }
}

TEST(BarChartLayout, RowsThatDoNotFitAreCollapsed) {
    // Five rows in 50 pixels: pitch 9, bars 7 high, every row visible.
    QList<BarGeometry> g = barLayout(rows({1, 2, 3, 4, 5}), QSize(300, 50), measure);
    ASSERT_EQ(g.size(), 5);
    for (const BarGeometry& r : g) {
        EXPECT_TRUE(r.visible);
        EXPECT_EQ(r.bar.height(), 7);
    }
    // A box 3 pixels high has no room for two rows: the second is collapsed.
    g = barLayout(rows({1, 2}), QSize(300, 3), measure);
    ASSERT_EQ(g.size(), 2);
    EXPECT_FALSE(g[1].visible);
    EXPECT_EQ(g[1].bar.height(), 0);
    EXPECT_TRUE(barLayout(rows({1}), QSize(300, 1), measure).isEmpty());
    EXPECT_TRUE(barLayout({}, QSize(300, 100), measure).isEmpty());
}

TEST(BarChartWidget, FillKeepsAllRowsShowsCountAndTextsOfEmptyValues) {
    BarChart chart;
    chart.resize(300, 200);
    QList<BarRow> five = rows({1, 2, 3, 4, 5});
    five[1].valueText = QString();
    chart.fillRows(five, QString(), 2);
    EXPECT_EQ(chart.rows().size(), 2);
    EXPECT_EQ(chart.metaValues().size(), 5);
    EXPECT_EQ(chart.rows()[1].valueText, "2");  // no value text: the value
    EXPECT_EQ(chart.barBrush(), "BRUSHWHITE");
    EXPECT_EQ(chart.symBrush(), "");
    chart.fillTotals({{"Flights", "12 ", "K"}, {"Hours", "no number", "H"}}, "BRUSHCOUNT");
    EXPECT_EQ(chart.rows()[0].value, 12);
    EXPECT_EQ(chart.rows()[1].value, 0);
    EXPECT_EQ(chart.rows()[1].valueText, "no number");
    EXPECT_EQ(chart.barBrush(), "BRUSHCOUNT");
    EXPECT_EQ(chart.geometries().size(), 2);
    EXPECT_FALSE(chart.grab().isNull());
}

}  // namespace
}  // namespace vs
