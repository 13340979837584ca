/*
 * Draws a horizontal bar chart with a caption, a bar and a value text for each row. The fill
 * methods all end in fillRows, which stores the rows, settles the brush and asks for a repaint.
 * Painting calls geometries, which picks the font, takes the note's space off the bottom and
 * leaves the arithmetic to barLayout. That function knows no widget, only a box and a way to
 * measure text. Entry i of its result belongs to row i.
 */
#include "dialogs/settings/bar_chart.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "foundation/strings.h"
#include "ui/named_colours.h"

namespace vs {

namespace {
struct Range {
    double min = 0;
    double max = 0;
    double span = 0;
};

// Both limits start at 0, so zero is always inside the range and bars are measured from it. Values
// 20 and 60 give a span of 60, while -20 and 60 give 80. The product of the limits is negative
// only when both signs occur.
Range rangeOf(const QList<BarRow>& rows) {
    Range r;
    for (const BarRow& row : rows) {
        r.max = std::max(r.max, row.value);
        r.min = std::min(r.min, row.value);
    }
    r.span = r.min * r.max < 0 ? std::abs(r.min) + std::abs(r.max)
                               : std::max(std::abs(r.min), std::abs(r.max));
    return r;
}
}  // namespace

QString defaultBarBrush(const QList<BarRow>& rows) {
    const Range r = rangeOf(rows);
    return r.min * r.max < 0 ? QStringLiteral("BRUSHERROR") : QStringLiteral("BRUSHWHITE");
}

// The result has one entry per row, or none at all if there are no rows or the box is at most one
// pixel high.
QList<BarGeometry> barLayout(const QList<BarRow>& rows, const QSize& box,
                             const std::function<QSize(const QString&)>& measure) {
    QList<BarGeometry> out;
    const int n = static_cast<int>(rows.size());
    if (n == 0 || box.height() <= 1) return out;
    int th = measure(QStringLiteral("X")).height();
    int lw = 0;
    int vw = 0;
    const QString blanks(3, QLatin1Char(' '));
    for (const BarRow& row : rows) {
        lw = std::max(lw, measure(row.caption + blanks).width());
        vw = std::max(vw, measure(row.valueText + blanks).width());
    }
    const Range r = rangeOf(rows);
    const int bh = (box.height() - 4) / n;
    th = std::min(th, bh);
    // What remains for the bars after the two text columns and the margins. In a narrow box it can
    // fall to zero or below; paintEvent then draws the texts without bars.
    const int aw = box.width() - (lw + 2) - (vw + 2) - 20;
    // Pixels from the left of the bar area to the zero line. With 400 pixels and values -20 and 60
    // it is 100: the first bar covers 0 to 100, the second 100 to 400. A span of 0 is handled
    // apart to avoid dividing by it.
    const int zx = r.span == 0 ? 0 : static_cast<int>(std::trunc(aw / r.span * std::abs(r.min)));
    const int ty = (bh - th) / 2 - 2;
    // The chart's own rows run from the top; the layout counts them from the bottom edge
    // upwards (y grows upwards there), which puts row 1 at the top.
    for (int i = 1; i <= n; ++i) {
        const double v = rows[i - 1].value;
        const int w = r.span == 0 ? 0 : static_cast<int>(std::trunc(aw / r.span * std::abs(v)));
        // For height 104 and four rows, each row gets 25 pixels and the lower edges are 75, 50, 25
        // and 0. The last is raised to 1 below, so the bars' tops lie at 6, 31, 56 and 80.
        const int yUp = box.height() - 4 - bh * i;  // lower edge, y upwards
        const int barX = lw + 10 + 2 + zx - (v < 0 ? w : 0);
        BarGeometry g;
        if (yUp >= 0) {
            const int lower = std::max(1, yUp);
            const int barH = std::max(0, bh - 2);
            // Convert the lower-left corner to a top-left one.
            const int barTop = box.height() - lower - barH;
            const int textTop = box.height() - (lower + ty) - th;
            g.bar = QRect(barX, barTop, w, barH);
            g.caption = QRect(10, textTop, lw, th);
            g.valueText = QRect(barX + w + 4, textTop, vw, th);
        } else {
            // Reached only in boxes two or three pixels high. The row still gets an entry, marked
            // invisible, so that the indices keep matching the rows.
            g.visible = false;
            g.bar = QRect(barX, box.height() - 1, w, 0);
            g.caption = QRect(10, box.height() - 1 - ty, lw, 0);
            g.valueText = QRect(barX + w + 4, box.height() - 1 - ty, vw, 0);
        }
        out.append(g);
    }
    return out;
}

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GRAPHGROUPBOX"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// A count of 0 or less shows all rows. The full list is kept in metaValues_ as given, while rows_
// holds the shown part.
void BarChart::fillRows(const QList<BarRow>& rows, const QString& brush, int count) {
    metaValues_ = rows;
    symBrush_ = brush;
    const qsizetype n = count <= 0 ? rows.size() : std::min<qsizetype>(count, rows.size());
    rows_ = rows.mid(0, n);
    // Only a null text is replaced by the number; an empty one that is not null stays blank.
    for (BarRow& row : rows_)
        if (row.valueText.isNull()) row.valueText = QString::number(row.value);
    // The default depends on the shown rows, so a negative value beyond the count does not change
    // it.
    barBrush_ = brush.isEmpty() ? defaultBarBrush(rows_) : brush;
    update();
}

void BarChart::fillUsing(const QList<StatisticEntry>& entries, const QString& brush, int count) {
    QList<BarRow> rows;
    for (const StatisticEntry& e : entries) rows.append({e.caption, e.value, e.valueText});
    fillRows(rows, brush, count);
}

void BarChart::fillTotals(const QList<TotalsResult>& totals, const QString& brush) {
    QList<BarRow> rows;
    // A value that is no number gives an empty bar but keeps its text.
    for (const TotalsResult& t : totals) rows.append({t.caption, leadingNumber(t.value), t.value});
    fillRows(rows, brush, 0);
}

QColor BarChart::barColour() const {
    // The shared brushes the program registers at start; the chart keeps a visible
    // default while they are missing.
    QColor fallback =
        barBrush_ == QLatin1String("BRUSHERROR") ? QColor(255, 200, 200) : QColor(Qt::white);
    // Any other brush name falls back to the palette's highlight colour if it is not registered.
    if (barBrush_ == QLatin1String("BRUSHWHITE") || barBrush_ == QLatin1String("BRUSHERROR"))
        return namedColour(barBrush_, fallback);
    return namedColour(barBrush_, palette().color(QPalette::Highlight));
}

QFont BarChart::chartFont() const {
    // Many rows in a low window: a smaller font, so that the rows' texts do not overlap.
    QFont f = font();
    if (rows_.isEmpty()) return f;
    const int pitch = (height() - 4) / static_cast<int>(rows_.size());
    // Shrinks by half points until a line fits its row or the size reaches 6. A font set in pixels
    // has a point size of -1 and is left alone. The note's height is not taken off here: noteRect
    // needs this font, and the two would call each other without end.
    while (QFontMetrics(f).height() > pitch && f.pointSizeF() > 6)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    return f;
}

void BarChart::setNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    update();
}

