#include "dialogs/import/reference_browser.h"

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "app/reference_flights.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/scrambler.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "persistence/object_writer.h"
#include "ui/form_texts.h"
#include "ui/gui_utilities.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_hooks.h"

namespace vs {

namespace {

QPointer<DlgReferenceFlights>& openBrowser() {
    static QPointer<DlgReferenceFlights> browser;
    return browser;
}

QString referenceFolder() { return dataDir() + QStringLiteral("REFERENCES/"); }

// A stored id names a file only as one plain name.
bool plainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
              c == QLatin1Char('.')))
            return false;
    return true;
}

// The columns' captions: a text number, or an abbreviation every language shares.
const struct {
    int number;
    const char* abbreviation;
} kCaptions[kRefColumns] = {{110, ""},  {13347, ""}, {94964, ""}, {129, ""}, {114, ""},
                            {0, ""},    {0, "FAI"},  {0, "XC"},   {0, "km"}, {0, ""}};

bool numericColumn(int column) {
    return column == kRefState || column == kRefXc || column == kRefKm;
}

}  // namespace

QStringList referenceFilesOf(const QString& id) {
    QStringList files;
    for (const QString& name : {id, unscrambleReferenceId(id)}) {
        if (!plainName(name)) continue;
        // Stored under the file's name as spelt; the id is that name in upper case.
        const QString file = findFileIgnoringCase(referenceFolder(), name + QStringLiteral(".XML"));
        if (!file.isEmpty() && !files.contains(file)) files << file;
    }
    return files;
}

int referenceFileState(const QString& id) {
    const QStringList files = referenceFilesOf(id);
    if (files.isEmpty()) return 0;
    return file2String(files.first()).contains(QLatin1String("_XCKM")) ? 2 : 1;
}

QList<QVariantList> markedReferenceRows(const QVariantList& rows) {
    QList<QVariantList> out;
    for (const QVariant& r : rows) {
        QVariantList row = r.toList();
        while (row.size() < kRefColumns) row.append(QVariant());
        out.append(row);
    }
    // Newest first; a strict comparison, equal dates keep the list's order.
    std::stable_sort(out.begin(), out.end(), [](const QVariantList& a, const QVariantList& b) {
        return a.at(kRefDate).toDate() > b.at(kRefDate).toDate();
    });
    for (QVariantList& row : out) row[kRefState] = referenceFileState(row.at(kRefId).toString());
    return out;
}

bool ReferenceFilterTerm::accepts(const QVariant& cell) const {
    switch (op) {
        case AtLeast:
            return value.typeId() == QMetaType::Double ? cell.toDouble() >= value.toDouble()
                                                       : cell.toString() >= value.toString();
        case AtMost: return cell.toDouble() <= value.toDouble();
        case Equal:
        default:
            if (value.typeId() == QMetaType::QDate) return cell.toDate() == value.toDate();
            return cell.toString() == value.toString();
    }
}

ReferenceFilterTerm referenceFilterTermFor(int column, const QVariant& value) {
    ReferenceFilterTerm term;
    term.column = column;
    if (numericColumn(column) || value.typeId() == QMetaType::Double ||
        value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        const double v = value.toDouble();
        term.op = v >= 0 ? ReferenceFilterTerm::AtLeast : ReferenceFilterTerm::AtMost;
        term.value = v >= 0 ? v - 0.1 : v + 0.1;
        return term;
    }
    if (value.typeId() == QMetaType::QDate) {
        term.value = value;
        return term;
    }
    const QString text = value.toString();
    term.value = text;
    if (text.size() == 5 && text.at(2) == QLatin1Char(':')) term.op = ReferenceFilterTerm::AtLeast;
    return term;
}

void ReferenceFlightsModel::setRows(QList<QVariantList> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ReferenceFlightsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ReferenceFlightsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kRefColumns;
}

