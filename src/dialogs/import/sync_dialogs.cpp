#include "dialogs/import/sync_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/config.h"
#include "app/startup_tables.h"
#include "foundation/drives.h"
#include "logbook/flight_places.h"
#include "logbook/flight_text.h"
#include "ui/form_texts.h"
#include "ui/gui_utilities.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_hooks.h"
#include "ui/menus/menu_object.h"
#include "ui/menus/menu_toolbar.h"
#include "ui/window_snapping.h"

namespace vs {

namespace {

SyncTargetProbe& installedProbe() {
    static SyncTargetProbe probe;
    return probe;
}

QPushButton* pictureButton(QWidget* parent, const QString& name, const QString& picture,
                           const QString& tip, int side) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setIcon(QIcon(holeBitmap(picture, true)));
    b->setIconSize(QSize(side, side));
    b->setToolTip(tip);
    return b;
}

QCheckBox* pictureToggle(QWidget* parent, const QString& name, const QString& picture,
                         const QString& caption, const QString& tip) {
    auto* c = new QCheckBox(parent);
    c->setObjectName(name);
    c->setIcon(QIcon(holeBitmap(picture, true)));
    c->setIconSize(QSize(20, 20));
    c->setAccessibleName(caption);
    c->setToolTip(tip);
    // Shown as a button that stays pressed while on.
    c->setStyleSheet(QStringLiteral(
        "QCheckBox { padding: 3px; border: 1px solid palette(mid); border-radius: 3px; }"
        "QCheckBox:checked { background: palette(dark); border: 1px inset palette(shadow); }"
        "QCheckBox::indicator { width: 0px; height: 0px; }"));
    return c;
}

QString actionText(int action) {
    switch (action) {
    case syncaction::kCopyToOther: return pdbTxt(98143);
    case syncaction::kCopyFromOther: return pdbTxt(98144);
    case syncaction::kRemoveHere: return pdbTxt(98145);
    case syncaction::kRemoveThere: return pdbTxt(98146);
    case syncaction::kRemoveBoth: return pdbTxt(98147);
    default: return pdbTxt(98148);
    }
}

QString shownValue(const QVariant& value) {
    QString text = value.toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text.trimmed().isEmpty() ? pdbTxt(98149) : text;
}

}  // namespace

// ---- the dialog of the target ----------------------------------------------------------------

SyncTargets probeSyncTargets() {
    if (installedProbe()) return installedProbe()();
    SyncTargets t;
    t.runningFromRemovable = runningFromRemovableDrive();
    t.usbDrivePresent = !getUsbDrives().isEmpty();
    t.cloudFolderPresent = !cloudFolder().isEmpty();
    return t;
}

void setSyncTargetProbe(SyncTargetProbe probe) { installedProbe() = std::move(probe); }

