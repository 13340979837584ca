#include "windows/flightlist/flight_grid_model.h"

#include <QColor>

#include "foundation/texts.h"
#include "foundation/value.h"
#include "logbook/flight_airspaces.h"
#include "ui/gui_utilities.h"
#include "ui/named_colours.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/list_filters.h"

namespace vs {

namespace {

bool isShownPicture(const QVariant& v) {
    if (kindOf(v) != Kind::Symbol) return false;
    const QString name = v.value<Symbol>().name;
    return name.startsWith(QLatin1String("BMP")) && name != QLatin1String("BMPNONE");
}

bool isUnknownArea(const QVariant& value, const GridColumn& column) {
    return column.field.symbol == QLatin1String("AREA") && value.toString().trimmed().isEmpty();
}

}  // namespace

FlightGridModel::FlightGridModel(FlightBrowser& browser, QObject* parent)
    : QAbstractTableModel(parent), browser_(browser) {
    // A new set of columns resets the views; rows that come or go only add or remove rows,
    // so the columns keep their widths and places.
    connect(&browser_, &FlightBrowser::reset, this, [this] {
        updating_ = true;
        beginResetModel();
        rows_ = browser_.server() ? browser_.server()->visibleCount() : 0;
        columns_ = static_cast<int>(browser_.columns().size());
        endResetModel();
        updating_ = false;
    });
    connect(&browser_, &FlightBrowser::rowsChanged, this, [this] { adjustRows(); });
    connect(&browser_, &FlightBrowser::cellsChanged, this, [this] {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    });
    connect(&browser_, &FlightBrowser::captionsChanged, this, [this] {
        if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    });
}

void FlightGridModel::adjustRows() {
    const int count = browser_.server() ? browser_.server()->visibleCount() : 0;
    updating_ = true;
    if (count < rows_) {
        beginRemoveRows({}, count, rows_ - 1);
        rows_ = count;
        endRemoveRows();
    } else if (count > rows_) {
        beginInsertRows({}, rows_, count - 1);
        rows_ = count;
        endInsertRows();
    }
    updating_ = false;
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
}

void FlightGridModel::setFonts(const QFont& cells, const QFont& captions, const QFont& kinds) {
    cellFont_ = cells;
    captionFont_ = captions;
    kindFont_ = kinds;
}

int FlightGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int FlightGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QString FlightGridModel::cellText(const QVariant& value, const GridColumn& column) {
    const QString& type = column.field.type;
    if (type == QLatin1String("O") || type == QLatin1String("L")) return {};
    switch (kindOf(value)) {
    case Kind::Nil:
    case Kind::Object:
    case Kind::Array:
        return {};
    case Kind::Date:
        return value.toDate().isValid() ? value.toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case Kind::Integer:
    case Kind::Float: {
        const double d = value.toDouble();
        // Values that were never measured stay blank, as in a paper logbook.
        if (d == 0 && column.field.symbol != QLatin1String("NR")) return {};
        return QString::number(d, 'f', column.field.decimals);
    }
    case Kind::Symbol:
        return isShownPicture(value) ? QString() : value.value<Symbol>().name;
    default: {
        QString text = value.toString();
        // A remark of several lines shows on one.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    }
    }
}

QVariant FlightGridModel::data(const QModelIndex& index, int role) const {
    const RowServer* server = browser_.server();
    if (!index.isValid() || !server || index.row() >= rows_ || index.column() >= browser_.columns().size())
        return {};
    const int record = server->recordAt(index.row() + 1);
    if (record == 0) return {};
    const GridColumn& column = browser_.columns().at(index.column());
    const QVariant value = server->row(record).value(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The unknown area is stored empty: it reads in the pilot's language.
        if (isUnknownArea(value, column)) return pdbTxt(10025);
        return cellText(value, column);
    case Qt::EditRole:
        if (column.field.type == QLatin1String("N")) return flightvalues::valueText(value);
        return cellText(value, column);
    case kValueRole:
        return value;
    case Qt::DecorationRole:
        if (column.field.type == QLatin1String("O") && isShownPicture(value))
            return holeBitmap(value.value<Symbol>().name, true);
        return {};
    case Qt::CheckStateRole:
        if (column.field.type == QLatin1String("L"))
            return flightvalues::toLogic(value) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole: {
        const FlightPtr f = server->flightOf(record);
        if (!f) return {};
        if (f->marked()) return QColor(namedColour(QStringLiteral("BRUSHLIGHTTOMEDIUM"), QColor(206, 206, 206)));
        if (column.validColours) {
            const int state = f->getValidStateUntyped(column.property);
            if (state < 0) return namedColour(QStringLiteral("BRUSHERROR"), QColor(255, 192, 192));
            if (state > 0) return namedColour(QStringLiteral("BRUSHLIGHTYELLOW"), QColor(255, 255, 192));
        }
        return {};
    }
    case Qt::ForegroundRole:
        // The grid's backgrounds are the program's light colours in every desktop theme.
        return isUnknownArea(value, column) ? QColor(Qt::darkGray) : QColor(Qt::black);
    case Qt::ToolTipRole:
        // The airspace picture alone says nothing of which airspace, when and how high.
        if (column.field.symbol == QLatin1String("BMPAIRSPACEFILTER")) {
            const FlightPtr f = server->flightOf(record);
            return f ? airspaceTooltip(*f) : QString();
        }
        return cellTooltip({column.ref, column.fieldName, column.field.type}, value);
    case Qt::TextAlignmentRole:
        if (column.picture) return int(Qt::AlignCenter);
        if (column.field.type == QLatin1String("N")) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        return column.field.symbol == QLatin1String("TYPE") ? kindFont_ : cellFont_;
    default:
        return {};
    }
}

QVariant FlightGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= browser_.columns().size()) return {};
    const GridColumn& column = browser_.columns().at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.captionPicture.isEmpty() ? column.field.caption : QString();
    case Qt::DecorationRole:
        if (column.captionPicture.isEmpty()) return {};
        return holeBitmap(column.captionPicture, true);
    case Qt::ToolTipRole:
        return column.description;
    case Qt::FontRole:
        return captionFont_;
    default:
        return {};
    }
}

Qt::ItemFlags FlightGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= browser_.columns().size()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (browser_.columns().at(index.column()).editable) f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace vs
