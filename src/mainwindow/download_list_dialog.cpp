#include "mainwindow/download_list_dialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "foundation/paths.h"
#include "foundation/texts.h"

namespace vs {

int DownloadOfferModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant DownloadOfferModel::cell(int row, int role) const {
    const DownloadOffer& offer = rows_.at(row);
    if (role != Qt::DisplayRole || !offer.item) return {};
    const QString label =
        offer.item->description.isEmpty() ? stripDir(offer.item->localFile, true) : offer.item->description;
    return offer.item->version.isEmpty() ? label : label + QStringLiteral("  (") + offer.item->version + QLatin1Char(')');
}

DlgDownloadList::DlgDownloadList(QWidget* owner, QList<DownloadOffer>& rows)
    : DlgBrowse(owner), rows_(rows), model_(new DownloadOfferModel(rows, this)) {
    setObjectName(QStringLiteral("DLGDOWNLOADLIST"));
    setWindowTitle(pdbTxt(98095));
    // What to do with the list, above it.
    auto* prompt = new QLabel(pdbTxt(18396), this);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setWordWrap(true);
    prompt->setContentsMargins(6, 4, 6, 4);
    setToolBar(prompt);
    QTableView* grid = browser();
    grid->setModel(model_);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, 22);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    disconnect(okButton(), nullptr, this, nullptr);
    connect(okButton(), &QPushButton::clicked, this, &DlgDownloadList::pshOk);
    okButton()->setDefault(true);
    postInit();
}

void DlgDownloadList::pshOk() {
    rows_ = model_->rows();
    done(1);
}

}  // namespace vs
