#pragma once
// The flight list's rows for Qt's views: the rows the browser's server shows, in its
// order, one column per grid column. Cells answer their text, picture or tick, the colours
// of the list's colour conditions (marked flights on every column, invalid and doubtful
// values of editable columns) and the tooltip of the value filter a Ctrl double click
// would set; captions answer their text or picture and description.

#include <QAbstractTableModel>
#include <QFont>

namespace vs {

class FlightBrowser;
struct GridColumn;

class FlightGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The raw cell value of a cell (QVariant of the row), and its column's position.
    static constexpr int kValueRole = Qt::UserRole + 1;

    explicit FlightGridModel(FlightBrowser& browser, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The fonts of the cells, the captions and the kind column.
    void setFonts(const QFont& cells, const QFont& captions, const QFont& kinds);
    const QFont& captionFont() const { return captionFont_; }

    // The cell text as the list shows it.
    static QString cellText(const QVariant& value, const GridColumn& column);

    // TRUE while the model tells its views that rows come or go (their cursor may move).
    bool updating() const { return updating_; }

private:
    void adjustRows();

    FlightBrowser& browser_;
    int rows_ = 0;
    int columns_ = 0;
    bool updating_ = false;
    QFont cellFont_;
    QFont captionFont_;
    QFont kindFont_;
};

}  // namespace vs
