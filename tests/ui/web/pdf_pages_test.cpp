// The pages of a PDF painted onto a paged device (as the printer and the print preview get a
// web page), read back from the PDF that device writes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "ui/web/pdf_pages.h"

namespace vs {
namespace {

constexpr qreal kPointsPerMm = 72.0 / 25.4;
constexpr qreal kSquareMm = 20;  // a side of the mark, and its distance from the sheet's edges

// A PDF on a sheet of that layout (no margins): on each page a line of text across its middle
// and one black square, on page n in the corner n (0 top left, then clockwise), 20 mm in.
QByteArray markedPdf(QPageLayout::Orientation orientation, int pages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
        const QSizeF sheet = writer.pageLayout().fullRect(QPageLayout::Point).size();
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(28);
        painter.setFont(font);
        for (int page = 0; page < pages; ++page) {
            if (page > 0) writer.newPage();
            painter.drawText(QRectF(0, sheet.height() / 2 - 30, sheet.width(), 60), Qt::AlignCenter,
                             QStringLiteral("14.07.2023 Brauneck 1:23"));
            const qreal side = kSquareMm * kPointsPerMm;
            const bool right = page % 4 == 1 || page % 4 == 2;
            const bool bottom = page % 4 >= 2;
            painter.fillRect(QRectF(right ? sheet.width() - 2 * side : side, bottom ? sheet.height() - 2 * side : side,
                                    side, side),
                             Qt::black);
        }
    }
    return buffer.data();
}

// The share of dark pixels in that part of a page's picture (a rectangle in mm of the sheet).
double darkShare(const QImage& page, const QSizeF& sheetMm, const QRectF& partMm) {
    const double sx = page.width() / sheetMm.width();
    const double sy = page.height() / sheetMm.height();
    const QRect part = QRectF(partMm.x() * sx, partMm.y() * sy, partMm.width() * sx, partMm.height() * sy).toRect();
    int dark = 0;
    int all = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            ++all;
            if (qGray(page.pixel(x, y)) < 128) ++dark;
        }
    return all ? double(dark) / all : 0;
}

// Each page lands on the device's whole sheet, whatever its margins, in either orientation:
// the marks stand where the PDF has them, the text is there, and nothing else is dark.
TEST(PdfPages, EachPageCoversTheDevicesSheet) {
    struct Case {
        QPageLayout::Orientation orientation;
        QMarginsF marginsMm;
        int pages;
    };
    for (const Case& c : {Case{QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), 3},
                          Case{QPageLayout::Landscape, QMarginsF(10, 5, 25, 12), 4},
                          Case{QPageLayout::Portrait, QMarginsF(), 1}}) {
        SCOPED_TRACE(QStringLiteral("orientation %1, %2 pages").arg(int(c.orientation)).arg(c.pages).toStdString());
        const QByteArray source = markedPdf(c.orientation, c.pages);
        QBuffer printed;
        printed.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&printed);  // 1200 dpi, as the printers of the program
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), c.orientation, c.marginsMm, QPageLayout::Millimeter));
            ASSERT_EQ(paintPdfPages(source, &writer, 300), c.pages);
        }
        QBuffer readBack(&printed.buffer());
        readBack.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&readBack);
        ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
        ASSERT_EQ(document.pageCount(), c.pages);
        for (int page = 0; page < c.pages; ++page) {
            SCOPED_TRACE(page);
            const QSizeF points = document.pagePointSize(page);
            const QSizeF sheetMm = points / kPointsPerMm;
            // Rendered transparent where nothing is painted: onto white paper.
            const QImage rendered = document.render(page, (points / 2).toSize());
            QImage paper(rendered.size(), QImage::Format_RGB32);
            paper.fill(Qt::white);
            QPainter(&paper).drawImage(0, 0, rendered);
            for (int corner = 0; corner < 4; ++corner) {
                const bool right = corner == 1 || corner == 2;
                const bool bottom = corner >= 2;
                const qreal inset = 4;  // the inner part of the square: a shift of a margin misses it
                const QRectF mark(right ? sheetMm.width() - 2 * kSquareMm + inset : kSquareMm + inset,
                                  bottom ? sheetMm.height() - 2 * kSquareMm + inset : kSquareMm + inset,
                                  kSquareMm - 2 * inset, kSquareMm - 2 * inset);
                if (corner == page % 4) EXPECT_GT(darkShare(paper, sheetMm, mark), 0.95) << "corner " << corner;
                else EXPECT_LT(darkShare(paper, sheetMm, mark), 0.01) << "corner " << corner;
            }
            const QRectF textBand(0, sheetMm.height() / 2 - 8, sheetMm.width(), 16);
            EXPECT_GT(darkShare(paper, sheetMm, textBand), 0.01);
            EXPECT_LT(darkShare(paper, sheetMm, QRectF(0, 0, sheetMm.width(), kSquareMm - 2)), 0.001);
        }
    }
}

// What is no PDF paints nothing and says so.
TEST(PdfPages, WhatIsNoPdfPaintsNothing) {
    for (const QByteArray& bytes : {QByteArray(), QByteArray("%PDF-1.4\nnothing more"), QByteArray(5000, 'x')}) {
        QBuffer printed;
        printed.open(QIODevice::WriteOnly);
        QPdfWriter writer(&printed);
        EXPECT_EQ(paintPdfPages(bytes, &writer, 300), -1);
    }
}

}  // namespace
}  // namespace vs
