#pragma once
// A file specification: drive, folder, name and extension of one file, with folder helpers
// and the universal name of a file. Paths use "/" ("\" in paths from Windows files is read
// as "/"); a drive is only the "D:" of such paths and empty for Linux paths. Letter case is
// kept: Linux file names tell case.

#include <QString>
#include <optional>

#include "foundation/error.h"

namespace vs {

class FileSpec {
public:
    FileSpec() = default;
    explicit FileSpec(const QString& fullPath) { FileSpec::setFullPath(fullPath); }
    virtual ~FileSpec();
    FileSpec(const FileSpec&) = default;
    FileSpec& operator=(const FileSpec&) = default;

    QString drive() const { return drive_; }          // "D:" or empty
    QString path() const { return path_; }            // "/data/", ending in "/"
    QString fileName() const { return fileName_; }    // "log"
    QString extension() const { return extension_; }  // ".txt"
    QString fullPath() const { return drive_ + path_ + fileName_ + extension_; }
    virtual void setFullPath(const QString& fullPath);
    void setFileName(const QString& name) { fileName_ = name; }
    void setExtension(const QString& extension) { extension_ = extension; }
    // Adds a folder level below the path.
    void appendToPath(const QString& folder);

    // The error of the last failed operation that stores one, with the system's error
    // number in its field "OSCODE".
    const std::optional<Error>& errorInfo() const { return errorInfo_; }

    QString drivePath() const { return drive_ + path_; }
    QString fileNameExt() const { return fileName_ + extension_; }
    QString folder() const { return path_; }
    // Stores the text as the folder, with "/" appended when it is not empty and does not
    // end in one; answers the new folder.
    QString setFolder(const QString& folder);
    // Drive and folder without the folder's trailing "/", keeping at least one character.
    QString startFolder() const;

    // Makes the program's folder the current folder, then changes to the full path. Answers
    // 0, the system's error number, or kPathNotFound for an empty full path; a failure is
    // also kept as the error information.
    int dirChange();
    // Takes the current folder as drive and folder; answers drivePath().
    QString setCurDrivePath();
    // dirChange(), then setCurDrivePath().
    QString setChangedDrivePath();
    // Sets drive and folder from a folder path (trimmed; empty when it names nothing); with
    // change TRUE the current folder then changes to it.
    void setPath(const QString& folderPath, bool change);

    // The same file by its universal name: "//server/share/..." for a file on a network
    // mount, else this file's path unchanged. The returned FileSpec keeps this one's name and
    // extension.
    FileSpec getUnc(bool resolveShare) const;

    static constexpr int kPathNotFound = 3;

protected:
    void setErrorCode(int code, const QString& description);

private:
    QString drive_;
    QString path_;
    QString fileName_;
    QString extension_;
    std::optional<Error> errorInfo_;
};

// A file specification that holds a folder.
class PathSpec : public FileSpec {
public:
    explicit PathSpec(const QString& folderPath = QString(), bool change = false);

    QString original;  // the path text it was made from
};

}  // namespace vs
