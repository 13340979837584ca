#pragma once
// Escaping of the program's XML dialect, and the document text the writer produces.
// XmlParser2's output operations (save2String, save2Bytes, saveFile, writeElement2String,
// writeString) live in xml_writer.cpp.
//
// A document is written as: the optional metadata comment line ("<!--" + JSON + "-->" +
// CR LF), the declaration, then the root element with everything inside it and nothing
// after its end tag. Values are written as stored, trimmed of blanks at both ends; an
// element without value and children gets a start and an end tag.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <string>

namespace vs {

// The declaration every document starts with. The bytes are Windows-1252 all the same.
inline constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

// "&", "<", ">", "'" and the double quote replaced by their entities; every character that
// the declared ISO-8859-1 cannot hold as a printable byte (beyond Latin-1, 0x7F-0x9F, control
// characters but TAB, LF and CR, NUL included) as a numeric character reference, so that any
// text comes back unchanged and the document stays well-formed. Control characters refer to
// U+E000 + their code (XML refuses references to them), which the decoder turns back.
void convertCharToXmlString(QString& text);
// The text escaped as convertCharToXmlString does it, appended as the file's bytes.
void appendXmlEscaped(QStringView text, std::string& out);
// TRUE when convertCharToXmlString would change the text.
bool needsXmlEscape(const QString& text);
// The five entities, and numeric character references (&#NNN; and &#xHH;), turned back into
// their characters in one pass: "&amp;lt;" gives "&lt;". Anything else stays as it is.
void convertXmlStringToChar(QString& text);

// Writes the document text through a temporary file renamed into place; FALSE (old file
// intact) when anything fails.
bool saveXmlText(QByteArrayView text, const QString& fileName);

}  // namespace vs
