#pragma once
// The object reader: objects and arrays rebuilt from documents of the program's XML object
// file format, from a file or from text; the deep copy safeClone; the metadata line reader.
//
// Only registered persistent classes are created (as bare instances) and only their
// declared fields are set; unknown classes and fields are skipped with a trace line. Each
// rebuilt object's deserialize() runs after its fields are set (the objects it holds are
// complete before that). Reading never shows a message and never changes the file; the
// files of the user's data are read through damaged_file.h, which tells what was lost.

#include <QString>
#include <QVariantList>
#include <memory>

#include "foundation/value.h"

namespace vs {

class Json;
struct ReadLosses;

// The object of an object file; null when the file is missing or damaged or its root does
// not hold exactly one object. Writes the time taken to the trace. losses, when given, tells
// what was left out of the objects read (xml_parser3.h).
ObjectPtr objectFromXmlSerializedFile(const QString& fileName, unsigned sizeClass = 1,
                                      ReadLosses* losses = nullptr);
// The same for a file (isFile) or a document text.
ObjectPtr objectFromXmlSerializedString(const QString& source, bool isFile, unsigned sizeClass = 1,
                                        ReadLosses* losses = nullptr);
// The values the root holds, as far as they could be read (possibly none).
QVariantList arrayFromXmlSerializedFile(const QString& fileName, unsigned sizeClass = 1,
                                        ReadLosses* losses = nullptr);
QVariantList arrayFromXmlSerializedString(const QString& source, bool isFile,
                                          unsigned sizeClass = 1, ReadLosses* losses = nullptr);

// A deep copy through the long-form text: shares no object with the source, while
// references shared inside the source are shared inside the copy. Null on failure.
ObjectPtr safeClone(const ObjectPtr& object, unsigned sizeClass = 1);

// The metadata object of the file's first line ("<!--{...}-->", at most 2048 characters);
// null when there is none or the file cannot be read.
std::shared_ptr<Json> metadataFromXmlSerializedFile(const QString& fileName);

}  // namespace vs
