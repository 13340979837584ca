#pragma once
// The overlay dialog's rich cell: the file name over the place count, the source's date at
// the right with the overlay's kind picture beside it, on a red background when the
// overlay's thermals were cut to the limit. OpenAir overlays have colours of their own.

#include <QStyledItemDelegate>
#include <functional>

#include "airspace/overlay_file.h"

namespace vs {

class OverlayCellDelegate : public QStyledItemDelegate {
public:
    using OverlayOfRow = std::function<LocationListOverlayPtr(int row)>;
    OverlayCellDelegate(OverlayOfRow overlayOf, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The cell's background: BRUSHRED for a shortened overlay, else none.
    static std::optional<QBrush> background(const LocationListOverlay& overlay);
    // The size of the kind picture at the right end.
    static QSize pictureSize() { return {45, 18}; }

private:
    OverlayOfRow overlayOf_;
};

}  // namespace vs
