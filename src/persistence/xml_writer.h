#pragma once
// Escaping of the program's XML dialect, and the document text the writer produces.
// XmlParser2's output operations (save2String, save2Bytes, saveFile, writeElement2String,
// writeString) live in xml_writer.cpp.
//
// A document is written as: the optional metadata comment line ("<!--" + JSON + "-->" +
// CR LF), the declaration, then the root element with everything inside it and nothing
// after its end tag. Values are written as stored, trimmed of blanks at both ends; an
// element without value and children gets a start and an end tag.

#include <QString>

namespace vs {

// The declaration every document starts with. The bytes are Windows-1252 all the same.
inline constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// "&", "<", ">", "'" and the double quote replaced by their entities.
void convertCharToXmlString(QString& text);
// The five entities, and numeric character references (&#NNN; and &#xHH;), turned back into
// their characters in one pass: "&amp;lt;" gives "&lt;". Anything else stays as it is.
void convertXmlStringToChar(QString& text);

}  // namespace vs
