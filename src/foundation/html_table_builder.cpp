#include "foundation/html_table_builder.h"

#include <QRegularExpression>


namespace vs {

namespace {
bool isHexColour(const QString& colour) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return hex.match(colour).hasMatch();
}
}  // namespace

QString HtmlTableBuilder::addLine(const Line& line) {
    table_.append(line);
    return recalc();
}

QString HtmlTableBuilder::setTitle(const QString& title) {
    title_ = title;
    recalc();
    return title_;
}

QString HtmlTableBuilder::recalc() {
    QString html;
    if (!title_.isEmpty())
        html += QStringLiteral("<font face='Arial'>") + title_.toHtmlEscaped() +
                QStringLiteral("</font><p>");
    html += QStringLiteral("<table padding='2px' border='1px'>");
    for (const Line& line : table_) {
        html += QStringLiteral("<tr>");
        for (const Cell& cell : line) {
            html += QStringLiteral("<td><font Face='Arial' size='1' ");
            const QString text = cell.raw ? cell.text : cell.text.toHtmlEscaped();
            if (!cell.colour.isEmpty() && isHexColour(cell.colour))
                html += QStringLiteral("color='#") + cell.colour + QStringLiteral("'>") + text;
            else
                html += QLatin1Char('>') + text;
            html += QStringLiteral("</font></td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    body_ = html;
    return body_;
}

}  // namespace vs
