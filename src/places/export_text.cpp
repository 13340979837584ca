#include "places/export_text.h"

#include <QList>

namespace vs {

QString xmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QStringLiteral("&amp;");
        else if (c == QLatin1Char('<'))
            out += QStringLiteral("&lt;");
        else if (c == QLatin1Char('>'))
            out += QStringLiteral("&gt;");
        else if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                 c == QLatin1Char('\r'))
            out += c;
        // other control characters have no place in an XML document
    }
    return out;
}

QString xmlAttribute(const QString& text) {
    return xmlText(text).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

QString htmlText(const QString& text) {
    return xmlAttribute(text);
}

QString cdataText(const QString& text) {
    return QString(text).replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
}

QString lineField(const QString& text, const QString& separators) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && !separators.contains(c)) out += c;
    return out;
}

QString fixedText(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString fixedField(double value, int width, int decimals) {
    return fixedText(value, decimals).rightJustified(width);
}

QByteArray latin1XmlBytes(const QString& xml) {
    QByteArray out;
    out.reserve(xml.size());
    const QList<uint> codes = xml.toUcs4();
    for (const uint c : codes) {
        if (c < 0x100 && c != 0)
            out += static_cast<char>(c);
        else if (c != 0)
            out += "&#" + QByteArray::number(c) + ';';
    }
    return out;
}

}  // namespace vs