DlgSync3::DlgSync3(QWidget* owner, SyncDialogHooks hooks)
    : DlgDialogWindow(owner, true), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("DLGSYNC3_VO"));
    setWindowTitle(pdbTxt(40260));
    dropbox_ = pictureButton(this, QStringLiteral("pshDropbox"), QStringLiteral("bmp64DropBox"),
                             formText(13315, QStringLiteral("Synchronisation mit Dropbox")), 64);
    usb_ = pictureButton(this, QStringLiteral("pshUsb"), QStringLiteral("bmp64USB"),
                         formText(13316, QStringLiteral("Synchronisation mit USB")), 64);
    folder_ = pictureButton(this, QStringLiteral("pshFolder"), QStringLiteral("bmp64FolderVSR"),
                            formText(13317, QStringLiteral("Synchronisation mit Verzeichnis")), 64);
    for (QPushButton* b : {dropbox_, usb_, folder_}) {
        b->setFlat(true);
        b->setFixedSize(76, 72);
    }
    chkFiles_ = pictureToggle(this, QStringLiteral("chkCopyFiles"), QStringLiteral("bmpProgram"),
                              formText(13606, QStringLiteral("Programm")),
                              formText(13283, QStringLiteral("Synchronisation mit Programm?")));
    chkImages_ = pictureToggle(this, QStringLiteral("chkCopyImages"), QStringLiteral("bmpPhoto"),
                               formText(13607, QStringLiteral("Bilder")),
                               formText(13282, QStringLiteral("Synchronisation mit Bildern?")));
    chkOverlays_ = pictureToggle(this, QStringLiteral("chkCopyOverlays"), QStringLiteral("bmpAdd"),
                                 pdbTxt(40300),
                                 formText(13314, QStringLiteral("Synchronisation mit Overlays?")));
    modusButton_ = pictureButton(this, QStringLiteral("pshModus"), QStringLiteral("bmpArrowNone"),
                                 pdbTxt(98142), 20);
    modusButton_->setFixedSize(34, 32);

    auto* options = new QGridLayout;
    options->addWidget(modusButton_, 0, 0);
    options->addWidget(chkFiles_, 0, 1);
    options->addWidget(chkImages_, 1, 0);
    options->addWidget(chkOverlays_, 1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(dropbox_);
    layout->addWidget(usb_);
    layout->addWidget(folder_);
    layout->addSpacing(12);
    layout->addLayout(options);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(dropbox_, &QPushButton::clicked, this, &DlgSync3::pshDropbox);
    connect(usb_, &QPushButton::clicked, this, &DlgSync3::pshUsb);
    connect(folder_, &QPushButton::clicked, this, &DlgSync3::pshFolder);
    connect(modusButton_, &QPushButton::clicked, this, &DlgSync3::pshModus);

    const SyncTargets targets = probeSyncTargets();
    if (targets.runningFromRemovable || !targets.usbDrivePresent) usb_->setEnabled(false);
    if (!targets.cloudFolderPresent) dropbox_->setEnabled(false);
    const std::shared_ptr<Config> config = currentConfig();
    setModus(config ? config->syncModeFlights : 0);
    updateCheckBoxes();
}

int DlgSync3::setModus(int mode) {
    modus_ = mode;
    QString picture = QStringLiteral("bmpNone");
    if (mode == syncaction::kCopyToOther) picture = QStringLiteral("bmpArrowRight");
    if (mode == syncaction::kCopyFromOther) picture = QStringLiteral("bmpArrowLeft");
    if (mode == syncaction::kNothing) picture = QStringLiteral("bmpArrowNone");
    modusButton_->setIcon(QIcon(holeBitmap(picture, true)));
    modusButton_->setProperty("picture", picture);
    return modus_;
}

void DlgSync3::pshModus() {
    switch (modus_) {
    case 1: setModus(2); break;
    case 2: setModus(0); break;
    case 0: setModus(1); break;
    default: break;
    }
}

void DlgSync3::updateCheckBoxes() {
    const std::shared_ptr<Config> config = currentConfig();
    if (!config) return;
    copyImages_ = config->syncImages;
    chkImages_->setChecked(copyImages_);
    updateProgram_ = config->syncProgramFiles;
    chkFiles_->setChecked(updateProgram_);
    copyOverlays_ = config->syncOverlays;
    chkOverlays_->setChecked(copyOverlays_);
}

void DlgSync3::updateConfig() {
    const std::shared_ptr<Config> config = currentConfig();
    if (!config) return;
    config->syncModeFlights = modus_;
    config->syncModeLocations = modus_;
    config->syncImages = chkImages_->isChecked();
    config->syncProgramFiles = chkFiles_->isChecked();
    config->syncOverlays = chkOverlays_->isChecked();
    settingsChanged();
    config->writeToFile();
}

void DlgSync3::finish(const std::function<void()>& synchronise) {
    updateConfig();
    done(0);
    if (synchronise) synchronise();
}

void DlgSync3::pshDropbox() { finish(hooks_.synchDropbox); }
void DlgSync3::pshFolder() { finish(hooks_.synchPath); }
void DlgSync3::pshUsb() { finish(hooks_.synchUsb); }

// ---- the difference list ---------------------------------------------------------------------

void SyncDifferenceModel::setList(QList<SyncDifference>* list) {
    beginResetModel();
    list_ = list;
    endResetModel();
}

int SyncDifferenceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !list_ ? 0 : static_cast<int>(list_->size());
}

int SyncDifferenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant SyncDifferenceModel::data(const QModelIndex& index, int role) const {
    if (!list_ || !index.isValid() || index.row() >= list_->size()) return {};
    const SyncDifference& row = list_->at(index.row());
    if (index.column() == 0) {
        if (role == Qt::DecorationRole) {
            const QString name = pictureName(row.action);
            return name.isEmpty() ? QVariant() : QVariant(holeBitmap(name, true));
        }
        if (role == Qt::UserRole) return row.action;
        if (role == Qt::BackgroundRole) return QColor(Qt::white);
        return {};
    }
    const FlightPtr flight = shownFlight(row);
    switch (role) {
    case Qt::DisplayRole: return flight ? flight->copyInfo() : QString();
    case Qt::ToolTipRole: return flight ? flight->remarks() : QString();
    case Qt::BackgroundRole: return background(row);
    case Qt::UserRole: return flight ? flight->remarks() : QString();
    case Qt::UserRole + 1: return flight ? dynamicNationBitmap(*flight) : QString();
    default: return {};
    }
}

QVariant SyncDifferenceModel::headerData(int section, Qt::Orientation orientation,
                                         int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (section == 0 && role == Qt::DecorationRole)
        return QVariant(holeBitmap(QStringLiteral("bmpCheckbox"), true));
    if (section == 1 && role == Qt::DisplayRole) return pdbTxt(98074);
    return {};
}

int SyncDifferenceModel::nextAction(const SyncDifference& row) {
    static const QList<int> both = {1, 2, 5, 0};
    static const QList<int> here = {1, 3, 0};
    static const QList<int> there = {2, 4, 0};
    const QList<int>& cycle = row.here && row.there ? both : (row.here ? here : there);
    const qsizetype at = cycle.indexOf(row.action);
    return at < 0 ? row.action : cycle.at((at + 1) % cycle.size());
}

QString SyncDifferenceModel::pictureName(int action) {
    switch (action) {
    case 1: return QStringLiteral("bmpArrowRight");
    case 2: return QStringLiteral("bmpArrowLeft");
    case 3: return QStringLiteral("bmpDeleteLocal");
    case 4: return QStringLiteral("bmpDeleteRemote");
    case 5: return QStringLiteral("bmpDeleteAll");
    default: return {};
    }
}

FlightPtr SyncDifferenceModel::shownFlight(const SyncDifference& row) {
    return row.here ? row.here : row.there;
}

QColor SyncDifferenceModel::background(const SyncDifference& row) {
    if (row.here && row.there) return Qt::white;
    if (row.here) return QColor(220, 255, 220);
    return QColor(255, 200, 200);
}

void SyncDifferenceModel::advance(int row) {
    if (!list_ || row < 0 || row >= list_->size()) return;
    SyncDifference& r = (*list_)[row];
    r.action = nextAction(r);
    emit dataChanged(index(row, 0), index(row, 1));
}

bool SyncDifferenceModel::setAll(int action) {
    if (!list_) return false;
    bool changed = false;
    for (SyncDifference& r : *list_) {
        if (r.here && r.there && r.action != action) {
            r.action = action;
            changed = true;
        }
    }
    if (changed) emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
    return changed;
}

void SyncFlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, index.data(Qt::BackgroundRole).value<QColor>());
    QFont small = option.font;
    small.setPointSizeF(qMax(7.0, small.pointSizeF() - 1));
    QFont bold = small;
    bold.setBold(true);
    const int line = r.height() / 2;
    const QRect text(r.left() + 12, r.top(), qMax(0, r.width() - 57), line);
    painter->setPen(Qt::black);
    painter->setFont(bold);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideRight,
                                                    text.width()));
    painter->setFont(small);
    QString remarks = index.data(Qt::UserRole).toString();
    remarks.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    remarks.replace(QLatin1Char('\n'), QLatin1Char(' '));
    painter->drawText(text.translated(0, line), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(remarks, Qt::ElideRight, text.width()));
    const QPixmap flag = holeBitmap(index.data(Qt::UserRole + 1).toString(), true);
    if (!flag.isNull()) {
        const QRect box(r.right() - 45, r.top() + (r.height() - 18) / 2, 45, 18);
        const QPixmap scaled = flag.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawPixmap(box.center() - scaled.rect().center(), scaled);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.highlight().color(), 1, Qt::DotLine));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize SyncFlightDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    QFont small = option.font;
    small.setPointSizeF(qMax(7.0, small.pointSizeF() - 1));
    return {200, 2 * QFontMetrics(small).height() + 6};
}

