#pragma once
// Files of the user's data that could be read only in part: a logbook with flights of a class
// this version does not know, a settings file with a value it cannot take. What was read is
// used, the user is told what was lost, and the file as it was is copied beside itself before
// anything can write over it.
//
//   ReadLosses losses;
//   auto list = std::dynamic_pointer_cast<PlaceList>(readUserObjectFile(path, 20, &losses));
//
// User-interface thread (the report is a message box).

#include <QString>

#include "foundation/value.h"
#include "persistence/xml_parser3.h"

namespace vs {

// Copies the file to "<path>.damaged-yyyyMMdd-HHmmss" beside it; a copy with the same bytes
// kept earlier serves again, so that opening the same damaged file twice keeps one copy.
// Answers the copy's path; empty when the copy failed.
QString keepDamagedCopy(const QString& path);

// Keeps the copy and tells the user that the file was not read completely: what (the first
// lines of the box, already in words) and where the file as it was is kept. Answers the copy's
// path (empty when it could not be made).
QString reportIncompleteFile(const QString& path, const QString& what);

// The object of an object file of the user's data (objectFromXmlSerializedFile); when
// anything of it was left out, reportIncompleteFile tells the user how many entries. losses,
// when given, receives what was left out.
ObjectPtr readUserObjectFile(const QString& path, unsigned sizeClass = 1,
                             ReadLosses* losses = nullptr);

// The words of the report for a count of entries left out of the file.
QString entriesLostText(const QString& path, int entries);

}  // namespace vs
