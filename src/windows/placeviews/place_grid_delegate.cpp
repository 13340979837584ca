#include "windows/placeviews/place_grid_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <QPainter>

#include "foundation/named_globals.h"
#include "windows/placeviews/place_cell.h"
#include "windows/placeviews/place_pictures.h"
#include "windows/placeviews/place_row_model.h"

namespace vs {

namespace {

// Whether a colour is one of the dark part colours that presume a light cell.
bool isDarkPartColour(const QColor& c) {
    return c.lightness() < 80;
}

// The relative luminance of a colour, as contrast ratios are reckoned.
double luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

QColor readableOn(const QColor& colour, const QColor& background, const QColor& rowText) {
    const double a = luminance(colour) + 0.05;
    const double b = luminance(background) + 0.05;
    return std::max(a, b) / std::min(a, b) >= 2.0 ? colour : rowText;
}

PlaceGridDelegate::PlaceGridDelegate(int rowHeight, std::function<bool()> distanceOrder,
                                     std::function<int()> currentRecord, QObject* parent)
    : QStyledItemDelegate(parent),
      tablet_(rowHeight > kRowHeight),
      rowHeight_(fittingRowHeight(rowHeight)),
      distanceOrder_(std::move(distanceOrder)),
      currentRecord_(std::move(currentRecord)) {}

QFont PlaceGridDelegate::partFont(const QString& name, bool tablet) {
    const QString global = tablet ? name + QStringLiteral("TABLET") : name;
    const QVariant v = getGlobal(global);
    if (v.userType() == QMetaType::QFont) return v.value<QFont>();
    QFont font = QApplication::font();
    const bool medium = name.startsWith(QLatin1String("FONTMEDIUM"));
    font.setPointSize(medium ? (tablet ? 12 : 9) : (tablet ? 10 : 7));
    font.setBold(name.endsWith(QLatin1String("BOLD")));
    return font;
}

int PlaceGridDelegate::fittingRowHeight(int rowHeight) {
    const bool tablet = rowHeight > kRowHeight;
    const int line = std::max(QFontMetrics(partFont(QStringLiteral("FONTSMALLBOLD"), tablet)).height(),
                              QFontMetrics(partFont(QStringLiteral("FONTSMALL"), tablet)).height());
    return std::max(rowHeight, 2 * line + 2);
}

QSize PlaceGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(rowHeight_);
    return s;
}

void PlaceGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LocationPtr place = PlaceRowModel::placeOf(index.data(PlaceRowModel::PlaceRole));
    if (!place || option.rect.width() <= 0) return;
    const QPalette& pal = option.palette;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool current = currentRecord_ && index.data(PlaceRowModel::RecordRole).toInt() == currentRecord_();
    const CellColours condition = colourCondition(*place);

    QColor background = condition.background.value_or(pal.color(QPalette::Base));
    QColor text = condition.text.value_or(condition.background ? QColor(Qt::black) : pal.color(QPalette::Text));
    if (selected && current) {
        background = pal.color(QPalette::Highlight);
        text = condition.selectedText.value_or(pal.color(QPalette::HighlightedText));
    } else if (selected) {
        background = selectedRowBackground();
        text = condition.selectedText.value_or(QColor(Qt::black));
    }
    // On a dark desktop the dark colours of names and distances give way to the theme's text.
    const bool darkCell = background.lightness() < 128;

    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, background);
    painter->setPen(QPen(QColor(200, 200, 200), 0));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());

    const bool tablet = tablet_;
    CellMeasures m{option.rect.width(), rowHeight_, distanceOrder_ && distanceOrder_() ? kCellDistanceWidth : 0};
    const double distance = index.data(PlaceRowModel::DistanceRole).toDouble();
    const QList<CellPart> parts = index.column() == PlaceRowModel::kRouteFlag ? routeFlagCell(*place, m)
                                  : index.column() == PlaceRowModel::kBezeichnung
                                      ? bezeichnungCell(*place, distance, m)
                                      : QList<CellPart>();
    const QPoint origin = option.rect.topLeft();
    for (const CellPart& part : parts) {
        QRect r = part.rect.translated(origin);
        // A line laid out a little above the cell would lose the top of its letters.
        if (r.top() < option.rect.top()) r.moveTop(option.rect.top());
        if (part.kind == CellPart::Kind::Picture) {
            const QPixmap picture = placePicture(part.picture, part.rect.size());
            if (!picture.isNull())
                painter->drawPixmap(r.left() + (r.width() - picture.width()) / 2,
                                    r.top() + (r.height() - picture.height()) / 2, picture);
            continue;
        }
        if (part.text.isEmpty()) continue;
        QColor colour = part.colour.value_or(text);
        if (darkCell && part.colour && isDarkPartColour(*part.colour)) colour = text;
        if (part.colour) colour = readableOn(colour, background, text);
        const QFont font = partFont(part.font, tablet);
        painter->setFont(font);
        painter->setPen(colour);
        const int align = part.alignment != 0 ? part.alignment : int(Qt::AlignLeft | Qt::AlignVCenter);
        // A right-aligned figure wider than its field (a distance of thousands of km) grows to
        // the left instead of losing its first digits.
        if (!part.oneLine && (align & Qt::AlignRight)) {
            const int need = QFontMetrics(font).horizontalAdvance(part.text) + 2;
            if (need > r.width()) r.setLeft(r.right() - need);
        }
        const QString shown = part.oneLine ? QFontMetrics(font).elidedText(part.text, Qt::ElideRight, r.width())
                                           : part.text;
        painter->drawText(r, align | Qt::TextSingleLine, shown);
    }
    if (current && !selected) {
        painter->setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

}  // namespace vs
