#pragma once
// GRAPHGROUPBOX: a horizontal bar chart of rows {caption, value, value text}. Each row shows
// its caption at the left, a bar from a common zero line (positive values to the right,
// negative ones to the left) and the value text behind the bar's end. The statistics
// windows fill their whole area with one; the flight editors' totals box is the same chart.
//
//   auto* chart = new vs::BarChart(window);
//   browser.setGraphGroupBox(*chart, filter, 1, "Saison", 12);   // rows from the flight list
//
// The layout is a plain function (barLayout) so that it is tested without painting.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <functional>

#include "windows/flightlist/list_statistics.h"

namespace vs {

// One data row of the chart.
struct BarRow {
    QString caption;
    double value = 0;
    QString valueText;
};

// Where one row stands inside the chart's rectangle (top-left origin, y downwards).
struct BarGeometry {
    QRect bar;
    QRect caption;
    QRect valueText;
    bool visible = true;
};

// The rows laid out in a box of that size: the rows share the height less 4 pixels, each
// bar 2 pixels lower than its pitch; the captions take the widest caption's width, the
// value texts the widest value text's, both measured with three blanks more by measure;
// bars start at the zero line and take their share of what remains less 20 pixels. A row
// that does not fit is collapsed (visible FALSE). Empty when there are no rows or the box
// is at most 1 pixel high.
QList<BarGeometry> barLayout(const QList<BarRow>& rows, const QSize& box,
                             const std::function<QSize(const QString&)>& measure);

// The brush of the bars when none is given: BRUSHERROR when values of both signs are
// present, else BRUSHWHITE.
QString defaultBarBrush(const QList<BarRow>& rows);

class BarChart : public QWidget, public GraphGroupBox {
    Q_OBJECT
public:
    explicit BarChart(QWidget* parent = nullptr);

    // FILLUSING: the first count rows (count 0: all) with the named brush (empty: the
    // default brush). metaValues() keeps every row given.
    void fillRows(const QList<BarRow>& rows, const QString& brush, int count = 0);
    void fillUsing(const QList<StatisticEntry>& entries, const QString& brush, int rows) override;
    void fillTotals(const QList<TotalsResult>& totals, const QString& brush) override;
    // The line under the rows (word-wrapped at the bottom edge); the rows share what is left.
    void setNote(const QString& note) override;
    QString note() const { return note_; }
    // Where the note stands; empty without one.
    QRect noteRect() const;

    const QList<BarRow>& rows() const { return rows_; }
    const QList<BarRow>& metaValues() const { return metaValues_; }
    QString symBrush() const { return symBrush_; }
    // The brush the bars are painted with.
    QString barBrush() const { return barBrush_; }
    QColor barColour() const;
    QList<BarGeometry> geometries() const;
    // The font the rows are drawn with.
    QFont chartFont() const;

    QSize sizeHint() const override { return {320, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<BarRow> rows_;
    QList<BarRow> metaValues_;
    QString symBrush_;
    QString barBrush_;
    QString note_;
};

}  // namespace vs
