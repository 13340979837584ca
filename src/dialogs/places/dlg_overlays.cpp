#include "dialogs/places/dlg_overlays.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QSet>
#include <QTableView>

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

int OverlayRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant OverlayRowsModel::cell(int row, int role) const {
    const OverlayEntryPtr& entry = entries_.at(row);
    const LocationListOverlayPtr overlay = OverlayManager::overlayOf(entry);
    switch (role) {
        case Qt::DisplayRole: {
            QString text = fileOf(entry);
            if (overlay && overlay->read())
                text += QStringLiteral("\n") + overlay->info() + QStringLiteral("   ") + overlay->stand();
            return text;
        }
        case Qt::ForegroundRole:
            if (overlay && overlay->isOpenAir() && overlay->dynamicColor().isValid()) return overlay->dynamicColor();
            return {};
        default:
            return {};
    }
}

QString OverlayRowsModel::caption() const { return pdbTxt(14234); }

DlgOverlays::DlgOverlays(QWidget* owner, OverlayManager& manager, const OverlayEntries& entries)
    : DlgBrowse(owner), manager_(manager), model_(new OverlayRowsModel(copyEntries(entries), this)) {
    setObjectName(QStringLiteral("DLGOVERLAYS"));
    setWindowTitle(pdbTxt(40300));
    QTableView* grid = browser();
    grid->setModel(model_);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, 22);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The tick changes with one click; nothing else is edited in place.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setItemDelegateForColumn(1, new OverlayCellDelegate(
                                          [model = model_](int row) {
                                              return row >= 0 && row < model->entries().size()
                                                         ? OverlayManager::overlayOf(model->entries().at(row))
                                                         : nullptr;
                                          },
                                          grid));
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &DlgOverlays::captionClick);
    resize(520, 360);
    postInit();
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
    if (MyToolbar* toolbar = installGridDialogMenu(*this, menu_.get()))
        toolbar->setObjectName(QStringLiteral("OVERLAYMENU"));
}

void DlgOverlays::setDragDropMode() { setAcceptDrops(true); }

void DlgOverlays::fillUsing(const QVariant&) {
    model_->refresh();
    browser()->resizeRowsToContents();
}

void DlgOverlays::rebuildFromManager() {
    // The ticks given so far stay; overlays new to the manager take the manager's flag.
    QHash<QString, bool> ticks;
    for (const OverlayEntryPtr& e : model_->entries()) ticks.insert(fileOf(e), e->enabled);
    OverlayEntries rebuilt = copyEntries(manager_.overlays());
    for (const OverlayEntryPtr& e : rebuilt) {
        const auto it = ticks.constFind(fileOf(e));
        if (it != ticks.constEnd()) e->enabled = *it;
    }
    model_->entries() = rebuilt;
    fillUsing({});
}

void DlgOverlays::captionClick(int column) {
    if (column != 0 || model_->entries().isEmpty()) return;
    for (const OverlayEntryPtr& e : model_->entries()) e->enabled = !selectAll_;
    selectAll_ = !selectAll_;
    fillUsing({});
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
    QSet<QString> before;
    for (const OverlayEntryPtr& e : manager_.overlays()) before.insert(fileOf(e));
    if (!manager_.update(file, false)) return false;
    for (const OverlayEntryPtr& e : manager_.overlays())
        if (!before.contains(fileOf(e)) && !added_.contains(fileOf(e))) added_.append(fileOf(e));
    rebuildFromManager();
    return true;
}

void DlgOverlays::dropFiles(const QStringList& files) {
    for (const QString& file : files)
        if (extensions().contains(QLatin1Char('*') + file.right(4).toUpper())) importFile(file);
}

void DlgOverlays::pshDelete() {
    const int row = browser()->currentIndex().row();
    if (row < 0 || row >= model_->entries().size()) return;
    const QString file = fileOf(model_->entries().at(row));
    if (!manager_.deleteOverlay(file, false)) return;
    added_.removeAll(file);
    rebuildFromManager();
}

void DlgOverlays::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DlgOverlays::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files.append(url.toLocalFile());
    // Through the gate of the pilot's choices: refused while work is in hand, and then not
    // taken from the drag.
    if (WorkInHand::runChoice(this, [this, files] { dropFiles(files); }))
        event->acceptProposedAction();
}

bool chooseOverlays(QWidget* owner, OverlayManager& manager, OverlayEntries& entries) {
    DlgOverlays dialog(owner, manager, entries);
    if (dialog.exec() != QDialog::Accepted) {
        // Cancel leaves the overlays as they were: what came in here goes again.
        for (const QString& file : dialog.added()) manager.deleteOverlay(file, true);
        return false;
    }
    entries = copyEntries(dialog.entries());
    return true;
}

}  // namespace vs
