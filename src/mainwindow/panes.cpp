#include "mainwindow/panes.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <numeric>

#include "foundation/value.h"
#include "logbook/flight_columns.h"
#include "logbook/flight_text.h"
#include "logbook/logbuch.h"
#include "ui/gui_utilities.h"
#include "ui/named_colours.h"

namespace vs {

FlightListPane::~FlightListPane() = default;
FlightEditorPane::~FlightEditorPane() = default;

namespace {

// A picture column shows the named picture and no text.
bool isPictureName(const QVariant& v) {
    return kindOf(v) == Kind::Symbol && v.value<Symbol>().name.startsWith(QLatin1String("BMP"));
}

QString cellText(const QVariant& v) {
    switch (kindOf(v)) {
    case Kind::Nil:
    case Kind::Object:
    case Kind::Array:
        return {};
    case Kind::Date:
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case Kind::Logic:
        return v.toBool() ? QStringLiteral("✓") : QString();
    case Kind::Float: {
        const double d = v.toDouble();
        return d == 0 ? QString() : QString::number(d, 'f', 1);
    }
    case Kind::Integer:
        return v.toLongLong() == 0 ? QString() : v.toString();
    case Kind::Symbol:
        return isPictureName(v) ? QString() : v.value<Symbol>().name;
    default:
        return v.toString();
    }
}

// The flights in the columns of the main logbook's flight class, read only.
class FlightRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setFlights(const QList<FlightPtr>& flights) {
        beginResetModel();
        flights_ = flights;
        columns_ = browserColumns();
        rows_.clear();
        rows_.reserve(flights_.size());
        for (const FlightPtr& f : flights_) rows_.append(f ? asRow(*f) : QVariantList());
        endResetModel();
    }
    void sortNewestFirst() {
        QList<int> order(flights_.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return Logbuch::sortKey(*flights_[a]) > Logbuch::sortKey(*flights_[b]);
        });
        QList<FlightPtr> flights;
        QList<QVariantList> rows;
        for (int i : order) {
            flights.append(flights_[i]);
            rows.append(rows_[i]);
        }
        beginResetModel();
        flights_ = flights;
        rows_ = rows;
        endResetModel();
    }
    void refreshRows() {
        for (qsizetype i = 0; i < flights_.size(); ++i)
            if (flights_[i]) rows_[i] = asRow(*flights_[i]);
        if (!flights_.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    const QList<FlightPtr>& flights() const { return flights_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : columns_.size();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const QVariant v = rows_.at(index.row()).value(index.column());
        switch (role) {
        case Qt::DisplayRole:
            return cellText(v);
        case Qt::DecorationRole:
            if (isPictureName(v) && v.value<Symbol>().name != QLatin1String("BMPNONE"))
                return holeBitmap(v.value<Symbol>().name, true);
            return {};
        case Qt::BackgroundRole: {
            const FlightPtr& f = flights_.at(index.row());
            if (f && f->marked()) return brushSelect();
            return {};
        }
        case Qt::ToolTipRole:
            return columns_.descriptions.value(index.column());
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section >= columns_.size()) return {};
        const QString caption = columns_.cols.at(section).caption;
        const bool picture = caption.startsWith(QLatin1String("bmp"), Qt::CaseInsensitive);
        if (role == Qt::DisplayRole) return picture ? QString() : caption;
        if (role == Qt::DecorationRole && picture) return holeBitmap(caption, true);
        if (role == Qt::ToolTipRole) return columns_.descriptions.value(section);
        return {};
    }

private:
    QList<FlightPtr> flights_;
    QList<QVariantList> rows_;
    BrowserColumns columns_;
};

class StandInFlightList : public FlightListPane {
public:
    explicit StandInFlightList(QWidget* parent)
        : view_(new QTableView(parent)), model_(*new FlightRowsModel(view_)) {
        view_->setObjectName(QStringLiteral("DTALOGBUCH"));
        view_->setModel(&model_);
        view_->setSelectionBehavior(QAbstractItemView::SelectRows);
        view_->setSelectionMode(QAbstractItemView::SingleSelection);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_->verticalHeader()->hide();
        view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
        view_->horizontalHeader()->setHighlightSections(false);
        view_->setAlternatingRowColors(true);
    }
    ~StandInFlightList() override { delete view_; }
    void setCurrentChangedHandler(std::function<void(const FlightPtr&)> handler) override {
        QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, view_,
                         [this, handler](const QModelIndex& current) {
                             handler(model_.flights().value(current.row()));
                         });
    }
    QWidget* widget() override { return view_; }
    void setFlights(const QList<FlightPtr>& flights) override {
        model_.setFlights(flights);
        fitColumns();
    }
    QList<FlightPtr> visibleFlights() override { return model_.flights(); }
    FlightPtr currentFlight() override {
        const QModelIndex current = view_->currentIndex();
        return current.isValid() ? model_.flights().value(current.row()) : nullptr;
    }
    void goTop() override { goRow(0); }
    void goBottom() override { goRow(model_.rowCount() - 1); }
    void gotoFlight(const FlightPtr& flight) override {
        const qsizetype row = model_.flights().indexOf(flight);
        if (row < 0) {
            refresh();
            return;
        }
        goRow(static_cast<int>(row));
    }
    void refresh() override { model_.refreshRows(); }
    void sortNew() override {
        const FlightPtr current = currentFlight();
        model_.sortNewestFirst();
        if (current) gotoFlight(current);
    }

private:
    void goRow(int row) {
        if (row < 0 || row >= model_.rowCount()) return;
        view_->setCurrentIndex(model_.index(row, 0));
    }
    void fitColumns() {
        const QFontMetrics fm = view_->fontMetrics();
        for (int c = 0; c < model_.columnCount(); ++c) {
            const QString caption = model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            int width = caption.isEmpty() ? 26 : fm.horizontalAdvance(caption) + 16;
            for (int r = 0; r < qMin(model_.rowCount(), 50); ++r)
                width = qMax(width, fm.horizontalAdvance(
                                        model_.data(model_.index(r, c), Qt::DisplayRole).toString()) +
                                        12);
            view_->setColumnWidth(c, qMin(width, 240));
        }
    }

    QTableView* view_;
    FlightRowsModel& model_;  // the view's child
};

class StandInEditor : public FlightEditorPane {
public:
    StandInEditor(QWidget* parent, const QString& flightClass)
        : frame_(new QFrame(parent)), text_(new QLabel(frame_)), class_(flightClass) {
        frame_->setObjectName(className());
        frame_->setFrameShape(QFrame::StyledPanel);
        frame_->setFixedHeight(120);
        if (!flightClass.isEmpty()) {
            frame_->setAutoFillBackground(true);
            QPalette p = frame_->palette();
            p.setColor(QPalette::Window, namedColour(QStringLiteral("BRUSHLIGHTYELLOW"),
                                                     QColor(255, 255, 192)));
            frame_->setPalette(p);
        }
        auto* layout = new QVBoxLayout(frame_);
        text_->setWordWrap(true);
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text_);
        layout->addStretch();
    }
    ~StandInEditor() override { delete frame_; }
    QWidget* widget() override { return frame_; }
    QString className() const override {
        return QStringLiteral("DTA") + (class_.isEmpty() ? QStringLiteral("FLIGHT") : class_);
    }
    FlightPtr flight() const override { return flight_; }
    void reread(const FlightPtr& flight) override {
        flight_ = flight;
        text_->setText(flight ? infoZeile(*flight) + QLatin1Char('\n') +
                                    flightvalues::valueText(flight->property(QStringLiteral("WING")))
                              : QString());
    }

private:
    QFrame* frame_;
    QLabel* text_;
    QString class_;
    FlightPtr flight_;
};

}  // namespace

FlightListPane* createFlightListPane(const FlightListFactory& factory, SdiLogbuch& owner) {
    if (factory) return factory(owner);
    return new StandInFlightList(nullptr);
}

FlightEditorPane* createFlightEditorPane(const FlightEditorFactory& factory, SdiLogbuch& owner,
                                         const QString& flightClass) {
    if (factory) return factory(owner, flightClass);
    return new StandInEditor(nullptr, flightClass);
}

}  // namespace vs
