#include "ui/grid_dialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTableView>

#include "foundation/texts.h"
#include "ui/geometry.h"
#include "ui/gui_utilities.h"

namespace vs {

QVariant TickedRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(ticked(index.row()) ? Qt::Checked : Qt::Unchecked) : QVariant();
    return cell(index.row(), role);
}

bool TickedRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= rowCount())
        return false;
    setTicked(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TickedRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TickedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (section == 0 && role == Qt::DecorationRole) return QVariant(holeBitmap(QStringLiteral("bmpCheckbox"), true));
    if (section == 1 && role == Qt::DisplayRole) return caption();
    return {};
}

void TickedRowsModel::refresh() {
    beginResetModel();
    endResetModel();
}

DlgBrowse::DlgBrowse(QWidget* owner, const QVariant& extra)
    : DlgDialogWindow(owner, true),
      grid_(new QTableView(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(pdbTxt(10076), this)),
      extra_(extra) {
    setObjectName(QStringLiteral("DLGBROWSE_VO"));
    setWindowTitle(pdbTxt(40300));
    grid_->setObjectName(QStringLiteral("BBROWSE"));
    ok_->setObjectName(QStringLiteral("PSHOK"));
    cancel_->setObjectName(QStringLiteral("PSHCANCEL"));
    connect(ok_, &QPushButton::clicked, this, &DlgBrowse::pshOk);
    connect(cancel_, &QPushButton::clicked, this, &DlgBrowse::reject);
    for (QPushButton* b : {ok_, cancel_}) b->resize(b->sizeHint());

    // The form "dlgBrowse_VO", 256 x 219 dialog units.
    resize(dluToPixelsX(256, font()), dluToPixelsY(219, font()));

    // The grid's look: lines between cells, whole-row selection with tool tips per row
    // (from the model), no column moving, clickable captions, rows as high as they need.
    grid_->setShowGrid(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setFocusPolicy(Qt::StrongFocus);
    grid_->setWordWrap(true);
    grid_->horizontalHeader()->setSectionsMovable(false);
    grid_->horizontalHeader()->setSectionsClickable(true);
    grid_->horizontalHeader()->setMinimumHeight(18);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void DlgBrowse::postInit() {
    if (initialised_) return;
    initialised_ = true;
    if (!resizable()) {
        enableBorder(2);
        enableMinBox(false);
        enableMaxBox(false);
    }
    fillUsing(extra_);
    createMenu();
    buttons_ = getButtons();
    adjust();
    setDragDropMode();
}

QList<QPushButton*> DlgBrowse::getButtons() { return {ok_, cancel_}; }

void DlgBrowse::fillUsing(const QVariant&) {}

void DlgBrowse::setFlagKeepingShown(Qt::WindowType flag, bool on) {
    // A changed window flag hides a shown window: show it again.
    const bool shown = isVisible();
    setWindowFlag(flag, on);
    if (shown) show();
}

void DlgBrowse::enableBorder(int kind) {
    switch (kind) {
        case 0: setFlagKeepingShown(Qt::FramelessWindowHint, true); break;
        case 1:
            setFlagKeepingShown(Qt::FramelessWindowHint, false);
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            setSizeGripEnabled(true);
            break;
        case 2:
            setFlagKeepingShown(Qt::FramelessWindowHint, false);
            setFixedSize(size());
            setSizeGripEnabled(false);
            break;
        default: break;
    }
}

bool DlgBrowse::enableMinBox(bool on) {
    setFlagKeepingShown(Qt::WindowMinimizeButtonHint, on);
    return on;
}

bool DlgBrowse::enableMaxBox(bool on) {
    setFlagKeepingShown(Qt::WindowMaximizeButtonHint, on);
    return on;
}

void DlgBrowse::setToolBar(QWidget* toolBar) {
    toolBar_ = toolBar;
    if (toolBar_) {
        toolBar_->setParent(this);
        toolBar_->show();
    }
    adjust();
}

void DlgBrowse::showEvent(QShowEvent* event) {
    postInit();
    DlgDialogWindow::showEvent(event);
}

void DlgBrowse::resizeEvent(QResizeEvent* event) {
    DlgDialogWindow::resizeEvent(event);
    adjust();
}

void DlgBrowse::adjust() {
    // y up in the client area: the buttons right-aligned 6 pixels above the bottom, 6
    // apart; the grid above them to the tool bar or the top.
    const int w = width();
    const int h = height();
    int x = w;
    for (QPushButton* b : buttons_) {
        const QPoint origin(x - b->width() - 6, 6);
        b->setGeometry(fromYUp(origin, b->size(), h));
        x = origin.x();
    }
    const int toolBarHeight = !toolBar_                        ? 0
                              : toolBar_->hasHeightForWidth() ? toolBar_->heightForWidth(w)
                                                              : toolBar_->sizeHint().height();
    if (toolBar_) toolBar_->setGeometry(0, 0, w, toolBarHeight);
    // 35 pixels for buttons 21 high: the grid ends 14 pixels above the buttons' top.
    const int buttonHeight = cancel_->height();
    const int bottom = buttonHeight + 14;
    grid_->setGeometry(fromYUp(QPoint(0, bottom), QSize(w, h - 14 - buttonHeight - toolBarHeight), h));
}

}  // namespace vs