QRect BarChart::noteRect() const {
    if (note_.isEmpty()) return {};
    const QFontMetrics fm(chartFont());
    const int width = qMax(1, this->width() - 8);
    // The height of 10000 only leaves room for wrapping; the result is the height the wrapped note
    // takes.
    const int height = fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, note_).height();
    return QRect(4, this->height() - height - 2, width, height);
}

QList<BarGeometry> BarChart::geometries() const {
    const QFontMetrics fm(chartFont());
    const QRect note = noteRect();
    // If the note leaves one pixel or less, barLayout returns no entries and only the note is
    // drawn.
    const QSize box = note.isNull() ? size() : QSize(width(), qMax(0, note.top() - 2));
    return barLayout(rows_, box, [&fm](const QString& text) {
        return text.isEmpty() ? QSize(0, 0) : QSize(fm.horizontalAdvance(text), fm.height());
    });
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(chartFont());
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QList<BarGeometry> geometry = geometries();
    const QColor colour = barColour();
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < geometry.size(); ++i) {
        const BarGeometry& g = geometry[i];
        if (!g.visible) continue;
        if (g.bar.width() > 0) {
            p.fillRect(g.bar, colour);
            p.setPen(palette().color(QPalette::Mid));
            // drawRect paints its outline one pixel beyond the given width and height, so the
            // rectangle is reduced to stay on the bar.
            p.drawRect(g.bar.adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::WindowText));
        }
        p.drawText(g.caption, Qt::AlignLeft | Qt::AlignVCenter, rows_[i].caption);
        p.drawText(g.valueText, Qt::AlignLeft | Qt::AlignVCenter, rows_[i].valueText);
    }
    if (!note_.isEmpty()) p.drawText(noteRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignBottom, note_);
}

}  // namespace vs