QVariant ReferenceFlightsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const QVariantList& row = rows_.at(index.row());
    const QVariant value = row.value(index.column());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() == kRefIcon) return {};
            if (index.column() == kRefDate) return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
            if (index.column() == kRefXc || index.column() == kRefKm)
                return QString::number(value.toDouble(), 'f', 2);
            return value;
        case Qt::DecorationRole:
            if (index.column() == kRefIcon && !value.toString().isEmpty())
                return holeBitmap(value.toString(), true);
            return {};
        case Qt::EditRole: return value;
        case Qt::ToolTipRole:
            return index.column() == kRefIcon ? value : QVariant();
        case Qt::BackgroundRole:
            switch (row.value(kRefState).toInt()) {
                case 1: return QBrush(QColor(255, 255, 192));
                case 2: return QBrush(QColor(192, 255, 192));
                default: return {};
            }
        case Qt::ForegroundRole:
            return row.value(kRefState).toInt() ? QBrush(Qt::black) : QVariant();
        case Qt::TextAlignmentRole:
            return numericColumn(index.column()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                 : int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return {};
    }
}

QVariant ReferenceFlightsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kRefColumns)
        return kCaptions[section].number ? pdbTxt(kCaptions[section].number)
                                         : QString::fromLatin1(kCaptions[section].abbreviation);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ReferenceFilterProxy::addTerm(const ReferenceFilterTerm& term) {
    terms_.append(term);
    invalidateFilter();
}

void ReferenceFilterProxy::clearTerms() {
    terms_.clear();
    invalidateFilter();
}

void ReferenceFilterProxy::sort(int column, Qt::SortOrder order) {
    // Pictures have no order.
    if (column == kRefIcon) return;
    QSortFilterProxyModel::sort(column, order);
}

bool ReferenceFilterProxy::filterAcceptsRow(int row, const QModelIndex& parent) const {
    for (const ReferenceFilterTerm& term : terms_)
        if (!term.accepts(sourceModel()->index(row, term.column, parent).data(Qt::EditRole)))
            return false;
    return true;
}

bool ReferenceFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(Qt::EditRole);
    const QVariant b = right.data(Qt::EditRole);
    if (left.column() == kRefDate) return a.toDate() < b.toDate();
    if (numericColumn(left.column()) || left.column() == kRefState)
        return a.toDouble() < b.toDouble();
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}

DlgReferenceFlights::DlgReferenceFlights(QWidget* owner)
    : DlgBrowse(owner), model_(new ReferenceFlightsModel(this)),
      proxy_(new ReferenceFilterProxy(this)) {
    setObjectName(QStringLiteral("DLGREFERENCEFLIGHTS"));
    proxy_->setSourceModel(model_);
    setData(referenceFlights());
    QTableView* grid = browser();
    grid->setModel(proxy_);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSortingEnabled(true);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid->setColumnHidden(kRefState, true);
    grid->setColumnHidden(kRefId, true);
    disconnect(okButton(), nullptr, this, nullptr);
    connect(okButton(), &QPushButton::clicked, this, &DlgReferenceFlights::pshOk);
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        const QModelIndex source = proxy_->mapToSource(index);
        cellDoubleClick(source.column(), source.data(Qt::EditRole),
                        QApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    postInit();
    openBrowser() = this;
}

DlgReferenceFlights::~DlgReferenceFlights() {
    if (openBrowser() == this) openBrowser() = nullptr;
}

DlgReferenceFlights* DlgReferenceFlights::instance() { return openBrowser(); }

void DlgReferenceFlights::setData(const QVariantList& rows) {
    VS_TRACE(QStringLiteral("DATA"), rows.size());
    model_->setRows(markedReferenceRows(rows));
    updateCaption();
}

void DlgReferenceFlights::fillUsing(const QVariant&) {
    QTableView* grid = browser();
    grid->resizeColumnsToContents();
    for (int c = 0; c < kRefColumns; ++c)
        if (!grid->isColumnHidden(c)) grid->setColumnWidth(c, qMax(grid->columnWidth(c) + 15, 40));
    updateCaption();
}

QList<QPushButton*> DlgReferenceFlights::getButtons() {
    QList<QPushButton*> list = DlgBrowse::getButtons();
    auto* optimizeButton = new QPushButton(pdbTxt(98139), this);
    optimizeButton->setObjectName(QStringLiteral("PSHOKOPTIMIZE"));
    optimizeButton->resize(qMax(okButton()->width(), optimizeButton->sizeHint().width()),
                           okButton()->height());
    connect(optimizeButton, &QPushButton::clicked, this, &DlgReferenceFlights::pshOkOptimize);
    list.insert(1, optimizeButton);
    return list;
}

void DlgReferenceFlights::createMenu() {
    const MenuDefinitions* definitions = currentMenuDefinitions();
    if (!definitions) return;
    auto* commands = new CommandRegistry(this);
    commands->add(QStringLiteral("pshDelAll"), [this] { pshDelAll(); });
    commands->add(QStringLiteral("pshDel"), [this] { pshDel(); });
    menu_ = std::make_unique<Menzul>(definitions->referenceMenu());
    menu_->setCommandRegistry(commands);
    installGridDialogMenu(*this, menu_.get());
}

void DlgReferenceFlights::updateCaption() {
    QString caption = pdbTxt1(98140, QString::number(model_->rowCount()));
    if (proxy_->filtered()) caption += QStringLiteral(", ") + pdbTxt(98141);
    setWindowTitle(caption);
}

void DlgReferenceFlights::gotoId(const QString& id) {
    const auto& rows = model_->rows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).value(kRefId).toString() != id) continue;
        VS_TRACE(QStringLiteral("goto %1 (#%2)").arg(id).arg(i + 1));
        const QModelIndex index = proxy_->mapFromSource(model_->index(i, kRefDate));
        if (index.isValid()) browser()->setCurrentIndex(index);
        return;
    }
}

