#pragma once
// Texts from outside (names, areas, comments) made safe for the format they go into, and
// the numbers of the export formats. Every place export runs its texts through these, so a
// name holding markup, quotes or line breaks cannot break a file or add lines to it.

#include <QByteArray>
#include <QString>

namespace vs {

// Text content of an XML element: "&", "<" and ">" as entities; quotes stay; control
// characters that XML does not allow are dropped.
QString xmlText(const QString& text);
// An XML attribute value in double quotes: also '"' as an entity.
QString xmlAttribute(const QString& text);
// A value shown inside HTML (KML descriptions): "&", "<", ">" and '"' as entities.
QString htmlText(const QString& text);
// Text inside a CDATA section: a "]]>" in it is split over two sections.
QString cdataText(const QString& text);
// A field of a line format: without CR, LF and the given separator characters.
QString lineField(const QString& text, const QString& separators = QString());

// A number with a fixed count of decimals and a decimal point, no blanks.
QString fixedText(double value, int decimals);
// The same right-aligned in a field of the width (longer numbers are not cut).
QString fixedField(double value, int width, int decimals);

// Latin-1 bytes of an XML text whose characters beyond Latin-1 become character
// references ("&#8364;"), so that the bytes match an ISO-8859-1 declaration.
QByteArray latin1XmlBytes(const QString& xml);

}  // namespace vs
