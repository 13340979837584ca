#pragma once
// The flight list's grid on screen: a table whose first three columns (number, favourite,
// date) stay at the left while the others scroll, captions on light yellow with the sort
// mark beside the text (picture columns show their picture), the current row framed, and
// cells edited in place, with a drop-down where the logbook has a value list.

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>

namespace vs {

class FlightBrowser;

// The caption row: caption text or picture, and the sort mark ("5" up, "6" down) at the
// left of number columns and at the right of the others.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    GridHeader(FlightBrowser& browser, QWidget* parent = nullptr);
    void setCaptionHeight(int height) { height_ = height; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    FlightBrowser& browser_;
    int height_ = 20;
};

// How an in-place edit starts and ends; the window decides.
struct CellEditHooks {
    // May an edit of the column start? texts: the drop-down's entries, or nullopt for a
    // plain edit.
    std::function<bool(int column, std::optional<QStringList>& texts)> start;
    std::function<void(int column, const QString& text)> end;
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    GridDelegate(CellEditHooks hooks, QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CellEditHooks hooks_;
};

class FlightGridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int kFrozen = 3;

    FlightGridView(FlightBrowser& browser, QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setItemDelegate(QAbstractItemDelegate* delegate);
    // The overlay that shows the frozen columns.
    QTableView* frozenView() const { return frozen_; }
    GridHeader* gridHeader() const { return header_; }
    // Widths and hidden state from the browser's columns, into both views.
    void applyColumns();
    void setRowHeight(int height);
    void setCaptionHeight(int height);
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    // Tab and Ctrl+Tab leave the grid for the next control (the flight editor); Enter does
    // what a double-click on the current cell does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void placeFrozen();
    void frozenWidths();

    FlightBrowser& browser_;
    GridHeader* header_;
    QTableView* frozen_;
    GridHeader* frozenHeader_;
};

}  // namespace vs
