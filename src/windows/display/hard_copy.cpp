#include "windows/display/hard_copy.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QSaveFile>
#include <QWidget>
#include <QtEndian>

#include "foundation/paths.h"
#include "foundation/trace.h"

namespace vs {

namespace {

quint32 readLe32(const QByteArray& data, int offset) {
    if (data.size() < offset + 4) return 0;
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

quint16 readLe16(const QByteArray& data, int offset) {
    if (data.size() < offset + 2) return 0;
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

void appendLe16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void appendLe32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

}  // namespace

bool fabIsWin30Dib(const QByteArray& dib) {
    return readLe32(dib, 0) == 40;
}

int fabDibitmapColors(const QByteArray& dib) {
    if (fabIsWin30Dib(dib)) {
        const quint32 used = readLe32(dib, 32);
        if (used != 0) return static_cast<int>(used);
        switch (readLe16(dib, 14)) {
            case 1: return 2;
            case 4: return 16;
            case 8: return 256;
            default: return 0;
        }
    }
    switch (readLe16(dib, 10)) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

int fabPaletteSize(const QByteArray& dib) {
    return fabDibitmapColors(dib) * (fabIsWin30Dib(dib) ? 4 : 3);
}

QByteArray dibFromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    const int stride = (width * 3 + 3) & ~3;
    QByteArray dib;
    dib.reserve(40 + stride * height);
    appendLe32(dib, 40);
    appendLe32(dib, static_cast<quint32>(width));
    appendLe32(dib, static_cast<quint32>(height));  // bottom-up rows
    appendLe16(dib, 1);
    appendLe16(dib, 24);
    appendLe32(dib, 0);  // no compression
    appendLe32(dib, static_cast<quint32>(stride * height));
    appendLe32(dib, 3780);  // 96 dots per inch
    appendLe32(dib, 3780);
    appendLe32(dib, 0);
    appendLe32(dib, 0);
    QByteArray row(stride, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<char>(line[x * 3 + 2]);  // blue, green, red
            row[x * 3 + 1] = static_cast<char>(line[x * 3 + 1]);
            row[x * 3 + 2] = static_cast<char>(line[x * 3]);
        }
        dib.append(row);
    }
    return dib;
}

bool fabWriteDib2BmpFile(const QByteArray& dib, const QString& fileName) {
    const quint32 headerSize = readLe32(dib, 0);
    if (dib.size() < 12 || headerSize == 0 || headerSize > static_cast<quint32>(dib.size())) return false;
    QByteArray header;
    header.append("BM", 2);
    appendLe32(header, static_cast<quint32>(dib.size() + 14));
    appendLe16(header, 0);
    appendLe16(header, 0);
    appendLe32(header, static_cast<quint32>(14 + headerSize + fabPaletteSize(dib)));
    // The file appears only when both parts were written.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(header) != header.size() || file.write(dib) != dib.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool canvasHardCopyToClipboard(QWidget* window, bool beep) {
    if (!window) return false;
    const QImage picture = window->grab().toImage();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (picture.isNull() || !clipboard) return false;
    clipboard->setImage(picture);
    if (beep) QApplication::beep();
    return true;
}

bool fabWindowHardCopyToFile(QWidget* window, const QString& fileName) {
    if (!window) return false;
    const QImage picture = window->grab().toImage();
    if (picture.isNull()) return false;
    const QString base = ohneExt(fileName);
    if (fileName.right(4).toUpper() == QLatin1String(".JPG")) {
        QSaveFile file(base + QStringLiteral(".jpg"));
        if (!file.open(QIODevice::WriteOnly)) return false;
        if (!picture.save(&file, "JPG")) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
    return fabWriteDib2BmpFile(dibFromImage(picture), base + QStringLiteral(".bmp"));
}

void fabWindowHardCopyToClipboard(QWidget* window) {
    if (!window) return;
    // Only the window's own picture can be taken: screens of other programs and window
    // frames are out of reach offscreen and under Wayland.
    const QImage picture = window->window()->grab().toImage();
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !picture.isNull())
        clipboard->setImage(picture);
}

}  // namespace vs
