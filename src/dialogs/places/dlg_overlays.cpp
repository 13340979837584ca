#include "dialogs/places/dlg_overlays.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "dialogs/places/overlay_cell.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_hooks.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_toolbar.h"

namespace vs {

namespace {
OverlayEntries copyEntries(const OverlayEntries& entries) {
    OverlayEntries copy;
    for (const OverlayEntryPtr& e : entries)
        if (e) copy.append(std::make_shared<OverlayEntry>(*e));
    return copy;
}

QString fileOf(const OverlayEntryPtr& entry) {
    const LocationListOverlayPtr overlay = OverlayManager::overlayOf(entry);
    return overlay ? overlay->file() : QString();
}
}  // namespace

const QStringList& DlgOverlays::extensions() {
    static const QStringList list = {"*.XML", "*.LOC", "*.GPX", "*.KML", "*.IGC",
                                     "*.WPT", "*.TXT", "*.FAS", "*.CUP", "*.TSK"};
    return list;
}

DlgOverlays::DlgOverlays(QWidget* owner, OverlayManager& manager, const OverlayEntries& entries)
    : DlgDialogWindow(owner, true), manager_(manager), entries_(copyEntries(entries)), grid_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("DLGOVERLAYS"));
    setWindowTitle(pdbTxt(40300));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    createMenu();
    grid_->setColumnCount(2);
    grid_->setHorizontalHeaderLabels({QStringLiteral("\u2611"), pdbTxt(14234)});
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionsMovable(false);
    grid_->setColumnWidth(0, 22);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setItemDelegateForColumn(1, new OverlayCellDelegate(
                                           [this](int row) {
                                               return row >= 0 && row < entries_.size()
                                                          ? OverlayManager::overlayOf(entries_.at(row))
                                                          : nullptr;
                                           },
                                           grid_));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(pdbTxt(10076));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgDialogWindow::reject);
    layout->addWidget(buttons);
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &DlgOverlays::captionClick);
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ || item->column() != 0 || item->row() >= entries_.size()) return;
        entries_[item->row()]->enabled = item->checkState() == Qt::Checked;
    });
    resize(520, 360);
    fill();
}

DlgOverlays::~DlgOverlays() = default;

void DlgOverlays::createMenu() {
    const MenuDefinitions* definitions = currentMenuDefinitions();
    if (!definitions) return;
    commands_ = new CommandRegistry(this);
    commands_->add(QStringLiteral("pshLoad"), [this] { pshLoad(); });
    commands_->add(QStringLiteral("pshDelete"), [this] { pshDelete(); });
    menu_ = std::make_unique<Menzul>(definitions->overlayMenu());
    menu_->setCommandRegistry(commands_);
    applyMenuPictures(*menu_);
    installContextMenu(this, menu_.get());
    // The grid's own right click shows the same menu.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menu_->showAsPopup(grid_->viewport()->mapToGlobal(pos)); });
    if (MyToolbar* toolbar = installToolbar(this, menu_.get())) toolbar->setObjectName(QStringLiteral("OVERLAYMENU"));
}

void DlgOverlays::fill() {
    filling_ = true;
    grid_->setRowCount(int(entries_.size()));
    for (int row = 0; row < entries_.size(); ++row) {
        const OverlayEntryPtr& entry = entries_.at(row);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        tick->setCheckState(entry->enabled ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(row, 0, tick);
        const LocationListOverlayPtr overlay = OverlayManager::overlayOf(entry);
        QString text = fileOf(entry);
        if (overlay && overlay->read())
            text += QStringLiteral("\n") + overlay->info() + QStringLiteral("   ") + overlay->stand();
        auto* cell = new QTableWidgetItem(text);
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (overlay && overlay->isOpenAir() && overlay->dynamicColor().isValid())
            cell->setForeground(overlay->dynamicColor());
        grid_->setItem(row, 1, cell);
    }
    grid_->resizeRowsToContents();
    filling_ = false;
}

void DlgOverlays::rebuildFromManager() {
    // The ticks given so far stay; overlays new to the manager take the manager's flag.
    QHash<QString, bool> ticks;
    for (const OverlayEntryPtr& e : entries_) ticks.insert(fileOf(e), e->enabled);
    OverlayEntries rebuilt = copyEntries(manager_.overlays());
    for (const OverlayEntryPtr& e : rebuilt) {
        const auto it = ticks.constFind(fileOf(e));
        if (it != ticks.constEnd()) e->enabled = *it;
    }
    entries_ = rebuilt;
    fill();
}

void DlgOverlays::captionClick(int column) {
    if (column != 0 || entries_.isEmpty()) return;
    for (const OverlayEntryPtr& e : entries_) e->enabled = !selectAll_;
    selectAll_ = !selectAll_;
    fill();
}

void DlgOverlays::pshLoad() {
    const QString file =
        ui().openFileName(pdbTxt(14099), QString(), pdbTxt(14099) + QStringLiteral(" (") +
                                                                extensions().join(QLatin1Char(' ')) + QLatin1Char(')'));
    clearMsg(false);
    if (!file.isEmpty()) importFile(file);
}

bool DlgOverlays::importFile(const QString& file) {
    if (!QFileInfo::exists(file)) return false;
    if (!manager_.update(file, false)) return false;
    rebuildFromManager();
    return true;
}

void DlgOverlays::dropFiles(const QStringList& files) {
    for (const QString& file : files)
        if (extensions().contains(QLatin1Char('*') + file.right(4).toUpper())) importFile(file);
}

void DlgOverlays::pshDelete() {
    const int row = grid_->currentRow();
    if (row < 0 || row >= entries_.size()) return;
    if (manager_.deleteOverlay(fileOf(entries_.at(row)), false)) rebuildFromManager();
}

void DlgOverlays::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DlgOverlays::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.append(url.toLocalFile());
    dropFiles(files);
    event->acceptProposedAction();
}

bool chooseOverlays(QWidget* owner, OverlayManager& manager, OverlayEntries& entries) {
    DlgOverlays dialog(owner, manager, entries);
    if (dialog.exec() != QDialog::Accepted) return false;
    entries = copyEntries(dialog.entries());
    return true;
}

}  // namespace vs
