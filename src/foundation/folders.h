#pragma once
// Folder operations on path texts: test, deep create, listings, deep delete, move, erase by
// mask, find below a folder and recursive file lists.
//
// A backslash counts as a slash, as in paths read from Windows files. Listings skip hidden
// entries (names beginning with "."), come in name order (case ignored) and match masks with
// "*" and "?" ignoring case, where "*.*" matches every name. Symbolic links found inside a
// tree are never followed: walks do not descend into a linked folder, and deleting or
// moving handles a link as the link itself. The process's current folder is never changed;
// relative paths are taken relative to it.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vs {

// TRUE when the path names an existing folder; FALSE for "" and "\".
bool isDir(const QString& path);

// Creates every missing level of the folder path. FALSE when creating a level failed.
bool mkDirDeep(const QString& folder);

// Names of the folder's subfolders (linked folders too), in listing order.
QStringList getDirs(const QString& folder);

// TRUE for folders that must never be emptied or deleted: relative paths, "/", the user's
// home folder and the folders above it, and mount roots.
bool isProtectedFolder(const QString& folder);

// Deletes the folder with its files and subfolders; refusals and failures are shown in
// error boxes. A hidden file keeps its folder (and every folder above it) in place.
void rmDirDeep(const QString& folder);

// Moves every file of the source tree to the same relative place below the target, which
// is created in any case. A file whose name exists in the target stays in the source; the
// emptied source folders stay.
void moveDir(const QString& source, const QString& target);

// Deletes every file matching the mask (folder + wildcard name); count grows by the number
// of files found. TRUE when files still match afterwards.
bool fEraseAll(const QString& mask, int& count);

// The path itself when it exists; else the first path of the same file name found depth
// first below the path's folder, subfolders named like "logbuch" first; else "".
QString findFile(const QString& path);

// The file of that name in the folder (ending in "/"): the exact name, else one whose name
// differs only in letter case; empty when there is none. Names from Windows files and from
// other programs compare without regard to case there.
QString findFileIgnoringCase(const QString& folder, const QString& name);

// Every file matching the mask in the folder and below it, as {full path, size, date,
// time "hh:mm:ss"}: the subfolders' files first, each folder's listing from last to first.
QVariantList dirRecursive(const QString& folderAndMask);

// Appends the path of every file matching the mask in the folder and below it to the
// list, none twice. Answers the number of matching files visited.
int findAllFiles(const QString& folderAndMask, QStringList& list);

}  // namespace vs
