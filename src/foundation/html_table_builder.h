#pragma once
// HTMLTABLEBUILDER: turns a title and table lines into one HTML text, which the HTML window
// shows (ui/html_table_builder.h).
//
//   vs::HtmlTableBuilder t;
//   t.setTitle(pdbTxt(12345));
//   t.addLine({Cell::plain(name), Cell::coloured(value, QStringLiteral("800000"))});
//   showHtmlTable(t);
//
// Every text is escaped (flight fields, server replies and file names are outside text);
// a caller that needs markup in a cell says so with Cell::rawHtml.

#include <QList>
#include <QString>

namespace vs {

class HtmlTableBuilder {
public:
    struct Cell {
        QString text;
        QString colour;  // six hexadecimal digits without "#", or empty
        bool raw = false;

        static Cell plain(const QString& text) { return {text, {}, false}; }
        // A colour that is not six hexadecimal digits is left out.
        static Cell coloured(const QString& text, const QString& colour) {
            return {text, colour, false};
        }
        static Cell rawHtml(const QString& html) { return {html, {}, true}; }
    };
    using Line = QList<Cell>;

    // Appends the line and answers the new body.
    QString addLine(const Line& line);
    // Sets the title and rebuilds the body.
    QString setTitle(const QString& title);
    QString title() const { return title_; }
    // Replaces the lines without rebuilding the body.
    void setTable(const QList<Line>& table) { table_ = table; }
    QList<Line> table() const { return table_; }
    // Replaces the body until the next rebuild.
    void setBody(const QString& body) { body_ = body; }
    QString body() const { return body_; }
    // Rebuilds the body from title and lines and answers it.
    QString recalc();
    QString asString() const { return QStringLiteral("HTMLTABLEBUILDER"); }

private:
    QList<Line> table_;
    QString title_;
    QString body_;
};

}  // namespace vs
