#pragma once
// Paints the compound cells of the place grid (place_cell.h) in the colours of their row:
// the colour condition of the place, the light blue of selected rows, the desktop's
// selection colour for the current row.

#include <QStyledItemDelegate>
#include <functional>

namespace vs {

// A part's own colour where it stands out from the cell's background enough to be read
// (the light blue of class Q on the light blue of a selected row does not), else the
// row's text colour.
QColor readableOn(const QColor& colour, const QColor& background, const QColor& rowText);

class PlaceGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // rowHeight: 20, or 30 on the large display; distanceOrder tells whether the distance
    // column is shown; currentRecord is the grid's current record (0: none).
    PlaceGridDelegate(int rowHeight, std::function<bool()> distanceOrder, std::function<int()> currentRecord,
                      QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The font of a part by its name, for the large display in its larger variant.
    static QFont partFont(const QString& name, bool tablet);
    // The row height asked for, or more where the fonts need it for two whole lines.
    static int fittingRowHeight(int rowHeight);
    int rowHeight() const { return rowHeight_; }

private:
    bool tablet_;
    int rowHeight_;
    std::function<bool()> distanceOrder_;
    std::function<int()> currentRecord_;
};

}  // namespace vs
