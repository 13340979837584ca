#include "windows/placeviews/place_pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPixmapCache>
#include <QPainter>
#include <QPainterPath>

#include "foundation/paths.h"
#include "ui/gui_utilities.h"

namespace vs {

namespace {

// The marker colours by picture name (the map's place colours).
QColor markerColour(const QString& symbol) {
    if (symbol == QLatin1String("BMPMARKERTYPEB")) return QColor(76, 38, 0);
    if (symbol == QLatin1String("BMPMARKERTYPEO")) return QColor(64, 0, 225);
    if (symbol == QLatin1String("BMPMARKERTYPEL")) return QColor(0, 170, 190);
    if (symbol == QLatin1String("BMPMARKERTHERMAL")) return QColor(240, 120, 0);
    if (symbol.contains(QLatin1String("WARN"))) return QColor(220, 160, 0);
    if (symbol.contains(QLatin1String("IGNORE"))) return QColor(150, 150, 150);
    if (symbol.contains(QLatin1String("FAI"))) return QColor(0, 160, 0);
    if (symbol.contains(QLatin1String("AIRSPACE"))) return QColor(200, 0, 0);
    if (symbol == QLatin1String("BMPDYNFLAGOVERLAYMARKER")) return QColor(0, 120, 215);
    return QColor(40, 40, 40);
}

// A kind marker: a shape in the middle of the 12-pixel column.
void drawMarker(QPainter& p, const QString& symbol, const QSize& size) {
    const QColor c = markerColour(symbol);
    const qreal s = qMin<qreal>(size.width(), size.height()) - 3;
    const QRectF box((size.width() - s) / 2.0, (size.height() - s) / 2.0, s, s);
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    if (symbol == QLatin1String("BMPMARKERTYPEB")) {
        QPainterPath t;
        t.moveTo(box.center().x(), box.top());
        t.lineTo(box.bottomRight());
        t.lineTo(box.bottomLeft());
        t.closeSubpath();
        p.drawPath(t);
    } else if (symbol == QLatin1String("BMPMARKERTYPEO")) {
        p.drawRect(box.adjusted(1, 1, -1, -1));
    } else if (symbol == QLatin1String("BMPMARKERTHERMAL")) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(c, 1.5));
        p.drawEllipse(box.adjusted(1, 1, -1, -1));
        p.drawEllipse(box.adjusted(3, 3, -3, -3));
    } else if (symbol.contains(QLatin1String("AIRSPACE")) || symbol == QLatin1String("BMPDYNFLAGOVERLAYMARKER")) {
        QPainterPath poly;
        poly.moveTo(box.left(), box.top() + s * 0.3);
        poly.lineTo(box.left() + s * 0.6, box.top());
        poly.lineTo(box.right(), box.top() + s * 0.5);
        poly.lineTo(box.left() + s * 0.5, box.bottom());
        poly.closeSubpath();
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 90));
        p.setPen(QPen(c, 1.2));
        p.drawPath(poly);
    } else {
        p.drawEllipse(box.adjusted(1.5, 1.5, -1.5, -1.5));
    }
}

// A country's flag in place of a picture file: its code on a light badge. The letters take
// three quarters of the badge's height, smaller where a code would not fit its width.
void drawFlag(QPainter& p, const QString& code, const QSize& size) {
    const QRectF badge(2, 3, size.width() - 6, size.height() - 6);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(badge, 3, 3);
    QFont f = p.font();
    f.setBold(true);
    const qreal room = badge.width() - 6;  // a margin inside the border on either side
    for (int pixels = qMax(7, static_cast<int>(badge.height() * 0.75)); pixels >= 6; --pixels) {
        f.setPixelSize(pixels);
        if (QFontMetricsF(f).horizontalAdvance(code) <= room) break;
    }
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    p.drawText(badge, Qt::AlignCenter, code);
}

QPixmap drawn(const BitmapSpec& spec, const QSize& size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    static const QString flagPrefix = QStringLiteral("BMPDYNFLAG");
    if (spec.symbol.startsWith(flagPrefix) && spec.symbol != QLatin1String("BMPDYNFLAGOVERLAYMARKER")) {
        drawFlag(p, spec.symbol.mid(flagPrefix.size()), size);
    } else if (spec.symbol.startsWith(QLatin1String("BMPDYNAIRSPACE"))) {
        // The airspace's kind at the place of a flag: its marker, larger.
        const int side = qMin(size.width(), size.height());
        p.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
        drawMarker(p, spec.symbol, QSize(side, side));
    } else {
        drawMarker(p, spec.symbol, size);
    }
    return pixmap;
}

}  // namespace

BitmapSpec overlayMarkerBitmap() {
    return {QStringLiteral("BMPDYNFLAGOVERLAYMARKER"), programFolder() + QStringLiteral("IMAGES/MarkerOverlay.bmp")};
}

QPixmap placePicture(const BitmapSpec& spec, const QSize& size) {
    if (spec.isNull() || size.isEmpty()) return {};
    // Qt's own cache, which goes with the application object: pictures kept past it (in a
    // static of our own) were destroyed after the window system had gone, at the end.
    const QString key = QStringLiteral("vsplace_") + spec.symbol + QLatin1Char('_') + QString::number(size.width()) +
                        QLatin1Char('x') + QString::number(size.height());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;
    picture = holeBitmap(spec.symbol, true, spec.file);
    picture = picture.isNull() ? drawn(spec, size)
                               : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, picture);
    return picture;
}

}  // namespace vs
