#include "ui/web/pdf_pages.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfDocument>
#include <QRect>
#include <QSizeF>
#include <QtGlobal>

namespace vs {

namespace {

// The page as the PDF renderer gives it, its transparent background made paper white: a
// printer would otherwise get a mask with every page.
QImage renderedPage(QPdfDocument& document, int page, qreal dpi) {
    const QSize size = (document.pagePointSize(page) * dpi / 72.0).toSize();
    if (size.isEmpty()) return {};
    const QImage rendered = document.render(page, size);
    if (rendered.isNull() || !rendered.hasAlphaChannel()) return rendered;
    QImage paper(rendered.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, rendered);
    return paper;
}

}  // namespace

int paintPdfPages(const QByteArray& pdf, QPagedPaintDevice* device, int maxDpi) {
    if (!device || maxDpi <= 0) return -1;
    QBuffer buffer;
    buffer.setData(pdf);
    if (!buffer.open(QIODevice::ReadOnly)) return -1;
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1) return -1;

    const int deviceDpi = device->logicalDpiX();
    const qreal dpi = qMin(maxDpi, deviceDpi > 0 ? deviceDpi : maxDpi);
    // The painter starts at the margins' corner (unless the device prints its full page); the
    // PDF's pages hold the margins already.
    const QPageLayout layout = device->pageLayout();
    const QRect paint = layout.paintRectPixels(deviceDpi);
    const QRectF sheet = QRectF(layout.fullRectPixels(deviceDpi)).translated(-paint.topLeft());

    QPainter painter;
    if (!painter.begin(device)) return -1;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int painted = 0;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QImage image = renderedPage(document, page, dpi);
        if (image.isNull() || (page > 0 && !device->newPage())) break;
        // Scaled to the sheet, its proportions kept: the PDF's page is the sheet's size.
        QSizeF size = image.size();
        size.scale(sheet.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(sheet.topLeft(), size), image);
        ++painted;
    }
    painter.end();
    return painted == document.pageCount() ? painted : -1;
}

}  // namespace vs
