#pragma once
// HTMLTABLEBUILDER: turns a title and table lines into one HTML text and shows it in the
// HTML window.
//
//   vs::HtmlTableBuilder t;
//   t.setTitle(pdbTxt(12345));
//   t.addLine({Cell::plain(name), Cell::coloured(value, QStringLiteral("800000"))});
//   t.show();
//
// Every text is escaped (flight fields, server replies and file names are outside text);
// a caller that needs markup in a cell says so with Cell::rawHtml.

#include <QList>
#include <QString>

class QWidget;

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
    // Shows the body in the HTML window (owner: the main window when none is given; width
    // and height 0: the owner's size). FALSE when nothing could be shown.
    bool show(QWidget* owner = nullptr, int width = 0, int height = 0) const;
    QString asString() const { return QStringLiteral("HTMLTABLEBUILDER"); }

private:
    QList<Line> table_;
    QString title_;
    QString body_;
};

}  // namespace vs
