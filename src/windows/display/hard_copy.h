#pragma once
// Hard copies of windows: the picture of a window on the clipboard or in a BMP or JPG file,
// and the BMP file of a packed device-independent bitmap (DIB: a 40-byte Windows 3.0 or a
// 12-byte core header, the colour table and the pixel rows).
//
//   canvasHardCopyToClipboard(pane, true);             // the pane's inside, with a beep
//   fabWindowHardCopyToFile(pane, dir + "map.JPG");     // writes "map.jpg"
//
// User-interface thread only.

#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;

namespace vs {

// The widget's canvas (its inside) on the clipboard as a picture; a beep confirms when
// asked. TRUE when the picture went to the clipboard.
bool canvasHardCopyToClipboard(QWidget* window, bool beep);

// The window's picture as a file: a name ending in ".jpg" (any letter case) is written as a
// JPEG under the name with ".jpg", any other name as a BMP under the name without its
// extension + ".bmp". Nothing is written beside it. TRUE when the picture file was written.
bool fabWindowHardCopyToFile(QWidget* window, const QString& fileName);

// The whole window, frame included where the window system lets the program see it, on the
// clipboard.
void fabWindowHardCopyToClipboard(QWidget* window);

// A packed 24-bit DIB with a Windows 3.0 header of the picture.
QByteArray dibFromImage(const QImage& image);

// Writes the 14-byte file header and the whole DIB; FALSE (and no file left) when the DIB
// has no header or a write fails.
bool fabWriteDib2BmpFile(const QByteArray& dib, const QString& fileName);

// Of a DIB's header: whether it is a Windows 3.0 header, its colour count and the size of
// its colour table in bytes.
bool fabIsWin30Dib(const QByteArray& dib);
int fabDibitmapColors(const QByteArray& dib);
int fabPaletteSize(const QByteArray& dib);

}  // namespace vs
