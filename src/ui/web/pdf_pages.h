#pragma once
// The pages of a PDF painted onto a printer (or any paged device), one picture per page.
//
// The engine prints a page reliably only as a PDF of its own; a printer and the print preview
// take what a painter draws. The PDF was laid out for the device's page, margins included, so
// each of its pages covers the device's whole sheet.

#include <QByteArray>

class QPagedPaintDevice;

namespace vs {

// Every page of the PDF onto the device, a new page of the device for each, as a picture of
// at most maxDpi (the device's own resolution if lower) on white. The number of pages
// painted; -1 when the PDF cannot be read or the device cannot be painted on.
int paintPdfPages(const QByteArray& pdf, QPagedPaintDevice* device, int maxDpi);

}  // namespace vs
