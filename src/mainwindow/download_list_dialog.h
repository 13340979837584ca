#pragma once
// DLGDOWNLOADLIST: the offered update items in a grid, a tick per row that the pilot may
// change; OK writes the ticks back into the rows, Cancel leaves them.
//
//   DlgDownloadList dialog(mainWindow, rows);
//   if (dialog.exec() == 1) ... rows[i].ticked ...

#include <QList>

#include "mainwindow/version_check.h"
#include "ui/grid_dialog.h"

namespace vs {

// The offer rows: the tick, then the item's description (or file name) and version.
class DownloadOfferModel : public TickedRowsModel {
    Q_OBJECT
public:
    explicit DownloadOfferModel(const QList<DownloadOffer>& rows, QObject* parent = nullptr)
        : TickedRowsModel(parent), rows_(rows) {}
    const QList<DownloadOffer>& rows() const { return rows_; }
    int rowCount(const QModelIndex& parent = {}) const override;

protected:
    bool ticked(int row) const override { return rows_.at(row).ticked; }
    void setTicked(int row, bool on) override { rows_[row].ticked = on; }
    QVariant cell(int row, int role) const override;

private:
    QList<DownloadOffer> rows_;
};

class DlgDownloadList : public DlgBrowse {
    Q_OBJECT
public:
    DlgDownloadList(QWidget* owner, QList<DownloadOffer>& rows);
    DownloadOfferModel* model() const { return model_; }
    void pshOk();

private:
    QList<DownloadOffer>& rows_;
    DownloadOfferModel* model_;
};

}  // namespace vs
