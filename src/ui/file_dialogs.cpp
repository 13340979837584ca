#include "ui/file_dialogs.h"

#include <algorithm>

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTimer>
#include <QTreeView>

#include "foundation/texts.h"

namespace vs {

namespace {

// The columns of Qt's file list.
enum Column { kName = 0, kSize = 1, kType = 2, kModified = 3 };

class LanguageColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == kName)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSize:
            return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
        case kType:
            // A file's type is its MIME comment, which already follows the language.
            if (files->fileInfo(source).isRoot()) return pdbTxt(98841);
            if (files->isDir(source)) return pdbTxt(98840);
            break;
        case kModified:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt gives the list's columns room for English sizes, words and dates; a French header or a
// German date would show cut. Each column but the name's is widened to its header and to the
// widest entry shown, whenever the list's entries or the language change; a column the pilot
// made wider stays so.
class FileColumnFitter : public QObject {
public:
    FileColumnFitter(QTreeView* view, QAbstractItemModel* model) : QObject(view), view_(view) {
        setObjectName(QStringLiteral("fileColumnFitter"));
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] { fit(); });
        const auto later = [this] { timer_.start(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::dataChanged, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
        connect(model, &QAbstractItemModel::headerDataChanged, this, later);
        const auto* proxy = qobject_cast<QAbstractProxyModel*>(model);
        if (auto* files = qobject_cast<QFileSystemModel*>(proxy ? proxy->sourceModel() : model))
            connect(files, &QFileSystemModel::directoryLoaded, this, later);
        view->installEventFilter(this);
        view->header()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::LanguageChange ||
            event->type() == QEvent::FontChange)
            timer_.start();
        return false;
    }

private:
    void fit() {
        QHeaderView* header = view_->header();
        // The tree's measure of its shown rows, which it offers as an item view's.
        const QAbstractItemView* rows = view_;
        for (const int column : {kSize, kType, kModified}) {
            if (column >= header->count() || header->isSectionHidden(column)) continue;
            const int needed = std::max(rows->sizeHintForColumn(column), header->sectionSizeHint(column));
            if (header->sectionSize(column) < needed) header->resizeSection(column, needed);
        }
        // The header's own text in the name column too.
        if (header->count() > kName && header->sectionSize(kName) < header->sectionSizeHint(kName))
            header->resizeSection(kName, header->sectionSizeHint(kName));
    }

    QTreeView* view_;
    QTimer timer_;
};

QStringList run(QFileDialog& dialog) {
    speakProgramLanguage(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

void speakProgramLanguage(QFileDialog& dialog) {
    auto* columns = new LanguageColumns(&dialog);
    dialog.setProxyModel(columns);
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        if (!view->findChild<QObject*>(QStringLiteral("fileColumnFitter"), Qt::FindDirectChildrenOnly))
            new FileColumnFitter(view, columns);
}

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog).value(0);
}

QStringList chooseOpenFiles(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    return run(dialog);
}

QString chooseSaveFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       bool askBeforeReplacing) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !askBeforeReplacing);
    return run(dialog).value(0);
}

QString chooseFolder(QWidget* parent, const QString& caption, const QString& folder) {
    QFileDialog dialog(parent, caption, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return run(dialog).value(0);
}

}  // namespace vs
