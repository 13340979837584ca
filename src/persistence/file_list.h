#pragma once
// A persistent, ordered list of file references that knows its own file (a flight's
// attached pictures, for example). Two references are the same file when their full paths
// are equal ignoring letter case; the list never holds the same file twice.
//
//   auto list = std::make_shared<FileList>();
//   list->init();
//   list->setFullPath(folder + "pictures.xml");
//   list->addFile("/home/pilot/a.jpg");
//   list->flush();  // writes the list's file, or deletes it when the list is empty
//
// A list is read back with objectFromXmlSerializedFile (object_reader.h).

#include <QList>
#include <QString>
#include <memory>

#include "foundation/file_spec.h"
#include "persistence/persistent.h"

namespace vs {

// A FileSpec that survives being saved: the full path is kept in a stored field, from which
// the FileSpec is rebuilt after loading.
class SerializableFileSpec : public FileSpec, public SerializableBusinessObject {
public:
    VS_PERSISTENT(SerializableFileSpec)
    SerializableFileSpec() = default;
    explicit SerializableFileSpec(const QString& fullPath) { init(fullPath); }

    void init(const QString& fullPath);
    void setFullPath(const QString& fullPath) override;
    void deserialize() override;

private:
    QString cFullPath_;
};

class FileList : public SerializableBusinessObject {
public:
    VS_PERSISTENT(FileList)

    // Empties the list, then calls setup().
    void init();
    int count() const { return static_cast<int>(aFiles_.size()); }
    void clear() { aFiles_.clear(); }
    // The new reference; null when the list holds the same file already.
    std::shared_ptr<SerializableFileSpec> addFile(const QString& fullPath);
    // TRUE when a reference to the same file was removed.
    bool removeFile(const QString& fullPath);
    // Position counted from 1; null for 0 or beyond count().
    std::shared_ptr<SerializableFileSpec> getFileSpec(int position) const;
    // The reference to the same file when the list holds it, else a new reference that is
    // not added.
    std::shared_ptr<SerializableFileSpec> getFileSpecByName(const QString& fullPath) const;
    // Writes the list to its own file (readable layout), or deletes that file when the list
    // is empty. FALSE without a file of its own, or when writing or deleting fails.
    bool flush();

    QString fullPath() const { return cFullPath_; }
    void setFullPath(const QString& fullPath) { cFullPath_ = fullPath; }
    // "Files:" and the count.
    std::optional<QString> asString() const override;

protected:
    // Hook for subclasses, called by init().
    virtual void setup() {}

private:
    int indexOf(const QString& fullPath) const;

    QList<std::shared_ptr<SerializableFileSpec>> aFiles_;
    QString cFullPath_;
};

}  // namespace vs
