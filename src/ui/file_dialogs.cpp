#include "ui/file_dialogs.h"

#include <algorithm>

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include "foundation/message_boxes.h"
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
// German date would show cut, or push the date out of sight. Whenever the list's entries, its
// width or the language change, the size, type and date columns take the room their words
// and headers need, or where the list is too narrow for that, their entries alone (the
// type's cut last); the name column takes the rest, no less than a quarter of the list. A
// column the pilot sized stays so. The side bar beside the list is as wide as its places'
// names ("Ordinateur", "Dateisystem").
class FileColumnFitter : public QObject {
public:
    FileColumnFitter(QTreeView* view, QAbstractItemModel* model, QListView* side, QSplitter* splitter)
        : QObject(view), view_(view), side_(side), splitter_(splitter) {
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
        view->viewport()->installEventFilter(this);
        // The pilot sizes a column by dragging its edge; Qt's own sizing is no choice of his.
        connect(view->header(), &QHeaderView::sectionResized, this, [this](int section) {
            if (!fitting_ && QGuiApplication::mouseButtons() != Qt::NoButton) pilotSized_.insert(section);
        });
        if (side_) {
            side_->installEventFilter(this);
            if (side_->model()) {
                connect(side_->model(), &QAbstractItemModel::rowsInserted, this, later);
                connect(side_->model(), &QAbstractItemModel::dataChanged, this, later);
                connect(side_->model(), &QAbstractItemModel::modelReset, this, later);
            }
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::LanguageChange ||
            event->type() == QEvent::FontChange ||
            (event->type() == QEvent::Resize && watched == view_->viewport()))
            timer_.start();
        return false;
    }

private:
    void fit() {
        const QScopedValueRollback busy(fitting_, true);
        fitSide();
        QHeaderView* header = view_->header();
        if (header->count() <= kModified) return;
        // The tree's measure of its shown rows, which it offers as an item view's.
        const QAbstractItemView* rows = view_;
        const int width = view_->viewport()->width();
        const int least = std::max(header->sectionSizeHint(kName), width / 4);
        const QList<int> others{kSize, kType, kModified};
        QHash<int, int> entries, wanted;
        int allWanted = 0, allEntries = 0;
        for (const int column : others) {
            if (header->isSectionHidden(column)) continue;
            entries[column] = rows->sizeHintForColumn(column);
            wanted[column] = std::max(entries[column], header->sectionSizeHint(column));
            allWanted += wanted[column];
            allEntries += entries[column];
        }
        QHash<int, int> target = wanted;
        if (allWanted > width - least) {
            target = entries;
            if (allEntries > width - least && target.contains(kType))
                target[kType] = std::max(header->sectionSizeHint(kType), width - least - (allEntries - entries[kType]));
        }
        int used = 0;
        for (const int column : others) {
            if (!target.contains(column)) continue;
            if (!pilotSized_.contains(column) && header->sectionSize(column) != target[column])
                header->resizeSection(column, target[column]);
            used += header->sectionSize(column);
        }
        const int name = std::max(least, width - used);
        if (!pilotSized_.contains(kName) && header->sectionSize(kName) != name) header->resizeSection(kName, name);
    }

    void fitSide() {
        if (!side_ || !splitter_ || splitter_->count() < 2 || splitter_->indexOf(side_) != 0) return;
        const int needed = side_->sizeHintForColumn(0) + 2 * side_->frameWidth() +
                           (side_->verticalScrollBar()->isVisible() ? side_->verticalScrollBar()->width() : 0) + 4;
        QList<int> sizes = splitter_->sizes();
        if (sizes.size() < 2 || sizes[0] >= needed || sizes[0] + sizes[1] <= needed) return;
        sizes[1] -= needed - sizes[0];
        sizes[0] = needed;
        splitter_->setSizes(sizes);
    }

    QTreeView* view_;
    QListView* side_;
    QSplitter* splitter_;
    QTimer timer_;
    bool fitting_ = false;
    QSet<int> pilotSized_;  // the columns the pilot sized
};

// "Not found in %1:\n%2 ...", one name or several.
constexpr int kTextNotFound = 97428;
constexpr int kTextOneNotFound = 97429;

// The names typed into the name field: each in quotes, as Qt writes several, and whatever
// stands outside quotes, a name of its own where it is one in the folder, else split at
// blanks, commas and semicolons.
QStringList typedNames(const QString& typed, const QDir& folder) {
    QStringList names;
    const auto unquoted = [&names, &folder](const QString& part) {
        const QString text = part.trimmed();
        if (text.isEmpty()) return;
        if (QFileInfo::exists(folder.absoluteFilePath(text))) {
            names << text;
            return;
        }
        static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
        names << text.split(separators, Qt::SkipEmptyParts);
    };
    const QStringList parts = typed.split(QLatin1Char('"'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Between quotes (an unclosed one too): one name as it stands.
        if (i % 2 == 1) {
            if (!parts[i].trimmed().isEmpty()) names << parts[i];
        } else {
            unquoted(parts[i]);
        }
    }
    return names;
}

// Qt's dialog takes several typed names only each in quotes: of `"a.igc" b.igc` it takes the
// first and leaves the second without a word, and of `a.igc b.igc` it looks for one file of
// that name. Here every name typed is taken, or the pilot hears which are not there.
class FilesDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The files typed when there were several, else empty (Qt's own choice stands).
    const QStringList& typedFiles() const { return typed_; }

    void accept() override {
        typed_.clear();
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text() : QString();
        const QStringList names = typedNames(text, directory());
        if (fileMode() != ExistingFiles || names.size() < 2) {
            QFileDialog::accept();
            return;
        }
        QStringList files;
        QStringList missing;
        for (const QString& name : names) {
            const QString path = name.startsWith(QLatin1String("~/")) ? QDir::homePath() + name.mid(1) : name;
            const QFileInfo file(directory().absoluteFilePath(path));
            if (file.isFile()) {
                if (!files.contains(file.absoluteFilePath())) files << file.absoluteFilePath();
            } else {
                missing << name;
            }
        }
        if (!missing.isEmpty()) {
            const QString folder = QDir::toNativeSeparators(directory().absolutePath());
            zulErrorBox(missing.size() == 1 ? pdbTxt2(kTextOneNotFound, folder, missing.first())
                                            : pdbTxt2(kTextNotFound, folder, missing.join(QLatin1Char('\n'))),
                        windowTitle());
            return;
        }
        typed_ = files;
        QDialog::accept();
    }

private:
    QStringList typed_;
};

QStringList run(QFileDialog& dialog) {
    speakProgramLanguage(dialog);
    if (dialog.exec() != QDialog::Accepted) return {};
    if (const auto* files = dynamic_cast<const FilesDialog*>(&dialog); files && !files->typedFiles().isEmpty())
        return files->typedFiles();
    return dialog.selectedFiles();
}

}  // namespace

void speakProgramLanguage(QFileDialog& dialog) {
    auto* columns = new LanguageColumns(&dialog);
    dialog.setProxyModel(columns);
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        if (!view->findChild<QObject*>(QStringLiteral("fileColumnFitter"), Qt::FindDirectChildrenOnly))
            new FileColumnFitter(view, columns, dialog.findChild<QListView*>(QStringLiteral("sidebar")),
                                 dialog.findChild<QSplitter*>(QStringLiteral("splitter")));
}

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog).value(0);
}

QStringList chooseOpenFiles(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter) {
    FilesDialog dialog(parent, caption, folder, filter);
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
