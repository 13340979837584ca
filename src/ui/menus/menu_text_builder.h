#pragma once
// Writes menu description texts line by line: three blanks per level, fields separated by
// "|", empty fields at the end left out, each line ended by CR LF.

#include <QString>
#include <QStringList>

#include "foundation/texts.h"

namespace vs {

class MenuTextBuilder {
public:
    // Text n, and text n as a caption whose first letter is the entry's mnemonic.
    static QString t(int number) { return pdbTxt(number); }
    static QString m(int number) { return QLatin1Char('&') + pdbTxt(number); }

    MenuTextBuilder& title(int level, const QString& caption) {
        text_ += indent(level) + caption + QStringLiteral("\r\n");
        return *this;
    }
    MenuTextBuilder& separator(int level) { return title(level, QStringLiteral("---")); }
    MenuTextBuilder& item(int level, const QString& caption, const QString& event,
                          const QString& groups = QString(), const QString& accelerator = QString(),
                          const QString& bitmap = QString(), const QString& tooltip = QString()) {
        QStringList fields{caption, event, groups, accelerator, bitmap, tooltip};
        while (fields.size() > 2 && fields.last().isEmpty()) fields.removeLast();
        text_ += indent(level) + fields.join(QLatin1Char('|')) + QStringLiteral("\r\n");
        return *this;
    }
    MenuTextBuilder& raw(const QString& lines) {
        text_ += lines;
        return *this;
    }
    QString text() const { return text_; }

private:
    static QString indent(int level) { return QString(3 * level, QLatin1Char(' ')); }
    QString text_;
};

}  // namespace vs
