#pragma once
// The object writer: an object graph, or an array of values, as a document of the program's
// XML object file format, saved to a file or answered as text.
//
// The document is written straight into its text, value by value (no document tree is
// built). Values are written by their kind; objects by their class's field table
// (persistent.h), honouring the class's hooks. Each instance gets one ID per document, so shared references
// and cycles survive; fields holding an empty value are not written. Objects that are not
// persistent (not a SerializableBusinessObject) are written as placeholders, which read back
// as no object. Files go through a temporary file renamed into place.

#include <QString>
#include <QVariantList>

#include "foundation/value.h"

namespace vs {

class XmlParser3;

// Size class: the parser's blocks are this multiple of their base size (1 for small objects,
// up to 100 for the logbook); 0 counts as 1.

// The object as an object file. TRUE when the file was saved and exists.
bool objectToXmlSerializedFile(const ObjectPtr& object, const QString& fileName, bool readable,
                               bool encrypt, bool oem, unsigned sizeClass, bool exportOnly,
                               bool compact, const ObjectPtr& metadata = nullptr);
// The object file's text; empty when nothing was produced.
QString objectToXmlSerializedString(const ObjectPtr& object, bool readable, bool oem,
                                    unsigned sizeClass, bool exportOnly, bool encrypt,
                                    bool compact);
// The array as an array file. TRUE when the file was saved and exists.
bool arrayToXmlSerializedFile(const QVariantList& array, const QString& fileName, bool readable,
                              bool encrypt, bool oem, unsigned sizeClass, bool exportOnly,
                              bool compact);

// Prepares a parser for one document: blocks, the header (the metadata line when the
// metadata is a Json object with entries, then the declaration), an empty object table and
// the OEM and compact switches.
void setupParser(XmlParser3& parser, unsigned sizeClass, bool oem, bool compact,
                 const ObjectPtr& metadata);

}  // namespace vs
