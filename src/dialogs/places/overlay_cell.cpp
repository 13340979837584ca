/*
 * Paints an overlay's row as two text lines with a picture at the right end, and asks for the
 * height this needs. The overlay is looked up by row number through the callback given to the
 * constructor, so the delegate holds no overlays itself. sizeHint and paint share lineHeight and
 * pictureSize, and must go on doing so for the content to fit.
 */
#include "dialogs/places/overlay_cell.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include "places/location_list.h"
#include "windows/display/draw_objects.h"
#include "windows/placeviews/place_pictures.h"

namespace vs {

namespace {
// Two text lines of the small fonts, at least as high as the kind picture.
int lineHeight() {
    // The taller of the two fonts serves both lines, since the second line mixes them.
    return std::max(QFontMetrics(namedFont(QStringLiteral("FONTSMALLBOLD"))).height(),
                    QFontMetrics(namedFont(QStringLiteral("FONTSMALL"))).height());
}
}  // namespace

OverlayCellDelegate::OverlayCellDelegate(OverlayOfRow overlayOf, QObject* parent)
    : QStyledItemDelegate(parent), overlayOf_(std::move(overlayOf)) {}

std::optional<QBrush> OverlayCellDelegate::background(const LocationListOverlay& overlay) {
    // locationList() is not a const method, hence the cast. An overlay without a list gets no
    // background.
    const std::shared_ptr<LocationList> list = const_cast<LocationListOverlay&>(overlay).locationList();
    if (list && list->shortened()) return namedBrush(QStringLiteral("BRUSHRED"));
    return std::nullopt;
}

QSize OverlayCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // With a line height of 15 this gives 32: two lines are higher than the picture's 18, plus 2
    // for spacing.
    return {base.width(), std::max(pictureSize().height(), 2 * lineHeight()) + 2};
}

void OverlayCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // Without a callback, or for a row without an overlay, the standard cell is painted.
    const LocationListOverlayPtr overlay = overlayOf_ ? overlayOf_(index.row()) : nullptr;
    if (!overlay) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const QRect cell = option.rect;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Red wins over the selection, so a selected shortened overlay stays red.
    const std::optional<QBrush> red = background(*overlay);
    if (red) painter->fillRect(cell, *red);
    else if (selected) painter->fillRect(cell, option.palette.highlight());
    // On the red background the desktop's light text of a dark theme would vanish.
    const QColor plain = red ? QColor(0, 0, 0) : option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // The overlay's own colours apply only when valid and the row is not selected; otherwise the
    // plain colour is used.
    const auto colour = [&](const QColor& own) { return own.isValid() && !selected ? own : plain; };

    const int w = cell.width();
    const int line = lineHeight();
    // Centres the two lines: a cell of 34 with lines of 15 starts 2 below its top. A cell that is
    // too low starts at its top edge.
    const int top = cell.top() + std::max(0, (cell.height() - 2 * line) / 2);
    const QString name = QFileInfo(overlay->file()).fileName();
    painter->setFont(namedFont(QStringLiteral("FONTSMALLBOLD")));
    painter->setPen(colour(overlay->dynamicColor()));
    // At a width of 200 the name runs from 12 to 155, where the picture begins. On the second line
    // the info ends at 105, where a date of the minimum width 50 starts.
    painter->drawText(QRect(cell.left() + 12, top, std::max(0, w - 57), line), Qt::AlignLeft | Qt::AlignVCenter,
                      name);
    // Until the overlay has been read, only its name and picture are shown.
    if (overlay->read()) {
        painter->setFont(namedFont(QStringLiteral("FONTSMALL")));
        painter->setPen(colour(overlay->dynamicColor2()));
        painter->drawText(QRect(cell.left() + 12, top + line, std::max(0, w - 107), line),
                          Qt::AlignLeft | Qt::AlignVCenter, overlay->info());
        painter->setFont(namedFont(QStringLiteral("FONTSMALLBOLD")));
        painter->setPen(colour(overlay->dynamicColor3()));
        const QFontMetrics metrics(painter->font());
        const QString stand = overlay->stand();
        // The date keeps its room left of the picture, however wide the font draws it.
        const int standWidth = std::max(50, metrics.horizontalAdvance(stand) + 4);
        painter->drawText(QRect(cell.left() + w - 45 - standWidth, top + line, standWidth, line),
                          Qt::AlignRight | Qt::AlignVCenter, stand);
    }
    const QPixmap picture = placePicture(overlay->dynamicBitmap(), pictureSize());
    if (!picture.isNull())
        painter->drawPixmap(cell.left() + w - 45, cell.top() + (cell.height() - pictureSize().height()) / 2, picture);
    // Pairs with save(), so this cell's font and pen do not carry over to the next one painted.
    painter->restore();
}

}  // namespace vs
