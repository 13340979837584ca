#pragma once
// Reading of the program's XML dialect: XmlParser2's input operations (loadFile,
// loadFileFromString, createXmlFromBuffer, createElement) live in xml_parser.cpp.
//
// A fast, forgiving byte scanner for the text the writer produces, and for KML and GPX:
// - a prolog of processing instructions (the last one read becomes encoding()), comments
//   (ending at "-->") and white space; then one root element; nothing after it is read;
// - start tags with a name and attributes in double or single quotes, separated by
//   blanks, TABs or line breaks; self-closing tags; closing tags, whose names are not
//   compared with their start tags';
// - one value per element: the text right after its start tag, kept raw (entities are
//   decoded when the value is read as a string), empty when it is only white space.
// A tag ends at its first ">". Comments, CDATA sections and document type declarations
// inside the root become elements of odd names; nothing is ever expanded. Text that breaks
// off inside an element, or nests deeper than kXmlMaxDepth, fails the whole document.

namespace vs {

// Deepest nesting of elements a loaded document may have.
inline constexpr int kXmlMaxDepth = 1000;

}  // namespace vs
