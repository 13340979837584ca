/*
 * Keeps an ordered list of file references and saves it to, or removes, the list's own file. Each
 * reference holds its path twice, in the stored field and in the FileSpec base; setFullPath() sets
 * both, and deserialize() refills the base from the field after loading. Adding, removing and
 * finding by name share indexOf(), so they agree on what counts as the same file.
 */
#include "persistence/file_list.h"

#include <QFile>

#include "foundation/call_stack.h"

namespace vs {

// ---- SerializableFileSpec -------------------------------------------------------------------

const ClassInfo& SerializableFileSpec::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<SerializableFileSpec>("SERIALIZABLEFILESPEC")
            .field("_CFULLPATH", &SerializableFileSpec::cFullPath_, visibility::kHidden);
    return info;
}

void SerializableFileSpec::init(const QString& fullPath) {
    setFullPath(fullPath);
}

void SerializableFileSpec::setFullPath(const QString& fullPath) {
    cFullPath_ = fullPath;
    FileSpec::setFullPath(fullPath);
}

void SerializableFileSpec::deserialize() {
    FileSpec::setFullPath(cFullPath_);
}

// ---- FileList -------------------------------------------------------------------------------

const ClassInfo& FileList::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<FileList>("FILELIST")
            .field("_AFILES", &FileList::aFiles_, visibility::kHidden)
            .field("_CFULLPATH", &FileList::cFullPath_, visibility::kHidden);
    return info;
}

void FileList::init() {
    // clear() leaves cFullPath_ alone, so an emptied list still knows which file to flush to.
    clear();
    setup();
}

int FileList::indexOf(const QString& fullPath) const {
    const QString wanted = fullPath.toLower();
    for (int i = 0; i < count(); ++i)
        if (aFiles_[i] && aFiles_[i]->fullPath().toLower() == wanted) return i;
    return -1;
}

std::shared_ptr<SerializableFileSpec> FileList::addFile(const QString& fullPath) {
    if (indexOf(fullPath) >= 0) return nullptr;
    auto spec = std::make_shared<SerializableFileSpec>(fullPath);
    aFiles_.append(spec);
    return spec;
}

bool FileList::removeFile(const QString& fullPath) {
    const int i = indexOf(fullPath);
    if (i < 0) return false;
    aFiles_.removeAt(i);
    return true;
}

std::shared_ptr<SerializableFileSpec> FileList::getFileSpec(int position) const {
    if (position < 1 || position > count()) return nullptr;
    return aFiles_[position - 1];
}

std::shared_ptr<SerializableFileSpec> FileList::getFileSpecByName(const QString& fullPath) const {
    const int i = indexOf(fullPath);
    // A path not in the list gets a loose reference: changing it later does not touch the list.
    return i >= 0 ? aFiles_[i] : std::make_shared<SerializableFileSpec>(fullPath);
}

bool FileList::flush() {
    VS_SCOPE("FILELIST:FLUSH");
    if (cFullPath_.isEmpty()) return false;
    if (count() > 0) return writeToFile(cFullPath_, false);
    // QFile::remove is false for a file that does not exist, so flushing an empty list that was
    // never written returns FALSE.
    return QFile::remove(cFullPath_);
}

std::optional<QString> FileList::asString() const {
    return QStringLiteral("Files:") + QString::number(count());
}

}  // namespace vs