DlgSync3Diff::DlgSync3Diff(QWidget* owner) : DlgBrowse(owner), model_(new SyncDifferenceModel(this)) {
    setObjectName(QStringLiteral("DLGSYNC3DIFF"));
    QTableView* grid = browser();
    grid->setModel(model_);
    grid->setItemDelegateForColumn(1, new SyncFlightDelegate(grid));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, 22);
    grid->setIconSize(QSize(16, 16));
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        cellClick(index.row(), shiftPressed());
    });
    okButton()->setDefault(true);
    postInit();
}

DlgSync3Diff::~DlgSync3Diff() = default;

void DlgSync3Diff::createMenu() {
    const MenuDefinitions* definitions = currentMenuDefinitions();
    if (!definitions) return;
    commands_ = new CommandRegistry(this);
    for (const int action : {1, 2, 0})
        commands_->add(QStringLiteral("pshSetmode") + QString::number(action), [this, action] { pshSetMode(action); });
    menu_ = std::make_unique<Menzul>(definitions->sync3Menu());
    menu_->setCommandRegistry(commands_);
    toolBar_ = installGridDialogMenu(*this, menu_.get());
}

void DlgSync3Diff::fillUsing(const QVariant&) { fillUsing(static_cast<QList<SyncDifference>*>(nullptr)); }

void DlgSync3Diff::fillUsing(QList<SyncDifference>* list) {
    model_->setList(list);
    const QString t = target_.toUpper();
    if (t == QLatin1String("DROPBOX"))
        setWindowTitle(pdbTxt(98150));
    else if (t == QLatin1String("FOLDER"))
        setWindowTitle(pdbTxt(98151));
    else if (t == QLatin1String("USB"))
        setWindowTitle(pdbTxt(98152));
    else
        setWindowTitle(pdbTxt(98153));
}

void DlgSync3Diff::cellClick(int row, bool shift) {
    if (!model_->list() || row < 0 || row >= model_->list()->size()) return;
    if (shift) {
        const HtmlTableBuilder table = propertiesTable(row);
        if (!table.title().isEmpty()) showHtmlTable(table, this, width(), height());
        return;
    }
    model_->advance(row);
}

HtmlTableBuilder DlgSync3Diff::propertiesTable(int row) const {
    HtmlTableBuilder table;
    const SyncDifference& r = model_->list()->at(row);
    const FlightPtr first = r.here ? r.here : r.there;
    if (!first) return table;
    const QString action = actionText(r.action);
    const QString title = r.here && r.there
                              ? pdbTxt1(98154, r.here->id())
                              : pdbTxt1(98155, first->id());
    bool titled = false;
    for (const QString& property : getExportProperties(*first)) {
        const QVariant here = r.here ? exportValue(*r.here, property) : QVariant();
        const QVariant there = r.there ? exportValue(*r.there, property) : QVariant();
        if (!here.isValid() && !there.isValid()) continue;
        if (!titled) {
            table.setTitle(title);
            titled = true;
        }
        const QString label = QString(property).remove(QLatin1Char('_'));
        if (r.here)
            table.addLine({HtmlTableBuilder::Cell::plain(label),
                           HtmlTableBuilder::Cell::coloured(shownValue(here), QStringLiteral("008000"))});
        if (r.there)
            table.addLine({HtmlTableBuilder::Cell::plain(r.here ? action : label),
                           HtmlTableBuilder::Cell::coloured(shownValue(there), QStringLiteral("800000"))});
    }
    return table;
}

void DlgSync3Diff::pshSetMode(int action) { model_->setAll(action); }

void installSyncDifferenceDialog() {
    setSyncDifferenceDialog([](QList<SyncDifference>& records, const QString& targetKind) {
        DlgSync3Diff dialog(askingWindow(nullptr));
        dialog.setTarget(targetKind);
        dialog.fillUsing(&records);
        dialog.exec();
        return !dialog.cancelled();
    });
}

}  // namespace vs