QString DlgReferenceFlights::currentId() const {
    const QModelIndex index = proxy_->mapToSource(browser()->currentIndex());
    if (!index.isValid()) return {};
    return model_->rows().at(index.row()).value(kRefId).toString();
}

void DlgReferenceFlights::updateSelectedFlights() {
    selected_.clear();
    QModelIndexList rows = browser()->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows) selected_.append(proxy_->mapToSource(index).row());
}

void DlgReferenceFlights::pshOk() {
    updateSelectedFlights();
    cancelled_ = false;
    done(1);
}

void DlgReferenceFlights::pshOkOptimize() {
    optimize_ = true;
    pshOk();
}

void DlgReferenceFlights::cellDoubleClick(int column, const QVariant& value, bool ctrl) {
    if (ctrl) {
        proxy_->addTerm(referenceFilterTermFor(column, value));
    } else if (column != kRefDate) {
        proxy_->clearTerms();
    }
    updateCaption();
}

void DlgReferenceFlights::pshDel() {
    updateSelectedFlights();
    if (selected_.isEmpty()) return;
    const QString current = currentId();
    QStringList ids;
    for (int rec : selected_) ids << model_->rows().at(rec).value(kRefId).toString();
    const QString question = formText(12505, QStringLiteral("%1 Referenzflüge löschen?"))
                                 .replace(QStringLiteral("%1"), QString::number(ids.size()));
    if (zulJaNeinBox(question, formText(12504, QStringLiteral("Referenzflüge")))) {
        bool removed = false;
        QVariantList& list = referenceFlights();
        for (const QString& id : ids) {
            for (qsizetype i = 0; i < list.size(); ++i) {
                if (list.at(i).toList().value(kRefId).toString() != id) continue;
                // Exactly the stored copies the grid looks up, nothing else of the folder.
                for (const QString& file : referenceFilesOf(id)) {
                    VS_TRACE(QStringLiteral("lösche ") + file);
                    QFile::remove(file);
                }
                list.removeAt(i);
                removed = true;
                break;
            }
        }
        if (removed) {
            if (!arrayToXmlSerializedFile(list, referenceFlightsFileName(), false, false, false, 20,
                                          false, true))
                zulErrorBox(referenceFlightsFileName(), windowTitle());
            setData(list);
            fillUsing({});
            gotoId(current);
        }
    }
    selected_.clear();
}

void DlgReferenceFlights::pshDelAll() {
    const QString question = formText(12505, QStringLiteral("%1 Referenzflüge löschen?"))
                                 .replace(QStringLiteral("%1"), QString::number(referenceFlights().size()));
    if (!zulJaNeinBox(question, formText(12504, QStringLiteral("Referenzflüge")))) return;
    QDir folder(referenceFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) folder.remove(name);
    referenceFlights() = QVariantList();
    setData(referenceFlights());
    fillUsing({});
}

}  // namespace vs
