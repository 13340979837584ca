#include "windows/flightlist/flight_grid_view.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <utility>

#include "ui/named_colours.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/flight_grid_model.h"

namespace vs {

// ---- captions ---------------------------------------------------------------------------

GridHeader::GridHeader(FlightBrowser& browser, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), browser_(browser) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QSize GridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(height_);
    return s;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid() || logicalIndex < 0 || logicalIndex >= browser_.columns().size()) return;
    const GridColumn& column = browser_.columns().at(logicalIndex);
    painter->save();
    painter->fillRect(rect, namedColour(QStringLiteral("BRUSHLIGHTYELLOW"), QColor(255, 255, 192)));
    painter->setPen(QColor(160, 160, 160));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (!column.captionPicture.isEmpty()) {
        const QVariant d = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DecorationRole) : QVariant();
        const QPixmap picture = d.value<QPixmap>();
        if (!picture.isNull()) {
            const QSize size = picture.size().scaled(rect.size() - QSize(4, 4), Qt::KeepAspectRatio)
                                   .boundedTo(picture.size());
            const QRect target(QPoint(0, 0), size);
            painter->drawPixmap(target.translated(rect.center() - target.center()), picture);
        }
        painter->restore();
        return;
    }
    const QVariant f = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole) : QVariant();
    if (f.isValid()) painter->setFont(f.value<QFont>());
    painter->setPen(Qt::black);
    constexpr int kGlyph = 13;
    const bool number = column.field.type == QLatin1String("N");
    // The caption and the sort mark never overlap: the mark has a strip of its own.
    const QRect glyph = number ? QRect(rect.left() + 2, rect.top(), kGlyph, rect.height())
                               : QRect(rect.right() - 2 - kGlyph, rect.top(), kGlyph, rect.height());
    const QRect text = number ? rect.adjusted(kGlyph + 2, 0, -3, 0) : rect.adjusted(3, 0, -kGlyph - 4, 0);
    painter->drawText(text, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft),
                      painter->fontMetrics().elidedText(column.field.caption, Qt::ElideRight, text.width()));
    if (column.glyph == QLatin1String("5") || column.glyph == QLatin1String("6")) {
        const QPointF c = QRectF(glyph).center();
        const qreal h = 3.5;
        QPainterPath arrow;
        if (column.glyph == QLatin1String("5")) {
            arrow.moveTo(c.x() - h, c.y() + h / 2);
            arrow.lineTo(c.x() + h, c.y() + h / 2);
            arrow.lineTo(c.x(), c.y() - h);
        } else {
            arrow.moveTo(c.x() - h, c.y() - h / 2);
            arrow.lineTo(c.x() + h, c.y() - h / 2);
            arrow.lineTo(c.x(), c.y() + h);
        }
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, QColor(64, 64, 64));
    }
    painter->restore();
}

// ---- cells ------------------------------------------------------------------------------

GridDelegate::GridDelegate(CellEditHooks hooks, QObject* parent)
    : QStyledItemDelegate(parent), hooks_(std::move(hooks)) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    std::optional<QStringList> texts;
    if (hooks_.start && !hooks_.start(index.column(), texts)) return nullptr;
    if (texts) {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(*texts);
        return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        box->setCurrentText(text);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        text = box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    else
        text = editor->property("text").toString();
    if (hooks_.end) hooks_.end(index.column(), text);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    o.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, o, index);
    // The current row is framed across all its cells.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (view && view->currentIndex().isValid() && view->currentIndex().row() == index.row()) {
        painter->save();
        painter->setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        const QRect r = option.rect.adjusted(0, 0, -1, -1);
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
}

// ---- the grid with its frozen columns ---------------------------------------------------

FlightGridView::FlightGridView(FlightBrowser& browser, QWidget* parent)
    : QTableView(parent),
      browser_(browser),
      header_(new GridHeader(browser, this)),
      frozen_(new QTableView(this)),
      frozenHeader_(new GridHeader(browser, frozen_)) {
    setHorizontalHeader(header_);
    header_->setSectionsMovable(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    // The arrows move between cells; Tab goes on to the editor below.
    setTabKeyNavigation(false);

    frozen_->setObjectName(QStringLiteral("FROZENCOLUMNS"));
    frozen_->setHorizontalHeader(frozenHeader_);
    frozen_->verticalHeader()->hide();
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setSelectionMode(QAbstractItemView::NoSelection);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(ScrollPerItem);
    frozen_->setWordWrap(false);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozenHeader_->setSectionResizeMode(QHeaderView::Fixed);
    viewport()->stackUnder(frozen_);

    connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // New rows reach the grid's range before the overlay's, and a value beyond the overlay's
    // range was clipped: once its range follows, it takes the grid's value again, so the
    // number and date stay beside their own row.
    connect(frozen_->verticalScrollBar(), &QAbstractSlider::rangeChanged, this, [this] {
        frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    });
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (logical < kFrozen) {
            frozen_->setColumnWidth(logical, size);
            placeFrozen();
        }
    });
    // A click in the frozen part is a click in the grid: the two share the selection model,
    // whose current row the frozen part's press sets as the grid's does. Set once more on its
    // "pressed", a Ctrl click's return to the pilot's row was undone and the tick toggled twice.
    connect(frozenHeader_, &QHeaderView::sectionClicked, header_, &QHeaderView::sectionClicked);
    // A caption sorts: pressing it must not take the cursor to the top row of its column, which
    // would change the pilot's flight and the ticks before the sort.
    for (auto [view, header] : {std::pair<QTableView*, QHeaderView*>{this, header_}, {frozen_, frozenHeader_}}) {
        QObject::disconnect(header, SIGNAL(sectionPressed(int)), view, nullptr);
        QObject::disconnect(header, SIGNAL(sectionEntered(int)), view, nullptr);
    }
}

void FlightGridView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    frozen_->setModel(model);
    frozen_->setSelectionModel(selectionModel());
    connect(model, &QAbstractItemModel::modelReset, this, [this] { applyColumns(); });
    applyColumns();
}

void FlightGridView::setItemDelegate(QAbstractItemDelegate* delegate) {
    QTableView::setItemDelegate(delegate);
    // The overlay edits nothing: a delegate of its own draws its cells, for a view that
    // shares the grid's delegate hears of every editor the grid closes, as if it were its own.
    if (qobject_cast<GridDelegate*>(delegate)) {
        if (!qobject_cast<GridDelegate*>(frozen_->itemDelegate()) || frozen_->itemDelegate() == delegate)
            frozen_->setItemDelegate(new GridDelegate({}, frozen_));
    } else {
        frozen_->setItemDelegate(delegate);
    }
}

void FlightGridView::applyColumns() {
    const QList<GridColumn>& columns = browser_.columns();
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, columns[i].hidden);
        if (!columns[i].hidden) setColumnWidth(i, columns[i].width);
        frozen_->setColumnHidden(i, i >= kFrozen || columns[i].hidden);
        if (i < kFrozen) frozen_->setColumnWidth(i, columns[i].width);
    }
    placeFrozen();
}

void FlightGridView::setRowHeight(int height) {
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    frozen_->verticalHeader()->setMinimumSectionSize(1);
    frozen_->verticalHeader()->setDefaultSectionSize(height);
}

void FlightGridView::setCaptionHeight(int height) {
    header_->setCaptionHeight(height);
    frozenHeader_->setCaptionHeight(height);
    header_->setFixedHeight(height);
    frozenHeader_->setFixedHeight(height);
    placeFrozen();
}

void FlightGridView::frozenWidths() {
    for (int i = 0; i < kFrozen && i < browser_.columns().size(); ++i) frozen_->setColumnWidth(i, columnWidth(i));
}

void FlightGridView::placeFrozen() {
    int width = 0;
    for (int i = 0; i < kFrozen && i < browser_.columns().size(); ++i)
        if (!isColumnHidden(i)) width += columnWidth(i);
    frozen_->setGeometry(frameWidth(), frameWidth(), width, viewport()->height() + header_->height());
}

void FlightGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    placeFrozen();
}

void FlightGridView::updateGeometries() {
    QTableView::updateGeometries();
    placeFrozen();
}

QModelIndex FlightGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // Moving left into the part the frozen columns cover scrolls it into sight.
    if (action == MoveLeft && current.column() >= kFrozen &&
        visualRect(current).left() < frozen_->width()) {
        const int by = visualRect(current).left() - frozen_->width();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + by);
    }
    return current;
}

void FlightGridView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (modifiers & Qt::ControlModifier)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(modifiers & Qt::AltModifier) && state() != EditingState && currentIndex().isValid()) {
        // As a double-click: its action first, then the in-place edit it may open.
        const QPersistentModelIndex index = currentIndex();
        emit doubleClicked(index);
        if (index.isValid()) edit(index, DoubleClicked, event);
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlightGridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.column() >= kFrozen) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // A frozen column is always in sight: only the row needs scrolling.
    const int visible = horizontalHeader()->logicalIndexAt(frozen_->width() + 1);
    QTableView::scrollTo(visible < 0 ? index : model()->index(index.row(), visible), hint);
}

}  // namespace vs
